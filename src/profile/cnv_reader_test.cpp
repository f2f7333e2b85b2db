/*
 * Checks the .cnv reader and the comma-separated reader, first piece by piece and then on whole
 * files. The parsing tests hand single lines and rows to the name-line, field and heading
 * functions and compare the column indexes and values. The reader tests open a file in a TestRun,
 * let the reader fill its header and profile, and compare these and the console transcript with
 * what is expected. The file must be open before a reader is called, because the readers work on
 * run.data_file as it stands.
 */
#include "profile/cnv_reader.h"

#include <gtest/gtest.h>

#include "profile/ascii_export_reader.h"
#include "profile/column_names.h"
#include "testkit/raw_cast.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::source_path;
using testing::TempDir;
using testing::TestRun;

std::string fixture(const std::string& name) { return source_path("tests/fixtures/layouts/" + name); }

// Takes both LF and CRLF endings. A newline at the very end adds no empty line, while a blank line
// inside the text is kept: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(CnvNames, NameLinesGiveIndexAndShortName) {
  auto n = parse_cnv_name_line("# name 3 = prDM: Pressure, Digiquartz [db]");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->index, 3);
  EXPECT_EQ(n->short_name, "prDM");
  // The slash belongs to the short name, which ends only at the first colon after the equals sign.
  n = parse_cnv_name_line("# name 10 = c0uS/cm: Conductivity [uS/cm]");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->index, 10);
  EXPECT_EQ(n->short_name, "c0uS/cm");
  EXPECT_FALSE(parse_cnv_name_line("# nquan = 11"));
  EXPECT_FALSE(parse_cnv_name_line("# span 3 =     -0.834,   1524.507"));
  // A proper prefix is not enough: the text between "# name " and "=" must read as an integer from
  // 0 to 999.
  EXPECT_FALSE(parse_cnv_name_line("# name x = prDM: Pressure"));
}

// missing_whitespace.cnv: its columns are chosen by name, and rows whose
// values touch are still read by their 11-character positions.
TEST(CnvNames, TouchingColumnsOfMissingWhitespace) {
  std::vector<std::string> names;
  std::vector<std::string> rows;
  bool data = false;
  for (const std::string& line : lines_of(read_text(fixture("touching.cnv")))) {
    // Testing data first keeps the *END* line itself out of rows, so rows[0] is the first data
    // row.
    if (data) rows.push_back(line);
    else if (line == "*END*") data = true;
    else if (auto n = parse_cnv_name_line(line)) {
      names.resize(static_cast<std::size_t>(n->index) + 1);
      names[static_cast<std::size_t>(n->index)] = n->short_name;
    }
  }
  ASSERT_EQ(names.size(), 15u);
  DataColumns c = find_data_columns(names);
  EXPECT_EQ(c.pressure, 0);
  EXPECT_EQ(c.temperature, 1);
  EXPECT_EQ(c.conductivity, 2);
  EXPECT_EQ(c.depth, 8);
  EXPECT_EQ(c.salinity, 11);

  ASSERT_EQ(rows.size(), 6u);
  // "    13.5181-218.764914": temperature and conductivity touch.
  std::vector<std::string_view> fields;
  // Column 1 is characters 11 to 21 and column 2 is 22 to 32. "-218.764914" fills all 11 of its
  // characters, so no blank is left to split on.
  cnv_fields(rows[1], 15, fields);
  EXPECT_EQ(fields[1], "    13.5181");
  EXPECT_EQ(fields[2], "-218.764914");
  auto level = level_from_fields(c, fields, -9.990e-29);
  ASSERT_TRUE(level);
  EXPECT_FLOAT_EQ(level->depth, 0.083f);
  EXPECT_FLOAT_EQ(level->temperature, 13.5181f);
  EXPECT_FLOAT_EQ(level->salinity, 0.0f);  // the file's own sal00, past column 80
  cnv_fields(rows[5], 15, fields);
  auto last = level_from_fields(c, fields, -9.990e-29);
  ASSERT_TRUE(last);
  EXPECT_FLOAT_EQ(last->salinity, 0.1298f);
  // A row cut short has no salinity field: passed over.
  const std::string cut_short = rows[5].substr(0, 80);  // the fields point into it
  cnv_fields(cut_short, 15, fields);
  // Of the 80 characters, column 7 (from 77) gets three and columns 8 to 14 get none, so salinity,
  // which starts at 121, is empty. The row gives no level although pressure, temperature and
  // conductivity in columns 0 to 2 are whole.
  EXPECT_FALSE(level_from_fields(c, fields, -9.990e-29));
}

