// The shared records of one run: the profile, the station header, the limits
// and their actual values, the system configuration block and the console
// colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fixed_text.h"

namespace profsnd {

constexpr int kMaxLevels = 20000;
constexpr int kPointSlots = 30;
constexpr int kMaxPoints = 25;

using LineBuffer = FixedText<80>;
// A file name as given, of any length; the 40-character fields of the
// screens shorten what they show, never the name.
using FileName = std::string;
using CallSign = FixedText<9>;

// One cast: depth (or pressure until converted), temperature and salinity of
// levels 1 to level_count, stored column by column. Rows past level_count
// keep stale values and are never read. The columns are left uninitialised:
// filling 20,000 levels at every start cost more than reading a cast, and
// the pages of the rows a cast does not reach are never touched.
struct Profile {
  std::array<float, kMaxLevels> depth_column;
  std::array<float, kMaxLevels> temperature_column;
  std::array<float, kMaxLevels> salinity_column;

  // Level i counted from 1.
  float& depth(int i) { return depth_column[static_cast<std::size_t>(i - 1)]; }
  float& temperature(int i) { return temperature_column[static_cast<std::size_t>(i - 1)]; }
  float& salinity(int i) { return salinity_column[static_cast<std::size_t>(i - 1)]; }
  float depth(int i) const { return depth_column[static_cast<std::size_t>(i - 1)]; }
  float temperature(int i) const { return temperature_column[static_cast<std::size_t>(i - 1)]; }
  float salinity(int i) const { return salinity_column[static_cast<std::size_t>(i - 1)]; }
};

// The station and run record. point_kind and point_level are counted from 1
// (entry 0 unused), as are the levels they name.
struct StationHeader {
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;  // the whole year (1993, never 93)
  std::int16_t status = 0;
  std::array<std::int16_t, kPointSlots + 1> point_kind{};
  std::int16_t level_count = 0;
  std::int16_t point_count = 0;
  std::array<std::int16_t, kPointSlots + 1> point_level{};
  std::int16_t lat_degrees = 0;
  std::int16_t lat_minutes = 0;
  std::int16_t lon_degrees = 0;
  std::int16_t lon_minutes = 0;
  // The minutes as the file or the operator gave them, with their fraction
  // (seconds turned into minutes): the report rounds them to the whole
  // minutes above, the BUFR message carries them. The message takes them
  // only while they round to those whole minutes, so a record whose whole
  // minutes were set alone never carries the fraction of another cast.
  float lat_minutes_read = 0.0f;
  float lon_minutes_read = 0.0f;
  std::int16_t quadrant = 0;
  float temp_tolerance = 0.01f;
  float salt_tolerance = 0.04f;
  char lat_hemisphere = ' ';
  char lon_hemisphere = ' ';
  char vertical_code = ' ';
  char salinity_accurate = ' ';
  FileName input_name;
  FileName output_name;  // empty: the name is made from the cast's date
  CallSign call_sign;
};

// The no-call-sign marker of the transmission-system interface.
inline constexpr std::string_view kNoCallSign = "]        ";

// Ten limits or actual values: five minimum/maximum pairs.
enum QcIndex {
  kMinDepth, kMaxDepth,
  kMinTemp, kMaxTemp,
  kMinTempGrad, kMaxTempGrad,
  kMinSalt, kMaxSalt,
  kMinSaltGrad, kMaxSaltGrad,
};

inline constexpr std::array<float, 10> kDefaultLimits = {2.0f,  1100.0f, -2.0f, 34.0f, -2.0f,
                                                         1.5f,  32.0f,   37.0f, -3.0f, 3.0f};

// The ten limits as the operator meets them: the dialog row that sets each
// (the salinity labels carry three blanks so that all but the depth ones are
// 19 characters long) and the name of its option and setting.
struct LimitName {
  std::string_view row;
  std::string_view setting;
};
inline constexpr std::array<LimitName, 10> kLimitNames = {{
    {"Minimum depth", "min-depth"},
    {"Maximum depth", "max-depth"},
    {"Minimum temperature", "min-temperature"},
    {"Maximum temperature", "max-temperature"},
    {"Min temp grad/meter", "min-temp-gradient"},
    {"Max temp grad/meter", "max-temp-gradient"},
    {"Minimum salinity   ", "min-salinity"},
    {"Maximum salinity   ", "max-salinity"},
    {"Min salt grad/meter", "min-salt-gradient"},
    {"Max salt grad/meter", "max-salt-gradient"},
}};

struct QcLimits {
  std::array<float, 10> value = kDefaultLimits;
  float& operator[](int i) { return value[static_cast<std::size_t>(i)]; }
  float operator[](int i) const { return value[static_cast<std::size_t>(i)]; }
};

struct QcActuals {
  std::array<float, 10> value{};
  float& operator[](int i) { return value[static_cast<std::size_t>(i)]; }
  float operator[](int i) const { return value[static_cast<std::size_t>(i)]; }
};

// The image of CFSYS.CFG: 36 signed 16-bit words. file_word0 is the file's
// first word, kept in a cell of its own and written back unchanged.
struct SystemConfig {
  std::array<std::int16_t, 36> word{};
  std::int16_t file_word0 = 0;

