#include "tables/file_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "tables/table_error.hpp"

namespace tables {

namespace {

constexpr std::size_t kInputBuffer = std::size_t{1} << 17;
constexpr std::size_t kLargestRead = std::size_t{1} << 30;  // zlib counts output in an unsigned int

// Why inflate stopped, in zlib's own words where it has them.
const char* inflate_fault(const z_stream& stream, int code) {
  if (stream.msg != nullptr) return stream.msg;
  if (code == Z_MEM_ERROR) return "out of memory";
  if (code == Z_DATA_ERROR) return "compressed data error";
  return "internal error: inflate stream corrupt";
}

}  // namespace

FileText::FileText(std::string path) : path_(std::move(path)) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path_, ignored)) fail_file("cannot read the file: it is a directory");
  descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) fail_file(std::string("cannot open the file: ") + std::strerror(errno));
}

FileText::~FileText() {
  if (inflating_) inflateEnd(&stream_);
  if (descriptor_ >= 0) ::close(descriptor_);
}

void FileText::fail_file(const std::string& fault) const { fail({path_, 0, 0}, fault); }

// One read(2) of up to `room` bytes; 0 at the end of the file.
std::size_t FileText::read_some(unsigned char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, into, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail_file(std::string("cannot read the file: ") + std::strerror(errno));
  }
}

// Reads more of the file into input_ after the bytes not yet used; false
// at the end of the file.
bool FileText::load() {
  if (file_ended_) return false;
  if (stream_.avail_in == input_.size()) return true;
  if (stream_.avail_in > 0) std::memmove(input_.data(), stream_.next_in, stream_.avail_in);
  stream_.next_in = input_.data();
  const std::size_t got = read_some(input_.data() + stream_.avail_in, input_.size() - stream_.avail_in);
  if (got == 0) {
    file_ended_ = true;
    return false;
  }
  stream_.avail_in += static_cast<uInt>(got);
  return true;
}

// Reads on until `count` bytes are unused in input_ or the file ends; true
// when they are there.
bool FileText::have(std::size_t count) {
  while (stream_.avail_in < count && load()) {
  }
  return stream_.avail_in >= count;
}

// True when the unused bytes begin with gzip's magic bytes.
bool FileText::at_gzip_magic() const {
  return stream_.avail_in >= 2 && stream_.next_in[0] == 0x1f && stream_.next_in[1] == 0x8b;
}

// The first bytes decide whether the file is gzip.
void FileText::decide_form() {
  input_.resize(kInputBuffer);
  stream_.next_in = input_.data();
  stream_.avail_in = 0;
  have(2);
  if (!at_gzip_magic()) {
    form_ = Form::plain;
    return;
  }
  if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) fail_file("cannot read the file: out of memory");
  inflating_ = true;
  form_ = Form::gzip;
}

std::size_t FileText::read(char* into, std::size_t room) {
  if (form_ == Form::unknown) decide_form();
  room = std::min(room, kLargestRead);
  return form_ == Form::plain ? read_plain(into, room) : read_gzip(into, room);
}

// The bytes that decided the form come first, then the file straight into
// `into`.
std::size_t FileText::read_plain(char* into, std::size_t room) {
  std::size_t given = std::min<std::size_t>(room, stream_.avail_in);
  if (given > 0) {
    std::memcpy(into, stream_.next_in, given);
    stream_.next_in += given;
    stream_.avail_in -= static_cast<uInt>(given);
  }
  while (given < room && !file_ended_) {
    const std::size_t got = read_some(reinterpret_cast<unsigned char*>(into) + given, room - given);
    if (got == 0) file_ended_ = true;
    given += got;
  }
  return given;
}

// Decompresses member after member. A fault found after some text has come
// out of this call is left for the next one, so that the text before the
// fault is read first.
std::size_t FileText::read_gzip(char* into, std::size_t room) {
  stream_.next_out = reinterpret_cast<Bytef*>(into);
  stream_.avail_out = static_cast<uInt>(room);
  const auto given = [&] { return room - stream_.avail_out; };
  while (stream_.avail_out > 0) {
    if (!in_member_) {
      // The end of a member is the end of the file, or another member begins.
      if (!have(1)) break;
      if (!have(2) || !at_gzip_magic()) {
        if (given() > 0) break;
        fail_file(
            "bytes that are not compressed data follow the compressed data (trailing garbage): "
            "the file is damaged, or another file was joined to it");
      }
      inflateReset(&stream_);
      in_member_ = true;
    }
    if (stream_.avail_in == 0 && !load()) {
      if (given() > 0) break;
      fail_file("the compressed file ends early: it is cut short");
    }
    const int code = inflate(&stream_, Z_NO_FLUSH);
    if (code == Z_STREAM_END) {
      in_member_ = false;
    } else if (code != Z_OK) {
      fail_file(std::string("cannot read the file: ") + inflate_fault(stream_, code));
    }
  }
  return given();
}

}  // namespace tables
