// Header handling shared by the instrument readers: the next meaningful
// header line, the free-text position parse with its plausibility check, the
// check of the cast's date and time, and the date and time confirmation
// records.
#include "profile/header_checks.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/console/unicode_text.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void echo_line(Run& run) { echo_file_text(run, run.line_buffer.trimmed()); }

}  // namespace

void echo_file_text(Run& run, std::string_view text) {
  write_record(run.console(), " " + file_text_to_utf8(text));
}

void read_header_line(Run& run) {
  for (;;) {
    LineRead r = read_data_line(run);
    if (r != LineRead::ok) {
      fatal_stop((r == LineRead::end_of_file ? "End of file while a header line was expected in "
                                              : "Read error while a header line was expected in ") +
                 run.data_file.name());
    }
    echo_line(run);
    if (run.line_buffer.at(1) != '/' || run.line_buffer.at(2) != '/') return;
  }
}

namespace {

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::optional<ParsedPosition> parse_position_text(std::string_view t, std::string_view letters,
                                                  int limit, char& hemisphere,
                                                  bool letter_required) {
  // The default letter wins over the alternative, and letters inside words
  // count too (a longitude written WEST is west). An empty text keeps the
  // default, so a failed parse never leaves the letter of an earlier cast.
  const bool has_default = t.find(letters[0]) != std::string_view::npos;
  const bool has_alternative = t.find(letters[1]) != std::string_view::npos;
  hemisphere = has_default || !has_alternative ? letters[0] : letters[1];
  if (letter_required && !has_default && !has_alternative) return std::nullopt;

  // The numbers and the minutes are 32-bit reals, as the header stores
  // them: the check on the minutes sees the value the caller will round.
  // Degrees, minutes and seconds are all a text may hold besides its words:
  // a letter other than the hemisphere against a number (1e308, 7e1), a
  // fourth number, a fraction before another number (47.5 10 N) or seconds
  // of 60 and more make the text a damaged one, which is refused instead of
  // read as a position somewhere else.
  float whole_degrees = 0.0f;
  float mins = 0.0f;
  int found = 0;
  bool fraction_seen = false;
  std::size_t p = 0;
  auto touches_other_letter = [&](std::size_t at) {
    return at < t.size() && is_letter(t[at]) && t[at] != hemisphere;
  };
  for (;;) {
    while (p < t.size() && !is_digit(t[p])) ++p;
    if (p >= t.size()) break;
    if (found == 3 || fraction_seen) return std::nullopt;
    std::size_t end = p;
    while (end < t.size() && (is_digit(t[end]) || t[end] == '.')) ++end;
    std::string_view number = t.substr(p, end - p);
    if ((p > 0 && touches_other_letter(p - 1)) || touches_other_letter(end)) return std::nullopt;
    p = end;
    if (number.find('.') != number.rfind('.')) return std::nullopt;
    fraction_seen = number.find('.') != std::string_view::npos && number.find('.') + 1 < number.size();
    float value = std::strtof(std::string(number).c_str(), nullptr);
    if (found == 0) {
      whole_degrees = std::trunc(value);
      mins = (value - whole_degrees) * 60.0f;
    } else if (found == 1) {
      mins = value;
    } else {
      if (value >= 60.0f) return std::nullopt;
      mins += value / 60.0f;
    }
    ++found;
  }
  // A text without any digit (a label with no value) is refused rather than
  // taken as a position, which would keep the values of an earlier cast.
  if (found == 0) return std::nullopt;
  if (mins >= 60.0f || !position_possible(whole_degrees, mins, limit)) return std::nullopt;
  return ParsedPosition{static_cast<std::int16_t>(whole_degrees), mins, hemisphere};
}

namespace {
std::optional<TypedPosition> split_typed_position(std::string_view t, int lat_limit, int lon_limit);
}  // namespace

std::string typed_position_fault(std::string_view answer) {
  const std::string text = upper_cased(std::string(trimmed(answer)));
  // The numbers and hemisphere words in their order: n a number, L the
  // latitude's letter, G the longitude's.
  std::string order;
  for (std::size_t p = 0; p < text.size();) {
    const char c = text[p];
    if (c == '+' || c == '-')
      return std::string("a sign (") + c + ") is no part of a position: the hemisphere letter gives the side";
    if (c == ',' && p > 0 && is_digit(text[p - 1]) && p + 1 < text.size() && is_digit(text[p + 1]))
      return "a decimal comma: write the fraction with a point";
    std::size_t end = p + 1;
    if (is_digit(c) || c == '.') {
      while (end < text.size() && (is_digit(text[end]) || text[end] == '.')) ++end;
      if (text.substr(p, end - p) != ".") order += 'n';
    } else if (is_letter(c)) {
      while (end < text.size() && is_letter(text[end])) ++end;
      const std::string_view word = std::string_view(text).substr(p, end - p);
      if (word == "N" || word == "S" || word == "NORTH" || word == "SOUTH") order += 'L';
      if (word == "E" || word == "W" || word == "EAST" || word == "WEST") order += 'G';
    }
    p = end;
  }
  // Up to three numbers each, all after their letters or all before them.
  auto numbers = [](std::string_view s) { return !s.empty() && s.size() <= 3 &&
                                                 s.find_first_not_of('n') == std::string_view::npos; };
  const std::size_t lat = order.find('L'), lon = order.find('G');
  if (lat == std::string::npos || lon == std::string::npos || lon < lat ||
      order.find_first_of("LG", lon + 1) != std::string::npos || order.find('L', lat + 1) < lon)
    return {};  // the letters themselves are the reader's to refuse
  const std::string_view o = order;
  const bool letters_after = numbers(o.substr(0, lat)) && numbers(o.substr(lat + 1, lon - lat - 1)) &&
                             lon + 1 == o.size();
  const bool letters_before = lat == 0 && numbers(o.substr(1, lon - 1)) && numbers(o.substr(lon + 1));
  if (!letters_after && !letters_before) return "a number too many or out of its place (dd mm.mm N ddd mm.mm E)";
  // A position that reads but lies past the pole or the date line. Written
  // without blanks (4730.5N 01015.2E) the degrees and minutes read as one
  // number of degrees: the form is what went wrong, not the place.
  bool run_together = false;
  auto figure = [](char c) { return is_digit(c) || c == '.'; };
  for (std::size_t p = 1; p < text.size(); ++p)
    if ((figure(text[p - 1]) && is_letter(text[p])) || (is_letter(text[p - 1]) && figure(text[p])))
      run_together = true;
  const char* form = "the numbers run into the hemisphere letter: write degrees, minutes and the letter "
                     "apart, separated by blanks (47 30.5 N 010 15.2 E)";
  if (auto p = split_typed_position(text, 9999, 9999)) {
    if (!position_possible(p->latitude.degrees, p->latitude.minutes, 90))
      return run_together ? form : "a latitude past the pole (90 00 at most)";
    if (!position_possible(p->longitude.degrees, p->longitude.minutes, 180))
      return run_together ? form : "a longitude past the date line (180 00 at most)";
  }
  return {};
}

namespace {

// The latitude and longitude of an upper-cased typed text, each degree
// number at most its limit.
std::optional<TypedPosition> split_typed_position(std::string_view t, int lat_limit, int lon_limit) {
  auto both = [&](std::size_t split) -> std::optional<TypedPosition> {
    if (split == std::string_view::npos || split > t.size()) return std::nullopt;
    char lat_letter = ' ', lon_letter = ' ';
    auto lat = parse_position_text(t.substr(0, split), "NS", lat_limit, lat_letter, true);
    auto lon = parse_position_text(t.substr(split), "WE", lon_limit, lon_letter, true);
    if (!lat || !lon) return std::nullopt;
    return TypedPosition{*lat, *lon};
  };
  // The letter after the numbers (47 49.33 N 125 22.16 W) or before them
  // (N47 49.33 W125 22.16).
  std::size_t lat_letter = t.find_first_of("NS");
  if (auto p = both(lat_letter == std::string_view::npos ? lat_letter : lat_letter + 1)) return p;
  return both(t.find_first_of("WE"));
}

}  // namespace

std::optional<TypedPosition> parse_typed_position(std::string_view answer) {
  if (!typed_position_fault(answer).empty()) return std::nullopt;
  const std::string text = upper_cased(std::string(trimmed(answer)));
  return split_typed_position(text, 90, 180);
}

void write_position_read(Run& run, std::int16_t degrees, float minutes, char hemisphere) {
  write_record(run.console(), " Position read=" + format_i(degrees, 3, 2) + format_f(minutes, 6, 2) +
                                  " " + std::string(1, hemisphere));
}

void parse_position(Run& run, char* text, int length, std::string_view letters, int limit,
                    std::int16_t& degrees, float& minutes, char& hemisphere,
                    std::int16_t& status) {
  const int n = static_cast<int>(trimmed_length(std::string_view(text, static_cast<std::size_t>(length))));
  upper_case(text, static_cast<std::size_t>(n));
  auto parsed = parse_position_text(std::string_view(text, static_cast<std::size_t>(n)), letters,
                                    limit, hemisphere, false);
  if (!parsed) {
    degrees = 0;
    minutes = 0.0f;
    status = 1;
    run.position_error_file = run.data_file.name();
    write_record(run.console(), " Position format error.  Edit header before transmit.");
    pause_step(run.platform);
    return;
  }
  degrees = parsed->degrees;
  minutes = parsed->minutes;
  status = 0;
  write_position_read(run, degrees, minutes, hemisphere);
}

std::int16_t round_minutes(float minutes) {
  return static_cast<std::int16_t>(std::lround(static_cast<double>(minutes)));
}

void store_minutes(float minutes, std::int16_t& whole, float& read) {
  whole = round_minutes(minutes);
  read = minutes;
}

void header_item_format_error(Run& run, HeaderItem item) {
  const std::string_view text = trimmed(item.text);
  write_record(run.console(), " *** ERROR Format error in the " + std::string(item.name) + " (\"" +
                                  std::string(text) + "\") of header file: " + run.data_file.name());
  note_refusal(run, "format error in the " + std::string(item.name) + " (" + std::string(text) + ")");
}

bool check_cast_time(Run& run, const CastTime& t, HeaderItem date, HeaderItem time) {
  const CastTimeFaults faults = cast_time_faults(t, latest_cast_year(run));
  const bool date_ok = !faults.date;
  const bool time_ok = !faults.time;
  const bool same_item = date.name == time.name && date.text == time.text;
  if (!date_ok) header_item_format_error(run, date);
  if (!time_ok && !(same_item && !date_ok)) header_item_format_error(run, time);
  return date_ok && time_ok;
}

void store_cast_time(StationHeader& h, const CastTime& t) {
  h.year = static_cast<std::int16_t>(whole_year(t.year, t.four_digit_year));
  h.month = static_cast<std::int16_t>(t.month);
  h.day = static_cast<std::int16_t>(t.day);
  h.hour = static_cast<std::int16_t>(t.hour);
  h.minute = static_cast<std::int16_t>(t.minute);
}

void refuse_cast(Run& run) {
  run.header.status = 1;
  run.header.level_count = 0;
}

void confirm_time_short(Run& run) {
  const StationHeader& h = run.header;
  write_record(run.console(), " Time read YYMMDDHHMM=" + format_i(h.year % 100, 3, 2) + format_i(h.month, 3, 2) +
                                  format_i(h.day, 3, 2) + format_i(h.hour, 3, 2) +
                                  format_i(h.minute, 3, 2));
}

void confirm_time_long(Run& run, std::string_view text) {
  const StationHeader& h = run.header;
  write_record(run.console(), std::string(text) + format_i(h.year, 4, 2) + format_i(h.month, 3, 2) +
                                  format_i(h.day, 3, 2) + format_i(h.hour, 3, 2) +
                                  format_i(h.minute, 3, 2));
}

}  // namespace profsnd
