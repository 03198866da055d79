// A file system of a few kilobytes, mounted for one test, to show what the
// writers do on a full disk and in a read-only directory for real: a tmpfs
// of 64 KiB mounted on a fresh temporary directory and unmounted afterwards.
//
// Mounting needs root (CI and the development machines have it); where it is
// refused, mounted() is false and the test skips itself with
// SKIP_WITHOUT_SMALL_FILESYSTEM.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace testing_support {

class SmallFilesystem {
 public:
  SmallFilesystem() {
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~SmallFilesystem() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_.path() / name; }

  // Takes every free block with a file named "filler", so that no further
  // byte can be written.
  void fill() const {
    std::ofstream filler(dir_.path() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }

  // Makes the whole file system read-only; false when the remount is refused.
  bool make_read_only() const {
    return ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }

  // The names in the directory other than `keep`, such as a temporary left
  // behind.
  std::vector<std::string> other_entries(const std::vector<std::string>& keep) const {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      bool kept = false;
      for (const auto& k : keep) kept = kept || k == name;
      if (!kept) others.push_back(name);
    }
    return others;
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace testing_support

#define SKIP_WITHOUT_SMALL_FILESYSTEM(fs)                                                 \
  do {                                                                                    \
    if (!(fs).mounted()) GTEST_SKIP() << "cannot mount a small tmpfs: " << (fs).reason(); \
  } while (false)
