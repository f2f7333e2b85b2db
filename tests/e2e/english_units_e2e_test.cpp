// Sippican casts in English units through the real binary with the default
// limits: the feet and degrees Fahrenheit become metres and degrees Celsius
// before the limits are tested, so the limits mean what the dialog shows.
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

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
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
                  "Fewer than two levels: cut by Minimum temperature -2.0 at 30.48 m (-6.66667).\n"
                  "Read    0 depths.\n"))
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("T.OUT")));
}

}  // namespace
}  // namespace profsnd
