#include "control/options.h"

#include <gtest/gtest.h>

#include <map>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::TempDir;

Environment environment_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

TEST(Options, TakeTheirArgumentsApartOrAttachedAndStopAtTheFirstWord) {
  auto o = parse_options({"--batch", "--limit", "min-salinity=20", "--limit=max-depth=500",
                          "--position", "47 30.5 N 010 15.2 E", "--call-sign=abc", "--config",
                          "ship.conf", "--picture", "%s.png", "CAST.EDF", "X", "-h"});
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.batch);
  EXPECT_FALSE(o.help);  // -h after the input is a positional word
  EXPECT_EQ(o.limits, (std::vector<std::string>{"min-salinity=20", "max-depth=500"}));
  EXPECT_EQ(o.position, "47 30.5 N 010 15.2 E");
  EXPECT_EQ(o.call_sign, "abc");
  EXPECT_EQ(o.config, "ship.conf");
  EXPECT_EQ(o.picture, "%s.png");
  EXPECT_EQ(o.words, (std::vector<std::string>{"CAST.EDF", "X", "-h"}));
}

TEST(Options, ACommandLineThatCannotBeTakenSaysWhy) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--limits", "min-depth=1"}, "unknown option --limits"},
      {{"--batch=yes"}, "unknown option --batch=yes"},
      {{"--config"}, "option --config needs its argument FILE"},
      {{"CAST.EDF", "--batch"}, "options go before the input file: --batch"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_options(c.args).error, c.error);
}

TEST(Options, HelpListsEveryOptionWithinEightyColumns) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  write_options_help(out);
  std::fclose(out);
  const std::string help(text, size);
  std::free(text);
  for (const char* part : {"--batch", "--bufr", "--plain", "--limit NAME=VALUE", "--position \"TEXT\"",
                           "--call-sign NAME", "--picture FILE", "--config FILE", "-h, --help", "--version",
                           "min-salt-gradient", "temp-tolerance"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(SettingsFile, ValuesOfEveryKindAreTaken) {
  RunSettings s;
  const std::string text =
      "# a ship in the Baltic\n"
      "\n"
      "min-salinity = 2.5   # fresh surface water\n"
      "  max-depth=1 500\r\n"
      "temp-tolerance = .02\n"
      "call-sign = dbbh\n"
      "bufr = on\n"
      "bufr-centre = 78\n"
      "bufr-sub-centre = 0\n"
      "wmo-platform-id = 211234\n"
      "imo-number = 9123456\n"
      "ship-name = POLAR STAR#2\n"
      "picture = pictures/%s.PDF\n"
      "plot-scales = shared\n";
  EXPECT_EQ(read_settings_text(text, "ship.conf", s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 2.5f);
  EXPECT_FLOAT_EQ(s.limits[kMaxDepth], 1500.0f);  // blanks inside a number, as the row reads it
  EXPECT_FLOAT_EQ(s.limits[kMinDepth], 2.0f);
  EXPECT_FLOAT_EQ(*s.temp_tolerance, 0.02f);
  EXPECT_FALSE(s.salt_tolerance);
  EXPECT_EQ(s.call_sign, "DBBH");
  EXPECT_TRUE(s.write_bufr);
  EXPECT_EQ(s.bufr.centre, 78);
  EXPECT_EQ(s.bufr.wmo_platform_id, "211234");
  EXPECT_EQ(s.bufr.imo_number, "9123456");
  EXPECT_EQ(s.bufr.ship_name, "POLAR STAR#2");
  EXPECT_EQ(s.picture, "pictures/%s.PDF");
  EXPECT_TRUE(s.plot_shared_scale);
}

TEST(SettingsFile, ABadLineIsRefusedWithItsNumber) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"min-salinity 20", "ship.conf:2: min-salinity 20: not name = value"},
      {"min-salinty = 20", "ship.conf:2: min-salinty = 20: unknown setting"},
      {"min-salinity = abc", "ship.conf:2: min-salinity = abc: not a number"},
      {"min-salinity =", "ship.conf:2: min-salinity = : no value"},
      {"max-depth = 123456789", "ship.conf:2: max-depth = 123456789: longer than the 8 characters of the dialog's row"},
      {"min-depth = 1e99", "ship.conf:2: min-depth = 1e99: not a number"},
      {"salt-tolerance = 0", "ship.conf:2: salt-tolerance = 0: not greater than 0 and at most 4.0"},
      {"temp-tolerance = 4.01", "ship.conf:2: temp-tolerance = 4.01: not greater than 0 and at most 4.0"},
      {"call-sign = ABCDEFGHIJ", "ship.conf:2: call-sign = ABCDEFGHIJ: longer than the 9 characters of the report's call sign"},
      {"call-sign = AB CD", "ship.conf:2: call-sign = AB CD: not letters and digits without blanks"},
      {"bufr = maybe", "ship.conf:2: bufr = maybe: not yes or no"},
      {"bufr-centre = 65536", "ship.conf:2: bufr-centre = 65536: not a whole number from 0 to 65535"},
      {"bufr-sub-centre = -1", "ship.conf:2: bufr-sub-centre = -1: not a whole number from 0 to 65535"},
      {"wmo-platform-id = 12345678", "ship.conf:2: wmo-platform-id = 12345678: not a whole number from 0 to 8388606"},
      {"wmo-platform-id = 9123456", "ship.conf:2: wmo-platform-id = 9123456: not a whole number from 0 to 8388606"},
      {"imo-number = 912345", "ship.conf:2: imo-number = 912345: not 7 digits"},
      {"picture = %s.jpg", "ship.conf:2: picture = %s.jpg: not a .png, .svg or .pdf file name"},
      {"picture = png", "ship.conf:2: picture = png: not a .png, .svg or .pdf file name"},
      {"plot-scales = own", "ship.conf:2: plot-scales = own: not separate or shared"},
      {"ship-name = \xC3\x84GIR", "ship.conf:2: ship-name = \xC3\x84GIR: not 1 to 32 printable ASCII characters"},
  };
  for (const auto& c : cases) {
    RunSettings s;
    EXPECT_EQ(read_settings_text("# first line\n" + std::string(c.line) + "\nmax-depth = 9\n", "ship.conf", s),
              c.error);
  }
  RunSettings s;
  EXPECT_EQ(read_settings_text("ship-name = " + std::string(32, 'X'), "ship.conf", s), "");
  EXPECT_NE(read_settings_text("ship-name = " + std::string(33, 'X'), "ship.conf", s), "");
}

