// Loading and cleaning a profile. A cut is final for the read: the level that
// fails a test and every line after it are left out, and the profile keeps
// the levels read before it. Levels shallower than the minimum depth are
// skipped while no level has been accepted yet. The rest of the file after a
// cut is still read, without keeping it, so that the operator learns where
// the cut fell, what it left out and whether the cut level alone was out of
// line. A file in feet and degrees Fahrenheit is converted level by level
// before the tests: the limits are in metres and degrees Celsius.
//
// The program's own rules for delimited lines:
// - a field starts at its first decimal digit; a minus sign directly before
//   that digit belongs to the number (XCTD temperatures go below zero);
// - a field of any width is read as an F field of that width with one
//   implied decimal (1234 is 123.4, 12.5 is 12.5);
// - a line without any digit, or whose fields do not convert, is passed over
//   without ending the read, so a heading or a damaged row never becomes a
//   level;
// - a probe without salinity gets salinity 0 at every level, so nothing of an
//   earlier cast survives into the selection or the report.
#include "qc/profile_loader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/console_records.h"
#include "runtime/edit_format.h"

namespace profsnd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits a delimited line and reads the wanted fields; nullopt when a
// wanted field is missing or does not convert.
std::optional<LevelValues> read_delimited(std::string_view line, std::string_view separators,
                                          const FieldColumns& columns, bool temperature_only) {
  if (separators.empty()) separators = " ";
  // The last field is always followed by a separator: the end of the
  // trimmed line counts as one.
  const std::string_view text = line.substr(0, trimmed_length(line));
  auto is_separator = [&](char c) { return separators.find(c) != std::string_view::npos; };

  int last_needed = std::max(columns.depth, columns.temperature);
  if (!temperature_only) last_needed = std::max(last_needed, columns.salinity);
  std::optional<double> value[3];
  std::size_t p = 0;
  for (int field = 1; field <= last_needed; ++field) {
    while (p < text.size() && !is_digit(text[p])) ++p;
    if (p >= text.size()) return std::nullopt;
    std::size_t start = p;
    if (start > 0 && text[start - 1] == '-') --start;
    std::size_t end = p;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view field_text(text.data() + start, end - start);
    if (field == columns.depth) value[0] = read_f_field(field_text, 1);
    if (field == columns.temperature) value[1] = read_f_field(field_text, 1);
    if (field == columns.salinity && !temperature_only) value[2] = read_f_field(field_text, 1);
    p = end + 1;
  }
  if (!value[0] || !value[1] || (!temperature_only && !value[2])) return std::nullopt;
  return LevelValues{static_cast<float>(*value[0]), static_cast<float>(*value[1]),
                     temperature_only ? 0.0f : static_cast<float>(*value[2])};
}

std::optional<LevelValues> read_fixed(std::string_view line, const EditLayout& layout,
                                      bool temperature_only, std::vector<std::optional<double>>& v) {
  read_record(line, layout, v);
  if (v.size() < 3 || !v[0] || !v[1] || (!temperature_only && !v[2])) return std::nullopt;
  return LevelValues{static_cast<float>(*v[0]), static_cast<float>(*v[1]),
                     temperature_only ? 0.0f : static_cast<float>(*v[2])};
}

// A pair whose minimum equals its maximum switches its test off.
bool outside(const QcLimits& limits, int min_index, float value) {
  float lo = limits[min_index], hi = limits[min_index + 1];
  return lo != hi && (value < lo || value > hi);
}

void record_extreme(QcActuals& actuals, int min_index, float value) {
  actuals[min_index] = std::min(actuals[min_index], value);
  actuals[min_index + 1] = std::max(actuals[min_index + 1], value);
}

// Data lines handed whole to the readers of their own are read up to this
// length; the documented layouts see the line buffer's 80 characters.
constexpr std::size_t kWholeLine = 1 << 16;

// What a source of levels gives the loader next.
enum class NextLevel { level, passed_over, end, read_error };

// The data lines of the open data file, each read whole up to max_chars and
// taken apart by read_level.
auto lines_of_data_file(Run& run, std::size_t max_chars, const LevelReader& read_level) {
  return [&run, max_chars, &read_level, line = std::string()](LevelValues& out) mutable {
    LineRead r = run.data_file.read_line(line, max_chars);
    if (r == LineRead::end_of_file) return NextLevel::end;
    if (r == LineRead::error) return NextLevel::read_error;
    run.line_buffer = line;
    auto level = read_level(line);
    if (!level) return NextLevel::passed_over;
    out = *level;
    return NextLevel::level;
  };
}

// The test that ended a read.
enum class CutTest {
  none,
  truncated,
  depth_order,
  max_depth,
  temp_limit,
  salt_limit,
  temp_gradient,
  salt_gradient
};

