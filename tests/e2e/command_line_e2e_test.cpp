// The operator's text dialog through the real binary: the help text, the
// transmission-system word, the seven arguments and their conversions, the
// limits dialog over two passes, and CFSYS.CFG carrying the drop number from
// one run to the next, with the warning when it cannot be saved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

// Plays the program's text dialog by feeding each run a prepared string of answers, then checks
// the exit code, the output and the files left behind. Runs take place in a temporary folder, with
// a startup fixture copied in where a cast is needed. Answers are used up in the order of the
// questions, so a script is joined from pieces: what the arguments leave open, the trace question
// and limit rows, the pauses and plot answer, and last the change question. A question added or
// dropped shifts the answers after it. The configuration tests also compare the bytes of
// CFSYS.CFG.
void copy_fixture(const TempDir& dir, const std::string& name) {
  dir.write(name, read_text(source_path("tests/fixtures/startup/" + name)));
}

// Gives n presses of ENTER. It is a function, so the constants below can call it while they are
// being initialised; those constants must stay in this order, since later ones are built from
// earlier ones.
std::string rows(int n) { return std::string(static_cast<std::size_t>(n), '\n'); }

// "Show entire trace" N and ENTER on the ten limit rows.
const std::string kLimitRows = "N\n" + rows(10);
// After the file is read: the loader's pause, the selection's pause, "Plot
// profiles" N, ENTER under the report.
const std::string kReportAnswers = rows(2) + "N\n" + rows(1);

// The search resumes one character after each hit, so overlapping matches count too: \"aa\" is
// found twice in \"aaa\". The texts counted in this file cannot overlap themselves.
std::size_t count_of(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (auto p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// Compared byte for byte with the start of the output, so spacing counts. After the example line
// come exactly ten empty lines.
const char* const kHelpText =
    "The command line form is: PROFILR A B C D E F G\n"
    "A = CTD Input path\\file name with extension\n"
    "B = Depth units Meters/Decibars (M/D)\n"
    "C = Is salinity accuracy less than 0.02  (Y/N)\n"
    "D = Ship call sign for OBSN 4. ENTER key alone for OBSN 3.\n"
    "E = TESAC output path\\file name with extension\n"
    "F = Temperature tolerance Degrees C\n"
    "G = Salinity tolerance o/oo\n"
    "Example: PROFSND A:INPUT.DAT M Y CALLSIGN C:\\OBSN4\\TESAC.DAT .1 .04\n"
    "\n\n\n\n\n\n\n\n\n\n";

// With no arguments the script answers everything: input, depth units, salinity accuracy, call
// sign, output path, then ENTER on both tolerances. The name is typed in lower case while the file
// is CAST.TXT, so the run also depends on the name being put into upper case.
TEST(CommandLineE2e, NoArgumentsWritesTheHelpTextThenAsksForTheInput) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  auto r = run_profsnd({}, "cast.txt\nM\nY\nabc\nOUT.DAT\n" + rows(2) + kLimitRows +
                               kReportAnswers + "N\n",
                       dir.path());
  // A search backwards from position 0 can match only at the very start, so a result of 0 means
  // \"begins with\". Nothing may be printed before the help text.
  EXPECT_EQ(r.output.rfind(std::string(kHelpText) +
                               "Enter dir command path\\wild card specification, or\n",
                           0),
            0u)
      << r.output;
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file("OUT.DAT")));
}

TEST(CommandLineE2e, HelpAndVersionOptionsAnswerAndExitZero) {
  TempDir dir;
  auto help = run_profsnd({"--help"}, "", dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output.rfind("Usage: profsnd", 0), 0u) << help.output;
  auto version = run_profsnd({"--version"}, "", dir.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.rfind("profsnd ", 0), 0u);
  // Any other word with two dashes is an unknown option, never an input name.
  auto other = run_profsnd({"--input.txt"}, "", dir.path());
  EXPECT_NE(other.exit_code, 0);
  EXPECT_EQ(other.output.find("ERROR Opening Input File"), std::string::npos);
  EXPECT_NE(other.errors.find("--input.txt"), std::string::npos);
}

