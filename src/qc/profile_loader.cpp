// Loading a profile: every level of the data lines is read first, then the
// cuts (qc/profile_cuts) keep the levels above the first one out of line,
// and only then are the records written that tell the operator where the
// cut fell, what the file holds beyond it and whether the cut level alone
// was out of line. The levels below the cut are kept in the read's end for
// the plot and the picture. A file in feet and degrees Fahrenheit is
// converted level by level before the tests: the limits are in metres and
// degrees Celsius.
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
#include <cstdio>
#include <optional>
#include <span>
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

// The depth, temperature and salinity of a fixed-column line.
std::optional<LevelValues> read_fixed(std::string_view line, const EditLayout& layout,
                                      bool temperature_only) {
  double v[3] = {0, 0, 0};
  const unsigned converted = read_record_fields(line, layout, v);
  const unsigned needed = temperature_only ? 0b011u : 0b111u;
  if ((converted & needed) != needed) return std::nullopt;
  return LevelValues{static_cast<float>(v[0]), static_cast<float>(v[1]),
                     temperature_only ? 0.0f : static_cast<float>(v[2])};
}

// Data lines handed whole to the readers of their own are read up to this
// length; the documented layouts see the line buffer's 80 characters.
constexpr std::size_t kWholeLine = 1 << 16;

// The levels of a file as read, and whether a read error ended them.
struct LevelsRead {
  std::vector<LevelValues> levels;
  bool read_error = false;
};

// The data lines of the open data file, each read whole up to max_chars and
// taken apart by read_level, in metres and degrees Celsius: the limits and
// the extremes are in the dialog's units whatever the file's.
LevelsRead read_data_levels(Run& run, std::size_t max_chars, const LevelReader& read_level,
                            bool metric) {
  LevelsRead out;
  // Room for a full profile at once: the system hands the block out in
  // pages as they are filled, and the levels are never copied to grow it.
  out.levels.reserve(kMaxLevels + 1);
  std::string line;
  for (;;) {
    const LineRead r = run.data_file.read_line(line, max_chars);
    if (r == LineRead::end_of_file) break;
    if (r == LineRead::error) {
      out.read_error = true;
      break;
    }
    std::optional<LevelValues> level = read_level(line);
    if (!level) continue;
    if (!metric) {
      level->depth = level->depth * 0.3048f;
      level->temperature = (level->temperature - 32.0f) * 0.5555556f;
    }
    out.levels.push_back(*level);
  }
  return out;
}

const char* depth_unit(const Run& run) {
  return run.header.vertical_code == 'D' || run.header.vertical_code == 'd' ? " dbar" : " m";
}

std::string depth_text(const Run& run, float depth) {
  return format_general(static_cast<double>(depth)) + depth_unit(run);
}

std::string levels_text(int count) {
  return std::to_string(count) + (count == 1 ? " level" : " levels");
}

std::string row_of(int limit) {
  return std::string(trimmed(kLimitNames[static_cast<std::size_t>(limit)].row));
}

// The levels of the file from the cut one on.
struct RestOfFile {
  int levels = 0;
  float last_depth = 0;
  float deepest = 0;  // the deepest level of the file, deeper than the last one after an upcast
};

RestOfFile rest_of(std::span<const LevelValues> levels, const CutProfile& cuts) {
  if (cuts.rest_first >= levels.size()) return {};
  return {static_cast<int>(levels.size() - cuts.rest_first), levels.back().depth,
          std::max(cuts.deepest, levels.back().depth)};
}

// After an upcast the file's last level is not its deepest: the record
// that follows the cut's says how deep the file went.
void write_upcast_note(Run& run, const RestOfFile& rest) {
  if (rest.deepest > rest.last_depth)
    write_record(run.console(), " The file reaches " + depth_text(run, rest.deepest) + " and comes back up from there.");
}

