// Laying out and encoding the BUFR message. Each value of a level is rounded
// here to the resolution of its element as the file wrote it (halves away
// from zero, through the report's own rounding) and tested against the
// element's range, so a value the template cannot hold is set missing with
// a note naming it rather than failing the message. What a level holds is
// read from the template's layout, element by element.
#include "bufr/bufr_message.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "cast/cast_facts.h"
#include "runtime/decimal_rounding.h"
#include "runtime/fixed_text.h"

#ifndef PROFSND_VERSION
#define PROFSND_VERSION "0"
#endif

namespace profsnd {

namespace {

// Descriptors of the level elements this program fills.
constexpr long kDepthDecimetres = 7062, kDepthCentimetres = 7063, kWaterPressure = 7065;
constexpr long kWaterTemperature = 22043, kSalinity = 22064;
constexpr long kGtsppQualifier = 8080, kGtsppFlag = 33050;

long all_ones(int width) { return width >= 63 ? -1 : (1L << width) - 1; }
long largest_coded(const BufrElement& e) { return all_ones(e.width) - 1; }

double power_of_ten(int scale) { return std::pow(10.0, scale); }

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

BufrKey number(const char* name, long v) {
  BufrKey k;
  k.name = name;
  k.kind = BufrKey::Kind::number;
  k.number = v;
  return k;
}

BufrKey real(const char* name, double v) {
  BufrKey k;
  k.name = name;
  k.kind = BufrKey::Kind::real;
  k.real = v;
  return k;
}

BufrKey text(const char* name, std::string v) {
  BufrKey k;
  k.name = name;
  k.kind = BufrKey::Kind::text;
  k.text = std::move(v);
  return k;
}

bool is_expendable_probe(InstrumentSource s) {
  return s == InstrumentSource::sippican || s == InstrumentSource::tsk;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A setting of digits as a number of the element's width, or nothing with a
// note.
std::optional<long> number_setting(const std::string& value, const char* setting, long largest,
                                   BufrMessagePlan& plan) {
  const std::string v(trimmed(value));
  if (v.empty()) return std::nullopt;
  if (all_digits(v) && v.size() <= 9 && std::atol(v.c_str()) <= largest) return std::atol(v.c_str());
  plan.notes.push_back(std::string(" BUFR: the ") + setting + " " + v + " cannot be held (0 to " +
                       std::to_string(largest) + "); set missing.");
  return std::nullopt;
}

// The program in 0 25 061's twelve characters: "profsnd 0.3", or without
// the blank where the version needs it ("profsnd0.4.1").
std::string software_name() {
  std::string name = std::string("profsnd ") + PROFSND_VERSION;
  if (name.size() > 12) name = std::string("profsnd") + PROFSND_VERSION;
  return name.substr(0, 12);
}

void add_identification(const Run& run, const CastFacts& facts, BufrMessagePlan& plan,
                        std::optional<long> platform) {
  const std::string& sign = facts.call_sign;
  const BufrSettings& b = run.settings.bufr;
  auto& keys = plan.data_keys;
  // The ship is named by its call sign or, without one, by its WMO platform
  // identifier: the templates leave one of the two missing.
  if (!sign.empty())
    keys.push_back(text("shipOrMobileLandStationIdentifier", sign));
  else if (platform)
    keys.push_back(number("marineObservingPlatformIdentifier", *platform));
  if (auto imo = number_setting(b.imo_number, "imo-number", 9999999, plan))
    keys.push_back(number("imoNumber", *imo));
  if (std::string name(trimmed(b.ship_name)); !name.empty())
    keys.push_back(text("longStationName", name.substr(0, 32)));

  // Date and time: each within its element (year 12 bits, month 4, day 6,
  // hour 5, minute 6), else missing with a note.
  struct Item {
    const char* key;
    long value;
    long largest;
  };
  const CastCalendar when = calendar_of(*facts.time);
  const Item items[] = {{"year", when.year, 4094}, {"month", when.month, 14},
                        {"day", when.day, 62},     {"hour", when.hour, 30},
                        {"minute", when.minute, 62}};
  for (const Item& i : items) {
    if (i.value >= 0 && i.value <= i.largest)
      keys.push_back(number(i.key, i.value));
    else
      plan.notes.push_back(std::string(" BUFR: the ") + i.key + " " + std::to_string(i.value) +
                           " cannot be held; set missing.");
  }
  const double latitude = facts.latitude.decimal;
  const double longitude = facts.longitude.decimal;
  keys.push_back(real("latitude", latitude));
  keys.push_back(real("longitude", longitude));
  keys.push_back(text("uniqueIdentifierForProfile",
                      profile_identifier(*facts.time, latitude, longitude)));

  plan.section_keys.push_back(number("typicalYear", when.year));
  plan.section_keys.push_back(number("typicalMonth", when.month));
  plan.section_keys.push_back(number("typicalDay", when.day));
  plan.section_keys.push_back(number("typicalHour", when.hour));
  plan.section_keys.push_back(number("typicalMinute", when.minute));
  plan.section_keys.push_back(number("typicalSecond", 0));
}

// The instrument and how the profile was made. 3 15 007 names an
// instrument three times (the sea-surface temperature's, an entry set
// missing (cancel) after the surface values, and the profile's), 3 15 004
// and 3 15 006 once, with the serial number of the profile's probe in the
// second 0 02 171 (the one before the levels; the first is the sea-surface
// temperature's, which this program does not send, as is the method
// 0 02 038 of their sea-surface block).
void add_instrument(const Run& run, const CastFacts& facts, BufrMessagePlan& plan) {
  const InstrumentCodes& codes = facts.codes;
  const bool ctd = plan.sequence == kCtdTemplate;
  auto& keys = plan.data_keys;
  if (codes.instrument)
    keys.push_back(number(ctd ? "#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement"
                              : "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement",
                          *codes.instrument));
  if (codes.recorder) keys.push_back(number("waterTemperatureProfileRecorderTypes", *codes.recorder));
  if (std::string serial(trimmed(run.instrument.serial)); !serial.empty())
    keys.push_back(text(ctd ? "#3#instrumentSerialNumberForWaterTemperatureProfile"
                            : "#2#instrumentSerialNumberForWaterTemperatureProfile",
                        serial.substr(0, 8)));
  // Every level is a value the instrument gave: values at selected depths,
  // data points fixed by the instrument.
  keys.push_back(number("indicatorForDigitization", 0));
  if (!ctd) {
    keys.push_back(text("softwareVersionNumber", software_name()));
    // The qualifier after the total water depth names it (4); the one
    // after the data significance is a cancel entry.
    keys.push_back(number("#1#qualifierForGtsppQualityFlag", 4));
    return;
  }

  const InstrumentSource source = run.instrument.source;
  // 4: STD/CTD sensor (an XCTD is an expendable one).
  if (source == InstrumentSource::seabird || is_expendable_probe(source))
    keys.push_back(number("#2#methodOfWaterTemperatureAndOrOrSalinityMeasurement", 4));
  // In situ sensor, better (1) or worse (2) than 0.02, as the report's k2.
  const bool accurate = run.header.salinity_accurate == 'Y' || run.header.salinity_accurate == 'y';
  keys.push_back(number("#2#methodOfSalinityOrDepthMeasurement", accurate ? 1 : 2));
  keys.push_back(number("directionOfProfile", 1));  // downwards
  // From pressure (Sea-Bird, decibars) or from the probe's fall rate.
  if (source == InstrumentSource::seabird || run.header.vertical_code == 'D')
    keys.push_back(number("methodOfDepthCalculation", 1));
  else if (is_expendable_probe(source))
    keys.push_back(number("methodOfDepthCalculation", 0));
  // The drop number of an expendable probe, the cast's number on the line,
  // where the file, the operator or the drop-number setting gave one.
  if (is_expendable_probe(source) && run.drop_number) {
    const long drop = *run.drop_number;
    if (drop >= 0 && drop <= 510)
      keys.push_back(number("observationSequenceNumber", drop));
    else
      plan.notes.push_back(" BUFR: the drop number " + std::to_string(drop) +
                           " cannot be held (0 to 510); set missing.");
  }
}

// " BUFR level 12: temperature 61.00 C cannot be held (-273.15 to 54.51 C);
// set missing."
std::string unfit_note(int level, const char* what, const std::string& shown,
                       const std::string& range) {
  return " BUFR level " + std::to_string(level) + ": " + what + " " + shown +
         " cannot be held (" + range + "); set missing.";
}

// What a level element holds and how the program's value becomes the
// element's: element units = (value * 10^to_unit_power + offset), shown in
// the program's unit.
struct Quantity {
  const char* what;
  const char* unit;  // the program's
  int to_unit_power;
  double offset;
};

std::optional<Quantity> quantity_of(long descriptor) {
  switch (descriptor) {
    case kDepthDecimetres:
    case kDepthCentimetres: return Quantity{"depth", "m", 0, 0};
    case kWaterPressure: return Quantity{"pressure", "dbar", 4, 0};  // pascal
    case kWaterTemperature: return Quantity{"temperature", "C", 0, 273.15};  // kelvin
    case kSalinity: return Quantity{"salinity", "", 0, 0};
    default: return std::nullopt;
  }
}

// GTSPP qualifier (0 08 080) of a level value: 13 depth, 10 pressure, 11
// temperature, 12 salinity.
std::optional<long> qualifier_of(long descriptor) {
  switch (descriptor) {
    case kDepthDecimetres:
    case kDepthCentimetres: return 13;
    case kWaterPressure: return 10;
    case kWaterTemperature: return 11;
    case kSalinity: return 12;
    default: return std::nullopt;
  }
}

// How the program's 32-bit values become an element's: rounded as written
// to the element's resolution, the offset added, tested against the
// element's range; worked out once for a column.
class ElementValues {
 public:
  ElementValues(const BufrElement& e, const Quantity& q)
      : decimals_(e.scale + q.to_unit_power),
        reference_(e.reference),
        largest_(largest_coded(e)),
        divisor_(power_of_ten(e.scale)) {
    const double offset_units = q.offset * divisor_;
    offset_units_ = std::llround(offset_units);
    // An offset the resolution cannot hold exactly (kelvin in tenths) would
    // round twice; no template has one.
    usable_ = decimals_ >= 0 && std::fabs(offset_units - static_cast<double>(offset_units_)) < 1e-9;
  }
  // The value in the element's unit, or kBufrMissing where it cannot be
  // held.
  double operator()(float value) const {
    if (!usable_) return kBufrMissing;
    auto units = rounded_as_written(value, decimals_);
    if (!units) return kBufrMissing;
    const long long coded = *units + offset_units_ - reference_;
    if (coded < 0 || coded > largest_) return kBufrMissing;
    return static_cast<double>(coded + reference_) / divisor_;
  }

 private:
  int decimals_;
  long long reference_, largest_;
  double divisor_;
  long long offset_units_ = 0;
  bool usable_ = false;
};

std::string range_of(const BufrElement& e, const Quantity& q) {
  const int decimals = std::max(0, e.scale + q.to_unit_power);
  const double to_unit = power_of_ten(-q.to_unit_power);
  const double low = e.reference / power_of_ten(e.scale) * to_unit - q.offset;
  const double high = (e.reference + largest_coded(e)) / power_of_ten(e.scale) * to_unit - q.offset;
  const std::string u = *q.unit ? std::string(" ") + q.unit : std::string();
  return fixed(low, decimals) + " to " + fixed(high, decimals) + u;
}

// The program's value of a quantity at level l (counted from 1), or none.
std::optional<float> level_value(const Run& run, long descriptor, int l) {
  switch (descriptor) {
    case kDepthDecimetres:
    case kDepthCentimetres: return run.profile.depth(l);
    case kWaterPressure:
      if (run.pressures.size() < static_cast<std::size_t>(l)) return std::nullopt;
      return run.pressures[static_cast<std::size_t>(l - 1)];
    case kWaterTemperature: return run.profile.temperature(l);
    case kSalinity:
      if (run.temperature_only) return std::nullopt;
      return run.profile.salinity(l);
    default: return std::nullopt;
  }
}

// The flag (0 33 050) of a quantity at level l: the quality checks' where
// they ran, else 0 (not checked).
double flag_of(const Run& run, long descriptor, int l) {
  const std::vector<std::uint8_t>* flags = nullptr;
  if (descriptor == kWaterTemperature) flags = &run.level_flags.temperature;
  if (descriptor == kSalinity && !run.temperature_only) flags = &run.level_flags.salinity;
  const auto i = static_cast<std::size_t>(l - 1);
  if (!flags || flags->size() <= i) return 0;
  return (*flags)[i];
}

// One column for each element of the template's level, filled by what the
// element is; an element this program has no value for is sent missing.
void add_levels(const Run& run, BufrMessagePlan& plan) {
  const BufrLayout& layout = *plan.layout;
  const int n = run.header.level_count;
  plan.level_count = static_cast<std::size_t>(std::max(0, n));
  long measured = 0;  // the last value element: what a qualifier and a flag follow
  std::size_t measured_column = 0;
  for (std::size_t k = 0; k < layout.level_size; ++k) {
    BufrLevelColumn column{layout.level_element(k), {}};
    column.values.assign(plan.level_count, kBufrMissing);
    const long d = column.element.descriptor % 100000;
    if (auto q = quantity_of(d)) {
      measured = d;
      measured_column = k;
      const ElementValues element_value(column.element, *q);
      for (int l = 1; l <= n; ++l) {
        const std::optional<float> v = level_value(run, d, l);
        if (!v) continue;
        const double value = element_value(*v);
        column.values[static_cast<std::size_t>(l - 1)] = value;
        if (value == kBufrMissing) {
          const std::string shown = d == kWaterTemperature ? fixed(*v, 2) + " C"
                                    : d == kSalinity       ? fixed(*v, 3)
                                    : d == kWaterPressure  ? fixed(*v, 1) + " dbar"
                                                           : fixed(*v, column.element.scale) + " m";
          plan.notes.push_back(unfit_note(l, q->what, shown, range_of(column.element, *q)));
        }
      }
    } else if (d == kGtsppQualifier) {
      if (auto code = qualifier_of(measured)) column.values.assign(plan.level_count, *code);
    } else if (d == kGtsppFlag && measured != 0) {
      // A value sent missing has no flag either.
      const std::vector<double>& values = plan.levels[measured_column].values;
      for (int l = 1; l <= n; ++l)
        if (values[static_cast<std::size_t>(l - 1)] != kBufrMissing)
          column.values[static_cast<std::size_t>(l - 1)] = flag_of(run, measured, l);
    }
    plan.levels.push_back(std::move(column));
  }
}

int set_key(BufrHandle& h, const BufrKey& k) {
  switch (k.kind) {
    case BufrKey::Kind::number: return h.set_long(k.name.c_str(), k.number);
    case BufrKey::Kind::real: return h.set_double(k.name.c_str(), k.real);
    case BufrKey::Kind::text: return h.set_string(k.name.c_str(), k.text);
  }
  return 0;
}

bool has_key(const BufrHandle& h, const char* key) {
  std::size_t size = 0;
  return h.get_size(key, size) == 0 && size > 0;
}

// Whether the definitions folder's tables of one version name 3 15 006.
bool names_xctd_sequence(const std::filesystem::path& sequence_file) {
  std::ifstream in(sequence_file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("\"315006\"", 0) == 0) return true;
  return false;
}

// The versions whose tables name 3 15 006, in increasing order, from every
// folder of the definitions path.
std::set<long> versions_naming_xctd_sequence(const std::string& path) {
  std::set<long> versions;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t colon = path.find(':', from);
    if (colon == std::string::npos) colon = path.size();
    const std::filesystem::path tables =
        std::filesystem::path(path.substr(from, colon - from)) / "bufr/tables/0/wmo";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tables, ec)) {
      const std::string name = entry.path().filename().string();
      // Before master tables 40, 3 15 006 was no XCTD sequence.
      if (!all_digits(name) || name.size() > 3 || std::atol(name.c_str()) < 40) continue;
      if (names_xctd_sequence(entry.path() / "sequence.def")) versions.insert(std::atol(name.c_str()));
    }
    from = colon + 1;
  }
  return versions;
}

