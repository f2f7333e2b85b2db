/*
 * Holds one table of all settings and the functions that look up, set, show and default them by
 * walking it. Each row names its type, bounds, default text and a slot function, which points to
 * the setting's place in whatever RunSettings it is given. apply_setting_row checks a text by the
 * row's type and stores it through the slot, and setting_text goes the other way.
 * default_run_settings sends the default texts through the same checks, so a new setting of a
 * known type needs only its field and its row.
 */
#include "control/settings_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "control/setting_values.h"
#include "qc/coastline.h"
#include "qc/quality_checks.h"

namespace profsnd {

namespace {

using T = SettingType;

// Each helper sets one pointer of the slot and leaves the others null. The code below tells the
// kind of a setting by which pointer is set, so a slot should carry just one.
SettingSlot number(float& f) { return {.number = &f}; }
SettingSlot text(std::string& s) { return {.text = &s}; }

// A row of the dialog's limits, named as in kLimitNames, which the
// loader's notes use too.
template <int I>
SettingRow limit_row(std::string_view default_text, std::string_view help) {
  return {kLimitNames[I].setting, "", "", T::limit, 0, 0, "", default_text,
          [](RunSettings& s) { return number(s.limits[I]); }, help, true, true};
}

// The rows, in the order of --help and --show-settings.
const SettingRow kSettingRows[] = {
    limit_row<0>("2", "the default of \"Minimum depth\" (m)"),
    limit_row<1>("1100", "the default of \"Maximum depth\" (m)"),
    limit_row<2>("-2", "the default of \"Minimum temperature\" (C)"),
    limit_row<3>("34", "the default of \"Maximum temperature\" (C)"),
    limit_row<4>("-2", "the default of \"Min temp grad/meter\""),
    limit_row<5>("1.5", "the default of \"Max temp grad/meter\""),
    limit_row<6>("32", "the default of \"Minimum salinity\""),
    limit_row<7>("37", "the default of \"Maximum salinity\""),
    limit_row<8>("-3", "the default of \"Min salt grad/meter\""),
    limit_row<9>("3", "the default of \"Max salt grad/meter\""),
    {"temp-tolerance", "", "", T::tolerance, 0, 0, "", "0.01",
     [](RunSettings& s) { return number(s.temp_tolerance); },
     "the default of \"Temp tolerance\" (C, more than 0, at most 4.0)", true, true},
    {"salt-tolerance", "", "", T::tolerance, 0, 0, "", "0.04",
     [](RunSettings& s) { return number(s.salt_tolerance); },
     "the default of \"Salt tolerance\" (more than 0, at most 4.0)", true, true},
    {"call-sign", "call-sign", "", T::call_sign, 0, 0, "", "",
     [](RunSettings& s) { return text(s.call_sign); },
     "the ship's call sign when D is not given (3 to 9 letters and digits)"},
    {"position", "position", "", T::position, 0, 0, "", "",
     [](RunSettings& s) { return text(s.position); },
     "the position of a cast whose file has none: \"47 30.5 N 010 15.2 E\"", false},
    // The question reads three columns.
    {"drop-number", "drop-number", "", T::whole, 0, 999, "", "",
     [](RunSettings& s) { return text(s.drop_number); },
     "the drop number of a TSK file, the answer to its question (0 to 999)"},
    {"bufr", "bufr", "PROFSND_BUFR", T::yes_no, 0, 0, "", "no",
     [](RunSettings& s) { return SettingSlot{.on = &s.write_bufr}; },
     "a WMO BUFR message beside every report (needs libeccodes0)"},
    {"bufr-centre", "", "", T::whole, 0, 65535, "", "65535",
     [](RunSettings& s) { return SettingSlot{.code = &s.bufr.centre}; },
     "the message's originating centre (65535: missing)"},
    {"bufr-sub-centre", "", "", T::whole, 0, 65535, "", "0",
     [](RunSettings& s) { return SettingSlot{.code = &s.bufr.sub_centre}; },
     "the message's originating sub-centre"},
    // The message holds the identifier in 23 bits.
    {"wmo-platform-id", "", "", T::whole, 0, 8388606, "", "",
     [](RunSettings& s) { return text(s.bufr.wmo_platform_id); },
     "the ship's WMO platform identifier, for a message without call sign"},
    {"imo-number", "", "", T::digits, 0, 7, "", "",
     [](RunSettings& s) { return text(s.bufr.imo_number); }, "the ship's IMO number (7 digits)"},
    {"ship-name", "", "", T::printable, 0, 32, "", "",
     [](RunSettings& s) { return text(s.bufr.ship_name); }, "the ship's name in the message (up to 32)"},
    {"picture", "picture", "", T::picture, 0, 0, "", "",
     [](RunSettings& s) { return text(s.picture); },
     "a picture after every report: FILE.png, .svg or .pdf (%s: the report)"},
    {"picture-layout", "", "", T::choice, 0, 0, "profile|panels", "profile",
     [](RunSettings& s) { return SettingSlot{.on = &s.picture_panels}; },
     "profile; panels: potential density and a T-S diagram beside it"},
    {"plot-scales", "", "", T::choice, 0, 0, "separate|shared", "separate",
     [](RunSettings& s) { return SettingSlot{.on = &s.plot_shared_scale}; },
     "separate: salinity on a scale of its own in the plot; shared: one axis"},
    {"edf-date-order", "edf-date-order", "", T::choice, 0, 0, "month-first|day-first", "month-first",
     [](RunSettings& s) { return SettingSlot{.on = &s.edf_day_first}; },
     "month-first (mm/dd/yyyy) or day-first: how EDF files write the date"},
    {"printer", "", "PROFSND_PRINTER", T::text, 0, 0, "", "",
     [](RunSettings& s) { return text(s.printer); },
     "the printer port: a device or file, or a command (lp -d ship)"},
    {"display", "", "PROFSND_DISPLAY", T::choice, 0, 0, "auto|headless", "auto",
     [](RunSettings& s) { return text(s.display); }, "headless: the plot never opens a window"},
    {"snapshots", "", "PROFSND_SNAPSHOTS", T::text, 0, 0, "", "",
     [](RunSettings& s) { return text(s.snapshots); },
     "a folder for a PNG of each finished drawing of the plot"},
    {"qc-action", "qc-action", "", T::choice, 0, 0, "flag|drop|refuse", "flag",
     [](RunSettings& s) { return text(s.qc_action); },
     "quality flags: flag (listed), drop (bad levels left out), refuse (no report)"},
    {"qc-tests-off", "qc-tests-off", "", T::test_list, 0, 0, "", "",
     [](RunSettings& s) { return text(s.qc_tests_off); },
     "the quality tests switched off, by name (spike,gradient; none)"},
    {"qc-land-distance", "", "", T::whole, 0, 1000, "", "2",
     [](RunSettings& s) { return SettingSlot{.code = &s.qc_land_km}; },
     "a position farther inland than this many km is on land"},
    {"qc-coastline", "", "", T::text, 0, 0, "", kCoastlineFile,
     [](RunSettings& s) { return text(s.qc_coastline); },
     "the GSHHG shoreline of the position test (Debian package gmt-gshhg-low)"},
};

// Signs, blanks and the empty text all fail, so "-1" and "+5" never reach a number conversion.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string range_text(const SettingRow& row) {
  return "not a whole number from " + std::to_string(row.minimum) + " to " + std::to_string(row.maximum);
}

std::vector<std::string_view> choice_words(const SettingRow& row) {
  std::vector<std::string_view> words;
  // Cuts the choices at each bar: "flag|drop|refuse" gives three words, the last one taken whole
  // because no bar is left. The words are views into the row's own text and are valid only as long
  // as that text is.
  for (std::string_view rest = row.choices; !rest.empty();) {
    const auto bar = rest.find('|');
    words.push_back(rest.substr(0, bar));
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  return words;
}

// The shortest text that reads back as the same number: what was written,
// as a rule ("1.5", "1100", "0.01"), never a rounding of it.
std::string number_text(float value) {
  std::string shortest;
  // Tries more digits until the text reads back as the same float; 9 are enough for any finite
  // one. For 1100, one digit gives "1e+03", which reads back as 1000 and is passed over. Two and
  // three digits give "1.1e+03", kept as shortest, and four give "1100", which is returned.
  for (int digits = 1; digits <= 9; ++digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) != value) continue;
    if (shortest.empty()) shortest = buffer;
    // 1100, not 1.1e+03, where a few more digits do without the exponent.
    if (std::strchr(buffer, 'e') == nullptr) return buffer;
  }
  // Reached when no exact form does without the exponent, as for 1e+20, which is too long for 9
  // digits.
  return shortest;
}

}  // namespace

