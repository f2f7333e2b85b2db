// Laying out and encoding the BUFR message. Each value is rounded here to
// the resolution of its element (from its 32-bit form, halves away from
// zero, as the report rounds) and tested against the element's range, so a
// value the template cannot hold is set missing with a note naming it rather
// than failing the message.
#include "bufr/bufr_message.h"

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

// The keys of a template with ranks (3 15 007 names some elements more than
// once) or, in 3 15 006, by their names alone where the template has them.
struct KeyNames {
  bool ranked;
  BufrMessagePlan& plan;
  void add(BufrKey k, const char* plain_name) const {
    if (!ranked) {
      k.name = plain_name;
      k.where_present = true;
    }
    plan.data_keys.push_back(std::move(k));
  }
  void add(BufrKey k) const {
    k.where_present = !ranked;
    plan.data_keys.push_back(std::move(k));
  }
};

void add_identification(const Run& run, BufrMessagePlan& plan, const KeyNames& keys,
                        const std::string& sign, std::optional<long> platform) {
  const BufrSettings& b = run.settings.bufr;
  // The ship is named by its call sign or, without one, by its WMO platform
  // identifier: the templates leave one of the two missing.
  if (!sign.empty())
    keys.add(text("shipOrMobileLandStationIdentifier", sign));
  else if (platform)
    keys.add(number("marineObservingPlatformIdentifier", *platform));
  if (auto imo = number_setting(b.imo_number, "imo-number", 9999999, plan))
    keys.add(number("imoNumber", *imo));
  if (std::string name(trimmed(b.ship_name)); !name.empty())
    keys.add(text("longStationName", name.substr(0, 32)));

  // Date and time: each within its element (year 12 bits, month 4, day 6,
  // hour 5, minute 6), else missing with a note.
  const CastFacts facts = cast_facts(run);
  const CastCalendar when = calendar_of(*facts.time);
  struct Item {
    const char* key;
    long value;
    long largest;
  };
  const Item items[] = {{"year", when.year, 4094}, {"month", when.month, 14},
                        {"day", when.day, 62},     {"hour", when.hour, 30},
                        {"minute", when.minute, 62}};
  for (const Item& i : items) {
    if (i.value >= 0 && i.value <= i.largest)
      keys.add(number(i.key, i.value));
    else
      plan.notes.push_back(std::string(" BUFR: the ") + i.key + " " + std::to_string(i.value) +
                           " cannot be held; set missing.");
  }
  const double latitude = facts.latitude.decimal;
  const double longitude = facts.longitude.decimal;
  keys.add(real("latitude", latitude));
  keys.add(real("longitude", longitude));
  const std::string ship = !sign.empty() ? sign : std::to_string(platform.value_or(0));
  keys.add(text("uniqueIdentifierForProfile",
                profile_identifier(ship, when.year, when.month, when.day, when.hour, when.minute,
                                   latitude, longitude)));

  plan.section_keys.push_back(number("typicalYear", when.year));
  plan.section_keys.push_back(number("typicalMonth", when.month));
  plan.section_keys.push_back(number("typicalDay", when.day));
  plan.section_keys.push_back(number("typicalHour", when.hour));
  plan.section_keys.push_back(number("typicalMinute", when.minute));
  plan.section_keys.push_back(number("typicalSecond", 0));
}

