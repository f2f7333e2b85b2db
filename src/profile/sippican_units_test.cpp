// Metric or English for the Sippican files of both layouts: the units line
// when it holds a word of the MK21 software, else the field names; a file
// that tells neither, or both, is refused naming its lines.
#include "profile/sippican_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/instrument_readers.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// Kept apart from the letter that follows: in one literal, "\xB0C" would take the C as a further
// hex digit, and F is a hex digit too.
constexpr const char* kDegreeCp1252 = "\xB0";
constexpr const char* kDegreeUtf8 = "\xC2\xB0";

// The older MK21 layout: a units line among the probe lines, then the
// column heading.
std::string older(const std::string& units_line, const std::string& heading) {
  // The heading names the columns in order, so 100.0 is the first depth and 50.0 its temperature.
  return "// This is a MK21 EXPORT DATA FILE  (EDF)\nDate of Launch:  01/17/2023\n"
         "Time of Launch:  21:54:00\nSequence #    :  4\nLatitude      :  33 30.75N\n"
         "Longitude     :  118 47.86W\nProbe Type       :  T-5\n" +
         units_line + "\n" + heading + "\n100.0\t50.0\t1500.0\n200.0\t49.0\t1499.0\n";
}

// The newer layout: the units in the system section, the columns in FieldN
// lines.
std::string newer(const std::string& units_line, const std::string& depth,
                  const std::string& temp) {
  // Depth and temperature are Field3 and Field4, so each row carries a time and a resistance
  // before them. The first level is again 100.0 and 50.0, which lets the layouts share the checks
  // at the end.
  return "// MK21 EXPORT DATA FILE  (EDF)\n// System Information\n" + units_line +
         "\n// Launch Information\nDate of Launch   :  01/17/2023\nTime of Launch   :  21:54:00\n"
         "Sequence Number  :  00004\nLatitude         :  33 30.75146N\n"
         "Longitude        :  118 47.86035W\n// Data Fields\nField1           :  Time (sec)\n"
         "Field2           :  Resistance (ohms)\nField3           :  " +
         depth + "\nField4           :  " + temp +
         "\n// Data\n0.1\t4000\t100.0\t50.0\n0.2\t4001\t200.0\t49.0\n";
}

// The layout of values in the fixed columns from 20 on, which names no
// fields: the units line alone tells.
std::string fixed_columns(const std::string& units_line) {
  // The caller pads units_line itself: a letter after 23 characters stands in column 24, while
  // "Metric" after 19 begins in column 20 and has its 'i' in column 24. The T in column 24 of the
  // probe line marks a temperature-only probe.
  return "Date of Launch     01/17/23\nTime of Launch     21:54:00\nSequence #         0004\n"
         "Latitude 1-90     33 30.75N\nLongitude 1-180   118 47.86W\nSerial #           1\n"
         "Probe Type         T-5 T\n" +
         units_line + "\n\t100.0\t50.0\t1500.0\n\t200.0\t49.0\t1499.0\n";
}