std::span<const SettingRow> setting_rows() { return kSettingRows; }

// The match is exact, case included; a null pointer means that there is no such setting. The row
// lives in the static table, so the pointer stays valid for the whole run.
const SettingRow* find_setting_row(std::string_view name) {
  for (const SettingRow& row : kSettingRows)
    if (row.name == name) return &row;
  return nullptr;
}

// Gives an empty text when the value was stored, else the reason, with the setting left as it was.
std::string apply_setting_row(const SettingRow& row, std::string_view value, RunSettings& settings) {
  const SettingSlot slot = row.slot(settings);
  // The type decides which slot pointer is followed, mostly without a test, so a row's type and
  // slot must agree: limit and tolerance need number, yes_no needs on, whole takes code or text,
  // choice takes on or text, and the rest need text.
  switch (row.type) {
    case T::limit: return read_limit_value(value, *slot.number);
    case T::tolerance: return read_tolerance_value(value, *slot.number);
    case T::yes_no: {
      auto on = read_switch(value);
      if (!on) return "not yes or no";
      *slot.on = *on;
      return {};
    }
    case T::whole: {
      // The length is checked first because std::stol throws on a number too big for a long. With
      // a maximum of 999, "1000" and also "0007" are refused here for their four digits, while
      // "007" passes.
      if (!all_digits(value) || value.size() > std::to_string(row.maximum).size()) return range_text(row);
      const long n = std::stol(std::string(value));
      if (n < row.minimum || n > row.maximum) return range_text(row);
      // The cast to 16 bits loses nothing as long as a row with a code slot has a maximum of 65535
      // or less. Rows with a text slot keep the digits as typed, and there an empty text can stand
      // for a number not given.
      if (slot.code) *slot.code = static_cast<std::uint16_t>(n);
      else *slot.text = std::string(value);
      return {};
    }
    // For this type maximum is the exact number of digits, not the largest value: imo-number has
    // 7. For printable, below, it is the greatest length.
    case T::digits:
      if (!all_digits(value) || value.size() != static_cast<std::size_t>(row.maximum))
        return "not " + std::to_string(row.maximum) + " digits";
      *slot.text = std::string(value);
      return {};
    case T::call_sign: return read_call_sign(value, *slot.text);
    case T::position: return read_position(value, *slot.text);
    case T::printable:
      if (value.empty() || value.size() > static_cast<std::size_t>(row.maximum) ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        return "not 1 to " + std::to_string(row.maximum) + " printable ASCII characters";
      *slot.text = std::string(value);
      return {};
    case T::picture: return read_picture_name(value, *slot.text);
    // Parsed only to check it; the text itself is stored, and the quality stage parses it again
    // when it needs the list.
    case T::test_list: {
      std::string reason;
      if (!parse_qc_tests_off(value, reason)) return reason;
      *slot.text = std::string(value);
      return {};
    }
    case T::text:
      if (value.empty()) return "no value";
      *slot.text = std::string(value);
      return {};
    case T::choice: {
      // Choices must match exactly, case included, unlike the yes/no settings.
      const auto words = choice_words(row);
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != value) continue;
        // For a choice kept as a switch the second word means true: with "profile|panels",
        // "panels" sets it and "profile" clears it. Such a row needs exactly two words, and
        // swapping them turns the meaning round.
        if (slot.on) *slot.on = i == 1;
        else *slot.text = std::string(value);
        return {};
      }
      // Joins the words for the refusal: three give "not flag, drop or refuse", two give "not
      // profile or panels".
      std::string list;
      for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
      return "not " + list;
    }
  }
  // Every case above returns, so only a type without a case gets here.
  return "unknown setting";
}