void add_instrument(const Run& run, BufrMessagePlan& plan, const KeyNames& keys) {
  const InstrumentCodes codes = cast_facts(run).codes;
  const bool xbt = plan.sequence == kXbtTemplate;
  // 3 15 007 names an instrument three times: the sea-surface temperature's,
  // an entry set missing (cancel) after the surface values, and the
  // profile's, the only one this program knows.
  if (codes.instrument) {
    const char* plain = "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement";
    if (xbt)
      plan.data_keys.push_back(number(plain, *codes.instrument));
    else
      keys.add(number("#3#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement",
                      *codes.instrument),
               plain);
  }
  if (codes.recorder) keys.add(number("waterTemperatureProfileRecorderTypes", *codes.recorder));
  // Every level is a value the instrument gave: values at selected depths,
  // data points fixed by the instrument.
  keys.add(number("indicatorForDigitization", 0));
  if (xbt) return;

  const InstrumentSource source = run.instrument.source;
  // 4: STD/CTD sensor (an XCTD is an expendable one).
  if (source == InstrumentSource::seabird || is_expendable_probe(source))
    keys.add(number("#2#methodOfWaterTemperatureAndOrOrSalinityMeasurement", 4),
             "methodOfWaterTemperatureAndOrOrSalinityMeasurement");
  // In situ sensor, better (1) or worse (2) than 0.02, as the report's k2.
  const bool accurate = run.header.salinity_accurate == 'Y' || run.header.salinity_accurate == 'y';
  keys.add(number("#2#methodOfSalinityOrDepthMeasurement", accurate ? 1 : 2),
           "methodOfSalinityOrDepthMeasurement");
  keys.add(number("directionOfProfile", 1));  // downwards
  // From pressure (Sea-Bird, decibars) or from the probe's fall rate.
  if (source == InstrumentSource::seabird || run.header.vertical_code == 'D')
    keys.add(number("methodOfDepthCalculation", 1));
  else if (is_expendable_probe(source))
    keys.add(number("methodOfDepthCalculation", 0));
  // The drop number of an expendable probe: the cast's number on the line.
  if (is_expendable_probe(source)) {
    long drop = run.config.drop_number();
    if (drop >= 0 && drop <= 510)
      keys.add(number("observationSequenceNumber", drop));
    else
      plan.notes.push_back(" BUFR: the drop number " + std::to_string(drop) +
                           " cannot be held (0 to 510); set missing.");
  }
}

void add_levels(const Run& run, BufrMessagePlan& plan) {
  const bool ctd = plan.sequence != kXbtTemplate;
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

// The qualifiers: the leading ones first, each level's at the end, the rest
// (the cancel entries, the sequences that are not repeated) missing.
int set_qualifiers(BufrHandle& h, const BufrMessagePlan& plan) {
  const char* key = "qualifierForGtsppQualityFlag";
  std::size_t size = 0;
  if (int e = h.get_size(key, size); e != 0) return e;
  const std::size_t levels = plan.level_qualifiers.size() * plan.depth.size();
  if (size < levels + plan.leading_qualifiers.size()) return -1;
  std::vector<long> all(size, kMissingQualifier);
  for (std::size_t i = 0; i < plan.leading_qualifiers.size(); ++i)
    all[i] = plan.leading_qualifiers[i];
  for (std::size_t i = 0; i < levels; ++i)
    all[size - levels + i] = plan.level_qualifiers[i % plan.level_qualifiers.size()];
  return h.set_long_array(key, all);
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
      // Before master tables 40, 3 15 006 was another sequence.
      if (!all_digits(name) || name.size() > 3 || std::atol(name.c_str()) < 40) continue;
      if (names_xctd_sequence(entry.path() / "sequence.def")) versions.insert(std::atol(name.c_str()));
    }
    from = colon + 1;
  }
  return versions;
}

// 3 15 006 expanded with one level holds a temperature and a salinity
// profile.
bool expands_as_xctd_profile(const EccodesApi& api, long version) {
  std::string why;
  auto h = BufrHandle::from_sample(api, "BUFR4", why);
  if (!h) return false;
  return h->set_long("masterTablesVersionNumber", version) == 0 &&
         h->set_long("skipExtraKeyAttributes", 1) == 0 &&
         h->set_long_array("inputExtendedDelayedDescriptorReplicationFactor", {1}) == 0 &&
         h->set_long_array("unexpandedDescriptors", {kXctdTemplate}) == 0 &&
         has_key(*h, "depthBelowWaterSurface") && has_key(*h, "oceanographicWaterTemperature") &&
         has_key(*h, "salinity");
}