struct Cut {
  CutTest test = CutTest::none;
  int limit = -1;  // the limit broken (its row of the dialog); -1 for the depth order
  float limit_value = 0;
  LevelValues level;  // the level cut
  float value = 0;    // the value that broke the limit
};

// The broken limit of a pair: the minimum when the value lies below it.
int broken_limit(int min_index, float value, const QcLimits& limits) {
  return value < limits[min_index] ? min_index : min_index + 1;
}

Cut limit_cut(CutTest test, int min_index, const LevelValues& level, float value,
              const QcLimits& limits) {
  const int limit = broken_limit(min_index, value, limits);
  return Cut{test, limit, limits[limit], level, value};
}

// True when the level after a cut passes the test that cut against the
// level before the cut one (before is null when the cut level was the
// first): the cut level alone was out of line.
bool back_within(const Run& run, const Cut& cut, const LevelValues* before,
                 const LevelValues& next) {
  const QcLimits& lim = run.limits;
  const bool deeper = before == nullptr || next.depth > before->depth;
  auto gradient = [&](float LevelValues::*v) {
    return (next.*v - before->*v) / (next.depth - before->depth);
  };
  switch (cut.test) {
    case CutTest::depth_order: return deeper;
    case CutTest::max_depth: return deeper && next.depth <= lim[kMaxDepth];
    case CutTest::temp_limit: return !outside(lim, kMinTemp, next.temperature);
    case CutTest::salt_limit: return !outside(lim, kMinSalt, next.salinity);
    case CutTest::temp_gradient:
      return before && deeper && !outside(lim, kMinTempGrad, gradient(&LevelValues::temperature));
    case CutTest::salt_gradient:
      return before && deeper && !outside(lim, kMinSaltGrad, gradient(&LevelValues::salinity));
    case CutTest::none:
    case CutTest::truncated: return false;
  }
  return false;
}

// The levels of the file from the cut one on, read to the end so that the
// operator learns what the cut left out.
struct RestOfFile {
  int levels = 0;
  float last_depth = 0;
  std::optional<LevelValues> next;  // the first level after the cut one
};

std::string depth_text(const Run& run, float depth) {
  return format_general(static_cast<double>(depth)) +
         (run.header.vertical_code == 'D' || run.header.vertical_code == 'd' ? " dbar" : " m");
}

std::string levels_text(int count) {
  return std::to_string(count) + (count == 1 ? " level" : " levels");
}

std::string row_of(int limit) {
  return std::string(trimmed(kLimitNames[static_cast<std::size_t>(limit)].row));
}

// What follows the record of a cut: where the cut fell, what the file holds
// beyond it, whether the cut level is a spike, and what changes the cut.
void write_cut_notes(Run& run, const Cut& cut, const RestOfFile& rest, bool spike) {
  Console& c = run.console();
  if (cut.test == CutTest::truncated) {
    if (rest.levels > 0)
      write_record(c, " The file goes on to " + depth_text(run, rest.last_depth) + ", " +
                          levels_text(rest.levels) + " left unread.");
    return;
  }
  if (rest.levels == 1)
    write_record(c,
                 " Cut at " + depth_text(run, cut.level.depth) + ", the last level of the file.");
  else
    write_record(c, " Cut at " + depth_text(run, cut.level.depth) + "; the file ends at " +
                        depth_text(run, rest.last_depth) + ", " + levels_text(rest.levels) +
                        " left unread.");
  std::string change;
  if (cut.limit >= 0)
    change = "change \"" + row_of(cut.limit) + "\" (" +
             std::string(kLimitNames[static_cast<std::size_t>(cut.limit)].setting) + ").";
  if (spike && change.empty())
    write_record(c, " A single level out of line (a spike, not the end of the cast).");
  else if (spike)
    write_record(c, " A single level out of line; " + change);
  else if (!change.empty())
    write_record(c, " To keep more levels, " + change);
}

// Keeps where the read ended for the picture of the cast.
void note_read_end(Run& run, const Cut& cut, const RestOfFile& rest) {
  if (rest.levels == 0) return;
  ReadEnd& end = run.read_end;
  end.cut = true;
  end.depth = cut.test == CutTest::truncated ? rest.next->depth : cut.level.depth;
  end.file_end = rest.last_depth;
  end.unread = rest.levels;
  end.limit = cut.limit;
  end.limit_value = cut.limit_value;
  end.value = cut.value;
  switch (cut.test) {
    case CutTest::truncated: end.what = "the " + std::to_string(kMaxLevels) + "-level limit"; break;
    case CutTest::depth_order: end.what = "the depth order"; break;
    // The depth limit in the cast's own unit: a pressure cast's picture gives
    // the cut in metres, and 1100 beside 1086.7 m would read as a mistake.
    case CutTest::max_depth:
      end.what = row_of(cut.limit) + " " + depth_text(run, cut.limit_value);
      break;
    default:
      end.what = row_of(cut.limit) + " " + format_general(static_cast<double>(cut.limit_value));
  }
}

