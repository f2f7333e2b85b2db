// The loader through the real binary with the default limits. The cuts of
// real casts: after each cut record, where the cut fell, what the file held
// beyond it, whether the cut level was a spike, and what changes the cut; a
// pass left with fewer than two levels says what stopped it and makes no
// report. Sippican casts in English units: the feet and degrees Fahrenheit
// become metres and degrees Celsius before the limits are tested, so the
// limits mean what the dialog shows.
#include <gtest/gtest.h>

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
using testing::has;

TEST(CutRecords, RealCastsTellWhatTheCutLeftOut) {
  struct Case {
    const char* what;
    const char* fixture;  // under tests/fixtures
    const char* records;  // from the cut record to the read record
    int exit_code;
  } cases[] = {
      {"XBT wire break at 83.8 m", "edf/mk21/XBT.EDF",
       "Cut min/max temp grad -2.0 -7.23438 1.5\n"
       "Cut at 83.77 m; the file ends at 460.33 m, 600 levels left unread.\n"
       "To keep more levels, change \"Min temp grad/meter\" (min-temp-gradient).\n"
       "Read  126 depths. Max=     83.13\n",
       0},
      {"a single level of 8.57 C between 11.88 and 11.32 C", "edf/mk21/T5_XBT1_CAST_06.edf",
       "Cut min/max temp grad -2.0 -4.95386 1.5\n"
       "Cut at 384.61 m; the file ends at 404.45 m, 31 levels left unread.\n"
       "A single level out of line; change \"Min temp grad/meter\" (min-temp-gradient).\n"
       "Read  569 depths. Max=    383.94\n",
       0},
      {"fresh water at the first level", "edf/mk21/_C3_00172.EDF",
       "Cut min/max salt limit 32.0 30.37 37.0\n"
       "Cut at 2.1 m; the file ends at 199.0 m, 1450 levels left unread.\n"
       "To keep more levels, change \"Minimum salinity\" (min-salinity).\n"
       "Fewer than two levels: cut by Minimum salinity 32.0 at 2.1 m (30.4).\n"
       "Read    0 depths.\n",
       1},
      {"fresh water at the first bin of a Sea-Bird cast, in decibars", "layouts/BED0302.CNV",
       "Cut min/max salt limit 32.0 29.921 37.0\n"
       "Cut at 2.0 dbar; the file ends at 51.0 dbar, 50 levels left unread.\n"
       "To keep more levels, change \"Minimum salinity\" (min-salinity).\n"
       "Fewer than two levels: cut by Minimum salinity 32.0 at 2.0 dbar (29.9).\n"
       "Read    0 depths.\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string name = std::string(c.fixture).substr(std::string(c.fixture).rfind('/') + 1);
    dir.write(name, read_text(source_path(std::string("tests/fixtures/") + c.fixture)));
    auto r = run_profsnd({"--batch", name, "X", "X", "CALL", "T.OUT"}, "", dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output << r.errors;
    EXPECT_NE(r.output.find(c.records), std::string::npos) << r.output;
  }
}

// A temperature-only probe at 100, 200 and 300 ft, 50 to 46.4 F.
std::string english_cast() { return read_text(source_path("tests/fixtures/edf/memo_english.edf")); }

TEST(EnglishUnits, CastAtFiftyFahrenheitIsReportedInCelsius) {
  TempDir dir;
  dir.write("ENGLISH.EDF", english_cast());
  auto r = run_profsnd({"--batch", "ENGLISH.EDF", "X", "X", "CALL", "T.OUT"}, "", dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_TRUE(has(r.output, "Read    3 depths. Max=     91.44")) << r.output;
  // 30.48 m at 10.00 C to 91.44 m at 8.00 C; the actual values of the next
  // dialog would be these too.
  const std::string report = read_text(dir.file("T.OUT"));
  EXPECT_TRUE(has(report, "8888020030310002009130800CALL")) << report;
}

TEST(EnglishUnits, CastAtTwentyFahrenheitIsCutByTheMinimumInCelsius) {
  std::string text = english_cast();
  const std::string rows = "100.0 50.0 4921.3\n200.0 48.2 4915.0\n300.0 46.4 4910.1\n";
  ASSERT_NE(text.find(rows), std::string::npos);
  // 3 ft (0.91 m) is above the minimum depth of 2 m; 20 F is -6.67 C.
  text.replace(text.find(rows), rows.size(),
               "3.0 20.0 4800.0\n100.0 20.0 4800.0\n200.0 20.0 4800.0\n");
  TempDir dir;
  dir.write("COLD.EDF", text);
  auto r = run_profsnd({"--batch", "COLD.EDF", "X", "X", "CALL", "T.OUT"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output,
                  "Cut min/max temp limit -2.0 -6.66667 34.0\n"
                  "Cut at 30.48 m; the file ends at 60.96 m, 2 levels left unread.\n"
                  "To keep more levels, change \"Minimum temperature\" (min-temperature).\n"
                  "Fewer than two levels: cut by Minimum temperature -2.0 at 30.5 m (-6.7).\n"
                  "Read    0 depths.\n"))
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("T.OUT")));
}

}  // namespace
}  // namespace profsnd