std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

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

std::string profile_identifier(const std::string& ship, long year, int month, int day, int hour,
                               int minute, double latitude, double longitude) {
  char cast[160];
  std::snprintf(cast, sizeof cast, "%s|%04ld%02d%02d%02d%02d|%ld|%ld", ship.c_str(), year, month,
                day, hour, minute, std::lround(latitude * 1e5), std::lround(longitude * 1e5));
  char id[9];
  std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(fnv1a(cast)));
  return id;
}

BufrMessagePlan plan_bufr_message(const Run& run) {
  BufrMessagePlan plan;
  const CastFacts facts = cast_facts(run);
  const std::string sign = facts.call_sign;
  const std::optional<long> platform =
      number_setting(run.settings.bufr.wmo_platform_id, "wmo-platform-id", 8388606, plan);
  if (sign.empty() && !platform) {
    plan.no_message = "no call sign or wmo-platform-id";
    return plan;
  }
  if (!facts.time) {
    plan.no_message = "no date and time of the calendar";
    return plan;
  }
  plan.centre = run.settings.bufr.centre;
  plan.sub_centre = run.settings.bufr.sub_centre;
  const long n = run.header.level_count;
  const bool xctd = is_expendable_probe(run.instrument.source);
  plan.extended_replications = {n};
  if (run.temperature_only) {
    plan.sequence = kXbtTemplate;
    plan.sub_category = 3;  // bathythermal observation (BATHY)
    // The qualifier after the total water depth names it (4); the one
    // after the data significance is a cancel entry. Each level: depth (13)
    // and temperature (11).
    plan.leading_qualifiers = {4, kMissingQualifier};
    plan.level_qualifiers = {13, 11};
  } else {
    plan.sub_category = 5;  // XBT/XCTD profiles (TESAC)
    // Each level: depth (13), pressure (10, the pressure itself missing),
    // temperature (11), salinity (12).
    plan.level_qualifiers = {13, 10, 11, 12};
    std::string why;
    const EccodesApi* api = xctd ? load_eccodes(why) : nullptr;
    if (long tables = api ? xctd_template_tables(*api) : 0; tables > 0) {
      plan.sequence = kXctdTemplate;
      plan.master_tables = tables;
    } else {
      plan.sequence = kCtdTemplate;
      // Pressure, waves, ship's temperature and humidity, wind: none; the
      // profile; currents and oxygen: none.
      plan.short_replications = {0, 0, 0, 0, 0, 0};
    }
  }
  const KeyNames keys{plan.sequence != kXctdTemplate, plan};
  add_identification(run, plan, keys, sign, platform);
  add_instrument(run, plan, keys);
  add_levels(run, plan);
  return plan;
}

namespace {

std::string encode_with_eccodes(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting) {
  auto h = BufrHandle::from_sample(api, "BUFR4", why);
  if (!h) return {};
  auto failed = [&](const std::string& what, int error) {
    why = what + ": " + h->error_text(error);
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

  for (const BufrKey& k : plan.data_keys) {
    if (k.where_present && !has_key(*h, k.name.c_str())) continue;
    if (int e = set_key(*h, k); e != 0) return failed(k.name, e);
  }
  if (int e = set_levels(*h, "depthBelowWaterSurface", plan.depth, setting); e != 0)
    return failed("depths", e);
  if (int e = set_levels(*h, "oceanographicWaterTemperature", plan.temperature, setting); e != 0)
    return failed("temperatures", e);
  if (!plan.salinity.empty())
    if (int e = set_levels(*h, "salinity", plan.salinity, setting); e != 0)
      return failed("salinities", e);
  // 3 15 006 comes from the library's tables: its qualifiers are set only
  // where they have the place they have in 3 15 007's profile.
  if (plan.sequence != kXctdTemplate || has_key(*h, "qualifierForGtsppQualityFlag"))
    if (int e = set_qualifiers(*h, plan); e != 0 && plan.sequence != kXctdTemplate)
      return failed("GTSPP qualifiers", e);

  if (int e = h->set_long("pack", 1); e != 0) return failed("packing", e);
  std::string bytes = h->message_bytes();
  if (bytes.empty()) why = "ecCodes gave no message";
  return bytes;
}

// Bits of a message, the first bit the highest of the first byte.
std::uint64_t bits_at(std::string_view bytes, std::size_t from, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) {
    const std::size_t bit = from + static_cast<std::size_t>(i);
    v = (v << 1) | ((static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1u);
  }
  return v;
}

class BitWriter {
 public:
  void put(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (bits_ % 8 == 0) bytes_.push_back('\0');
      if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bits_ % 8)));
      ++bits_;
    }
  }
  void copy(std::string_view from, std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(bits_at(from, first + i, 1), 1);
  }
  std::size_t bits() const { return bits_; }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  std::size_t bits_ = 0;
};