TEST(RunSettingsBuild, FileThenEnvironmentThenOptions) {
  TempDir dir;
  ChangeDir in(dir.path());
  dir.write("profsnd.conf", "min-salinity = 36\nmax-salinity = 38\ncall-sign = FILE\n");
  dir.write("named.conf", "min-salinity = 30\n");
  dir.write("given.conf", "min-salinity = 25\nbufr = no\n");

  RunSettings s;
  // profsnd.conf in the working folder when nothing names another.
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({}), s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 36.0f);
  EXPECT_EQ(s.call_sign, "FILE");
  // PROFSND_CONFIG names another; --config wins over it.
  EXPECT_EQ(build_run_settings(parse_options({}), environment_of({{"PROFSND_CONFIG", "named.conf"}}), s), "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 30.0f);
  EXPECT_FLOAT_EQ(s.limits[kMaxSalt], 37.0f);
  EXPECT_EQ(build_run_settings(parse_options({"--config", "given.conf"}),
                               environment_of({{"PROFSND_CONFIG", "nosuch.conf"}, {"PROFSND_BUFR", "1"}}), s),
            "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 25.0f);
  EXPECT_TRUE(s.write_bufr);  // the environment after the file
  // The options after both.
  EXPECT_EQ(build_run_settings(parse_options({"--limit", "min-salinity=20", "--call-sign", "opt"}),
                               environment_of({}), s),
            "");
  EXPECT_FLOAT_EQ(s.limits[kMinSalt], 20.0f);
  EXPECT_EQ(s.call_sign, "OPT");
  EXPECT_EQ(build_run_settings(parse_options({"--config", "nosuch.conf"}), environment_of({}), s),
            "settings file nosuch.conf: No such file or directory");
  EXPECT_EQ(build_run_settings(parse_options({"--config", "."}), environment_of({}), s),
            "settings file .: Is a directory");
}

TEST(RunSettingsBuild, OptionValuesThatAreNotValidAreNamed) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--limit", "min-salinity"}, "--limit min-salinity: not NAME=VALUE"},
      {{"--limit", "salinity=20"}, "--limit salinity=20: unknown limit ("},
      {{"--limit", "call-sign=ABC"}, "--limit call-sign=ABC: unknown limit ("},
      {{"--limit", "min-salinity=2O"}, "--limit min-salinity=2O: not a number"},
      {{"--limit", "temp-tolerance=0"}, "--limit temp-tolerance=0: not greater than 0 and at most 4.0"},
      {{"--call-sign", "ABCDEFGHIJ"}, "--call-sign ABCDEFGHIJ: longer than the 9 characters"},
      {{"--call-sign", ""}, "--call-sign : no call sign"},
      {{"--position", "47 30.5 010 15.2 E"}, "--position \"47 30.5 010 15.2 E\": not a position"},
      {{"--position", "91 00 N 010 00 E"}, "--position \"91 00 N 010 00 E\": not a position"},
  };
  TempDir dir;
  ChangeDir in(dir.path());
  for (const auto& c : cases) {
    RunSettings s;
    EXPECT_EQ(build_run_settings(parse_options(c.args), environment_of({}), s).rfind(c.error, 0), 0u)
        << c.error;
  }
}

}  // namespace
}  // namespace profsnd