// The options as getopt_long takes them, through the real program: a
// refusal is one line on standard error with exit code 2, before anything
// is read or written.
TEST(CommandLineE2e, OptionsAsGetoptLongTakesThem) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* output_start;
    const char* errors;
  } cases[] = {
      {{"-V"}, 0, "profsnd ", ""},
      {{"--vers"}, 0, "profsnd ", ""},
      {{"-h"}, 0, "Usage: profsnd", ""},
      {{"-x", "CAST.TXT"}, 2, "", "profsnd: unknown option -x. Try 'profsnd --help'.\n"},
      {{"--batch=yes", "CAST.TXT"}, 2, "", "profsnd: option --batch takes no value: --batch=yes. Try 'profsnd --help'.\n"},
      {{"--c", "x", "CAST.TXT"}, 2, "", "profsnd: ambiguous option --c (--config, --call-sign). Try 'profsnd --help'.\n"},
      {{"CAST.TXT", "M", "Y", "CALL", "OUT.DAT", ".01", ".04", "extra"}, 2, "",
       "profsnd: a word after G: extra (the arguments are A to G). Try 'profsnd --help'.\n"},
      {{"-q", "CAST.TXT"}, 2, "", "profsnd: --quiet is for batch runs (with --batch). Try 'profsnd --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto r = run_profsnd(c.args, "", dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.errors;
    EXPECT_EQ(r.output.rfind(c.output_start, 0), 0u) << r.output;
    EXPECT_EQ(r.errors, c.errors);
  }
  // Abbreviations, --name=value and -- before a name that starts with a dash.
  dir.write("-CAST.TXT", read_text(dir.file("CAST.TXT")));
  auto r = run_profsnd({"--bat", "-q", "--call=dbbh", "--", "-CAST.TXT", "M", "Y"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors.rfind("profsnd: -CAST.TXT: report ", 0), 0u) << r.errors;
}

// An option after the positional words ends the run before any question:
// taken as a setting, a misplaced --batch would leave a script's run
// waiting for answers.
TEST(CommandLineE2e, OptionAfterThePositionalWordsEndsTheRunWithCodeTwo) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"CAST.TXT", "--batch"},
        std::vector<std::string>{"CAST.TXT", "M", "Y", "CALL", "OUT.DAT", ".01", ".04", "--bufr"},
        std::vector<std::string>{"--plain", "OBSN4", "--batch"}}) {
    SCOPED_TRACE(args.back());
    auto r = run_profsnd(args, "N\n" + kLimitRows + kReportAnswers + "N\n", dir.path());
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "profsnd: options go before the input file: " + args.back() +
                            ". Try 'profsnd --help'.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
  }
}

TEST(CommandLineE2e, TransmissionSystemWordAsksNoCallSignAndWritesTesacDat) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  auto r = run_profsnd({"OBSN4"}, "cast.txt\nM\nY\n" + rows(2) + kLimitRows + kReportAnswers + "N\n",
                       dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.rfind("Enter dir command path\\wild card specification, or\n", 0), 0u);
  EXPECT_EQ(r.output.find("Hit ENTER for OBSN interface"), std::string::npos);
  EXPECT_EQ(r.output.find("Hit ENTER on following line"), std::string::npos);
  // The summary line with the name as typed, then exactly ten empty lines;
  // the station table names the file as it is on the disk.
  const std::string summary = "PROFSND cast.txt M Y ] TESAC.DAT 0.0100.040\n";
  const auto at = r.output.find(summary);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find_first_not_of('\n', at + summary.size()), at + summary.size() + 10)
      << r.output;
  EXPECT_NE(r.output.find("Input CTD file: CAST.TXT "), std::string::npos) << r.output;
  const std::string report = read_text(dir.file("TESAC.DAT"));
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.rfind("KKXX", 0), 0u);
  // The no-call-sign marker closes the report.
  EXPECT_NE(report.find("]        "), std::string::npos) << report;
  EXPECT_EQ(report.find_first_not_of(" \r\n", report.find(']') + 1), std::string::npos) << report;
}

TEST(CommandLineE2e, LowerCaseModeWordIsAnInputName) {
  TempDir dir;
  // A Sea-Bird name: its header file is not found, before any question
  // about the cast.
  auto r = run_profsnd({"obsn4"}, "\n", dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output.find("Hit ENTER for OBSN interface"), std::string::npos);
  EXPECT_NE(r.output.find("*** ERROR Opening Input File: obsn4.HDR"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("TESAC.DAT")));
}

