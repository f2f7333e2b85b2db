/*
 * Splits the command line into options and positional words, and builds the run's settings from
 * their sources in rising rank. One table drives both the parsing and the help text.
 * build_run_settings starts from the built-in values, applies the settings file line by line, and
 * then lets the environment and the parsed options write over the result, so the order of these
 * steps is the order of precedence. Errors travel as text, in the error field or as the returned
 * string, where empty means success. The first error ends the work and leaves the results partly
 * filled.
 */
#include "control/options.h"

#include <cerrno>
#include <cstring>

#include "control/setting_values.h"
#include "platform/files.h"
#include "support/file_open.h"

namespace profsnd {

namespace {

// A row holds all that the parser and the help need, so a new option is one more row and a field
// for its value.
struct OptionEntry {
  const char* name;
  const char* short_name;  // or nullptr
  // Also decides the parsing: an option with a name here must get an argument, one with nullptr
  // refuses an attached one.
  const char* argument;    // the argument's name in the help, or nullptr
  // A plain function pointer, so the lambdas in the table cannot capture anything. The text is
  // empty for an option without an argument.
  void (*take)(CommandLineOptions&, const std::string&);
  const char* help;        // lines of the help text, '\n' between them
};

// The help prints the rows in this order. An option given twice keeps its last argument, except
// --limit, which collects them all in the order given.
const OptionEntry kOptions[] = {
    {"--batch", nullptr, nullptr, [](CommandLineOptions& o, const std::string&) { o.batch = true; },
     "ask nothing: every question takes its default answer\n"
     "(ENTER alone, N to every yes/no question), a pause goes\n"
     "on at once and standard input is never read; A, and B\n"
     "and C for a fixed-column file, must be given; lines as\n"
     "on a pipe; the last line on standard error says what\n"
     "the run made of the input"},
    {"--bufr", nullptr, nullptr, [](CommandLineOptions& o, const std::string&) { o.bufr = true; },
     "beside every report, a WMO BUFR message of the whole\n"
     "profile in the report's name with .bufr added (needs\n"
     "the ecCodes library, Debian package libeccodes0)"},
    {"--plain", nullptr, nullptr, [](CommandLineOptions& o, const std::string&) { o.plain = true; },
     "no full-screen console; lines as on a pipe"},
    {"--limit", nullptr, "NAME=VALUE",
     [](CommandLineOptions& o, const std::string& a) { o.limits.push_back(a); },
     "the default of a row of the limits dialog, read as the\n"
     "row reads it (repeatable); NAME is one of min-depth,\n"
     "max-depth, min-temperature, max-temperature,\n"
     "min-temp-gradient, max-temp-gradient, min-salinity,\n"
     "max-salinity, min-salt-gradient, max-salt-gradient,\n"
     "temp-tolerance, salt-tolerance (the tolerances more\n"
     "than 0 and at most 4.0)"},
    {"--position", nullptr, "\"TEXT\"",
     [](CommandLineOptions& o, const std::string& a) { o.position = a; },
     "the position for a file that holds none that can be\n"
     "read, as the question takes it: \"47 30.5 N 010 15.2 E\""},
    {"--call-sign", nullptr, "NAME",
     [](CommandLineOptions& o, const std::string& a) { o.call_sign = a; },
     "the ship's call sign when D is not given (the question\n"
     "is not asked); with OBSN4 it goes into the BUFR message\n"
     "only"},
    {"--picture", nullptr, "FILE",
     [](CommandLineOptions& o, const std::string& a) { o.picture = a; },
     "after every report, a picture of the cast (temperature\n"
     "and salinity against depth, the selected levels marked)\n"
     "in FILE: PNG, SVG or PDF by its extension; %s stands\n"
     "for the report's name without its extension (needs the\n"
     "cairo library, Debian package libcairo2)"},
    {"--config", nullptr, "FILE", [](CommandLineOptions& o, const std::string& a) { o.config = a; },
     "the settings file (else the file PROFSND_CONFIG names,\n"
     "else profsnd.conf in the working folder when there is\n"
     "one)"},
    {"--help", "-h", nullptr, [](CommandLineOptions& o, const std::string&) { o.help = true; },
     "this text"},
    {"--version", nullptr, nullptr, [](CommandLineOptions& o, const std::string&) { o.version = true; },
     "the program's version"},
};

// -h is the only option word with a single dash; another one, such as -x, ends the options and
// becomes the first positional word. A bare -- counts as an option and is then refused as unknown.
bool is_option_word(const std::string& word) { return word.rfind("--", 0) == 0 || word == "-h"; }

// Only whole names match, so a shortened --lim is unknown.
const OptionEntry* find_option(std::string_view word) {
  for (const OptionEntry& e : kOptions)
    if (word == e.name || (e.short_name && word == e.short_name)) return &e;
  return nullptr;
}

}  // namespace

// Options come first and the rest goes into words unchanged: "--limit min-depth=5 SHIP1.TXT" gives
// one limit and one word. A caller has to look at error before using anything else.
CommandLineOptions parse_options(const std::vector<std::string>& args) {
  CommandLineOptions o;
  std::size_t i = 0;
  for (; i < args.size() && is_option_word(args[i]); ++i) {
    std::string word = args[i];
    // Optional, so that "--config=" counts as having an empty argument and does not take the next
    // word.
    std::optional<std::string> attached;
    // Cut at the first equals sign: "--limit=min-depth=5" becomes the option --limit with the
    // argument "min-depth=5".
    if (auto eq = word.find('='); eq != std::string::npos && word.rfind("--", 0) == 0) {
      attached = word.substr(eq + 1);
      word.resize(eq);
    }
    const OptionEntry* e = find_option(word);
    // "--batch=1" is refused here too, because --batch takes no argument. The message shows the
    // word as typed, with its attached part.
    if (!e || (attached && !e->argument)) {
      o.error = "unknown option " + args[i];
      return o;
    }
    std::string argument;
    if (e->argument) {
      if (attached) {
        argument = *attached;
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, even with leading dashes. Advancing i
        // keeps the loop from reading it again as an option.
        argument = args[++i];
      } else {
        o.error = "option " + word + " needs its argument " + e->argument;
        return o;
      }
    }
    e->take(o, argument);
  }
  // An option after the positional words would be taken as a setting (B to
  // G) and the run would wait for answers that a script never gives: a
  // misplaced --batch must not turn a batch run into a dialog.
  for (; i < args.size(); ++i) {
    // Only a double dash is refused here. A single one must pass, since a positional value may be
    // a negative number such as -1.
    if (args[i].rfind("--", 0) == 0) {
      o.error = "options go before the input file: " + args[i];
      return o;
    }
    o.words.push_back(args[i]);
  }
  return o;
}

void write_options_help(std::FILE* out) {
  std::fputs("Options (before A):\n", out);
  for (const OptionEntry& e : kOptions) {
    std::string head = std::string(e.short_name ? std::string(e.short_name) + ", " : "") + e.name;
    if (e.argument) head += std::string(" ") + e.argument;
    std::string_view help = e.help;
    bool first = true;
    // Each turn prints one line of the help and cuts it off the front. The last line has no
    // newline after it, which empties the view and ends the loop.
    while (!help.empty()) {
      const auto end = help.find('\n');
      const std::string_view line = help.substr(0, end);
      // The option's name stands beside the first line only; the others get 21 blanks so that the
      // text stays in its column. The view does not end in a null character, so its length is
      // passed along.
      std::fprintf(out, "  %-21s %.*s\n", first ? head.c_str() : "", static_cast<int>(line.size()),
                   line.data());
      first = false;
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
}

// A file named by --config or the variable is returned unchecked, so a wrong name becomes an error
// when it is read. Only the absence of profsnd.conf is accepted silently, and a variable set to
// nothing counts as not set.
std::optional<std::string> settings_file_name(const CommandLineOptions& options,
                                              const Environment& environment) {
  if (options.config) return options.config;
  if (const char* named = environment("PROFSND_CONFIG"); named && *named) return std::string(named);
  // Anything of that name is returned, even a folder, which build_run_settings then refuses with a
  // reason instead of ignoring it.
  if (file_kind("profsnd.conf") != FileKind::missing) return std::string("profsnd.conf");
  return std::nullopt;
}

// Returns the message for the first wrong line, headed by file name and line number as in
// "profsnd.conf:3: ". The lines before it have already changed settings.
std::string read_settings_text(std::string_view text, std::string_view file_name,
                               RunSettings& settings) {
  int line_number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++line_number;
    const auto end = text.find('\n');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A file with CR LF line ends would otherwise carry the CR into the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A # at the start or after a blank begins a comment, so a ship's name
    // may still hold one.
    for (std::size_t p = line.find('#'); p != std::string::npos; p = line.find('#', p + 1)) {
      // In "A#B # note" the first # follows a letter and stays; the second follows a blank and
      // cuts the line to "A#B ".
      if (p == 0 || line[p - 1] == ' ' || line[p - 1] == '\t') {
        line.resize(p);
        break;
      }
    }
    // Returns a view into the text it is given. The name and value below therefore point into line
    // and hold only until the next turn of the loop.
    const auto trim = [](std::string_view s) {
      const auto first = s.find_first_not_of(" \t");
      if (first == std::string_view::npos) return std::string_view();
      return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    const std::string_view content = trim(line);
    if (content.empty()) continue;
    const std::string where = std::string(file_name) + ":" + std::to_string(line_number) + ": ";
    // The first equals sign divides the line, so a value may contain more of them.
    const auto eq = content.find('=');
    if (eq == std::string_view::npos) return where + std::string(content) + ": not name = value";
    const std::string_view name = trim(content.substr(0, eq));
    const std::string_view value = trim(content.substr(eq + 1));
    std::string wrong = apply_setting(settings, name, value, true);
    if (!wrong.empty()) return where + std::string(name) + " = " + std::string(value) + ": " + wrong;
  }
  return {};
}

// On an error the caller gets the text and settings that hold only the sources applied so far.
std::string build_run_settings(const CommandLineOptions& options, const Environment& environment,
                               RunSettings& settings) {
  // Clears whatever the caller passed in, so values from an earlier call cannot mix with the new
  // ones.
  settings = RunSettings{};
  if (auto file = settings_file_name(options, environment)) {
    // A folder or a named pipe is never read (a pipe would wait).
    const FileKind kind = file_kind(*file);
    // A missing file keeps error at 0 here and is left to read_file_bytes, so the message can give
    // the system's own reason.
    int error = kind == FileKind::folder ? EISDIR : kind == FileKind::other ? EINVAL : 0;
    auto text = error ? std::nullopt : read_file_bytes(*file, &error);
    if (!text) return "settings file " + *file + ": " + file_error_reason(error);
    std::string wrong = read_settings_text(*text, *file, settings);
    if (!wrong.empty()) return wrong;
  }
  // The transmission system asks for BUFR through the environment.
  if (const char* bufr = environment("PROFSND_BUFR"); bufr && std::strcmp(bufr, "1") == 0)
    settings.write_bufr = true;
  // The variable and the option can only switch the messages on; PROFSND_BUFR=0 leaves what the
  // settings file said.
  if (options.bufr) settings.write_bufr = true;
  for (const std::string& limit : options.limits) {
    // Name and value go on without trimming, unlike in the settings file, where blanks around the
    // equals sign are dropped.
    const auto eq = limit.find('=');
    if (eq == std::string::npos) return "--limit " + limit + ": not NAME=VALUE";
    std::string wrong = apply_setting(settings, limit.substr(0, eq), limit.substr(eq + 1), false);
    if (!wrong.empty()) return "--limit " + limit + ": " + wrong;
  }
  // This option and the two after it run once the file has been applied, so their values replace
  // the file's.
  if (options.call_sign) {
    std::string wrong = read_call_sign(*options.call_sign, settings.call_sign);
    if (!wrong.empty()) return "--call-sign " + *options.call_sign + ": " + wrong;
  }
  if (options.picture) {
    std::string wrong = read_picture_name(*options.picture, settings.picture);
    if (!wrong.empty()) return "--picture " + *options.picture + ": " + wrong;
  }
  if (options.position) {
    std::string wrong = read_position(*options.position, settings.position);
    if (!wrong.empty()) return "--position \"" + *options.position + "\": " + wrong;
  }
  return {};
}

}  // namespace profsnd
