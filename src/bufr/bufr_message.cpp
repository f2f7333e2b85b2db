// Laying out and encoding the BUFR message. Each value is rounded here to
// the resolution of its element (from its 32-bit form, halves away from
// zero, as the report rounds) and tested against the element's range, so a
// value the template cannot hold is set missing with a note naming it rather
// than failing the message.
#include "bufr/bufr_message.h"

#include <cmath>
#include <cstdio>

#include "bufr/instrument_codes.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

// An element of table B: value = (coded + reference) / 10^scale, the coded
// value in width bits, all ones meaning missing.
struct Element {
  int scale;
  long reference;
  int width;
  const char* what;
  const char* unit;
};

constexpr Element kDepthDecimetres = {1, 0, 17, "depth", "m"};     // 0 07 062
constexpr Element kDepthCentimetres = {2, 0, 20, "depth", "m"};    // 0 07 063
constexpr Element kTemperature = {2, 0, 15, "temperature", "K"};   // 0 22 043
constexpr Element kSalinity = {3, 0, 17, "salinity", ""};          // 0 22 064

long largest_coded(const Element& e) { return (1L << e.width) - 2; }

double power_of_ten(int scale) { return std::pow(10.0, scale); }

// The value in units of the element's resolution, when the element holds it.
bool coded(const Element& e, double units, long& out) {
  if (!std::isfinite(units) || std::fabs(units) > 1e15) return false;
  long n = std::lround(units);
  if (n - e.reference < 0 || n - e.reference > largest_coded(e)) return false;
  out = n;
  return true;
}

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// " BUFR level 12: temperature 61.00 C cannot be held (-273.15 to 54.51 C);
// set missing."
std::string unfit_note(int level, const Element& e, const std::string& shown,
                       const std::string& range) {
  return " BUFR level " + std::to_string(level) + ": " + e.what + " " + shown +
         " cannot be held (" + range + "); set missing.";
}

std::string range_of(const Element& e, double offset, int decimals, const char* unit) {
  double low = e.reference / power_of_ten(e.scale) + offset;
  double high = (e.reference + largest_coded(e)) / power_of_ten(e.scale) + offset;
  std::string u = *unit ? std::string(" ") + unit : std::string();
  return fixed(low, decimals) + " to " + fixed(high, decimals) + u;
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

// A two-digit year as the readers keep it, with its century: 70 to 99 are
// the 1900s, 0 to 69 the 2000s.
long full_year(int year) {
  if (year >= 100) return year;
  return year < 70 ? 2000 + year : 1900 + year;
}

// The input file's name without folder and extension, at most the eight
// characters of the identifier: SHIP1 for SHIP1.ASC, T5_00004 for
// DATA\T5_00004.EDF.
std::string profile_identifier(const StationHeader& h) {
  std::string_view name = h.input_name.trimmed();
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name.substr(0, 8));
}

// The call sign as the report has it; none when it is the no-call-sign
// marker or blank.
std::string station_identifier(const StationHeader& h) {
  std::string_view sign = h.call_sign.trimmed();
  if (sign.empty() || sign == trimmed(kNoCallSign)) return {};
  return std::string(sign);
}

// Degrees, north and east positive; only the capital letters N and E count,
// as in the report's quadrant.
double signed_degrees(int degrees, int minutes, bool positive) {
  double v = degrees + minutes / 60.0;
  v = std::round(v * 1e5) / 1e5;
  return positive ? v : -v;
}

bool is_expendable_probe(InstrumentSource s) {
  return s == InstrumentSource::sippican || s == InstrumentSource::tsk;
}

