// Files as the program sees them: DOS-style names resolved on the Linux file
// system, the one text data-file channel, directory listings, and whole-file
// writes that never leave half a file behind.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

// A name as it is found on the disk. The name as written wins; only when
// nothing has that exact name is each part of the path looked for in any
// letter case, as DOS would (SHIP1.TXT finds ship1.txt; backslashes count as
// slashes there). A part with no match is kept as written, so the path names
// the file that would be made. When a part matches two or more names in other
// cases, twins holds them (as paths) and the name is refused: which file is
// meant cannot be known.
struct FoundName {
  std::string path;
  std::vector<std::string> twins;
  bool ambiguous() const { return !twins.empty(); }
};
FoundName find_file_name(std::string_view name);

// The path of find_file_name (the name as written when it is ambiguous).
std::string resolve_dos_path(std::string_view name);

// The error of an operation on an ambiguous name (find_file_name's twins).
constexpr int kAmbiguousName = ENOTUNIQ;

// Names of the files matching a DOS wild-card pattern (* and ?), matched
// without regard to case, sorted. The folder part may not hold wild cards.
std::vector<std::string> list_matching(std::string_view pattern);

bool file_exists(std::string_view name);

// Whether a file of that name can be written (created or replaced) where it
// would go, a symbolic link followed to its file: 0, else an errno value
// (the folder is missing, is no folder or cannot be written; the name is a
// folder, EISDIR, or a named pipe or device, EINVAL).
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

// One file of a set written together: its name and its new contents, or
// none when the set holds no new file of that name this time.
struct SetFile {
  std::string name;
  std::optional<std::string> bytes;
};

enum class WriteStep { done, opening, writing, syncing, removing, renaming };

// How one file of a set fared.
struct FileWritten {
  int error = 0;  // 0, or the errno value of the step that failed
  WriteStep failed_at = WriteStep::done;
  // What the failed step was about: the file (opening, writing, syncing),
  // the old companion that could not be removed, the temporary file not
  // renamed.
  std::string path;
  // A temporary file that could not be removed after a failure.
  std::string left_behind;
  bool ok() const { return error == 0; }
};

// A temporary file written beside its target, or the step that failed.
struct TemporaryWritten {
  std::string path;  // the temporary file; empty when none was left
  int error = 0;
  WriteStep failed_at = WriteStep::done;
};

// What the replacing write asks of the file system, one operation each, so
// that a test can follow (and fail, or stop) the writes, removals and
// renames of a set without a real folder. The system's is
// system_file_system().
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The file a write of name replaces: the name as found on the disk, and
  // where it is a symbolic link the file the link leads to (link after
  // link), so the link stays and its file is replaced. 0, else ELOOP for
  // links that lead round in a circle.
  virtual int write_target(std::string_view name, std::string& target) = 0;
  // What path is, without following a link.
  virtual FileKind kind(const std::string& path) = 0;
  // Removes the temporary files of target that no running write owns.
  virtual void remove_left_over_temporaries(const std::string& target) = 0;
  // Writes bytes into a new hidden temporary file in target's folder,
  // flushed to the disk; a temporary that failed is removed again.
  virtual TemporaryWritten write_temporary(const std::string& target, std::string_view bytes) = 0;
  // 0 or the errno value (ENOENT when there was nothing to remove).
  virtual int remove(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes the removals in folder durable before what follows them.
  virtual void sync_folder(const std::string& folder) = 0;
  // Keeps other writers of sets out of these folders until the result is
  // dropped, so that two runs writing the same names at once put one whole
  // set in place after the other. Waits for a writer that is there.
  struct Hold {
    virtual ~Hold() = default;
  };
  virtual std::unique_ptr<Hold> hold_folders(const std::vector<std::string>& folders) = 0;
};

FileSystem& system_file_system();

// Writes a set of files that belong together: the first, and companions
// that must never stand beside it unless they were written with it (the
// report, its BUFR message and its picture). Each new file is written and
// flushed to a hidden temporary file in its folder (".NAME.<pid>.tmpXXXXXX");
// then every old companion is removed, those that get a new file too (so a
// run killed between two renames never leaves the new first file beside an
// old companion); then the first file is renamed into place, then the
// companions. Termination signals wait from the first temporary file to the
// last rename.
// - When the first file cannot be written, or an old companion cannot be
//   removed (the first file's outcome says which, at WriteStep::removing),
//   nothing is put in place and the temporary files are removed.
// - A companion that cannot be written goes without: its old file is
//   removed all the same.
// - When the first file's rename fails its companions stay unwritten and
//   the old first file stands alone.
// A name that is a symbolic link is written through: its file is replaced
// and the link stays. Only a missing name or a regular file is replaced: a
// folder gives EISDIR, a named pipe or device EINVAL, and is not removed.
// Temporary files of each name whose writer no longer runs are removed
// first. One outcome per file, in order.
std::vector<FileWritten> write_file_set(const std::vector<SetFile>& files,
                                        FileSystem& fs = system_file_system());

// Whether writes of the two names replace the same file: the same name as
// found on the disk, links followed (a file that is not there yet too).
bool same_write_target(std::string_view a, std::string_view b);

// The console lines (without " *** ERROR ") of a failed rename of target:
// the rename and its reason, then the temporary file when it stayed.
std::vector<std::string> rename_failure_lines(const FileWritten& outcome, std::string_view target);

// The set of one file: 0 or the errno value of its outcome.
int write_file_replacing(std::string_view name, std::string_view bytes);

// Reads a whole file; nullopt when it cannot be opened (errno in *error).
std::optional<std::string> read_file_bytes(std::string_view name, int* error = nullptr);

// True when the folder holds an entry of exactly this name, a link whose
// target is missing included.
bool entry_present(std::string_view name);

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
