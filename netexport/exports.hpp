// The network files a run writes on request, after its own outputs and only
// when it has a network: the edge list (edge_list.hpp), the DOT drawing
// (dot_drawing.hpp) and its SVG rendering (svg_render.hpp). One threshold
// applies to all three, so the table and the picture show the same edges.
//
// Each file is created afresh. An SVG without a DOT file is rendered from a
// temporary DOT file, removed afterwards. The first file that cannot be
// written ends the writing with the reason; a file left half-written is
// removed when it is a regular file (remove_partial_file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "netexport/named_network.hpp"

namespace netexport {

struct ExportRequest {
  std::optional<std::filesystem::path> edges_file;
  std::optional<std::filesystem::path> dot_file;
  std::optional<std::filesystem::path> svg_file;
  double threshold = 0;  // >= 0; an edge needs |strength| > threshold

  bool any() const { return edges_file || dot_file || svg_file; }
};

// False with the reason in `error` when a file could not be written.
bool write_exports(const ExportRequest& request, const NamedNetwork& network, std::string& error);

// Removes `path` when it is a regular file (not through a symbolic link); a
// device, pipe or link named as an output is left alone.
void remove_partial_file(const std::filesystem::path& path);

// A file the program reads or writes on its own, under the name a message
// uses for it.
struct OwnFile {
  std::string role;
  std::filesystem::path path;
};

// Empty when every requested file is a file of its own; otherwise a message
// naming the two uses of the same file (two requests, or a request and one of
// `own_files`), which would overwrite one with the other.
std::string clashing_files(const ExportRequest& request, const std::vector<OwnFile>& own_files);

}  // namespace netexport
