/*
 * Checks the path a setting takes: parse_options splits the command line, read_settings_text reads
 * a file's lines, and build_run_settings lays defaults, files, environment and options over one
 * another into a RunSettings. The environment is handed in as a function made from a map, and
 * files are written to a temporary folder that becomes the working folder, since ./profsnd.conf is
 * looked up there. Refusals are compared as text, so the wording of a message is part of what is
 * tested. Other tests hold the settings table against the RunSettings defaults, the help, the man
 * page, the packaged example and the sources below control/.
 */
#include "control/options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "control/settings_table.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using namespace std::string_literals;
using testing::ChangeDir;
using testing::read_text;
using testing::source_path;
using testing::TempDir;

// The map moves into the closure, so the pointers handed out stay valid as long as the Environment
// that gave them. A name not in the map gives nullptr, as getenv does for an unset variable; a
// name mapped to "" would give an empty string instead.
Environment environment_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

// The settings an option gave, as "option value" in the order given.
std::vector<std::string> given(const CommandLineOptions& o) {
  std::vector<std::string> out;
  for (const auto& g : o.settings) out.push_back(g.option + " " + g.value);
  return out;
}

// Both --limit options are kept, in order, and --call-sign=abc comes out like the detached form.
// The value is still "abc" here: capitals come later, in build_run_settings. --no-bufr takes no
// value but is recorded with "no". --config goes to its own field and not among the settings.
// After CAST.EDF even "-1" is a word.
TEST(Options, TakeTheirArgumentsApartOrAttachedAndStopAtTheFirstWord) {
  auto o = parse_options({"--batch", "--limit", "min-salinity=20", "--limit=max-depth=500",
                          "--position", "47 30.5 N 010 15.2 E", "--call-sign=abc", "--config",
                          "ship.conf", "--picture", "%s.png", "--no-bufr", "CAST.EDF", "X", "-1"});
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.batch);
  EXPECT_EQ(given(o), (std::vector<std::string>{"--limit min-salinity=20", "--limit max-depth=500",
                                                "--position 47 30.5 N 010 15.2 E", "--call-sign abc",
                                                "--picture %s.png", "--no-bufr no"}));
  EXPECT_EQ(o.config, "ship.conf");
  EXPECT_EQ(o.words, (std::vector<std::string>{"CAST.EDF", "X", "-1"}));
}

// Abbreviation works one way: --conf stands for --config, but --limits is longer than --limit and
// so is unknown. --c fits two names and is refused with both listed. -qh fails although it asks
// for help, because --quiet without --batch is an error in itself.
TEST(Options, AsGetoptLongTakesThem) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // "" when taken
    std::vector<std::string> words;
  } cases[] = {
      // Unambiguous abbreviations; the exact name wins over a longer one.
      {{"--bat", "--pl", "CAST.EDF"}, "", {"CAST.EDF"}},
      {{"--c", "ABC"}, "ambiguous option --c (--config, --call-sign)", {}},
      {{"--call=abc", "--conf", "x.conf", "A"}, "", {"A"}},
      // -- ends the options: a name that starts with a dash is A.
      {{"--batch", "--", "-odd.edf", "M", "Y"}, "", {"-odd.edf", "M", "Y"}},
      {{"--", "CAST.EDF", "--batch"}, "", {"CAST.EDF", "--batch"}},
      // Short options, bundled too.
      {{"-V"}, "", {}},
      {{"-qh"}, "--quiet is for batch runs (with --batch)", {}},
      {{"--batch", "-q", "A"}, "", {"A"}},
      {{"-x", "A"}, "unknown option -x", {}},
      {{"-v"}, "unknown option -v", {}},
      // A switch given a value, a value missing, an unknown name.
      {{"--batch=yes"}, "option --batch takes no value: --batch=yes", {}},
      {{"--bufr=no"}, "option --bufr takes no value: --bufr=no", {}},
      {{"--config"}, "option --config needs its value", {}},
      {{"--limits", "min-depth=1"}, "unknown option --limits", {}},
      // The positional words: A to G, nothing after G, no option among them.
      {{"A", "B", "C", "D", "E", "F", "G"}, "", {"A", "B", "C", "D", "E", "F", "G"}},
      {{"A", "B", "C", "D", "E", "F", "G", "H"}, "a word after G: H (the arguments are A to G)", {}},
      {{"CAST.EDF", "--batch"}, "options go before the input file: --batch", {}},
      {{"CAST.EDF", "-q"}, "options go before the input file: -q", {}},
      {{"CAST.TXT", "M", "Y", "SHIP1", "O.TES", "-1", ".04"}, "", {"CAST.TXT", "M", "Y", "SHIP1", "O.TES", "-1", ".04"}},
      {{"OBSN4"}, "", {"OBSN4"}},
  };
  for (const auto& c : cases) {
    const auto o = parse_options(c.args);
    EXPECT_EQ(o.error, c.error) << c.args.front();
    // The words are compared just for the command lines that are taken; the empty lists beside an
    // error are placeholders and say nothing about what parse_options leaves in words then.
    if (!*c.error) { EXPECT_EQ(o.words, c.words) << c.args.front(); }
  }
  // The table above looks at the error and the words alone, so the flags set by a short and a long
  // option are checked here.
  EXPECT_TRUE(parse_options({"-V"}).version);
  EXPECT_TRUE(parse_options({"--batch", "--quiet"}).quiet);
}