// The input is empty and the whole output is compared, so a single prompt character would fail the
// test.
TEST(CommandLineE2e, BlankOrOneCharacterArgumentAEndsTheRunWithoutAPrompt) {
  for (const char* a : {"", "   ", "x"}) {
    TempDir dir;
    auto r = run_profsnd({a}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1) << "[" << a << "]\n" << r.output;
    EXPECT_EQ(r.output, "Return code 1\n") << "[" << a << "]";
  }
}

TEST(CommandLineE2e, AllSevenArgumentsLeaveOnlyTheYesNoQuestions) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  auto r = run_profsnd({"cast.txt", "m", "Y", "abc", "OUT.DAT", "1", ".1"},
                       kLimitRows + kReportAnswers + "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const char* question : {"Are depths in", "Is situ salinity", "Hit ENTER for OBSN",
                               "Hit ENTER on following", "Temp tolerance  ", "Salt tolerance",
                               "Enter Sea-Bird"})
    EXPECT_EQ(r.output.find(question), std::string::npos) << question;
  EXPECT_NE(r.output.find("Temp tolerance 1 read as 0.001\n"), std::string::npos) << r.output;
  // The letters upper-cased as the report and the message read them, the
  // name as typed.
  EXPECT_NE(r.output.find("PROFSND cast.txt M Y ABC OUT.DAT 0.0010.100\n"), std::string::npos)
      << r.output;
  const std::string report = read_text(dir.file("OUT.DAT"));
  // The call sign closes the report: ABC and six blanks.
  EXPECT_NE(report.find("ABC      "), std::string::npos) << report;
  EXPECT_EQ(report.find_first_not_of(" \r\n", report.find("ABC") + 3), std::string::npos);
}

TEST(CommandLineE2e, TemperatureToleranceArgumentHasThreeImpliedDecimals) {
  // Without a decimal point the last three digits count as decimals, so 1 becomes 0.001. A typed
  // point overrides this: .1 stays 0.100, and 0.0123 is shown as 0.012 because the summary has
  // three decimals.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "0.001"}, {".1", "0.100"}, {"0.0123", "0.012"}};
  for (const auto& [argument, shown] : cases) {
    TempDir dir;
    copy_fixture(dir, "CAST.TXT");
    // "Show entire trace" Y, then the summary line; the run ends at the first
    // question that has no answer left.
    auto r =
        run_profsnd({"CAST.TXT", "M", "Y", "ABC", "OUT.DAT", argument, ".04"}, "Y\n", dir.path());
    EXPECT_NE(r.output.find(std::string("PROFSND CAST.TXT M Y ABC OUT.DAT ") + shown + "0.040\n"),
              std::string::npos)
        << argument << "\n"
        << r.output;
  }
}

TEST(CommandLineE2e, ToleranceArgumentThatIsNotANumberStops) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  auto r = run_profsnd({"CAST.TXT", "M", "Y", "ABC", "OUT.DAT", "abc", ".04"}, "", dir.path());
  EXPECT_NE(r.exit_code, 0);
  // The search is case-sensitive, so the call sign ABC cannot satisfy it; the rejected tolerance
  // itself has to appear in the output.
  EXPECT_NE(r.output.find("abc"), std::string::npos);
  EXPECT_EQ(r.output.find("Show entire trace"), std::string::npos);
}