// Why a read kept fewer than two levels, in a few words.
std::string too_few_reason(const Run& run, const Cut& cut, int kept, int skipped,
                           float deepest_skipped) {
  const QcLimits& lim = run.limits;
  const std::string at = " at " + depth_text(run, cut.level.depth);
  switch (cut.test) {
    case CutTest::depth_order:
      return "cut by the depth order" + at + " (after " + depth_text(run, run.profile.depth(kept)) +
             ")";
    case CutTest::max_depth:
      return "cut by " + row_of(cut.limit) + " " +
             format_general(static_cast<double>(cut.limit_value)) + at;
    case CutTest::temp_limit:
    case CutTest::salt_limit:
    case CutTest::temp_gradient:
    case CutTest::salt_gradient:
      return "cut by " + row_of(cut.limit) + " " +
             format_general(static_cast<double>(cut.limit_value)) + at + " (" +
             format_general(static_cast<double>(cut.value)) + ")";
    case CutTest::none:
    case CutTest::truncated: break;
  }
  const std::string min_depth =
      row_of(kMinDepth) + " " + format_general(static_cast<double>(lim[kMinDepth]));
  if (skipped > 0 && kept == 0)
    return "all levels above " + min_depth + " (deepest " + depth_text(run, deepest_skipped) + ")";
  if (skipped > 0) return "only 1 level at " + min_depth + " or deeper";
  return kept == 0 ? "no levels in the data" : "only 1 level in the data";
}

