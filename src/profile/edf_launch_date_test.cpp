// The date of launch of an EDF file: the order in force, the other order
// with its warning, and the time stamps that settle or refuse a date.
#include "profile/edf_launch_date.h"

#include <gtest/gtest.h>

#include "profile/instrument_readers.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// Expected days come straight from chrono, not from the calendar check under test.
std::chrono::sys_days day_of(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / m / d};
}

TEST(EdfLaunchDate, TheOrderInForceTheOtherOrderAndTheTimeStamps) {
  using How = LaunchDateChoice::How;
  const std::vector<DateEvidence> none;
  // This stamp fits 07/09/2019 read day first; the next, 1 August, fits neither order, being 23
  // days after 9 July and 37 before 7 September.
  const std::vector<DateEvidence> seventh_of_september = {{"20190907", "in the file name", day_of(2019, 9, 7)}};
  const std::vector<DateEvidence> first_of_august = {{"20190801", "in the file name", day_of(2019, 8, 1)}};
  // One day after 7 September, this stamp tries the edge of the tolerance.
  const std::vector<DateEvidence> just_after_midnight = {{"20190908", "in the file name", day_of(2019, 9, 8)}};
  // The evidence member is a reference, so the vectors above must outlive the table; a temporary
  // written into a row would be easy to leave dangling.
  const struct Case {
    const char* name;
    int first, second, year;
    bool day_first;
    const std::vector<DateEvidence>& evidence;
    How how;
    // The month and day of the reading taken, also for a refused date: 28/04/2020 against 1 August
    // still gives month 4, day 28.
    int month, day;
  } cases[] = {
      {"07/09/2019 month first", 7, 9, 2019, false, none, How::as_set, 7, 9},
      {"07/09/2019 day first", 7, 9, 2019, true, none, How::as_set, 9, 7},
      {"28/04/2020 month first: read day first, warned", 28, 4, 2020, false, none, How::other_order, 4, 28},
      {"28/04/2020 day first", 28, 4, 2020, true, none, How::as_set, 4, 28},
      {"04/28/2020 day first: read month first, warned", 4, 28, 2020, true, none, How::other_order, 4, 28},
      {"13/13/2020 is no date either way", 13, 13, 2020, false, none, How::as_set, 13, 13},
      {"31/02/2020 is no date either way", 31, 2, 2020, true, none, How::as_set, 2, 31},
      {"a time stamp settles 07/09/2019 month first", 7, 9, 2019, false, seventh_of_september,
       How::by_evidence, 9, 7},
      {"a time stamp settles 07/09/2019 day first", 7, 9, 2019, true, seventh_of_september, How::as_set, 9, 7},
      {"within a day of the time stamp", 7, 9, 2019, false, just_after_midnight, How::by_evidence, 9, 7},
      {"a time stamp that contradicts 07/09/2019", 7, 9, 2019, false, first_of_august, How::disagrees, 7, 9},
      {"a time stamp that contradicts 07/09/2019 day first", 7, 9, 2019, true, first_of_august,
       How::disagrees, 9, 7},
      {"a time stamp against 28/04/2020", 28, 4, 2020, false, first_of_august, How::disagrees, 4, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fourth argument is true throughout the table, so both orders are open; the date with one
    // order is tried after the loop.
    const LaunchDateChoice choice = choose_launch_date(c.first, c.second, c.year, true, c.day_first, c.evidence);
    EXPECT_EQ(choice.how, c.how);
    EXPECT_EQ(choice.month, c.month);
    EXPECT_EQ(choice.day, c.day);
    // take_launch_date dereferences the pointer for these two outcomes, so it must be set for them
    // and null for the others.
    EXPECT_EQ(choice.evidence != nullptr, c.how == How::by_evidence || c.how == How::disagrees);
  }
  // A date written year first has one reading.
  const LaunchDateChoice year_first = choose_launch_date(9, 7, 2019, false, true, none);
  // day_first is true here and must have no effect: 9 stays the month although 7 would also do.
  EXPECT_EQ(year_first.how, How::as_set);
  EXPECT_EQ(year_first.month, 9);
}

// Each outcome that writes a record gets its own TestRun, so that transcripts and warnings do not
// mix.
TEST(EdfLaunchDate, TheRecordsOfEachChoice) {
  // Named vectors hold the stamps because the choice keeps a pointer to one of them while its
  // record is written.
  const std::vector<DateEvidence> stamp = {{"20190801", "in the file name", day_of(2019, 8, 1)}};
  TestRun warned;
  EXPECT_TRUE(take_launch_date(warned.run, choose_launch_date(28, 4, 2020, true, false, {}), "28/04/2020"));
  const std::string warning =
      "Date of launch 28/04/2020 read day first: set edf-date-order = day-first, or dates of the 1st to the "
      "12th will be read month first";
  // The transcript shows the record without its leading blank, so it equals the stored warning
  // plus a line end.
  EXPECT_EQ(warned.transcript(), warning + "\n");
  EXPECT_EQ(warned.run.warnings, std::vector<std::string>{warning});

  TestRun settled;
  const std::vector<DateEvidence> september = {{"2019-09-07", "in the raw data file name", day_of(2019, 9, 7)}};
  EXPECT_TRUE(take_launch_date(settled.run, choose_launch_date(7, 9, 2019, true, false, september), "07/09/2019"));
  EXPECT_EQ(settled.transcript(),
            "Date of launch 07/09/2019 read day first, as the time stamp 2019-09-07 in the raw data file name "
            "has it.\n");
  // A date settled by a stamp is noted on the console but must not reach the warnings.
  EXPECT_TRUE(settled.run.warnings.empty());

  TestRun refused;
  EXPECT_FALSE(take_launch_date(refused.run, choose_launch_date(7, 9, 2019, true, false, stamp), "07/09/2019"));
  // A search, not an equality, because the record goes on with the name of the data file. The
  // refusal reason below has no such ending and is compared whole.
  EXPECT_NE(refused.transcript().find(
                "*** ERROR Date of launch 07/09/2019 disagrees with the time stamp 20190801 in the file name"),
            std::string::npos)
      << refused.transcript();
  EXPECT_EQ(refused.run.refusal_reason,
            "date of launch 07/09/2019 disagrees with the time stamp 20190801 in the file name");
}

// Rows with nullptr matter as much as the others: a number wrongly taken for a stamp could turn a
// good date round or have it refused.
TEST(EdfLaunchDate, TimeStampsThatReadOneWayOnly) {
  const struct {
    const char* text;
    const char* stamp;  // nullptr: none
  } cases[] = {
      {"XBT Fast Deep 20170710194204.edf", "20170710194204"},
      {"/data/casts/XBT Fast Deep 20170710194204.edf", "20170710194204"},
      {"C:\\DATA\\T5_20190907.RDF", "20190907"},
      {"cast_2019-09-07_t5.edf", "2019-09-07"},
      {"cast_2019_09_07.edf", "2019_09_07"},
      {"2019-09-07 16:15:21", "2019-09-07"},
      {"12057555", nullptr},                        // no date of the calendar
      {"C:\\DATA\\2023_Patch\\T5_00004.RDF", nullptr},  // a folder's year, and none in the name
      {"20171310194204.edf", nullptr},             // month 13
      {"20170710254204.edf", nullptr},             // hour 25
      {"201907091.edf", nullptr},                  // nine digits
      {"19490101.edf", nullptr},                   // before 1950
      {"07/09/2019", nullptr},                     // reads two ways
      {"drop027.nc", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The latest year is fixed at 2027, so the result does not hang on the clock.
    auto e = date_evidence_in(c.text, "in the file name", 2027);
    // ASSERT stops the test at a wrong presence or absence; the if below is still needed for the
    // rows where none is expected.
    ASSERT_EQ(e.has_value(), c.stamp != nullptr);
    if (e) { EXPECT_EQ(e->text, c.stamp); }
  }
  // The table compares only the text as written, so the day made from it is checked here.
  EXPECT_EQ(date_evidence_in("XBT Fast Deep 20170710194204.edf", "", 2027)->day, day_of(2017, 7, 10));
}

// The reader reads the whole header for time stamps first and then reads
// it as always, in either layout.
TEST(EdfLaunchDate, TheReaderTakesTheRawDataFileNamesStampAndTheSetting) {
  // The files written here have no digits in their names, so a stamp can come only from the
  // header.
  TempDir dir;
  dir.write("CAST.EDF", testing::read_text(testing::source_path("tests/fixtures/edf/mk21/12057555.edf")));
  // The fixture's own raw name, 12057555, has eight digits but would be month 75, so it is no
  // evidence. Putting 20190907 in its place gives the header a stamp that settles the order.
  const std::string stamped = testing::fixture_with("edf/mk21/12057555.edf", "Raw Data Filename:  12057555",
                                                    "Raw Data Filename:  XCTD_20190907.RDF");
  dir.write("STAMPED.EDF", stamped);
  // The fixed-column layout: 04/15/99 in columns 20-27.
  dir.write("FIXED.EDF", testing::read_text(testing::source_path("tests/fixtures/edf/fixed_columns.edf")));
  struct Case {
    const char* file;
    bool day_first;
    int year, month, day;
    bool warned;
  } cases[] = {{"CAST.EDF", false, 2019, 7, 9, false},   {"CAST.EDF", true, 2019, 9, 7, false},
               {"STAMPED.EDF", false, 2019, 9, 7, false}, {"FIXED.EDF", false, 1999, 4, 15, false},
               {"FIXED.EDF", true, 1999, 4, 15, true}};
  // CAST.EDF follows the setting, 9 July or 7 September. STAMPED.EDF gives 7 September even month
  // first, without a warning. FIXED.EDF has 15 as its second number, which cannot be a month, so
  // day first falls back to 15 April with one warning.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.day_first ? " day first" : " month first"));
    // A new run for each case keeps the count of warnings from carrying over.
    TestRun t(std::string(40, '\n'));
    t.run.settings.edf_day_first = c.day_first;
    ASSERT_EQ(t.run.data_file.open(dir.file(c.file)), 0);
    // The header is read through the public reader, so this also covers the rewind after the
    // search for stamps: without it the reader would start past the header lines.
    read_sippican_header(t.run);
    EXPECT_EQ(t.run.header.year, c.year);
    EXPECT_EQ(t.run.header.month, c.month);
    EXPECT_EQ(t.run.header.day, c.day);
    EXPECT_EQ(t.run.warnings.size(), c.warned ? 1u : 0u);
  }
}

}  // namespace
}  // namespace profsnd
