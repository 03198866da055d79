/*
 * Ties a uniquely named directory to an object's lifetime and registers it as a temporary for as
 * long as it exists.
 */
#include "sorvik/scratch_directory.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/interrupts.hpp"
#include "sorvik/failure.hpp"

namespace sorvik {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer;
  // pattern keeps the template for the message.
  std::vector<char> text(pattern.begin(), pattern.end());
  text.push_back('\0');
  // Registered, so that an interrupted run removes it with its files.
  const bool created = common::create_temporary(common::TemporaryKind::directory, [&](std::string& path) {
    if (mkdtemp(text.data()) == nullptr) return false;
    path = text.data();
    return true;
  });
  if (!created) {
    throw Failure(kStatusFault,
                  "cannot create a directory " + pattern + " in the working directory: " + std::strerror(errno));
  }
  name_ = text.data();
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(name_, ignored);
  // Forgotten after the removal, so an interrupt in between still finds it registered.
  common::forget_temporary(name_);
}

}  // namespace sorvik
