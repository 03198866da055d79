/*
 * Makes outside text printable; the cut counts input bytes, so 40 escaped bytes and the dots give
 * 163 characters.
 */
#include "common/shown_text.hpp"

namespace common {

std::string shown_text(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (const char c : text.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      // A newline, byte 0x0a, becomes \x0a: high half first.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0f];
    }
  }
  if (text.size() > kShown) shown += "...";
  return shown;
}

}  // namespace common