void add_identification(const Run& run, BufrMessagePlan& plan) {
  const StationHeader& h = run.header;
  if (auto sign = station_identifier(h); !sign.empty())
    plan.data_keys.push_back(text("shipOrMobileLandStationIdentifier", sign));
  if (auto id = profile_identifier(h); !id.empty())
    plan.data_keys.push_back(text("uniqueIdentifierForProfile", id));

  // Date and time: each within its element (year 12 bits, month 4, day 6,
  // hour 5, minute 6), else missing with a note.
  struct Item {
    const char* key;
    long value;
    long largest;
  };
  const Item items[] = {{"year", full_year(h.year), 4094}, {"month", h.month, 14},
                        {"day", h.day, 62},                 {"hour", h.hour, 30},
                        {"minute", h.minute, 62}};
  for (const Item& i : items) {
    if (i.value >= 0 && i.value <= i.largest)
      plan.data_keys.push_back(number(i.key, i.value));
    else
      plan.notes.push_back(std::string(" BUFR: the ") + i.key + " " + std::to_string(i.value) +
                           " cannot be held; set missing.");
  }
  plan.data_keys.push_back(
      real("latitude", signed_degrees(h.lat_degrees, h.lat_minutes, h.lat_hemisphere == 'N')));
  plan.data_keys.push_back(
      real("longitude", signed_degrees(h.lon_degrees, h.lon_minutes, h.lon_hemisphere == 'E')));

  plan.section_keys.push_back(number("typicalYear", full_year(h.year)));
  plan.section_keys.push_back(number("typicalMonth", h.month));
  plan.section_keys.push_back(number("typicalDay", h.day));
  plan.section_keys.push_back(number("typicalHour", h.hour));
  plan.section_keys.push_back(number("typicalMinute", h.minute));
  plan.section_keys.push_back(number("typicalSecond", 0));
}

void add_instrument(const Run& run, BufrMessagePlan& plan) {
  const InstrumentCodes codes = instrument_codes(run.instrument);
  const bool ctd = plan.sequence == kCtdTemplate;
  // The CTD template names the temperature and the salinity instrument (its
  // first instrument type belongs to the sea-surface temperature).
  if (codes.instrument) {
    if (ctd) {
      plan.data_keys.push_back(number(
          "#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", *codes.instrument));
      plan.data_keys.push_back(number(
          "#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", *codes.instrument));
    } else {
      plan.data_keys.push_back(number(
          "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement", *codes.instrument));
    }
  }
  if (codes.recorder)
    plan.data_keys.push_back(number("waterTemperatureProfileRecorderTypes", *codes.recorder));
  // Every level is a value the instrument gave: values at selected depths,
  // data points fixed by the instrument.
  plan.data_keys.push_back(number("indicatorForDigitization", 0));
  if (!ctd) return;

  const InstrumentSource source = run.instrument.source;
  // 4: STD/CTD sensor (an XCTD is an expendable one).
  if (source == InstrumentSource::seabird || is_expendable_probe(source))
    plan.data_keys.push_back(number("#2#methodOfWaterTemperatureAndOrOrSalinityMeasurement", 4));
  // In situ sensor, better (1) or worse (2) than 0.02, as the report's k2.
  const bool accurate = run.header.salinity_accurate == 'Y' || run.header.salinity_accurate == 'y';
  plan.data_keys.push_back(number("#2#methodOfSalinityOrDepthMeasurement", accurate ? 1 : 2));
  plan.data_keys.push_back(number("directionOfProfile", 1));  // downwards
  // From pressure (Sea-Bird, decibars) or from the probe's fall rate.
  if (source == InstrumentSource::seabird || run.header.vertical_code == 'D')
    plan.data_keys.push_back(number("methodOfDepthCalculation", 1));
  else if (is_expendable_probe(source))
    plan.data_keys.push_back(number("methodOfDepthCalculation", 0));
  // The drop number of an expendable probe.
  if (is_expendable_probe(source)) {
    long drop = run.config.drop_number();
    if (drop >= 0 && drop <= 510)
      plan.data_keys.push_back(number("observationSequenceNumber", drop));
    else
      plan.notes.push_back(" BUFR: the drop number " + std::to_string(drop) +
                           " cannot be held (0 to 510); set missing.");
  }
}

