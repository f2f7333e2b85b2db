/*
 * Turns the command line, the settings files and the environment into the run's settings, and
 * prints the help and the settings list. parse_options only sorts the words: options that set
 * something are kept in typed order, and build_run_settings applies them last, over the defaults,
 * the files in the order of settings_places, and the variables. All these steps share the table of
 * setting_rows, where a row's place serves as option code offset and as index into the origins, so
 * each call must give the same table. Failures come back as text, an empty one meaning success,
 * and the first failure ends the work.
 */
#include "control/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>

#include "platform/os/files.h"
#include "support/file_open.h"

namespace profsnd {

namespace {

// The options that are no setting: what the run is, and what to show.
enum FixedOption : int {
  // Codes start above every character value, so they cannot meet the short letters h, q and V or
  // getopt's own '?' and ':'. The error branch of parse_options also tells long options from
  // letters by this bound.
  kBatch = 256,
  kPlain,
  kQuiet,
  kConfig,
  kLimit,
  kShowSettings,
  kHelp,
  kVersion,
  // Leaves 512 places before kFirstNoOption: row 3 is 515 as --NAME and 1027 as --no-NAME. A
  // longer table would run into the second range.
  kFirstRowOption = 512,  // + the row's place: the row's option
  kFirstNoOption = 1024,  // + the row's place: --no-NAME of a yes/no row
};

// short_name serves the help alone. The letters getopt accepts stand in the string given to
// getopt_long, so a new letter has to be added in both places.
struct FixedEntry {
  const char* name;
  char short_name;       // or 0
  const char* argument;  // the argument's name in the help, or nullptr
  int code;
  const char* help;
};

// The order here is the order in the help. An entry with an argument name is entered in getopt's
// table as one that requires its value.
const FixedEntry kFixedOptions[] = {
    {"batch", 0, nullptr, kBatch,
     "ask nothing: every question takes its default answer (ENTER alone, N to every yes/no "
     "question), a pause goes on at once and standard input is never read; A, and B and C for a "
     "fixed-column file, must be given; lines as on a pipe; the last line on standard error says "
     "what the run made of the input"},
    {"quiet", 'q', nullptr, kQuiet, "with --batch: nothing but that last line"},
    {"plain", 0, nullptr, kPlain, "no full-screen console; lines as on a pipe"},
    {"limit", 0, "NAME=VALUE", kLimit, nullptr},  // its help names the rows it takes
    {"config", 0, "FILE", kConfig, "the settings file read last (else the one PROFSND_CONFIG names)"},
    {"show-settings", 0, nullptr, kShowSettings, "every setting with its value and where it came from"},
    {"help", 'h', nullptr, kHelp, "this text"},
    {"version", 'V', nullptr, kVersion, "the program's version"},
};

// A text laid out in lines of at most `width` characters, the first after
// `head` and the others below the first.
void write_wrapped(std::FILE* out, std::string_view head, std::string_view text, int indent) {
  // The width counts the indent: with an indent of 24 the text has 55 characters a line.
  constexpr std::size_t kWidth = 79;
  const std::size_t room = kWidth - static_cast<std::size_t>(indent);
  std::string line;
  bool first = true;
  const auto flush = [&] {
    // Two blanks and a head padded to indent - 2 put the text at column indent; after the first
    // line the head is empty, which leaves the left column blank.
    std::fprintf(out, "  %-*.*s%s\n", indent - 2, indent - 2,
                 first ? std::string(head).c_str() : "", line.c_str());
    first = false;
    line.clear();
  };
  // A head that would touch the text column gets a line to itself: at indent 24 that is one of 22
  // characters or more. Clearing `first` keeps it from being printed again.
  if (head.size() + 2 >= static_cast<std::size_t>(indent)) {
    std::fprintf(out, "  %.*s\n", static_cast<int>(head.size()), head.data());
    first = false;
  }
  while (!text.empty()) {
    const auto blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // The length test is skipped on an empty line, so a word longer than the room is printed whole
    // on its own line instead of flushing forever.
    if (!line.empty() && line.size() + 1 + word.size() > room) flush();
    if (!line.empty()) line += ' ';
    line += word;
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  }
  // With an empty text nothing has been flushed yet, and the head must still appear.
  if (!line.empty() || first) flush();
}

std::string option_word(const std::string& word) {
  const auto eq = word.find('=');
  return eq == std::string::npos ? word : word.substr(0, eq);
}

}  // namespace

// Builds getopt's table from the fixed options and the setting rows, then reads the words in two
// steps: options first, the positional words after them. A faulty word returns at once with
// `error` filled and the rest unread. getopt keeps its state in globals; setting optind to 0
// starts it afresh, so the function can be called again, but not from two threads at once.
CommandLineOptions parse_options(const std::vector<std::string>& args) {
  CommandLineOptions o;
  const auto rows = setting_rows();
  std::vector<std::string> names;  // kept alive for getopt's table
  std::vector<option> table;
  // The table holds pointers into these strings. A reallocation would move them, and short strings
  // carry their characters inside themselves, so the pointers would dangle. A row adds at most two
  // names, hence twice the rows.
  names.reserve(2 * rows.size());
  for (const FixedEntry& e : kFixedOptions)
    table.push_back({e.name, e.argument ? required_argument : no_argument, nullptr, e.code});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The row is skipped but its place still counts, since the code is made from i and not from
    // the number of options entered.
    if (rows[i].option.empty()) continue;
    const bool takes_value = rows[i].type != SettingType::yes_no;
    names.emplace_back(rows[i].option);
    table.push_back({names.back().c_str(), takes_value ? required_argument : no_argument, nullptr,
                     kFirstRowOption + static_cast<int>(i)});
    if (!takes_value) {
      names.push_back("no-" + std::string(rows[i].option));
      table.push_back({names.back().c_str(), no_argument, nullptr, kFirstNoOption + static_cast<int>(i)});
    }
  }
  // getopt_long finds the end of the table by this zero entry.
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt takes word 0 for the program's name and starts at word 1. The argv pointers below point
  // into these strings, so `words` must not change once they are taken.
  std::vector<std::string> words{"profsnd"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  // "+": the first word that is no option ends them (it is A); ":": a
  // missing argument is told apart from an unknown option.
  optind = 0;
  // getopt prints nothing itself; the caller gets the message in `error`.
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), "+:hqV", table.data(), nullptr);
    if (code == -1) break;
    const std::string word = optind - 1 < argc ? argv[static_cast<std::size_t>(optind - 1)] : "";
    if (code == '?' || code == ':') {
      std::string name;
      // For a long option with a wrong argument optopt holds its table code, which leads back to
      // the full name even when the operator typed a shortened one.
      for (const option& t : table)
        if (t.name && t.val == optopt) name = std::string("--") + t.name;
      if (code == ':') {
        if (name.empty()) name = std::string("-") + static_cast<char>(optopt);
        o.error = "option " + name + " needs its value";
      } else if (optopt >= kBatch) {
        // A word such as --batch=1 comes here: the option is known but was handed a value.
        o.error = "option " + name + " takes no value: " + word;
      } else if (optopt != 0) {
        o.error = std::string("unknown option -") + static_cast<char>(optopt);
      } else {
        // An unknown long option or the start of more than one.
        const std::string given = option_word(word).substr(std::min<std::size_t>(2, word.size()));
        // getopt accepts the unique beginning of a long name. Here the typed part, without its
        // dashes and any =VALUE, is compared with each name again, so that the message can list
        // the candidates.
        std::string matches;
        int count = 0;
        for (const option& t : table)
          if (t.name && std::string_view(t.name).rfind(given, 0) == 0) {
            matches += std::string(count++ ? ", " : "") + "--" + t.name;
          }
        o.error = count > 1 ? "ambiguous option " + option_word(word) + " (" + matches + ")"
                            : "unknown option " + word;
      }
      return o;
    }
    // optarg is null for an option without an argument.
    const std::string value = optarg ? optarg : "";
    switch (code) {
      case kBatch: o.batch = true; break;
      case kPlain: o.plain = true; break;
      case 'q':
      case kQuiet: o.quiet = true; break;
      case kConfig: o.config = value; break;
      // The null row marks a --limit; its NAME is looked up in build_run_settings, which also
      // reports a bad one.
      case kLimit: o.settings.push_back({nullptr, value, "--limit"}); break;
      case kShowSettings: o.show_settings = true; break;
      case 'h':
      case kHelp: o.help = true; break;
      case 'V':
      case kVersion: o.version = true; break;
      default:
        // The --no- range lies above the other, so it is tested first; the opposite order would
        // take 1027 for row 515.
        if (code >= kFirstNoOption) {
          const SettingRow& row = rows[static_cast<std::size_t>(code - kFirstNoOption)];
          o.settings.push_back({&row, "no", "--no-" + std::string(row.option)});
        } else {
          const SettingRow& row = rows[static_cast<std::size_t>(code - kFirstRowOption)];
          const bool takes_value = row.type != SettingType::yes_no;
          o.settings.push_back({&row, takes_value ? value : "yes", "--" + std::string(row.option)});
        }
    }
  }
  // The leading "+" keeps getopt from reordering words, so a -- that ended the options stands just
  // before optind.
  const bool options_ended = optind > 1 && std::strcmp(argv[static_cast<std::size_t>(optind - 1)], "--") == 0;
  for (int i = optind; i < argc; ++i) {
    const std::string& w = words[static_cast<std::size_t>(i)];
    // An option after the positional words would be taken as B to G, and
    // the run would wait for answers that a script never gives: a
    // misplaced --batch must not turn a batch run into a dialog.
    const bool looks_like_option = w.rfind("--", 0) == 0 ||
                                   (w.size() > 1 && w[0] == '-' && std::isalpha(static_cast<unsigned char>(w[1])));
    // A lone - and a word like -5 pass as positional words; --x and -x do not, unless -- came
    // first.
    if (!options_ended && looks_like_option) {
      o.error = "options go before the input file: " + w;
      return o;
    }
    // Tested before the word is added, so seven words pass and the eighth is refused.
    if (o.words.size() == 7) {
      o.error = "a word after G: " + w + " (the arguments are A to G)";
      return o;
    }
    o.words.push_back(w);
  }
  // Tested after all the words, since --quiet may stand before --batch.
  if (o.quiet && !o.batch) o.error = "--quiet is for batch runs (with --batch)";
  return o;
}

