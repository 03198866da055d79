// Renders a DOT drawing as a picture (SVG or PNG) with Graphviz's `dot`
// program, found on the PATH: `dot -Tsvg` or `dot -Tpng`, the drawing on its
// standard input (from memory, so no DOT file is needed), the picture read
// from its standard output and written to the picture file whole or not at
// all (common/atomic_file.hpp). The layout engine is the drawing's own
// (its `layout` attribute, dot_drawing.hpp). dot's own messages go to this
// program's standard error; dot runs as a child process that dies with the
// run (common/child_process.hpp).
//
// A dot that cannot be found or started, that fails, that is stopped by a
// signal or that runs past the time limit (killed then) is an error, and so
// is a picture file that cannot be written; an earlier picture file then
// stays as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace netexport {

enum class PictureFormat { svg, png };

// The message for a dot that is not on the PATH.
std::string dot_missing_reason();

// False with the reason in `error` when no picture was made. time_limit: the
// longest dot may run, in seconds; none: no limit.
bool render_picture(const std::string& drawing, const std::filesystem::path& picture_file, PictureFormat format,
                    std::optional<double> time_limit, std::string& error);

}  // namespace netexport
