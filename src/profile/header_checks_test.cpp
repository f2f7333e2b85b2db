/*
 * Tests the shared header handling through a TestRun, which takes the console input as a script
 * and gives back what was written as a transcript. Free-text positions go through parse(), which
 * runs parse_position on a blank-padded buffer, and expect_positions(), which compares the outcome
 * with rows of a table. The other tests call typed positions, time confirmations, header lines and
 * the date and time check directly. Those that read a header line first write a file into a
 * TempDir and open it as the run's data file.
 */
#include "profile/header_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// The starting values are ones parse_position does not produce, so an output it failed to set
// shows up as a mismatch in both accepted and refused cases.
struct Parsed {
  std::int16_t degrees = -1;
  float minutes = -1.0f;
  char hemisphere = '?';
  std::int16_t status = -1;
  std::string transcript;
};

// The default script holds one blank line because a refused text ends in a pause that reads the
// console. The text must fit in 80 characters.
Parsed parse(const std::string& text, std::string_view letters, int limit,
             const std::string& script = "\n") {
  TestRun t(script);
  char buf[80];
  // parse_position gets a length rather than a terminated string, so the rest of the field is
  // blanks, which it trims, and the text is copied without its terminator.
  std::memset(buf, ' ', sizeof buf);
  std::memcpy(buf, text.data(), text.size());
  Parsed p;
  parse_position(t.run, buf, 80, letters, limit, p.degrees, p.minutes, p.hemisphere, p.status);
  p.transcript = t.transcript();
  return p;
}

// For a refused text, degrees and minutes are 0, but hemisphere is still the letter chosen.
// stored_minutes is the rounded value and can reach 60: 59.999 is accepted as below 60 and then
// rounds up.
struct PositionCase {
  const char* text;
  bool latitude;
  int degrees;
  float minutes;
  char hemisphere;
  int stored_minutes;
  bool ok;
};

// Each text parsed as a latitude or longitude: its status, the values kept
// and, with message, whether the format error was said.
template <std::size_t N>
void expect_positions(const PositionCase (&cases)[N], bool message) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    Parsed p = parse(c.text, c.latitude ? "NS" : "WE", c.latitude ? 90 : 180);
    EXPECT_EQ(p.status, c.ok ? 0 : 1);
    EXPECT_EQ(p.degrees, c.degrees);
    EXPECT_NEAR(p.minutes, c.minutes, 0.001f);
    EXPECT_EQ(p.hemisphere, c.hemisphere);
    // Halves round away from zero, so 49.5 gives 50 and 12.5 gives 13.
    EXPECT_EQ(round_minutes(p.minutes), c.stored_minutes);
    if (message) {
      // The message must appear exactly when the text is refused, so an accepted text that writes
      // it fails as well.
      EXPECT_EQ(p.transcript.find("Position format error.") != std::string::npos, !c.ok) << p.transcript;
    }
  }
}

