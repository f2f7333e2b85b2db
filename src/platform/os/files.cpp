#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace profsnd {

namespace {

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

std::string joined(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  return dir == "/" ? "/" + entry : dir + "/" + entry;
}

// The entries of folder dir whose names equal component ignoring case.
std::vector<std::string> case_variants(const std::string& dir, const std::string& component) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d))
    if (::strcasecmp(e->d_name, component.c_str()) == 0) found.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

bool exists_as_written(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

FoundName find_file_name(std::string_view name) {
  FoundName out;
  out.path = std::string(name);
  // The name as written first, backslashes and all: a Linux name may hold one.
  if (out.path.empty() || exists_as_written(out.path)) return out;
  std::string root;
  std::vector<std::string> parts;
  split_path(name, root, parts);
  std::string dir = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string& p = parts[k];
    std::string next = joined(dir, p);
    if (p != "." && p != ".." && !exists_as_written(next)) {
      std::vector<std::string> variants = case_variants(dir, p);
      if (variants.size() > 1) {
        // Two files that differ only in case: which one is meant cannot be
        // known, and a guess would report the wrong cast.
        for (const std::string& v : variants) out.twins.push_back(joined(dir, v));
        return out;
      }
      // No such entry: the rest is kept as written, naming what would be made.
      if (variants.empty()) {
        for (std::size_t rest = k + 1; rest < parts.size(); ++rest) next = joined(next, parts[rest]);
        out.path = next;
        return out;
      }
      next = joined(dir, variants[0]);
    }
    dir = next;
  }
  out.path = dir;
  return out;
}

