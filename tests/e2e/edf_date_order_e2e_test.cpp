// The EDF date order through the real binary: the setting from the
// settings file and the option, a date only the other order reads with its
// warning on the console and in the batch outcome line, and the time stamp
// of a file name that settles or refuses the date of launch.
#include <gtest/gtest.h>

#include <filesystem>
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

// Each case runs in a folder of its own, so neither a settings file nor a report of one case can
// reach the next. The cast is copied under the case's file name because that name is itself an
// input: a time stamp in it can overrule the order or refuse the date.
TEST(EdfDateOrderEndToEnd, TheSettingTheWarningAndTheFileNamesTimeStamp) {
  // Used twice by the first case: alone on the console, and after "; warning: " at the end of the
  // batch outcome line.
  const std::string day_first_warning =
      "Date of launch 28/04/2020 read day first: set edf-date-order = day-first, or dates of the 1st to the "
      "12th will be read month first";
  struct Case {
    const char* name;
    const char* fixture;  // under tests/fixtures/edf/mk21
    const char* file;     // the name it is given
    std::vector<std::string> options;
    const char* settings;  // profsnd.conf, or nullptr
    int exit_code;
    // For example 28/04/2020 gives 28040: day 28, month 04 and the last digit of the year.
    // 07/09/2019 gives 09079 month first and 07099 day first.
    const char* date_group;  // DDMMJ of the report, or "" for none
    std::string record;      // on the console
    std::string outcome_end;
  };
  // Two kinds of date are needed. 28/04/2020 has no month-first reading, so it shows the fallback
  // with its warning; 07/09/2019 is a valid date both ways, so the date group shows which order
  // was applied.
  const std::vector<Case> cases = {
      {"28/04/2020 month first", "T5_XBT1_CAST_06.edf", "CAST.edf", {}, nullptr, 0, "28040", day_first_warning,
       "; warning: " + day_first_warning},
      {"28/04/2020 day first from the settings file", "T5_XBT1_CAST_06.edf", "CAST.edf", {},
       "edf-date-order = day-first\n", 0, "28040", "Time read YYMMDDHHMM= 20 04 28 21 06", " m"},
      {"07/09/2019 month first", "12057555.edf", "CAST.edf", {}, nullptr, 0, "09079",
       "Time read YYMMDDHHMM= 19 07 09 16 15", " m"},
      {"07/09/2019 day first from the option", "12057555.edf", "CAST.edf", {"--edf-date-order", "day-first"},
       nullptr, 0, "07099", "Time read YYMMDDHHMM= 19 09 07 16 15", " m"},
      {"the option over the settings file", "12057555.edf", "CAST.edf", {"--edf-date-order=month-first"},
       "edf-date-order = day-first\n", 0, "09079", "Time read YYMMDDHHMM= 19 07 09 16 15", " m"},
      {"a file name's time stamp settles it", "12057555.edf", "XBT 20190907161521.edf", {}, nullptr, 0,
       "07099",
       "Date of launch 07/09/2019 read day first, as the time stamp 20190907161521 in the file name has it.",
       " m"},
      {"a file name's time stamp agrees with the setting", "12057555.edf", "XBT 20190907161521.edf", {},
       "edf-date-order = day-first\n", 0, "07099", "Time read YYMMDDHHMM= 19 09 07 16 15", " m"},
      {"a file name's time stamp that contradicts it", "12057555.edf", "XBT 20190801120000.edf", {}, nullptr,
       1, "",
       "*** ERROR Date of launch 07/09/2019 disagrees with the time stamp 20190801120000 in the file name: "
       "XBT 20190801120000.edf",
       ": no report: date of launch 07/09/2019 disagrees with the time stamp 20190801120000 in the file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.file, read_text(source_path(std::string("tests/fixtures/edf/mk21/") + c.fixture)));
    if (c.settings) dir.write("profsnd.conf", c.settings);
    std::vector<std::string> args = c.options;
    // The options of the case stand before --batch, and the positional arguments follow it.
    for (const char* word : {"--batch", c.file, "M", "N", "SHIP1", "OUT.DAT", ".01", ".04"}) args.push_back(word);
    auto r = run_profsnd(args, "", dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output << r.errors;
    EXPECT_NE(r.output.find(c.record), std::string::npos) << c.record << "\n" << r.output;
    // A successful case without a warning expects the line to end in " m", so a warning added
    // after it would fail here.
    EXPECT_TRUE(testing::outcome_line(r.errors).ends_with(c.outcome_end)) << r.errors;
    if (*c.date_group) {
      // Skips the four characters of KKXX and takes the five of the date group: KKXX28040 gives
      // 28040.
      EXPECT_EQ(read_text(dir.file("OUT.DAT")).substr(4, 5), c.date_group);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
    }
  }
}

// The folder holds no CAST.EDF, so exit code 2 and the texts checked must come from the option's
// value, not from a cast. The message has to name both the refused word and the two accepted ones.
TEST(EdfDateOrderEndToEnd, AnOrderThatIsNoneIsRefused) {
  TempDir dir;
  auto r = run_profsnd({"--edf-date-order", "year-first", "--batch", "CAST.EDF", "M", "N", "SHIP1", "OUT.DAT"},
                       "", dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.errors.find("year-first"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("not month-first or day-first"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace profsnd
