// The BUFR message of real casts and of made ones, decoded again with
// ecCodes: every entry of both templates, the ship and the profile
// identifier, the position as read, the instrument and every level the
// loader kept, within the template's resolution; values the template cannot
// hold; no message without a ship; the file and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bufr/bufr_message.h"
#include "bufr/bufr_output.h"
#include "platform/libraries/eccodes_library.h"
#include "profile/cnv_reader.h"
#include "profile/instrument_readers.h"
#include "profile/pressure_to_depth.h"
#include "qc/inflection_points.h"
#include "qc/profile_loader.h"
#include "runtime/decimal_rounding.h"
#include "tesac/tesac_encoder.h"
#include "testkit/bufr_tables.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::read_text;
using testing::source_path;
using testing::stop_of;
using testing::TempDir;
using testing::TestRun;

// These tests' ecCodes reads WMO's version 42 tables (3 15 006) beside the
// installed ones of 39, as a later ecCodes would: an XCTD cast goes into
// 3 15 006. (Without them it stays in 3 15 007: the end-to-end tests.)
class Wmo42Tables : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("ECCODES_EXTRA_DEFINITION_PATH", testing::write_wmo42_overlay(dir_).c_str(), 1);
  }

 private:
  TempDir dir_;
};
[[maybe_unused]] auto* const kWmo42Tables = ::testing::AddGlobalTestEnvironment(new Wmo42Tables);

std::chrono::sys_seconds utc(int year, unsigned month, unsigned day, int hour, int minute) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
         hours{hour} + minutes{minute};
}

// Throws rather than returning null, so callers can hold a plain reference and a test without a
// loadable ecCodes fails with the loader's own reason in its output.
const EccodesApi& eccodes() {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  if (!api) throw std::runtime_error("ecCodes is not loadable: " + why);
  return *api;
}

// A decoded message.
class Decoded {
 public:
  // Failures are thrown because a constructor cannot use GoogleTest's ASSERT macros. An object
  // that exists therefore holds a handle that is already unpacked, and the getters below need no
  // check of their own.
  explicit Decoded(const std::string& bytes) {
    std::string why;
    h_ = BufrHandle::from_message(eccodes(), bytes, why);
    if (!h_) throw std::runtime_error(why);
    // ecCodes creates the keys of the data section only once unpack is set. Without this step the
    // header keys could still be read, but year, latitude or the levels could not.
    if (h_->set_long("unpack", 1) != 0) throw std::runtime_error("unpack failed");
  }
  // A key that cannot be read records a failure naming the key and returns the starting value, so
  // the test goes on and reports its other mismatches too. The value is then -1 here, 0 in real
  // and an empty string in text.
  long number(const char* key) const {
    long v = -1;
    EXPECT_EQ(h_->get_long(key, v), 0) << key;
    return v;
  }
  double real(const char* key) const {
    double v = 0;
    EXPECT_EQ(h_->get_double(key, v), 0) << key;
    return v;
  }
  std::string text(const char* key) const {
    std::string v;
    EXPECT_EQ(h_->get_string(key, v), 0) << key;
    return v;
  }
  bool missing(const char* key) const { return h_->is_missing(key); }
  // Given without a rank, a key yields its values from the whole message in template order, so
  // entries before the profile come first and missing ones count as kBufrMissing.
  std::vector<double> all(const char* key) const {
    std::vector<double> v;
    EXPECT_EQ(h_->get_double_array(key, v), 0) << key;
    return v;
  }
  // The last n values of a key: the profile's levels.
  std::vector<double> levels(const char* key, int n) const {
    // The templates use the same key names for surface values ahead of the profile, so the levels
    // are counted from the end. In 3 15 007 two depths precede the profile: with 2 levels the
    // array holds 4 depths and the last 2 are returned.
    std::vector<double> all;
    EXPECT_EQ(h_->get_double_array(key, all), 0) << key;
    // With fewer values than levels, end() - n would point before the start of the array. The
    // empty result makes the caller's size check fail instead.
    if (all.size() < static_cast<std::size_t>(n)) return {};
    return std::vector<double>(all.end() - n, all.end());
  }

 private:
  // Sole owner of the ecCodes handle, which makes a Decoded movable but not copyable.
  std::unique_ptr<BufrHandle> h_;
};

enum class Kind { fixed, seabird_pair, cnv, sippican, tsk };

// Reads a cast as the main sequence does, pressures turned into depths.
// name: the file (the pair without its extension); it is read from dir.
void read_cast(TestRun& t, Kind kind, const std::string& dir, const std::string& name) {
  Run& run = t.run;
  StationHeader& h = run.header;
  h.input_name = name;
  auto open = [&](const std::string& file) {
    h.input_name = file;
    ASSERT_EQ(run.data_file.open(dir + "/" + file), 0) << file;
  };
  switch (kind) {
    case Kind::fixed:
      run.instrument.source = InstrumentSource::fixed;
      h.vertical_code = 'M';
      h.salinity_accurate = 'N';
      open(name);
      read_fixed_header(run);
      break;
    case Kind::seabird_pair: {
      run.instrument.source = InstrumentSource::seabird;
      h.vertical_code = 'D';
      h.salinity_accurate = 'Y';
      open(name + ".HDR");
      read_seabird_header(run);
      run.data_file.close();
      open(name + ".ASC");
      std::string skipped;
      run.data_file.read_line(skipped, 80);
      load_profile_data(run, false, "(3f11.0)", true);
      break;
    }
    case Kind::sippican:
      run.instrument.source = InstrumentSource::sippican;
      h.vertical_code = 'M';
      h.salinity_accurate = 'N';
      open(name);
      read_sippican_header(run);
      break;
    case Kind::tsk:
      run.instrument.source = InstrumentSource::tsk;
      h.vertical_code = 'M';
      h.salinity_accurate = 'N';
      run.config.drop_number() = 7;
      open(name);
      read_tsk_header(run);
      break;
    case Kind::cnv:
      run.instrument.source = InstrumentSource::seabird;
      h.vertical_code = 'D';
      h.salinity_accurate = 'Y';
      open(name);
      read_cnv_file(run);
      break;
  }
  run.data_file.close();
  ASSERT_EQ(h.status, 0) << t.transcript();
  if (h.vertical_code == 'D') pressure_to_depth(run);
}

// Writes the message of the run's cast as OUT.DAT.bufr in dir and decodes it.
Decoded written_message(TestRun& t, const TempDir& dir) {
  // output_name has no directory, so the working directory must be the temporary one before the
  // message is written; otherwise the file would land wherever the tests were started.
  ChangeDir here(dir.path());
  t.run.header.output_name = "OUT.DAT";
  write_bufr_output(t.run);
  // The bytes are read back from the file rather than taken from the encoder, so every test that
  // uses this helper also covers the writing of the file.
  return Decoded(read_text(dir.file("OUT.DAT.bufr")));
}

// Every level against the profile the loader kept, each value the file's
// rounded as written to the element's resolution: depth to 0.1 m in
// 3 15 007 and 0.01 m in the others, temperature (in kelvin) to 0.01,
// salinity to 0.001.
void expect_levels(const Decoded& m, const Run& run) {
  const int n = run.header.level_count;
  const bool with_salinity = !run.temperature_only;
  const int depth_decimals = m.number("unexpandedDescriptors") == kCtdTemplate ? 1 : 2;
  auto depth = m.levels("depthBelowWaterSurface", n);
  auto temperature = m.levels("oceanographicWaterTemperature", n);
  auto salinity = with_salinity ? m.levels("salinity", n) : std::vector<double>();
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(temperature.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(salinity.size(), with_salinity ? static_cast<std::size_t>(n) : 0u);
  auto as_written = [](float v, int decimals) {
    return static_cast<double>(*rounded_as_written(v, decimals)) / std::pow(10.0, decimals);
  };
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    EXPECT_NEAR(depth[k], as_written(run.profile.depth(i), depth_decimals), 1e-9) << "level " << i;
    EXPECT_NEAR(temperature[k], as_written(run.profile.temperature(i), 2) + 273.15, 1e-9)
        << "level " << i;
    if (with_salinity) {
      EXPECT_NEAR(salinity[k], as_written(run.profile.salinity(i), 3), 1e-9) << "level " << i;
    }
  }
}

// The copy keeps the letter case of the fixture's name, while a cast may be opened under another:
// oce_xbt.edf is copied as it is and read as OCE_XBT.EDF. That case depends on the open matching
// names without regard to case.
void copy_to(const TempDir& dir, const std::string& fixture) {
  dir.write(std::filesystem::path(fixture).filename(), read_text(source_path(fixture)));
}