  std::int16_t& drop_number() { return word[1]; }
  std::int16_t& printer_flag() { return word[8]; }
  std::int16_t& blank_seconds() { return word[19]; }
  std::int16_t& display_code() { return word[24]; }
  std::int16_t& colour_flag() { return word[35]; }
  std::int16_t drop_number() const { return word[1]; }
  std::int16_t printer_flag() const { return word[8]; }
  std::int16_t blank_seconds() const { return word[19]; }
  std::int16_t display_code() const { return word[24]; }
  std::int16_t colour_flag() const { return word[35]; }
  // The low byte of word 11.
  void clear_on_abort() { word[11] = static_cast<std::int16_t>(word[11] & ~0xFF); }
  int cleared_on_abort() const { return word[11] & 0xFF; }
};

// The instrument as the input file describes it, for the BUFR message: the
// kind of file it came in, and each name as the file writes it (empty when
// the file does not say).
enum class InstrumentSource { unknown, seabird, sippican, tsk, fixed };

struct InstrumentNotes {
  InstrumentSource source = InstrumentSource::unknown;
  std::string probe;        // probe type: "T-5", "XCTD-1", "CT4"
  std::string recorder;     // deck unit: "MK21", "MK-100"
  std::string fall_rate_b;  // the fall-rate equation's linear coefficient: "6.691"
  std::string wmo_code;     // a WMO instrument and recorder code (IxIxIxXRXR): "74549"
  std::string station;      // the header's station or sequence number: "00293"
  // The temperature scale the file names when it is not ITS-90: "IPTS-68"
  // for a Sea-Bird t068C column; empty otherwise.
  std::string temperature_scale;
  std::string serial;       // the probe's or the temperature sensor's serial number: "10016786"
};

// Where the loader stopped reading a cast whose file went on: a cut or the
// level limit. The depths are the report's (pressure_to_depth turns those of
// a pressure cast into metres with the levels).
struct ReadEnd {
  bool cut = false;      // the file holds levels below the ones kept
  float depth = 0;       // the first level left out
  float file_end = 0;    // the file's last level
  int unread = 0;        // levels left unread, the first one left out among them
  std::string what;      // what ended the read: "Maximum temperature 34",
                         // "the depth order", "the 20000-level limit"
  float deepest = 0;     // the deepest level the file reaches (a file that
                         // goes down and comes back up ends shallower)
  // The limit that cut (its QcIndex; -1 for the depth order and the level
  // limit), its value in the dialog and the value the cut level met (the
  // cut level's depth, temperature, salinity or gradient).
  int limit = -1;
  float limit_value = 0;
  float value = 0;
  // For a pressure cast, the first level left out and the deepest level as
  // pressures (dbar), kept when pressure_to_depth turns the depths above
  // into metres; 0 for a cast in metres.
  float depth_pressure = 0;
  float deepest_pressure = 0;
  // The levels of the file below the ones kept, as read (depths converted
  // with the kept ones), for the plot and the picture to show greyed.
  std::vector<float> rest_depth;
  std::vector<float> rest_temperature;
  std::vector<float> rest_salinity;
};

// The quality flags of the kept levels, in the values of WMO code table
// 0 33 050 (0 not checked, 1 good, 2 probably good, 3 probably bad, 4 bad,
// ...), entry i for level i + 1. Empty when no check ran in the pass; the
// BUFR message then sends 0 for every level.
inline constexpr std::uint8_t kFlagUnqualified = 0;
inline constexpr std::uint8_t kFlagGood = 1;
inline constexpr std::uint8_t kFlagProbablyGood = 2;
inline constexpr std::uint8_t kFlagProbablyBad = 3;
inline constexpr std::uint8_t kFlagBad = 4;

struct LevelFlags {
  std::vector<std::uint8_t> temperature;
  std::vector<std::uint8_t> salinity;
  std::uint8_t position = 0;  // the station's position, same code table
};

struct ConsoleColours {
  std::int16_t foreground = 7;
  std::int16_t normal_background = 0;
  std::int16_t prompt_background = 0;
};

}  // namespace profsnd