TEST(CommandLineE2e, ChangeLoopShowsTheLastValuesAndTheDefaultsAgain) {
  TempDir dir;
  copy_fixture(dir, "CAST.TXT");
  // Only five arguments are given, so each pass asks for both tolerances. The first pass types
  // 0.02 and 0.05, and its closing Y starts the second.
  const std::string first_pass = "0.02\n0.05\n" + kLimitRows + kReportAnswers + "Y\n";
  const std::string second_pass = rows(2) + kLimitRows + kReportAnswers + "N\n";
  auto r = run_profsnd({"CAST.TXT", "M", "Y", "ABC", "OUT.DAT"}, first_pass + second_pass,
                       dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The echoed Y marks where the second pass begins. Cutting the output here keeps the rows of the
  // first pass from satisfying the checks below.
  auto second = r.output.find("Change tolerences and/or limits(Y/N)>Y");
  ASSERT_NE(second, std::string::npos) << r.output;
  const std::string later = r.output.substr(second);
  // The first column holds the value last used and the second the default.
  EXPECT_NE(later.find("      Temp tolerance      0.02    0.01  \n"
                       "      Salt tolerance      0.05    0.04  \n"),
            std::string::npos)
      << later;
  // The limit rows show the extremes of the profile read on the first pass.
  EXPECT_NE(later.find("       Minimum depth      2.00    2.00  \n"
                       "       Maximum depth    500.00 1100.00  \n"
                       " Minimum temperature      4.05   -2.00  \n"
                       " Maximum temperature     15.43   34.00  \n"),
            std::string::npos)
      << later;
  EXPECT_NE(later.find(" Minimum salinity        33.12   32.00  \n"
                       " Maximum salinity        34.91   37.00  \n"),
            std::string::npos);
  // ENTER takes the default and not the last value: the summary is back at 0.010 and 0.040,
  // although 0.02 and 0.05 were shown beside them.
  EXPECT_NE(later.find("PROFSND CAST.TXT M Y ABC OUT.DAT 0.0100.040\n"), std::string::npos);
  EXPECT_EQ(count_of(r.output, "Show entire trace(Y/N)>N"), 2u);
}

// Answers for a TSK cast named XCTD1.CSV in transmission-system mode, the
// drop number 18, up to the save of the configuration.
const std::string kTskUpToSave = "xctd1.csv\n18\n" + rows(2) + kLimitRows + rows(1);

// Builds a 72-byte block in which neighbouring bytes differ, running from 0x41 to 0x88 before the
// overrides, so a shifted or lost byte shows up in a comparison. Bytes 2 and 3 hold the drop
// number, low byte first, here 17.
std::string sample_config() {
  std::string b(72, '\0');
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(0x41 + i);
  b[2] = 17;
  b[3] = 0;
  b[16] = 0;  // no printer
  b[17] = 0;
  return b;
}

TEST(ConfigFileE2e, DropNumberIsSavedAndEveryOtherByteKept) {
  TempDir dir;
  copy_fixture(dir, "XCTD1.CSV");
  const std::string image = sample_config();
  dir.write("CFSYS.CFG", image);
  // The save falls between the two pauses: the shared script ends with the first, and the rest is
  // the second pause, no plot, ENTER under the report and no change.
  auto r = run_profsnd({"OBSN4"}, kTskUpToSave + rows(1) + "N\n" + rows(1) + "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::string expected = image;
  // Going from 17 to 18 touches the low byte alone, as the high byte is already 0.
  expected[2] = 18;
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), expected);
}

TEST(ConfigFileE2e, DropNumberIsReadFromTheFirstThreeCharactersOfTheAnswer) {
  // A blank inside the three characters is skipped, so \"1 8\" gives 18. An empty answer gives 0,
  // \"12345\" is cut to 123, and \" -5\" just fits with its sign.
  const std::pair<const char*, int> cases[] = {{"1 8", 18}, {"", 0}, {"12345", 123}, {" -5", -5}};
  for (const auto& [answer, drop_number] : cases) {
    TempDir dir;
    copy_fixture(dir, "XCTD1.CSV");
    auto r = run_profsnd({"OBSN4"},
                         "xctd1.csv\n" + std::string(answer) + "\n" + rows(2) + kLimitRows +
                             rows(1) + rows(1) + "N\n" + rows(1) + "N\n",
                         dir.path());
    EXPECT_EQ(r.exit_code, 0) << answer << "\n" << r.output;
    const std::string saved = read_text(dir.file("CFSYS.CFG"));
    // Stops here on a wrong size, because the next check indexes into the text.
    ASSERT_EQ(saved.size(), 72u) << answer;
    // The masks undo the sign extension of char before the bytes are joined. For -5 the bytes are
    // FB and FF, which make 0xFFFB, and the cast to 16 bits turns that back into -5.
    EXPECT_EQ(static_cast<std::int16_t>((saved[2] & 0xFF) | ((saved[3] & 0xFF) << 8)), drop_number)
        << answer;
  }
}