TEST(BufrMessage, WorkedExampleInTheCtdTemplate) {
  TempDir dir;
  copy_to(dir, "tests/fixtures/tesac/WORKED.TXT");
  TestRun t(std::string(20, '\n'));
  read_cast(t, Kind::fixed, dir.path(), "WORKED.TXT");
  t.run.header.call_sign = "CALLSIGN";
  Decoded m = written_message(t, dir);

  EXPECT_EQ(m.number("edition"), 4);
  EXPECT_EQ(m.number("masterTablesVersionNumber"), 39);
  EXPECT_EQ(m.number("dataCategory"), 31);
  EXPECT_EQ(m.number("internationalDataSubCategory"), 5);
  EXPECT_EQ(m.number("unexpandedDescriptors"), 315007);
  EXPECT_EQ(m.number("typicalYear"), 1993);
  EXPECT_EQ(m.number("typicalMonth"), 12);
  EXPECT_EQ(m.number("typicalDay"), 31);
  EXPECT_EQ(m.number("typicalHour"), 23);
  EXPECT_EQ(m.number("typicalMinute"), 5);
  EXPECT_EQ(m.text("shipOrMobileLandStationIdentifier"), "CALLSIGN");
  // 23,142,185 minutes since 1950, 45.5 N in band 135, 65.5 W in band 57.
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"), "9KGFMBSL");
  EXPECT_EQ(m.number("bufrHeaderCentre"), 65535);
  EXPECT_EQ(m.number("bufrHeaderSubCentre"), 0);
  EXPECT_EQ(m.number("year"), 1993);
  EXPECT_EQ(m.number("month"), 12);
  EXPECT_EQ(m.number("day"), 31);
  EXPECT_EQ(m.number("hour"), 23);
  EXPECT_EQ(m.number("minute"), 5);
  EXPECT_NEAR(m.real("latitude"), 45.5, 1e-5);
  EXPECT_NEAR(m.real("longitude"), -65.5, 1e-5);
  EXPECT_EQ(m.number("#2#methodOfSalinityOrDepthMeasurement"), 2);
  EXPECT_EQ(m.number("indicatorForDigitization"), 0);
  EXPECT_EQ(m.number("directionOfProfile"), 1);
  // A plain file names no instrument and says nothing of its depths.
  EXPECT_TRUE(m.missing("#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"));
  EXPECT_TRUE(m.missing("waterTemperatureProfileRecorderTypes"));
  EXPECT_TRUE(m.missing("methodOfDepthCalculation"));
  EXPECT_EQ(m.number("extendedDelayedDescriptorReplicationFactor"), 2);
  auto t_k = m.levels("oceanographicWaterTemperature", 2);
  EXPECT_NEAR(t_k[0], 298.58, 1e-6);
  EXPECT_NEAR(t_k[1], 277.20, 1e-6);
  expect_levels(m, t.run);
  EXPECT_NE(t.transcript().find("BUFR output is: OUT.DAT.bufr"), std::string::npos);
}

struct RealCast {
  const char* name;
  Kind kind;
  const char* fixture;  // the pair: the header's path, the data file beside it
  const char* file;     // as the main sequence opens it
  long sequence;
  long instrument;      // 0: missing
  long recorder;        // 0: missing
  long depth_method;    // -1: missing (and not in the XBT template)
  const char* serial = "";  // the serial number sent; empty: missing
};

bool xctd_template(long sequence) { return sequence == kXctdTemplate; }

class RealCasts : public ::testing::TestWithParam<RealCast> {};