// 3 15 006's level holds a depth, a temperature and a salinity.
bool expands_as_xctd_profile(const EccodesApi& api, long version) {
  std::string why;
  const BufrLayout* layout = bufr_layout(api, kXctdTemplate, version, why);
  if (!layout) return false;
  std::set<long> held;
  for (std::size_t k = 0; k < layout->level_size; ++k)
    held.insert(layout->level_element(k).descriptor);
  return (held.count(kDepthCentimetres) || held.count(kDepthDecimetres)) &&
         held.count(kWaterTemperature) && held.count(kSalinity);
}

constexpr char kBase36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

long xctd_template_tables(const EccodesApi& api) {
  // The tables do not change while the program runs.
  static std::map<const EccodesApi*, long> known;
  if (auto it = known.find(&api); it != known.end()) return it->second;
  long found = 0;
  for (long version : versions_naming_xctd_sequence(eccodes_definition_path(api)))
    if (expands_as_xctd_profile(api, version)) {
      found = version;
      break;
    }
  known[&api] = found;
  return found;
}

std::string profile_identifier(std::chrono::sys_seconds time, double latitude, double longitude) {
  using namespace std::chrono;
  constexpr sys_days kEpoch = 1950y / January / 1;
  const long long minutes = floor<std::chrono::minutes>(time - kEpoch).count();
  // Cells of 1 degree of latitude from 90 S (90 N in the last) and of 2
  // degrees of longitude from 180 W (180 E is 180 W).
  const auto lat_band = static_cast<long long>(
      std::clamp(std::floor(latitude + 90.0), 0.0, 179.0));
  auto lon_band = static_cast<long long>(std::floor((longitude + 180.0) / 2.0));
  lon_band = ((lon_band % 180) + 180) % 180;
  // Eight digits of base 36 hold 36^8 numbers; minutes wrap after that
  // (2115).
  constexpr long long kNumbers = 2821109907456LL;  // 36^8
  long long v = ((minutes * 32400 + lat_band * 180 + lon_band) % kNumbers + kNumbers) % kNumbers;
  std::string id(8, '0');
  for (int i = 7; i >= 0; --i, v /= 36) id[static_cast<std::size_t>(i)] = kBase36[v % 36];
  return id;
}

