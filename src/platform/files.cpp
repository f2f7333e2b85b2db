/*
 * Maps DOS-style names onto the Linux file system and lists, checks, reads and writes the files
 * found there. Calls that take a file name send it through the same resolver first, so a check and
 * a later write agree on the target. Writing fills a temporary file beside the target and renames
 * it into place, which is why the writability check looks at the folder. The line reader holds one
 * open stream plus the offset where the last line began, and stepping back depends on that offset.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace profsnd {

namespace {

// Finds an entry of folder dir whose name equals component, exactly or else
// ignoring case.
std::string match_component(const std::string& dir, const std::string& component) {
  std::string probe = dir.empty() ? component : dir + "/" + component;
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an exact match. An
  // exact match also spares the folder scan.
  if (::lstat(probe.c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return component;
  std::string found = component;
  while (dirent* e = ::readdir(d)) {
    // When several entries differ from the name only in case, the first one readdir delivers wins,
    // and that order is up to the file system.
    if (::strcasecmp(e->d_name, component.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Appends to parts, so callers pass an empty vector. Empty components vanish: "/data//ship1.txt"
// gives root "/" and the parts "data" and "ship1.txt".
void split_path(std::string_view name, std::string& root, std::vector<std::string>& parts) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  root.clear();
  if (!s.empty() && s[0] == '/') root = "/";
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    if (j > i) parts.push_back(s.substr(i, j - i));
    i = j + 1;
  }
}

}  // namespace

std::string resolve_dos_path(std::string_view name) {
  std::string root;
  std::vector<std::string> parts;
  split_path(name, root, parts);
  std::string dir = root;
  std::string out = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string& p = parts[k];
    // Each component is looked up in the folder resolved so far: for DATA/SHIP1.TXT, once DATA has
    // matched data, SHIP1.TXT is searched for inside data.
    std::string m = (p == "." || p == "..") ? p : match_component(dir == "/" ? "/" : dir, p);
    if (dir.empty()) {
      dir = m;
    } else if (dir == "/") {
      dir = "/" + m;
    } else {
      dir += "/" + m;
    }
    out = dir;
  }
  return out;
}

std::vector<std::string> list_matching(std::string_view pattern) {
  std::string root;
  std::vector<std::string> parts;
  split_path(pattern, root, parts);
  std::vector<std::string> names;
  if (parts.empty()) return names;
  std::string mask = parts.back();
  parts.pop_back();
  std::string dir = root;
  for (const auto& p : parts) dir += (dir.empty() || dir == "/" ? "" : "/") + p;
  std::string real_dir = dir.empty() ? std::string() : resolve_dos_path(dir);
  DIR* d = ::opendir(real_dir.empty() ? "." : real_dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    // Hidden names, "." and ".." among them, are listed only for a mask that itself starts with a
    // dot. The mask is never empty here, because split_path drops empty parts.
    if (e->d_name[0] == '.' && mask[0] != '.') continue;
    if (::fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) == 0) {
      names.push_back(real_dir.empty() ? std::string(e->d_name)
                                       : real_dir + (real_dir == "/" ? "" : "/") + e->d_name);
    }
  }
  ::closedir(d);
  // readdir gives no useful order, so the list is sorted to be the same on each call.
  std::sort(names.begin(), names.end());
  return names;
}

// stat follows links, so a link without a target counts as missing; a pipe or device counts as
// existing.
bool file_exists(std::string_view name) {
  struct stat st;
  return ::stat(resolve_dos_path(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int check_writable(std::string_view name) {
  std::string target = resolve_dos_path(name);
  if (target.empty()) return ENOENT;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  std::size_t slash = target.rfind('/');
  // "out.txt" is checked in ".", "data/out.txt" in "data", and "/out.txt" in "/", whose slash must
  // be kept.
  return check_writable_folder(slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash));
}

// Takes the folder as given, without the lookup that ignores case; check_writable passes a path
// already resolved.
int check_writable_folder(std::string_view folder) {
  const std::string path(folder);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // A file is written beside its name and renamed over it.
  if (::access(path.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

int write_file_replacing(std::string_view name, std::string_view bytes) {
  std::string target = resolve_dos_path(name);
  if (target.empty()) return ENOENT;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  // A hidden name in the same folder: whoever picks up files there never
  // takes the half-written one.
  std::size_t slash = target.rfind('/');
  std::string tmp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                    target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmpXXXXXX";
  // mkstemp writes the name it chose into tmp, which the rename and the unlink below then use.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return errno;
  int err = 0;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file. EINVAL means the file cannot be synced and is let pass.
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  // The new file gets the usual permissions of a created file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // mkstemp creates the file for its owner only. With a umask of 022 this gives 0644.
  if (err == 0) ::fchmod(fd, 0666 & ~mask);
  // A close can report a late write error; it counts only if nothing failed earlier, so the first
  // error is the one returned.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(tmp.c_str());
  return err;
}

std::optional<std::string> read_file_bytes(std::string_view name, int* error) {
  std::FILE* f = std::fopen(resolve_dos_path(name).c_str(), "rb");
  if (!f) {
    if (error) *error = errno;
    return std::nullopt;
  }
  std::string data;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  if (error) *error = 0;
  return data;
}

int TextFile::open(std::string_view name) {
  // The previous file is closed first, so after a failed open no file is open.
  close();
  std::string path = resolve_dos_path(name);
  // Only a regular file holds a cast: a pipe would block the open until
  // something writes to it, and a device need never end its line.
  struct stat st;
  // A missing name passes this test and gets its errno from fopen.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return errno ? errno : EIO;
  name_ = std::string(name);
  last_line_start_ = 0;
  return 0;
}

void TextFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

LineRead TextFile::read_line(std::string& line, std::size_t max_chars) {
  line.clear();
  if (!file_) return LineRead::error;
  // Noted before the first byte is read, so that step_back can return to this line.
  last_line_start_ = std::ftell(file_);
  int c = std::getc(file_);
  if (c == EOF) return std::ferror(file_) ? LineRead::error : LineRead::end_of_file;
  std::size_t kept_cr = 0;  // carriage returns held back in case the line ends
  for (; c != EOF && c != '\n'; c = std::getc(file_)) {
    if (c == '\r') {
      ++kept_cr;
      continue;
    }
    // Held carriage returns turn out to be text once another character follows: "a", CR, "b", CR,
    // LF is read as "a", CR, "b".
    for (; kept_cr > 0; --kept_cr)
      if (line.size() < max_chars) line.push_back('\r');
    // Characters beyond max_chars are dropped but still read, so the next call starts on a new
    // line.
    if (line.size() < max_chars) line.push_back(static_cast<char>(c));
  }
  if (c == EOF && std::ferror(file_)) return LineRead::error;
  // A last line without a line end is also ok; the end of the file is reported by the next call.
  return LineRead::ok;
}

void TextFile::step_back() {
  // Goes back one line only: a second call without a read between them lands on the same offset.
  if (file_) std::fseek(file_, last_line_start_, SEEK_SET);
}

void TextFile::rewind() {
  if (file_) {
    std::fseek(file_, 0, SEEK_SET);
    std::clearerr(file_);
  }
  last_line_start_ = 0;
}

}  // namespace profsnd
