#include "support/file_open.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os/files.h"

namespace profsnd {

std::string file_error_reason(int error) {
  if (error == EINVAL) return "not a regular file";
  if (error == kAmbiguousName) return "more than one file has this name in other letter cases";
  if (error == kFileMissing) return std::strerror(ENOENT);
  return std::strerror(error);
}

void ByteFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

int ByteFile::read(unsigned char* bytes, std::size_t size, std::size_t& got) {
  got = 0;
  if (!file_) return EBADF;
  got = std::fread(bytes, 1, size, file_);
  if (got == size) return 0;
  if (std::ferror(file_)) return errno ? errno : EIO;
  return kEndOfFile;
}

bool open_file(ByteFile& file, std::string_view name, int& status, std::string_view open_status) {
  status = 0;
  file.close();
  const bool must_exist = open_status == "OLD";
  if (!must_exist && open_status != "UNKNOWN") {
    status = EINVAL;
    return false;
  }
  // Only a regular file is a configuration: a named pipe would hold the
  // open until something writes to it, and a device need never end. For a
  // file that must exist such a name counts as missing; a file to be
  // written cannot be made there.
  const FileKind kind = file_kind(name);
  if (must_exist && kind != FileKind::regular) {
    status = kFileMissing;
    return false;
  }
  if (kind == FileKind::other) {
    status = EINVAL;
    return false;
  }
  errno = 0;
  // An existing file is opened without truncating it, so that opening alone
  // never loses what it holds; "UNKNOWN" creates a missing one.
  if (kind == FileKind::missing) file.file_ = std::fopen(resolve_dos_path(name).c_str(), "w+b");
  else file.file_ = open_regular_file(name, must_exist ? "rb" : "r+b", &status);
  if (!file.file_) {
    if (status == 0) status = errno ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace profsnd
