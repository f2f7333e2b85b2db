// The command line's options (taken apart by glibc's getopt_long), the
// settings files and the environment, and the run's settings built from
// them with the rows of the settings table; --help and --show-settings.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/settings_table.h"
#include "state/run_settings.h"

namespace profsnd {

// The settings file an administrator puts in place for the whole ship.
inline constexpr std::string_view kSystemSettingsFile = "/etc/profsnd.conf";

struct CommandLineOptions {
  bool batch = false;
  bool plain = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool show_settings = false;
  std::optional<std::string> config;
  // A setting given as an option, in the order given: its row (none for
  // --limit, whose value names the row), the value and the option as
  // written, for the message that refuses it.
  struct Given {
    const SettingRow* row;
    std::string value;
    std::string option;
  };
  std::vector<Given> settings;
  // The positional words A to G (or the transmission-system word).
  std::vector<std::string> words;
  // What is wrong with the command line; empty when nothing is.
  std::string error;
};

// Options come before the positional words (the first word that is not an
// option is A; `--` ends the options); args holds the words after the
// program's name.
CommandLineOptions parse_options(const std::vector<std::string>& args);

// The whole of --help: the arguments, the options, the settings, the
// environment and the exit codes.
void write_help(std::FILE* out);

using Environment = std::function<const char*(const char*)>;

// A settings file of the run and whether it was named (PROFSND_CONFIG,
// --config): a named file must be there.
struct SettingsPlace {
  std::string name;
  bool named = false;
};
// The settings files in the order they are read, later ones winning
// setting by setting: the system file, the user's file
// ($XDG_CONFIG_HOME/profsnd/profsnd.conf, else ~/.config/...),
// ./profsnd.conf, then the one --config or else PROFSND_CONFIG names.
std::vector<SettingsPlace> settings_places(const CommandLineOptions& options, const Environment& environment,
                                           std::string_view system_file = kSystemSettingsFile);

// Where each setting's value came from, by the row's place in
// setting_rows(): "default", "FILE:LINE", the environment variable, the
// option.
using SettingOrigins = std::vector<std::string>;

// Reads `name = value` lines (# comments, blank lines, a byte-order mark,
// LF, CRLF or CR line ends, values in double or single quotes) into
// settings. Empty when every line was taken; else "FILE:LINE: what is wrong".
std::string read_settings_text(std::string_view text, std::string_view file_name, RunSettings& settings,
                               SettingOrigins* origins = nullptr);

// Builds the run's settings in their order: the rows' defaults, the
// settings files, the environment, the options. Empty on success; else the
// one message naming the file, line, variable or option that is not valid.
std::string build_run_settings(const CommandLineOptions& options, const Environment& environment,
                               RunSettings& settings, SettingOrigins* origins = nullptr,
                               std::string_view system_file = kSystemSettingsFile);

// --show-settings: every setting with its value and where it came from.
void write_settings(std::FILE* out, const RunSettings& settings, const SettingOrigins& origins);

// What the platform needs of the environment (TERM, the desktop, SHELL,
// PATH): read here, with the settings, and nowhere else.
HostEnvironment read_host_environment(const Environment& environment);

}  // namespace profsnd