template <typename Source>
void load_levels(Run& run, bool temperature_only, bool metric, Source&& next_level) {
  Profile& prof = run.profile;
  const QcLimits& lim = run.limits;
  QcActuals& act = run.actuals;
  for (int i = 0; i < 10; i += 2) {
    act[i] = 99999.0f;
    act[i + 1] = -99999.0f;
  }
  run.temperature_only = temperature_only;
  run.read_end = ReadEnd{};

  // The next level of the source, in metres and degrees Celsius: the limits
  // and the extremes are in the dialog's units whatever the file's.
  auto next_converted = [&](LevelValues& out) {
    const NextLevel next = next_level(out);
    if (next == NextLevel::level && !metric) {
      out.depth = out.depth * 0.3048f;
      out.temperature = (out.temperature - 32.0f) * 0.5555556f;
    }
    return next;
  };

  int n = 1;
  int skipped = 0;  // levels shallower than the minimum depth, passed over
  float deepest_skipped = 0;
  Cut cut;
  LevelValues level;
  for (;;) {
    if (n > kMaxLevels) {
      write_record(run.console(),
                   FreeForm() << "*** Truncated at " + std::to_string(kMaxLevels) + " depths:"
                              << run.header.input_name);
      cut.test = CutTest::truncated;
      break;
    }
    const NextLevel next = next_converted(level);
    if (next == NextLevel::end) break;
    if (next == NextLevel::read_error) {
      run.header.status = 1;
      note_refusal(run, "read error in the data");
      return;
    }
    if (next == NextLevel::passed_over) continue;
    prof.depth(n) = level.depth;
    prof.temperature(n) = level.temperature;
    prof.salinity(n) = level.salinity;
    const float depth = prof.depth(n), temperature = prof.temperature(n);

    if (n > 1 && prof.depth(n - 1) >= depth) {
      write_record(run.console(), FreeForm() << "Cut depth order" << n << depth << prof.depth(n - 1));
      cut = Cut{CutTest::depth_order, -1, 0, level, depth};
      break;
    }
    if (lim[kMinDepth] != lim[kMaxDepth]) {
      if (depth < lim[kMinDepth]) {
        n = 1;
        deepest_skipped = skipped++ == 0 ? depth : std::max(deepest_skipped, depth);
        continue;
      }
      if (depth > lim[kMaxDepth]) {
        write_record(run.console(), FreeForm() << "Cut max depth" << depth << lim[kMaxDepth]);
        cut = Cut{CutTest::max_depth, kMaxDepth, lim[kMaxDepth], level, depth};
        break;
      }
    }
    record_extreme(act, kMinDepth, depth);

    if (outside(lim, kMinTemp, temperature)) {
      write_record(run.console(), FreeForm() << "Cut min/max temp limit" << lim[kMinTemp]
                                             << temperature << lim[kMaxTemp]);
      cut = limit_cut(CutTest::temp_limit, kMinTemp, level, temperature, lim);
      break;
    }
    record_extreme(act, kMinTemp, temperature);

    if (!temperature_only) {
      const float salinity = prof.salinity(n);
      if (outside(lim, kMinSalt, salinity)) {
        write_record(run.console(), FreeForm() << "Cut min/max salt limit" << lim[kMinSalt]
                                               << salinity << lim[kMaxSalt]);
        cut = limit_cut(CutTest::salt_limit, kMinSalt, level, salinity, lim);
        break;
      }
      record_extreme(act, kMinSalt, salinity);
    }

    if (n > 1) {
      const float dz = depth - prof.depth(n - 1);
      const float g = (temperature - prof.temperature(n - 1)) / dz;
      if (outside(lim, kMinTempGrad, g)) {
        write_record(run.console(), FreeForm() << "Cut min/max temp grad" << lim[kMinTempGrad] << g
                                               << lim[kMaxTempGrad]);
        cut = limit_cut(CutTest::temp_gradient, kMinTempGrad, level, g, lim);
        break;
      }
      record_extreme(act, kMinTempGrad, g);
      if (!temperature_only) {
        const float s = (prof.salinity(n) - prof.salinity(n - 1)) / dz;
        if (outside(lim, kMinSaltGrad, s)) {
          write_record(run.console(), FreeForm() << "Cut min/max salt grad" << lim[kMinSaltGrad]
                                                 << s << lim[kMaxSaltGrad]);
          cut = limit_cut(CutTest::salt_gradient, kMinSaltGrad, level, s, lim);
          break;
        }
        record_extreme(act, kMinSaltGrad, s);
      }
    }
    ++n;
  }

  // The level being worked on, or the empty slot after the last accepted
  // level, is dropped.
  --n;
  if (cut.test != CutTest::none) {
    RestOfFile rest;
    if (cut.test != CutTest::truncated) {
      rest.levels = 1;
      rest.last_depth = cut.level.depth;
    }
    for (LevelValues more;;) {
      const NextLevel next = next_converted(more);
      if (next == NextLevel::end || next == NextLevel::read_error) break;
      if (next == NextLevel::passed_over) continue;
      if (!rest.next) rest.next = more;
      ++rest.levels;
      rest.last_depth = more.depth;
    }
    const LevelValues before{n >= 1 ? prof.depth(n) : 0.0f, n >= 1 ? prof.temperature(n) : 0.0f,
                             n >= 1 ? prof.salinity(n) : 0.0f};
    const bool spike = rest.next && back_within(run, cut, n >= 1 ? &before : nullptr, *rest.next);
    write_cut_notes(run, cut, rest, spike);
    note_read_end(run, cut, rest);
  }
  if (n < 2) {
    const std::string reason = too_few_reason(run, cut, n, skipped, deepest_skipped);
    write_record(run.console(), " Fewer than two levels: " + reason + ".");
    note_refusal(run, reason);
  }
  run.data_file.close();
  Console& c = run.console();
  write_prompt(c, " Read " + format_count(n, 4) + " depths.");
  if (n > 0) {
    write_record(c, "  Max=" + format_f(prof.depth(n), 10, 2));
  } else {
    c.end_line();
    c.line_open = false;
  }
  pause_step(run.platform);
  run.header.level_count = static_cast<std::int16_t>(n);
  run.header.status = n < 1 ? 1 : 0;
}

}  // namespace

void load_profile_data(Run& run, bool temperature_only, std::string_view field_separators,
                       bool metric, const FieldColumns& columns) {
  std::optional<EditLayout> layout;
  bool fixed = !field_separators.empty() && field_separators[0] == '(';
  if (fixed) {
    layout = parse_layout(field_separators);
    if (!layout) layout = EditLayout{};
  }
  // The fields of one line, kept from line to line: nothing is allocated
  // while the lines are read.
  std::vector<std::optional<double>> fields;
  fields.reserve(layout ? layout->items.size() : 0);
  const LevelReader read_level = [&](std::string_view) {
    return fixed ? read_fixed(run.line_buffer.view(), *layout, temperature_only, fields)
                 : read_delimited(run.line_buffer.view(), field_separators, columns,
                                  temperature_only);
  };
  load_levels(run, temperature_only, metric, lines_of_data_file(run, LineBuffer::size(), read_level));
}

void load_profile_levels(Run& run, bool temperature_only, const LevelReader& read_level,
                         bool metric) {
  load_levels(run, temperature_only, metric, lines_of_data_file(run, kWholeLine, read_level));
}

void load_profile_bins(Run& run, bool temperature_only, const std::vector<LevelValues>& bins) {
  std::size_t next = 0;
  load_levels(run, temperature_only, true, [&](LevelValues& out) {
    if (next >= bins.size()) return NextLevel::end;
    out = bins[next++];
    return NextLevel::level;
  });
}

}  // namespace profsnd