TEST_P(RealCasts, EveryKeptLevelAndTheInstrument) {
  const RealCast& c = GetParam();
  TempDir dir;
  copy_to(dir, c.fixture);
  if (c.kind == Kind::seabird_pair) copy_to(dir, "tests/fixtures/seabird/SHIP1.ASC");
  TestRun t(std::string(40, '\n'));
  read_cast(t, c.kind, dir.path(), c.file);
  ASSERT_GE(t.run.header.level_count, 2);
  // The transmission system's placeholder in the report; the message takes
  // the call sign of the settings.
  t.run.header.call_sign = "]        ";
  t.run.settings.call_sign = "ship1";
  Decoded m = written_message(t, dir);

  EXPECT_EQ(m.number("unexpandedDescriptors"), c.sequence);
  EXPECT_EQ(m.number("internationalDataSubCategory"), c.sequence == kXbtTemplate ? 3 : 5);
  EXPECT_EQ(m.number("masterTablesVersionNumber"), xctd_template(c.sequence) ? 42 : 39);
  EXPECT_EQ(m.text("shipOrMobileLandStationIdentifier"), "SHIP1");
  const bool ctd = c.sequence == kCtdTemplate;
  const bool xctd = c.sequence == kXctdTemplate;
  const char* instrument = ctd ? "#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"
                               : "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement";
  if (c.instrument) {
    EXPECT_EQ(m.number(instrument), c.instrument);
  } else {
    EXPECT_TRUE(m.missing(instrument));
  }
  if (ctd) {
    // The surface values' instrument and the cancel entry after them.
    EXPECT_TRUE(m.missing("#1#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"));
    EXPECT_TRUE(m.missing("#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"));
  }
  if (c.recorder) {
    EXPECT_EQ(m.number("waterTemperatureProfileRecorderTypes"), c.recorder);
  } else {
    EXPECT_TRUE(m.missing("waterTemperatureProfileRecorderTypes"));
  }
  if (c.depth_method >= 0) {
    EXPECT_EQ(m.number("methodOfDepthCalculation"), c.depth_method);
  }
  const char* serial = ctd ? "#3#instrumentSerialNumberForWaterTemperatureProfile"
                           : "#2#instrumentSerialNumberForWaterTemperatureProfile";
  if (*c.serial) {
    EXPECT_EQ(m.text(serial), c.serial);
  } else {
    EXPECT_TRUE(m.missing(serial));
  }

  const StationHeader& h = t.run.header;
  const long year = h.year;
  EXPECT_EQ(m.number("year"), year);
  EXPECT_EQ(m.number("month"), h.month);
  EXPECT_EQ(m.number("day"), h.day);
  EXPECT_EQ(m.number("hour"), h.hour);
  EXPECT_EQ(m.number("minute"), h.minute);
  const double lat =
      (h.lat_degrees + h.lat_minutes_read / 60.0) * (h.lat_hemisphere == 'N' ? 1 : -1);
  const double lon =
      (h.lon_degrees + h.lon_minutes_read / 60.0) * (h.lon_hemisphere == 'E' ? 1 : -1);
  EXPECT_NEAR(m.real("latitude"), lat, 0.6e-5);
  EXPECT_NEAR(m.real("longitude"), lon, 0.6e-5);
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"),
            profile_identifier(utc(h.year, h.month, h.day, h.hour, h.minute), m.real("latitude"),
                               m.real("longitude")));
  expect_levels(m, t.run);

  // The GTSPP qualifiers: each level's, and in the XBT and XCTD templates
  // the one after the total water depth (the cancel entry after it
  // missing). The flags: not checked (0) at every level, none for the
  // total water depth nor for a pressure the cast has not.
  const bool pressures = !t.run.pressures.empty();
  std::vector<double> qualifiers = ctd ? std::vector<double>{} : std::vector<double>{4, kBufrMissing};
  std::vector<double> flags = ctd ? std::vector<double>{} : std::vector<double>{kBufrMissing};
  for (int i = 0; i < h.level_count; ++i) {
    const std::vector<double> q = ctd ? std::vector<double>{13, 10, 11, 12}
                                  : xctd ? std::vector<double>{13, 11, 12}
                                         : std::vector<double>{13, 11};
    qualifiers.insert(qualifiers.end(), q.begin(), q.end());
    const std::vector<double> f = ctd ? std::vector<double>{0, pressures ? 0 : kBufrMissing, 0, 0}
                                      : std::vector<double>(q.size(), 0);
    flags.insert(flags.end(), f.begin(), f.end());
  }
  EXPECT_EQ(m.all("qualifierForGtsppQualityFlag"), qualifiers);
  EXPECT_EQ(m.all("globalGtsppQualityFlag"), flags);
  if (pressures) {
    auto pa = m.levels("waterPressure", h.level_count);
    ASSERT_EQ(pa.size(), static_cast<std::size_t>(h.level_count));
    for (int i = 0; i < h.level_count; ++i)
      EXPECT_NEAR(pa[static_cast<std::size_t>(i)],
                  static_cast<double>(*rounded_as_written(t.run.pressures[static_cast<std::size_t>(i)], 1)) * 1000.0,
                  1e-6)
          << "level " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casts, RealCasts,
    ::testing::Values(
        RealCast{"SeaBirdPair", Kind::seabird_pair, "tests/fixtures/seabird/SHIP1.HDR", "SHIP1",
                 kCtdTemplate, 903, 0, 1, "1234"},
        RealCast{"SippicanT5TemperatureOnly", Kind::sippican,
                 "tests/fixtures/edf/mk21/T5_00004.EDF", "T5_00004.EDF", kXbtTemplate, 11, 6, -1,
                 "00397846"},
        // The 1995 fall-rate equation (6.691) makes a T-4 code 2.
        RealCast{"SippicanT4Hanawa", Kind::sippican, "tests/fixtures/edf/mk21/oce_xbt.edf",
                 "OCE_XBT.EDF", kXbtTemplate, 2, 6, -1},
        RealCast{"SippicanXctd", Kind::sippican, "tests/fixtures/edf/mk21/C3_00010.EDF",
                 "C3_00010.EDF", kXctdTemplate, 700, 6, -1, "10016786"},
        RealCast{"TskCsv", Kind::tsk, "tests/fixtures/startup/XCTD1.CSV", "XCTD1.CSV",
                 kXctdTemplate, 741, 45, -1, "04061234"},
        RealCast{"TskMk130Xbt", Kind::tsk, "tests/fixtures/layouts/MK130T07.XBT", "MK130T07.XBT",
                 kXbtTemplate, 221, 49, -1, "21065400"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every real cast of the repository with a report (not the sound-speed
// cast S2_00174, the one without a position C3_00005, the headers without
// their data, nor missing_whitespace.cnv, whose columns run together): at
// each of the report's
// levels, the report and the message carry the same temperature, and the
// depth and salinity the message holds to more digits round to the
// report's (within one unit where the message's own value ends in a half:
// each rounds the file's value).
TEST(BufrMessage, EveryRealCastsReportAndMessageAgreeLevelByLevel) {
  struct Sample {
    const char* fixture;
    Kind kind;
  };
  const Sample samples[] = {
      {"tests/fixtures/edf/mk21/12057555.edf", Kind::sippican},
      {"tests/fixtures/edf/mk21/C3_00010.EDF", Kind::sippican},
      {"tests/fixtures/edf/mk21/_C3_00172.EDF", Kind::sippican},
      {"tests/fixtures/edf/mk21/T5_00004.EDF", Kind::sippican},
      {"tests/fixtures/edf/mk21/T5_XBT1_CAST_06.edf", Kind::sippican},
      {"tests/fixtures/edf/mk21/T7_00070.EDF", Kind::sippican},
      {"tests/fixtures/edf/mk21/XBT.EDF", Kind::sippican},
      {"tests/fixtures/edf/mk21/oce_xbt.edf", Kind::sippican},
      {"tests/fixtures/layouts/BED0302.CNV", Kind::cnv},
      {"tests/fixtures/layouts/PIRA001.cnv", Kind::cnv},
      {"tests/fixtures/layouts/XCTD-0S1120220617_1m.CTD", Kind::tsk},
      {"tests/fixtures/layouts/XCTD-SZ07120220620_all.CTD", Kind::tsk},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.fixture);
    TempDir dir;
    copy_to(dir, sample.fixture);
    TestRun t(std::string(40, '\n'));
    t.run.limits.value.fill(0.0f);  // the whole cast
    const std::string name = std::filesystem::path(sample.fixture).filename();
    read_cast(t, sample.kind, dir.path(), name);
    profsnd::Run& run = t.run;
    ASSERT_GE(run.header.level_count, 2);
    run.header.call_sign = "SHIP1";
    select_inflection_points(run, kMaxPoints);
    const TesacMessage report = build_tesac_message(run);
    const bool with_salinity = !run.temperature_only;
    const int groups = with_salinity ? 3 : 2;
    ASSERT_EQ(report.level_group_count, groups * run.header.point_count);
    std::string why;
    Decoded m(encode_bufr_message(eccodes(), plan_bufr_message(eccodes(), run), why));
    const int n = run.header.level_count;
    const auto depth = m.levels("depthBelowWaterSurface", n);
    const auto kelvin = m.levels("oceanographicWaterTemperature", n);
    const auto salinity = with_salinity ? m.levels("salinity", n) : std::vector<double>();
    auto group = [&](int k, int g) {
      return std::stol(std::string(report.level_groups[static_cast<std::size_t>(groups * k + g)].view().substr(1)));
    };
    // The message's value rounded to the report's digits, halves away from
    // zero, and whether its own last digits were a half.
    auto to_report = [](double v, double scale, double own, bool& half) {
      const double units = std::round(v * own);
      half = std::fmod(std::fabs(units), own / scale) == own / scale / 2;
      return std::lround(v * scale);
    };
    for (int k = 0; k < run.header.point_count; ++k) {
      const auto level = static_cast<std::size_t>(run.header.point_level[static_cast<std::size_t>(k + 1)] - 1);
      SCOPED_TRACE("level " + std::to_string(level + 1));
      const long hundredths = std::lround(kelvin[level] * 100) - 27315;
      const long t_group = group(k, 1);
      EXPECT_EQ(t_group > 5000 ? 5000 - t_group : t_group, hundredths);
      const double own_depth = m.number("unexpandedDescriptors") == kCtdTemplate ? 10 : 100;
      bool half = false;
      const long metres = to_report(depth[level], 1, own_depth, half);
      EXPECT_LE(std::labs(group(k, 0) - metres), half ? 1 : 0) << depth[level];
      if (with_salinity) {
        const long s = to_report(salinity[level], 100, 1000, half);
        EXPECT_LE(std::labs(group(k, 2) - s), half ? 1 : 0) << salinity[level];
      }
    }
  }
}

// A made cast: levels of the given depth, temperature and salinity.
struct Level {
  // The order matters, since the tests fill it by position. The values are 32-bit like those in
  // the profile, so hundredths and thousandths are rounded from what such a value can hold.
  float depth, temperature, salinity;
};

void make_cast(TestRun& t, const std::vector<Level>& levels, bool temperature_only) {
  StationHeader& h = t.run.header;
  h.year = 2024;
  h.month = 2;
  h.day = 29;
  h.hour = 6;
  h.minute = 45;
  h.lat_degrees = 64;
  h.lat_minutes = 5;
  h.lat_hemisphere = 'S';
  h.lon_degrees = 170;
  h.lon_minutes = 59;
  h.lon_hemisphere = 'E';
  h.salinity_accurate = 'y';
  h.input_name = "ICE.TXT";
  h.call_sign = "ABCD";
  h.lat_minutes_read = 5.0f;
  h.lon_minutes_read = 59.0f;
  h.level_count = static_cast<std::int16_t>(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int l = static_cast<int>(i) + 1;
    t.run.profile.depth(l) = levels[i].depth;
    t.run.profile.temperature(l) = levels[i].temperature;
    t.run.profile.salinity(l) = levels[i].salinity;
  }
  t.run.temperature_only = temperature_only;
}

TEST(BufrMessage, NegativeTemperaturesAndTheSouthernHemisphere) {
  TempDir dir;
  TestRun t;
  make_cast(t, {{0.0f, -1.85f, 34.105f}, {2.0f, -0.015f, 34.2f}, {12.5f, -1.9f, 34.3f}}, false);
  Decoded m = written_message(t, dir);
  auto temperature = m.levels("oceanographicWaterTemperature", 3);
  EXPECT_NEAR(temperature[0], 271.30, 1e-6);
  // Hundredths of the value as written, as the report rounds them: -0.015
  // (stored as -0.0149999...) gives -0.02 C.
  EXPECT_NEAR(temperature[1], 273.13, 1e-6);
  EXPECT_NEAR(temperature[2], 271.25, 1e-6);
  EXPECT_NEAR(m.real("latitude"), -(64 + 5 / 60.0), 1e-5);
  EXPECT_NEAR(m.real("longitude"), 170 + 59 / 60.0, 1e-5);
  EXPECT_EQ(m.number("year"), 2024);
  EXPECT_EQ(m.number("day"), 29);
  EXPECT_EQ(m.text("shipOrMobileLandStationIdentifier"), "ABCD");
  EXPECT_EQ(m.number("#2#methodOfSalinityOrDepthMeasurement"), 1);
  expect_levels(m, t.run);
}

TEST(BufrMessage, ValuesTheTemplateCannotHoldAreMissingWithANote) {
  TempDir dir;
  TestRun t;
  // Level 2 above the surface, level 3 too warm for 0 22 043, level 4 a
  // salinity below zero, level 5 deeper than 0 07 062 reaches.
  make_cast(t,
            {{2.0f, 10.0f, 35.0f},
             {-0.5f, 10.0f, 35.0f},
             {4.0f, 60.0f, 35.0f},
             {6.0f, 9.0f, -0.2f},
             {13107.1f, 2.0f, 34.9f}},
            false);
  // The limits come from the field widths, where the pattern with every bit set means missing.
  // Depth has 17 bits in tenths of a metre, so 131070 (13107.0 m) is the largest value, and
  // 13107.1 m would be 131071, the missing pattern itself. Such a value must be caught before
  // encoding.
  Decoded m = written_message(t, dir);
  auto depth = m.levels("depthBelowWaterSurface", 5);
  auto temperature = m.levels("oceanographicWaterTemperature", 5);
  auto salinity = m.levels("salinity", 5);
  EXPECT_NEAR(depth[0], 2.0, 1e-6);
  EXPECT_EQ(depth[1], kBufrMissing);
  // One value that does not fit leaves the rest of its level alone: the temperature beside the
  // refused depth is still there, 10 C as 283.15 K.
  EXPECT_NEAR(temperature[1], 283.15, 1e-6);
  EXPECT_EQ(temperature[2], kBufrMissing);
  EXPECT_NEAR(depth[2], 4.0, 1e-6);
  EXPECT_EQ(salinity[3], kBufrMissing);
  EXPECT_EQ(depth[4], kBufrMissing);
  EXPECT_NEAR(salinity[4], 34.9, 1e-6);
  const std::string shown = t.transcript();
  // The records name the level counted from 1, the value and the range in the units of the cast.
  // The temperature limit is 327.66 K, shown as 54.51 C.
  for (const char* note :
       {"BUFR level 2: depth -0.5 m cannot be held (0.0 to 13107.0 m); set missing.\n",
        "BUFR level 3: temperature 60.00 C cannot be held (-273.15 to 54.51 C); set missing.\n",
        "BUFR level 4: salinity -0.200 cannot be held (0.000 to 131.070); set missing.\n",
        "BUFR level 5: depth 13107.1 m cannot be held (0.0 to 13107.0 m); set missing.\n"})
    EXPECT_NE(shown.find(note), std::string::npos) << note << shown;
  EXPECT_NE(shown.find("BUFR output is: OUT.DAT.bufr"), std::string::npos);
}

// The layout from the tables' element.table is the one ecCodes' own keys
// give, element by element, in the three templates.
TEST(BufrLayout, TheElementTableGivesWhatTheLibrarySays) {
  for (const auto& [sequence, version] : {std::pair{kCtdTemplate, 39L}, std::pair{kXbtTemplate, 39L},
                                          std::pair{kXctdTemplate, 42L}}) {
    SCOPED_TRACE(sequence);
    std::string why;
    auto table = read_bufr_layout(eccodes(), sequence, version, ElementSource::element_table, why);
    auto keys = read_bufr_layout(eccodes(), sequence, version, ElementSource::library_keys, why);
    ASSERT_TRUE(table && keys) << why;
    ASSERT_EQ(table->expanded.size(), keys->expanded.size());
    for (std::size_t i = 0; i < table->expanded.size(); ++i) {
      const BufrElement &a = table->expanded[i], &b = keys->expanded[i];
      EXPECT_EQ(std::tie(a.descriptor, a.key, a.scale, a.reference, a.width),
                std::tie(b.descriptor, b.key, b.scale, b.reference, b.width))
          << i;
    }
    EXPECT_EQ(table->level_at, keys->level_at);
    EXPECT_EQ(table->level_size, keys->level_size);
  }
}

// The quality checks' flags (code table 0 33 050) go beside each level's
// temperature and salinity, in every template; the depth, and the pressure
// of a pressure cast, are not checked (0); a value sent missing has none.
TEST(BufrMessage, TheQualityFlagsOfEveryLevel) {
  struct Template {
    const char* name;
    bool temperature_only;
    InstrumentSource source;
    std::vector<double> flags;  // all of them, the leading one first
  };
  constexpr double kNone = kBufrMissing;
  const Template templates[] = {
      {"3 15 007", false, InstrumentSource::seabird,
       {0, kNone, 1, 1, 0, kNone, 4, 2, 0, kNone, kNone, 3}},
      {"3 15 006", false, InstrumentSource::tsk, {kNone, 0, 1, 1, 0, 4, 2, 0, kNone, 3}},
      {"3 15 004", true, InstrumentSource::sippican, {kNone, 0, 1, 0, 4, 0, kNone}},
  };
  for (const Template& k : templates) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    TestRun t;
    // The third level's temperature cannot be held: no flag for it.
    make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}, {4.0f, 60.0f, 34.5f}}, k.temperature_only);
    t.run.instrument.source = k.source;
    t.run.level_flags.temperature = {1, 4, 3};
    t.run.level_flags.salinity = {1, 2, 3};
    Decoded m = written_message(t, dir);
    EXPECT_EQ(m.all("globalGtsppQualityFlag"), k.flags);
  }
}