BufrMessagePlan plan_bufr_message(const EccodesApi& api, const Run& run) {
  BufrMessagePlan plan;
  const CastFacts facts = cast_facts(run);
  const std::optional<long> platform =
      number_setting(run.settings.bufr.wmo_platform_id, "wmo-platform-id", 8388606, plan);
  if (facts.call_sign.empty() && !platform) {
    plan.no_message = "no call sign or wmo-platform-id";
    return plan;
  }
  if (!facts.time) {
    plan.no_message = "no date and time of the calendar";
    return plan;
  }
  plan.centre = run.settings.bufr.centre;
  plan.sub_centre = run.settings.bufr.sub_centre;
  if (plan.centre == kMissingCentre) {
    plan.notes.push_back(" BUFR: originating centre 65535 (missing) sent; the bufr-centre setting"
                         " gives the ship's centre.");
    plan.remark = "centre 65535 (missing) sent, set bufr-centre";
  }
  const auto n = static_cast<long>(std::max<int>(0, run.header.level_count));
  plan.extended_replications = {n};
  if (run.temperature_only) {
    plan.sequence = kXbtTemplate;
    plan.sub_category = 3;  // bathythermal observation (BATHY)
  } else {
    plan.sub_category = 5;  // XBT/XCTD profiles (TESAC)
    const long tables =
        is_expendable_probe(run.instrument.source) ? xctd_template_tables(api) : 0;
    if (tables > 0) {
      plan.sequence = kXctdTemplate;
      plan.master_tables = tables;
    } else {
      plan.sequence = kCtdTemplate;
      // Pressure, waves, ship's temperature and humidity, wind: none; the
      // profile; currents and oxygen: none.
      plan.short_replications = {0, 0, 0, 0, 0, 0};
    }
  }
  plan.layout = bufr_layout(api, plan.sequence, plan.master_tables, plan.failure);
  if (!plan.layout) return plan;
  add_identification(run, facts, plan, platform);
  add_instrument(run, facts, plan);
  add_levels(run, plan);
  return plan;
}