TEST(ConfigFileE2e, ShortOrMissingFileRunsOnAndTheSaveWritesTheWholeBlock) {
  for (bool short_file : {true, false}) {
    TempDir dir;
    copy_fixture(dir, "XCTD1.CSV");
    if (short_file) dir.write("CFSYS.CFG", sample_config().substr(0, 10));
    auto r = run_profsnd({"OBSN4"}, kTskUpToSave + rows(1) + "N\n" + rows(1) + "N\n", dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // Bytes that the old file did not supply are expected as zero: from byte 10 on for the short
    // file, and the whole block for the missing one, apart from the new drop number.
    std::string expected(72, '\0');
    if (short_file) expected.replace(0, 10, sample_config().substr(0, 10));
    expected[2] = 18;
    EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), expected) << short_file;
  }
}

// A CFSYS.CFG that cannot be written: a folder of that name (fails for every
// user, root included). The drop number is lost, not the cast.
TEST(ConfigFileE2e, SaveThatFailsShowsTheWarningAndTheRunGoesOnWithItsReport) {
  TempDir dir;
  copy_fixture(dir, "XCTD1.CSV");
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  auto r = run_profsnd({"OBSN4"}, kTskUpToSave + "N\n" + rows(1) + "N\n" + rows(1) + "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(count_of(r.output, "WARNING!"), 8u);
  EXPECT_NE(r.output.find("I/O ERROR        21  writing  CFSYS.CFG: Is a directory\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Do you want to abort program(Y/N)>N\nDrop number 18 not kept: CFSYS.CFG: Is a directory\n"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Plot profiles(Y/N)>N"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("TESAC.DAT")));
}

// A batch run updates the CFSYS.CFG of its folder but makes none; one that
// cannot be written is answered N at the warning and the report is made.
TEST(ConfigFileE2e, BatchRunsKeepTheirReportWhateverBecomesOfTheDropNumber) {
  TempDir dir;
  copy_fixture(dir, "XCTD1.CSV");
  const std::vector<std::string> args = {"--batch", "xctd1.csv", "X", "X", "CALL", "OUT.DAT"};
  auto r = run_profsnd(args, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("CFSYS.CFG")));
  const std::string image = sample_config();
  dir.write("CFSYS.CFG", image);
  r = run_profsnd(args, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::string expected = image;
  expected[2] = 0;  // the drop number a batch run answers
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), expected);
  std::filesystem::remove(dir.file("CFSYS.CFG"));
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  std::filesystem::remove(dir.file("OUT.DAT"));
  r = run_profsnd(args, "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Drop number 0 not kept: CFSYS.CFG: Is a directory\n"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file("OUT.DAT")));
}

TEST(ConfigFileE2e, AbortFromTheWarningStopsWithCodeZero) {
  TempDir dir;
  copy_fixture(dir, "XCTD1.CSV");
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  // Y: the abort path saves again, which fails again; N there, then the stop.
  auto r = run_profsnd({"OBSN4"}, kTskUpToSave + "Y\n" + "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Two failed saves of eight words each.
  EXPECT_EQ(count_of(r.output, "WARNING!"), 16u);
  const std::string tail = "Stop - Program terminated.\n";
  // Without this guard a shorter output would make the subtraction below wrap around and substr
  // throw.
  ASSERT_GE(r.output.size(), tail.size());
  EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << r.output;
  EXPECT_EQ(r.output.find("Change tolerences"), std::string::npos);
}

TEST(ConfigFileE2e, ReadOnlyFolderShowsTheWarningAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  TempDir dir;
  copy_fixture(dir, "XCTD1.CSV");
  const std::string image = sample_config();
  dir.write("CFSYS.CFG", image);
  ::chmod(dir.path().c_str(), 0555);
  // Mode 0555 forbids creating, renaming or removing entries in the folder, yet the old file can
  // still be read. Y and N follow the same abort path as in the test above.
  auto r = run_profsnd({"OBSN4"}, kTskUpToSave + "Y\n" + "N\n", dir.path());
  ::chmod(dir.path().c_str(), 0755);
  // The folder is made writable again before any check, so its files can be deleted whatever the
  // result.
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("  writing  CFSYS.CFG\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Stop - Program terminated."), std::string::npos);
  // The failed saves must leave the old drop number 17 and all other bytes in place, not a
  // truncated or half-written file.
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), image);
}

}  // namespace
}  // namespace profsnd