TEST(BufrMessage, TemperatureOnlyCastHoldsCentimetresAndNoSalinity) {
  TempDir dir;
  TestRun t;
  // Depth here has 20 bits in hundredths of a metre: 1048574 is 10485.74 m, the deepest that fits,
  // and 10485.75 m would be the missing pattern. 32-bit values of this size lie about 0.001 apart,
  // so the two depths stay distinct.
  make_cast(t, {{0.67f, 15.38f, 0.0f}, {10485.74f, 2.0f, 0.0f}, {10485.75f, 2.0f, 0.0f}}, true);
  Decoded m = written_message(t, dir);
  EXPECT_EQ(m.number("unexpandedDescriptors"), kXbtTemplate);
  auto depth = m.levels("depthBelowWaterSurface", 3);
  EXPECT_NEAR(depth[0], 0.67, 1e-6);
  EXPECT_NEAR(depth[1], 10485.74, 1e-6);
  EXPECT_EQ(depth[2], kBufrMissing);
  EXPECT_NE(t.transcript().find("BUFR level 3: depth 10485.75 m cannot be held (0.00 to 10485.74 m)"),
            std::string::npos)
      << t.transcript();
}

// The levels written in the place of ecCodes' one level, set as whole
// arrays, or key by key: one message, byte for byte, in the three
// templates, at 1, 2 and 300 levels, with values set missing at the first
// level and later.
TEST(BufrMessage, SplicedLevelsGiveTheSameMessageAsEcCodesAlone) {
  struct Template {
    const char* name;
    bool temperature_only;
    InstrumentSource source;
    long sequence;
  };
  for (const Template& k : {Template{"3 15 007", false, InstrumentSource::seabird, kCtdTemplate},
                            Template{"3 15 006", false, InstrumentSource::tsk, kXctdTemplate},
                            Template{"3 15 004", true, InstrumentSource::sippican, kXbtTemplate}}) {
    for (std::size_t count : {1u, 2u, 303u}) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(count) + " levels");
      TestRun t;
      std::vector<Level> levels = {{-1.0f, 61.0f, 35.0f}, {2.0f, 10.0f, -1.0f}, {30.0f, -1.85f, 34.5f}};
      for (int i = 0; i < 300; ++i)
        levels.push_back({31.0f + 0.37f * static_cast<float>(i), 8.0f - 0.01f * static_cast<float>(i),
                          34.0f + 0.001f * static_cast<float>(i)});
      levels.resize(count);
      make_cast(t, levels, k.temperature_only);
      t.run.instrument.source = k.source;
      BufrMessagePlan plan = plan_bufr_message(eccodes(), t.run);
      ASSERT_EQ(plan.sequence, k.sequence);
      std::string why;
      std::string spliced = encode_bufr_message(eccodes(), plan, why, LevelSetting::spliced_only);
      ASSERT_FALSE(spliced.empty()) << why;
      std::string arrays = encode_bufr_message(eccodes(), plan, why, LevelSetting::whole_arrays);
      std::string keys = encode_bufr_message(eccodes(), plan, why, LevelSetting::per_level_keys);
      ASSERT_FALSE(arrays.empty()) << why;
      EXPECT_EQ(spliced, arrays);
      EXPECT_EQ(keys, arrays);
    }
  }
}