// One value of a level in its element: missing is all ones.
void put_value(BitWriter& w, double value, int scale, int width) {
  const std::uint64_t all_ones = (std::uint64_t{1} << width) - 1;
  w.put(value == kBufrMissing ? all_ones
                              : static_cast<std::uint64_t>(std::llround(value * power_of_ten(scale))),
        width);
}

// The bits of level i as the template lays them out.
void put_level(BitWriter& w, const BufrMessagePlan& plan, std::size_t i) {
  constexpr int kQualifierBits = 6, kFlagBits = 4;
  const std::uint64_t missing_flag = (1u << kFlagBits) - 1;
  auto qualifier_and_flag = [&](std::size_t k) {
    w.put(static_cast<std::uint64_t>(plan.level_qualifiers[k]), kQualifierBits);
    w.put(missing_flag, kFlagBits);
  };
  if (plan.sequence == kXbtTemplate) {
    put_value(w, plan.depth[i], kDepthCentimetres.scale, kDepthCentimetres.width);
    qualifier_and_flag(0);
    put_value(w, plan.temperature[i], kTemperature.scale, kTemperature.width);
    qualifier_and_flag(1);
    return;
  }
  put_value(w, plan.depth[i], kDepthDecimetres.scale, kDepthDecimetres.width);
  qualifier_and_flag(0);
  w.put((1u << 17) - 1, 17);  // 0 07 065 water pressure: missing
  qualifier_and_flag(1);
  put_value(w, plan.temperature[i], kTemperature.scale, kTemperature.width);
  qualifier_and_flag(2);
  put_value(w, plan.salinity[i], kSalinity.scale, kSalinity.width);
  qualifier_and_flag(3);
}

// Bits of one level, and of what follows the profile: in 3 15 007 the two
// one-bit counts (0 31 000) of the current and oxygen profiles.
std::size_t level_bits(long sequence) { return sequence == kXbtTemplate ? 55 : 106; }
std::size_t bits_after_levels(long sequence) { return sequence == kXbtTemplate ? 0 : 2; }

std::uint32_t bytes_at(std::string_view b, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

void put_bytes(std::string& b, std::size_t at, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) b[at + i] = static_cast<char>(value & 0xFF);
}

// The plan with its first level only, repeated count times.
BufrMessagePlan first_level(const BufrMessagePlan& plan, std::size_t count) {
  BufrMessagePlan p = plan;
  p.depth.assign(count, plan.depth[0]);
  p.temperature.assign(count, plan.temperature[0]);
  if (!plan.salinity.empty()) p.salinity.assign(count, plan.salinity[0]);
  p.extended_replications = {static_cast<long>(count)};
  return p;
}

