// The TESAC output: the file and its name, the console view of the station,
// the level table and the report, and the failures that must leave the
// previous report whole.
#include "tesac/tesac_output.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/os/files.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::read_text;
using testing::TempDir;
using testing::TestRun;

// The station of 31 December 1993, 23:05, 45 30 N 065 30 W read from
// CAST.TXT, with n selected levels: the worked pair, or a regular series.
void set_station(Run& run, int n) {
  StationHeader& h = run.header;
  h.day = 31, h.month = 12, h.year = 1993, h.hour = 23, h.minute = 5;
  h.lat_degrees = 45, h.lat_minutes = 30, h.lat_hemisphere = 'N';
  h.lon_degrees = 65, h.lon_minutes = 30, h.lon_hemisphere = 'W';
  h.salinity_accurate = 'N';
  h.call_sign = "CALLSIGN";
  h.input_name = "CAST.TXT";
  h.level_count = static_cast<std::int16_t>(n);
  h.point_count = static_cast<std::int16_t>(n);
  // Levels count from 1, as the table code reads them; element 0 of point_level and point_kind is
  // left as it was.
  for (int l = 1; l <= n; ++l) {
    auto k = static_cast<std::size_t>(l);
    h.point_level[k] = static_cast<std::int16_t>(l);
    // Kinds run 1, 2, 3, 0 and the last level gets 0, so five levels are marked T, S, B, blank,
    // blank and every branch of the mark is shown.
    h.point_kind[k] = static_cast<std::int16_t>(l < n ? l % 4 : 0);
    // A count of 2 gives the worked pair; any other count gives 10 m steps, 1 degree colder and
    // 0.01 saltier each, so level 3 is 30.0 m, 17.00 and 35.03.
    run.profile.depth(l) = n == 2 ? (l == 1 ? 2.0f : 1000.0f) : 10.0f * static_cast<float>(l);
    run.profile.temperature(l) = n == 2 ? (l == 1 ? 25.43f : 4.05f) : 20.0f - static_cast<float>(l);
    run.profile.salinity(l) = n == 2 ? (l == 1 ? 35.12f : 34.91f) : 35.0f + 0.01f * static_cast<float>(l);
  }
}

// Splits at each newline and drops it. Text that ends in a newline gives no empty last element, so
// the size is the number of records shown; a last piece without a newline is kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find('\n', start)) != std::string::npos; start = p + 1)
    v.push_back(text.substr(start, p - start));
  if (start < text.size()) v.push_back(text.substr(start));
  return v;
}

// Sorted because the directory iterator promises no order. Names that begin with a dot are listed
// too, so a temporary file left behind would show up in the comparisons.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TesacOutput, WorkedReportToTheGeneratedName) {
  TempDir dir;
  ChangeDir in(dir.path());
  // The one newline answers the pause between the level table and the report.
  TestRun t("\n");
  set_station(t.run, 2);
  encode_tesac(t.run);
  EXPECT_EQ(t.run.header.status, 0);
  EXPECT_EQ(t.run.header.output_name, "T931231.023");
  // The file runs the groups together without blanks, where the console sets them apart. The call
  // sign fills nine characters, hence the blank before the newline.
  EXPECT_EQ(read_text(dir.file("T931231.023")),
            "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN \n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"T931231.023"});
  EXPECT_EQ(t.transcript(),
            "Input CTD file: CAST.TXT                        12/31/93  23:05 GMT\n"
            "File to send to OBSN: T931231.023               45 30 N  065 30 W\n"
            "\n"
            "Depth(m)    Temp(c)     Sal(o/oo)     Depth(m)    Temp(c)     Sal(o/oo)\n"
            "   2.0    T  25.43       35.12        1000.0        4.05       34.91\n"
            "(T=Temp point, S=Salt point, B=Both)  Hit ENTER to continue\n"
            "KKXX 31123 2305/ 74530 06530 88882\n"
            "20002 32543 43512 21000 30405 43491\n"
            "CALLSIGN\n"
            "TESAC output is: T931231.023\n");
}

