/*
 * Drives the write warning with scripted answers and checks its console output, beeps, return
 * value and abort path. LoggedRun records direct writes and beeps in one list, which fixes their
 * order, while KeyListConsole holds a screen whose cells can be read back. The abort tests work in
 * a temporary current folder, because aborting saves CFSYS.CFG there, and catch the program stop
 * with stop_of.
 */
#include "support/io_error.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/config_file.h"
#include "testkit/screen_log_for_tests.h"
#include "testkit/key_list_console.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::DirectWrite;
using testing::LoggedRun;
using testing::TempDir;
using testing::TestRun;

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

TEST(ReportWriteError, StatusZeroShowsNothing) {
  TestRun t;
  EXPECT_EQ(report_write_error(t.run, "CFSYS.CFG", 0), 0);
  EXPECT_EQ(t.transcript(), "");
  EXPECT_TRUE(t.speaker.tones.empty());
}

TEST(ShowIoError, WarningRowsBeepsErrorLineAndQuestion) {
  LoggedRun t("n\n");
  // The order is foreground, normal background, prompt background, so the words are expected in
  // colour 4 on 7.
  t.run.colours = {7, 1, 4};
  EXPECT_EQ(report_write_error(t.run, "CFSYS.CFG", 13), 1);

  EXPECT_EQ(t.console.clears, 1);
  std::vector<DirectWrite> expected;
  for (int row : {10, 20}) {
    for (int column : {1, 21, 41, 61}) expected.push_back({row, column, "WARNING!", 4, 7});
    // A beep is logged as an entry without a position, so the comparison also proves that a row is
    // complete before its beep sounds.
    expected.push_back({-1, -1, "beep", 1000, -1});
  }
  std::vector<DirectWrite> first(t.console.writes.begin(), t.console.writes.begin() + 10);
  EXPECT_EQ(first, expected);
  ASSERT_FALSE(t.console.cursor_moves.empty());
  EXPECT_EQ(t.console.cursor_moves[0], (std::pair<int, int>{12, 1}));
  EXPECT_NE(t.console.transcript().find("I/O ERROR        13  writing  CFSYS.CFG: Permission denied\n"
                                        "\nDo you want to abort program(Y/N)>N\n"),
            std::string::npos)
      << t.console.transcript();
}

TEST(ShowIoError, OnTheScreen) {
  testing::KeyListConsole screen;
  testing::RecordingSpeaker speaker;
  testing::FixedClock clock;
  Platform platform{&screen, &clock, &speaker, nullptr, nullptr};
  profsnd::Run run(platform);
  run.colours = {7, 1, 4};
  // Old text on row 5 shows that the warning clears the screen first: the row must be blank
  // afterwards.
  screen.screen.write_at(5, 1, "old text", 7, 0);
  screen.type("n\n");
  EXPECT_FALSE(show_io_error(run, "CFSYS.CFG", "writing ", 13));

  const ScreenBuffer& s = screen.screen;
  const std::string warnings = "WARNING!" + std::string(12, ' ') + "WARNING!" +
                               std::string(12, ' ') + "WARNING!" + std::string(12, ' ') +
                               "WARNING!" + std::string(12, ' ');
  for (int row : {10, 20}) {
    EXPECT_EQ(s.row_text(row), warnings) << row;
    for (int column : {1, 21, 41, 61}) {
      EXPECT_EQ(s.cell(row, column).attribute, make_attribute(4, 7));
      EXPECT_EQ(s.cell(row, column + 7).attribute, make_attribute(4, 7));
    }
  }
  EXPECT_EQ(s.row_text(5), std::string(80, ' '));
  // The title ends in four blanks and the code fills six columns, so eight blanks stand before 13.
  EXPECT_EQ(s.row_text(12).rfind("I/O ERROR        13  writing  CFSYS.CFG: Permission denied ", 0), 0u);
  // The question starts a new line after the one the error line ended.
  EXPECT_EQ(s.row_text(13), std::string(80, ' '));
  EXPECT_EQ(s.row_text(14).rfind("Do you want to abort program(Y/N)>N", 0), 0u) << s.row_text(14);
  EXPECT_EQ(speaker.tones, (std::vector<int>{1000, 1000}));
}

TEST(ShowIoError, TheSystemsReasonFollowsTheName) {
  TestRun t("n\n");
  // The padded name must lose its trailing blanks, or they would stand before the colon.
  EXPECT_FALSE(show_io_error(t.run, "CFSYS.CFG   ", "writing ", 5));
  EXPECT_NE(t.transcript().find("I/O ERROR         5  writing  CFSYS.CFG: Input/output error\n"), std::string::npos);
}

TEST(ReportWriteError, AbortClearsTheByteSavesAndStopsWithCodeZero) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t("y\n");
  // Word 11 is stored low byte first at offsets 22 and 23, as 34 12; the abort must turn only the
  // 34 into 00.
  t.run.config.word[11] = 0x1234;
  t.run.config.drop_number() = 18;
  auto stop = testing::stop_of([&] { report_write_error(t.run, "CFSYS.CFG", 28); });
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_EQ(stop->exit_code, 0);
  EXPECT_EQ(stop->message, "Stop - Program terminated.");
  std::string saved = testing::read_text(dir.file("CFSYS.CFG"));
  ASSERT_EQ(saved.size(), 72u);
  EXPECT_EQ(saved[2], 18);
  EXPECT_EQ(saved[22], 0x00);  // the low byte cleared
  EXPECT_EQ(saved[23], 0x12);  // the high byte untouched
}

TEST(ReportWriteError, AbortWhoseSaveFailsShowsTheWarningAgainThenStops) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  ChangeDir in(dir.path());
  // The first answer aborts, the save then fails on the folder named CFSYS.CFG, and the second
  // answer declines; the stop follows all the same.
  TestRun t("y\nn\n");
  auto stop = testing::stop_of([&] { report_write_error(t.run, "CFSYS.CFG", 28); });
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_EQ(stop->exit_code, 0);
  // Two warnings of two rows with four words each make 16, and one beep per row makes 4.
  EXPECT_EQ(count_of(t.transcript(), "WARNING!"), 16);
  EXPECT_EQ(t.speaker.tones.size(), 4u);
}

}  // namespace
}  // namespace profsnd
