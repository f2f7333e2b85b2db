// Runs steered before they start, through the real binary: the options and
// the settings file turning casts that the defaults refuse into reports,
// values that are not valid refused with exit code 2, the one-line outcome
// of a batch run, and failed opens with the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;
using testing::outcome_line;

const char* const kFreshWater = "BED0302.CNV";  // 29.9 at the surface, cut by the default 32
const char* const kBlankPosition = "XCTD-0S1120220617_1m.CTD";

void copy_fixtures(const TempDir& dir) {
  dir.write(kFreshWater, read_text(source_path("tests/fixtures/layouts/BED0302.CNV")));
  dir.write(kBlankPosition, read_text(source_path(std::string("tests/fixtures/layouts/") + kBlankPosition)));
  for (const char* name : {"WORKED.TXT", "SPIKES.TXT", "ONELEVEL.TXT"})
    dir.write(name, read_text(source_path(std::string("tests/fixtures/tesac/") + name)));
  // A Sea-Bird pair whose header has no upload time.
  dir.write("NOTIME.HDR", "* Sea-Bird SBE 19 Data File:\n*END*\n");
  dir.write("NOTIME.ASC", read_text(source_path("tests/fixtures/seabird/SHIP1.ASC")));
}

std::vector<std::string> batch_args(std::vector<std::string> options, std::vector<std::string> words) {
  options.insert(options.begin(), "--batch");
  options.insert(options.end(), words.begin(), words.end());
  return options;
}

const std::regex kReportLine(R"(profsnd: [^ ]+: report OUT\.TES, \d+ levels \d+\.\d-\d+\.\d m(; quality: .+)?)");

