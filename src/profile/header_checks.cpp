// Header handling shared by the instrument readers: the next meaningful
// header line, the free-text position parse with its plausibility check, and
// the date and time confirmation records.
#include "profile/header_checks.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/unicode_text.h"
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

void parse_position(Run& run, char* text, int length, std::string_view letters, int limit,
                    std::int16_t& degrees, float& minutes, char& hemisphere,
                    std::int16_t& status) {
  const int n = static_cast<int>(trimmed_length(std::string_view(text, static_cast<std::size_t>(length))));
  upper_case(text, static_cast<std::size_t>(n));
  std::string_view t(text, static_cast<std::size_t>(n));

  // The default letter wins over the alternative, and letters inside words
  // count too (a longitude written WEST is west). An empty text keeps the
  // default, so a failed parse never leaves the letter of an earlier cast.
  if (t.find(letters[0]) != std::string_view::npos) hemisphere = letters[0];
  else if (t.find(letters[1]) != std::string_view::npos) hemisphere = letters[1];
  else hemisphere = letters[0];

  // The numbers and the minutes are 32-bit reals, as the header stores
  // them: the check on the minutes sees the value the caller will round.
  bool ok = n > 0;
  float whole_degrees = 0.0f;
  float mins = 0.0f;
  int found = 0;
  std::size_t p = 0;
  for (int round = 0; ok && round < 3; ++round) {
    while (p < t.size() && !is_digit(t[p])) ++p;
    if (p >= t.size()) break;
    std::size_t end = p;
    while (end < t.size() && (is_digit(t[end]) || t[end] == '.')) ++end;
    std::string_view number = t.substr(p, end - p);
    p = end;
    if (number.find('.') != number.rfind('.')) {
      ok = false;
      break;
    }
    float value = std::strtof(std::string(number).c_str(), nullptr);
    ++found;
    if (round == 0) {
      whole_degrees = std::trunc(value);
      mins = (value - whole_degrees) * 60.0f;
    } else if (round == 1) {
      mins = value;
    } else {
      mins += value / 60.0f;
    }
  }
  // A text without any digit (a label with no value) is refused rather than
  // taken as a position, which would keep the values of an earlier cast.
  if (found == 0) ok = false;
  if (ok && (whole_degrees > static_cast<float>(limit) || mins >= 60.0f)) ok = false;

  if (!ok) {
    degrees = 0;
    minutes = 0.0f;
    status = 1;
    run.position_error_file = run.data_file.name();
    write_record(run.console(), " Position format error.  Edit header before transmit.");
    pause_step(run.platform);
    return;
  }
  degrees = static_cast<std::int16_t>(whole_degrees);
  minutes = mins;
  status = 0;
  write_record(run.console(), " Position read=" + format_i(degrees, 3, 2) + format_f(minutes, 6, 2) +
                                  " " + std::string(1, hemisphere));
}

std::int16_t round_minutes(float minutes) {
  return static_cast<std::int16_t>(std::lround(static_cast<double>(minutes)));
}

void confirm_time_short(Run& run) {
  const StationHeader& h = run.header;
  write_record(run.console(), " Time read YYMMDDHHMM=" + format_i(h.year, 3, 2) + format_i(h.month, 3, 2) +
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