// The option, settings and environment lists follow the setting rows, so a new row appears in each
// list for which its fields are filled; the texts between them are written by hand.
void write_help(std::FILE* out) {
  std::fputs(
      "Usage: profsnd [OPTIONS] [A [B [C [D [E [F [G]]]]]]]\n"
      "       profsnd [OPTIONS] OBSN4\n"
      "Turns one CTD or XCTD cast into a one-line WMO FM 64 TESAC (KKXX) report.\n"
      "\n"
      "  A  input file: a Sea-Bird pair without extension (NAME.HDR, NAME.ASC),\n"
      "     a Sea-Bird .CNV file, a Sippican .EDF file, a TSK .CSV, .DAT, .CTD or\n"
      "     .XBT file, or a fixed-column file (any other extension)\n"
      "  B  depth units M (metres) or D (decibars), fixed-column files only\n"
      "  C  salinity accuracy better than 0.02 (Y/N), fixed-column files only\n"
      "  D  ship call sign, 3 to 9 letters and digits (ENTER alone at the\n"
      "     question: no call sign)\n"
      "  E  TESAC output file (blank: named from the date of the cast)\n"
      "  F  temperature tolerance in degrees C (1 = 0.001, .1 = 0.1), more than\n"
      "     0 and at most 4.0\n"
      "  G  salinity tolerance in o/oo, the same way\n"
      "\n"
      "An A that starts with OBSN4: the transmission-system mode (output\n"
      "TESAC.DAT, no call sign). Missing settings are asked for at the console.\n"
      "\n"
      "Options (before A; -- ends them):\n",
      out);
  const auto rows = setting_rows();
  for (const FixedEntry& e : kFixedOptions) {
    std::string head = std::string(e.short_name ? std::string("-") + e.short_name + ", " : "") + "--" + e.name;
    if (e.argument) head += std::string(" ") + e.argument;
    const std::string help = e.help ? e.help
                                    : "the default of a row of the limits dialog, read as the row reads "
                                      "it (repeatable); NAME is one of " +
                                          limit_names_list();
    write_wrapped(out, head, help, 24);
  }
  for (const SettingRow& row : rows) {
    if (row.option.empty()) continue;
    // One entry stands for both forms of a yes/no row, shown as --[no-]NAME.
    const bool takes_value = row.type != SettingType::yes_no;
    std::string head = "--" + std::string(takes_value ? "" : "[no-]") + std::string(row.option);
    if (takes_value)
      head += row.type == SettingType::picture ? " FILE" : row.type == SettingType::whole ? " N" : " TEXT";
    write_wrapped(out, head, row.help, 24);
  }
  // The order told here is the one settings_places and build_run_settings carry out; a change
  // there has to be made here too.
  std::fputs(
      "\n"
      "Settings (NAME = VALUE lines in /etc/profsnd.conf, then\n"
      "$XDG_CONFIG_HOME/profsnd/profsnd.conf or ~/.config/profsnd/profsnd.conf,\n"
      "then ./profsnd.conf, then the file --config or PROFSND_CONFIG names; later\n"
      "files win, the environment and the options win over them):\n",
      out);
  for (const SettingRow& row : rows)
    if (row.in_file) write_wrapped(out, row.name, row.help, 21);
  std::fputs("\nEnvironment:\n", out);
  for (const SettingRow& row : rows)
    if (!row.environment.empty())
      write_wrapped(out, row.environment, "the " + std::string(row.name) + " setting", 21);
  // These variables belong to no setting row: settings_places and read_host_environment ask for
  // them by name, so they are listed by hand.
  std::fputs(
      "  PROFSND_CONFIG     the settings file read last when --config is not given\n"
      "  XDG_CONFIG_HOME, HOME  where the user's settings file is\n"
      "  DISPLAY, WAYLAND_DISPLAY  where the plot window opens\n"
      "  TERM               the full-screen console unless dumb (or a pipe)\n"
      "  SHELL              runs a command typed at a pause (else /bin/sh)\n"
      "\n"
      "Exit status:\n"
      "  0  the last pass wrote a report (also: abort at the I/O warning)\n"
      "  1  no report (\"Return code 1\"), a BUFR message or a picture that\n"
      "     could not be written, or the input ended while an answer was\n"
      "     awaited\n"
      "  2  a fatal error with its message (a field that does not convert, a\n"
      "     header cut short), a question without a default answer, an input\n"
      "     file that cannot be opened or an output that cannot be written\n"
      "     there in a batch run, a picture name that cannot take it, an\n"
      "     option, a line of a settings file or a variable that is not valid,\n"
      "     a settings file that cannot be read, an option after the\n"
      "     positional words, or standard output that cannot be written\n"
      "     (--help >/dev/full)\n"
      "  3  an unexpected program error\n",
      out);
}