struct CnvRead {
  std::string transcript;
};

CnvRead read_cnv(TestRun& t, const std::string& path, const std::string& name) {
  // The name must be set before reading, since refusal messages quote it.
  t.run.header.input_name = name;
  // Starting from 'D' makes a later 'M' proof that the reader set the code itself.
  t.run.header.vertical_code = 'D';
  // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function returning
  // void.
  EXPECT_EQ(t.run.data_file.open(path), 0);
  read_cnv_file(t.run);
  return {t.transcript()};
}

// A downcast in the layout of PIRA001.cnv: pressure, temperature and
// conductivity without salinity, and an oxygen column that touches the
// conductivity.
TEST(CnvReader, DowncastWithSalinityFromConductivity) {
  TestRun t("\n");
  auto r = read_cnv(t, fixture("DOWNCAST.CNV"), "DOWNCAST.CNV");
  const StationHeader& h = t.run.header;
  // The GPS time of the NMEA UTC line, not the upload time a month later.
  EXPECT_EQ(h.year, 2011);
  EXPECT_EQ(h.month, 8);
  EXPECT_EQ(h.day, 24);
  EXPECT_EQ(h.hour, 7);
  EXPECT_EQ(h.minute, 55);
  EXPECT_EQ(h.lat_degrees, 2);
  EXPECT_EQ(h.lat_minutes, 0);
  EXPECT_EQ(h.lat_hemisphere, 'S');
  EXPECT_EQ(h.lon_degrees, 38);
  EXPECT_EQ(h.lon_minutes, 0);
  EXPECT_EQ(h.lon_hemisphere, 'W');
  EXPECT_NE(r.transcript.find("Time read YYYYMMDDHHMM=2011 08 24 07 55"), std::string::npos)
      << r.transcript;
  EXPECT_EQ(h.vertical_code, 'D');
  EXPECT_EQ(h.status, 0);
  // 0.5 and 1.0 dbar are above the minimum depth.
  ASSERT_EQ(h.level_count, 20);
  EXPECT_FLOAT_EQ(t.run.profile.depth(1), 2.0f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 27.05f);
  // Salinity is computed from conductivity, hence a tolerance; temperature is compared as written
  // in the file.
  EXPECT_NEAR(t.run.profile.salinity(1), 36.20f, 2e-4);
  EXPECT_FLOAT_EQ(t.run.profile.depth(20), 40.0f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(20), 12.0f);
  EXPECT_NEAR(t.run.profile.salinity(20), 35.20f, 2e-4);
  EXPECT_NE(r.transcript.find("Read   20 depths. Max=     40.00"), std::string::npos);
}