// Where the report and the message carry one value they carry it alike:
// temperatures in hundredths, each as the file wrote it, halves away from
// zero (16.275 is 16.28 in both, though its 32-bit value is 16.2749996);
// the message's thousandths of salinity and decimetres of depth are the
// file's value rounded, not the report's.
TEST(BufrMessage, ReportAndMessageRoundAlike) {
  struct Case {
    float temperature, salinity;
    const char* report_temperature;  // the report's group
    double kelvin;
    const char* report_salinity;
    double salinity_sent;
  };
  const Case cases[] = {
      {16.275f, 34.875f, "31628", 289.43, "43488", 34.875},
      {0.125f, 35.1235f, "30013", 273.28, "43512", 35.124},
      {-1.005f, 34.2845f, "35101", 272.14, "43428", 34.285},
      {28.995f, 36.0005f, "32900", 302.15, "43600", 36.001},
      {-0.015f, 33.9995f, "35002", 273.13, "43400", 34.000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temperature);
    TestRun t;
    make_cast(t, {{2.0f, c.temperature, c.salinity}, {3.0f, c.temperature, c.salinity}}, false);
    t.run.header.point_count = 1;
    t.run.header.point_level[1] = 1;
    const TesacMessage report = build_tesac_message(t.run);
    EXPECT_EQ(report.level_groups[1].view(), c.report_temperature);
    EXPECT_EQ(report.level_groups[2].view(), c.report_salinity);
    std::string why;
    Decoded m(encode_bufr_message(eccodes(), plan_bufr_message(eccodes(), t.run), why));
    EXPECT_NEAR(m.levels("oceanographicWaterTemperature", 2)[0], c.kelvin, 1e-9);
    EXPECT_NEAR(m.levels("salinity", 2)[0], c.salinity_sent, 1e-9);
  }
}

// One entry of a template as WMO Table D and its notes give it, in the
// order of the template with its sequences expanded (a delayed replication
// once, with the count of what it repeats): its descriptor, its key (ranked
// where the template has it more than once; none for a replication and
// for what a replication of 0 leaves out) and what it holds here.
struct Entry {
  // Written as one number without leading zeros: 0 01 011 is 1011 and the replication 1 04 000 is
  // 104000. A leading zero would make it an octal literal.
  long descriptor;
  const char* key = nullptr;
  enum Holds { missing, number, text, real, any } holds = missing;
  // Used for number and real entries. A text entry must still give a 0 here, because the fields
  // are filled by position and words comes after it.
  double value = 0;
  const char* words = "";
};

constexpr auto kMissing = Entry::missing;

// Decodes the message of the settings below and checks each entry before
// the profile, then the profile's first level.
void expect_template(const Decoded& m, const std::vector<Entry>& entries) {
  std::vector<double> expanded = m.all("expandedDescriptors");
  // Guards the indexing below. It accepts a message with more descriptors than the list, so the
  // callers compare the two sizes for equality afterwards.
  ASSERT_GE(expanded.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(e.descriptor));
    EXPECT_EQ(static_cast<long>(expanded[i]), e.descriptor);
    // An entry without a key still has its descriptor and place checked; there is no value to look
    // up, as with what a replication of 0 leaves out.
    if (!e.key) continue;
    switch (e.holds) {
      case Entry::missing: EXPECT_TRUE(m.missing(e.key)); break;
      case Entry::number: EXPECT_EQ(m.number(e.key), static_cast<long>(e.value)); break;
      case Entry::real: EXPECT_NEAR(m.real(e.key), e.value, 1e-5); break;
      case Entry::text: EXPECT_EQ(m.text(e.key), e.words); break;
      case Entry::any: EXPECT_FALSE(m.missing(e.key)); break;
    }
  }
}

// The "]" placeholder in the header makes the message fall back on the call sign of the settings.
// The IMO number and the platform identifier are given as text and must come back as numbers.
void set_ship(Run& run) {
  run.header.call_sign = "]        ";
  run.settings.call_sign = "SHIP1";
  run.settings.bufr.imo_number = "9123456";
  run.settings.bufr.ship_name = "Training Vessel";
  run.settings.bufr.wmo_platform_id = "4801234";
  run.settings.bufr.centre = 74;
  run.settings.bufr.sub_centre = 3;
}