// Names of the full 40 characters run past position 50; the date and the
// position still start there; a name too long for its field shows "..." and
// its end.
TEST(TesacOutput, StationRecordsKeepPosition50ForLongNames) {
  TempDir dir;
  ChangeDir in(dir.path());
  // One ENTER for each of the two encode_tesac calls below.
  TestRun t("\n\n");
  set_station(t.run, 2);
  t.run.header.input_name = "CRUISE\\LEG2\\STATIONS\\NORTH\\CAST00001.TXT";
  t.run.header.output_name = "REPORT_FOR_THE_TRANSMISSION_SYSTEM_1.DAT";
  encode_tesac(t.run);
  ASSERT_EQ(t.run.header.status, 0);
  EXPECT_TRUE(file_exists("REPORT_FOR_THE_TRANSMISSION_SYSTEM_1.DAT"));
  auto lines = lines_of(t.transcript());
  ASSERT_GE(lines.size(), 2u);
  // Display columns are record positions less the carriage control.
  EXPECT_EQ(lines[0], "Input CTD file: ...STATIONS\\NORTH\\CAST00001.TXT 12/31/93  23:05 GMT");
  // The label takes 23 characters with its carriage control, which leaves 50 - 2 - 23 = 25 for the
  // name: three dots and its last 22 characters.
  EXPECT_EQ(lines[1], "File to send to OBSN: ...NSMISSION_SYSTEM_1.DAT 45 30 N  065 30 W");
  t.run.header.output_name = "SHORT.DAT";
  encode_tesac(t.run);
  // Label and name take 23 + 9 = 32 characters, so 17 blanks fill the record up to 49 and the
  // position starts at 50.
  EXPECT_NE(t.transcript().find("File to send to OBSN: SHORT.DAT" + std::string(17, ' ') + "45 30 N"), std::string::npos);
}

TEST(TesacOutput, GeneratedNameHasYearMonthDayAndHour) {
  StationHeader h;
  h.year = 2001, h.month = 1, h.day = 5, h.hour = 7;
  // The year is cut to two digits and every part keeps its leading zero: 01, 01, 05, then ".0" and
  // 07.
  EXPECT_EQ(generated_output_name(h), "T010105.007");
}

TEST(TesacOutput, FiveLevelsFillTheLeftColumnFirst) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t("\n");
  set_station(t.run, 5);
  t.run.header.output_name = "OUT.DAT";
  encode_tesac(t.run);
  auto lines = lines_of(t.transcript());
  ASSERT_GE(lines.size(), 8u);
  // Element 4 is the first table row, after two station records, a blank one and the headings.
  // With five levels the left column holds 3 and the right 2, so level 1 stands beside level 4 and
  // level 3 ends alone.
  EXPECT_EQ(lines[4], "  10.0    T  19.00       35.01          40.0       16.00       35.04");
  EXPECT_EQ(lines[5], "  20.0    S  18.00       35.02          50.0       15.00       35.05");
  EXPECT_EQ(lines[6], "  30.0    B  17.00       35.03");
  EXPECT_EQ(lines[7], "(T=Temp point, S=Salt point, B=Both)  Hit ENTER to continue");
}

TEST(TesacOutput, EightLevelsTakeTwoReportRecordsOfLevelGroups) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t("\n");
  set_station(t.run, 8);
  t.run.header.call_sign = kNoCallSign;
  t.run.header.output_name = "OUT.DAT";
  encode_tesac(t.run);
  auto lines = lines_of(t.transcript());
  // Four station records, four table rows, the prompt, one record of station groups, two of level
  // groups, the call sign and the output name.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[4], "  10.0    T  19.00       35.01          50.0    T  15.00       35.05");
  EXPECT_EQ(lines[7], "  40.0       16.00       35.04          80.0       12.00       35.08");
  // Eight levels of three groups make 24, which fill two records of twelve.
  EXPECT_EQ(lines[10], "20010 31900 43501 20020 31800 43502 20030 31700 43503 20040 31600 43504");
  EXPECT_EQ(lines[11], "20050 31500 43505 20060 31400 43506 20070 31300 43507 20080 31200 43508");
  // The console shows the call sign trimmed; the file keeps its padding, as checked below.
  EXPECT_EQ(lines[12], "]");
  std::string file = read_text(dir.file("OUT.DAT"));
  // 38 characters for the identifier, the five station groups and the nine of the call sign, 15
  // for each level's three groups, and the newline.
  EXPECT_EQ(file.size(), 38u + 15u * 8u + 1u);
  EXPECT_EQ(file.substr(file.size() - 10), "]        \n");
}

TEST(TesacOutput, TemperatureOnlyCastShowsNoSalinity) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t("\n");
  set_station(t.run, 2);
  t.run.temperature_only = true;
  encode_tesac(t.run);
  auto lines = lines_of(t.transcript());
  ASSERT_GE(lines.size(), 8u);
  // Twelve blanks stand in for the salinity, so the right half still starts at its own column.
  EXPECT_EQ(lines[4], "   2.0    T  25.43                    1000.0        4.05            ");
  // The last group ends in 0 instead of 2 when no salinity follows, and each level has two groups
  // instead of three.
  EXPECT_EQ(lines[6], "KKXX 31123 2305/ 74530 06530 88880");
  EXPECT_EQ(lines[7], "20002 32543 21000 30405");
  EXPECT_EQ(read_text(dir.file("T931231.023")),
            "KKXX311232305/74530065308888020002325432100030405CALLSIGN \n");
}