// The record that names the cut, with the values that broke its test.
void write_cut_record(Run& run, const CutProfile& cuts, const LevelValues* before) {
  const Cut& cut = cuts.cut;
  const QcLimits& lim = run.limits;
  FreeForm r;
  switch (cut.test) {
    case CutTest::none: return;
    case CutTest::truncated:
      r << "*** Truncated at " + std::to_string(kMaxLevels) + " depths:" << run.header.input_name;
      break;
    case CutTest::depth_order:
      r << "Cut depth order" << cuts.kept + 1 << cut.level.depth << before->depth;
      break;
    case CutTest::max_depth: r << "Cut max depth" << cut.level.depth << lim[kMaxDepth]; break;
    case CutTest::temp_limit: r << "Cut min/max temp limit"; break;
    case CutTest::salt_limit: r << "Cut min/max salt limit"; break;
    case CutTest::temp_gradient: r << "Cut min/max temp grad"; break;
    case CutTest::salt_gradient: r << "Cut min/max salt grad"; break;
  }
  // A limit's record gives the pair with the value between.
  if (cut.limit >= 0 && cut.test != CutTest::max_depth) {
    const int pair = cut.limit - cut.limit % 2;
    r << lim[pair] << cut.value << lim[pair + 1];
  }
  write_record(run.console(), r);
}

// What follows the record of a cut: where the cut fell, what the file holds
// beyond it, whether the cut level is a spike, and what changes the cut.
void write_cut_notes(Run& run, const Cut& cut, const RestOfFile& rest, bool spike) {
  Console& c = run.console();
  if (cut.test == CutTest::truncated) {
    if (rest.levels > 0) {
      write_record(c, std::string(rest.deepest > rest.last_depth ? " The file ends at " : " The file goes on to ") +
                          depth_text(run, rest.last_depth) + ", " + levels_text(rest.levels) + " left unread.");
      write_upcast_note(run, rest);
    }
    return;
  }
  if (rest.levels == 1) {
    write_record(c, " Cut at " + depth_text(run, cut.level.depth) + ", the last level of the file.");
  } else {
    write_record(c, " Cut at " + depth_text(run, cut.level.depth) + "; the file ends at " +
                        depth_text(run, rest.last_depth) + ", " + levels_text(rest.levels) + " left unread.");
    write_upcast_note(run, rest);
  }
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

// Keeps where the read ended, and the levels of the file below the ones
// kept, for the plot and the picture of the cast.
void note_read_end(Run& run, std::span<const LevelValues> levels, const CutProfile& cuts,
                   const RestOfFile& rest) {
  ReadEnd& end = run.read_end;
  end = ReadEnd{};
  if (rest.levels == 0) return;
  const Cut& cut = cuts.cut;
  end.cut = true;
  end.deepest = cuts.deepest;
  end.depth = levels[cuts.rest_first].depth;
  end.file_end = rest.last_depth;
  const auto rest_size = static_cast<std::size_t>(rest.levels);
  end.rest_depth.reserve(rest_size);
  end.rest_temperature.reserve(rest_size);
  end.rest_salinity.reserve(rest_size);
  for (std::size_t i = cuts.rest_first; i < levels.size(); ++i) {
    end.rest_depth.push_back(levels[i].depth);
    end.rest_temperature.push_back(levels[i].temperature);
    end.rest_salinity.push_back(levels[i].salinity);
  }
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

// A value beside the limit it broke, with the limit's decimals and more only
// where those would show it equal to the limit (31.96 beside 32.0 is 31.96).
std::string beside_limit(float limit, float value) {
  const std::string limit_text = format_general(static_cast<double>(limit));
  const auto dot = limit_text.find('.');
  int decimals = dot == std::string::npos || limit_text.find('E') != std::string::npos
                     ? 2
                     : static_cast<int>(limit_text.size() - dot - 1);
  auto fixed = [](float v, int d) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", d, static_cast<double>(v));
    return std::string(text);
  };
  while (decimals < 6 && value != limit && fixed(value, decimals) == fixed(limit, decimals)) ++decimals;
  return fixed(value, decimals);
}

// A depth of the outcome with one decimal, as its levels' range has.
std::string outcome_depth(const Run& run, float depth) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(depth));
  return text + std::string(depth_unit(run));
}