// The message of every level from those of one and two levels; empty when
// their layout is not the one expected (the caller encodes it whole).
std::string spliced_message(const std::string& one, const std::string& two,
                            const BufrMessagePlan& plan) {
  // Sections 0 to 3 are the same whatever the levels; section 4 starts
  // after them. Section 1 gives whether there is a section 2.
  constexpr std::size_t kSection0 = 8;
  if (one.size() < 16 || two.size() < 16 || one.compare(0, 4, "BUFR") != 0) return {};
  std::size_t at = kSection0;
  const std::size_t section1 = bytes_at(one, at, 3);
  const bool has_section2 = (static_cast<unsigned char>(one[at + 9]) & 0x80) != 0;
  at += section1;
  if (has_section2) at += bytes_at(one, at, 3);
  at += bytes_at(one, at, 3);  // section 3
  const std::size_t section4 = at;
  if (two.size() < section4 + 4 || two.compare(8, section4 - 8, one, 8, section4 - 8) != 0)
    return {};
  const std::string_view data_one = std::string_view(one).substr(section4 + 4, bytes_at(one, section4, 3) - 4);
  const std::string_view data_two = std::string_view(two).substr(section4 + 4, bytes_at(two, section4, 3) - 4);

  // The 16-bit count of levels is where the two first differ: 1 against 2
  // differ in its second-last bit.
  std::size_t diff = 0;
  const std::size_t common = std::min(data_one.size(), data_two.size()) * 8;
  while (diff < common && bits_at(data_one, diff, 1) == bits_at(data_two, diff, 1)) ++diff;
  if (diff < 14 || diff >= common) return {};
  const std::size_t count_at = diff - 14;
  const std::size_t k = level_bits(plan.sequence);
  const std::size_t after = bits_after_levels(plan.sequence);
  const std::size_t end_one = count_at + 16 + k + after;
  if (bits_at(data_one, count_at, 16) != 1 || bits_at(data_two, count_at, 16) != 2 ||
      end_one > data_one.size() * 8 || (end_one + 7) / 8 > data_one.size() ||
      (end_one + k + 7) / 8 > data_two.size())
    return {};
  // The level ecCodes wrote is the one written here.
  BitWriter check;
  put_level(check, plan, 0);
  for (std::size_t i = 0; i < k; ++i)
    if (bits_at(check.bytes(), i, 1) != bits_at(data_one, count_at + 16 + i, 1)) return {};
  // ecCodes pads the data to whole octets.
  const auto section_length = [](std::size_t bits) { return 4 + (bits + 7) / 8; };
  if (section_length(end_one) != bytes_at(one, section4, 3) ||
      section_length(end_one + k) != bytes_at(two, section4, 3))
    return {};

  BitWriter w;
  w.copy(data_one, 0, count_at);
  w.put(plan.depth.size(), 16);
  for (std::size_t i = 0; i < plan.depth.size(); ++i) put_level(w, plan, i);
  w.copy(data_one, count_at + 16 + k, after);
  const std::size_t length = section_length(w.bits());
  std::string data = std::move(w.bytes());
  data.resize(length - 4, '\0');

  std::string message = one.substr(0, section4 + 4);
  put_bytes(message, section4, static_cast<std::uint32_t>(length), 3);
  message += data;
  message += "7777";
  put_bytes(message, 4, static_cast<std::uint32_t>(message.size()), 3);
  return message;
}

}  // namespace

std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting) {
  if (!plan.no_message.empty()) {
    why = plan.no_message;
    return {};
  }
  // The 16-bit count holds at most 65535 levels.
  if (setting == LevelSetting::spliced && plan.sequence != kXctdTemplate && !plan.depth.empty() &&
      plan.depth.size() <= 65535) {
    std::string one = encode_with_eccodes(api, first_level(plan, 1), why, LevelSetting::whole_arrays);
    if (one.empty()) return {};
    std::string two = encode_with_eccodes(api, first_level(plan, 2), why, LevelSetting::whole_arrays);
    if (two.empty()) return {};
    if (std::string message = spliced_message(one, two, plan); !message.empty()) return message;
  }
  return encode_with_eccodes(api, plan, why,
                             setting == LevelSetting::per_level_keys ? LevelSetting::per_level_keys
                                                                     : LevelSetting::whole_arrays);
}

}  // namespace profsnd
