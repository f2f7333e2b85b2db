// The layout of a cast's picture: title, salinity axis above the frame,
// temperature axis below it, depth downwards on the left, the curves and the
// marks of the selected levels, the cut, the legend at the foot.
#include "picture/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cast/cast_facts.h"
#include "platform/unicode_text.h"
#include "qc/inflection_points.h"

namespace profsnd {

namespace {

constexpr Colour kInk{0.13, 0.13, 0.13};
constexpr Colour kQuiet{0.33, 0.33, 0.33};
constexpr Colour kGrid{0.85, 0.85, 0.85};

// The least temperature or salinity span an axis shows: a cast whose values
// hardly change is not blown up to its sensor noise.
constexpr double kTemperatureMinSpan = 1.0;
constexpr double kSalinityMinSpan = 0.2;

// Vertical places, from the top of the page and from its foot.
constexpr double kTitleBaselines[] = {30, 53, 74};
constexpr double kFrameTopWithSalinity = 136;
constexpr double kFrameTopWithout = 98;
constexpr double kFrameBottomFromFoot = 122;
constexpr double kLeftMargin = 80;
constexpr double kRightMargin = 30;
constexpr double kTickLength = 6;
// The value axes end this far inside the frame, so that a curve or a mark
// at an end tick stays clear of the frame's sides.
constexpr double kValueInset = 12;
constexpr double kTickFont = 11;
constexpr double kAxisTitleFont = 12.5;

// Text from a file or the header without its blanks, as UTF-8 (cairo
// refuses anything else): a Windows PC's names come in Windows-1252.
std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return file_text_to_utf8(s.substr(first, last - first + 1));
}

std::string two_digits(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

// Degrees and decimal minutes of the cast's facts; minutes that round to 60
// are the next degree, as the report carries them.
std::string angle(const Coordinate& c) {
  int degrees = c.degrees;
  double minutes = c.minutes;
  if (std::round(minutes * 100) >= 6000) {
    ++degrees;
    minutes = std::max(0.0, minutes - 60);
  }
  char text[48];
  std::snprintf(text, sizeof text, "%d\u00b0%05.2f'", degrees, minutes);
  std::string s(text);
  if (c.hemisphere != ' ') s += c.hemisphere;
  return s;
}

std::string instrument_name(const InstrumentNotes& n) {
  std::string name = trim(n.probe);
  if (const std::string recorder = trim(n.recorder); !recorder.empty())
    name += (name.empty() ? "" : ", ") + recorder;
  if (!name.empty()) return name;
  switch (n.source) {
    case InstrumentSource::seabird:
      return "Sea-Bird CTD";
    case InstrumentSource::sippican:
      return "Sippican probe";
    case InstrumentSource::tsk:
      return "TSK probe";
    case InstrumentSource::fixed:
      return "fixed-column profile";
    case InstrumentSource::unknown:
      break;
  }
  return "instrument not named";
}

// One decimal, none when it is zero: "812.4", "1000".
std::string depth_text(double depth) {
  std::string s = fixed_decimals(depth, 1);
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// The place of a value on an axis that runs from `from` to `to` on the page.
// A value beyond its axis (only values far past any ocean's, or a cut
// above the surface) is placed at the frame's edge, never off the page.
double place(const TickScale& s, double value, double from, double to) {
  const double span = s.last - s.first;
  const double at = from + (value - s.first) / span * (to - from);
  return std::clamp(at, std::min(from, to), std::max(from, to));
}

// The x of a value on a value axis of the frame.
double value_x(const CastPictureLayout& p, const TickScale& s, double value) {
  return place(s, value, p.frame_left + kValueInset, p.frame_right - kValueInset);
}

Label text_label(std::string text, double x, double y, double size, Label::Align align,
                 Colour colour = kInk) {
  Label l;
  l.text = std::move(text);
  l.at = {x, y};
  l.size = size;
  l.align = align;
  l.colour = colour;
  return l;
}

// A value axis along the top (salinity) or the foot (temperature) of the
// frame: ticks outside it, labels beyond the ticks, the title beyond them.
Axis value_axis(const CastPictureLayout& p, const TickScale& scale, std::string title,
                Colour colour, bool above) {
  Axis a;
  a.scale = scale;
  const double edge = above ? p.frame_top : p.frame_bottom;
  const double out = above ? -1 : 1;
  for (const Tick& t : scale.ticks) {
    AxisTick tick;
    tick.value = t.value;
    tick.position = value_x(p, scale, t.value);
    tick.mark = {{tick.position, edge}, {tick.position, edge + out * kTickLength}};
    const double baseline = above ? edge - kTickLength - 5 : edge + kTickLength + 15;
    tick.label = text_label(t.label, tick.position, baseline, kTickFont, Label::Align::centre);
    a.ticks.push_back(std::move(tick));
  }
  const double title_baseline = above ? edge - kTickLength - 27 : edge + kTickLength + 40;
  a.title = text_label(std::move(title), (p.frame_left + p.frame_right) / 2, title_baseline,
                       kAxisTitleFont, Label::Align::centre, colour);
  a.title.bold = true;
  return a;
}

Axis depth_axis(const CastPictureLayout& p, const TickScale& scale, std::string title) {
  Axis a;
  a.scale = scale;
  for (const Tick& t : scale.ticks) {
    AxisTick tick;
    tick.value = t.value;
    tick.position = place(scale, t.value, p.frame_top, p.frame_bottom);
    tick.mark = {{p.frame_left - kTickLength, tick.position}, {p.frame_left, tick.position}};
    tick.label = text_label(t.label, p.frame_left - kTickLength - 4, tick.position + 4, kTickFont,
                            Label::Align::right);
    a.ticks.push_back(std::move(tick));
  }
  a.title = text_label(std::move(title), 24, (p.frame_top + p.frame_bottom) / 2, kAxisTitleFont,
                       Label::Align::centre);
  a.title.bold = true;
  a.title.upright = true;
  return a;
}

// The curve of one column against depth, in runs between values that are
// no numbers, thinned to rows of the resolution.
Curve curve_of(const Profile& profile, int levels, bool salinity, const TickScale& values,
               const CastPictureLayout& p, Pen pen, double resolution) {
  Curve c;
  c.pen = std::move(pen);
  std::vector<PicturePoint> run;
  auto close_run = [&] {
    if (!run.empty()) c.runs.push_back(thin_to_rows(run, resolution));
    run.clear();
  };
  for (int i = 1; i <= levels; ++i) {
    const double v = salinity ? profile.salinity(i) : profile.temperature(i);
    const double d = profile.depth(i);
    if (!std::isfinite(v) || !std::isfinite(d)) {
      close_run();
      continue;
    }
    run.push_back({value_x(p, values, v), place(p.depth.scale, d, p.frame_top, p.frame_bottom)});
  }
  close_run();
  return c;
}

MarkShape shape_of(int kind) {
  switch (kind) {
    case kTemperatureMark:
      return MarkShape::circle;
    case kSalinityMark:
      return MarkShape::square;
    case kTemperatureMark | kSalinityMark:
      return MarkShape::diamond;
    default:
      return MarkShape::triangle;
  }
}

const char* kind_text(int kind) {
  switch (kind) {
    case kTemperatureMark:
      return "T level";
    case kSalinityMark:
      return "S level";
    case kTemperatureMark | kSalinityMark:
      return "B level (T and S)";
    default:
      return "unmarked level";
  }
}

void add_title(CastPictureLayout& p) {
  const TitleFields& f = p.fields;
  const double middle = p.width / 2;
  Label first = text_label(f.call_sign + "   " + f.time, middle, kTitleBaselines[0], 16,
                           Label::Align::centre);
  first.bold = true;
  p.title.push_back(std::move(first));
  p.title.push_back(text_label(f.position + "   " + f.instrument, middle, kTitleBaselines[1], 12.5,
                               Label::Align::centre));
  p.title.push_back(
      text_label(f.file, middle, kTitleBaselines[2], 11, Label::Align::centre, kQuiet));
}

void add_grid(CastPictureLayout& p) {
  for (const AxisTick& t : p.temperature.ticks)
    if (t.position > p.frame_left + 0.5 && t.position < p.frame_right - 0.5)
      p.grid.push_back({{t.position, p.frame_top}, {t.position, p.frame_bottom}});
  for (const AxisTick& t : p.depth.ticks)
    if (t.position > p.frame_top + 0.5 && t.position < p.frame_bottom - 0.5)
      p.grid.push_back({{p.frame_left, t.position}, {p.frame_right, t.position}});
}

void add_marks(CastPictureLayout& p, const Run& run, int levels, std::vector<int>& kinds_seen) {
  const StationHeader& h = run.header;
  const int count = std::clamp<int>(h.point_count, 0, kPointSlots);
  for (int k = 1; k <= count; ++k) {
    const int level = h.point_level[static_cast<std::size_t>(k)];
    if (level < 1 || level > levels) continue;  // a stale table is never read
    const int kind = h.point_kind[static_cast<std::size_t>(k)] & (kTemperatureMark | kSalinityMark);
    const double y = place(p.depth.scale, run.profile.depth(level), p.frame_top, p.frame_bottom);
    if (!std::isfinite(y)) continue;
    if (std::find(kinds_seen.begin(), kinds_seen.end(), kind) == kinds_seen.end())
      kinds_seen.push_back(kind);
    // The mark is filled on the curve of the variable its letter names.
    auto add = [&](const TickScale& scale, double value, int mark, Colour colour) {
      if (!std::isfinite(value)) return;
      p.marks.push_back(
          {{value_x(p, scale, value), y}, shape_of(kind), (kind & mark) != 0, colour});
    };
    add(p.temperature.scale, run.profile.temperature(level), kTemperatureMark, kTemperatureColour);
    if (p.salinity)
      add(p.salinity->scale, run.profile.salinity(level), kSalinityMark, kSalinityColour);
  }
}

// Four entries to a row at the foot of the page: the curves (and the cut)
// first, then the kinds of the marks the picture shows.
void add_legend(CastPictureLayout& p, std::vector<int> kinds) {
  std::vector<LegendEntry> entries;
  auto line_entry = [&](std::string text, const Pen& pen) {
    LegendEntry e;
    e.text = std::move(text);
    e.line = pen;
    entries.push_back(std::move(e));
  };
  line_entry("Temperature", p.temperature_curve.pen);
  if (p.salinity_curve) line_entry("Salinity", p.salinity_curve->pen);
  if (p.cut_line) line_entry("end of the read", p.cut_pen);
  const std::size_t row_one = entries.size();
  std::sort(kinds.begin(), kinds.end(),
            [](int a, int b) { return (a == 0 ? 4 : a) < (b == 0 ? 4 : b); });
  for (int kind : kinds) {
    LegendEntry e;
    e.text = kind_text(kind);
    e.mark = Mark{{}, shape_of(kind), true, kQuiet};
    entries.push_back(std::move(e));
  }
  const double slot = (p.frame_right - p.frame_left) / 4;
  const double first_row = p.height - 40;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    LegendEntry& e = entries[i];
    const bool second = i >= row_one;
    const std::size_t column = second ? i - row_one : i;
    const double x = p.frame_left + slot * static_cast<double>(column % 4);
    const double y = first_row + 22 * (second ? 1 + static_cast<double>(column / 4) : 0);
    e.sample = {{x, y - 4}, {x + 28, y - 4}};
    if (e.mark) e.mark->at = {x + 14, y - 4};
    e.label = text_label(e.text, x + 36, y, kTickFont, Label::Align::left);
    p.legend.push_back(std::move(e));
  }
}

void add_cut(CastPictureLayout& p, const ReadEnd& end) {
  if (!end.cut || !std::isfinite(end.depth)) return;
  const double y = place(p.depth.scale, end.depth, p.frame_top, p.frame_bottom);
  p.cut_line = Segment{{p.frame_left, y}, {p.frame_right, y}};
  p.cut_pen = Pen{kInk, 1.3, {9, 4, 2, 4}};
  std::string text = "Read cut at " + depth_text(end.depth) + " m";
  if (const std::string what = trim(end.what); !what.empty()) text += " by " + what;
  text += "; the file goes on to " + depth_text(end.file_end) + " m, " +
          std::to_string(end.unread) + (end.unread == 1 ? " level" : " levels") + " unread";
  // Below the line, where no curve runs, unless the frame ends there.
  const double baseline = y + 16 < p.frame_bottom - 4 ? y + 16 : y - 6;
  Label l = text_label(std::move(text), p.frame_left + 8, baseline, 10.5, Label::Align::left);
  l.backed = true;
  p.cut_label = std::move(l);
}

}  // namespace

TitleFields title_fields(const Run& run) {
  const StationHeader& h = run.header;
  const CastFacts facts = cast_facts(run);
  TitleFields f;
  f.call_sign = trim(facts.call_sign);
  if (f.call_sign.empty()) f.call_sign = "no call sign";
  if (facts.time) {
    const CastCalendar when = calendar_of(*facts.time);
    f.time = std::to_string(when.year) + "-" + two_digits(when.month) + "-" + two_digits(when.day) +
             "T" + two_digits(when.hour) + ":" + two_digits(when.minute) + "Z";
  } else {
    f.time = "no date and time";
  }
  f.position = angle(facts.latitude) + " " + angle(facts.longitude);
  f.instrument = instrument_name(run.instrument);
  f.file = trim(h.input_name);
  if (f.file.empty()) f.file = "input file not named";
  return f;
}

std::vector<PicturePoint> thin_to_rows(const std::vector<PicturePoint>& points, double resolution) {
  std::vector<PicturePoint> kept;
  kept.reserve(std::min<std::size_t>(points.size(), 4096));
  std::size_t begin = 0;
  while (begin < points.size()) {
    const double row = std::floor(points[begin].y / resolution);
    std::size_t end = begin + 1, least = begin, most = begin;
    for (; end < points.size() && std::floor(points[end].y / resolution) == row; ++end) {
      if (points[end].x < points[least].x) least = end;
      if (points[end].x > points[most].x) most = end;
    }
    std::size_t keep[4] = {begin, least, most, end - 1};
    std::sort(std::begin(keep), std::end(keep));
    for (std::size_t i = 0; i < 4; ++i)
      if (i == 0 || keep[i] != keep[i - 1]) kept.push_back(points[keep[i]]);
    begin = end;
  }
  return kept;
}

CastPictureLayout lay_out_cast_picture(const Run& run, double width, double height,
                                       double resolution) {
  CastPictureLayout p;
  p.width = width;
  p.height = height;
  const Profile& profile = run.profile;
  const int levels = std::clamp<int>(run.header.level_count, 0, kMaxLevels);

  ValueRange depth, temperature, salinity;
  for (int i = 1; i <= levels; ++i) {
    depth.take(profile.depth(i));
    temperature.take(profile.temperature(i));
    if (!run.temperature_only) salinity.take(profile.salinity(i));
  }
  if (depth.empty()) depth.take(0);
  // The axis reaches a little below the cut, so that its label finds room
  // under the line, clear of the curves.
  if (run.read_end.cut && std::isfinite(run.read_end.depth))
    depth.take(run.read_end.depth + 0.04 * std::fabs(run.read_end.depth - depth.low));
  if (temperature.empty()) temperature.take(0);
  const bool with_salinity = !salinity.empty();

  p.frame_left = kLeftMargin;
  p.frame_right = width - kRightMargin;
  p.frame_top = with_salinity ? kFrameTopWithSalinity : kFrameTopWithout;
  p.frame_bottom = height - kFrameBottomFromFoot;
  p.frame_pen = Pen{kInk, 1.2, {}};
  p.grid_pen = Pen{kGrid, 0.8, {}};
  p.mark_pen = Pen{kInk, 1.0, {}};

  p.fields = title_fields(run);
  add_title(p);
  p.depth = depth_axis(p, depth_ticks(depth.low, depth.high),
                       run.header.vertical_code == 'D' ? "Depth (m, from pressure)" : "Depth (m)");
  p.temperature = value_axis(p, nice_ticks(temperature.low, temperature.high, kTemperatureMinSpan),
                             "Temperature (\u00b0C)", kTemperatureColour, false);
  if (with_salinity)
    p.salinity = value_axis(p, nice_ticks(salinity.low, salinity.high, kSalinityMinSpan),
                            "Salinity", kSalinityColour, true);
  add_grid(p);

  p.temperature_curve = curve_of(profile, levels, false, p.temperature.scale, p,
                                 Pen{kTemperatureColour, 2.0, {}}, resolution);
  if (p.salinity)
    p.salinity_curve = curve_of(profile, levels, true, p.salinity->scale, p,
                                Pen{kSalinityColour, 2.0, {7, 3}}, resolution);
  std::vector<int> kinds;
  add_marks(p, run, levels, kinds);
  add_cut(p, run.read_end);
  add_legend(p, kinds);
  return p;
}

}  // namespace profsnd