TEST(TesacOutput, ALaterReportReplacesTheFileWhole) {
  TempDir dir;
  ChangeDir in(dir.path());
  // Far longer than the 69 bytes of the last report, so writing over it in place would leave old
  // text after the new line.
  dir.write("OUT.DAT", std::string(600, 'x') + "\nsecond line\n");
  TestRun t("\n\n");
  set_station(t.run, 8);
  t.run.header.output_name = "OUT.DAT";
  encode_tesac(t.run);
  set_station(t.run, 2);
  t.run.header.output_name = "OUT.DAT";
  encode_tesac(t.run);
  EXPECT_EQ(t.run.header.status, 0);
  EXPECT_EQ(read_text(dir.file("OUT.DAT")),
            "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN \n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"OUT.DAT"});
}

TEST(TesacOutput, FolderThatDoesNotExistGivesTheOpenError) {
  TempDir dir;
  ChangeDir in(dir.path());
  // No answers are supplied: the table and its pause come only once the file is in place, which
  // this run does not reach.
  TestRun t;
  set_station(t.run, 2);
  // The error expected below shows that the backslash is taken as a folder separator; as a plain
  // character of the name it would not stop the file from being created.
  t.run.header.output_name = "NOWHERE\\OUT.DAT";
  encode_tesac(t.run);
  EXPECT_EQ(t.run.header.status, 1);
  EXPECT_EQ(t.transcript(),
            "*** ERROR Report not written: No such file or directory\n"
            "*** ERROR Opening File: NOWHERE\\OUT.DAT\n");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// A file-size limit makes the write fail after the temporary file was
// created; it holds for every user, root included. The limit is set in a
// child process so that the test program keeps its own.
TEST(TesacOutput, WriteFailureLeavesThePreviousReportWhole) {
  TempDir dir;
  const std::string old_report = "KKXX010100000/100000000088882200023000043500]        \n";
  dir.write("OUT.DAT", old_report);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child reports by exit code, since a failed expectation recorded in its own memory would
  // not reach the parent. Leaving through _exit also keeps it from running the destructors of its
  // copies of the parent's objects.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Below the 69 bytes of the report, so the write cannot complete. With SIGXFSZ ignored, the
    // write past the limit fails with an error instead of ending the process. Only the soft limit
    // is lowered, which needs no privilege.
    limit.rlim_cur = 20;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(11);
    TestRun t;
    set_station(t.run, 2);
    t.run.header.output_name = "OUT.DAT";
    encode_tesac(t.run);
    if (t.run.header.status != 1) ::_exit(12);
    if (t.transcript() != "*** ERROR Report not written: File too large\n"
                          "*** ERROR Writing File: OUT.DAT\n")
      ::_exit(13);
    ::_exit(0);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A child ended by a signal has no exit code to read, so this must hold before the next check
  // means anything.
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "10: no limit, 12: status, 13: console";
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), old_report);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"OUT.DAT"});
}

// A folder where files can be made but not renamed or removed (append-only)
// stands for one that turned read-only after the temporary file was made:
// the message names the rename that failed and the temporary file left.
TEST(TesacOutput, RenameFailureNamesTheRenameAndTheTemporaryFileLeft) {
  TempDir dir;
  ChangeDir in(dir.path());
  // Declared after dir and so destroyed before it; the order matters because nothing can be
  // removed from the folder while the flag is set.
  testing::InodeFlag append_only(dir.path(), FS_APPEND_FL);
  if (!append_only.ok()) GTEST_SKIP() << "no append-only folders here (needs root and a file system that keeps them)";
  TestRun t;
  set_station(t.run, 2);
  t.run.header.output_name = "OUT.DAT";
  encode_tesac(t.run);
  EXPECT_EQ(t.run.header.status, 1);
  const std::vector<std::string> left = files_in(dir.path());
  // Just the temporary file: the rename failed, so OUT.DAT does not exist.
  ASSERT_EQ(left.size(), 1u);
  const std::string temporary = left[0];
  // Finding the text at position 0 is a prefix test; whatever follows ".tmp" is left open, which
  // is why the messages below use the name read from the folder.
  EXPECT_EQ(temporary.rfind(".OUT.DAT." + std::to_string(::getpid()) + ".tmp", 0), 0u) << temporary;
  // The failed rename comes first, then the failed removal of the temporary file, and last the
  // general error for the report.
  EXPECT_EQ(t.transcript(), "*** ERROR Renaming File: " + temporary +
                                " to OUT.DAT: Operation not permitted\n"
                                "*** ERROR Temporary file not removed: " + temporary + "\n"
                                "*** ERROR Writing File: OUT.DAT\n");
}

}  // namespace
}  // namespace profsnd
