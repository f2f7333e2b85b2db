// The picture of a cast as plain data: every line, curve, mark and text in
// picture coordinates (y downwards), decided here and only drawn by the
// drawing code. The layout is made for a page size (pixels for PNG, points
// for SVG and PDF) and a resolution for thinning the curves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/axis_ticks.h"
#include "state/run.h"

namespace profsnd {

struct PicturePoint {
  double x = 0, y = 0;
};

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The curves' colours: a dark blue and an orange, apart for colour-blind
// readers and, being dark and light, in grey print too (the salinity curve
// is dashed besides).
inline constexpr Colour kTemperatureColour{11 / 255.0, 60 / 255.0, 140 / 255.0};  // #0b3c8c
inline constexpr Colour kSalinityColour{224 / 255.0, 130 / 255.0, 20 / 255.0};    // #e08214

// How a line is stroked: its colour, width and dashes (on, off, ...).
struct Pen {
  Colour colour;
  double width = 1;
  std::vector<double> dashes;
};

struct Label {
  enum class Align { left, centre, right };
  std::string text;
  PicturePoint at;  // the start, middle or end of the baseline by align
  double size = 11;
  Align align = Align::left;
  bool bold = false;
  bool upright = false;  // turned to run upwards (the depth axis title)
  bool backed = false;   // on a white ground, to stay legible over curves
  Colour colour;
};

struct Segment {
  PicturePoint from, to;
};

// The shapes of the selected levels by their letter, and the cross of a
// level a quality check flagged.
enum class MarkShape { circle, square, diamond, triangle, cross };

struct Mark {
  PicturePoint at;
  MarkShape shape = MarkShape::circle;
  bool filled = false;
  Colour colour;
};

struct AxisTick {
  double value = 0;
  double position = 0;  // x of a value axis, y of the depth axis
  Segment mark;         // the tick line outside the frame
  Label label;
};

struct Axis {
  Label title;
  TickScale scale;
  std::vector<AxisTick> ticks;
};

struct Curve {
  Pen pen;
  // Drawn as a dot at each point rather than as lines (the levels below a
  // cut, whose spikes would otherwise fill the frame with strokes).
  bool dots = false;
  // Runs of points; a value that is no number breaks the curve.
  std::vector<std::vector<PicturePoint>> runs;
};

// A legend entry shows a stroke of a pen or a mark before its text (or the
// text alone).
struct LegendEntry {
  std::string text;
  std::optional<Pen> line;
  std::optional<Mark> mark;
  Segment sample;  // where the line sample goes (the mark at its middle)
  Label label;
};

// What the title says of the cast, as the picture writes it.
struct TitleFields {
  std::string call_sign;   // "KAOU", or "no call sign"
  std::string time;        // "2015-08-01T02:00Z"
  std::string position;    // "37°33.09'N 70°52.71'W"
  std::string instrument;  // "XCTD-1, MK21", "Sea-Bird CTD"
  std::string file;        // the input file as named on disk ("in/C3_00010.EDF")
  std::string report;      // the report's file
  std::string station;     // the header's station or sequence number; empty when none
  std::string serial;      // the probe's serial number; empty when none
  std::string tolerances;  // "0.01 °C and 0.04", as the selection used them
};

// One line of equal potential density in the T-S diagram.
struct Isopycnal {
  double sigma = 0;
  std::vector<std::vector<PicturePoint>> runs;
  Label label;
};

// The panels beside the profile (picture-layout = panels): potential
// density against the profile's depth axis, and the T-S diagram of
// potential temperature against salinity with its isopycnals.
struct SidePanels {
  double density_left = 0, density_right = 0;  // the profile's top and foot
  Axis density;                                 // sigma-theta along the top
  Curve density_curve;
  double ts_left = 0, ts_top = 0, ts_right = 0, ts_bottom = 0;
  Axis ts_salinity;     // along the foot
  Axis ts_temperature;  // potential temperature, upwards on the left
  Curve ts_curve;
  Pen isopycnal_pen;
  std::vector<Isopycnal> isopycnals;
};

struct CastPictureLayout {
  double width = 0, height = 0;
  double frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
  Pen frame_pen;
  Pen grid_pen;
  std::vector<Segment> grid;
  TitleFields fields;
  std::vector<Label> title;
  Axis depth;
  Axis temperature;
  std::optional<Axis> salinity;  // none for a probe without a salinity sensor
  Curve temperature_curve;
  std::optional<Curve> salinity_curve;
  // The file's levels below a cut, greyed, from the last level kept on.
  std::optional<Curve> rest_temperature_curve;
  std::optional<Curve> rest_salinity_curve;
  Pen mark_pen;
  std::vector<Mark> marks;
  // A cross on a curve at each level its quality flag calls bad or
  // probably bad.
  std::vector<Mark> flag_marks;
  std::vector<LegendEntry> legend;
  // The depth where a cut ended the read, when the file went on below it
  // (the last level kept for a cut by the depth order); its label is the
  // legend's entry for the line, clear of the data.
  std::optional<Segment> cut_line;
  Pen cut_pen;
  std::string cut_text;
  std::optional<SidePanels> panels;
};

// The picture's title for a PDF's or SVG's metadata: call sign, time and
// input file.
std::string picture_title(const TitleFields& f);

inline constexpr double kPictureWidth = 800;
inline constexpr double kPictureHeight = 1000;
// The page with the panels beside the profile, which keeps its 800 units.
inline constexpr double kPanelsWidth = 1500;

// The title fields of the run's cast.
TitleFields title_fields(const Run& run);

// The layout of the run's cast on a page of width x height; the curves are
// thinned to rows `resolution` high (thin_to_rows). With panels (and
// salinity) the profile takes the page's first 800 units and the panels
// the rest.
CastPictureLayout lay_out_cast_picture(const Run& run, double width = kPictureWidth,
                                       double height = kPictureHeight, double resolution = 1.0,
                                       bool panels = false);

// Whether the run's picture has the panels: the setting asks for them and
// the cast has salinity.
bool picture_has_panels(const Run& run);

// Keeps, of each row of the page `resolution` high, the first and last
// point and those of the least and greatest x, in their order: the curve
// drawn at that resolution looks the same.
std::vector<PicturePoint> thin_to_rows(const std::vector<PicturePoint>& points, double resolution);

}  // namespace profsnd
