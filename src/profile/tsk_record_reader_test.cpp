/*
 * Checks the header record in two stages: first the parser alone on literal lines, then the whole
 * read on files. For the fixture files, load names the cast, opens the file in the TestRun and
 * calls read_tsk_header_record, and the tests then inspect the header and profile left in that run
 * together with the transcript. The text given to TestRun holds the answers to the pauses, so it
 * has to cover those a cast brings up. The last test opens its own temporary file to show that a
 * refused first line can be read again.
 */
#include "profile/tsk_record_reader.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::source_path;
using testing::TestRun;

std::string fixture(const std::string& name) { return source_path("tests/fixtures/layouts/" + name); }

TEST(TskHeaderRecord, FieldsSplitOnCommasWhateverTheRowCountWidth) {
  // Begins with the comma that closes the row count, so "1m " is field 8 and 74549 is field 10,
  // counted from zero as the parser does.
  const std::string tail = ",1m ," + std::string(40, ' ') + ",74549,E,00000101  ,";
  auto five = parse_tsk_header_record("21065293 ,0000  ,20220620,103555,           ,            ,CT4, 5828" + tail);
  ASSERT_TRUE(five);
  EXPECT_EQ(five->date, "20220620");
  EXPECT_EQ(five->time, "103555");
  EXPECT_EQ(five->probe_code, "CT4");
  EXPECT_EQ(five->row_count, "5828");
  // A blank latitude keeps its full width, while the row count above lost its leading blank.
  EXPECT_EQ(five->latitude, std::string(11, ' '));
  auto four = parse_tsk_header_record("15094700 ,0000  ,20220617,143606,35 30.5N   ,140 10.2E   ,T07, 656" + tail);
  ASSERT_TRUE(four);
  EXPECT_EQ(four->row_count, "656");
  EXPECT_EQ(four->latitude, "35 30.5N   ");
  EXPECT_TRUE(tsk_probe_is_temperature_only(four->probe_code));
  EXPECT_FALSE(tsk_probe_is_temperature_only(five->probe_code));
}

TEST(TskHeaderRecord, OtherFirstLinesAreNotRecords) {
  // Seven pieces at most, and a single one in the next line: both fail the count of twelve before
  // a date is looked at.
  EXPECT_FALSE(parse_tsk_header_record("   1.00, 23.696,49.830,33.252,1529.68,1022.67,"));
  EXPECT_FALSE(parse_tsk_header_record(" 04/06/17 12:30"));
  EXPECT_FALSE(parse_tsk_header_record(
      "21065293 ,0000  ,2022062,103555,,,CT4, 5828,1m ,,74549,E,0,"));  // seven-digit date
  // The date is whole here and there are enough fields, so the row count "n/a" alone causes the
  // refusal.
  EXPECT_FALSE(parse_tsk_header_record(
      "21065293 ,0000  ,20220620,103555,,,CT4,  n/a,1m ,,74549,E,0,"));
}

struct Loaded {
  bool taken;
  std::string transcript;
};

Loaded load(TestRun& t, const std::string& name, const std::string& display_name) {
  t.run.header.input_name = display_name;
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_EQ(t.run.data_file.open(fixture(name)), 0);
  bool taken = read_tsk_header_record(t.run);
  return {taken, t.transcript()};
}