std::string text_of(void (*write)(std::FILE*)) {
  char* text = nullptr;
  std::size_t size = 0;
  // The stream grows a malloc'd buffer and sets text and size when it is flushed or closed. So
  // fclose must come before the string is made, and free after it.
  std::FILE* out = open_memstream(&text, &size);
  write(out);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

TEST(Options, HelpListsEveryOptionAndSettingWithinEightyColumns) {
  const std::string help = text_of(write_help);
  for (const char* part : {"--batch", "--[no-]bufr", "--plain", "--limit NAME=VALUE", "--position TEXT",
                           "--drop-number N", "--call-sign TEXT", "--picture FILE", "--config FILE", "-h, --help", "-V, --version",
                           "-q, --quiet", "--show-settings", "min-salt-gradient", "temp-tolerance"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  for (const SettingRow& row : setting_rows()) {
    // The blanks around the name make it a whole entry of the list: "  bufr " is not found in a
    // line for bufr-centre, so a longer name cannot stand in for a shorter one.
    if (row.in_file) { EXPECT_NE(help.find("  " + std::string(row.name) + " "), std::string::npos) << row.name; }
    if (!row.environment.empty()) { EXPECT_NE(help.find(std::string(row.environment)), std::string::npos); }
  }
  // Walks the help line by line. end is the place of the newline, which is not counted, so a line
  // of 79 bytes passes and one of 80 fails.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(SettingsTable, TheRowsDefaultsAreTheRecordsOwn) {
  // Layers below control/ make a Run without the table; its settings must
  // be the same as the rows give.
  const RunSettings from_rows = default_run_settings();
  // A plain RunSettings, filled by its member initializers alone, without the table.
  const RunSettings record;
  for (const SettingRow& row : setting_rows()) {
    // The values are compared as setting_text writes them. The second check also ties down the
    // spelling in the table: default_text must read exactly as setting_text would write the value,
    // not merely mean the same number. Change a default in both the row and the record.
    EXPECT_EQ(setting_text(row, from_rows), setting_text(row, record)) << row.name;
    EXPECT_EQ(setting_text(row, from_rows), row.default_text) << row.name;
  }
}

// The example the package installs as /etc/profsnd.conf: every setting of
// a file is there, commented out, and with the comment marks taken away it
// is a settings file the program takes.
TEST(SettingsTable, TheInstalledExampleHoldsEveryRow) {
  const std::string example = read_text(source_path("packaging/profsnd.conf"));
  std::string uncommented;
  for (std::size_t start = 0, end; start < example.size(); start = end + 1) {
    end = example.find('\n', start);
    std::string line = example.substr(start, end - start);
    // The comment mark goes only when a known setting's name stands between "# " and " = "; prose
    // that happens to hold " = " stays a comment. For "# bufr = yes" the " = " is at 6, so
    // substr(2, 4) gives "bufr".
    if (line.rfind("# ", 0) == 0 && line.find(" = ") != std::string::npos &&
        find_setting_row(line.substr(2, line.find(" = ") - 2)))
      line.erase(0, 2);
    uncommented += line + "\n";
  }
  RunSettings s;
  // One entry for each row, in the order of setting_rows(), since origins are kept by the row's
  // place. "default" marks a row that no line has set; reading a line replaces it with the file
  // and line, which is what the loop below looks for.
  SettingOrigins where(setting_rows().size(), "default");
  EXPECT_EQ(read_settings_text(uncommented, "profsnd.conf", s, &where), "");
  for (std::size_t i = 0; i < setting_rows().size(); ++i)
    if (setting_rows()[i].in_file) { EXPECT_NE(where[i], "default") << setting_rows()[i].name; }
  // As installed, with its comment marks left in place, the example must be readable too, so that
  // a fresh installation does not stop the program with an error.
  RunSettings as_shipped;
  EXPECT_EQ(read_settings_text(example, "profsnd.conf", as_shipped, &where), "");
}

// The environment is read in control/ alone, with the settings: a getenv
// below it would be a setting that no table, --help or --show-settings
// knows.
TEST(SettingsTable, NothingBelowControlReadsTheEnvironment) {
  // The folders are named by hand: a new one below control/ is covered only once it is added here.
  // Subfolders are not entered, and directory_iterator throws when a folder is gone, so a renamed
  // folder fails the test.
  for (const char* folder : {"platform", "runtime", "state", "support", "qc", "profile", "tesac", "bufr", "plot",
                             "picture"}) {
    for (const auto& entry : std::filesystem::directory_iterator(source_path(std::string("src/") + folder))) {
      const std::string name = entry.path().filename().string();
      if (name.find("_test.") != std::string::npos) continue;
      const std::string text = read_text(entry.path().string());
      // A plain text search: a comment that spells the call with its bracket fails as well, and so
      // does secure_getenv, whose name ends the same way.
      EXPECT_EQ(text.find("getenv("), std::string::npos) << entry.path();
    }
  }
}

TEST(SettingsTable, TheManPageListsEveryRow) {
  std::string page = read_text(source_path("docs/profsnd.1"));
  // The man page's source may write a dash as a backslash and a dash, so min\-salinity becomes
  // min-salinity before the names are looked for. Each replacement takes one such pair away, which
  // is why the loop ends.
  for (std::size_t p; (p = page.find("\\-")) != std::string::npos;) page.replace(p, 2, "-");
  for (const SettingRow& row : setting_rows()) {
    if (row.in_file) { EXPECT_NE(page.find(std::string(row.name)), std::string::npos) << row.name; }
    if (!row.option.empty()) { EXPECT_NE(page.find("--" + std::string(row.option)), std::string::npos) << row.option; }
    if (!row.environment.empty()) { EXPECT_NE(page.find(std::string(row.environment)), std::string::npos) << row.environment; }
  }
}

TEST(SettingsFile, ValuesOfEveryKindAreTaken) {
  RunSettings s;
  // The forms are mixed on purpose of coverage: blanks around "=" are optional, one line ends in
  // CRLF among LF lines, and the # after blanks starts a comment while the one inside POLAR STAR#2
  // belongs to the name.
  const std::string text =
      "# a ship in the Baltic\n"
      "\n"
      "min-salinity = 2.5   # fresh surface water\n"
      "  max-depth=1 500\r\n"
      "temp-tolerance = .02\n"
      "call-sign = dbbh\n"
      "bufr = on\n"
      "bufr-centre = 78\n"
      "bufr-sub-centre = 0\n"
      "wmo-platform-id = 211234\n"
      "imo-number = 9123456\n"
      "ship-name = POLAR STAR#2\n"
      "picture = pictures/%s.PDF\n"
      "plot-scales = shared\n";
  EXPECT_EQ(read_settings_text(text, "ship.conf", s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 2.5f);
  EXPECT_FLOAT_EQ(s.limits[kMaxDepth], 1500.0f);  // blanks inside a number, as the row reads it
  // min-depth and salt-tolerance are not in the text: reading a file changes the settings it names
  // and leaves the others at their defaults.
  EXPECT_FLOAT_EQ(s.limits[kMinDepth], 2.0f);
  EXPECT_FLOAT_EQ(s.temp_tolerance, 0.02f);
  EXPECT_FLOAT_EQ(s.salt_tolerance, 0.04f);
  EXPECT_EQ(s.call_sign, "DBBH");
  EXPECT_TRUE(s.write_bufr);
  EXPECT_EQ(s.bufr.centre, 78);
  EXPECT_EQ(s.bufr.wmo_platform_id, "211234");
  EXPECT_EQ(s.bufr.imo_number, "9123456");
  EXPECT_EQ(s.bufr.ship_name, "POLAR STAR#2");
  EXPECT_EQ(s.picture, "pictures/%s.PDF");
  EXPECT_TRUE(s.plot_shared_scale);
}

// The bad line is second in the text, after a comment, so the 2 shows that comment lines are
// counted. The message is put together from name and value, not copied: "min-salinity =" comes
// back as "min-salinity = : no value", with a blank after the sign. Ranges belong to the row:
// 9123456 is taken as an imo-number but lies past the 8388606 allowed for wmo-platform-id.
TEST(SettingsFile, ABadLineIsRefusedWithItsNumber) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"min-salinity 20", "ship.conf:2: min-salinity 20: not name = value"},
      {"min-salinty = 20", "ship.conf:2: min-salinty = 20: unknown setting"},
      {"min-salinity = abc", "ship.conf:2: min-salinity = abc: not a number"},
      {"min-salinity =", "ship.conf:2: min-salinity = : no value"},
      {"max-depth = 123456789", "ship.conf:2: max-depth = 123456789: longer than the 8 characters of the dialog's row"},
      {"min-depth = 1e99", "ship.conf:2: min-depth = 1e99: not a number"},
      {"salt-tolerance = 0", "ship.conf:2: salt-tolerance = 0: not greater than 0 and at most 4.0"},
      {"temp-tolerance = 4.01", "ship.conf:2: temp-tolerance = 4.01: not greater than 0 and at most 4.0"},
      {"call-sign = ABCDEFGHIJ", "ship.conf:2: call-sign = ABCDEFGHIJ: not a call sign (3 to 9 letters and digits)"},
      {"call-sign = AB CD", "ship.conf:2: call-sign = AB CD: not a call sign (3 to 9 letters and digits)"},
      {"call-sign = \"DBBH", "ship.conf:2: call-sign = \"DBBH: no closing quote"},
      {"call-sign = 'DB'BH", "ship.conf:2: call-sign = 'DB'BH: text after the closing quote"},
      {"position = 47 30 N 010 15 E", "ship.conf:2: position = 47 30 N 010 15 E: unknown setting"},
      {"display = window", "ship.conf:2: display = window: not auto or headless"},
      {"printer =", "ship.conf:2: printer = : no value"},
      {"bufr = maybe", "ship.conf:2: bufr = maybe: not yes or no"},
      {"bufr-centre = 65536", "ship.conf:2: bufr-centre = 65536: not a whole number from 0 to 65535"},
      {"bufr-sub-centre = -1", "ship.conf:2: bufr-sub-centre = -1: not a whole number from 0 to 65535"},
      {"wmo-platform-id = 12345678", "ship.conf:2: wmo-platform-id = 12345678: not a whole number from 0 to 8388606"},
      {"wmo-platform-id = 9123456", "ship.conf:2: wmo-platform-id = 9123456: not a whole number from 0 to 8388606"},
      {"imo-number = 912345", "ship.conf:2: imo-number = 912345: not 7 digits"},
      {"picture = %s.jpg", "ship.conf:2: picture = %s.jpg: not a .png, .svg or .pdf file name"},
      {"picture = png", "ship.conf:2: picture = png: not a .png, .svg or .pdf file name"},
      {"plot-scales = own", "ship.conf:2: plot-scales = own: not separate or shared"},
      {"ship-name = \xC3\x84GIR", "ship.conf:2: ship-name = \xC3\x84GIR: not 1 to 32 printable ASCII characters"},
  };
  for (const auto& c : cases) {
    RunSettings s;
    EXPECT_EQ(read_settings_text("# first line\n" + std::string(c.line) + "\nmax-depth = 9\n", "ship.conf", s),
              c.error);
  }
  RunSettings s;
  // The limit from both sides, 32 characters taken and 33 refused. The text has no line end, so a
  // last line without one must still be read.
  EXPECT_EQ(read_settings_text("ship-name = " + std::string(32, 'X'), "ship.conf", s), "");
  EXPECT_NE(read_settings_text("ship-name = " + std::string(33, 'X'), "ship.conf", s), "");
}

TEST(SettingsFile, TheHabitsOfAnAdministratorsEditor) {
  const struct {
    // A std::string, so that the text with a NUL byte keeps its full length; its literal needs the
    // s suffix, as a plain literal would be cut at the NUL. The second byte-order mark is a
    // literal of its own because the "ca" of call-sign would otherwise be read as more digits of
    // the \xBF escape.
    std::string text;
    const char* error;  // "" when taken
    const char* call_sign;
    const char* ship_name;
  } cases[] = {
      // A byte-order mark before the first line.
      {"\xEF\xBB\xBF# the ship\ncall-sign = DBBH\n", "", "DBBH", ""},
      {"\xEF\xBB\xBF" "call-sign = DBBH\n", "", "DBBH", ""},
      // LF, CRLF and CR line ends; a comment first is a comment.
      {"# one\rcall-sign = DBBH\rship-name = POLAR STAR\r", "", "DBBH", "POLAR STAR"},
      {"# one\r\ncall-sign = DBBH\r\n\r\nship-name = X\r\n", "", "DBBH", "X"},
      {"# one\r\rcall-sign = DBBH", "", "DBBH", ""},
      // Quotes taken away; a # or blanks inside them are the value's.
      {"call-sign = \"DBBH\"\nship-name = 'POLAR STAR'  # the ship\n", "", "DBBH", "POLAR STAR"},
      {"ship-name = \" #1 \"\n", "", "", " #1 "},
      // A NUL byte is named with its line.
      {"call-sign = DBBH\nship-name = A\0B\n"s, "ship.conf:2: a NUL byte in the line", "", ""},
  };
  for (const auto& c : cases) {
    RunSettings s;
    EXPECT_EQ(read_settings_text(c.text, "ship.conf", s), c.error)
        << c.text;
    if (*c.error) continue;
    // An empty error is not proof enough: if a lone CR did not end a line, "# one\rcall-sign =
    // DBBH" would be one long comment, taken without complaint and with no call sign set.
    EXPECT_EQ(s.call_sign, c.call_sign) << c.text;
    EXPECT_EQ(s.bufr.ship_name, c.ship_name) << c.text;
  }
}

TEST(RunSettingsBuild, TheFourPlacesInTheirOrderAndWhereEachValueCameFrom) {
  TempDir dir;
  ChangeDir in(dir.path());
  dir.write("etc.conf", "min-salinity = 30\nmax-salinity = 38\ncall-sign = ETC1\nmax-depth = 900\n");
  std::filesystem::create_directories(dir.file("xdg/profsnd"));
  dir.write("xdg/profsnd/profsnd.conf", "min-salinity = 31\nmax-salinity = 39\nbufr = yes\n");
  dir.write("profsnd.conf", "min-salinity = 32.5\n\ncall-sign = HERE1\n");
  dir.write("named.conf", "call-sign = NAMED\n");
  const std::string etc = dir.file("etc.conf");

  RunSettings s;
  SettingOrigins where;
  const auto env = environment_of({{"XDG_CONFIG_HOME", dir.file("xdg")}, {"PROFSND_CONFIG", "named.conf"},
                                   {"PROFSND_BUFR", "no"}, {"PROFSND_DISPLAY", "headless"}});
  ASSERT_EQ(build_run_settings(parse_options({"--limit", "max-salinity=40"}), env, s, &where, etc), "");
  EXPECT_FLOAT_EQ(s.limits[kMaxDepth], 900.0f);
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 32.5f);
  EXPECT_FLOAT_EQ(s.limits[kMaxSalt], 40.0f);
  EXPECT_EQ(s.call_sign, "NAMED");
  EXPECT_FALSE(s.write_bufr);  // the environment's no over the user's file
  EXPECT_EQ(s.display, "headless");

  // The buffer is handled as in text_of, which cannot be used here because write_settings takes
  // the settings and their origins as well.
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  write_settings(out, s, where);
  std::fclose(out);
  const std::string shown(text, size);
  std::free(text);
  // The padding is part of the check: the name and its blanks fill 18 columns before "=", the
  // value and its blanks 21 before the bracket. A setting with an empty value shows "(not set)"
  // and not "(default)". The literals are wrapped in std::string because a braced list in a
  // range-for needs elements of one type.
  for (const std::string& line :
       {"max-depth         = 900                  (" + etc + ":4)", std::string("min-salinity      = 32.5                 (profsnd.conf:1)"),
        std::string("max-salinity      = 40                   (--limit)"),
        std::string("call-sign         = NAMED                (named.conf:1)"),
        std::string("bufr              = no                   (PROFSND_BUFR)"),
        std::string("min-depth         = 2                    (default)"),
        std::string("picture           =                      (not set)")})
    EXPECT_NE(shown.find(line + "\n"), std::string::npos) << line << "\n" << shown;

  // ~/.config when XDG_CONFIG_HOME is not set; --no-bufr turns a file's yes off.
  std::filesystem::create_directories(dir.file(".config/profsnd"));
  dir.write(".config/profsnd/profsnd.conf", "bufr = yes\n");
  // Neither the missing system file nor the absent working folder file matters for the result
  // wanted here...
  ASSERT_EQ(build_run_settings(parse_options({}), environment_of({{"HOME", dir.path()}}), s, &where, "/nonexistent"), "");
  EXPECT_TRUE(s.write_bufr);
  ASSERT_EQ(build_run_settings(parse_options({"--no-bufr"}), environment_of({{"HOME", dir.path()}}), s, &where, "/nonexistent"), "");
  EXPECT_FALSE(s.write_bufr);
  // HOME is not given: with it, the yes in .config/profsnd would give the same result and the
  // variable would prove nothing. "Yes" also shows that capitals do not matter.
  ASSERT_EQ(build_run_settings(parse_options({}), environment_of({{"PROFSND_BUFR", "Yes"}}), s, &where, "/nonexistent"), "");
  EXPECT_TRUE(s.write_bufr);
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({{"PROFSND_BUFR", "maybe"}}), s, &where, "/nonexistent"),
            "PROFSND_BUFR=maybe: not yes or no");
}

