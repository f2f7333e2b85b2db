/*
 * Answers file operations from maps and sets in memory. Writing, removing and renaming look up a
 * preset error first, then go through change, which logs the entry or throws before the maps are
 * touched, so at a stop they hold just what the logged changes left. Folder syncs and holds are
 * logged directly: they never trigger the stop, but their entries count towards it.
 */
#include "testkit/fake_file_system.h"

#include <cerrno>

namespace profsnd::testing {

namespace {

// Keeps the slash, so folder and base name join back into the path: "a/b" gives "a/", and "b"
// gives "".
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Must match the names write_temporary makes, such as "out/.T.tmp1".
bool temporary(const std::string& path) {
  const std::string base = path.substr(folder_of(path).size());
  return !base.empty() && base[0] == '.' && base.find(".tmp") != std::string::npos;
}

}  // namespace

std::map<std::string, std::string> FakeFileSystem::visible() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, bytes] : files)
    if (!temporary(name)) out[name] = bytes;
  return out;
}

// With stop_before at 2, two entries are logged and the third change throws; the log has not
// grown, so a further change throws too.
void FakeFileSystem::change(const std::string& entry) {
  if (stop_before && log.size() >= *stop_before) throw FakeStop{};
  log.push_back(entry);
}

int FakeFileSystem::failure(WriteStep step, const std::string& path) const {
  auto it = failures.find({step, path});
  return it == failures.end() ? 0 : it->second;
}

// A relative link text counts from the link's own folder: "a/l" holding "b" leads to "a/b". A
// chain of 39 links still resolves; a longer one, or a loop, gives ELOOP.
int FakeFileSystem::write_target(std::string_view name, std::string& target) {
  target = std::string(name);
  for (int hops = 0; hops < 40; ++hops) {
    auto link = links.find(target);
    if (link == links.end()) return 0;
    target = !link->second.empty() && link->second[0] == '/' ? link->second
                                                             : folder_of(target) + link->second;
  }
  return ELOOP;
}

// A link is reported as other and not followed.
FileKind FakeFileSystem::kind(const std::string& path) {
  if (files.count(path)) return FileKind::regular;
  if (folders.count(path)) return FileKind::folder;
  if (others.count(path) || links.count(path)) return FileKind::other;
  return FileKind::missing;
}

void FakeFileSystem::remove_left_over_temporaries(const std::string&) {}

// The folder is looked up without its slash, so "" must be in folders for a target in the current
// folder.
TemporaryWritten FakeFileSystem::write_temporary(const std::string& target, std::string_view bytes) {
  TemporaryWritten out;
  std::string folder = folder_of(target);
  if (!folder.empty()) folder.pop_back();
  if (!folders.count(folder)) {
    out.error = ENOENT, out.failed_at = WriteStep::opening;
    return out;
  }
  // Failures are keyed by the target, since the temporary's name is not made yet; a failed step
  // logs and stores nothing.
  for (WriteStep step : {WriteStep::opening, WriteStep::writing, WriteStep::syncing}) {
    if (int err = failure(step, target)) {
      out.error = err, out.failed_at = step;
      return out;
    }
  }
  out.path = folder_of(target) + "." + target.substr(folder_of(target).size()) + ".tmp" +
             std::to_string(++temporaries_made_);
  change("write " + out.path);
  files[out.path] = std::string(bytes);
  return out;
}

int FakeFileSystem::remove(const std::string& path) {
  if (int err = failure(WriteStep::removing, path)) return err;
  if (!files.count(path)) return ENOENT;
  change("remove " + path);
  files.erase(path);
  return 0;
}

// An existing file at the new name is replaced, and a preset failure leaves both names as they
// were.
int FakeFileSystem::rename(const std::string& from, const std::string& to) {
  if (int err = failure(WriteStep::renaming, to)) return err;
  if (!files.count(from)) return ENOENT;
  change("rename " + from + " " + to);
  files[to] = files[from];
  files.erase(from);
  return 0;
}

void FakeFileSystem::sync_folder(const std::string& folder) { log.push_back("sync " + folder); }

std::unique_ptr<FileSystem::Hold> FakeFileSystem::hold_folders(const std::vector<std::string>& folders) {
  std::string entry = "hold";
  for (const std::string& folder : folders) entry += " " + (folder.empty() ? std::string(".") : folder);
  log.push_back(entry);
  return nullptr;
}

}  // namespace profsnd::testing