std::string setting_text(const SettingRow& row, const RunSettings& settings) {
  // The slot only points into the copy; nothing is changed.
  RunSettings copy = settings;
  const SettingSlot slot = row.slot(copy);
  if (slot.number) return number_text(*slot.number);
  // Must come before the plain switch below, or a two-word choice would be shown as "yes" or "no".
  // The index mirrors apply_setting_row, where the second word is true.
  if (slot.on && row.type == T::choice) return std::string(choice_words(row)[*slot.on ? 1 : 0]);
  if (slot.on) return *slot.on ? "yes" : "no";
  if (slot.code) return std::to_string(*slot.code);
  return *slot.text;
}

RunSettings default_run_settings() {
  RunSettings settings;
  for (const SettingRow& row : kSettingRows) {
    const SettingSlot slot = row.slot(settings);
    // An empty default means "not given". It cannot go through apply_setting_row, whose checks for
    // most text types refuse an empty value, so the text is cleared directly.
    if (row.default_text.empty()) {
      if (slot.text) slot.text->clear();
      continue;
    }
    // The returned reason is not looked at, so each default text in the table has to pass its own
    // row's check; otherwise the field would keep its initial value.
    apply_setting_row(row, row.default_text, settings);
  }
  return settings;
}

// Names the marked rows in table order, parted by commas. The two tolerances carry the mark as
// well as the ten limits, so they are in the list too.
std::string limit_names_list() {
  std::string list;
  for (const SettingRow& row : kSettingRows)
    if (row.dialog_limit) list += (list.empty() ? "" : ", ") + std::string(row.name);
  return list;
}

}  // namespace profsnd