TEST(RunSettingsBuild, ASettingsFileThatIsThereButCannotBeReadIsAnError) {
  TempDir dir;
  ChangeDir in(dir.path());
  RunSettings s;
  // A link to nothing in the working folder is not a missing file.
  ASSERT_EQ(::symlink("gone.conf", "profsnd.conf"), 0);
  // Opening a link to nothing fails with the same error as opening a missing file, which is passed
  // over for this place, so the two must be told apart by looking at the link itself.
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({}), s, nullptr, "/nonexistent"),
            "settings file profsnd.conf: No such file or directory");
  // remove takes away the link and not what it points to; the name must be free before a folder
  // can be made under it. On Linux a folder can be opened for reading and fails only at the read,
  // so that error has to be reported too.
  std::filesystem::remove("profsnd.conf");
  std::filesystem::create_directory("profsnd.conf");
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({}), s, nullptr, "/nonexistent"),
            "settings file profsnd.conf: Is a directory");
}

// The one call-sign rule as --call-sign and as the call-sign setting (the
// file's quotes are taken away first).
TEST(RunSettingsBuild, TheCallSignRuleForTheOptionAndTheSetting) {
  // Quotes mean something in a file only. --call-sign gets its argument as it stands, so quote
  // characters in it are part of the value and refused; the file loses its outer pair, and
  // '"DBBH"' still holds the inner one. Nine characters pass and ten do not, and small letters
  // become capitals.
  const struct {
    const char* option;  // as given to --call-sign
    const char* line;    // the settings file's line
    const char* taken;   // "" when refused
  } cases[] = {
      {"dbbh", "call-sign = dbbh", "DBBH"},
      {"DBBH", "call-sign = \"DBBH\"", "DBBH"},
      {"\"DBBH\"", "call-sign = '\"DBBH\"'", ""},
      {"DB BH", "call-sign = 'DB BH'", ""},
      {"]", "call-sign = ]", ""},
      {"ABCDEFGHIJ", "call-sign = ABCDEFGHIJ", ""},
      {"ABCDEFGHI", "call-sign = abcdefghi", "ABCDEFGHI"},
      {"K9#1", "call-sign = 'K9#1'", ""},
      {"DBB\xC3\x84", "call-sign = DBB\xC3\x84", ""},
  };
  TempDir dir;
  ChangeDir in(dir.path());
  for (const auto& c : cases) {
    // Files are read before the options, so a refused line left by the round before would be
    // reported in place of this round's option.
    std::filesystem::remove("profsnd.conf");
    RunSettings s;
    const std::string option = build_run_settings(parse_options({"--call-sign", c.option}), environment_of({}), s,
                                                  nullptr, "/nonexistent");
    dir.write("profsnd.conf", std::string(c.line) + "\n");
    RunSettings f;
    const std::string file = build_run_settings(parse_options({}), environment_of({}), f, nullptr, "/nonexistent");
    if (*c.taken) {
      EXPECT_EQ(option, "") << c.option;
      EXPECT_EQ(s.call_sign, c.taken) << c.option;
      EXPECT_EQ(file, "") << c.line;
      EXPECT_EQ(f.call_sign, c.taken) << c.line;
    } else {
      EXPECT_EQ(option, "--call-sign " + std::string(c.option) + ": not a call sign (3 to 9 letters and digits)");
      // The file's message starts with its name, line number and text, so just the reason at the
      // end is compared, where the option's message is compared whole.
      EXPECT_NE(file.find(": not a call sign (3 to 9 letters and digits)"), std::string::npos) << file;
    }
  }
}

