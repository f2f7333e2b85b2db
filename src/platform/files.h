// Files as the program sees them: DOS-style names resolved on the Linux file
// system, the one text data-file channel, directory listings, and whole-file
// writes that never leave half a file behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

// Resolves each component of a path case-insensitively (exact match first),
// as DOS would: SHIP1.TXT finds ship1.txt. A component with no match is kept
// as given, so the result names the file that would be created.
std::string resolve_dos_path(std::string_view name);

// Names of the files matching a DOS wild-card pattern (* and ?), matched
// without regard to case, sorted. The folder part may not hold wild cards.
std::vector<std::string> list_matching(std::string_view pattern);

bool file_exists(std::string_view name);

// Whether a file of that name can be written (created or replaced) where it
// would go: 0, else an errno value (the folder is missing, is no folder or
// cannot be written; the name is a folder).
int check_writable(std::string_view name);
// The same for a folder: 0 when a file can be made in it.
int check_writable_folder(std::string_view folder);

enum class FileKind { missing, regular, folder, other };

// What the name stands for: nothing, a regular file, a folder, or something
// else (a named pipe, a device, a socket). Looked at without opening it.
FileKind file_kind(std::string_view name);

// Opens an existing regular file with an fopen mode ("rb", "r+b"). Anything
// else is never opened for good (and a named pipe never waited on): nullptr
// with *error EISDIR for a folder, EINVAL for other kinds, else the errno of
// the failed open.
std::FILE* open_regular_file(std::string_view name, const char* mode, int* error);

// Writes the bytes to a temporary file in the same folder and renames it over
// the target. Returns 0 on success, else an errno value; on failure the old
// file is untouched and the temporary file removed. Only a missing name or a
// regular file is replaced (a folder gives EISDIR, a named pipe or device
// EINVAL). Termination signals wait until the file is replaced or the write
// given up, so the target is always the old file or the new one; temporary
// files of earlier runs that were killed outright are removed first.
int write_file_replacing(std::string_view name, std::string_view bytes);

// Reads a whole file; nullopt when it cannot be opened (errno in *error).
std::optional<std::string> read_file_bytes(std::string_view name, int* error = nullptr);

enum class LineRead { ok, end_of_file, error };

// The data-file channel: one text file open for reading, line by line.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { close(); }

  // Opens an existing regular file read-only; returns 0 or an errno value
  // (EISDIR for a folder, EINVAL for a named pipe or a device).
  int open(std::string_view name);
  void close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  // Reads the next line without its line end (LF, or LF after any number of
  // CRs); only the first max_chars characters are kept, the rest of the line
  // is consumed.
  LineRead read_line(std::string& line, std::size_t max_chars);
  // Steps back so that the last line read is read again.
  void step_back();
  // Back to the first line.
  void rewind();

 private:
  // Reads more of the file behind the unread bytes; false at the end of the
  // file or on an error.
  bool fill();
  void seek(std::int64_t offset);

  int fd_ = -1;
  std::string name_;
  // The file is read in large blocks; lines are found in the buffer, so a
  // line costs no system call and stepping back stays within the buffer.
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0;      // first unread byte in the buffer
  std::size_t end_ = 0;       // end of the bytes read into the buffer
  std::int64_t buffer_offset_ = 0;  // file offset of the buffer's first byte
  std::int64_t last_line_start_ = 0;
  bool failed_ = false;       // a read failed; cleared by rewind
};

}  // namespace profsnd