// Lists the files from weakest to strongest, because each is applied over the ones before it. The
// flag marks a file the user named, which must exist; the usual places may be empty.
std::vector<SettingsPlace> settings_places(const CommandLineOptions& options, const Environment& environment,
                                           std::string_view system_file) {
  std::vector<SettingsPlace> places{{std::string(system_file), false}};
  const char* xdg = environment("XDG_CONFIG_HOME");
  const char* home = environment("HOME");
  // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask, and HOME is tried instead.
  // With neither, there is no user's file in the list.
  if (xdg && *xdg == '/') places.push_back({std::string(xdg) + "/profsnd/profsnd.conf", false});
  else if (home && *home) places.push_back({std::string(home) + "/.config/profsnd/profsnd.conf", false});
  places.push_back({"profsnd.conf", false});
  // --config replaces PROFSND_CONFIG rather than adding to it. An empty variable counts as not
  // set.
  if (options.config) {
    places.push_back({*options.config, true});
  } else if (const char* named = environment("PROFSND_CONFIG"); named && *named) {
    places.push_back({named, true});
  }
  return places;
}

namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A # at the start or after a blank begins a comment, so a ship's name may
// still hold one.
std::string_view without_comment(std::string_view s) {
  // In "Ship#2 # note" the first # follows a letter and is kept, the second follows a blank and
  // cuts, which leaves "Ship#2".
  for (std::size_t p = s.find('#'); p != std::string_view::npos; p = s.find('#', p + 1))
    if (p == 0 || s[p - 1] == ' ' || s[p - 1] == '\t') return trim(s.substr(0, p));
  return trim(s);
}

}  // namespace

