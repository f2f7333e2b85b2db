// Drawing the layout of a cast's picture with cairo: one walk over the
// layout, in the order things lie on each other (ground, grid, frame, axes,
// curves, marks, cut, title, legend). Where things go is the layout's.
#include "picture/cast_picture.h"

#include <cctype>

#include "picture/picture_layout.h"

namespace profsnd {

namespace {

using Align = CairoCanvas::Align;

// Curves of a vector page keep their points to a tenth of a point or so, to
// stay smooth when zoomed; a PNG needs one row per pixel.
constexpr double kVectorResolution = 0.25;
constexpr double kMarkSize = 4.2;
// A PDF page of 8 x 10 inches (576 x 720 points), which prints whole on A4
// and on Letter; the layout's 800 x 1000 units are scaled to it.
constexpr double kPdfPageScale = 0.72;
constexpr double kPanelsPdfWidth = 792;  // points: 11 inches

void use_pen(CairoCanvas& c, const Pen& pen) {
  c.set_colour(pen.colour.r, pen.colour.g, pen.colour.b);
  c.set_line(pen.width, pen.dashes);
}

void stroke_segment(CairoCanvas& c, const Segment& s) {
  c.move_to(s.from.x, s.from.y);
  c.line_to(s.to.x, s.to.y);
  c.stroke();
}

void draw_label(CairoCanvas& c, const Label& l) {
  const Align align = l.align == Label::Align::left     ? Align::left
                      : l.align == Label::Align::centre ? Align::centre
                                                        : Align::right;
  if (l.backed) {
    const double w = c.text_width(l.text, l.size, l.bold);
    const double x = align == Align::left     ? l.at.x
                     : align == Align::centre ? l.at.x - w / 2
                                              : l.at.x - w;
    c.set_colour(1, 1, 1);
    c.rectangle(x - 3, l.at.y - l.size, w + 6, l.size * 1.35);
    c.fill();
  }
  c.set_colour(l.colour.r, l.colour.g, l.colour.b);
  c.text(l.text, l.at.x, l.at.y, l.size, l.bold, align, l.upright);
}

void draw_mark(CairoCanvas& c, const Mark& m, const Pen& outline) {
  const double r = kMarkSize, x = m.at.x, y = m.at.y;
  switch (m.shape) {
    case MarkShape::circle:
      c.circle(x, y, r);
      break;
    case MarkShape::square:
      c.rectangle(x - r * 0.9, y - r * 0.9, r * 1.8, r * 1.8);
      break;
    case MarkShape::diamond:
      c.move_to(x, y - r * 1.3);
      c.line_to(x + r * 1.3, y);
      c.line_to(x, y + r * 1.3);
      c.line_to(x - r * 1.3, y);
      c.close_path();
      break;
    case MarkShape::triangle:
      c.move_to(x, y - r * 1.2);
      c.line_to(x + r * 1.1, y + r * 0.8);
      c.line_to(x - r * 1.1, y + r * 0.8);
      c.close_path();
      break;
    case MarkShape::cross:
      // Two strokes, no inside: the curve stays seen through it.
      c.set_colour(m.colour.r, m.colour.g, m.colour.b);
      c.set_line(outline.width * 2);
      c.move_to(x - r * 1.3, y - r * 1.3);
      c.line_to(x + r * 1.3, y + r * 1.3);
      c.move_to(x + r * 1.3, y - r * 1.3);
      c.line_to(x - r * 1.3, y + r * 1.3);
      c.stroke();
      return;
  }
  // An open mark is white inside, so the curve does not run through it.
  if (m.filled)
    c.set_colour(m.colour.r, m.colour.g, m.colour.b);
  else
    c.set_colour(1, 1, 1);
  c.fill_preserve();
  c.set_colour(m.colour.r, m.colour.g, m.colour.b);
  c.set_line(outline.width);
  c.stroke();
}

void draw_axis(CairoCanvas& c, const Axis& a, const Pen& pen) {
  use_pen(c, pen);
  for (const AxisTick& t : a.ticks) stroke_segment(c, t.mark);
  for (const AxisTick& t : a.ticks) draw_label(c, t.label);
  draw_label(c, a.title);
}

void draw_curve(CairoCanvas& c, const Curve& curve) {
  use_pen(c, curve.pen);
  if (curve.dots) {
    // One path of small squares, filled at once.
    const double r = curve.pen.width / 2;
    for (const auto& run : curve.runs)
      for (const PicturePoint& q : run) c.rectangle(q.x - r, q.y - r, 2 * r, 2 * r);
    c.fill();
    return;
  }
  for (const auto& run : curve.runs) {
    if (run.empty()) continue;
    // A run of one level is a dot twice the line's width, to be seen: a
    // line of no length would draw nothing.
    if (run.size() == 1) {
      c.circle(run.front().x, run.front().y, curve.pen.width);
      c.fill();
      continue;
    }
    c.move_to(run.front().x, run.front().y);
    for (std::size_t i = 1; i < run.size(); ++i) c.line_to(run[i].x, run[i].y);
    c.stroke();
  }
}

void draw_panels(CairoCanvas& c, const CastPictureLayout& p, const SidePanels& s) {
  c.clip(s.density_left, p.frame_top, s.density_right - s.density_left, p.frame_bottom - p.frame_top);
  draw_curve(c, s.density_curve);
  c.unclip();
  c.clip(s.ts_left, s.ts_top, s.ts_right - s.ts_left, s.ts_bottom - s.ts_top);
  use_pen(c, s.isopycnal_pen);
  for (const Isopycnal& line : s.isopycnals)
    for (const auto& run : line.runs) {
      c.move_to(run.front().x, run.front().y);
      for (std::size_t i = 1; i < run.size(); ++i) c.line_to(run[i].x, run[i].y);
      c.stroke();
    }
  draw_curve(c, s.ts_curve);
  c.unclip();
  for (const Isopycnal& line : s.isopycnals) draw_label(c, line.label);

  use_pen(c, p.frame_pen);
  c.rectangle(s.density_left, p.frame_top, s.density_right - s.density_left, p.frame_bottom - p.frame_top);
  c.stroke();
  c.rectangle(s.ts_left, s.ts_top, s.ts_right - s.ts_left, s.ts_bottom - s.ts_top);
  c.stroke();
  draw_axis(c, s.density, p.frame_pen);
  draw_axis(c, s.ts_salinity, p.frame_pen);
  draw_axis(c, s.ts_temperature, p.frame_pen);
}

void draw_layout(CairoCanvas& c, const CastPictureLayout& p) {
  c.set_colour(1, 1, 1);
  c.paint();
  use_pen(c, p.grid_pen);
  for (const Segment& s : p.grid) stroke_segment(c, s);

  c.clip(p.frame_left, p.frame_top, p.frame_right - p.frame_left, p.frame_bottom - p.frame_top);
  if (p.rest_salinity_curve) draw_curve(c, *p.rest_salinity_curve);
  if (p.rest_temperature_curve) draw_curve(c, *p.rest_temperature_curve);
  if (p.salinity_curve) draw_curve(c, *p.salinity_curve);
  draw_curve(c, p.temperature_curve);
  if (p.cut_line) {
    use_pen(c, p.cut_pen);
    stroke_segment(c, *p.cut_line);
  }
  c.unclip();
  for (const Mark& m : p.marks) draw_mark(c, m, p.mark_pen);
  for (const Mark& m : p.flag_marks) draw_mark(c, m, p.mark_pen);

  use_pen(c, p.frame_pen);
  c.rectangle(p.frame_left, p.frame_top, p.frame_right - p.frame_left,
              p.frame_bottom - p.frame_top);
  c.stroke();
  draw_axis(c, p.depth, p.frame_pen);
  draw_axis(c, p.temperature, p.frame_pen);
  if (p.salinity) draw_axis(c, *p.salinity, p.frame_pen);

  if (p.panels) draw_panels(c, p, *p.panels);

  for (const Label& l : p.title) draw_label(c, l);
  for (const LegendEntry& e : p.legend) {
    if (e.line) {
      use_pen(c, *e.line);
      stroke_segment(c, e.sample);
    }
    if (e.mark) draw_mark(c, *e.mark, p.mark_pen);
    draw_label(c, e.label);
  }
}

}  // namespace

std::optional<PictureFormat> picture_format_of(std::string_view file_name) {
  const auto dot = file_name.find_last_of('.');
  const auto slash = file_name.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::nullopt;
  std::string extension(file_name.substr(dot + 1));
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (extension == "png") return PictureFormat::png;
  if (extension == "svg") return PictureFormat::svg;
  if (extension == "pdf") return PictureFormat::pdf;
  return std::nullopt;
}

std::string draw_cast_picture(const Run& run, PictureFormat format, std::string& why,
                              CairoLoader loader) {
  std::string reason;
  const CairoApi* api = loader(reason);
  if (!api) {
    why = cairo_library_missing(reason);
    return {};
  }
  const bool png = format == PictureFormat::png;
  const bool panels = picture_has_panels(run);
  const CastPictureLayout layout =
      lay_out_cast_picture(run, panels ? kPanelsWidth : kPictureWidth, kPictureHeight,
                           png ? 1.0 : kVectorResolution, panels);
  const CairoCanvas::Kind kind = png                            ? CairoCanvas::Kind::png
                                 : format == PictureFormat::svg ? CairoCanvas::Kind::svg
                                                                : CairoCanvas::Kind::pdf;
  // The panels' page in landscape: 11 inches wide, which prints whole on A4
  // and on Letter turned.
  const double pdf_scale = panels ? kPanelsPdfWidth / kPanelsWidth : kPdfPageScale;
  CairoCanvas canvas(*api, kind, layout.width, layout.height,
                     kind == CairoCanvas::Kind::pdf ? pdf_scale : 1.0);
  canvas.set_title(picture_title(layout.fields));
  draw_layout(canvas, layout);
  return canvas.finish(why);
}

}  // namespace profsnd
