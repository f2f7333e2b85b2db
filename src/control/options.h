// The options of the command line, in one table that both parses them and
// writes their part of --help, and the run's settings built from the
// built-in defaults, the settings file, the environment and the options.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/run_settings.h"

namespace profsnd {

struct CommandLineOptions {
  bool batch = false;
  bool plain = false;
  bool bufr = false;
  bool help = false;
  bool version = false;
  // The texts of --limit NAME=VALUE in the order given.
  std::vector<std::string> limits;
  std::optional<std::string> position;
  std::optional<std::string> call_sign;
  std::optional<std::string> config;
  std::optional<std::string> picture;
  // The positional words A to G (or the transmission-system word).
  std::vector<std::string> words;
  // What is wrong with the command line (an unknown option, one without its
  // argument, one after the positional words); empty when nothing is.
  std::string error;
};

// Options come before the positional words; -h is the one short one (a
// cast's name never starts with a dash on the ship). args holds the words
// after the program's name.
CommandLineOptions parse_options(const std::vector<std::string>& args);

// The "Options" part of --help, from the same table.
void write_options_help(std::FILE* out);

// The settings file of a run: --config, else the file PROFSND_CONFIG names,
// else profsnd.conf in the working folder when there is one; nothing
// without any of them.
using Environment = std::function<const char*(const char*)>;
std::optional<std::string> settings_file_name(const CommandLineOptions& options,
                                              const Environment& environment);

// Reads `name = value` lines (# comments, blank lines) into settings.
// Empty when every line was taken; else "FILE:LINE: what is wrong".
std::string read_settings_text(std::string_view text, std::string_view file_name,
                               RunSettings& settings);

// Builds the run's settings in their order: built-in defaults, the settings
// file, the environment (PROFSND_BUFR=1), the options. Empty on success;
// else the one message naming the file, line or option that is not valid.
std::string build_run_settings(const CommandLineOptions& options, const Environment& environment,
                               RunSettings& settings);

}  // namespace profsnd
