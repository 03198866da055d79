// Outside text as a message shows it: bytes that are not printable ASCII as
// \xNN, cut to its first 40 characters with "..." after, so that binary or
// endless input gives a readable message of one line.
#pragma once

#include <string>
#include <string_view>

namespace common {

std::string shown_text(std::string_view text);

}  // namespace common
