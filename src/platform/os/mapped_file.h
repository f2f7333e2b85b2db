// Files read through the memory map: only the pages a reader touches are
// read from the disk (the cached shoreline of the position test). With the
// size and time of a file, to tell a cache from its source, and the folders
// a cache is made in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace profsnd {

class MappedFile {
 public:
  // The regular file mapped read-only; null (errno in *error) when it
  // cannot be.
  static std::shared_ptr<const MappedFile> open(std::string_view name, int* error = nullptr);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();
  std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(data_), size_}; }

 private:
  MappedFile(const void* data, std::size_t size) : data_(data), size_(size) {}
  const void* data_;
  std::size_t size_;
};

// A file's size and its last change in nanoseconds since 1970.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> file_stamp(std::string_view name);

// Makes a folder and the folders above it that are missing; 0 or errno.
int make_folders(std::string_view folder);

}  // namespace profsnd
