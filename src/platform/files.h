// Files as the program sees them: DOS-style names resolved on the Linux file
// system, the one text data-file channel, directory listings, and whole-file
// writes that never leave half a file behind.
#pragma once

#include <cstdio>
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

// Writes the bytes to a temporary file in the same folder and renames it over
// the target. Returns 0 on success, else an errno value; on failure the old
// file is untouched and the temporary file removed.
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

  // Opens an existing file read-only; returns 0 or an errno value.
  int open(std::string_view name);
  void close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }

  // Reads the next line without its line end (LF, CR LF, or CR CR LF); only
  // the first max_chars characters are kept, the rest of the line is
  // consumed.
  LineRead read_line(std::string& line, std::size_t max_chars);
  // Steps back so that the last line read is read again.
  void step_back();
  // Back to the first line.
  void rewind();

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  long last_line_start_ = 0;
};

}  // namespace profsnd
