// The BUFR message of real casts and of made ones, decoded again with
// ecCodes: the identification, the instrument and every level the loader
// kept, within the template's resolution; values the template cannot hold;
// the file and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bufr/bufr_message.h"
#include "bufr/bufr_output.h"
#include "platform/eccodes_library.h"
#include "profile/instrument_readers.h"
#include "profile/pressure_to_depth.h"
#include "qc/profile_loader.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::read_text;
using testing::source_path;
using testing::stop_of;
using testing::TempDir;
using testing::TestRun;

const EccodesApi& eccodes() {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  if (!api) throw std::runtime_error("ecCodes is not loadable: " + why);
  return *api;
}

// A decoded message.
class Decoded {
 public:
  explicit Decoded(const std::string& bytes) {
    std::string why;
    h_ = BufrHandle::from_message(eccodes(), bytes, why);
    if (!h_) throw std::runtime_error(why);
    if (h_->set_long("unpack", 1) != 0) throw std::runtime_error("unpack failed");
  }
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
  // The last n values of a key: the profile's levels.
  std::vector<double> levels(const char* key, int n) const {
    std::vector<double> all;
    EXPECT_EQ(h_->get_double_array(key, all), 0) << key;
    if (all.size() < static_cast<std::size_t>(n)) return {};
    return std::vector<double>(all.end() - n, all.end());
  }

 private:
  std::unique_ptr<BufrHandle> h_;
};

enum class Kind { fixed, seabird_pair, sippican, tsk };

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
  }
  run.data_file.close();
  ASSERT_EQ(h.status, 0) << t.transcript();
  if (h.vertical_code == 'D') pressure_to_depth(run);
}

// Writes the message of the run's cast as OUT.DAT.bufr in dir and decodes it.
Decoded written_message(TestRun& t, const TempDir& dir) {
  ChangeDir here(dir.path());
  t.run.header.output_name = "OUT.DAT";
  write_bufr_output(t.run);
  return Decoded(read_text(dir.file("OUT.DAT.bufr")));
}

// Every level against the profile the loader kept: depth within half the
// template's resolution, temperature (in kelvin) and salinity within half of
// 0.01 K and 0.001.
void expect_levels(const Decoded& m, const Run& run) {
  const int n = run.header.level_count;
  const bool ctd = !run.temperature_only;
  const double half_depth = ctd ? 0.05 : 0.005;
  auto depth = m.levels("depthBelowWaterSurface", n);
  auto temperature = m.levels("oceanographicWaterTemperature", n);
  auto salinity = ctd ? m.levels("salinity", n) : std::vector<double>();
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(temperature.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(salinity.size(), ctd ? static_cast<std::size_t>(n) : 0u);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    EXPECT_NEAR(depth[k], run.profile.depth(i), half_depth + 1e-4) << "level " << i;
    EXPECT_NEAR(temperature[k] - 273.15, run.profile.temperature(i), 0.005 + 1e-4) << "level " << i;
    if (ctd) {
      EXPECT_NEAR(salinity[k], run.profile.salinity(i), 0.0005 + 1e-5) << "level " << i;
    }
  }
}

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
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"), "WORKED");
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
  EXPECT_TRUE(m.missing("#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"));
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
  const char* identifier;
};

class RealCasts : public ::testing::TestWithParam<RealCast> {};