namespace {

// Bits of a message, the first bit the highest of the first byte; width up
// to 57.
std::uint64_t bits_at(std::string_view bytes, std::size_t from, int width) {
  std::uint64_t v = 0;
  const std::size_t first = from / 8, last = (from + static_cast<std::size_t>(width) + 7) / 8;
  for (std::size_t i = first; i < last; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  const std::size_t spare = last * 8 - from - static_cast<std::size_t>(width);
  return (v >> spare) & ((std::uint64_t{1} << width) - 1);
}

// Writes values of up to 32 bits into whole bytes, four at a time.
class BitWriter {
 public:
  void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  void put(std::uint64_t value, int width) {
    word_ = (word_ << width) | (value & ((std::uint64_t{1} << width) - 1));
    held_ += width;
    if (held_ >= 32) {
      held_ -= 32;
      const auto out = static_cast<std::uint32_t>(word_ >> held_);
      const char b[4] = {static_cast<char>(out >> 24), static_cast<char>(out >> 16),
                         static_cast<char>(out >> 8), static_cast<char>(out)};
      bytes_.append(b, 4);
    }
  }
  // Bits [first, first + count) of a message.
  void copy(std::string_view from, std::size_t first, std::size_t count) {
    if (held_ == 0 && first % 8 == 0) {
      bytes_.append(from.substr(first / 8, count / 8));
      first += count / 8 * 8;
      count %= 8;
    }
    for (; count >= 32; first += 32, count -= 32) put(bits_at(from, first, 32), 32);
    if (count > 0) put(bits_at(from, first, static_cast<int>(count)), static_cast<int>(count));
  }
  std::size_t bits() const { return bytes_.size() * 8 + static_cast<std::size_t>(held_); }
  // The bytes, the last one filled with zero bits.
  std::string finish() {
    while (held_ > 0) {
      const int take = std::min(held_, 8);
      const auto byte = static_cast<char>((word_ >> (held_ - take)) << (8 - take));
      bytes_.push_back(byte);
      held_ -= take;
    }
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
  std::uint64_t word_ = 0;
  int held_ = 0;
};

// The coded form of each column's values.
struct CodedColumn {
  std::vector<std::uint32_t> coded;
  int width;
};

std::vector<CodedColumn> coded_levels(const BufrMessagePlan& plan, std::size_t count) {
  std::vector<CodedColumn> columns;
  for (const BufrLevelColumn& c : plan.levels) {
    CodedColumn out{{}, c.element.width};
    const double scale = power_of_ten(c.element.scale);
    const auto missing = static_cast<std::uint32_t>(all_ones(c.element.width));
    out.coded.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double v = c.values[i];
      out.coded.push_back(v == kBufrMissing ? missing
                                            : static_cast<std::uint32_t>(std::llround(v * scale) -
                                                                         c.element.reference));
    }
    columns.push_back(std::move(out));
  }
  return columns;
}

void put_levels(BitWriter& w, const std::vector<CodedColumn>& columns, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    for (const CodedColumn& c : columns) w.put(c.coded[i], c.width);
}

std::vector<long> with_levels(const BufrMessagePlan& plan, std::size_t count) {
  std::vector<long> counts = plan.extended_replications;
  if (!counts.empty()) counts[0] = static_cast<long>(count);
  return counts;
}

// The levels' values into ecCodes' keys: each key's instances after those
// before the levels, level by level, in the order of the level's elements.
int set_level_columns(BufrHandle& h, const BufrMessagePlan& plan, std::size_t count,
                      LevelSetting setting) {
  auto places = bufr_data_places(*plan.layout, plan.short_replications, plan.delayed_replications,
                                 with_levels(plan, count), count);
  if (!places) return -1;
  // The columns of each key, in the level's order.
  std::map<std::string, std::vector<const BufrLevelColumn*>> by_key;
  for (const BufrLevelColumn& c : plan.levels) by_key[c.element.key].push_back(&c);
  for (const auto& [key, columns] : by_key) {
    const std::size_t first = places->before_levels[key];
    const std::size_t per_level = columns.size();
    if (setting == LevelSetting::per_level_keys) {
      for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = 0; k < per_level; ++k) {
          const double v = columns[k]->values[i];
          if (v == kBufrMissing) continue;
          const std::string ranked =
              "#" + std::to_string(first + i * per_level + k + 1) + "#" + key;
          if (int e = h.set_double(ranked.c_str(), v); e != 0) return e;
        }
      continue;
    }
    std::vector<double> all;
    if (int e = h.get_double_array(key.c_str(), all); e != 0) return e;
    if (all.size() < first + count * per_level) return -1;
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t k = 0; k < per_level; ++k)
        all[first + i * per_level + k] = columns[k]->values[i];
    if (int e = h.set_double_array(key.c_str(), all); e != 0) return e;
  }
  return 0;
}

