// AtomicFile: the target is replaced whole or stays as it was, and no
// temporary is left behind, on success, on a full disk, in a read-only
// directory and when the target cannot be replaced.
#include "common/atomic_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "output/small_filesystem.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using common::AtomicFile;
using testing_support::read_file;
using testing_support::SmallFilesystem;
using testing_support::TempDir;
using testing_support::write_file;

// Runs one whole write: open, fill the stream, commit. The result of fputs is ignored because a
// failed write has to surface in commit, whose return value and error text are what the tests
// check.
bool write_text(const fs::path& path, const std::string& text, std::string& error) {
  AtomicFile file;
  if (!file.open(path, error)) return false;
  std::fputs(text.c_str(), file.stream());
  return file.commit(error);
}

// Dot names are included, since directory_iterator skips just "." and "..", so a leftover
// temporary shows up here. The order is unspecified: compare with a literal vector when one name
// is expected, otherwise search or count.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// The old file is longer than the new text (5000 bytes against 5) and readable by its owner alone,
// so an overwrite in place would show as a leftover tail or as kept permissions.
TEST(AtomicFile, ReplacesTheOldFileWholeWithFreshPermissions) {
  TempDir dir;
  write_file(dir / "TRN.dat", std::string(5000, 'o'));
  fs::permissions(dir / "TRN.dat", fs::perms::owner_read);
  std::string error;
  // Fixes the mask so that the expected mode does not depend on the caller's environment: 0666
  // without 022 is 0644, the four bits checked below.
  const mode_t mask = umask(022);
  ASSERT_TRUE(write_text(dir / "TRN.dat", "new\r\n", error)) << error;
  umask(mask);
  EXPECT_EQ(read_file(dir / "TRN.dat"), "new\r\n");
  EXPECT_EQ(fs::status(dir / "TRN.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TRN.dat"});
}

TEST(AtomicFile, ANameWithoutADirectoryIsWrittenInTheWorkingDirectory) {
  TempDir dir;
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  std::string error;
  // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the working
  // directory, which is shared by the whole process.
  EXPECT_TRUE(write_text("GRN.dot", "x", error)) << error;
  fs::current_path(saved);
  EXPECT_EQ(read_file(dir / "GRN.dot"), "x");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"GRN.dot"});
}

TEST(AtomicFile, AFileNotCommittedLeavesTheOldOneAndNoTemporary) {
  TempDir dir;
  write_file(dir / "TRN.dat", "old");
  {
    // The block ends the object's life without a commit; its destructor must remove the temporary
    // before the checks that follow.
    AtomicFile file;
    std::string error;
    ASSERT_TRUE(file.open(dir / "TRN.dat", error)) << error;
    std::fputs("half", file.stream());
    // The temporary sits beside the old file, named for its writer.
    const std::vector<std::string> names = entries(dir.path());
    ASSERT_EQ(names.size(), 2u);
    const std::string temporary = names[0] == "TRN.dat" ? names[1] : names[0];
    // rfind from position 0 tests for a prefix. The ending after the pid varies and is not
    // compared.
    EXPECT_EQ(temporary.rfind(".TRN.dat." + std::to_string(getpid()) + ".", 0), 0u) << temporary;
  }
  EXPECT_EQ(read_file(dir / "TRN.dat"), "old");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TRN.dat"});
}