TEST_P(RealCasts, EveryKeptLevelAndTheInstrument) {
  const RealCast& c = GetParam();
  TempDir dir;
  copy_to(dir, c.fixture);
  if (c.kind == Kind::seabird_pair) copy_to(dir, "tests/fixtures/seabird/SHIP1.ASC");
  TestRun t(std::string(40, '\n'));
  read_cast(t, c.kind, dir.path(), c.file);
  ASSERT_GE(t.run.header.level_count, 2);
  t.run.header.call_sign = "]        ";
  Decoded m = written_message(t, dir);

  EXPECT_EQ(m.number("unexpandedDescriptors"), c.sequence);
  EXPECT_EQ(m.number("internationalDataSubCategory"), c.sequence == kCtdTemplate ? 5 : 3);
  EXPECT_TRUE(m.missing("shipOrMobileLandStationIdentifier"));
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"), c.identifier);
  const bool ctd = c.sequence == kCtdTemplate;
  const char* instrument = ctd ? "#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"
                               : "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement";
  if (c.instrument) {
    EXPECT_EQ(m.number(instrument), c.instrument);
  } else {
    EXPECT_TRUE(m.missing(instrument));
  }
  if (ctd && c.instrument) {
    EXPECT_EQ(m.number("#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"),
              c.instrument);
  }
  if (c.recorder) {
    EXPECT_EQ(m.number("waterTemperatureProfileRecorderTypes"), c.recorder);
  } else {
    EXPECT_TRUE(m.missing("waterTemperatureProfileRecorderTypes"));
  }
  if (c.depth_method >= 0) {
    EXPECT_EQ(m.number("methodOfDepthCalculation"), c.depth_method);
  }

  const StationHeader& h = t.run.header;
  const long year = h.year < 100 ? (h.year < 70 ? 2000 + h.year : 1900 + h.year) : h.year;
  EXPECT_EQ(m.number("year"), year);
  EXPECT_EQ(m.number("month"), h.month);
  EXPECT_EQ(m.number("day"), h.day);
  EXPECT_EQ(m.number("hour"), h.hour);
  EXPECT_EQ(m.number("minute"), h.minute);
  const double lat = (h.lat_degrees + h.lat_minutes / 60.0) * (h.lat_hemisphere == 'N' ? 1 : -1);
  const double lon = (h.lon_degrees + h.lon_minutes / 60.0) * (h.lon_hemisphere == 'E' ? 1 : -1);
  EXPECT_NEAR(m.real("latitude"), lat, 1e-5);
  EXPECT_NEAR(m.real("longitude"), lon, 1e-5);
  expect_levels(m, t.run);
}

INSTANTIATE_TEST_SUITE_P(
    Casts, RealCasts,
    ::testing::Values(
        RealCast{"SeaBirdPair", Kind::seabird_pair, "tests/fixtures/seabird/SHIP1.HDR", "SHIP1",
                 kCtdTemplate, 903, 0, 1, "SHIP1"},
        RealCast{"SippicanT5TemperatureOnly", Kind::sippican,
                 "tests/fixtures/edf/mk21/T5_00004.EDF", "T5_00004.EDF", kXbtTemplate, 11, 6, -1,
                 "T5_00004"},
        // The 1995 fall-rate equation (6.691) makes a T-4 code 2.
        RealCast{"SippicanT4Hanawa", Kind::sippican, "tests/fixtures/edf/mk21/oce_xbt.edf",
                 "OCE_XBT.EDF", kXbtTemplate, 2, 6, -1, "OCE_XBT"},
        RealCast{"SippicanXctd", Kind::sippican, "tests/fixtures/edf/mk21/C3_00010.EDF",
                 "C3_00010.EDF", kCtdTemplate, 700, 6, 0, "C3_00010"},
        RealCast{"TskCsv", Kind::tsk, "tests/fixtures/startup/XCTD1.CSV", "XCTD1.CSV",
                 kCtdTemplate, 741, 45, 0, "XCTD1"},
        RealCast{"TskMk130Xbt", Kind::tsk, "tests/fixtures/layouts/MK130T07.XBT", "MK130T07.XBT",
                 kXbtTemplate, 221, 49, -1, "MK130T07"}),
    [](const auto& info) { return std::string(info.param.name); });

// A made cast: levels of the given depth, temperature and salinity.
struct Level {
  float depth, temperature, salinity;
};