TEST(BufrTemplates, ShipLoweredCtdEntryByEntry) {
  TempDir dir;
  copy_to(dir, "tests/fixtures/seabird/SHIP1.HDR");
  copy_to(dir, "tests/fixtures/seabird/SHIP1.ASC");
  TestRun t(std::string(40, '\n'));
  read_cast(t, Kind::seabird_pair, dir.path(), "SHIP1");
  set_ship(t.run);
  Decoded m = written_message(t, dir);
  EXPECT_EQ(m.number("bufrHeaderCentre"), 74);
  EXPECT_EQ(m.number("bufrHeaderSubCentre"), 3);
  const long n = t.run.header.level_count;
  const std::vector<Entry> entries = {
      // 3 01 003: the ship's call sign and motion.
      {1011, "shipOrMobileLandStationIdentifier", Entry::text, 0, "SHIP1"},
      {1012, "directionOfMotionOfMovingObservingPlatform", kMissing},
      {1013, "movingObservingPlatformSpeed", kMissing},
      {1019, "longStationName", Entry::text, 0, "Training Vessel"},
      {1103, "imoNumber", Entry::number, 9123456},
      // "Set to missing, if ship's call sign is reported".
      {1087, "marineObservingPlatformIdentifier", kMissing},
      {1036, "agencyInChargeOfOperatingObservingPlatform", kMissing},
      // "Set to missing, if no cruise identifier is reported".
      {1115, "identifierOfTheCruiseOrMission", kMissing},
      {1080, "shipLineNumberAccordingToSoop", kMissing},
      {5036, "shipTransectNumberAccordingToSoop", kMissing},
      // The upload time 22:10 in time zone -5.
      {4001, "year", Entry::number, 2000},
      {4002, "month", Entry::number, 1},
      {4003, "day", Entry::number, 1},
      {4004, "hour", Entry::number, 3},
      {4005, "minute", Entry::number, 10},
      {5001, "latitude", Entry::real, 60.5},
      {6001, "longitude", Entry::real, -25.25},
      {1079, "uniqueIdentifierForProfile", Entry::any},  // checked below
      // "Cast/station number along the line/transect": a CTD has none.
      {1023, "observationSequenceNumber", kMissing},
      {22063, "totalWaterDepth", kMissing},
      // Surface pressure (3 02 001), waves (3 02 021), temperature and
      // humidity (3 02 052), wind (3 02 059): none.
      {104000},
      {31000, "#1#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {10004}, {10051}, {10061}, {10063},
      {103000},
      {31000, "#2#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {22001}, {22011}, {22021},
      {107000},
      {31000, "#3#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {7032}, {7033}, {12101}, {2039}, {12102}, {12103}, {13003},
      {114000},
      {31000, "#4#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {7032}, {7033}, {2002}, {8021}, {4025}, {11001}, {11002}, {8021},
      {4025}, {11043}, {11041}, {4025}, {11043}, {11041},
      // Surface temperature, salinity and current: none.
      {22067, "#1#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", kMissing},
      {2171, "#1#instrumentSerialNumberForWaterTemperatureProfile", kMissing},
      {2038, "#1#methodOfWaterTemperatureAndOrOrSalinityMeasurement", kMissing},
      {7063, "#1#depthBelowWaterSurface", kMissing},
      {22045, "#1#oceanographicWaterTemperature", kMissing},
      {2033, "#1#methodOfSalinityOrDepthMeasurement", kMissing},
      {7063, "#2#depthBelowWaterSurface", kMissing},
      {22064, "#1#salinity", kMissing},
      {2031, "durationAndTimeOfCurrentMeasurement", kMissing},
      {3010, "methodOfSeaOrWaterCurrentMeasurement", kMissing},
      {2040, "methodOfRemovingVelocityAndMotionOfPlatformFromCurrent", kMissing},
      {22005, "seaSurfaceCurrentDirection", kMissing},
      {22032, "speedOfSeaSurfaceCurrent", kMissing},
      // "Set to missing (cancel)", both.
      {2171, "#2#instrumentSerialNumberForWaterTemperatureProfile", kMissing},
      {22067, "#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", kMissing},
      // The profile: a CTD sensor (4), the SEA-BIRD CTD (903), no deck unit
      // or serial number known, salinity better than 0.02 (1), values at
      // fixed depths (0), downwards (1), depth from pressure (1).
      {2038, "#2#methodOfWaterTemperatureAndOrOrSalinityMeasurement", Entry::number, 4},
      {22067, "#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", Entry::number,
       903},
      {22068, "waterTemperatureProfileRecorderTypes", kMissing},
      {2171, "#3#instrumentSerialNumberForWaterTemperatureProfile", Entry::text, 0, "1234"},
      {2033, "#2#methodOfSalinityOrDepthMeasurement", Entry::number, 1},
      {2032, "indicatorForDigitization", Entry::number, 0},
      {22056, "directionOfProfile", Entry::number, 1},
      {3011, "methodOfDepthCalculation", Entry::number, 1},
      // 3 06 035: every level; the first one here.
      {112000},
      {31002, "extendedDelayedDescriptorReplicationFactor", Entry::number, static_cast<double>(n)},
      // Each value with its qualifier and its flag: not checked (0).
      {7062, "#3#depthBelowWaterSurface", Entry::any},
      {8080, "#1#qualifierForGtsppQualityFlag", Entry::number, 13},
      {33050, "#1#globalGtsppQualityFlag", Entry::number, 0},
      // The pressure as read: 2.0 dbar.
      {7065, "#1#waterPressure", Entry::number, 20000},
      {8080, "#2#qualifierForGtsppQualityFlag", Entry::number, 10},
      {33050, "#2#globalGtsppQualityFlag", Entry::number, 0},
      {22043, "#2#oceanographicWaterTemperature", Entry::any},
      {8080, "#3#qualifierForGtsppQualityFlag", Entry::number, 11},
      {33050, "#3#globalGtsppQualityFlag", Entry::number, 0},
      {22064, "#2#salinity", Entry::any},
      {8080, "#4#qualifierForGtsppQualityFlag", Entry::number, 12},
      {33050, "#4#globalGtsppQualityFlag", Entry::number, 0},
      // Current profile (3 06 036) and dissolved oxygen (3 06 037): none.
      {120000},
      {31000, "#5#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {2032}, {3010}, {2031}, {2040}, {22056}, {3011},
      {112000}, {31002}, {7062}, {8080}, {33050}, {7065}, {8080}, {33050},
      {22031}, {8080}, {33050}, {22004}, {8080}, {33050},
      {114000},
      {31000, "#6#shortDelayedDescriptorReplicationFactor", Entry::number, 0},
      {2032}, {3012}, {3011},
      {109000}, {31002}, {7062}, {8080}, {33050}, {7065}, {8080}, {33050},
      {22188}, {8080}, {33050},
  };
  expect_template(m, entries);
  EXPECT_EQ(m.all("expandedDescriptors").size(), entries.size());
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"), profile_identifier(utc(2000, 1, 1, 3, 10), 60.5, -25.25));
}

void append(std::vector<Entry>& entries, const std::vector<Entry>& more) {
  entries.insert(entries.end(), more.begin(), more.end());
}

// 3 15 004 and 3 15 006 alike, after the position: wind, air temperature,
// waves, current and water depth, none; the qualifier of the water depth;
// the launcher, not known.
std::vector<Entry> surface_entries() {
  return {
      // Wind, air temperature and dew point with their heights: none.
      {7032, "#1#heightOfSensorAboveLocalGroundOrDeckOfMarinePlatform", kMissing},
      {7033, "#1#heightOfSensorAboveWaterSurface", kMissing},
      {2002, "instrumentationForWindMeasurement", kMissing},
      {11002, "windSpeed", kMissing},
      {11001, "windDirection", kMissing},
      {7032, "#2#heightOfSensorAboveLocalGroundOrDeckOfMarinePlatform", kMissing},
      {7033, "#2#heightOfSensorAboveWaterSurface", kMissing},
      {12101, "airTemperature", kMissing},
      {12103, "dewpointTemperature", kMissing},
      // "Set to missing (cancel)", both.
      {7032, "#3#heightOfSensorAboveLocalGroundOrDeckOfMarinePlatform", kMissing},
      {7033, "#3#heightOfSensorAboveWaterSurface", kMissing},
      // 3 02 021 waves, the surface current, the water depth: none.
      {22001, "wavesDirection", kMissing},
      {22011, "periodOfWaves", kMissing},
      {22021, "heightOfWaves", kMissing},
      {2031, "durationAndTimeOfCurrentMeasurement", kMissing},
      {2030, "methodOfCurrentMeasurement", kMissing},
      {22005, "seaSurfaceCurrentDirection", kMissing},
      {22032, "speedOfSeaSurfaceCurrent", kMissing},
      {22063, "totalWaterDepth", kMissing},
      // The qualifier of the value before it: total water depth (4).
      {8080, "#1#qualifierForGtsppQualityFlag", Entry::number, 4},
      {33050, "#1#globalGtsppQualityFlag", kMissing},
      {22178, "xbtOrXctdLauncherType", kMissing},
      {22177, "heightOfXbtOrXctdLauncher", kMissing},
  };
}

// 3 15 004 and 3 15 006 alike: the probe, its deck unit, the program, the
// cancel entries, no sea-surface temperature, the probe's serial number
// before its profile, and how the levels were chosen.
std::vector<Entry> probe_entries(long instrument, long recorder, const char* serial) {
  return {
      {22067, "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", Entry::number, static_cast<double>(instrument)},
      {8041, "#1#dataSignificance", kMissing},
      {26021, "nonCoordinateYear", kMissing},
      {26022, "nonCoordinateMonth", kMissing},
      {26023, "nonCoordinateDay", kMissing},
      {22068, "waterTemperatureProfileRecorderTypes", Entry::number, static_cast<double>(recorder)},
      {25061, "softwareVersionNumber", Entry::text, 0, "profsnd0.4.1"},
      // "Set to missing (cancel)", both.
      {8041, "#2#dataSignificance", kMissing},
      {8080, "#2#qualifierForGtsppQualityFlag", kMissing},
      {2171, "#1#instrumentSerialNumberForWaterTemperatureProfile", kMissing},
      // 3 02 090: no sea-surface temperature, so no method of one.
      {2038, "methodOfWaterTemperatureAndOrOrSalinityMeasurement", kMissing},
      {7063, "#1#depthBelowWaterSurface", kMissing},
      {22045, "#1#oceanographicWaterTemperature", kMissing},
      {2171, "#2#instrumentSerialNumberForWaterTemperatureProfile", Entry::text, 0, serial},
      {2032, "indicatorForDigitization", Entry::number, 0},
  };
}

TEST(BufrTemplates, XbtEntryByEntry) {
  TempDir dir;
  copy_to(dir, "tests/fixtures/edf/mk21/T5_00004.EDF");
  TestRun t(std::string(40, '\n'));
  read_cast(t, Kind::sippican, dir.path(), "T5_00004.EDF");
  set_ship(t.run);
  // A ship known by its WMO identifier only: the XBT template's note gives
  // the identifier where the call sign is missing, and the other way round.
  t.run.settings.call_sign.clear();
  Decoded m = written_message(t, dir);
  const long n = t.run.header.level_count;
  std::vector<Entry> entries = {
      {1079, "uniqueIdentifierForProfile", Entry::any},  // a hexadecimal string
      {1011, "shipOrMobileLandStationIdentifier", kMissing},
      {1103, "imoNumber", Entry::number, 9123456},
      {1087, "marineObservingPlatformIdentifier", Entry::number, 4801234},
      {1019, "longStationName", Entry::text, 0, "Training Vessel"},
      {1080, "shipLineNumberAccordingToSoop", kMissing},
      {5036, "shipTransectNumberAccordingToSoop", kMissing},
      {1036, "agencyInChargeOfOperatingObservingPlatform", kMissing},
      {1013, "movingObservingPlatformSpeed", kMissing},
      {1012, "directionOfMotionOfMovingObservingPlatform", kMissing},
      {4001, "year", Entry::number, 2023},
      {4002, "month", Entry::number, 1},
      {4003, "day", Entry::number, 17},
      {4004, "hour", Entry::number, 21},
      {4005, "minute", Entry::number, 54},
      {5001, "latitude", Entry::any},
      {6001, "longitude", Entry::any},
  };
  append(entries, surface_entries());
  append(entries, probe_entries(11, 6, "00397846"));
  append(entries, {
      // 3 15 005: every level; the first one here.
      {106000},
      {31002, "extendedDelayedDescriptorReplicationFactor", Entry::number, static_cast<double>(n)},
      {7063, "#2#depthBelowWaterSurface", Entry::any},
      {8080, "#3#qualifierForGtsppQualityFlag", Entry::number, 13},
      {33050, "#2#globalGtsppQualityFlag", Entry::number, 0},
      {22043, "#2#oceanographicWaterTemperature", Entry::any},
      {8080, "#4#qualifierForGtsppQualityFlag", Entry::number, 11},
      {33050, "#3#globalGtsppQualityFlag", Entry::number, 0},
  });
  expect_template(m, entries);
  EXPECT_EQ(m.all("expandedDescriptors").size(), entries.size());
}

// An XCTD cast in WMO's 3 15 006 (master tables 42, the overlay made from
// WMO's rows): every qualifier of every level set (13 depth, 11
// temperature, 12 salinity), depths in centimetres, no method in the
// sea-surface block (the template's only 0 02 038, that of a sea-surface
// temperature, which the program does not send).
TEST(BufrTemplates, XctdEntryByEntry) {
  TempDir dir;
  copy_to(dir, "tests/fixtures/edf/mk21/C3_00010.EDF");
  TestRun t(std::string(40, '\n'));
  read_cast(t, Kind::sippican, dir.path(), "C3_00010.EDF");
  set_ship(t.run);
  Decoded m = written_message(t, dir);
  EXPECT_EQ(m.number("masterTablesVersionNumber"), 42);
  EXPECT_EQ(m.number("unexpandedDescriptors"), kXctdTemplate);
  EXPECT_EQ(m.number("internationalDataSubCategory"), 5);
  const long n = t.run.header.level_count;
  const profsnd::Run& r = t.run;
  auto as_written = [](float v, int decimals) {
    return static_cast<double>(*rounded_as_written(v, decimals)) / std::pow(10.0, decimals);
  };
  std::vector<Entry> entries = {
      {1079, "uniqueIdentifierForProfile", Entry::any},
      {1011, "shipOrMobileLandStationIdentifier", Entry::text, 0, "SHIP1"},
      {1103, "imoNumber", Entry::number, 9123456},
      // "If field 0 01 011 is used, this field will be left missing."
      {1087, "marineObservingPlatformIdentifier", kMissing},
      {1019, "longStationName", Entry::text, 0, "Training Vessel"},
      {1080, "shipLineNumberAccordingToSoop", kMissing},
      {5036, "shipTransectNumberAccordingToSoop", kMissing},
      {1036, "agencyInChargeOfOperatingObservingPlatform", kMissing},
      {1013, "movingObservingPlatformSpeed", kMissing},
      {1012, "directionOfMotionOfMovingObservingPlatform", kMissing},
      {4001, "year", Entry::number, 2015},
      {4002, "month", Entry::number, 8},
      {4003, "day", Entry::number, 1},
      {4004, "hour", Entry::number, 2},
      {4005, "minute", Entry::number, 0},
      {5001, "latitude", Entry::real, 37.55148},
      {6001, "longitude", Entry::real, -70.87854},
  };
  append(entries, surface_entries());
  append(entries, probe_entries(700, 6, "10016786"));
  append(entries, {
      {109000},
      {31002, "extendedDelayedDescriptorReplicationFactor", Entry::number, static_cast<double>(n)},
      {7063, "#2#depthBelowWaterSurface", Entry::real, as_written(r.profile.depth(1), 2)},
      {8080, "#3#qualifierForGtsppQualityFlag", Entry::number, 13},
      {33050, "#2#globalGtsppQualityFlag", Entry::number, 0},
      {22043, "#2#oceanographicWaterTemperature", Entry::real,
       as_written(r.profile.temperature(1), 2) + 273.15},
      {8080, "#4#qualifierForGtsppQualityFlag", Entry::number, 11},
      {33050, "#3#globalGtsppQualityFlag", Entry::number, 0},
      {22064, "#1#salinity", Entry::real, as_written(r.profile.salinity(1), 3)},
      {8080, "#5#qualifierForGtsppQualityFlag", Entry::number, 12},
      {33050, "#4#globalGtsppQualityFlag", Entry::number, 0},
  });
  expect_template(m, entries);
  EXPECT_EQ(m.all("expandedDescriptors").size(), entries.size());
  // Every level: depth to the centimetre, its three qualifiers.
  std::vector<double> qualifiers = {4, kBufrMissing};
  for (long i = 0; i < n; ++i) qualifiers.insert(qualifiers.end(), {13, 11, 12});
  EXPECT_EQ(m.all("qualifierForGtsppQualityFlag"), qualifiers);
  expect_levels(m, t.run);
}

// The minutes with their fraction, or degrees, minutes and seconds, to
// 10^-5 degrees; the report keeps whole minutes.
TEST(BufrMessage, PositionAtThePrecisionOfItsSource) {
  {
    TempDir dir;
    copy_to(dir, "tests/fixtures/edf/mk21/C3_00010.EDF");  // 37 33.08862N 70 52.7124W
    TestRun t(std::string(40, '\n'));
    read_cast(t, Kind::sippican, dir.path(), "C3_00010.EDF");
    t.run.header.call_sign = "SHIP1";
    // The whole minutes are rounded, not cut: 33.08862 gives 33 and 52.7124 gives 53. A message
    // built from them would give the longitude as -70.88333 instead of -70.87854.
    EXPECT_EQ(t.run.header.lat_minutes, 33);
    EXPECT_EQ(t.run.header.lon_minutes, 53);
    Decoded m = written_message(t, dir);
    // 37 + 33.08862 / 60 is 37.551477, which rounds to 37.55148. The tolerance is far below the
    // template's resolution, so a neighbouring fifth decimal fails.
    EXPECT_NEAR(m.real("latitude"), 37.55148, 1e-9);
    EXPECT_NEAR(m.real("longitude"), -70.87854, 1e-9);
  }
  {
    TempDir dir;
    std::string header = read_text(source_path("tests/fixtures/seabird/SHIP1.HDR"));
    // Degrees, minutes and seconds replace the decimal minutes at the same length, 10 characters
    // here and 11 below, so nothing after them moves. If the fixture no longer held this text,
    // replace would throw and the test would fail.
    header.replace(header.find("60 30.00 N"), 10, "60 30 15 N");
    header.replace(header.find("025 15.00 W"), 11, "025 15 59 W");
    dir.write("SHIP1.HDR", header);
    copy_to(dir, "tests/fixtures/seabird/SHIP1.ASC");
    TestRun t(std::string(40, '\n'));
    read_cast(t, Kind::seabird_pair, dir.path(), "SHIP1");
    t.run.header.call_sign = "SHIP1";
    EXPECT_EQ(t.run.header.lat_minutes, 30);
    EXPECT_EQ(t.run.header.lon_minutes, 16);
    Decoded m = written_message(t, dir);
    EXPECT_NEAR(m.real("latitude"), 60.50417, 1e-9);    // 60 + 30.25 / 60
    EXPECT_NEAR(m.real("longitude"), -25.26639, 1e-9);  // 25 + 15.98333 / 60
  }
}

// The identifier is the cast's own: casts that differ in the ship, the date
// and time or the position differ in it, whatever their files are called.
TEST(BufrMessage, ProfileIdentifierIsUniqueToTheCast) {
  TempDir dir;
  const std::string cast = read_text(source_path("tests/fixtures/edf/mk21/T5_XBT1_CAST_06.edf"));
  dir.write("T5_XBT1_CAST_06.EDF", cast);
  std::string later = cast;
  later.replace(later.find("21:06:17"), 8, "21:36:17");
  dir.write("T5_XBT1_CAST_07.EDF", later);
  std::vector<std::string> ids;
  for (const char* name : {"T5_XBT1_CAST_06.EDF", "T5_XBT1_CAST_07.EDF"}) {
    TestRun t(std::string(40, '\n'));
    read_cast(t, Kind::sippican, dir.path(), name);
    t.run.header.call_sign = "SHIP1";
    std::string why;
    const std::string bytes = encode_bufr_message(eccodes(), plan_bufr_message(eccodes(), t.run), why);
    ASSERT_FALSE(bytes.empty()) << why;
    ids.push_back(Decoded(bytes).text("uniqueIdentifierForProfile"));
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  for (const std::string& id : ids) {
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << id;
  }

  // Two casts of one ship three days apart at nearly one place (the hash
  // of old gave both 9E7A3E27), a minute apart, a cell apart; one cast
  // twice.
  const double lat = 37 + 33.0126 / 60, lon = -(70 + 52.7124 / 60);
  const std::string first = profile_identifier(utc(2025, 1, 4, 4, 18), lat, lon);
  EXPECT_NE(first, profile_identifier(utc(2025, 1, 7, 16, 35), 37 + 33.0120 / 60, lon));
  EXPECT_NE(first, profile_identifier(utc(2025, 1, 4, 4, 19), lat, lon));
  EXPECT_NE(first, profile_identifier(utc(2025, 1, 4, 4, 18), 38.0, lon));
  EXPECT_NE(first, profile_identifier(utc(2025, 1, 4, 4, 18), lat, -73.0));
  EXPECT_EQ(first, profile_identifier(utc(2025, 1, 4, 4, 18), 37.9, -71.9));
  // The date line is one meridian; the north pole is in the last band.
  EXPECT_EQ(profile_identifier(utc(2025, 1, 4, 4, 18), 10, 180),
            profile_identifier(utc(2025, 1, 4, 4, 18), 10, -180));
  EXPECT_NE(profile_identifier(utc(2025, 1, 4, 4, 18), 90, 0),
            profile_identifier(utc(2025, 1, 4, 4, 18), 88.5, 0));
  EXPECT_EQ(profile_identifier(utc(2025, 1, 4, 4, 18), 90, 0),
            profile_identifier(utc(2025, 1, 4, 4, 18), 89.5, 0));
  // The first minute and the first cell; the last minute the digits hold.
  EXPECT_EQ(profile_identifier(utc(1950, 1, 1, 0, 0), -90, -180), "00000000");
  EXPECT_EQ(profile_identifier(utc(1950, 1, 1, 0, 1), -90, -180), "00000P00");  // 32400
}

TEST(BufrOutput, NoShipNoMessageButTheRecordSaysWhichSettingGivesIt) {
  struct Case {
    const char* name;
    const char* header_sign;
    const char* setting;
  };
  for (const Case& c : {Case{"placeholder", "]        ", ""}, Case{"blank", "", "   "}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestRun t;
    make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
    t.run.header.call_sign = c.header_sign;
    t.run.settings.call_sign = c.setting;
    EXPECT_FALSE(plan_bufr_message(eccodes(), t.run).no_message.empty());
    ChangeDir here(dir.path());
    t.run.header.output_name = "OUT.DAT";
    EXPECT_FALSE(stop_of([&] { write_bufr_output(t.run); }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT.bufr")));
    EXPECT_EQ(t.transcript(),
              "BUFR: no message: no call sign or wmo-platform-id.\n"
              "The call sign comes from argument D, --call-sign or the call-sign setting.\n");
    ASSERT_NE(product_outcome(t.run, "message"), nullptr);
    EXPECT_EQ(product_outcome(t.run, "message")->reason, "no call sign or wmo-platform-id");
  }
}

TEST(BufrMessage, SettingsThatCannotBeHeldAreMissingWithANote) {
  TempDir dir;
  TestRun t;
  make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
  // Eight digits, one more than the largest number that fits, 9999999; the platform identifier
  // below is refused because it is not a number. The call sign from make_cast still names the
  // ship, so the message is made without the two values.
  t.run.settings.bufr.imo_number = "12345678";
  t.run.settings.bufr.wmo_platform_id = "48A";
  Decoded m = written_message(t, dir);
  EXPECT_TRUE(m.missing("imoNumber"));
  EXPECT_TRUE(m.missing("marineObservingPlatformIdentifier"));
  EXPECT_NE(t.transcript().find("BUFR: the imo-number 12345678 cannot be held (0 to 9999999); "
                                "set missing.\n"),
            std::string::npos)
      << t.transcript();
  EXPECT_NE(t.transcript().find("BUFR: the wmo-platform-id 48A cannot be held"), std::string::npos);
}

// With tables that define 3 15 006 (here WMO's version 42 beside the
// installed 39) an XCTD cast goes into it and the message names 42, the
// first version that has it; a CTD cast keeps 3 15 007 and 39.
TEST(BufrMessage, XctdTemplateWhereTheLibraryDefinesIt) {
  EXPECT_EQ(xctd_template_tables(eccodes()), 42);
  TestRun t;
  make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
  t.run.instrument.source = InstrumentSource::tsk;
  EXPECT_EQ(plan_bufr_message(eccodes(), t.run).sequence, kXctdTemplate);
  EXPECT_EQ(plan_bufr_message(eccodes(), t.run).master_tables, 42);
  t.run.instrument.source = InstrumentSource::seabird;
  EXPECT_EQ(plan_bufr_message(eccodes(), t.run).sequence, kCtdTemplate);
  EXPECT_EQ(plan_bufr_message(eccodes(), t.run).master_tables, 39);
}

// Without bufr-centre the message says "missing" (65535) for its centre:
// the console and the batch outcome line say so and name the setting.
TEST(BufrOutput, MissingCentreIsSaid) {
  for (long centre : {65535L, 78L}) {
    SCOPED_TRACE(centre);
    TempDir dir;
    TestRun t;
    make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
    t.run.settings.bufr.centre = static_cast<std::uint16_t>(centre);
    Decoded m = written_message(t, dir);
    EXPECT_EQ(m.number("bufrHeaderCentre"), centre);
    const std::string record =
        "BUFR: originating centre 65535 (missing) sent; the bufr-centre setting gives the ship's "
        "centre.\n";
    EXPECT_EQ(t.transcript().find(record) != std::string::npos, centre == 65535) << t.transcript();
    const ProductOutcome* message = product_outcome(t.run, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->remark, centre == 65535 ? "centre 65535 (missing) sent, set bufr-centre" : "");
  }
}

TEST(BufrOutput, MissingLibraryIsNamedAndEndsTheRun) {
  std::string why;
  // The reason from this real failed load is passed on below, so the expected console text holds
  // whatever wording the system's loader uses.
  EXPECT_EQ(load_eccodes_from("libeccodes-not-here.so.0", why), nullptr);
  EXPECT_NE(why.find("libeccodes-not-here.so.0"), std::string::npos) << why;

  TempDir dir;
  ChangeDir here(dir.path());
  TestRun t;
  make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
  t.run.header.output_name = "OUT.DAT";
  // This overload takes the library, or null with the reason, from the caller, so the failure can
  // be shown on a machine where ecCodes does load.
  auto stop = stop_of([&] { write_bufr_output(t.run, nullptr, why); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->exit_code, 1);
  EXPECT_EQ(t.transcript(),
            "*** ERROR BUFR output needs the ecCodes library (Debian package libeccodes0): " + why +
                "\n*** ERROR Writing File: OUT.DAT.bufr\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT.bufr")));
}

// A file-size limit makes the write fail after the temporary file was
// created.
TEST(BufrOutput, WriteFailureLeavesThePreviousMessageWholeAndEndsTheRun) {
  TempDir dir;
  // Not a decodable message, just text to recognise afterwards. At 21 bytes it is under the limit
  // of 30, while the fixed sections of a BUFR message alone are longer than that, so the new write
  // must fail.
  const std::string old_message = "BUFR old message 7777";
  dir.write("OUT.DAT.bufr", old_message);
  // Loaded before the limit applies, so that a library that cannot be loaded is not mistaken for a
  // failed write.
  const EccodesApi& api = eccodes();
  // The body reports its outcome as a number rather than through assertions: 0 for success, 12
  // when the run did not stop with exit code 1 and 13 when the console record is not there.
  int code = testing::exit_code_with_file_size_limit(30, dir.path(), [&] {
    TestRun t;
    make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
    t.run.header.output_name = "OUT.DAT";
    auto stop = stop_of([&] { write_bufr_output(t.run, &api, ""); });
    if (!stop || stop->exit_code != 1) return 12;
    if (t.transcript().find("*** ERROR Writing File: OUT.DAT.bufr\n") == std::string::npos) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: no limit, 12: no stop, 13: console";
  // The old file must be unchanged byte for byte, so a new message may replace it only after it
  // has been written completely.
  EXPECT_EQ(read_text(dir.file("OUT.DAT.bufr")), old_message);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  // The listing must hold the old message alone: the temporary file of the failed write has to be
  // removed as well.
  EXPECT_EQ(names, std::vector<std::string>{"OUT.DAT.bufr"});
}

}  // namespace
}  // namespace profsnd
