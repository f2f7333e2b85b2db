// Loading and cleaning a profile. A cut is final for the read: the level that
// fails a test and every line after it are left out, and the profile keeps
// the levels read before it. Levels shallower than the minimum depth are
// skipped while no level has been accepted yet.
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

void write_cut(Run& run, const char* text, float a, float b, float c) {
  write_record(run.console(), FreeForm() << text << a << b << c);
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

  int n = 1;
  LevelValues level;
  for (;;) {
    if (n > kMaxLevels) {
      write_record(run.console(), FreeForm() << "*** Truncated at 5000 depths:"
                                             << run.header.input_name.str());
      break;
    }
    const NextLevel next = next_level(level);
    if (next == NextLevel::end) break;
    if (next == NextLevel::read_error) {
      run.header.status = 1;
      return;
    }
    if (next == NextLevel::passed_over) continue;
    prof.depth(n) = level.depth;
    prof.temperature(n) = level.temperature;
    prof.salinity(n) = level.salinity;
    const float depth = prof.depth(n), temperature = prof.temperature(n);

    if (n > 1 && prof.depth(n - 1) >= depth) {
      write_record(run.console(), FreeForm() << "Cut depth order" << n << depth << prof.depth(n - 1));
      break;
    }
    if (lim[kMinDepth] != lim[kMaxDepth]) {
      if (depth < lim[kMinDepth]) {
        n = 1;
        continue;
      }
      if (depth > lim[kMaxDepth]) {
        write_record(run.console(), FreeForm() << "Cut max depth" << depth << lim[kMaxDepth]);
        break;
      }
    }
    record_extreme(act, kMinDepth, depth);

    if (outside(lim, kMinTemp, temperature)) {
      write_cut(run, "Cut min/max temp limit", lim[kMinTemp], temperature, lim[kMaxTemp]);
      break;
    }
    record_extreme(act, kMinTemp, temperature);

    if (!temperature_only) {
      const float salinity = prof.salinity(n);
      if (outside(lim, kMinSalt, salinity)) {
        write_cut(run, "Cut min/max salt limit", lim[kMinSalt], salinity, lim[kMaxSalt]);
        break;
      }
      record_extreme(act, kMinSalt, salinity);
    }

    if (n > 1) {
      const float dz = depth - prof.depth(n - 1);
      const float g = (temperature - prof.temperature(n - 1)) / dz;
      if (outside(lim, kMinTempGrad, g)) {
        write_cut(run, "Cut min/max temp grad", lim[kMinTempGrad], g, lim[kMaxTempGrad]);
        break;
      }
      record_extreme(act, kMinTempGrad, g);
      if (!temperature_only) {
        const float s = (prof.salinity(n) - prof.salinity(n - 1)) / dz;
        if (outside(lim, kMinSaltGrad, s)) {
          write_cut(run, "Cut min/max salt grad", lim[kMinSaltGrad], s, lim[kMaxSaltGrad]);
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
  if (!metric) {
    for (int i = 1; i <= n; ++i) {
      prof.depth(i) = prof.depth(i) * 0.3048f;
      prof.temperature(i) = (prof.temperature(i) - 32.0f) * 0.5555556f;
    }
  }
  run.data_file.close();
  Console& c = run.console();
  write_prompt(c, " Read " + format_i(n, 4) + " depths.");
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
