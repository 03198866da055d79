// Renders a DOT file as SVG with Graphviz's `dot` program, found on the PATH:
//   dot -Tsvg -o SVG_FILE DOT_FILE
// waiting for it to end. dot's own messages go to this program's standard
// error. A dot that cannot be found or started, that fails or that is
// stopped by a signal is an error; the SVG file is then removed (when it is
// a regular file), so that no partial picture is left.
#pragma once

#include <filesystem>
#include <string>

namespace netexport {

// False with the reason in `error` when no picture was made.
bool render_svg(const std::filesystem::path& dot_file, const std::filesystem::path& svg_file, std::string& error);

}  // namespace netexport
