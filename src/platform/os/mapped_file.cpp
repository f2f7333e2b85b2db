/*
 * Maps a whole regular file read-only and ties the mapping's life to a shared object, whose
 * destructor unmaps it. Beside that stand two independent path helpers, one reading a file's stamp
 * and one creating a chain of folders.
 */
#include "platform/os/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace profsnd {

std::shared_ptr<const MappedFile> MappedFile::open(std::string_view name, int* error) {
  auto fail = [&](int e) -> std::shared_ptr<const MappedFile> {
    if (error) *error = e;
    return nullptr;
  };
  const std::string path(name);
  // O_NONBLOCK keeps the open of a named pipe without a writer from waiting, so the type check
  // below can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    const int e = errno != 0 && !S_ISREG(st.st_mode) ? EINVAL : errno;
    ::close(fd);
    return fail(e ? e : EINVAL);
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved before close, which may change errno; the mapping itself outlives the descriptor.
  const int e = errno;
  ::close(fd);
  if (data == MAP_FAILED) return fail(e);
  return std::shared_ptr<const MappedFile>(new MappedFile(data, size));
}

MappedFile::~MappedFile() { ::munmap(const_cast<void*>(data_), size_); }

std::optional<FileStamp> file_stamp(std::string_view name) {
  struct stat st;
  if (::stat(std::string(name).c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int make_folders(std::string_view folder) {
  const std::string path(folder);
  // Starting at 1 skips a leading slash: "/a/b" makes "/a" at 2, then "/a/b" at the end.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace profsnd
