// A file system in memory for the tests of the replacing write and the
// output stage: files, folders, links and other kinds by name, a log of
// every change in the order made, failures set per name and step, and a
// stop after a given number of changes (a run killed at that moment).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/files.h"

namespace profsnd::testing {

// Thrown by FakeFileSystem when its stop is reached: nothing after it runs.
struct FakeStop {};

class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;  // regular files and their bytes
  std::set<std::string> folders;             // without the final '/'; "" is the current one
  std::set<std::string> others;              // named pipes, devices
  std::map<std::string, std::string> links;  // link -> its text
  // "write T", "remove P", "rename F T", "sync D": the changes, in order.
  std::vector<std::string> log;

  // The errno value a step gives: writing keyed by the target, removing by
  // the path, renaming by the target renamed onto.
  std::map<std::pair<WriteStep, std::string>, int> failures;
  // Stops (throws FakeStop) before the change of this number, counted from 0.
  std::optional<std::size_t> stop_before;

  // The files that are not temporary ones.
  std::map<std::string, std::string> visible() const;

  int write_target(std::string_view name, std::string& target) override;
  FileKind kind(const std::string& path) override;
  void remove_left_over_temporaries(const std::string& target) override;
  TemporaryWritten write_temporary(const std::string& target, std::string_view bytes) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  void sync_folder(const std::string& folder) override;
  // Logs "hold D..." for the folders of the set.
  std::unique_ptr<Hold> hold_folders(const std::vector<std::string>& folders) override;

 private:
  void change(const std::string& entry);
  int failure(WriteStep step, const std::string& path) const;
  std::size_t temporaries_made_ = 0;
};

}  // namespace profsnd::testing
