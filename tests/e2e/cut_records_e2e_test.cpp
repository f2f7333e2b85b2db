// The cuts of real casts through the real binary with the default limits:
// after each cut record, where the cut fell, what the file held beyond it,
// whether the cut level was a spike, and what changes the cut; a pass left
// with fewer than two levels says what stopped it and makes no report.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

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
       "Fewer than two levels: cut by Minimum salinity 32.0 at 2.1 m (30.37).\n"
       "Read    0 depths.\n",
       1},
      {"fresh water at the first bin of a Sea-Bird cast, in decibars", "layouts/BED0302.CNV",
       "Cut min/max salt limit 32.0 29.921 37.0\n"
       "Cut at 2.0 dbar; the file ends at 51.0 dbar, 50 levels left unread.\n"
       "To keep more levels, change \"Minimum salinity\" (min-salinity).\n"
       "Fewer than two levels: cut by Minimum salinity 32.0 at 2.0 dbar (29.921).\n"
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

}  // namespace
}  // namespace profsnd
