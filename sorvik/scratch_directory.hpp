// A directory of the run's own inside the working directory, for files that
// no one reads after the run: created with a unique name (mkdtemp, from the
// given prefix and six random characters) and removed with everything in it
// when the object goes, whether the run ends normally or by a Failure.
#pragma once

#include <string>

namespace sorvik {

class ScratchDirectory {
 public:
  // Throws a Failure (exit status 1) when the directory cannot be created.
  explicit ScratchDirectory(const std::string& prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory's name, relative to the working directory.
  const std::string& name() const { return name_; }
  std::string file(const std::string& file_name) const { return name_ + "/" + file_name; }

 private:
  std::string name_;
};

}  // namespace sorvik
