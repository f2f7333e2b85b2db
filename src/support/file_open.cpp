#include "support/file_open.h"

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace profsnd {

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
  const bool exists = file_exists(name);
  if (must_exist && !exists) {
    status = kFileMissing;
    return false;
  }
  const std::string path = resolve_dos_path(name);
  errno = 0;
  // An existing file is opened without truncating it, so that opening alone
  // never loses what it holds; "UNKNOWN" creates a missing one.
  if (must_exist) file.file_ = std::fopen(path.c_str(), "rb");
  else file.file_ = std::fopen(path.c_str(), exists ? "r+b" : "w+b");
  if (!file.file_) {
    status = errno ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace profsnd
