// The date of launch of an EDF file: its order and the time stamps that
// settle it.
#include "profile/edf_launch_date.h"

#include <cstdlib>

#include "cast/cast_facts.h"
#include "runtime/console_records.h"

namespace profsnd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The copy gives atoi the terminating null that a string_view lacks. Callers pass text already
// known to be digits, at most four of them, so the value cannot overflow.
int number(std::string_view digits) { return std::atoi(std::string(digits).c_str()); }

// Gives nullopt when the date is faulty; the instant is dereferenced only after that check.
// Flooring to whole days lets choose_launch_date subtract two dates and get a count of days.
std::optional<std::chrono::sys_days> calendar_day(int year, int month, int day, int latest_year) {
  const CastTime t{year, month, day, 0, 0, -1, true};
  if (cast_time_faults(t, latest_year).date) return std::nullopt;
  return std::chrono::floor<std::chrono::days>(*cast_instant(t));
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = lower(c);
  return s;
}

// Leading colons go too, because edf_date_evidence cuts off the raw data filename label without
// its colon: ":  XCTD_20190907.RDF" becomes "XCTD_20190907.RDF".
std::string_view stripped(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == ':')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<DateEvidence> date_evidence_in(std::string_view text, std::string_view where,
                                             int latest_year) {
  // Digits in folder names must not count as a stamp. A slashed date loses its front the same way:
  // "07/09/2019" leaves "2019", four digits with nothing after them, and so gives no evidence.
  if (const auto slash = text.find_last_of("/\\"); slash != std::string_view::npos)
    text.remove_prefix(slash + 1);
  for (std::size_t p = 0; p < text.size();) {
    if (!is_digit(text[p])) {
      ++p;
      continue;
    }
    std::size_t end = p;
    while (end < text.size() && is_digit(text[end])) ++end;
    const std::string_view run = text.substr(p, end - p);
    std::optional<std::chrono::sys_days> day;
    std::string_view written = run;
    if (run.size() == 14 || run.size() == 8) {
      day = calendar_day(number(run.substr(0, 4)), number(run.substr(4, 2)), number(run.substr(6, 2)),
                         latest_year);
      // Fourteen digits must hold a possible time as well as a date: 20170710254204 has a good
      // date but hour 25, so it is no stamp.
      if (day && run.size() == 14 &&
          (number(run.substr(8, 2)) > 23 || number(run.substr(10, 2)) > 59 || number(run.substr(12, 2)) > 59))
        day.reset();
    } else if (run.size() == 4 && end + 6 <= text.size()) {
      // yyyy-mm-dd or yyyy_mm_dd, the separators alike.
      const std::string_view rest = text.substr(end, 6);
      const char s = rest[0];
      // No digit can stand before the year, since the run began there; the last test sees that
      // none follows the day, so 2019-09-071 is not taken for the 7th.
      if ((s == '-' || s == '_') && rest[3] == s && is_digit(rest[1]) && is_digit(rest[2]) &&
          is_digit(rest[4]) && is_digit(rest[5]) && (end + 6 == text.size() || !is_digit(text[end + 6]))) {
        day = calendar_day(number(run), number(rest.substr(1, 2)), number(rest.substr(4, 2)), latest_year);
        written = text.substr(p, 10);
      }
    }
    if (day) return DateEvidence{std::string(written), std::string(where), *day};
    // Going on after the whole run, not inside it, keeps nine digits such as 201907091 from being
    // read as an eight-digit date.
    p = end;
  }
  return std::nullopt;
}

// The file name's stamp is put in first, so it is the one choose_launch_date cites by
// evidence.front() when there are several.
std::vector<DateEvidence> edf_date_evidence(Run& run) {
  const int latest = latest_cast_year(run);
  std::vector<DateEvidence> found;
  if (auto e = date_evidence_in(run.data_file.name(), "in the file name", latest)) found.push_back(*e);
  // The header's lines ahead of the reading; a header is a few dozen lines.
  std::string line;
  for (int i = 0; i < 200 && run.data_file.read_line(line, 1024) == LineRead::ok; ++i) {
    // Lowering keeps the length, so positions found in low also cut line, whose own case is kept
    // for the evidence text.
    const std::string low = lowered(line);
    constexpr std::string_view kRawName = "raw data filename";
    if (low.rfind(kRawName, 0) == 0) {
      if (auto e = date_evidence_in(stripped(std::string_view(line).substr(kRawName.size())),
                                    "in the raw data file name", latest))
        found.push_back(*e);
      continue;
    }
    const std::size_t colon = low.find(':');
    const std::string_view label = std::string_view(low).substr(0, colon);
    // The label is sought only ahead of the first colon, and the value is the rest of the line, so
    // the colons of a time such as 16:15:21 stay in the value.
    if (colon != std::string::npos && low.rfind("//", 0) != 0 &&
        (label.find("time stamp") != std::string_view::npos || label.find("timestamp") != std::string_view::npos))
      if (auto e = date_evidence_in(stripped(std::string_view(line).substr(colon + 1)),
                                    "in the time stamp line", latest))
        found.push_back(*e);
  }
  run.data_file.rewind();
  return found;
}