// The message with the plan's first count levels, every value set through
// ecCodes.
std::string encode_with_eccodes(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::size_t count, std::string& why, LevelSetting setting) {
  auto h = BufrHandle::from_sample(api, "BUFR4", why);
  if (!h) return {};
  auto failed = [&](const std::string& what, int error) {
    why = what + ": " + (error < 0 ? std::string("the template's layout") : h->error_text(error));
    return std::string();
  };
  // No local tables.
  const BufrKey section[] = {number("masterTablesVersionNumber", plan.master_tables),
                             number("localTablesVersionNumber", 0),
                             number("bufrHeaderCentre", plan.centre),
                             number("bufrHeaderSubCentre", plan.sub_centre),
                             number("dataCategory", 31),
                             number("internationalDataSubCategory", plan.sub_category),
                             number("dataSubCategory", 0)};
  for (const BufrKey& k : section)
    if (int e = set_key(*h, k); e != 0) return failed(k.name, e);
  for (const BufrKey& k : plan.section_keys)
    if (int e = set_key(*h, k); e != 0) return failed(k.name, e);

  // The keys' attributes (units, code, width) are not needed to write the
  // values, and without them the expansion of a 5000-level template takes
  // half the memory; the message is the same.
  if (int e = h->set_long("skipExtraKeyAttributes", 1); e != 0)
    return failed("skipExtraKeyAttributes", e);
  // The replication counts go in before the template is expanded; set after
  // it, the template would keep one level.
  const struct {
    const char* key;
    std::vector<long> counts;
  } replications[] = {{"inputShortDelayedDescriptorReplicationFactor", plan.short_replications},
                      {"inputDelayedDescriptorReplicationFactor", plan.delayed_replications},
                      {"inputExtendedDelayedDescriptorReplicationFactor", with_levels(plan, count)}};
  for (const auto& r : replications)
    if (!r.counts.empty())
      if (int e = h->set_long_array(r.key, r.counts); e != 0) return failed("replication counts", e);
  if (int e = h->set_long_array("unexpandedDescriptors", {plan.sequence}); e != 0)
    return failed("template " + std::to_string(plan.sequence), e);

  for (const BufrKey& k : plan.data_keys) {
    if (!has_key(*h, k.name.c_str())) continue;  // not in this template
    if (int e = set_key(*h, k); e != 0) return failed(k.name, e);
  }
  if (int e = set_level_columns(*h, plan, count, setting); e != 0) return failed("levels", e);

  if (int e = h->set_long("pack", 1); e != 0) return failed("packing", e);
  std::string bytes = h->message_bytes();
  if (bytes.empty()) why = "ecCodes gave no message";
  return bytes;
}

