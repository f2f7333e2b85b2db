// Opening a file of the support library (the configuration file) as a plain
// sequence of bytes: "OLD" for a file that must exist, "UNKNOWN" for one that
// is created when missing. The outcome is a status code; nothing is shown to
// the operator.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace profsnd {

// Status codes of the file layer. 0 is success and any other positive code
// is the system's error number.
constexpr int kFileMissing = -1;  // a file that must exist does not
constexpr int kEndOfFile = -2;    // a read met the end of the file

// The system's reason for a failed open, as the operator reads it ("No such
// file or directory", "Is a directory"); the file layer's EINVAL for a
// named pipe or device reads "not a regular file", an ambiguous name (two
// files that differ only in case) says so.
std::string file_error_reason(int error);

// One open file, read and written as bytes with no record marks.
class ByteFile {
 public:
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile() { close(); }

  bool is_open() const { return file_ != nullptr; }
  // Closing a closed file does nothing.
  void close();
  // Reads up to size bytes in one transfer; got is how many arrived. Returns
  // 0, kEndOfFile when the file ended first, or the error number.
  int read(unsigned char* bytes, std::size_t size, std::size_t& got);

 private:
  friend bool open_file(ByteFile& file, std::string_view name, int& status,
                        std::string_view open_status);
  std::FILE* file_ = nullptr;
};

// Opens name on file with open_status "OLD" or "UNKNOWN". status: 0 when
// open, kFileMissing for an "OLD" file that does not exist, else the error
// number. Returns true when the file is open.
bool open_file(ByteFile& file, std::string_view name, int& status, std::string_view open_status);

}  // namespace profsnd