// Applies the lines one by one, so a name given twice keeps its last value. A bad line returns
// "file:line: reason" at once, and the lines before it stay applied: after a refusal the settings
// are half done.
std::string read_settings_text(std::string_view text, std::string_view file_name, RunSettings& settings,
                               SettingOrigins* origins) {
  // The UTF-8 byte order mark some editors write would otherwise become part of the first name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const auto rows = setting_rows();
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    // LF, CRLF or CR ends a line.
    const auto end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // CRLF is removed as one line end; taken as two, it would add an empty line after each line
    // and the numbers in the messages would be wrong.
    if (end == std::string_view::npos) text = {};
    else text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    const std::string where = std::string(file_name) + ":" + std::to_string(line_number) + ": ";
    // Tested before comments are passed over, so a NUL inside a comment refuses the file as well.
    if (line.find('\0') != std::string_view::npos) return where + "a NUL byte in the line";
    // Blank lines and comments are passed over; a quoted value may hold
    // anything.
    const auto eq = line.find('=');
    const std::string_view name = trim(line.substr(0, eq));
    // A line without = is skipped only when blank or a comment. "= 5" has an empty name too but
    // goes on, to be refused rather than ignored. "# a = b" is a comment, since its name part
    // starts with #.
    if (name.empty() ? eq == std::string_view::npos : name[0] == '#') continue;
    std::string_view rest = eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1));
    std::string value;
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
      // The value ends at the next quote of the same kind, and there is no escape: a value with "
      // inside goes between ' marks. From "A # 1" # note comes A # 1, and only a comment may
      // follow.
      const auto close = rest.find(rest[0], 1);
      if (close == std::string_view::npos) return where + std::string(trim(line)) + ": no closing quote";
      value = std::string(rest.substr(1, close - 1));
      const std::string_view after = trim(rest.substr(close + 1));
      if (!after.empty() && after[0] != '#')
        return where + std::string(trim(line)) + ": text after the closing quote";
    } else {
      value = std::string(without_comment(rest));
    }
    // Catches a line without = and a name of two words. It comes after the value is read, so a
    // quoting error in the same line is reported first.
    if (eq == std::string_view::npos || name.find_first_of(" \t") != std::string_view::npos)
      return where + std::string(without_comment(line)) + ": not name = value";
    const SettingRow* row = find_setting_row(name);
    // A row that files may not set is answered like a name that does not exist.
    std::string wrong = row && row->in_file ? apply_setting_row(*row, value, settings) : "unknown setting";
    if (!wrong.empty()) return where + std::string(name) + " = " + value + ": " + wrong;
    // An unknown name has returned above, so the row is not null here. Dropping the final ": "
    // leaves an origin like "profsnd.conf:12".
    if (origins) (*origins)[static_cast<std::size_t>(row - rows.data())] = where.substr(0, where.size() - 2);
  }
  return {};
}