std::uint32_t bytes_at(std::string_view b, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

void put_bytes(std::string& b, std::size_t at, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8)
    b[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
}

// The message of every level from ecCodes' message of the first level:
// the data up to the level count, the count, the levels, the data after
// them, where the layout puts them. Empty when ecCodes' message is not laid
// out so (the caller has ecCodes encode every level).
std::string spliced_message(const std::string& one, const BufrMessagePlan& plan,
                            const std::vector<CodedColumn>& levels) {
  const auto places = bufr_data_places(*plan.layout, plan.short_replications,
                                       plan.delayed_replications, with_levels(plan, 1), 1);
  if (!places || places->count_bits > 32 || plan.level_count >= static_cast<std::size_t>(all_ones(places->count_bits)))
    return {};
  for (const CodedColumn& c : levels)
    if (c.width > 32) return {};
  // Sections 0 to 3 are the same whatever the levels; section 4 starts
  // after them. Section 1 gives whether there is a section 2.
  constexpr std::size_t kSection0 = 8;
  if (one.size() < 16 || one.compare(0, 4, "BUFR") != 0) return {};
  std::size_t at = kSection0;
  const bool has_section2 = (static_cast<unsigned char>(one[at + 9]) & 0x80) != 0;
  at += bytes_at(one, at, 3);
  if (has_section2) at += bytes_at(one, at, 3);
  if (at + 3 > one.size()) return {};
  at += bytes_at(one, at, 3);  // section 3
  const std::size_t section4 = at;
  if (section4 + 4 > one.size()) return {};
  const std::size_t length_one = bytes_at(one, section4, 3);
  // ecCodes pads the data to whole octets.
  const auto section_length = [](std::size_t bits) { return 4 + (bits + 7) / 8; };
  if (length_one != section_length(places->end) || section4 + length_one + 4 != one.size())
    return {};
  const std::string_view data = std::string_view(one).substr(section4 + 4, length_one - 4);
  if (bits_at(data, places->count_at, places->count_bits) != 1) return {};
  // The level ecCodes wrote is the one written here.
  const std::size_t level_bits = static_cast<std::size_t>(plan.layout->level_bits());
  BitWriter check;
  put_levels(check, levels, 1);
  const std::string first = check.finish();
  for (std::size_t from = 0; from < level_bits; from += 32) {
    const int width = static_cast<int>(std::min<std::size_t>(32, level_bits - from));
    if (bits_at(first, from, width) != bits_at(data, places->levels_at + from, width)) return {};
  }

  const std::size_t after = places->levels_at + level_bits;
  BitWriter w;
  w.reserve(section_length(places->end + level_bits * plan.level_count));
  w.copy(data, 0, places->count_at);
  w.put(plan.level_count, places->count_bits);
  put_levels(w, levels, plan.level_count);
  w.copy(data, after, places->end - after);
  const std::size_t length = section_length(w.bits());
  std::string message = one.substr(0, section4 + 4);
  put_bytes(message, section4, static_cast<std::uint32_t>(length), 3);
  message += w.finish();
  message += "7777";
  put_bytes(message, 4, static_cast<std::uint32_t>(message.size()), 3);
  return message;
}

}  // namespace

std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting) {
  if (!plan.no_message.empty() || !plan.failure.empty() || !plan.layout) {
    why = !plan.no_message.empty() ? plan.no_message
          : !plan.failure.empty()  ? plan.failure
                                   : "no layout";
    return {};
  }
  const bool only = setting == LevelSetting::spliced_only;
  if ((setting == LevelSetting::spliced || only) && plan.level_count > 0) {
    std::string one = encode_with_eccodes(api, plan, 1, why, LevelSetting::whole_arrays);
    if (one.empty()) return {};
    std::string message = spliced_message(one, plan, coded_levels(plan, plan.level_count));
    if (!message.empty() || only) {
      if (message.empty()) why = "the message's layout is not the template's";
      return message;
    }
  }
  return encode_with_eccodes(api, plan, plan.level_count, why,
                             setting == LevelSetting::per_level_keys ? LevelSetting::per_level_keys
                                                                     : LevelSetting::whole_arrays);
}

}  // namespace profsnd