// The result may point into evidence, so the caller must keep those elements alive until
// take_launch_date has used it.
LaunchDateChoice choose_launch_date(int first, int second, int year, bool ambiguous, bool day_first,
                                    std::span<const DateEvidence> evidence) {
  struct Reading {
    int month, day;
    bool day_first;
  };
  const Reading set = !ambiguous ? Reading{first, second, false}
                                 : day_first ? Reading{second, first, true} : Reading{first, second, false};
  // With 7 and 9 month first, set is 9 July and other is 7 September. A date with one order has
  // other equal to set, so it can end only as as_set or disagrees.
  const Reading other = !ambiguous ? set : Reading{set.day, set.month, !set.day_first};
  auto day_of = [&](const Reading& r) { return calendar_day(year, r.month, r.day, 9999); };
  auto take = [](const Reading& r, LaunchDateChoice::How how, const DateEvidence* e) {
    return LaunchDateChoice{how, r.month, r.day, r.day_first, e};
  };
  // The first time stamp a reading does not agree with, or null.
  auto disagreeing = [&](const Reading& r) -> const DateEvidence* {
    const auto d = day_of(r);
    // A reading that is no date disagrees with the first stamp. One day either way passes: 7
    // September agrees with a stamp of 8 September, 9 July does not.
    for (const DateEvidence& e : evidence)
      if (!d || std::abs((*d - e.day).count()) > 1) return &e;
    return nullptr;
  };
  using How = LaunchDateChoice::How;
  // For 13/13/2020 the numbers go back unchanged, even when there is evidence, so as_set does not
  // promise a valid date.
  if (!day_of(set) && !day_of(other)) return take(set, How::as_set, nullptr);
  if (!evidence.empty()) {
    // The order in force is tried first, so a date it already explains brings no record.
    if (!disagreeing(set)) return take(set, How::as_set, nullptr);
    if (!disagreeing(other)) return take(other, How::by_evidence, &evidence.front());
    // The refusal names a reading that is a date: 28/04/2020 month first has no month 28, so 28
    // April is reported. Both readings have failed by here, so disagreeing returns a stamp, not
    // null.
    const Reading& named = day_of(set) ? set : other;
    return take(named, How::disagrees, disagreeing(named));
  }
  if (day_of(set)) return take(set, How::as_set, nullptr);
  return take(other, How::other_order, nullptr);
}

bool take_launch_date(Run& run, const LaunchDateChoice& choice, std::string_view date_text) {
  const std::string date = "Date of launch " + std::string(date_text);
  const char* order = choice.day_first ? "day first" : "month first";
  switch (choice.how) {
    case LaunchDateChoice::How::as_set: return true;
    case LaunchDateChoice::How::other_order: {
      const std::string warning =
          date + " read " + order + ": set edf-date-order = " +
          (choice.day_first ? "day-first, or dates of the 1st to the 12th will be read month first"
                            : "month-first, or dates of the 1st to the 12th will be read day first");
      // The leading blank belongs to the console record; the text kept in run.warnings goes
      // without it.
      write_record(run.console(), " " + warning);
      run.warnings.push_back(warning);
      return true;
    }
    case LaunchDateChoice::How::by_evidence:
      // Evidence is dereferenced here and under disagrees, the two outcomes for which
      // choose_launch_date sets it. No warning is kept, since the stamp has settled the order.
      write_record(run.console(), " " + date + " read " + order + ", as the time stamp " +
                                      choice.evidence->text + " " + choice.evidence->where + " has it.");
      return true;
    case LaunchDateChoice::How::disagrees: {
      const std::string why =
          date + " disagrees with the time stamp " + choice.evidence->text + " " + choice.evidence->where;
      write_record(run.console(), " *** ERROR " + why + ": " + run.data_file.name());
      // Only the first letter is lowered, "Date" to "date", so that the names and stamps in the
      // rest keep their case.
      note_refusal(run, lowered(why.substr(0, 1)) + why.substr(1));
      return false;
    }
  }
  return true;
}

}  // namespace profsnd