TEST(ParsePosition, TableOfTexts) {
  // A fraction of a degree becomes minutes: 47.82222 leaves 0.82222 * 60 = 49.3332. Seconds are
  // added to the minutes: 47 49 20 gives 49 + 20 / 60 = 49.3333. In "unknown S" the N inside the
  // word selects the default letter, and the text is then refused for having no digit. The minus
  // in "-33 12.5 s" is skipped like any other character that is not a digit; only the letter
  // decides the side.
  const PositionCase cases[] = {
      {"47 49.33N", true, 47, 49.33f, 'N', 49, true},
      {"47 49.5 S", true, 47, 49.5f, 'S', 50, true},
      {"47.5", true, 47, 30.0f, 'N', 30, true},
      {"47.5", false, 47, 30.0f, 'W', 30, true},
      {"47.82222 N", true, 47, 49.3332f, 'N', 49, true},
      {"47 49 20 N", true, 47, 49.3333f, 'N', 49, true},
      {"90 00.00 N", true, 90, 0.0f, 'N', 0, true},
      {"180 00 e", false, 180, 0.0f, 'E', 0, true},
      {"180 59.9 e", false, 0, 0.0f, 'E', 0, false},    // past the date line
      {"90 0.1 N", true, 0, 0.0f, 'N', 0, false},       // past the pole
      {"90 0 1 S", true, 0, 0.0f, 'S', 0, false},
      {"90.01 N", true, 0, 0.0f, 'N', 0, false},
      {"180 0 0.5 W", false, 0, 0.0f, 'W', 0, false},
      {"45 59.999 N", true, 45, 59.999f, 'N', 60, true},
      {"12 30 E", false, 12, 30.0f, 'E', 30, true},
      {"12 30 EW", false, 12, 30.0f, 'W', 30, true},
      {"125 22.16 west", false, 125, 22.16f, 'W', 22, true},
      {"N44 41.056", true, 44, 41.056f, 'N', 41, true},
      {"-33 12.5 s", true, 33, 12.5f, 'S', 13, true},
      {"21;28;17.89274 N", true, 21, 28.2982f, 'N', 28, true},
      {"91 00 N", true, 0, 0.0f, 'N', 0, false},
      {"181 00 E", false, 0, 0.0f, 'E', 0, false},
      {"45 60.0 N", true, 0, 0.0f, 'N', 0, false},
      {"45 59.99999999 N", true, 0, 0.0f, 'N', 0, false},  // 60 as a 32-bit real
      {"47 49.33.2 N", true, 0, 0.0f, 'N', 0, false},
      {"", true, 0, 0.0f, 'N', 0, false},
      {"", false, 0, 0.0f, 'W', 0, false},
      {"unknown S", true, 0, 0.0f, 'N', 0, false},
  };
  expect_positions(cases, false);
}

// Damaged texts are refused instead of read as a position elsewhere; the
// forms operators type keep their reading.
TEST(ParsePosition, TextsHoldingMoreThanAPositionAreFormatErrors) {
  // In "025 1e308 W" the E touches a number while W is the chosen letter, so the text is refused
  // before 308 can count as minutes. "47. 30 N" passes because a point with no digit after it does
  // not count as a fraction. 12 minutes 59.9 seconds is 12.9983, stored as 13.
  const PositionCase cases[] = {
      {"025 1e308 W", false, 0, 0.0f, 'W', 0, false},
      {"7e1 52.71 W", false, 0, 0.0f, 'W', 0, false},
      {"7E1 52.7124W", false, 0, 0.0f, 'W', 0, false},
      {"47x 49.33 N", true, 0, 0.0f, 'N', 0, false},
      {"025 12 75 W", false, 0, 0.0f, 'W', 0, false},
      {"025 12 30 10 W", false, 0, 0.0f, 'W', 0, false},
      {"44S 41.056N", true, 0, 0.0f, 'N', 0, false},  // the other hemisphere against a number
      {"47.5 10 N", true, 0, 0.0f, 'N', 0, false},      // a fraction before another number
      {"47 30.5 10 N", true, 0, 0.0f, 'N', 0, false},
      {"47. 30 N", true, 47, 30.0f, 'N', 30, true},
      {"47 49.33N", true, 47, 49.33f, 'N', 49, true},
      {"N44 41.056", true, 44, 41.056f, 'N', 41, true},
      {"w63 38.633", false, 63, 38.633f, 'W', 39, true},
      {"21;28;17.89274 N", true, 21, 28.2982f, 'N', 28, true},
      {"065 30 WEST", false, 65, 30.0f, 'W', 30, true},
      {"47.5", true, 47, 30.0f, 'N', 30, true},
      {"025 12 59.9 W", false, 25, 12.9983f, 'W', 13, true},
  };
  expect_positions(cases, true);
}