TEST(RunSettingsBuild, FileThenEnvironmentThenOptions) {
  TempDir dir;
  ChangeDir in(dir.path());
  dir.write("profsnd.conf", "min-salinity = 36\nmax-salinity = 38\ncall-sign = FILE\n");
  dir.write("named.conf", "min-salinity = 30\n");
  dir.write("given.conf", "min-salinity = 25\nbufr = no\n");

  // The calls below leave the system file at its default path, so the values checked are ones that
  // a later place sets.
  RunSettings s;
  // profsnd.conf in the working folder when nothing names another.
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({}), s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 36.0f);
  EXPECT_EQ(s.call_sign, "FILE");
  // PROFSND_CONFIG names another; --config wins over it.
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({{"PROFSND_CONFIG", "named.conf"}}), s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 30.0f);
  EXPECT_FLOAT_EQ(s.limits[kMaxSalt], 38.0f);  // ./profsnd.conf's, read before it
  // --config takes the place of PROFSND_CONFIG and is not read in addition to it: nosuch.conf
  // would otherwise stop the build, as it does below when --config names it. min-salinity goes
  // from 36 in ./profsnd.conf to 25, and the variable's "1" counts as yes over the file's no.
  EXPECT_EQ(build_run_settings(parse_options({"--config", "given.conf"}),
                               environment_of({{"PROFSND_CONFIG", "nosuch.conf"}, {"PROFSND_BUFR", "1"}}), s),
            "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 25.0f);
  EXPECT_TRUE(s.write_bufr);  // the environment after the file
  // The options after both.
  EXPECT_EQ(build_run_settings(parse_options({"--limit", "min-salinity=20", "--call-sign", "opt"}),
                               environment_of({}), s),
            "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 20.0f);
  EXPECT_EQ(s.call_sign, "OPT");
  // A named file must exist, while the usual places may be empty.
  EXPECT_EQ(build_run_settings(parse_options({"--config", "nosuch.conf"}), environment_of({}), s),
            "settings file nosuch.conf: No such file or directory");
  EXPECT_EQ(build_run_settings(parse_options({"--config", "."}), environment_of({}), s),
            "settings file .: Is a directory");
}

TEST(RunSettingsBuild, OptionValuesThatAreNotValidAreNamed) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--limit", "min-salinity"}, "--limit min-salinity: not NAME=VALUE"},
      {{"--limit", "salinity=20"}, "--limit salinity=20: unknown limit ("},
      {{"--limit", "call-sign=ABC"}, "--limit call-sign=ABC: unknown limit ("},
      {{"--limit", "min-salinity=2O"}, "--limit min-salinity=2O: not a number"},
      {{"--limit", "temp-tolerance=0"}, "--limit temp-tolerance=0: not greater than 0 and at most 4.0"},
      {{"--call-sign", "ABCDEFGHIJ"}, "--call-sign ABCDEFGHIJ: not a call sign (3 to 9 letters and digits)"},
      {{"--call-sign", ""}, "--call-sign : not a call sign"},
      {{"--call-sign", "]"}, "--call-sign ]: not a call sign"},
      {{"--position", "47 30.5 010 15.2 E"}, "--position \"47 30.5 010 15.2 E\": not a position"},
      {{"--position", "91 00 N 010 00 E"}, "--position \"91 00 N 010 00 E\": a latitude past the pole"},
  };
  TempDir dir;
  ChangeDir in(dir.path());
  for (const auto& c : cases) {
    RunSettings s;
    // rfind with position 0 asks whether the message starts with the expected text. That leaves
    // the list of limit names after "unknown limit (" open, so a new limit does not break the
    // test. call-sign is a setting but not a limit, and 2O ends in a letter.
    EXPECT_EQ(build_run_settings(parse_options(c.args), environment_of({}), s).rfind(c.error, 0), 0u)
        << c.error;
  }
}

}  // namespace
}  // namespace profsnd