TEST(CnvReader, DepthOnlyFileIsMetresAndColumnlessFilesAreRefused) {
  TempDir dir;
  // Every file below needs a usable time and position, because read_cnv_file returns before it
  // looks at the columns when the header keys leave a nonzero status.
  const std::string head = "* System UpLoad Time = Jan 02 2020 03:04:05\n* NMEA Latitude = 10 30.00 N\n"
                           "* NMEA Longitude = 020 15.00 E\n";
  dir.write("DEPTH.CNV", head + "# name 0 = depSM: Depth\n# name 1 = t090C: Temperature\n*END*\n" +
                             "      2.000    20.0000\n      3.000    19.0000\n");
  {
    TestRun t("\n");
    read_cnv(t, dir.file("DEPTH.CNV"), "DEPTH.CNV");
    EXPECT_EQ(t.run.header.vertical_code, 'M');
    // No "# binavg_" line is present, so the two rows pass through the raw-scan stage, and 2 m and
    // 3 m each become a bin of their own.
    EXPECT_EQ(t.run.header.level_count, 2);
    EXPECT_TRUE(t.run.temperature_only);
  }
  // Each body lacks one thing only. The last has both needed columns, so nothing but the missing
  // *END* line can refuse it; the reader runs to the end of the file looking for it.
  struct Case {
    const char* body;
    const char* message;
    const char* reason;  // the pass's refusal reason
  } cases[] = {
      {"# name 0 = prDM: Pressure\n# name 1 = sal00: Salinity\n*END*\n      2.000    35.0000\n",
       "*** ERROR No temperature column in: BAD.CNV\n", "no temperature column"},
      {"# name 0 = scan: Scan\n# name 1 = t090C: Temperature\n*END*\n          1    20.0000\n",
       "*** ERROR No pressure or depth column in: BAD.CNV\n", "no pressure or depth column"},
      {"# name 0 = prDM: Pressure\n# name 1 = t090C: Temperature\n      2.000    20.0000\n",
       "*** ERROR No *END* line after the header of: BAD.CNV\n", "no *END* line after the header"},
  };
  for (const Case& c : cases) {
    dir.write("BAD.CNV", head + c.body);
    // A new run for each case, so that no status or reason is carried over from the one before.
    TestRun t;
    auto r = read_cnv(t, dir.file("BAD.CNV"), "BAD.CNV");
    EXPECT_EQ(t.run.header.status, 1) << c.message;
    EXPECT_NE(r.transcript.find(c.message), std::string::npos) << r.transcript;
    EXPECT_EQ(t.run.refusal_reason, c.reason);
    // The loader's closing record begins with a capital "Read ", so its absence shows that no
    // levels were loaded. The header's "Time read" does not match.
    EXPECT_EQ(r.transcript.find("Read "), std::string::npos);
  }
}

// A cast of raw scans: the bins of its downcast reach the loader, which
// skips the two above its minimum depth; the console says what was done.
TEST(CnvReader, RawScansBecomeTheBinsOfTheDowncast) {
  TestRun t("\n");
  auto r = read_cnv(t, source_path(testing::kRawCastFixture), "RAWCAST.CNV");
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.vertical_code, 'D');
  std::vector<testing::RawCastBin> bins = testing::raw_cast_bins();
  bins.erase(bins.begin(), bins.begin() + 2);
  ASSERT_EQ(h.level_count, static_cast<int>(bins.size()));
  for (int i = 1; i <= h.level_count; ++i) {
    // Profile levels count from 1 and the expected bins from 0.
    const testing::RawCastBin& b = bins[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(b.pressure);
    EXPECT_EQ(t.run.profile.depth(i), b.pressure);
    EXPECT_NEAR(t.run.profile.temperature(i), b.temperature, 1e-5);
    EXPECT_NEAR(t.run.profile.salinity(i), b.salinity, 1e-5);
  }
  // The counts left out add up to 12, and the last of them is what remains: read less used less
  // the other seven. The list breaks where a record would pass 79 characters: the first stands at
  // 58, and ", 1 of impossible temperature" would make it 87.
  EXPECT_NE(r.transcript.find("Raw scans: " + std::to_string(testing::kRawCastScans) + " read, " +
                              std::to_string(testing::kRawCastUsed) +
                              " used, greatest pressure 12.30 dbar, 12 bins of 1 dbar\n"
                              "Left out: 1 flagged, 1 with bad values, 3 above the water,\n"
                              "          1 of impossible temperature, 1 of impossible salinity,\n"
                              "          5 after the greatest pressure\n"
                              "Read   10 depths. Max=     12.00"),
            std::string::npos)
      << r.transcript;
}