TEST(SteeredBatch, OptionsAndTheSettingsFileTurnRefusedCastsIntoReports) {
  // The settings are the rows' defaults.
  const std::string fresh_row = "Minimum salinity   " + std::string(" ") + "     0.00" + "   20.00  \n";
  const struct {
    const char* name;
    const char* cast;
    std::vector<std::string> options;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> env;
    std::string must_show;
  } cases[] = {
      {"fresh water, --limit", kFreshWater, {"--limit", "min-salinity=20"}, {}, {}, fresh_row},
      {"fresh water, profsnd.conf",
       kFreshWater,
       {},
       {{"profsnd.conf", "# a ship in the Baltic\n\nmin-salinity = 20   # fresh surface water\n"}},
       {},
       fresh_row},
      {"fresh water, the file PROFSND_CONFIG names",
       kFreshWater,
       {},
       {{"ship.conf", "min-salinity = 20\n"}},
       {{"PROFSND_CONFIG", "ship.conf"}},
       fresh_row},
      {"fresh water, --config over PROFSND_CONFIG",
       kFreshWater,
       {"--config", "ship.conf"},
       {{"ship.conf", "min-salinity = 20\n"}},
       {{"PROFSND_CONFIG", "nosuch.conf"}},
       fresh_row},
      {"fresh water, --limit over the file",
       kFreshWater,
       {"--limit", "min-salinity=20"},
       {{"profsnd.conf", "min-salinity = 36\nmax-salinity = 38\n"}},
       {},
       "Maximum salinity   " + std::string(" ") + "     0.00" + "   38.00  \n"},
      {"blank position, --position",
       kBlankPosition,
       {"--position", "47 30.5 n 010 15.2 e"},
       {},
       {},
       "or ENTER alone for no report: 47 30.5 N 010 15.2 E\n"
       "Position read= 47 30.50 N\nPosition read= 10 15.20 E\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixtures(dir);
    for (const auto& [name, text] : c.files) dir.write(name, text);
    auto r = run_profsnd(batch_args(c.options, {c.cast, "X", "X", "CALL", "OUT.TES"}), "", dir.path(), c.env, 30);
    EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_TRUE(has(r.output, c.must_show)) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.TES")).rfind("KKXX", 0), 0u);
    EXPECT_TRUE(std::regex_match(outcome_line(r.errors), kReportLine)) << r.errors;
  }
}

// The report's call sign: the settings' when D is missing (no question), D
// when given.
TEST(SteeredBatch, CallSignFromTheSettingsAnswersAMissingArgumentD) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> words;
    const char* conf;
    const char* call_sign;
  } cases[] = {
      {{"--call-sign", "dbbh"}, {"WORKED.TXT", "M", "N"}, "", "DBBH     "},
      {{}, {"WORKED.TXT", "M", "N"}, "call-sign = c6ab2\n", "C6AB2    "},
      {{"--call-sign", "DBBH"}, {"WORKED.TXT", "M", "N", "xyz", "OUT.TES"}, "", "XYZ      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call_sign);
    TempDir dir;
    copy_fixtures(dir);
    dir.write("profsnd.conf", c.conf);
    auto r = run_profsnd(batch_args(c.options, c.words), "", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_FALSE(has(r.output, "enter ship call sign")) << r.output;
    // Without E the report is named from the cast's date.
    const std::string line = outcome_line(r.errors);
    const auto name = line.find(": report ") + 9;
    ASSERT_NE(name, std::string::npos + 9) << line;
    const std::string report = read_text(dir.file(line.substr(name, line.find(',', name) - name)));
    EXPECT_EQ(report.substr(report.size() - 10), std::string(c.call_sign) + "\n") << report;
  }
}

TEST(SteeredBatch, InTheTransmissionSystemModeTheReportKeepsThePlaceholder) {
  TempDir dir;
  copy_fixtures(dir);
  // Input name, B, C, two tolerance rows, the limits, the pauses, no plot,
  // the report, no change.
  const std::string answers = "WORKED.TXT\nM\nN\n\n\nN\n" + std::string(10, '\n') + "\n\nN\n\nN\n";
  auto r = run_profsnd({"--call-sign", "DBBH", "OBSN4"}, answers, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string report = read_text(dir.file("TESAC.DAT"));
  EXPECT_EQ(report.substr(report.size() - 10), "]        \n") << report;
}

TEST(SteeredRun, ValuesThatAreNotValidEndTheRunBeforeItStarts) {
  const struct {
    std::vector<std::string> options;
    const char* conf;  // profsnd.conf in the working folder, when not empty
    std::string message;
  } cases[] = {
      {{"--limit", "min-salinity=abc"}, "", "--limit min-salinity=abc: not a number"},
      {{"--limit", "salinity=20"}, "", "--limit salinity=20: unknown limit (min-depth, max-depth, "},
      {{"--limit", "salt-tolerance=0"}, "", "--limit salt-tolerance=0: not greater than 0 and at most 4.0"},
      {{"--position", "47 30.5 N"}, "", "--position \"47 30.5 N\": not a position (dd mm.mm N ddd mm.mm E)"},
      {{"--call-sign", "LONGERTHAN9"}, "", "--call-sign LONGERTHAN9: not a call sign (3 to 9 letters and digits)"},
      {{"--picture", "cast.gif"}, "", "--picture cast.gif: not a .png, .svg or .pdf file name"},
      {{"--config", "nosuch.conf"}, "", "settings file nosuch.conf: No such file or directory"},
      {{}, "# ship\nmin-salinity = 20\nmax-salinty = 37\n", "profsnd.conf:3: max-salinty = 37: unknown setting"},
      {{"--limit", "min-salinity=20"}, "imo-number = 12345\n",
       "profsnd.conf:1: imo-number = 12345: not 7 digits"},
  };
  for (const auto& c : cases) {
    for (bool batch : {true, false}) {
      SCOPED_TRACE(c.message + (batch ? " (batch)" : ""));
      TempDir dir;
      copy_fixtures(dir);
      if (*c.conf) dir.write("profsnd.conf", c.conf);
      std::vector<std::string> args = c.options;
      if (batch) args.insert(args.begin(), "--batch");
      for (const char* word : {"WORKED.TXT", "M", "N", "CALL", "OUT.TES"}) args.push_back(word);
      auto r = run_profsnd(args, "\n\n\n", dir.path());
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.errors.rfind("profsnd: " + c.message, 0), 0u) << r.errors;
      EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
      EXPECT_EQ(r.output, "");
      EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TES")));
    }
  }
}

// Letters and call signs that break their rule end a batch run with exit
// code 2 and the rule; the cast is never read with a guess.
TEST(SteeredBatch, ArgumentsBCAndDThatBreakTheirRuleEndTheRun) {
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"WORKED.TXT", "X", "N", "CALL", "OUT.TES"}, "*** ERROR Depth units (argument B) must be M or D: X"},
      {{"WORKED.TXT", "metres", "N", "CALL", "OUT.TES"}, "*** ERROR Depth units (argument B) must be M or D: metres"},
      {{"WORKED.TXT", "m", "J", "CALL", "OUT.TES"}, "*** ERROR Salinity accuracy (argument C) must be Y or N: J"},
      {{"WORKED.TXT", "M", "N", "TOOLONGCALLSIGN", "OUT.TES"},
       "*** ERROR Call sign (argument D) must be 3 to 9 letters and digits: TOOLONGCALLSIGN"},
      {{"WORKED.TXT", "M", "N", "DB BH", "OUT.TES"},
       "*** ERROR Call sign (argument D) must be 3 to 9 letters and digits: DB BH"},
      {{"WORKED.TXT", "M", "N", "]", "OUT.TES"}, "*** ERROR Call sign (argument D) must be 3 to 9 letters and digits: ]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    copy_fixtures(dir);
    auto r = run_profsnd(batch_args({}, c.words), "", dir.path());
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(std::string(c.message) + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(outcome_line(r.errors).rfind("profsnd: WORKED.TXT: no report: argument ", 0), 0u) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TES")));
  }
  // In any case, upper-cased: the report is that of M, N and DBBH.
  TempDir dir;
  copy_fixtures(dir);
  auto r = run_profsnd(batch_args({}, {"WORKED.TXT", "m", "n", "dbbh", "OUT.TES"}), "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(read_text(dir.file("OUT.TES")).find("DBBH     \n"), std::string::npos);
}

TEST(SteeredBatch, QuietLeavesOnlyTheOutcomeLine) {
  TempDir dir;
  copy_fixtures(dir);
  auto r = run_profsnd({"-q", "--batch", "WORKED.TXT", "M", "N", "CALL", "OUT.TES"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(std::regex_match(r.errors, std::regex(R"(profsnd: WORKED\.TXT: report OUT\.TES, \d+ levels .* m; quality: position 11 km inland\n)")))
      << r.errors;
}

TEST(BatchOutcome, TheLastLineSaysWhatTheRunMadeOrWhyNot) {
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string line;  // the whole line, or its start when it ends in "..."
  } cases[] = {
      {{"WORKED.TXT", "M", "N", "CALL", "OUT.DAT"}, 0, "profsnd: WORKED.TXT: report OUT.DAT, 2 levels 2.0-1000.0 m; quality: position 11 km inland"},
      {{kFreshWater, "X", "X", "CALL", "OUT.DAT"}, 1, "profsnd: BED0302.CNV: no report: cut by Minimum salinity ..."},
      {{kBlankPosition, "X", "X", "CALL", "OUT.DAT"}, 1, "profsnd: " + std::string(kBlankPosition) + ": no report: no valid position"},
      {{"SPIKES.TXT", "M", "N", "CALL", "OUT.DAT"}, 1, "profsnd: SPIKES.TXT: no report: too many spikes: a tolerance past 4.0"},
      {{"ONELEVEL.TXT", "M", "N", "CALL", "OUT.DAT"}, 1, "profsnd: ONELEVEL.TXT: no report: ..."},
      {{"NOTIME", "X", "X", "CALL", "OUT.DAT"}, 1, "profsnd: NOTIME: no report: no upload time in the header"},
      {{"WORKED.TXT", "M", "N", "CALL", "worked.txt"}, 1,
       "profsnd: WORKED.TXT: no report: the report would replace the input file"},
      {{"NOSUCH.EDF", "X", "X", "CALL", "OUT.DAT"}, 2,
       "profsnd: NOSUCH.EDF: no report: cannot open NOSUCH.EDF: No such file or directory"},
      {{"EDF", "X", "X", "CALL", "OUT.DAT"}, 2, "profsnd: EDF: no report: cannot open EDF: Is a directory"},
      {{"WORKED.TXT", "M", "N", "CALL", "NOWHERE/OUT.DAT"}, 2,
       "profsnd: WORKED.TXT: no report: cannot write NOWHERE/OUT.DAT: No such file or directory"},
      {{"WORKED.TXT", "M", "N", "CALL", "OUT.DAT", "0"}, 2,
       "profsnd: WORKED.TXT: no report: argument F is not a usable tolerance"},
      {{"WORKED.TXT", "M"}, 2,
       "profsnd: WORKED.TXT: no report: Batch run: argument C (salinity accuracy Y or N) has no default "
       "answer; give it on the command line"},
      {{}, 2, "profsnd: -: no report: Batch run: argument A (the input file) has no default answer; ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    copy_fixtures(dir);
    std::filesystem::create_directory(dir.file("EDF"));
    auto r = run_profsnd(batch_args({}, c.args), "", dir.path(), {}, 30);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    const std::string line = outcome_line(r.errors);
    if (c.line.ends_with("...")) EXPECT_EQ(line.rfind(c.line.substr(0, c.line.size() - 3), 0), 0u) << line;
    else EXPECT_EQ(line, c.line);
    EXPECT_FALSE(has(r.output, "profsnd: ")) << r.output;
    // A failed open is said with its reason, and no argument is missing.
    if (has(line, ": cannot ")) {
      EXPECT_TRUE(has(r.output, "*** ERROR Batch run: the ")) << r.output;
      EXPECT_FALSE(has(r.output, "has no default answer")) << r.output;
      EXPECT_FALSE(has(r.output, "Limit ")) << r.output;
    }
  }
}

// Without bufr-centre the message's originating centre is 65535, missing:
// the line says so and names the setting; with it, nothing is added.
TEST(BatchOutcome, AReportAndItsMessage) {
  TempDir dir;
  copy_fixtures(dir);
  auto r = run_profsnd({"--batch", "--bufr", "WORKED.TXT", "M", "N", "CALL", "OUT.DAT"}, "", dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(outcome_line(r.errors), "profsnd: WORKED.TXT: report OUT.DAT and message OUT.DAT.bufr, 2 levels "
                           "2.0-1000.0 m; quality: position 11 km inland; centre 65535 (missing) sent, set bufr-centre");
  EXPECT_TRUE(has(r.output, "BUFR: originating centre 65535 (missing) sent; the bufr-centre setting "
                            "gives the ship's centre.\nBUFR output is: OUT.DAT.bufr\n"))
      << r.output;
  dir.write("profsnd.conf", "bufr-centre = 78\n");
  r = run_profsnd({"--batch", "--bufr", "WORKED.TXT", "M", "N", "CALL", "OUT.DAT"}, "", dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(outcome_line(r.errors), "profsnd: WORKED.TXT: report OUT.DAT and message OUT.DAT.bufr, 2 levels 2.0-1000.0 m; quality: position 11 km inland");
  EXPECT_FALSE(has(r.output, "originating centre")) << r.output;
}

// A configuration that cannot be saved after an XCTD file fails the pass,
// and the line names it.
// The drop number is lost, not the report.
TEST(BatchOutcome, AConfigurationThatCannotBeSavedCostsNoReport) {
  TempDir dir;
  dir.write("CAST.EDF", read_text(source_path("tests/fixtures/edf/data_fields.edf")));
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  auto r = run_profsnd({"--batch", "CAST.EDF", "X", "X", "SHIP1", "O.TES"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(outcome_line(r.errors).starts_with("profsnd: CAST.EDF: report O.TES,")) << r.errors;
}

// Two levels that share a whole metre become one level of the report: the
// report and its message are written and the line says so.
TEST(BatchOutcome, AReportOfOneLevelIsAReport) {
  TempDir dir;
  dir.write("TWO.TXT", " 062426 1330 45 30 N 065 30 W\n    2.0 15.43 33.12\n    2.3 15.40 33.12\n");
  dir.write("profsnd.conf", "bufr-centre = 78\n");
  auto r = run_profsnd({"--batch", "--bufr", "TWO.TXT", "M", "N", "SHIP1", "O.TES"}, "", dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(outcome_line(r.errors), "profsnd: TWO.TXT: report O.TES and message O.TES.bufr, 1 level 2.0-2.0 m; quality: position 11 km inland");
}

// A message asked for and not made is said after the report: for want of
// the ship's call sign (the run still ends with 0), and when the message
// cannot be written (1).
TEST(BatchOutcome, AReportWithoutItsMessageSaysWhy) {
  TempDir dir;
  copy_fixtures(dir);
  auto r = run_profsnd({"--batch", "--bufr", "WORKED.TXT", "M", "N", "", "OUT.DAT"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(outcome_line(r.errors),
            "profsnd: WORKED.TXT: report OUT.DAT, 2 levels 2.0-1000.0 m; quality: position 11 km inland; no message: no call sign "
            "or wmo-platform-id");

  testing::ProfsndProcess::Options options;
  options.file_size_limit = 100;
  testing::ProfsndProcess run({"--batch", "--bufr", "WORKED.TXT", "M", "N", "CALL", "OUT.DAT"},
                              dir.path(), options);
  EXPECT_EQ(run.wait(), 1) << run.output();
  // Standard error comes last on the process's one output pipe.
  EXPECT_TRUE(run.output().ends_with("profsnd: WORKED.TXT: report OUT.DAT, 2 levels 2.0-1000.0 m; quality: position 11 km inland; "
                                     "no message: BUFR file not written: File too large\n"))
      << run.output();
}

// Out of a batch run a failed open says why and asks again: for the input
// file (ENTER alone then ends the run) and for the output.
TEST(OpenFailures, TheSystemsReasonIsSaidAndAnotherNameAsked) {
  TempDir dir;
  copy_fixtures(dir);
  std::filesystem::create_directory(dir.file("EDF"));
  dir.write("LOCKED.EDF", "x\n");
  ::chmod(dir.file("LOCKED.EDF").c_str(), 0);
  const bool can_lock = ::geteuid() != 0;
  struct Case {
    const char* name;
    const char* reason;
  };
  std::vector<Case> cases = {{"NOSUCH.EDF", "No such file or directory"}, {"EDF", "Is a directory"}};
  if (can_lock) cases.push_back({"LOCKED.EDF", "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run_profsnd({c.name, "X", "X", "CALL", "OUT.DAT"}, "\n", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    const std::string error = std::string("*** ERROR Opening Input File: ") + c.name + ": " + c.reason + "\n";
    ASSERT_TRUE(has(r.output, error)) << r.output;
    EXPECT_TRUE(has(r.output.substr(r.output.find(error)), "Enter Sea-Bird CTD Input path")) << r.output;
    EXPECT_FALSE(has(r.output, ".HDR")) << r.output;
  }

  // The output's folder is missing: another name is asked before the dialog.
  const std::string answers = "GOOD.DAT\n" "N\n" + std::string(10, '\n') + "\n\nN\n\nN\n";
  auto r = run_profsnd({"WORKED.TXT", "M", "N", "CALL", "NOWHERE/OUT.DAT", ".01", ".04"}, answers, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const auto error = r.output.find("*** ERROR Opening File: NOWHERE/OUT.DAT: No such file or directory\n"
                                   "Hit ENTER on following line to create output TESAC file name");
  ASSERT_NE(error, std::string::npos) << r.output;
  EXPECT_LT(error, r.output.find("Limit ")) << r.output;
  EXPECT_EQ(read_text(dir.file("GOOD.DAT")).rfind("KKXX", 0), 0u);
}

}  // namespace
}  // namespace profsnd

namespace profsnd {
namespace {

// The settings files of a ship's PC as an administrator's editors write
// them, read in their order, shown by --show-settings with where each value
// came from; one that is there but cannot be read ends the run.
TEST(SettingsFiles, ThePlacesInTheirOrderAsShownBySettings) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("home/.config/profsnd"));
  std::filesystem::create_directories(dir.file("work"));
  dir.write("home/.config/profsnd/profsnd.conf",
            "\xEF\xBB\xBF# the user's, from a Windows editor\r\nmin-salinity = 31\r\ncall-sign = 'user1'\r\n");
  dir.write("work/profsnd.conf", "# the folder's, with old Mac line ends\rmax-depth = 700\rmin-salinity = 5\r");
  dir.write("named.conf", "ship-name = \"POLAR STAR\"   # quoted\n");
  const std::map<std::string, std::string> env = {{"HOME", dir.file("home")},
                                                  {"XDG_CONFIG_HOME", ""},
                                                  {"PROFSND_CONFIG", dir.file("named.conf")},
                                                  {"PROFSND_BUFR", "yes"},
                                                  {"PROFSND_DISPLAY", "headless"}};
  auto r = testing::run_profsnd({"--no-bufr", "--show-settings"}, "", dir.file("work"), env);
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  const std::string user = dir.file("home/.config/profsnd/profsnd.conf");
  for (const std::string& line : {std::string("min-salinity      = 5                    (profsnd.conf:3)"),
                                 std::string("max-depth         = 700                  (profsnd.conf:2)"),
                                 "call-sign         = USER1                (" + user + ":3)",
                                 "ship-name         = POLAR STAR           (" + dir.file("named.conf") + ":1)",
                                 std::string("bufr              = no                   (--no-bufr)"),
                                 std::string("display           = headless             (PROFSND_DISPLAY)"),
                                 std::string("min-depth         = 2                    (default)")})
    EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << line << "\n" << r.output;

  // A link to nothing, a NUL byte: the run ends before it starts.
  std::filesystem::remove(dir.file("work/profsnd.conf"));
  std::filesystem::create_symlink("gone.conf", dir.file("work/profsnd.conf"));
  r = testing::run_profsnd({"--batch", "WORKED.TXT", "M", "N", "CALL", "OUT.TES"}, "", dir.file("work"), env);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.errors, "profsnd: settings file profsnd.conf: No such file or directory\n");
  std::filesystem::remove(dir.file("work/profsnd.conf"));
  dir.write("work/profsnd.conf", std::string("max-depth = 700\nship-name = A\0B\n", 32));
  r = testing::run_profsnd({"--show-settings"}, "", dir.file("work"), env);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.errors, "profsnd: profsnd.conf:2: a NUL byte in the line\n");
}

}  // namespace
}  // namespace profsnd