std::string resolve_dos_path(std::string_view name) { return find_file_name(name).path; }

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
    if (e->d_name[0] == '.' && mask[0] != '.') continue;
    if (::fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) == 0) {
      names.push_back(real_dir.empty() ? std::string(e->d_name)
                                       : real_dir + (real_dir == "/" ? "" : "/") + e->d_name);
    }
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool file_exists(std::string_view name) {
  struct stat st;
  return ::stat(resolve_dos_path(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int check_writable_folder(std::string_view folder) {
  const std::string path(folder);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // A file is written beside its name and renamed over it.
  if (::access(path.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

namespace {

FileKind kind_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return FileKind::regular;
  return S_ISDIR(st.st_mode) ? FileKind::folder : FileKind::other;
}

int kind_error(FileKind kind) { return kind == FileKind::folder ? EISDIR : EINVAL; }

// Opens path only when it is a regular file. The name is looked at first, so
// a device is never opened; the open itself does not wait (a named pipe put
// there in between would otherwise block it until a writer comes), and what
// was opened is checked again. Returns the descriptor, or -1 with errno set.
int open_regular(const std::string& path, int flags) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && kind_of(st) != FileKind::regular) {
    errno = kind_error(kind_of(st));
    return -1;
  }
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int err = ::fstat(fd, &st) != 0 ? errno : kind_of(st) != FileKind::regular ? kind_error(kind_of(st)) : 0;
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// open_regular on the file a name finds; an ambiguous name is not opened.
int open_found(std::string_view name, int flags) {
  const FoundName found = find_file_name(name);
  if (found.ambiguous()) {
    errno = kAmbiguousName;
    return -1;
  }
  return open_regular(found.path, flags);
}

// What /proc tells of a process: its state letter and when it started, on
// the clock of file times.
struct ProcessStart {
  char state = '?';
  struct timespec at = {};
};

// The start of process pid (0: this one); nullopt when the system does not
// tell. The start is counted back from now by the time the process has run;
// the start is kept in clock ticks, so the result errs towards an earlier
// start, by up to a tick.
std::optional<ProcessStart> process_start(pid_t pid) {
  const std::string path = pid == 0 ? "/proc/self/stat" : "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return std::nullopt;
  char text[1024];
  std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // The fields after the command name, which is in parentheses and may
  // hold anything: the state is the 3rd field, the start time in clock ticks
  // after boot the 22nd.
  const char* p = std::strrchr(text, ')');
  if (!p || p[1] != ' ' || !p[2]) return std::nullopt;
  ProcessStart start;
  start.state = p[2];
  ++p;
  for (int field = 3; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
  if (!p) return std::nullopt;
  char* end = nullptr;
  unsigned long long ticks = std::strtoull(p + 1, &end, 10);
  long hz = ::sysconf(_SC_CLK_TCK);
  struct timespec now, since_boot;
  if (end == p + 1 || hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
      ::clock_gettime(CLOCK_BOOTTIME, &since_boot) != 0)
    return std::nullopt;
  long double started = static_cast<long double>(ticks) / static_cast<long double>(hz);
  long double ran = static_cast<long double>(since_boot.tv_sec) +
                    static_cast<long double>(since_boot.tv_nsec) * 1e-9L - started;
  long double at = static_cast<long double>(now.tv_sec) + static_cast<long double>(now.tv_nsec) * 1e-9L -
                   (ran > 0 ? ran : 0);
  start.at.tv_sec = static_cast<time_t>(at);
  start.at.tv_nsec = static_cast<long>((at - static_cast<long double>(start.at.tv_sec)) * 1e9L);
  return start;
}

bool before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr std::string_view kTemporaryTag = ".tmp";
constexpr std::size_t kTemporaryUnique = 6;  // the letters and digits mkstemp adds

// When entry is a temporary file that replacing base would make, the
// process id in its name: "." base "." pid ".tmp" and six letters or
// digits; 0 for the same without the pid (as earlier versions named them);
// -1 when it is none of ours.
pid_t temporary_writer(std::string_view entry, std::string_view base) {
  const std::size_t fixed = 1 + base.size() + kTemporaryTag.size() + kTemporaryUnique;
  if (entry.size() < fixed || entry[0] != '.' || entry.substr(1, base.size()) != base) return -1;
  for (char c : entry.substr(entry.size() - kTemporaryUnique))
    if (!std::isalnum(static_cast<unsigned char>(c))) return -1;
  std::string_view middle = entry.substr(1 + base.size(), entry.size() - fixed);
  if (entry.substr(entry.size() - kTemporaryUnique - kTemporaryTag.size(), kTemporaryTag.size()) !=
      kTemporaryTag)
    return -1;
  if (middle.empty()) return 0;
  // "." and the decimal process id.
  if (middle.size() < 2 || middle.size() > 11 || middle[0] != '.') return -1;
  long long pid = 0;
  for (char c : middle.substr(1)) {
    if (c < '0' || c > '9') return -1;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= 0x3fffffff ? static_cast<pid_t>(pid) : -1;
}

// Whether the process that wrote a temporary file last changed at changed
// can still be writing it: it runs (a zombie does not), and it is not a
// younger process that was given the same id. This process's own files are
// never being written when a new write begins.
bool writer_still_runs(pid_t pid, const struct timespec& changed) {
  if (pid == ::getpid()) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::optional<ProcessStart> start = process_start(pid);
  if (!start) return true;
  if (start->state == 'Z' || start->state == 'X') return false;
  return !before(changed, start->at);
}

// Removes the temporary files of base in folder that no write is busy
// with: a write killed outright (SIGKILL, a power cut) leaves its
// temporary file behind. A file named with its writer's process id goes as
// soon as that process has ended; one without an id (an earlier version's)
// when it is older than this run, since a younger one may belong to a
// write going on now.
void remove_stale_temporaries(const std::string& folder, std::string_view base) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  std::optional<ProcessStart> run_start;
  bool run_start_known = true;
  while (dirent* e = ::readdir(d)) {
    const pid_t writer = temporary_writer(e->d_name, base);
    if (writer < 0) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    bool left_over;
    if (writer > 0) {
      left_over = !writer_still_runs(writer, st.st_mtim);
    } else {
      if (!run_start && run_start_known && !(run_start = process_start(0))) run_start_known = false;
      left_over = run_start && before(st.st_mtim, run_start->at);
    }
    if (left_over) ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// Holds off the signals that end the program (SIGTERM, SIGINT, SIGQUIT,
// SIGHUP) while it lives; one that arrives meanwhile takes effect afterwards.
class TerminationDeferred {
 public:
  TerminationDeferred() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~TerminationDeferred() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  TerminationDeferred(const TerminationDeferred&) = delete;
  TerminationDeferred& operator=(const TerminationDeferred&) = delete;

 private:
  sigset_t saved_;
};

int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

FileKind file_kind(std::string_view name) {
  struct stat st;
  if (::stat(resolve_dos_path(name).c_str(), &st) != 0) return FileKind::missing;
  return kind_of(st);
}

std::FILE* open_regular_file(std::string_view name, const char* mode, int* error) {
  const bool update = std::strchr(mode, '+') != nullptr;
  int fd = open_found(name, update ? O_RDWR : O_RDONLY);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, mode);
  if (!f) {
    if (error) *error = errno ? errno : EIO;
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  if (error) *error = 0;
  return f;
}

namespace {

std::string folder_of(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

std::string base_of(const std::string& target) { return target.substr(folder_of(target).size()); }

// The file system of the machine.
class SystemFileSystem final : public FileSystem {
 public:
  int write_target(std::string_view name, std::string& target) override {
    const FoundName found = find_file_name(name);
    target = found.path;
    // Of two files that differ only in case neither is replaced.
    if (found.ambiguous()) return kAmbiguousName;
    // A link's text names its file from the link's own folder.
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st;
      if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
      std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return n < 0 ? errno : ELOOP;
      link.resize(static_cast<std::size_t>(n));
      target = link[0] == '/' ? link : folder_of(target) + link;
    }
    return ELOOP;
  }

  FileKind kind(const std::string& path) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return FileKind::missing;
    return S_ISLNK(st.st_mode) ? FileKind::other : kind_of(st);
  }

  void remove_left_over_temporaries(const std::string& target) override {
    remove_stale_temporaries(folder_of(target), base_of(target));
  }

  TemporaryWritten write_temporary(const std::string& target, std::string_view bytes) override {
    TemporaryWritten out;
    // A hidden name in the same folder: whoever picks up files there never
    // takes the half-written one. The writer's process id tells a later run
    // whether the file is still being written.
    out.path = folder_of(target) + "." + base_of(target) + "." + std::to_string(::getpid()) +
               std::string(kTemporaryTag) + std::string(kTemporaryUnique, 'X');
    int fd = ::mkstemp(out.path.data());
    if (fd < 0) {
      out.error = errno, out.failed_at = WriteStep::opening;
      out.path.clear();
      return out;
    }
    WriteStep step = WriteStep::writing;
    int err = write_all(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno, step = WriteStep::syncing;
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (err == 0) ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
      out.error = err, out.failed_at = step;
      ::unlink(out.path.c_str());
      out.path.clear();
    }
    return out;
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  void sync_folder(const std::string& folder) override {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::unique_ptr<Hold> hold_folders(const std::vector<std::string>& folders) override {
    auto held = std::make_unique<FolderLocks>();
    // Each folder once, however it is spelled, and in one order for every
    // run, so that two runs never wait for each other in a circle.
    std::vector<std::pair<std::pair<dev_t, ino_t>, int>> opened;
    for (const std::string& folder : folders) {
      int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      const bool seen = ::fstat(fd, &st) != 0 ||
                        std::any_of(opened.begin(), opened.end(), [&](const auto& o) {
                          return o.first == std::make_pair(st.st_dev, st.st_ino);
                        });
      if (seen) {
        ::close(fd);
        continue;
      }
      opened.push_back({{st.st_dev, st.st_ino}, fd});
    }
    std::sort(opened.begin(), opened.end());
    for (const auto& o : opened) {
      held->fds.push_back(o.second);
      while (::flock(o.second, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    return held;
  }

 private:
  struct FolderLocks final : Hold {
    std::vector<int> fds;
    ~FolderLocks() override {
      for (int fd : fds) ::close(fd);
    }
  };
};

// One file of a set on its way: where it goes and its temporary file.
struct SetEntry {
  std::string target, temporary;
  bool found = false;  // the name leads to a target
  FileKind kind = FileKind::missing;
  bool has_new = false;  // a temporary file holds its new contents
};

// Takes a temporary file away; names it in the outcome when it stays.
void drop_temporary(FileSystem& fs, SetEntry& e, FileWritten& out) {
  if (e.temporary.empty()) return;
  if (int err = fs.remove(e.temporary); err != 0 && err != ENOENT) out.left_behind = e.temporary;
  e.temporary.clear();
  e.has_new = false;
}

void fail(FileWritten& out, int error, WriteStep step, std::string path) {
  out.error = error, out.failed_at = step, out.path = std::move(path);
}

bool replaceable(FileKind kind) { return kind == FileKind::missing || kind == FileKind::regular; }

}  // namespace

FileSystem& system_file_system() {
  static SystemFileSystem fs;
  return fs;
}

int check_writable(std::string_view name) {
  // The file a link leads to is the one replaced, beside which the
  // temporary file is made.
  std::string target;
  if (int error = system_file_system().write_target(name, target)) return error;
  if (target.empty()) return ENOENT;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    // Only a regular file is replaced: a named pipe or a device (/dev/null,
    // /dev/full) would be taken away from whoever uses it.
    if (kind_of(st) != FileKind::regular) return kind_error(kind_of(st));
  } else if (errno != ENOENT) {
    // A name the system cannot take (too long, a file used as a folder).
    return errno;
  }
  std::size_t slash = target.rfind('/');
  return check_writable_folder(slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash));
}

std::vector<FileWritten> write_file_set(const std::vector<SetFile>& files, FileSystem& fs) {
  std::vector<FileWritten> outcome(files.size());
  if (files.empty()) return outcome;
  std::vector<SetEntry> entries(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SetEntry& e = entries[i];
    if (int err = fs.write_target(files[i].name, e.target)) {
      // A name that leads nowhere is no file of the set; the first one
      // cannot be written at all, nor a set with an ambiguous name.
      e.kind = FileKind::other;
      if (err == kAmbiguousName) {
        fail(outcome[0], err, WriteStep::opening, files[i].name);
        return outcome;
      }
      if (i == 0) {
        fail(outcome[0], err, WriteStep::opening, e.target);
        return outcome;
      }
      if (files[i].bytes) fail(outcome[i], err, WriteStep::opening, e.target);
      continue;
    }
    e.found = true;
  }
  // Another run writing a set into these folders finishes first; what it
  // put there is what this set replaces.
  std::vector<std::string> folders;
  for (const SetEntry& e : entries) folders.push_back(folder_of(e.target));
  const std::unique_ptr<FileSystem::Hold> hold = fs.hold_folders(folders);
  for (SetEntry& e : entries)
    if (e.found) e.kind = fs.kind(e.target);
  FileWritten& first = outcome[0];
  if (entries[0].target.empty() || base_of(entries[0].target).empty()) {
    fail(first, ENOENT, WriteStep::opening, entries[0].target);
    return outcome;
  }
  // Only a file is replaced: renaming over a named pipe or a device would
  // take it away from whoever uses it.
  if (!replaceable(entries[0].kind)) {
    fail(first, kind_error(entries[0].kind), WriteStep::opening, entries[0].target);
    return outcome;
  }
  for (SetEntry& e : entries)
    if (replaceable(e.kind)) fs.remove_left_over_temporaries(e.target);

  // From here to the last rename a termination waits: it lands before the
  // first temporary file is made or after the set is in place.
  TerminationDeferred deferred;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SetEntry& e = entries[i];
    if (!files[i].bytes || !outcome[i].ok()) continue;
    if (!replaceable(e.kind)) {
      fail(outcome[i], kind_error(e.kind), WriteStep::opening, e.target);
      continue;
    }
    TemporaryWritten t = fs.write_temporary(e.target, *files[i].bytes);
    if (t.error != 0) {
      fail(outcome[i], t.error, t.failed_at, e.target);
      if (i == 0) return outcome;
      continue;
    }
    e.temporary = t.path;
    e.has_new = true;
  }

  // The first file's companions of an earlier write go before the first
  // file is replaced, even those a new one replaces next: a write ended
  // between two renames must not leave the new first file beside an old
  // companion. What is no file (a folder, a named pipe) is none of the
  // set's.
  bool removed = false;
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (entries[i].kind != FileKind::regular) continue;
    const int err = fs.remove(entries[i].target);
    if (err == 0 || err == ENOENT) {
      removed = true;
      continue;
    }
    // An old companion that stays: nothing of the set is put in place.
    fail(first, err, WriteStep::removing, entries[i].target);
    for (std::size_t j = 0; j < files.size(); ++j) drop_temporary(fs, entries[j], outcome[j]);
    return outcome;
  }
  if (removed) {
    std::vector<std::string> synced;
    for (std::size_t i = 1; i < files.size(); ++i) {
      const std::string folder = folder_of(entries[i].target);
      if (entries[i].kind != FileKind::regular ||
          std::find(synced.begin(), synced.end(), folder) != synced.end())
        continue;
      synced.push_back(folder);
      fs.sync_folder(folder);
    }
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    SetEntry& e = entries[i];
    if (!e.has_new) continue;
    if (int err = fs.rename(e.temporary, e.target); err == 0) {
      e.temporary.clear();
      continue;
    } else {
      fail(outcome[i], err, WriteStep::renaming, e.temporary);
    }
    drop_temporary(fs, e, outcome[i]);
    if (i == 0) {
      for (std::size_t j = 1; j < files.size(); ++j) drop_temporary(fs, entries[j], outcome[j]);
      return outcome;
    }
  }
  return outcome;
}

bool same_write_target(std::string_view a, std::string_view b) {
  std::string target_a, target_b;
  FileSystem& fs = system_file_system();
  return fs.write_target(a, target_a) == 0 && fs.write_target(b, target_b) == 0 && target_a == target_b;
}

std::vector<std::string> rename_failure_lines(const FileWritten& outcome, std::string_view target) {
  std::vector<std::string> lines = {"Renaming File: " + outcome.path + " to " + std::string(target) +
                                    ": " + std::strerror(outcome.error)};
  if (!outcome.left_behind.empty()) lines.push_back("Temporary file not removed: " + outcome.left_behind);
  return lines;
}

int write_file_replacing(std::string_view name, std::string_view bytes) {
  return write_file_set({SetFile{std::string(name), std::string(bytes)}})[0].error;
}

std::optional<std::string> read_file_bytes(std::string_view name, int* error) {
  const FoundName found = find_file_name(name);
  std::FILE* f = found.ambiguous() ? (errno = kAmbiguousName, nullptr) : std::fopen(found.path.c_str(), "rb");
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

bool entry_present(std::string_view name) {
  struct stat st;
  return ::lstat(std::string(name).c_str(), &st) == 0;
}

namespace {
constexpr std::size_t kReadBlock = 1 << 16;
}

int TextFile::open(std::string_view name) {
  close();
  // Only a regular file holds a cast: a pipe would block the open until
  // something writes to it, and a device need never end its line.
  int fd = open_found(name, O_RDONLY);
  if (fd < 0) return errno ? errno : EIO;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
  fd_ = fd;
  name_ = std::string(name);
  next_ = end_ = 0;
  buffer_offset_ = last_line_start_ = 0;
  failed_ = false;
  return 0;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextFile::fill() {
  if (failed_) return false;
  // The start of the line being read moves to the front with the unread
  // bytes, so that stepping back to it stays within the buffer; a line too
  // long for that is left behind and found again by a seek.
  std::size_t keep_from = next_;
  const std::int64_t line_at = last_line_start_ - buffer_offset_;
  if (line_at >= 0 && static_cast<std::size_t>(line_at) <= next_ && end_ - static_cast<std::size_t>(line_at) <= kReadBlock / 2)
    keep_from = static_cast<std::size_t>(line_at);
  std::memmove(buffer_.get(), buffer_.get() + keep_from, end_ - keep_from);
  buffer_offset_ += static_cast<std::int64_t>(keep_from);
  next_ -= keep_from;
  end_ -= keep_from;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, kReadBlock - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) {
      failed_ = true;
      return false;
    }
  }
}

LineRead TextFile::read_line(std::string& line, std::size_t max_chars) {
  line.clear();
  if (fd_ < 0) return LineRead::error;
  last_line_start_ = buffer_offset_ + static_cast<std::int64_t>(next_);
  if (next_ == end_ && !fill()) return failed_ ? LineRead::error : LineRead::end_of_file;
  // The line is the bytes up to the LF without the CRs right before it;
  // CRs inside the line stay. Bytes past max_chars are passed over.
  std::size_t length = 0;    // bytes of the line so far, CRs included
  std::size_t final_crs = 0; // CRs at its end so far
  for (;;) {
    const char* from = buffer_.get() + next_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - next_));
    const std::size_t n = static_cast<std::size_t>((lf ? lf : buffer_.get() + end_) - from);
    if (line.size() < max_chars) line.append(from, std::min(n, max_chars - line.size()));
    std::size_t crs = 0;
    while (crs < n && from[n - 1 - crs] == '\r') ++crs;
    final_crs = crs == n ? final_crs + n : crs;
    length += n;
    if (lf) {
      next_ += n + 1;
      break;
    }
    next_ = end_;
    if (!fill()) {
      if (failed_) return LineRead::error;
      break;
    }
  }
  if (line.size() > length - final_crs) line.resize(length - final_crs);
  return LineRead::ok;
}

void TextFile::seek(std::int64_t offset) {
  if (offset >= buffer_offset_ && offset <= buffer_offset_ + static_cast<std::int64_t>(end_)) {
    next_ = static_cast<std::size_t>(offset - buffer_offset_);
    return;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    failed_ = true;
    return;
  }
  buffer_offset_ = offset;
  next_ = end_ = 0;
}

void TextFile::step_back() {
  if (fd_ >= 0) seek(last_line_start_);
}

void TextFile::rewind() {
  if (fd_ < 0) return;
  failed_ = false;
  seek(0);
  last_line_start_ = 0;
}

}  // namespace profsnd
