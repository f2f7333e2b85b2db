/*
 * Gives tests their surroundings: temporary folders, a changed current folder and inode flags,
 * each held by an object whose destructor undoes it, and helpers for files, fixtures and commands.
 * Because destruction runs in reverse order, an InodeFlag on something inside a TempDir belongs
 * after it, so that the flag is cleared before the folder is removed. Code that needs a file size
 * limit runs in a forked child, which leaves the test process's own limits and current folder
 * alone.
 */
#include "testkit/test_run.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace profsnd::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "profsnd-test-XXXXXX").string();
  char* p = ::mkdtemp(tmpl.data());
  path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away its own rights to the folder, which would stop the removal. The
  // error_code forms keep file system errors from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& contents) const {
  std::ofstream f(file(name), std::ios::binary);
  f << contents;
}

ChangeDir::ChangeDir(const std::string& dir) {
  char buf[4096];
  old_ = ::getcwd(buf, sizeof buf) ? buf : ".";
  // Going on would let the test work on files in the wrong folder.
  if (::chdir(dir.c_str()) != 0) std::abort();
}

ChangeDir::~ChangeDir() { (void)::chdir(old_.c_str()); }

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  // directory_iterator gives no fixed order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

int exit_code_with_file_size_limit(std::size_t bytes, const std::string& dir,
                                   const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child,
    // so body can handle the error.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    if (::chdir(dir.c_str()) != 0) ::_exit(11);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only the low 8 bits of body's result come through: 256 arrives as 0 and -1 as 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool change_inode_flag(const std::string& path, int flag, bool on) {
  // O_NONBLOCK keeps the open from hanging on a FIFO; read access is enough for the flag calls and
  // also works on folders.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // The other flags are kept: 0x10 with flag 0x20 becomes 0x30 when on, and 0x10 again when off.
    flags = on ? flags | flag : flags & ~flag;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

InodeFlag::InodeFlag(const std::string& path, int flag) : path_(path), flag_(flag) {
  set_ = change_inode_flag(path_, flag_, true);
}

InodeFlag::~InodeFlag() {
  if (set_) change_inode_flag(path_, flag_, false);
}

std::string source_path(const std::string& relative) {
  return std::string(PROFSND_TESTKIT_SOURCE_DIR) + "/" + relative;
}

void copy_fixture(const TempDir& dir, const std::string& fixture, const std::string& as) {
  // The name may contain subfolders, and copy_file does not create them.
  std::filesystem::create_directories(std::filesystem::path(dir.file(as)).parent_path());
  std::filesystem::copy_file(source_path("tests/fixtures/" + fixture), dir.file(as),
                             std::filesystem::copy_options::overwrite_existing);
}

std::string fixture_with(const std::string& fixture, const std::string& from, const std::string& to) {
  std::string text = read_text(source_path("tests/fixtures/" + fixture));
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << fixture << ": " << from;
  // EXPECT_NE records the failure but does not stop the test, and replace at npos would throw; the
  // text then comes back unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace profsnd::testing