void make_cast(TestRun& t, const std::vector<Level>& levels, bool temperature_only) {
  StationHeader& h = t.run.header;
  h.year = 24;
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
  // Hundredths rounded from the 32-bit value, as the report rounds them:
  // -0.015 is stored as -0.0149999... and gives -0.01 C.
  EXPECT_NEAR(temperature[1], 273.14, 1e-6);
  EXPECT_NEAR(temperature[2], 271.25, 1e-6);
  EXPECT_NEAR(m.real("latitude"), -(64 + 5 / 60.0), 1e-5);
  EXPECT_NEAR(m.real("longitude"), 170 + 59 / 60.0, 1e-5);
  EXPECT_EQ(m.number("year"), 2024);
  EXPECT_EQ(m.number("day"), 29);
  EXPECT_EQ(m.text("shipOrMobileLandStationIdentifier"), "ABCD");
  EXPECT_EQ(m.text("uniqueIdentifierForProfile"), "ICE");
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
  Decoded m = written_message(t, dir);
  auto depth = m.levels("depthBelowWaterSurface", 5);
  auto temperature = m.levels("oceanographicWaterTemperature", 5);
  auto salinity = m.levels("salinity", 5);
  EXPECT_NEAR(depth[0], 2.0, 1e-6);
  EXPECT_EQ(depth[1], kBufrMissing);
  EXPECT_NEAR(temperature[1], 283.15, 1e-6);
  EXPECT_EQ(temperature[2], kBufrMissing);
  EXPECT_NEAR(depth[2], 4.0, 1e-6);
  EXPECT_EQ(salinity[3], kBufrMissing);
  EXPECT_EQ(depth[4], kBufrMissing);
  EXPECT_NEAR(salinity[4], 34.9, 1e-6);
  const std::string shown = t.transcript();
  for (const char* note :
       {"BUFR level 2: depth -0.5 m cannot be held (0.0 to 13107.0 m); set missing.\n",
        "BUFR level 3: temperature 60.00 C cannot be held (-273.15 to 54.51 C); set missing.\n",
        "BUFR level 4: salinity -0.200 cannot be held (0.000 to 131.070); set missing.\n",
        "BUFR level 5: depth 13107.1 m cannot be held (0.0 to 13107.0 m); set missing.\n"})
    EXPECT_NE(shown.find(note), std::string::npos) << note << shown;
  EXPECT_NE(shown.find("BUFR output is: OUT.DAT.bufr"), std::string::npos);
}

TEST(BufrMessage, TemperatureOnlyCastHoldsCentimetresAndNoSalinity) {
  TempDir dir;
  TestRun t;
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

TEST(BufrMessage, PerLevelKeysGiveTheSameMessageAsWholeArrays) {
  TestRun t;
  make_cast(t, {{2.0f, 10.0f, 35.0f}, {-1.0f, 9.0f, 34.0f}, {30.0f, 8.0f, 34.5f}}, false);
  BufrMessagePlan plan = plan_bufr_message(t.run);
  std::string why;
  std::string arrays = encode_bufr_message(eccodes(), plan, why, LevelSetting::whole_arrays);
  std::string keys = encode_bufr_message(eccodes(), plan, why, LevelSetting::per_level_keys);
  ASSERT_FALSE(arrays.empty()) << why;
  EXPECT_EQ(arrays, keys);
}

TEST(BufrOutput, MissingLibraryIsNamedAndEndsTheRun) {
  std::string why;
  EXPECT_EQ(load_eccodes_from("libeccodes-not-here.so.0", why), nullptr);
  EXPECT_NE(why.find("libeccodes-not-here.so.0"), std::string::npos) << why;

  TempDir dir;
  ChangeDir here(dir.path());
  TestRun t;
  make_cast(t, {{2.0f, 10.0f, 35.0f}, {3.0f, 9.0f, 34.0f}}, false);
  t.run.header.output_name = "OUT.DAT";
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
  const std::string old_message = "BUFR old message 7777";
  dir.write("OUT.DAT.bufr", old_message);
  const EccodesApi& api = eccodes();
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
  EXPECT_EQ(read_text(dir.file("OUT.DAT.bufr")), old_message);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"OUT.DAT.bufr"});
}

}  // namespace
}  // namespace profsnd