// A position typed at the console: latitude then longitude, each with its
// hemisphere letter, checked as a header's position is.
TEST(TypedPosition, LatitudeAndLongitudeWithTheirLetters) {
  // The defaults let a refused row give just its text and false. "N47 49.33 W125 22.16" needs the
  // second way of splitting: cutting after the N leaves a latitude without a number, so the text
  // is cut before the W instead.
  struct Case {
    const char* answer;
    bool ok;
    int lat_degrees = 0;
    float lat_minutes = 0.0f;
    char lat_hemisphere = ' ';
    int lon_degrees = 0;
    float lon_minutes = 0.0f;
    char lon_hemisphere = ' ';
  } cases[] = {
      {"35 30.5 N 140 10.25 E", true, 35, 30.5f, 'N', 140, 10.25f, 'E'},
      {"47 49.33s 125 22.16w", true, 47, 49.33f, 'S', 125, 22.16f, 'W'},
      {"N47 49.33 W125 22.16", true, 47, 49.33f, 'N', 125, 22.16f, 'W'},
      {"21;28;17.9 N, 158;01;30 W", true, 21, 28.2983f, 'N', 158, 1.5f, 'W'},
      {"47.5 S 12.25 E", true, 47, 30.0f, 'S', 12, 15.0f, 'E'},
      {"35 30.5 140 10.25", false},       // no hemisphere letters
      {"35 30.5 N 140 10.25", false},     // no longitude letter
      {"35 30.5 N", false},               // no longitude
      {"91 00 N 140 00 E", false},
      {"35 30 N 181 00 E", false},
      {"7e1 10 N 140 10 E", false},
      {"35 30 75 N 140 10 E", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto p = parse_typed_position(c.answer);
    // Has to be an ASSERT: if a row expected to be refused were read, or the reverse, the test
    // stops here. Refused rows then have no values to compare and are skipped.
    ASSERT_EQ(p.has_value(), c.ok);
    if (!p) continue;
    EXPECT_EQ(p->latitude.degrees, c.lat_degrees);
    EXPECT_NEAR(p->latitude.minutes, c.lat_minutes, 0.001f);
    EXPECT_EQ(p->latitude.hemisphere, c.lat_hemisphere);
    EXPECT_EQ(p->longitude.degrees, c.lon_degrees);
    EXPECT_NEAR(p->longitude.minutes, c.lon_minutes, 0.001f);
    EXPECT_EQ(p->longitude.hemisphere, c.lon_hemisphere);
  }
}

// The empty script fits because success does not pause. Degrees take a field of 3 with at least
// two digits and minutes a field of 6 with two decimals, so 4 and 0.3 become " 04" and "  0.30".
TEST(ParsePosition, SuccessRecord) {
  Parsed p = parse("47 49.33n", "NS", 90, "");
  EXPECT_EQ(p.transcript, "Position read= 47 49.33 N\n");
  p = parse("4 0.3E", "WE", 180, "");
  EXPECT_EQ(p.transcript, "Position read= 04  0.30 E\n");
}

// Degrees and minutes start at 47 and 12 to show that a failure clears them instead of keeping an
// earlier cast's values. The scripted "dir" answers the pause and must reach the shell as a
// command.
TEST(ParsePosition, FailureWritesMessageAndPauses) {
  TestRun t("dir\n");
  char buf[80];
  std::memset(buf, ' ', sizeof buf);
  std::memcpy(buf, "91 00 N", 7);
  std::int16_t degrees = 47;
  float minutes = 12.0f;
  char hemisphere = ' ';
  std::int16_t status = 0;
  parse_position(t.run, buf, 80, "NS", 90, degrees, minutes, hemisphere, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(degrees, 0);
  EXPECT_EQ(minutes, 0.0f);
  std::string tr = t.transcript();
  EXPECT_NE(tr.find("Position format error.  Edit header before transmit.\n"), std::string::npos) << tr;
  EXPECT_NE(tr.find("Pause - Please enter a blank line (to continue) or a DOS command."), std::string::npos);
  ASSERT_EQ(t.shell.commands.size(), 1u);
  EXPECT_EQ(t.shell.commands[0], "dir");
}

// The length 10 ends just after the n, so the x beyond it must stay in small letters.
TEST(ParsePosition, UpperCasesTheTextInPlaceUpToItsLength) {
  TestRun t;
  char buf[] = "47 49.33 n  x";
  std::int16_t degrees;
  float minutes;
  char hemisphere;
  std::int16_t status;
  parse_position(t.run, buf, 10, "NS", 90, degrees, minutes, hemisphere, status);
  EXPECT_STREQ(buf, "47 49.33 N  x");
}

// The short record keeps the last two digits of the year in a field of 3, hence the blank before
// 99. The long one has a field of 4, which 1999 fills without a blank.
TEST(ConfirmTime, RecordsPadTheFieldsToTwoDigits) {
  TestRun t;
  t.run.header.year = 1999;
  t.run.header.month = 7;
  t.run.header.day = 2;
  t.run.header.hour = 0;
  t.run.header.minute = 5;
  confirm_time_short(t.run);
  confirm_time_long(t.run, " GMT Time YYYYMMDDHHMM=");
  EXPECT_EQ(t.transcript(),
            "Time read YYMMDDHHMM= 99 07 02 00 05\n"
            "GMT Time YYYYMMDDHHMM=1999 07 02 00 05\n");
}

TEST(ReadHeaderLine, EchoesAndSkipsCommentLines) {
  TempDir dir;
  dir.write("H.TXT", "// first comment\n//\nDATE 990722\nnext\n");
  TestRun t;
  ASSERT_EQ(t.run.data_file.open(dir.file("H.TXT")), 0);
  read_header_line(t.run);
  EXPECT_EQ(t.run.line_buffer.trimmed(), "DATE 990722");
  EXPECT_EQ(t.transcript(), "// first comment\n//\nDATE 990722\n");
  // The second call goes on from the line after the one last returned.
  read_header_line(t.run);
  EXPECT_EQ(t.run.line_buffer.trimmed(), "next");
}

TEST(ReadHeaderLine, EndOfFileIsTheFatalStopNamingTheFile) {
  TempDir dir;
  dir.write("CAST.EDF", "// only a comment\n");
  TestRun t;
  ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
  auto stop = testing::stop_of([&] { read_header_line(t.run); });
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_NE(stop->exit_code, 0);
  EXPECT_NE(stop->message.find("CAST.EDF"), std::string::npos) << stop->message;
}

// The first call has a possible date and time and must write nothing. In the second, month 13 and
// minute 69 both fail: two records are written, date first, and the refusal reason stays that of
// the date. The blanks after "13/01/2015" are trimmed from both texts.
TEST(CastTimeCheck, EachFailingItemIsAFormatErrorAndTheFirstTheRefusal) {
  TempDir dir;
  dir.write("CAST.EDF", "\n");
  TestRun t;
  ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
  t.run.header.month = 7;
  EXPECT_TRUE(check_cast_time(t.run, {4, 7, 15, 13, 5}, {"date", "x"}, {"time", "y"}));
  EXPECT_EQ(t.transcript(), "");
  EXPECT_EQ(t.run.header.month, 7);  // checking stores nothing

  EXPECT_FALSE(check_cast_time(t.run, {2015, 13, 1, 8, 69, 38}, {"date of launch", "13/01/2015  "},
                               {"time of launch", "08:69:38"}));
  const std::string file = dir.file("CAST.EDF");
  EXPECT_EQ(t.transcript(),
            "*** ERROR Format error in the date of launch (\"13/01/2015\") of header file: " + file +
                "\n*** ERROR Format error in the time of launch (\"08:69:38\") of header file: " +
                file + "\n");
  EXPECT_EQ(t.run.refusal_reason, "format error in the date of launch (13/01/2015)");

  // Date and time of one text: one record.
  TestRun one;
  // Month 13 and hour 25 both fail here, but the two items have the same name and text, so the
  // time's record is left out.
  EXPECT_FALSE(check_cast_time(one.run, {2015, 13, 1, 25, 0}, {"upload time", "Jan"},
                               {"upload time", "Jan"}));
  EXPECT_EQ(one.transcript().find("Format error"), one.transcript().rfind("Format error"));
}

}  // namespace
}  // namespace profsnd