// The same rows in a file whose header says they are bin averages go to the
// loader as they stand, which stops at the loop.
TEST(CnvReader, BinAveragedRowsStopAtTheFirstDepthReversal) {
  std::string text = read_text(source_path(testing::kRawCastFixture));
  // The lines go in before *END* because the reader looks for "# binavg_" only up to there.
  text.insert(text.find("*END*"), "# binavg_bintype = decibars\n# binavg_binsize = 1\n");
  TempDir dir;
  dir.write("BINNED.CNV", text);
  TestRun t("\n");
  auto r = read_cnv(t, dir.file("BINNED.CNV"), "BINNED.CNV");
  EXPECT_EQ(r.transcript.find("Raw scans"), std::string::npos);
  // The seventh row, 4.3 dbar, is shallower than the sixth, 4.7, so six levels stay. The 250.0
  // dbar reading is reported here, while the raw-scan stage leaves it out and finds 12.30 as the
  // greatest pressure.
  EXPECT_NE(
      r.transcript.find("Cut depth order 7 4.3 4.7\n"
                        "Cut at 4.3 dbar; the file ends at -0.05 dbar, 20 levels left unread.\n"
                        "The file reaches 250.0 dbar and comes back up from there.\n"
                        "Read    6 depths. Max=      4.70"),
      std::string::npos)
      << r.transcript;
  EXPECT_EQ(t.run.header.level_count, 6);
  // The row's own 2.4 dbar is kept, as no bins are formed on this path.
  EXPECT_FLOAT_EQ(t.run.profile.depth(1), 2.4f);
}

TEST(AsciiExport, HeadingOfShortNamesChoosesTheColumns) {
  std::string heading = lines_of(read_text(fixture("SBE37SM-derived.asc")))[0];
  auto c = parse_ascii_export_heading(heading);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->temperature, 0);
  EXPECT_EQ(c->conductivity, 1);
  EXPECT_EQ(c->pressure, 2);
  EXPECT_EQ(c->depth, 3);
  EXPECT_EQ(c->salinity, 4);
  // Headings of the 11-character layout are not comma-separated.
  EXPECT_FALSE(parse_ascii_export_heading("    PrDM      T090C      Sal00"));
  // Commas alone do not make a heading: none of these names is a known column. The line before
  // fails the other way, with known names but no comma.
  EXPECT_FALSE(parse_ascii_export_heading("a,b,c"));
}

TEST(AsciiExport, RowsAreReadByTheirNamesAndOtherFilesAreLeftAlone) {
  TempDir dir;
  // Salinity comes first and depth last, so values taken by a fixed order instead of by name would
  // fail the checks below.
  dir.write("X.ASC", "sal00,t090C,depSM\n35.10,20.5,2.0\n35.20,19.5,4.0\n");
  dir.write("Y.ASC", "heading line\n      2.000    20.0000    35.0000\n");
  {
    TestRun t("\n");
    t.run.header.vertical_code = 'D';
    ASSERT_EQ(t.run.data_file.open(dir.file("X.ASC")), 0);
    EXPECT_TRUE(read_ascii_export(t.run));
    EXPECT_EQ(t.run.header.vertical_code, 'M');
    ASSERT_EQ(t.run.header.level_count, 2);
    EXPECT_FLOAT_EQ(t.run.profile.depth(2), 4.0f);
    EXPECT_FLOAT_EQ(t.run.profile.temperature(2), 19.5f);
    EXPECT_FLOAT_EQ(t.run.profile.salinity(2), 35.2f);
  }
  {
    TestRun t;
    ASSERT_EQ(t.run.data_file.open(dir.file("Y.ASC")), 0);
    EXPECT_FALSE(read_ascii_export(t.run));
    std::string line;
    // Getting the heading again proves the rewind; without it this read would return the data row.
    t.run.data_file.read_line(line, 80);
    EXPECT_EQ(line, "heading line");
  }
}

}  // namespace
}  // namespace profsnd