// Starts from the defaults, whatever the settings held before. After a failure they hold only what
// was applied up to it, and the caller's origins are untouched.
std::string build_run_settings(const CommandLineOptions& options, const Environment& environment,
                               RunSettings& settings, SettingOrigins* origins, std::string_view system_file) {
  settings = default_run_settings();
  const char* cache = environment("XDG_CACHE_HOME");
  const char* home = environment("HOME");
  // Both variables count only as absolute paths; otherwise the folder stays as
  // default_run_settings gave it.
  if (cache && *cache == '/') settings.cache_folder = std::string(cache) + "/profsnd";
  else if (home && *home == '/') settings.cache_folder = std::string(home) + "/.cache/profsnd";
  const auto rows = setting_rows();
  SettingOrigins where(rows.size(), "default");
  for (const SettingsPlace& place : settings_places(options, environment, system_file)) {
    // A file in one of the usual places may be missing; one that is there
    // (a link to nothing too) or one that is named must be read.
    if (!place.named && !entry_present(place.name)) continue;
    // A folder or a named pipe is never read (a pipe would wait).
    const FileKind kind = file_kind(place.name);
    // A named file that is missing passes this test with error 0, and reading it is what fails.
    int error = kind == FileKind::folder ? EISDIR : kind == FileKind::other ? EINVAL : 0;
    auto text = error ? std::nullopt : read_file_bytes(place.name, &error);
    if (!text) return "settings file " + place.name + ": " + file_error_reason(error);
    std::string wrong = read_settings_text(*text, place.name, settings, &where);
    if (!wrong.empty()) return wrong;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].environment.empty()) continue;
    const std::string variable(rows[i].environment);
    const char* value = environment(variable.c_str());
    // A variable set to nothing counts as not set, so it cannot blank a value from a file.
    if (!value || !*value) continue;
    std::string wrong = apply_setting_row(rows[i], value, settings);
    if (!wrong.empty()) return variable + "=" + value + ": " + wrong;
    where[i] = variable;
  }
  // Applied in typed order, so the last one wins: --NAME followed by --no-NAME leaves the row at
  // no.
  for (const CommandLineOptions::Given& given : options.settings) {
    const SettingRow* row = given.row;
    // `value` is cut down below for --limit, while `shown` keeps the words as typed for the
    // message.
    std::string value = given.value;
    std::string shown = given.option + " " + given.value;
    if (!row) {
      // --limit NAME=VALUE names one of the dialog's rows.
      const auto eq = value.find('=');
      if (eq == std::string::npos) return shown + ": not NAME=VALUE";
      // Only the first = divides, so a further one belongs to the value. The name is taken without
      // trimming blanks.
      row = find_setting_row(value.substr(0, eq));
      if (!row || !row->dialog_limit) return shown + ": unknown limit (" + limit_names_list() + ")";
      value = value.substr(eq + 1);
    }
    std::string wrong = apply_setting_row(*row, value, settings);
    // A position has blanks in it, so the message puts it in quotes.
    if (row->type == SettingType::position) shown = given.option + " \"" + given.value + "\"";
    if (!wrong.empty()) return shown + ": " + wrong;
    where[static_cast<std::size_t>(row - rows.data())] = given.option;
  }
  // Reached only when every source was accepted.
  if (origins) *origins = std::move(where);
  return {};
}

void write_settings(std::FILE* out, const RunSettings& settings, const SettingOrigins& origins) {
  const auto rows = setting_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string value = setting_text(rows[i], settings);
    const std::string origin = i < origins.size() ? origins[i] : "default";
    // An empty value is "not set" only if it is still the default; one emptied by a file shows
    // that file and line instead.
    std::fprintf(out, "%-17s = %-20s (%s)\n", std::string(rows[i].name).c_str(),
                 value.empty() ? "" : value.c_str(), origin == "default" && value.empty() ? "not set" : origin.c_str());
  }
}

// Unset and empty variables both become empty text. Either display variable makes a desktop, and
// the Wayland one is also kept apart.
HostEnvironment read_host_environment(const Environment& environment) {
  const auto text = [&](const char* name) {
    const char* value = environment(name);
    return std::string(value ? value : "");
  };
  HostEnvironment host;
  host.term = text("TERM");
  host.wayland_display = !text("WAYLAND_DISPLAY").empty();
  host.desktop = !text("DISPLAY").empty() || host.wayland_display;
  host.shell = text("SHELL");
  host.path = text("PATH");
  return host;
}

}  // namespace profsnd