TEST(TskHeaderRecord, XctdCastWithoutPosition) {
  // Both position fields are blank: the format error and its pause, twice,
  // and the cast is still read.
  TestRun t("\n\n\n");
  // Two of the three blank lines answer the position pauses; the third answers the pause that ends
  // the loading.
  auto r = load(t, "MK150.CTD", "MK150.CTD");
  ASSERT_TRUE(r.taken);
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.year, 2022);
  EXPECT_EQ(h.month, 6);
  EXPECT_EQ(h.day, 20);
  EXPECT_EQ(h.hour, 10);
  EXPECT_EQ(h.minute, 35);
  // The 80-character line buffer cuts the record inside the blank comment field, and trimming
  // leaves the 72 characters up to the comma after ALL.
  EXPECT_NE(r.transcript.find("21065293 ,0000  ,20220620,103555,           ,            ,CT4, 5828,ALL,\n"),
            std::string::npos)
      << r.transcript;
  EXPECT_NE(r.transcript.find("Time read YYYYMMDDHHMM=2022 06 20 10 35\n"), std::string::npos)
      << r.transcript;
  std::size_t first = r.transcript.find("Position format error.  Edit header before transmit.");
  ASSERT_NE(first, std::string::npos);
  // Searching from first + 1 finds a second message, one for each blank position field.
  EXPECT_NE(r.transcript.find("Position format error.", first + 1), std::string::npos);
  EXPECT_EQ(h.lat_degrees, 0);
  EXPECT_EQ(h.lon_degrees, 0);
  // The row at 0 m is above the minimum depth; salinity is the fourth field.
  EXPECT_EQ(h.level_count, 4);
  // The loader sets the status last, from the number of levels kept, so four levels give 0 in
  // spite of the position errors.
  EXPECT_EQ(h.status, 0);
  EXPECT_FLOAT_EQ(t.run.profile.depth(1), 2.0f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 24.158f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(1), 33.506f);
  EXPECT_FLOAT_EQ(t.run.profile.depth(4), 7.0f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(4), 33.8f);
  EXPECT_FALSE(t.run.temperature_only);
}

TEST(TskHeaderRecord, XbtCastIsTemperatureOnlyAndHasItsPosition) {
  // One answer is enough: a readable position brings no pause, which leaves the one after the
  // loading.
  TestRun t("\n");
  auto r = load(t, "MK130T07.XBT", "MK130T07.XBT");
  ASSERT_TRUE(r.taken);
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.year, 2023);
  EXPECT_EQ(h.hour, 23);
  EXPECT_EQ(h.minute, 15);  // seconds dropped, as every reader does
  EXPECT_EQ(h.lat_degrees, 35);
  EXPECT_EQ(h.lat_minutes, 31);  // 30.50 rounded half away from zero
  EXPECT_EQ(h.lat_hemisphere, 'N');
  EXPECT_EQ(h.lon_degrees, 140);
  EXPECT_EQ(h.lon_minutes, 10);
  EXPECT_EQ(h.lon_hemisphere, 'E');
  EXPECT_EQ(r.transcript.find("Position format error"), std::string::npos) << r.transcript;
  EXPECT_TRUE(t.run.temperature_only);
  EXPECT_EQ(h.level_count, 3);  // 1 m is above the minimum depth
  EXPECT_FLOAT_EQ(t.run.profile.temperature(3), 18.32f);
}

TEST(TskHeaderRecord, LongAllCastIsReadPastFiveThousandLevels) {
  TestRun t("\n\n\n");
  // With all limits at zero, each minimum equals its maximum, which switches the limit tests off.
  // The depth order is still tested.
  t.run.limits.value.fill(0.0f);
  auto r = load(t, "XCTD-SZ07120220620_all.CTD", "XCTD-SZ07120220620_ALL.CTD");
  ASSERT_TRUE(r.taken);
  EXPECT_EQ(t.run.header.level_count, 5828);
  EXPECT_FLOAT_EQ(t.run.profile.depth(5828), 832.39f);
  // The loader writes this word when a cast fills the level table.
  EXPECT_EQ(r.transcript.find("Truncated"), std::string::npos)
      << r.transcript.substr(r.transcript.size() - 400);
}

TEST(TskHeaderRecord, ASevenLineFileIsLeftAtItsFirstLine) {
  TestRun t;
  testing::TempDir dir;
  dir.write("OLD.CSV", " 04/06/17 12:30\n");
  ASSERT_EQ(t.run.data_file.open(dir.file("OLD.CSV")), 0);
  // Refused before the record is echoed, hence the empty transcript below.
  EXPECT_FALSE(read_tsk_header_record(t.run));
  std::string line;
  // Getting the same line a second time shows that the file was rewound.
  ASSERT_EQ(t.run.data_file.read_line(line, 80), LineRead::ok);
  EXPECT_EQ(line, " 04/06/17 12:30");
  EXPECT_EQ(t.transcript(), "");
}

}  // namespace
}  // namespace profsnd