// Why a read kept fewer than two levels, in a few words: the outcome line's
// reason, so its numbers keep one form from cast to cast.
std::string too_few_reason(const Run& run, const Cut& cut, int kept, int skipped,
                           float deepest_skipped) {
  const QcLimits& lim = run.limits;
  const std::string at = " at " + outcome_depth(run, cut.level.depth);
  switch (cut.test) {
    case CutTest::depth_order:
      return "cut by the depth order" + at + " (after " + outcome_depth(run, run.profile.depth(kept)) +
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
             beside_limit(cut.limit_value, cut.value) + ")";
    case CutTest::none:
    case CutTest::truncated: break;
  }
  const std::string min_depth =
      row_of(kMinDepth) + " " + format_general(static_cast<double>(lim[kMinDepth]));
  if (skipped > 0 && kept == 0)
    return "all levels above " + min_depth + " (deepest " + beside_limit(lim[kMinDepth], deepest_skipped) +
           depth_unit(run) + ")";
  if (skipped > 0) return "only 1 level at " + min_depth + " or deeper";
  return kept == 0 ? "no levels in the data" : "only 1 level in the data";
}

// Cuts the levels read, fills the profile with the ones kept and writes what
// the operator learns of the read.
void load_levels(Run& run, bool temperature_only, std::span<const LevelValues> levels,
                 bool read_error) {
  run.temperature_only = temperature_only;
  const CutProfile cuts = cut_profile(levels, run.limits, temperature_only);
  run.actuals = cuts.actuals;
  // A read error before the cast ended leaves it unusable, without a word:
  // the main sequence treats the drop as unusable.
  if (read_error && cuts.cut.test == CutTest::none) {
    run.read_end = ReadEnd{};
    run.header.status = 1;
    note_refusal(run, "read error in the data");
    return;
  }
  Profile& prof = run.profile;
  const int n = cuts.kept;
  for (int i = 0; i < n; ++i) {
    const LevelValues& level = levels[cuts.first + static_cast<std::size_t>(i)];
    prof.depth(i + 1) = level.depth;
    prof.temperature(i + 1) = level.temperature;
    prof.salinity(i + 1) = level.salinity;
  }
  const LevelValues* last_kept = n > 0 ? &levels[cuts.rest_first - 1] : nullptr;
  write_cut_record(run, cuts, last_kept);
  const RestOfFile rest = rest_of(levels, cuts);
  if (cuts.cut.test != CutTest::none) write_cut_notes(run, cuts.cut, rest, cuts.spike);
  note_read_end(run, levels, cuts, rest);
  if (n < 2) {
    const std::string reason = too_few_reason(run, cuts.cut, n, cuts.skipped, cuts.deepest_skipped);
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
  const bool fixed = !field_separators.empty() && field_separators[0] == '(';
  if (fixed) {
    layout = parse_layout(field_separators);
    if (!layout) layout = EditLayout{};
  }
  // The documented layouts see the line as the line buffer holds it: cut at
  // 80 characters and padded with blanks.
  const auto read_level = [&](std::string_view line) {
    run.line_buffer = line;
    return fixed ? read_fixed(run.line_buffer.view(), *layout, temperature_only)
                 : read_delimited(run.line_buffer.view(), field_separators, columns,
                                  temperature_only);
  };
  const LevelsRead read = read_data_levels(run, LineBuffer::size(), read_level, metric);
  load_levels(run, temperature_only, read.levels, read.read_error);
}

void load_profile_levels(Run& run, bool temperature_only, const LevelReader& read_level,
                         bool metric) {
  const LevelsRead read = read_data_levels(run, kWholeLine, read_level, metric);
  load_levels(run, temperature_only, read.levels, read.read_error);
}

void load_profile_bins(Run& run, bool temperature_only, const std::vector<LevelValues>& bins) {
  load_levels(run, temperature_only, bins, false);
}

}  // namespace profsnd
