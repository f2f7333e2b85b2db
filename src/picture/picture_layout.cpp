// The layout of a cast's picture: title, salinity axis above the frame,
// temperature axis below it, depth downwards on the left, the curves and the
// marks of the selected levels, the cut, the legend at the foot.
#include "picture/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cast/cast_facts.h"
#include "plot/profile_plot.h"
#include "profile/pressure_to_depth.h"
#include "qc/seawater.h"
#include "platform/console/unicode_text.h"
#include "qc/inflection_points.h"

namespace profsnd {

namespace {

constexpr Colour kInk{0.13, 0.13, 0.13};
constexpr Colour kQuiet{0.33, 0.33, 0.33};
constexpr Colour kGrid{0.85, 0.85, 0.85};
// The levels below a cut: a grey that stays apart from both curves.
constexpr Colour kRest{0.6, 0.6, 0.6};
// Its dots: the greys of the two curves' colours, so each is told apart.
constexpr Colour kRestTemperature{0.55, 0.62, 0.74};
constexpr Colour kRestSalinity{0.80, 0.68, 0.52};
// Crosses of the flagged levels: red for bad, purple for probably bad,
// apart from the blue and orange curves, also for colour-blind readers.
constexpr Colour kBadColour{0.80, 0.05, 0.10};
constexpr Colour kDoubtfulColour{0.48, 0.20, 0.58};

// The least temperature or salinity span an axis shows: a cast whose values
// hardly change is not blown up to its sensor noise.
constexpr double kTemperatureMinSpan = 1.0;
constexpr double kSalinityMinSpan = 0.2;
// Deeper than any ocean: a level below a cut deeper than this is a damaged
// depth, and would squash the cast into the top of the frame.
constexpr double kDeepestOcean = 11000;

// Vertical places, from the top of the page and from its foot.
constexpr double kTitleBaselines[] = {30, 53, 74, 92};
constexpr double kFrameTopWithSalinity = 152;
constexpr double kFrameTopWithout = 114;
constexpr double kLegendFoot = 18;      // the last legend row's baseline above the foot
constexpr double kLegendRowStep = 21;
constexpr double kLegendAboveFrame = 74;  // from the frame's foot to the first legend row
constexpr double kLeftMargin = 80;
constexpr double kRightMargin = 30;
constexpr double kTickLength = 6;
// The value axes end this far inside the frame, and the depth axis begins
// and ends this far inside it, so that a curve or a mark at an end tick
// stays clear of the frame's sides.
constexpr double kValueInset = 12;
constexpr double kDepthInset = 8;
constexpr double kTickFont = 11;
constexpr double kAxisTitleFont = 12.5;
// A legend text's width, estimated from its characters (DejaVu Sans at the
// tick font), and the room a stroke or mark before it takes.
constexpr double kLegendCharWidth = 6.4;
constexpr double kLegendSample = 36;
constexpr double kLegendGap = 22;

constexpr std::string_view kMinus = "\u2212";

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

// A number as printed, with the typographic minus sign.
std::string with_minus(std::string text) {
  if (!text.empty() && text[0] == '-') text.replace(0, 1, kMinus);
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

// One decimal: "812.4", "1000.0".
std::string one_decimal(double value) { return with_minus(fixed_decimals(value, 1)); }

// A value met beside its limit, with as many decimals (1 to 4) as it takes
// for the two to differ: a gradient of -2.04 beside a limit of -2.0.
std::string value_beside(double value, double limit) {
  for (int decimals = 1; decimals < 4; ++decimals)
    if (fixed_decimals(value, decimals) != fixed_decimals(limit, decimals))
      return with_minus(fixed_decimals(value, decimals));
  return with_minus(fixed_decimals(value, 4));
}

// Where a place of the cast lies: in metres, and for a pressure cast with
// its pressure in brackets.
std::string depth_with_pressure(double depth, double pressure, bool from_pressure) {
  std::string s = one_decimal(depth) + " m";
  if (from_pressure && pressure > 0) s += " (" + one_decimal(pressure) + " dbar)";
  return s;
}

// The unit of a limit of the dialog (salinity has none: the practical
// scale is a ratio), with a leading blank.
std::string limit_unit(int limit, bool pressure_cast) {
  switch (limit) {
    case kMinDepth:
    case kMaxDepth:
      return pressure_cast ? " dbar" : " m";
    case kMinTemp:
    case kMaxTemp:
      return " \u00b0C";
    case kMinTempGrad:
    case kMaxTempGrad:
      return pressure_cast ? " \u00b0C/dbar" : " \u00b0C/m";
    case kMinSaltGrad:
    case kMaxSaltGrad:
      return pressure_cast ? " /dbar" : " /m";
    default:
      return "";
  }
}

// What ended the read and what the file holds below it, in the units of
// the limit: "Cut by Min temp grad/meter −2.0 °C/m: −11.7 °C/m at 13.8 m;
// the file reaches 1681.1 m, 9447 levels unread".
std::string cut_text(const Run& run, double last_kept_depth) {
  const ReadEnd& end = run.read_end;
  const bool pressure = run.header.vertical_code == 'D';
  const std::string at = depth_with_pressure(end.depth, end.depth_pressure, pressure);
  std::string text = "Cut by ";
  if (end.limit >= 0 && end.limit < static_cast<int>(kLimitNames.size())) {
    const std::string unit = limit_unit(end.limit, pressure);
    text += trim(kLimitNames[static_cast<std::size_t>(end.limit)].row) + " " +
            one_decimal(end.limit_value) + unit;
    if (end.limit == kMaxDepth) {
      if (pressure) text += " (" + one_decimal(depth_at_pressure(run.header, end.limit_value)) + " m)";
      text += " at " + at;
    } else {
      text += ": " + value_beside(end.value, end.limit_value) + unit + " at " + at;
    }
  } else if (const std::string what = trim(end.what); what == "the depth order") {
    text += "the depth order at " + at + ", above the last level kept (" +
            one_decimal(last_kept_depth) + " m)";
  } else {
    text += (what.empty() ? std::string("the level limit") : what) + " at " + at;
  }
  const double deepest = std::max(end.deepest, end.file_end);
  text += "; the file reaches " +
          depth_with_pressure(deepest, std::max(end.deepest_pressure, 0.0f), pressure);
  if (end.file_end < deepest - 0.05) text += " and ends at " + one_decimal(end.file_end) + " m";
  text += ", " + std::to_string(end.unread) + (end.unread == 1 ? " level" : " levels") + " unread";
  return text;
}

// The place of a value on an axis that runs from `from` to `to` on the page.
// A value beyond its axis (only values far past any ocean's, or a cut
// above the surface) is placed at the frame's edge, never off the page; a
// value that is no number at all at the axis's start.
double place(const TickScale& s, double value, double from, double to) {
  const double span = s.last - s.first;
  const double at = from + (value - s.first) / span * (to - from);
  if (!std::isfinite(at)) return from;
  return std::clamp(at, std::min(from, to), std::max(from, to));
}

// The x of a value on a value axis of the frame.
double value_x(const CastPictureLayout& p, const TickScale& s, double value) {
  return place(s, value, p.frame_left + kValueInset, p.frame_right - kValueInset);
}

// The y of a depth on the depth axis.
double depth_y(const CastPictureLayout& p, double depth) {
  return place(p.depth.scale, depth, p.frame_top + kDepthInset, p.frame_bottom - kDepthInset);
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
    tick.label = text_label(with_minus(t.label), tick.position, baseline, kTickFont,
                            Label::Align::centre);
    a.ticks.push_back(std::move(tick));
  }
  const double title_baseline = above ? edge - kTickLength - 27 : edge + kTickLength + 40;
  a.title = text_label(std::move(title), (p.frame_left + p.frame_right) / 2, title_baseline,
                       kAxisTitleFont, Label::Align::centre, colour);
  a.title.bold = true;
  return a;
}

Axis depth_axis(CastPictureLayout& p, const TickScale& scale, std::string title) {
  Axis a;
  a.scale = scale;
  p.depth.scale = scale;
  for (const Tick& t : scale.ticks) {
    AxisTick tick;
    tick.value = t.value;
    tick.position = depth_y(p, t.value);
    tick.mark = {{p.frame_left - kTickLength, tick.position}, {p.frame_left, tick.position}};
    tick.label = text_label(with_minus(t.label), p.frame_left - kTickLength - 4, tick.position + 4,
                            kTickFont, Label::Align::right);
    a.ticks.push_back(std::move(tick));
  }
  a.title = text_label(std::move(title), 24, (p.frame_top + p.frame_bottom) / 2, kAxisTitleFont,
                       Label::Align::centre);
  a.title.bold = true;
  a.title.upright = true;
  return a;
}

// A curve of count points against depth, in runs between values that are
// no numbers, thinned to rows of the resolution; a value beyond its scale
// at the frame's edge.
template <typename DepthAt, typename ValueAt>
Curve curve_of(std::size_t count, DepthAt depth_at, ValueAt value_at, const TickScale& values,
               const CastPictureLayout& p, Pen pen, double resolution) {
  Curve c;
  c.pen = std::move(pen);
  std::vector<PicturePoint> run;
  auto close_run = [&] {
    if (!run.empty()) c.runs.push_back(thin_to_rows(run, resolution));
    run.clear();
  };
  for (std::size_t i = 0; i < count; ++i) {
    const double v = value_at(i);
    const double d = depth_at(i);
    if (!std::isfinite(v) || !std::isfinite(d)) {
      close_run();
      continue;
    }
    run.push_back({value_x(p, values, v), depth_y(p, d)});
  }
  close_run();
  return c;
}

Curve profile_curve(const Profile& profile, int levels, bool salinity, const TickScale& values,
                    const CastPictureLayout& p, Pen pen, double resolution) {
  return curve_of(
      static_cast<std::size_t>(levels),
      [&](std::size_t i) { return profile.depth(static_cast<int>(i) + 1); },
      [&](std::size_t i) {
        const int level = static_cast<int>(i) + 1;
        return salinity ? profile.salinity(level) : profile.temperature(level);
      },
      values, p, std::move(pen), resolution);
}

// The rest of the file below a cut as dots, from the last level kept on.
Curve rest_curve(const Run& run, int levels, bool salinity, const TickScale& values,
                 const CastPictureLayout& p, Pen pen, double resolution) {
  const ReadEnd& end = run.read_end;
  const std::vector<float>& column = salinity ? end.rest_salinity : end.rest_temperature;
  const std::size_t count = std::min(column.size(), end.rest_depth.size());
  const Profile& profile = run.profile;
  const std::size_t first = levels >= 1 ? 1 : 0;
  Curve c = curve_of(
      count + first,
      [&](std::size_t i) {
        return i < first ? profile.depth(levels) : end.rest_depth[i - first];
      },
      [&](std::size_t i) {
        if (i < first) return salinity ? profile.salinity(levels) : profile.temperature(levels);
        return column[i - first];
      },
      values, p, std::move(pen), resolution);
  c.dots = true;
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

// What a mark's shape stands for: the letter of the report's table, or the
// levels that have none (the ends of the last straight stretch, where no
// tolerance was broken).
const char* kind_text(int kind) {
  switch (kind) {
    case kTemperatureMark:
      return "T level";
    case kSalinityMark:
      return "S level";
    case kTemperatureMark | kSalinityMark:
      return "B level (T and S)";
    default:
      return "no letter: ends of the last stretch";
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
  p.title.push_back(text_label("input " + f.file + "   report " + f.report, middle,
                               kTitleBaselines[2], 11, Label::Align::centre, kQuiet));
  std::string details;
  auto add = [&](const std::string& part) {
    if (!part.empty()) details += (details.empty() ? "" : "   ") + part;
  };
  if (!f.station.empty()) add("station " + f.station);
  if (!f.serial.empty()) add("probe serial " + f.serial);
  add("tolerances " + f.tolerances);
  p.title.push_back(
      text_label(details, middle, kTitleBaselines[3], 11, Label::Align::centre, kQuiet));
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
    const double y = depth_y(p, run.profile.depth(level));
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

bool flagged(std::uint8_t flag) { return flag == kFlagBad || flag == kFlagProbablyBad; }

// Crosses at the levels flagged bad or probably bad, on the curve of the
// variable flagged; which flags the picture shows.
void add_flag_marks(CastPictureLayout& p, const Run& run, int levels, bool& bad, bool& doubtful) {
  auto crosses = [&](const std::vector<std::uint8_t>& flags, const TickScale& scale, bool salinity) {
    const int count = std::min<int>(levels, static_cast<int>(flags.size()));
    for (int i = 1; i <= count; ++i) {
      const std::uint8_t flag = flags[static_cast<std::size_t>(i - 1)];
      const double value = salinity ? run.profile.salinity(i) : run.profile.temperature(i);
      if (!flagged(flag) || !std::isfinite(value) || !std::isfinite(run.profile.depth(i))) continue;
      (flag == kFlagBad ? bad : doubtful) = true;
      p.flag_marks.push_back({{value_x(p, scale, value), depth_y(p, run.profile.depth(i))},
                              MarkShape::cross, true, flag == kFlagBad ? kBadColour : kDoubtfulColour});
    }
  };
  crosses(run.level_flags.temperature, p.temperature.scale, false);
  if (p.salinity) crosses(run.level_flags.salinity, p.salinity->scale, true);
}

// A legend entry and whether a new row begins before it.
struct LegendItem {
  LegendEntry entry;
  bool new_row = false;
};

LegendItem line_item(std::string text, const Pen& pen, bool new_row = false) {
  LegendItem item;
  item.entry.text = std::move(text);
  item.entry.line = pen;
  item.new_row = new_row;
  return item;
}

LegendItem mark_item(std::string text, MarkShape shape, bool filled, Colour colour,
                     bool new_row = false) {
  LegendItem item;
  item.entry.text = std::move(text);
  item.entry.mark = Mark{{}, shape, filled, colour};
  item.new_row = new_row;
  return item;
}

// The characters of a UTF-8 text.
std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double legend_width(const LegendEntry& e) {
  const double text = kLegendCharWidth * static_cast<double>(utf8_length(e.text));
  return (e.line || e.mark ? kLegendSample : 0) + text + kLegendGap;
}

// The items laid out in rows from the frame's left side, a row ending where
// the next item would pass the frame's right one; returns the row count.
int place_legend(CastPictureLayout& p, std::vector<LegendItem>& items, double first_row) {
  int row = 0;
  double x = p.frame_left;
  for (std::size_t i = 0; i < items.size(); ++i) {
    LegendEntry& e = items[i].entry;
    const double width = legend_width(e);
    if (i > 0 && (items[i].new_row || x + width - kLegendGap > p.frame_right)) {
      ++row;
      x = p.frame_left;
    }
    const double y = first_row + kLegendRowStep * row;
    const bool sample = e.line || e.mark;
    e.sample = {{x, y - 4}, {x + 28, y - 4}};
    if (e.mark) e.mark->at = {x + 14, y - 4};
    e.label = text_label(e.text, x + (sample ? kLegendSample : 0), y, kTickFont, Label::Align::left,
                         e.mark && e.mark->shape == MarkShape::cross ? e.mark->colour : kInk);
    p.legend.push_back(e);
    x += width;
  }
  return items.empty() ? 0 : row + 1;
}

// The panels' places: the density panel beside the profile's frame, the
// T-S diagram, square, beside it.
constexpr double kDensityLeft = kPictureWidth + 30;
constexpr double kDensityWidth = 200;
constexpr double kTsGap = 80;
constexpr double kTsSize = 360;
constexpr double kIsopycnalSamples = 120;
constexpr double kSigmaMinSpan = 0.1;  // kg/m^3

// A horizontal axis from left to right along edge: ticks outside, labels
// beyond them (above or below), the title beyond those.
Axis horizontal_axis(const TickScale& scale, double left, double right, double edge, bool above,
                     std::string title, Colour colour) {
  Axis a;
  a.scale = scale;
  const double out = above ? -1 : 1;
  for (const Tick& t : scale.ticks) {
    AxisTick tick;
    tick.value = t.value;
    tick.position = place(scale, t.value, left + kValueInset, right - kValueInset);
    tick.mark = {{tick.position, edge}, {tick.position, edge + out * kTickLength}};
    const double baseline = above ? edge - kTickLength - 5 : edge + kTickLength + 15;
    tick.label = text_label(with_minus(t.label), tick.position, baseline, kTickFont, Label::Align::centre);
    a.ticks.push_back(std::move(tick));
  }
  a.title = text_label(std::move(title), (left + right) / 2,
                       above ? edge - kTickLength - 27 : edge + kTickLength + 40, kAxisTitleFont,
                       Label::Align::centre, colour);
  a.title.bold = true;
  return a;
}

double sigma_x(const SidePanels& s, double sigma) {
  return place(s.density.scale, sigma, s.density_left + kValueInset, s.density_right - kValueInset);
}
double ts_x(const SidePanels& s, double salinity) {
  return place(s.ts_salinity.scale, salinity, s.ts_left + kValueInset, s.ts_right - kValueInset);
}
double ts_y(const SidePanels& s, double theta) {
  return place(s.ts_temperature.scale, theta, s.ts_bottom - kValueInset, s.ts_top + kValueInset);
}

// The potential temperature (ITS-90 as the picture writes temperatures)
// whose sigma-theta at a salinity is sigma, between low and high; none
// where the density does not pass sigma there.
std::optional<double> theta_of_sigma(double salinity, double sigma, double low, double high) {
  auto f = [&](double theta90) { return sigma_theta(salinity, t68_from_t90(theta90), 0) - sigma; };
  double f_low = f(low), f_high = f(high);
  if (!std::isfinite(f_low) || !std::isfinite(f_high) || (f_low > 0) == (f_high > 0)) return std::nullopt;
  for (int i = 0; i < 40; ++i) {
    const double middle = (low + high) / 2, f_middle = f(middle);
    if ((f_middle > 0) == (f_low > 0)) {
      low = middle;
      f_low = f_middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2;
}

// Potential density against depth and the T-S diagram, from the levels
// kept. The depth in metres stands in for the pressure in decibars (within
// 1 % of it, which moves sigma-theta by less than 0.001 kg/m^3).
void add_panels(CastPictureLayout& p, const Run& run, int levels, double resolution) {
  SidePanels s;
  const Profile& profile = run.profile;
  const bool ipts68 = trim(run.instrument.temperature_scale) == "IPTS-68";
  std::vector<double> sigma(static_cast<std::size_t>(levels)), theta(static_cast<std::size_t>(levels));
  ValueRange sigma_range, theta_range;
  for (int i = 1; i <= levels; ++i) {
    const double salinity = profile.salinity(i), t = profile.temperature(i);
    const double pressure = std::max(0.0, static_cast<double>(profile.depth(i)));
    const double t68 = ipts68 ? t : t68_from_t90(t);
    const double theta68 = potential_temperature(salinity, t68, pressure);
    const std::size_t k = static_cast<std::size_t>(i - 1);
    sigma[k] = sigma_theta(salinity, t68, pressure);
    theta[k] = ipts68 ? theta68 : theta68 / 1.00024;
    sigma_range.take(sigma[k]);
    theta_range.take(theta[k]);
  }
  if (sigma_range.empty() || theta_range.empty()) return;

  s.density_left = kDensityLeft;
  s.density_right = kDensityLeft + kDensityWidth;
  s.density = horizontal_axis(nice_ticks(sigma_range.low, sigma_range.high, kSigmaMinSpan, 4),
                              s.density_left, s.density_right, p.frame_top, true,
                              "\u03c3\u03b8 (kg/m\u00b3)", kInk);
  for (const AxisTick& t : p.depth.ticks)
    if (t.position > p.frame_top + 0.5 && t.position < p.frame_bottom - 0.5)
      p.grid.push_back({{s.density_left, t.position}, {s.density_right, t.position}});
  s.density_curve.pen = Pen{kInk, 1.6, {}};
  std::vector<PicturePoint> column;
  for (int i = 1; i <= levels; ++i) {
    const double v = sigma[static_cast<std::size_t>(i - 1)], d = profile.depth(i);
    if (!std::isfinite(v) || !std::isfinite(d)) {
      if (!column.empty()) s.density_curve.runs.push_back(thin_to_rows(column, resolution));
      column.clear();
      continue;
    }
    column.push_back({sigma_x(s, v), depth_y(p, d)});
  }
  if (!column.empty()) s.density_curve.runs.push_back(thin_to_rows(column, resolution));

  s.ts_left = s.density_right + kTsGap;
  s.ts_right = s.ts_left + kTsSize;
  s.ts_top = p.frame_top;
  s.ts_bottom = p.frame_top + kTsSize;
  const TickScale& salinity_scale = p.salinity->scale;
  s.ts_salinity = horizontal_axis(salinity_scale, s.ts_left, s.ts_right, s.ts_bottom, false,
                                  "Practical salinity", kSalinityColour);
  const TickScale theta_scale = nice_ticks(theta_range.low, theta_range.high, kTemperatureMinSpan);
  s.ts_temperature.scale = theta_scale;
  for (const Tick& t : theta_scale.ticks) {
    AxisTick tick;
    tick.value = t.value;
    tick.position = place(theta_scale, t.value, s.ts_bottom - kValueInset, s.ts_top + kValueInset);
    tick.mark = {{s.ts_left - kTickLength, tick.position}, {s.ts_left, tick.position}};
    tick.label = text_label(with_minus(t.label), s.ts_left - kTickLength - 4, tick.position + 4,
                            kTickFont, Label::Align::right);
    s.ts_temperature.ticks.push_back(std::move(tick));
  }
  s.ts_temperature.title = text_label("Potential temperature \u03b8 (\u00b0C)", s.ts_left - 44,
                                      (s.ts_top + s.ts_bottom) / 2, kAxisTitleFont,
                                      Label::Align::centre, kTemperatureColour);
  s.ts_temperature.title.bold = true;
  s.ts_temperature.title.upright = true;

  s.ts_curve.pen = Pen{kInk, 1.4, {}};
  std::vector<PicturePoint> points;
  for (int i = 0; i < levels; ++i) {
    const double salinity = profile.salinity(i + 1);
    if (!std::isfinite(salinity) || !std::isfinite(theta[static_cast<std::size_t>(i)])) {
      if (!points.empty()) s.ts_curve.runs.push_back(points);
      points.clear();
      continue;
    }
    points.push_back({ts_x(s, salinity), ts_y(s, theta[static_cast<std::size_t>(i)])});
  }
  if (!points.empty()) s.ts_curve.runs.push_back(points);

  // Isopycnals at round values of sigma-theta across the diagram's box.
  ValueRange box;
  for (double salinity : {salinity_scale.first, salinity_scale.last})
    for (double t : {theta_scale.first, theta_scale.last})
      box.take(sigma_theta(salinity, t68_from_t90(t), 0));
  s.isopycnal_pen = Pen{{0.55, 0.55, 0.55}, 0.8, {}};
  if (!box.empty()) {
    const TickScale levels_of_sigma = nice_ticks(box.low, box.high, kSigmaMinSpan, 8);
    for (const Tick& t : levels_of_sigma.ticks) {
      Isopycnal line;
      line.sigma = t.value;
      std::vector<PicturePoint> run_points;
      for (int k = 0; k <= kIsopycnalSamples; ++k) {
        const double salinity = salinity_scale.first +
                                (salinity_scale.last - salinity_scale.first) * k / kIsopycnalSamples;
        const auto th = theta_of_sigma(salinity, t.value, theta_scale.first, theta_scale.last);
        if (!th) {
          if (!run_points.empty()) line.runs.push_back(run_points);
          run_points.clear();
          continue;
        }
        run_points.push_back({ts_x(s, salinity), ts_y(s, *th)});
      }
      if (!run_points.empty()) line.runs.push_back(run_points);
      if (line.runs.empty()) continue;
      const PicturePoint end = line.runs.back().back();
      line.label = text_label(with_minus(t.label), std::min(end.x + 3, s.ts_right - 2),
                              std::max(end.y - 3, s.ts_top + 10), 9, Label::Align::left, kQuiet);
      s.isopycnals.push_back(std::move(line));
    }
  }
  p.panels = std::move(s);
}

}  // namespace

std::string picture_title(const TitleFields& f) {
  return f.call_sign + " " + f.time + " " + f.file;
}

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
  // The files as found on the disk (a Sea-Bird pair is both of them).
  for (const std::string& file : run.input_files)
    f.file += (f.file.empty() ? "" : " + ") + file_text_to_utf8(file);
  if (f.file.empty()) f.file = trim(h.input_name);
  if (f.file.empty()) f.file = "not named";
  f.report = file_text_to_utf8(h.output_name);
  if (f.report.empty()) f.report = "not named";
  f.station = trim(run.instrument.station);
  f.serial = trim(run.instrument.serial);
  f.tolerances = fixed_decimals(h.temp_tolerance, 2) + " \u00b0C";
  if (!run.temperature_only) f.tolerances += " and " + fixed_decimals(h.salt_tolerance, 2);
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

bool picture_has_panels(const Run& run) {
  return run.settings.picture_panels && !run.temperature_only;
}

CastPictureLayout lay_out_cast_picture(const Run& run, double width, double height,
                                       double resolution, bool panels) {
  CastPictureLayout p;
  p.width = width;
  p.height = height;
  const Profile& profile = run.profile;
  const int levels = std::clamp<int>(run.header.level_count, 0, kMaxLevels);
  const ReadEnd& end = run.read_end;
  const bool cut = end.cut && std::isfinite(end.depth);
  const bool rest = cut && !end.rest_depth.empty();

  ValueRange depth, temperature, salinity;
  for (int i = 1; i <= levels; ++i) {
    depth.take(profile.depth(i));
    temperature.take(profile.temperature(i));
    if (!run.temperature_only) salinity.take(profile.salinity(i));
  }
  if (depth.empty()) depth.take(0);
  const double last_kept = levels >= 1 ? profile.depth(levels) : depth.high;
  // A cut by the depth order is marked at the last level kept: the level
  // that broke the order lies above it.
  const bool order_cut = trim(end.what) == "the depth order";
  const double cut_depth = order_cut ? last_kept : end.depth;
  if (cut) depth.take(cut_depth);
  // The depth axis reaches the deepest level of the rest of the file; the
  // value scales are the kept levels' (the operator decides on those), and
  // a value of the rest beyond them lies at the frame's edge.
  if (rest)
    for (float d : end.rest_depth)
      if (d <= kDeepestOcean) depth.take(d);
  if (temperature.empty()) temperature.take(0);
  const bool with_salinity = !salinity.empty();

  // The legend's entries, which decide how far the frame reaches down.
  const Pen temperature_pen{kTemperatureColour, 2.0, {}};
  const Pen salinity_pen{kSalinityColour, 2.0, {7, 3}};
  const Pen rest_pen{kRest, 1.6, {1.6, 2.4}};
  p.cut_pen = Pen{kInk, 1.3, {9, 4, 2, 4}};
  std::vector<LegendItem> items;
  items.push_back(line_item("Temperature", temperature_pen));
  if (with_salinity) items.push_back(line_item("Practical salinity", salinity_pen));
  if (panels && with_salinity)
    items.push_back(line_item("\u03c3\u03b8 and isopycnals (EOS-80)", Pen{kInk, 1.6, {}}));
  if (rest) items.push_back(line_item("below the cut, not in the report", rest_pen));
  if (cut) {
    p.cut_text = cut_text(run, last_kept);
    // On two rows where one would pass the frame: the cut, then the rest.
    const std::size_t rest_part = p.cut_text.find("; the file");
    LegendItem whole = line_item(p.cut_text, p.cut_pen, true);
    if (rest_part != std::string::npos &&
        legend_width(whole.entry) > width - kLeftMargin - kRightMargin + kLegendGap) {
      items.push_back(line_item(p.cut_text.substr(0, rest_part + 1), p.cut_pen, true));
      LegendItem rest_item;
      rest_item.entry.text = p.cut_text.substr(rest_part + 2);
      rest_item.new_row = true;
      items.push_back(std::move(rest_item));
    } else {
      items.push_back(std::move(whole));
    }
  }

  panels = panels && with_salinity;
  p.frame_left = kLeftMargin;
  p.frame_right = (panels ? std::min(width, kPictureWidth) : width) - kRightMargin;
  p.frame_top = with_salinity ? kFrameTopWithSalinity : kFrameTopWithout;
  p.frame_pen = Pen{kInk, 1.2, {}};
  p.grid_pen = Pen{kGrid, 0.8, {}};
  p.mark_pen = Pen{kInk, 1.0, {}};

  p.fields = title_fields(run);
  add_title(p);

  // The marks' entries, known once the marks are: lay the legend out with
  // a trial foot, then place the frame above its rows.
  std::vector<int> kinds;
  bool bad = false, doubtful = false;
  {
    const StationHeader& h = run.header;
    const int count = std::clamp<int>(h.point_count, 0, kPointSlots);
    for (int k = 1; k <= count; ++k) {
      const int level = h.point_level[static_cast<std::size_t>(k)];
      if (level < 1 || level > levels || !std::isfinite(profile.depth(level))) continue;
      const int kind = h.point_kind[static_cast<std::size_t>(k)] & (kTemperatureMark | kSalinityMark);
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    auto any_flag = [&](const std::vector<std::uint8_t>& flags, std::uint8_t value) {
      const std::size_t count_flags = std::min<std::size_t>(flags.size(), static_cast<std::size_t>(levels));
      return std::find(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(count_flags), value) !=
             flags.begin() + static_cast<std::ptrdiff_t>(count_flags);
    };
    const LevelFlags& f = run.level_flags;
    bad = any_flag(f.temperature, kFlagBad) || (with_salinity && any_flag(f.salinity, kFlagBad));
    doubtful = any_flag(f.temperature, kFlagProbablyBad) ||
               (with_salinity && any_flag(f.salinity, kFlagProbablyBad));
  }
  std::sort(kinds.begin(), kinds.end(),
            [](int a, int b) { return (a == 0 ? 4 : a) < (b == 0 ? 4 : b); });
  for (std::size_t i = 0; i < kinds.size(); ++i)
    items.push_back(mark_item(kind_text(kinds[i]), shape_of(kinds[i]), true, kQuiet, i == 0));
  if (!kinds.empty()) {
    LegendItem note;
    note.entry.text = with_salinity
                          ? "filled: on the curve of the letter's variable; open: on the other"
                          : "filled: a level of the report";
    items.push_back(std::move(note));
  }
  if (bad) items.push_back(mark_item("flagged bad", MarkShape::cross, true, kBadColour));
  if (doubtful) items.push_back(mark_item("flagged probably bad", MarkShape::cross, true, kDoubtfulColour));

  {
    std::vector<LegendItem> trial = items;
    CastPictureLayout measure;
    measure.frame_left = p.frame_left;
    measure.frame_right = p.frame_right;
    const int rows = place_legend(measure, trial, 0);
    const double first_row = height - kLegendFoot - kLegendRowStep * std::max(0, rows - 1);
    p.frame_bottom = first_row - kLegendAboveFrame;
    place_legend(p, items, first_row);
  }

  p.depth = depth_axis(p, depth_ticks(depth.low, std::min(depth.high, kDeepestOcean)),
                       run.header.vertical_code == 'D' ? "Depth (m, from pressure)" : "Depth (m)");
  const std::string scale = trim(run.instrument.temperature_scale);
  p.temperature = value_axis(p, nice_ticks(temperature.low, temperature.high, kTemperatureMinSpan),
                             "Temperature (\u00b0C, " + (scale.empty() ? std::string("ITS-90") : scale) + ")",
                             kTemperatureColour, false);
  if (with_salinity)
    p.salinity = value_axis(p, nice_ticks(salinity.low, salinity.high, kSalinityMinSpan),
                            "Practical salinity (PSS-78)", kSalinityColour, true);
  add_grid(p);

  p.temperature_curve = profile_curve(profile, levels, false, p.temperature.scale, p, temperature_pen,
                                      resolution);
  if (p.salinity)
    p.salinity_curve =
        profile_curve(profile, levels, true, p.salinity->scale, p, salinity_pen, resolution);
  if (rest) {
    p.rest_temperature_curve = rest_curve(run, levels, false, p.temperature.scale, p,
                                          Pen{kRestTemperature, 2.2, {}}, resolution);
    if (p.salinity)
      p.rest_salinity_curve = rest_curve(run, levels, true, p.salinity->scale, p,
                                         Pen{kRestSalinity, 2.2, {}}, resolution);
  }
  std::vector<int> kinds_drawn;
  add_marks(p, run, levels, kinds_drawn);
  add_flag_marks(p, run, levels, bad, doubtful);
  if (cut) {
    const double y = depth_y(p, cut_depth);
    p.cut_line = Segment{{p.frame_left, y}, {p.frame_right, y}};
  }
  if (panels && p.salinity) add_panels(p, run, levels, resolution);
  return p;
}

}  // namespace profsnd