// The cases go through read_sippican_header, so finding the units line and the field names in each
// layout is tested together with decide_units, and the chosen system shows in the converted first
// level.
TEST(SippicanUnits, UnitsLinesAndFieldNames) {
  enum Outcome { metric, english, refused };
  const std::string cp_heading = std::string("Depth (m) - Temperature (") + kDegreeCp1252 + "C)";
  // The third name ends in "(ft/s)". Given the whole heading, unit_of would take these last
  // parentheses and return "ft/s", which is neither "ft" nor "F", so the names have to be taken
  // apart first.
  const std::string cp_feet =
      std::string("Depth (ft) - Temperature (") + kDegreeCp1252 + "F) - Sound Velocity (ft/s)";
  struct Case {
    const char* what;
    std::string file;
    Outcome outcome;
    // The error records of a refused file; the first is followed by the
    // file's name.
    std::vector<std::string> records;
  } cases[] = {
      {"metric line and names", older("Display Units    :  Metric", cp_heading), metric, {}},
      {"English line and names", older("Display Units    :  English", cp_feet), english, {}},
      {"a word not of the MK21 software; the names tell metric",
       newer("Units            :  SI", "Depth (m)", "Temperature (C)"),
       metric,
       {}},
      {"the names tell English in UTF-8",
       newer("Units            :  SI", "Depth (ft)",
             std::string("Temperature (") + kDegreeUtf8 + "F)"),
       english,
       {}},
      {"no units line; the names tell",
       newer("Raw Data Filename:  T5_00004.RDF", "Depth (m)", "Temperature (C)"),
       metric,
       {}},
      {"the line tells; names without units",
       newer("Units            :  METRIC", "Depth", "Temperature"),
       metric,
       {}},
      {"neither tells",
       newer("Units            :  SI", "Depth", "Temperature"),
       refused,
       {"*** ERROR Units not known in Input File: ",
        "Units line: \"Units            :  SI\" (neither Metric nor English)",
        "Field names: \"Depth\" (no unit), \"Temperature\" (no unit)"}},
      {"the line against the names",
       older("Display Units    :  English", cp_heading),
       refused,
       {"*** ERROR Units disagree in Input File: ",
        "Units line: \"Display Units    :  English\" (English)",
        "Field names: \"Depth (m)\" (metric), \"Temperature (°C)\" (metric)"}},
      {"the names against each other",
       newer("Units            :  Metric", "Depth (m)", "Temperature (F)"),
       refused,
       {"*** ERROR Units disagree in Input File: ",
        "Units line: \"Units            :  Metric\" (metric)",
        "Field names: \"Depth (m)\" (metric), \"Temperature (F)\" (English)"}},
      {"fixed columns: E in column 24", fixed_columns("Display Units          E"), english, {}},
      {"fixed columns: the word from column 20",
       fixed_columns("Display Units      Metric"),
       metric,
       {}},
      {"fixed columns: a label in capitals is no units line",
       fixed_columns("DISPLAY UNITS          M"),
       refused,
       {"*** ERROR Units not known in Input File: ", "Units line: none", "Field names: none"}},
      {"fixed columns: another letter",
       fixed_columns("Display Units          S"),
       refused,
       {"*** ERROR Units not known in Input File: ",
        "Units line: \"Display Units          S\" (neither Metric nor English)",
        "Field names: none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TestRun t("\n\n\n\n");
    t.run.limits.value.fill(0.0f);
    dir.write("CAST.EDF", c.file);
    // A failed ASSERT leaves the whole test, not just this case, so the later cases do not run.
    ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
    read_sippican_header(t.run);
    const std::string out = t.transcript();
    if (c.outcome == refused) {
      EXPECT_EQ(t.run.header.status, 1);
      EXPECT_EQ(t.run.header.level_count, 0);
      std::string expected;
      // expected is empty only for the first record, so that one alone gets the path. The blank
      // that opens each record in decide_units is left out of these strings.
      for (const auto& r : c.records)
        expected += r + (expected.empty() ? dir.file("CAST.EDF") : "") + "\n";
      // Searched as one block, so the records must stand in this order with nothing between them.
      EXPECT_NE(out.find(expected), std::string::npos) << out;
      // The reason follows from the wording of the first record, so a case need not state it
      // separately.
      EXPECT_EQ(t.run.refusal_reason, c.records[0].find("disagree") != std::string::npos
                                          ? "units disagree"
                                          : "units not known");
      continue;
    }
    // Checked before level 1 is read below, which needs loaded data.
    ASSERT_EQ(t.run.header.level_count, 2) << out;
    // An English file's 100 ft become 100 * 0.3048 = 30.48 m.
    EXPECT_NEAR(t.run.profile.depth(1), c.outcome == metric ? 100.0f : 30.48f, 1e-4);
    // An English file's 50 °F become (50 - 32) * 5 / 9 = 10 °C.
    EXPECT_NEAR(t.run.profile.temperature(1), c.outcome == metric ? 50.0f : 10.0f, 1e-4);
  }
}

}  // namespace
}  // namespace profsnd