void add_levels(const Run& run, BufrMessagePlan& plan) {
  const bool ctd = plan.sequence == kCtdTemplate;
  const Element& depth = ctd ? kDepthDecimetres : kDepthCentimetres;
  const int n = run.header.level_count;
  plan.depth.reserve(static_cast<std::size_t>(n));
  plan.temperature.reserve(static_cast<std::size_t>(n));
  if (ctd) plan.salinity.reserve(static_cast<std::size_t>(n));
  for (int level = 1; level <= n; ++level) {
    long c = 0;
    const double z = run.profile.depth(level);
    if (coded(depth, z * power_of_ten(depth.scale), c)) {
      plan.depth.push_back(c / power_of_ten(depth.scale));
    } else {
      plan.depth.push_back(kBufrMissing);
      plan.notes.push_back(
          unfit_note(level, depth, fixed(z, depth.scale) + " m", range_of(depth, 0, depth.scale, "m")));
    }
    // Kelvin in hundredths: the Celsius hundredths rounded as the report
    // rounds them, plus 27315.
    const double t = run.profile.temperature(level);
    if (std::isfinite(t) && std::fabs(t) < 1e9 &&
        coded(kTemperature, static_cast<double>(std::lround(t * 100.0) + 27315), c)) {
      plan.temperature.push_back(c / 100.0);
    } else {
      plan.temperature.push_back(kBufrMissing);
      plan.notes.push_back(unfit_note(level, kTemperature, fixed(t, 2) + " C",
                                      range_of(kTemperature, -273.15, 2, "C")));
    }
    if (!ctd) continue;
    const double s = run.profile.salinity(level);
    if (coded(kSalinity, s * 1000.0, c)) {
      plan.salinity.push_back(c / 1000.0);
    } else {
      plan.salinity.push_back(kBufrMissing);
      plan.notes.push_back(unfit_note(level, kSalinity, fixed(s, 3), range_of(kSalinity, 0, 3, "")));
    }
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

// The levels are the last instances of their key (the templates' surface
// values come first, and the sequences after the profile are not repeated).
int set_levels(BufrHandle& h, const char* key, const std::vector<double>& values,
               LevelSetting setting) {
  std::size_t size = 0;
  if (int e = h.get_size(key, size); e != 0) return e;
  if (size < values.size()) return -1;
  const std::size_t first = size - values.size();
  if (setting == LevelSetting::whole_arrays) {
    std::vector<double> all(size, kBufrMissing);
    for (std::size_t i = 0; i < values.size(); ++i) all[first + i] = values[i];
    return h.set_double_array(key, all);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kBufrMissing) continue;
    std::string ranked = "#" + std::to_string(first + i + 1) + "#" + key;
    if (int e = h.set_double(ranked.c_str(), values[i]); e != 0) return e;
  }
  return 0;
}

}  // namespace

BufrMessagePlan plan_bufr_message(const Run& run) {
  BufrMessagePlan plan;
  const long n = run.header.level_count;
  if (run.temperature_only) {
    plan.sequence = kXbtTemplate;
    plan.sub_category = 3;  // bathythermal observation (BATHY)
    plan.extended_replications = {n};
  } else {
    plan.sequence = kCtdTemplate;
    plan.sub_category = 5;  // XBT/XCTD profiles (TESAC)
    // Pressure, waves, ship's temperature and humidity, clouds: none; the
    // profile; currents and oxygen: none.
    plan.short_replications = {0, 0, 0, 0, 0, 0};
    plan.extended_replications = {n};
  }
  add_identification(run, plan);
  add_instrument(run, plan);
  add_levels(run, plan);
  return plan;
}

std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting) {
  auto h = BufrHandle::from_sample(api, "BUFR4", why);
  if (!h) return {};
  auto failed = [&](const std::string& what, int error) {
    why = what + ": " + h->error_text(error);
    return std::string();
  };
  // Master tables 39 (3 15 007 needs at least 22), no local tables; the
  // ship is no centre of its own.
  const BufrKey section[] = {number("masterTablesVersionNumber", 39),
                             number("localTablesVersionNumber", 0),
                             number("bufrHeaderCentre", 65535),
                             number("bufrHeaderSubCentre", 0),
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
  if (!plan.short_replications.empty())
    if (int e = h->set_long_array("inputShortDelayedDescriptorReplicationFactor",
                                  plan.short_replications);
        e != 0)
      return failed("replication counts", e);
  if (int e = h->set_long_array("inputExtendedDelayedDescriptorReplicationFactor",
                                plan.extended_replications);
      e != 0)
    return failed("replication counts", e);
  if (int e = h->set_long_array("unexpandedDescriptors", {plan.sequence}); e != 0)
    return failed("template " + std::to_string(plan.sequence), e);

  for (const BufrKey& k : plan.data_keys)
    if (int e = set_key(*h, k); e != 0) return failed(k.name, e);
  if (int e = set_levels(*h, "depthBelowWaterSurface", plan.depth, setting); e != 0)
    return failed("depths", e);
  if (int e = set_levels(*h, "oceanographicWaterTemperature", plan.temperature, setting); e != 0)
    return failed("temperatures", e);
  if (!plan.salinity.empty())
    if (int e = set_levels(*h, "salinity", plan.salinity, setting); e != 0)
      return failed("salinities", e);

  if (int e = h->set_long("pack", 1); e != 0) return failed("packing", e);
  std::string bytes = h->message_bytes();
  if (bytes.empty()) why = "ecCodes gave no message";
  return bytes;
}

}  // namespace profsnd