// The pid of a process that has ended and been reaped.
pid_t ended_process() {
  // The child leaves through _exit, so it neither flushes stdio buffers copied from the parent nor
  // runs exit handlers. Without waitpid it would stay a zombie, whose pid still counts as
  // existing.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(AtomicFile, TheNextWriteRemovesTheTemporariesOfWritersThatAreGone) {
  TempDir dir;
  const std::string gone = std::to_string(ended_process());
  const std::string alive = std::to_string(getpid());
  // Each name differs from the removable first one in a single respect, such as a live pid, a held
  // lock, another target, or an ending of five characters instead of six.
  struct Entry {
    std::string name;
    bool removed;
    // clang-format off
  } const table[] = {
      {".TRN.dat." + gone + ".abc123", true},      // left by a run killed outright
      {".TRN.dat." + alive + ".abc123", false},    // a writer still at work
      {".TRN.dat." + gone + ".locked", false},     // locked: a writer whose pid cannot be seen here
      {".GRN.dot." + gone + ".abc123", false},     // another target's
      {".TRN.dat." + gone + ".abc12", false},      // not a temporary's name
      {".TRN.dat.abc123", false},
      {"TRN.dat." + gone + ".abc123", false},
  };
  // clang-format on
  for (const Entry& entry : table) write_file(dir / entry.name, "half");
  // A flock belongs to the open file description, so this lock also conflicts with a separate open
  // of the same file within this process. The descriptor must stay open until write_text has
  // returned, as closing it drops the lock.
  const int held = ::open((dir / (".TRN.dat." + gone + ".locked")).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string error;
  ASSERT_TRUE(write_text(dir / "TRN.dat", "new", error)) << error;
  ::close(held);
  EXPECT_EQ(read_file(dir / "TRN.dat"), "new");
  const std::vector<std::string> names = entries(dir.path());
  for (const Entry& entry : table) {
    // The left side is true when the name is gone, so one comparison covers both the entries that
    // must vanish and those that must survive.
    EXPECT_EQ(std::find(names.begin(), names.end(), entry.name) == names.end(), entry.removed) << entry.name;
  }
}

// The refusal comes from open, before any text is written, and creation_failed tells it apart from
// a failed write.
TEST(AtomicFile, ATargetThatIsADirectoryCannotBeReplaced) {
  TempDir dir;
  fs::create_directory(dir / "TRN.dat");
  std::string error;
  AtomicFile file;
  EXPECT_FALSE(file.open(dir / "TRN.dat", error));
  EXPECT_TRUE(file.creation_failed());
  EXPECT_NE(error.find("TRN.dat: cannot be created: Is a directory"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "TRN.dat"));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TRN.dat"});
}

TEST(AtomicFile, ADeviceIsWrittenInPlaceAndNotReplaced) {
  TempDir dir;
  // Links stand in for the devices, so a rename over the target would turn the link into a regular
  // file, which the is_symlink checks would catch. Writes to /dev/full fail with "No space left on
  // device".
  fs::create_symlink("/dev/null", dir / "TRN.dat");
  fs::create_symlink("/dev/full", dir / "GRN.dot");
  std::string error;
  EXPECT_TRUE(write_text(dir / "TRN.dat", "gone", error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir / "TRN.dat"));
  EXPECT_FALSE(write_text(dir / "GRN.dot", "x", error));
  EXPECT_NE(error.find("GRN.dot: cannot be written: No space left on device"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "GRN.dot"));
  EXPECT_EQ(entries(dir.path()).size(), 2u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileAsItWas) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  write_file(disk / "TRN.dat", "old");
  // Filled after the old file is written and before open, which must still succeed: the failure
  // belongs to the writing, not to the creation.
  disk.fill();
  std::string error;
  // More than a stream buffer, so that writes fail before the commit as well.
  AtomicFile file;
  ASSERT_TRUE(file.open(disk / "TRN.dat", error)) << error;
  // 20,000 bytes in all. A flush that fails during this loop must still be reported by the later
  // commit, even if the last fputs calls appear to work.
  for (int i = 0; i < 2000; ++i) std::fputs("0123456789", file.stream());
  EXPECT_FALSE(file.commit(error));
  EXPECT_FALSE(file.creation_failed());
  EXPECT_NE(error.find("TRN.dat: cannot be written: No space left on device"), std::string::npos) << error;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "old");
  // The names passed are the expected ones; anything else listed would be a temporary left behind.
  EXPECT_EQ(disk.other_entries({"TRN.dat", "filler"}), std::vector<std::string>{});

  // A short text fails only at the flush.
  EXPECT_FALSE(write_text(disk / "TRN.dat", "new", error));
  EXPECT_NE(error.find("cannot be written: No space left on device"), std::string::npos) << error;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "old");
  EXPECT_EQ(disk.other_entries({"TRN.dat", "filler"}), std::vector<std::string>{});
}

TEST(AtomicFile, AReadOnlyDirectoryLeavesTheOldFileAsItWas) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  write_file(disk / "TRN.dat", "old");
  // Comes after the old file is written, which would be impossible later. A read-only file system
  // refuses root as well, unlike a directory's permission bits.
  ASSERT_TRUE(disk.make_read_only());
  std::string error;
  AtomicFile file;
  EXPECT_FALSE(file.open(disk / "TRN.dat", error));
  EXPECT_TRUE(file.creation_failed());
  EXPECT_NE(error.find("TRN.dat: cannot be created: Read-only file system"), std::string::npos) << error;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "old");
}

}  // namespace
