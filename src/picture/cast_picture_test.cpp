// The picture of a cast: its layout as the code decides it (axes, ticks,
// legend, title, cut), the text of a PDF, the pixels of a PNG, the curves
// thinned to the page, the missing library. PROFSND_PICTURE_DIR=folder keeps
// the PNGs of three real casts there for a look.
#include "picture/cast_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "picture/picture_layout.h"
#include "platform/libraries/png_library.h"
#include "profile/cnv_reader.h"
#include "profile/instrument_readers.h"
#include "profile/pressure_to_depth.h"
#include "plot/profile_plot.h"
#include "qc/seawater.h"
#include "qc/inflection_points.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// A CTD cast of six levels with a halocline, four of them selected, and a
// read cut below the last.
void fill_fixed_cast(Run& run) {
  const float depth[] = {2.0f, 50.0f, 120.0f, 200.0f, 350.0f, 500.0f};
  const float temperature[] = {28.0f, 27.5f, 18.0f, 12.0f, 8.0f, 5.0f};
  const float salinity[] = {34.9f, 35.0f, 36.3f, 35.8f, 35.2f, 35.0f};
  StationHeader& h = run.header;
  h.level_count = 6;
  for (int i = 1; i <= 6; ++i) {
    run.profile.depth(i) = depth[i - 1];
    run.profile.temperature(i) = temperature[i - 1];
    run.profile.salinity(i) = salinity[i - 1];
  }
  h.point_count = 4;
  const int levels[] = {1, 3, 4, 6}, kinds[] = {1, 2, 3, 0};
  for (int k = 1; k <= 4; ++k) {
    h.point_level[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(levels[k - 1]);
    h.point_kind[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(kinds[k - 1]);
  }
  h.call_sign = "KAOU";
  h.year = 2024;
  h.month = 6;
  h.day = 1;
  h.hour = 9;
  h.minute = 26;
  h.lat_degrees = 47;
  h.lat_minutes = 31;
  h.lat_minutes_read = 30.5f;
  h.lat_hemisphere = 'N';
  h.lon_degrees = 10;
  h.lon_minutes = 15;
  h.lon_minutes_read = 15.2f;
  h.lon_hemisphere = 'E';
  h.vertical_code = 'M';
  h.input_name = "CAST0007.CNV";
  run.instrument.source = InstrumentSource::seabird;
  run.input_files = {"in/cast0007.cnv"};
  h.output_name = "out/CAST0007.TES";
  h.temp_tolerance = 0.01f;
  h.salt_tolerance = 0.04f;
  run.instrument.station = "17";
  run.instrument.serial = "1234";
  // Cut by a spike of 35.5 degrees at 512.3 m; the file goes on to 1000 m.
  ReadEnd& end = run.read_end;
  end.cut = true;
  end.depth = 512.3f;
  end.file_end = 1000.0f;
  end.deepest = 1000.0f;
  end.unread = 4;
  end.what = "Maximum temperature 34.0";
  end.limit = kMaxTemp;
  end.limit_value = 34.0f;
  end.value = 35.5f;
  end.rest_depth = {512.3f, 600.0f, 800.0f, 1000.0f};
  end.rest_temperature = {35.5f, 4.5f, 4.0f, 3.5f};
  end.rest_salinity = {35.0f, 34.95f, 34.9f, 34.9f};
}

std::vector<std::string> labels_of(const Axis& a) {
  std::vector<std::string> labels;
  for (const AxisTick& t : a.ticks) labels.push_back(t.label.text);
  return labels;
}

TEST(CastPictureLayout, AxesTicksLegendTitleAndCutOfAFixedCast) {
  TestRun t;
  fill_fixed_cast(t.run);
  const CastPictureLayout p = lay_out_cast_picture(t.run);

  EXPECT_EQ(p.temperature.title.text, "Temperature (\u00b0C, ITS-90)");
  // The levels kept choose the scales, not the rest of the file below the cut.
  EXPECT_EQ(labels_of(p.temperature),
            (std::vector<std::string>{"5", "10", "15", "20", "25", "30"}));
  ASSERT_TRUE(p.salinity);
  EXPECT_EQ(p.salinity->title.text, "Practical salinity (PSS-78)");
  EXPECT_EQ(labels_of(*p.salinity),
            (std::vector<std::string>{"34.5", "35.0", "35.5", "36.0", "36.5"}));
  // The depth axis reaches the deepest level of the file.
  EXPECT_EQ(p.depth.title.text, "Depth (m)");
  EXPECT_EQ(labels_of(p.depth), (std::vector<std::string>{"0", "200", "400", "600", "800", "1000"}));
  // Salinity above the frame, temperature below it, depth downwards; the
  // ends of the depth axis inside the frame, so no mark straddles its lines.
  EXPECT_LT(p.salinity->ticks[0].label.at.y, p.frame_top);
  EXPECT_GT(p.temperature.ticks[0].label.at.y, p.frame_bottom);
  EXPECT_GT(p.depth.ticks.front().position, p.frame_top + 4);
  EXPECT_LT(p.depth.ticks.back().position, p.frame_bottom - 4);

  const TitleFields& f = p.fields;
  EXPECT_EQ(f.call_sign, "KAOU");
  EXPECT_EQ(f.time, "2024-06-01T09:26Z");
  EXPECT_EQ(f.position, "47\u00b030.50'N 10\u00b015.20'E");
  EXPECT_EQ(f.instrument, "Sea-Bird CTD");
  EXPECT_EQ(f.file, "in/cast0007.cnv");
  EXPECT_EQ(f.report, "out/CAST0007.TES");
  EXPECT_EQ(f.station, "17");
  EXPECT_EQ(f.serial, "1234");
  EXPECT_EQ(f.tolerances, "0.01 \u00b0C and 0.04");
  std::vector<std::string> title;
  for (const Label& l : p.title) title.push_back(l.text);
  EXPECT_EQ(title, (std::vector<std::string>{
                       "KAOU   2024-06-01T09:26Z", "47\u00b030.50'N 10\u00b015.20'E   Sea-Bird CTD",
                       "input in/cast0007.cnv   report out/CAST0007.TES",
                       "station 17   probe serial 1234   tolerances 0.01 \u00b0C and 0.04"}));

  const std::string cut =
      "Cut by Maximum temperature 34.0 \u00b0C: 35.5 \u00b0C at 512.3 m; the file reaches 1000.0 m, "
      "4 levels unread";
  EXPECT_EQ(p.cut_text, cut);
  std::vector<std::string> legend;
  for (const LegendEntry& e : p.legend) legend.push_back(e.text);
  EXPECT_EQ(legend, (std::vector<std::string>{
                        "Temperature", "Practical salinity", "below the cut, not in the report", cut,
                        "T level", "S level", "B level (T and S)",
                        "no letter: ends of the last stretch",
                        "filled: on the curve of the letter's variable; open: on the other"}));
  // Every legend entry on the page, below the frame and its axis.
  for (const LegendEntry& e : p.legend) {
    EXPECT_GT(e.label.at.y, p.temperature.title.at.y + 10) << e.text;
    EXPECT_LT(e.label.at.y, p.height) << e.text;
    EXPECT_LT(e.label.at.x + 6.4 * static_cast<double>(e.text.size()), p.width) << e.text;
  }

  ASSERT_TRUE(p.cut_line);
  const double depth_from = p.depth.ticks.front().position, depth_to = p.depth.ticks.back().position;
  EXPECT_NEAR(p.cut_line->from.y, depth_from + (depth_to - depth_from) * 512.3 / 1000, 0.01);
  // The rest as dots from the last level kept to the file's deepest level;
  // the cut level's 35.5 and the 4.5 to 3.5 below it, beyond the scale, at
  // the frame's edges.
  ASSERT_TRUE(p.rest_temperature_curve && p.rest_salinity_curve);
  EXPECT_TRUE(p.rest_temperature_curve->dots);
  std::vector<PicturePoint> rest;
  for (const auto& run : p.rest_temperature_curve->runs) rest.insert(rest.end(), run.begin(), run.end());
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_NEAR(rest[1].x, p.temperature.ticks.back().position, 0.01);
  for (std::size_t i = 2; i < rest.size(); ++i)
    EXPECT_NEAR(rest[i].x, p.temperature.ticks.front().position, 0.01);
  EXPECT_NEAR(rest.back().y, depth_to, 0.01);

  // Each selected level on both curves, its kind by shape, filled on the
  // curve of the variable its letter names.
  ASSERT_EQ(p.marks.size(), 8u);
  EXPECT_EQ(p.marks[0].shape, MarkShape::circle);
  EXPECT_TRUE(p.marks[0].filled);
  EXPECT_FALSE(p.marks[1].filled);
  EXPECT_EQ(p.marks[2].shape, MarkShape::square);
  EXPECT_FALSE(p.marks[2].filled);
  EXPECT_TRUE(p.marks[3].filled);
  EXPECT_EQ(p.marks[4].shape, MarkShape::diamond);
  EXPECT_TRUE(p.marks[4].filled && p.marks[5].filled);
  EXPECT_EQ(p.marks[6].shape, MarkShape::triangle);
  for (const Mark& m : p.marks) {
    EXPECT_GE(m.at.x, p.frame_left + 4);
    EXPECT_LE(m.at.x, p.frame_right - 4);
    EXPECT_GE(m.at.y, p.frame_top + 4);
    EXPECT_LE(m.at.y, p.frame_bottom - 4);
  }
}

// The cut's label in the units of the limit that cut: a pressure cast's
// depths in metres with their pressures in brackets, the depth limit in
// decibars with its depth; the depth order's line at the last level kept.
TEST(CastPictureLayout, CutLabelsNameTheLimitItsUnitAndTheValueMet) {
  TestRun t;
  fill_fixed_cast(t.run);
  ReadEnd& end = t.run.read_end;
  end.limit = kMinTempGrad;
  end.limit_value = -2.0f;
  end.value = -11.74f;
  end.depth = 13.8f;
  EXPECT_EQ(lay_out_cast_picture(t.run).cut_text,
            "Cut by Min temp grad/meter \u22122.0 \u00b0C/m: \u221211.7 \u00b0C/m at 13.8 m; the file "
            "reaches 1000.0 m, 4 levels unread");
  // A value met that rounds to the limit gets the decimals that tell them apart.
  end.value = -2.04f;
  EXPECT_NE(lay_out_cast_picture(t.run).cut_text.find(": \u22122.04 \u00b0C/m at"), std::string::npos);

  t.run.header.vertical_code = 'D';
  end.limit = kMaxDepth;
  end.limit_value = 1100.0f;
  end.depth = 1093.4f;
  end.depth_pressure = 1102.0f;
  end.deepest = 2405.3f;
  end.deepest_pressure = 2430.0f;
  end.file_end = 272.5f;
  const CastPictureLayout deep = lay_out_cast_picture(t.run);
  // Too long for one row of the legend: the cut, then what the file holds.
  std::vector<std::string> legend;
  for (const LegendEntry& e : deep.legend) legend.push_back(e.text);
  EXPECT_NE(std::find(legend.begin(), legend.end(), "the file reaches 2405.3 m (2430.0 dbar) and ends at 272.5 m, 4 levels unread"), legend.end());
  EXPECT_EQ(deep.cut_text,
            "Cut by Maximum depth 1100.0 dbar (" +
                fixed_decimals(depth_at_pressure(t.run.header, 1100.0f), 1) +
                " m) at 1093.4 m (1102.0 dbar); the file reaches 2405.3 m (2430.0 dbar) and ends at "
                "272.5 m, 4 levels unread");

  t.run.header.vertical_code = 'M';
  end = ReadEnd{};
  end.cut = true;
  end.what = "the depth order";
  end.depth = 480.0f;
  end.deepest = 500.0f;
  end.file_end = 480.0f;
  end.unread = 1;
  end.rest_depth = {480.0f};
  end.rest_temperature = {5.0f};
  end.rest_salinity = {35.0f};
  const CastPictureLayout order = lay_out_cast_picture(t.run);
  EXPECT_EQ(order.cut_text,
            "Cut by the depth order at 480.0 m, above the last level kept (500.0 m); the file reaches "
            "500.0 m and ends at 480.0 m, 1 level unread");
  ASSERT_TRUE(order.cut_line);
  EXPECT_NEAR(order.cut_line->from.y, order.depth.ticks.back().position, 0.01);
}

// Levels a quality check flagged bad or probably bad are crossed on the
// curve of their variable, and the legend names each flag shown.
TEST(CastPictureLayout, FlaggedLevelsAreCrossedAndExplained) {
  TestRun t;
  fill_fixed_cast(t.run);
  t.run.level_flags.temperature = {1, 1, 4, 1, 1, 1};
  t.run.level_flags.salinity = {1, 3, 1, 1, 1, 1};
  const CastPictureLayout p = lay_out_cast_picture(t.run);
  ASSERT_EQ(p.flag_marks.size(), 2u);
  EXPECT_EQ(p.flag_marks[0].shape, MarkShape::cross);
  EXPECT_NEAR(p.flag_marks[0].at.x, p.marks[2].at.x, 0.01);  // level 3's temperature
  std::vector<std::string> legend;
  for (const LegendEntry& e : p.legend) legend.push_back(e.text);
  EXPECT_EQ(legend.back(), "flagged probably bad");
  EXPECT_EQ(legend[legend.size() - 2], "flagged bad");
  t.run.level_flags = LevelFlags{};
  EXPECT_TRUE(lay_out_cast_picture(t.run).flag_marks.empty());
}

TEST(CastPictureLayout, TitleFieldsFallBackWhereTheHeaderSaysNothing) {
  TestRun t;
  fill_fixed_cast(t.run);
  StationHeader& h = t.run.header;
  h.call_sign = kNoCallSign;
  t.run.settings.call_sign = "ship1";
  h.lat_minutes = 30;
  h.lat_minutes_read = 17.0f;  // another cast's fraction: the whole minutes stand
  t.run.instrument.probe = "XCTD-1";
  t.run.instrument.recorder = "MK21";
  TitleFields f = title_fields(t.run);
  EXPECT_EQ(f.call_sign, "SHIP1");  // in capitals, as the message names the ship
  EXPECT_EQ(f.position, "47\u00b030.00'N 10\u00b015.20'E");
  EXPECT_EQ(f.instrument, "XCTD-1, MK21");
  // Minutes that round up to 60 are written as the next degree, as the
  // report carries them.
  h.lat_degrees = 40, h.lat_minutes = 60, h.lat_minutes_read = 59.998f;
  h.lon_degrees = 70, h.lon_minutes = 60, h.lon_minutes_read = 60.0f;
  EXPECT_EQ(title_fields(t.run).position, "41\u00b000.00'N 71\u00b000.00'E");
  h.lat_minutes = 59, h.lat_minutes_read = 59.4f;
  EXPECT_EQ(title_fields(t.run).position.substr(0, 10), "40\u00b059.40'");
  t.run.settings.call_sign = "";
  h.call_sign = "         ";
  EXPECT_EQ(title_fields(t.run).call_sign, "no call sign");
  // A name in Windows-1252 is drawn as UTF-8, which is all cairo takes.
  t.run.input_files = {"MAR\311E.EDF"};  // 0xC9, E with an acute accent
  EXPECT_EQ(title_fields(t.run).file, "MAR\u00c9E.EDF");
  std::string why;
  EXPECT_NE(draw_cast_picture(t.run, PictureFormat::pdf, why), "") << why;
}

TEST(CastPictureLayout, ThinnedCurveKeepsTheExtremesOfEveryRow) {
  std::vector<PicturePoint> zigzag;
  for (int i = 0; i < 1000; ++i) zigzag.push_back({100.0 + (i % 7) * (i % 2 ? 1 : -1), i * 0.01});
  const std::vector<PicturePoint> thin = thin_to_rows(zigzag, 1.0);
  EXPECT_LE(thin.size(), 40u);
  for (int row = 0; row < 10; ++row) {
    double least = 1e9, most = -1e9, kept_least = 1e9, kept_most = -1e9;
    for (const PicturePoint& q : zigzag)
      if (static_cast<int>(q.y) == row) least = std::min(least, q.x), most = std::max(most, q.x);
    for (const PicturePoint& q : thin)
      if (static_cast<int>(q.y) == row)
        kept_least = std::min(kept_least, q.x), kept_most = std::max(kept_most, q.x);
    EXPECT_EQ(least, kept_least) << row;
    EXPECT_EQ(most, kept_most) << row;
  }
  EXPECT_EQ(thin.front().y, zigzag.front().y);
  EXPECT_EQ(thin.back().y, zigzag.back().y);
}

TEST(CastPicture, FormatByTheFilesExtension) {
  EXPECT_EQ(picture_format_of("cast.png"), PictureFormat::png);
  EXPECT_EQ(picture_format_of("out/CAST.SVG"), PictureFormat::svg);
  EXPECT_EQ(picture_format_of("a.b.Pdf"), PictureFormat::pdf);
  EXPECT_EQ(picture_format_of("cast.jpg"), std::nullopt);
  EXPECT_EQ(picture_format_of("png"), std::nullopt);
  EXPECT_EQ(picture_format_of("dir.png/cast"), std::nullopt);
}

const CairoApi* no_cairo(std::string& why) {
  why = "libcairo.so.2: cannot open shared object file";
  return nullptr;
}

TEST(CastPicture, MissingLibraryGivesItsReasonAndNoBytes) {
  TestRun t;
  fill_fixed_cast(t.run);
  std::string why;
  EXPECT_EQ(draw_cast_picture(t.run, PictureFormat::png, why, no_cairo), "");
  EXPECT_EQ(
      why,
      "Pictures need the cairo library (Debian package libcairo2): libcairo.so.2: cannot open "
      "shared object file");
  std::string absent;
  EXPECT_EQ(load_cairo_from("libcairo-not-here.so.2", absent), nullptr);
  EXPECT_NE(absent.find("libcairo-not-here.so.2"), std::string::npos) << absent;
}

std::string picture_of(const Run& run, PictureFormat format) {
  std::string why;
  std::string bytes = draw_cast_picture(run, format, why);
  EXPECT_FALSE(bytes.empty()) << why;
  return bytes;
}

// Keeps the picture where PROFSND_PICTURE_DIR asks, to be looked at.
void keep(const std::string& name, const std::string& bytes) {
  if (const char* dir = std::getenv("PROFSND_PICTURE_DIR"); dir && *dir)
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << bytes;
}

// The text of a PDF as pdftotext extracts it.
std::string pdf_text(const TempDir& dir, const std::string& pdf) {
  dir.write("cast.pdf", pdf);
  const std::string command =
      "pdftotext -enc UTF-8 " + dir.file("cast.pdf") + " " + dir.file("cast.txt");
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return testing::read_text(dir.file("cast.txt"));
}

TEST(CastPicture, PdfHoldsTheLabelsAndTitleFields) {
  TestRun t;
  fill_fixed_cast(t.run);
  const std::string pdf = picture_of(t.run, PictureFormat::pdf);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  keep("fixed.pdf", pdf);
  TempDir dir;
  const std::string text = pdf_text(dir, pdf);
  for (const char* s :
       {"Temperature (\u00b0C, ITS-90)", "Practical salinity (PSS-78)", "Depth (m)", "34.5", "36.5",
        "30", "600", "KAOU", "2024-06-01T09:26Z", "47\u00b030.50'N", "10\u00b015.20'E",
        "Sea-Bird CTD", "input in/cast0007.cnv", "report out/CAST0007.TES", "station 17",
        "tolerances 0.01 \u00b0C and 0.04", "B level (T and S)", "no letter: ends of the last stretch",
        "filled: on the curve of the letter's variable; open: on the other",
        "below the cut, not in the report",
        "Cut by Maximum temperature 34.0 \u00b0C: 35.5 \u00b0C at 512.3 m; the file reaches 1000.0 m"})
    EXPECT_NE(text.find(s), std::string::npos) << s << " not in:\n" << text;
  // A page that prints whole on A4 and on Letter.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 576 720 ]"), std::string::npos);
  // The title in the metadata of both vector formats, the SVG in pixels.
  const std::string title = "KAOU 2024-06-01T09:26Z in/cast0007.cnv";
  TempDir info_dir;
  info_dir.write("cast.pdf", pdf);
  const std::string info = info_dir.file("info.txt");
  ASSERT_EQ(std::system(("pdfinfo " + info_dir.file("cast.pdf") + " > " + info).c_str()), 0);
  EXPECT_NE(testing::read_text(info).find("Title:           " + title), std::string::npos)
      << testing::read_text(info);
  const std::string svg = picture_of(t.run, PictureFormat::svg);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("width=\"800px\" height=\"1000px\""), std::string::npos) << svg.substr(0, 300);
  EXPECT_NE(svg.find("<title>" + title + "</title>"), std::string::npos) << svg.substr(0, 300);
  keep("fixed.svg", svg);
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Whether the pixel is close to a colour (the middle of an anti-aliased
  // line of two pixels takes it almost exactly).
  bool near(int x, int y, Colour c) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return std::abs(p[0] - c.r * 255) < 14 && std::abs(p[1] - c.g * 255) < 14 &&
           std::abs(p[2] - c.b * 255) < 14;
  }
};

Pixels read_back(const std::string& png) {
  TempDir dir;
  dir.write("cast.png", png);
  std::string why;
  const PngApi* api = load_png(why);
  Pixels p{800, 1000, {}};
  if (!api || !read_png_rgb(*api, dir.file("cast.png"), p.width, p.height, p.rgb, why))
    ADD_FAILURE() << why;
  return p;
}

// How many pixels of a colour lie in rows top to bottom, and their columns.
struct Found {
  int count = 0, left = 1 << 20, right = -1;
};
Found find_colour(const Pixels& px, Colour c, int top, int bottom) {
  Found f;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < px.width; ++x)
      if (px.near(x, y, c)) ++f.count, f.left = std::min(f.left, x), f.right = std::max(f.right, x);
  return f;
}
// Within the frame's rows, clear of its top and bottom lines.
Found find_in_frame(const Pixels& px, Colour c, const CastPictureLayout& layout) {
  return find_colour(px, c, static_cast<int>(layout.frame_top) + 2,
                     static_cast<int>(layout.frame_bottom) - 1);
}

// The three formats of one cast agree pixel by pixel within antialiasing:
// the PDF rendered by poppler and the SVG by librsvg at the PNG's size, each
// pixel near one of the same colour in the PNG, within a pixel's reach.
TEST(CastPicture, PngSvgAndPdfOfOneCastAgree) {
  TestRun t;
  fill_fixed_cast(t.run);
  t.run.level_flags.temperature = {1, 1, 4, 1, 1, 1};
  TempDir dir;
  dir.write("cast.pdf", picture_of(t.run, PictureFormat::pdf));
  dir.write("cast.svg", picture_of(t.run, PictureFormat::svg));
  const std::string pdf_render = "pdftoppm -r 100 -png -singlefile " + dir.file("cast.pdf") + " " +
                                 dir.file("from-pdf");
  const std::string svg_render =
      "rsvg-convert -o " + dir.file("from-svg.png") + " " + dir.file("cast.svg");
  ASSERT_EQ(std::system(pdf_render.c_str()), 0) << pdf_render;
  ASSERT_EQ(std::system(svg_render.c_str()), 0) << svg_render;
  const Pixels png = read_back(picture_of(t.run, PictureFormat::png));
  ASSERT_FALSE(png.rgb.empty());
  // Where the layout's texts lie (their widths estimated generously).
  const CastPictureLayout layout = lay_out_cast_picture(t.run);
  std::vector<bool> text(800 * 1000, false);
  auto cover = [&](const Label& l) {
    const double w = 0.7 * l.size * static_cast<double>(l.text.size()) + 4, h = l.size * 1.4;
    double x0 = l.align == Label::Align::left ? l.at.x : l.align == Label::Align::centre ? l.at.x - w / 2 : l.at.x - w;
    double y0 = l.at.y - l.size * 1.1, x1 = x0 + w, y1 = y0 + h;
    if (l.upright) x0 = l.at.x - l.size * 1.1, x1 = l.at.x + l.size * 0.4, y0 = l.at.y - w / 2, y1 = l.at.y + w / 2;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(1000, static_cast<int>(y1) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(800, static_cast<int>(x1) + 1); ++x)
        text[static_cast<std::size_t>(y) * 800 + x] = true;
  };
  for (const Label& l : layout.title) cover(l);
  for (const Axis* a : {&layout.depth, &layout.temperature, &*layout.salinity}) {
    cover(a->title);
    for (const AxisTick& tick : a->ticks) cover(tick.label);
  }
  for (const LegendEntry& e : layout.legend) cover(e.label);
  for (const char* render : {"from-pdf.png", "from-svg.png"}) {
    SCOPED_TRACE(render);
    std::string why;
    Pixels other{800, 1000, {}};
    ASSERT_TRUE(read_png_rgb(*load_png(why), dir.file(render), 800, 1000, other.rgb, why)) << why;
    // Each pixel of the drawing against the pixels within two of it in the
    // other: lines that one renderer snaps half a pixel away, and dashes it
    // ends a pixel sooner, still meet.
    // The texts are left aside: the renderers hint glyphs each their own
    // way (and pdftotext reads the texts above).
    auto channel = [](const Pixels& p, int x, int y, int c) {
      return static_cast<int>(p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + c]);
    };
    long apart = 0, inked = 0;
    std::vector<std::uint8_t> mask(800 * 1000, 255);
    for (int y = 2; y < 998; ++y)
      for (int x = 2; x < 798; ++x) {
        if (text[static_cast<std::size_t>(y) * 800 + x]) continue;
        if (channel(png, x, y, 0) + channel(png, x, y, 1) + channel(png, x, y, 2) < 700) ++inked;
        int best = 1 << 20;
        for (int dy = -2; dy <= 2 && best > 96; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            int worst = 0;
            for (int c = 0; c < 3; ++c)
              worst = std::max(worst, std::abs(channel(png, x, y, c) - channel(other, x + dx, y + dy, c)));
            best = std::min(best, worst);
          }
        if (best > 96) ++apart, mask[static_cast<std::size_t>(y) * 800 + x] = 0;
      }
    // Where they differ, for a look.
    const PngPicture picture{800, 1000, PngPicture::Pixels::grey, mask, {}};
    keep(std::string("apart-") + render, encode_png(*load_png(why), picture, why));
    // poppler ends the dashes of the cut line where cairo's image does not
    // (some 300 pixels); a curve, a mark or a line missing or moved is
    // thousands.
    EXPECT_GT(inked, 10000);
    EXPECT_LT(apart, inked / 25) << apart << " of " << inked << " inked pixels apart";
  }
}

// A level whose neighbours hold no value is a curve of one point, drawn as
// a dot.
TEST(CastPicture, PngShowsALoneLevelOfACurve) {
  TestRun t;
  fill_fixed_cast(t.run);
  for (int i : {1, 3, 4, 5, 6}) t.run.profile.salinity(i) = std::nanf("");
  const CastPictureLayout layout = lay_out_cast_picture(t.run);
  ASSERT_TRUE(layout.salinity_curve);
  ASSERT_EQ(layout.salinity_curve->runs.size(), 1u);
  ASSERT_EQ(layout.salinity_curve->runs[0].size(), 1u);
  const Pixels px = read_back(picture_of(t.run, PictureFormat::png));
  ASSERT_FALSE(px.rgb.empty());
  EXPECT_GE(find_in_frame(px, kSalinityColour, layout).count, 2);
}

TEST(CastPicture, PngShowsBothCurvesInsideTheFrame) {
  TestRun t;
  fill_fixed_cast(t.run);
  const CastPictureLayout layout = lay_out_cast_picture(t.run);
  const std::string png = picture_of(t.run, PictureFormat::png);
  keep("fixed.png", png);
  const Pixels px = read_back(png);
  ASSERT_FALSE(px.rgb.empty());
  const double quarter = (layout.frame_right - layout.frame_left) / 4;
  for (Colour c : {kSalinityColour, kTemperatureColour}) {
    const Found f = find_in_frame(px, c, layout);
    EXPECT_GT(f.count, 300);
    EXPECT_GT(f.left, layout.frame_left);
    EXPECT_LT(f.right, layout.frame_right);
    // Spread over the frame, not pressed against one side.
    EXPECT_LT(f.left, layout.frame_left + quarter);
    EXPECT_GT(f.right, layout.frame_right - quarter);
  }
}

// A real cast read as the main sequence reads it, its levels selected.
enum class Reader { cnv, sippican, tsk };
void read_cast(TestRun& t, Reader reader, const std::string& fixture) {
  Run& run = t.run;
  const std::string path = testing::source_path(fixture);
  run.header.input_name = path.substr(path.find_last_of('/') + 1);
  ASSERT_EQ(run.data_file.open(path), 0) << path;
  if (reader == Reader::cnv) {
    run.instrument.source = InstrumentSource::seabird;
    run.header.vertical_code = 'D';
    read_cnv_file(run);
  } else {
    run.instrument.source = reader == Reader::tsk ? InstrumentSource::tsk : InstrumentSource::sippican;
    run.header.vertical_code = 'M';
    (reader == Reader::tsk ? read_tsk_header : read_sippican_header)(run);
  }
  run.data_file.close();
  ASSERT_EQ(run.header.status, 0) << t.transcript();
  if (run.header.vertical_code == 'D') pressure_to_depth(run);
  select_inflection_points(run, kMaxPoints);
  ASSERT_GT(run.header.point_count, 1) << t.transcript();
}

TEST(CastPicture, RealCastsCtdXctdAndXbt) {
  const std::string answers(40, '\n');
  {
    TestRun t(answers);
    // A basin's fresh surface water: the salinity limit an operator would set.
    t.run.limits[kMinSalt] = 25.0f;
    ASSERT_NO_FATAL_FAILURE(read_cast(t, Reader::cnv, "tests/fixtures/layouts/BED0302.CNV"));
    // Its temperature column is t068C.
    EXPECT_EQ(lay_out_cast_picture(t.run).temperature.title.text, "Temperature (\u00b0C, IPTS-68)");
    const std::string png = picture_of(t.run, PictureFormat::png);
    keep("ctd.png", png);
    EXPECT_GT(find_in_frame(read_back(png), kSalinityColour, lay_out_cast_picture(t.run)).count,
              300);
  }
  {
    TestRun t(answers);
    ASSERT_NO_FATAL_FAILURE(read_cast(t, Reader::sippican, "tests/fixtures/edf/mk21/C3_00010.EDF"));
    const CastPictureLayout layout = lay_out_cast_picture(t.run);
    EXPECT_EQ(layout.fields.instrument.substr(0, 6), "XCTD-1");
    EXPECT_EQ(layout.fields.station, "10");  // "Sequence #    :  10"
    // Cut at 74.8 m by a wire spike; the file goes on to 1681 m, greyed.
    EXPECT_NE(layout.cut_text.find("the file reaches 1681.1 m"), std::string::npos) << layout.cut_text;
    ASSERT_TRUE(layout.rest_salinity_curve);
    const std::string png = picture_of(t.run, PictureFormat::png);
    keep("xctd.png", png);
    EXPECT_GT(find_in_frame(read_back(png), kSalinityColour, layout).count, 150);
  }
  {
    TestRun t(answers);
    ASSERT_NO_FATAL_FAILURE(read_cast(t, Reader::sippican, "tests/fixtures/edf/mk21/T7_00070.EDF"));
    ASSERT_TRUE(t.run.temperature_only);
    const CastPictureLayout layout = lay_out_cast_picture(t.run);
    EXPECT_FALSE(layout.salinity || layout.salinity_curve);
    const std::string png = picture_of(t.run, PictureFormat::png);
    keep("xbt.png", png);
    const Pixels px = read_back(png);
    EXPECT_EQ(find_colour(px, kSalinityColour, 0, px.height).count, 0);
    EXPECT_GT(find_in_frame(px, kTemperatureColour, layout).count, 300);
  }
}

// A cut cast's value scales are chosen from the levels kept, which the
// operator decides on: a tail of the file's wire break or of its warm deck
// water does not push them to one edge. The depth axis still reaches the
// file's deepest level, and the rest beyond a scale lies along the frame's
// edge, never off it.
TEST(CastPictureLayout, ScalesOfACutCastFromTheLevelsKept) {
  const struct {
    Reader reader;
    const char* fixture;
  } casts[] = {
      {Reader::tsk, "tests/fixtures/layouts/XCTD-SZ07120220620_all.CTD"},  // salinity tail to 10
      {Reader::sippican, "tests/fixtures/edf/mk21/C3_00010.EDF"},         // temperature tail to 0
      {Reader::sippican, "tests/fixtures/edf/mk21/T7_00070.EDF"},         // a 35.5 degree tail
  };
  for (const auto& cast : casts) {
    SCOPED_TRACE(cast.fixture);
    TestRun t(std::string(40, '\n'));
    ASSERT_NO_FATAL_FAILURE(read_cast(t, cast.reader, cast.fixture));
    const profsnd::Run& run = t.run;
    ASSERT_TRUE(run.read_end.cut);
    ASSERT_FALSE(run.read_end.rest_depth.empty());
    const CastPictureLayout p = lay_out_cast_picture(run);
    const std::string name = cast.fixture;
    keep("cut-" + name.substr(name.find_last_of('/') + 1) + ".png", picture_of(run, PictureFormat::png));
    ValueRange temperature, salinity;
    for (int i = 1; i <= run.header.level_count; ++i) {
      temperature.take(run.profile.temperature(i));
      salinity.take(run.profile.salinity(i));
    }
    // Round ticks around the kept values, less than a step beyond them.
    auto around_kept = [](const TickScale& s, const ValueRange& kept) {
      EXPECT_LE(s.first, kept.low);
      EXPECT_GT(s.first, kept.low - s.step);
      EXPECT_GE(s.last, kept.high);
      EXPECT_LT(s.last, kept.high + s.step);
    };
    around_kept(p.temperature.scale, temperature);
    ASSERT_EQ(run.temperature_only, !p.salinity);
    if (p.salinity) around_kept(p.salinity->scale, salinity);
    const float deepest = *std::max_element(run.read_end.rest_depth.begin(), run.read_end.rest_depth.end());
    EXPECT_GE(p.depth.scale.last, deepest);
    // Every dot of the rest inside the frame, the tail along an edge.
    long at_edge = 0;
    for (const auto& curve : {p.rest_temperature_curve, p.rest_salinity_curve}) {
      if (!curve) continue;
      for (const auto& dots : curve->runs)
        for (const PicturePoint& q : dots) {
          EXPECT_GT(q.x, p.frame_left);
          EXPECT_LT(q.x, p.frame_right);
          EXPECT_LE(q.y, p.frame_bottom);
          if (q.x - p.frame_left < 13 || p.frame_right - q.x < 13) ++at_edge;
        }
    }
    EXPECT_GT(at_edge, 10);
  }
}

// With picture-layout = panels: potential density against the profile's
// depth axis and the T-S diagram with its isopycnals beside the profile,
// which keeps its place; a cast without salinity keeps the single panel.
TEST(CastPictureLayout, PanelsOfPotentialDensityAndTheTsDiagram) {
  TestRun t;
  fill_fixed_cast(t.run);
  t.run.settings.picture_panels = true;
  ASSERT_TRUE(picture_has_panels(t.run));
  const CastPictureLayout single = lay_out_cast_picture(t.run);
  EXPECT_FALSE(single.panels);
  const CastPictureLayout p = lay_out_cast_picture(t.run, kPanelsWidth, kPictureHeight, 1.0, true);
  ASSERT_TRUE(p.panels);
  const SidePanels& s = *p.panels;
  EXPECT_EQ(p.frame_right, single.frame_right);
  EXPECT_GT(s.density_left, p.frame_right);
  EXPECT_GT(s.ts_left, s.density_right);
  EXPECT_LE(s.ts_right, p.width);
  EXPECT_EQ(s.density.title.text, "\u03c3\u03b8 (kg/m\u00b3)");
  EXPECT_EQ(s.ts_temperature.title.text, "Potential temperature \u03b8 (\u00b0C)");
  // The first level's potential density (34.9 and 28 degrees at 2 m: about
  // 22.3 kg/m^3 by EOS-80), placed on its scale and at its depth.
  ASSERT_EQ(s.density_curve.runs.size(), 1u);
  const PicturePoint top = s.density_curve.runs[0].front();
  const double expected = sigma_theta(34.9, t68_from_t90(28.0), 2.0);
  EXPECT_NEAR(expected, 22.3, 0.05);
  const TickScale& d = s.density.scale;
  EXPECT_NEAR(top.x, s.density_left + 12 + (expected - d.first) / (d.last - d.first) * (s.density_right - s.density_left - 24), 0.01);
  EXPECT_NEAR(top.y, p.depth.ticks.front().position + (p.depth.ticks.back().position - p.depth.ticks.front().position) * 2 / 1000, 0.01);
  for (const auto& run : s.density_curve.runs)
    for (const PicturePoint& q : run) {
      EXPECT_GE(q.x, s.density_left);
      EXPECT_LE(q.x, s.density_right);
    }
  ASSERT_EQ(s.ts_curve.runs.size(), 1u);
  EXPECT_EQ(s.ts_curve.runs[0].size(), 6u);
  for (const PicturePoint& q : s.ts_curve.runs[0]) {
    EXPECT_GE(q.x, s.ts_left);
    EXPECT_LE(q.x, s.ts_right);
    EXPECT_GE(q.y, s.ts_top);
    EXPECT_LE(q.y, s.ts_bottom);
  }
  // Isopycnals at round values, labelled, each point on its sigma-theta.
  ASSERT_GE(s.isopycnals.size(), 3u);
  for (const Isopycnal& line : s.isopycnals) {
    EXPECT_EQ(line.label.text, fixed_decimals(line.sigma, s.isopycnals.size() > 1 &&
                                                               std::fmod(line.sigma, 1.0) == 0 ? 0 : 1));
    const PicturePoint q = line.runs.front().front();
    const TickScale& sal = s.ts_salinity.scale;
    const TickScale& th = s.ts_temperature.scale;
    const double salinity = sal.first + (q.x - s.ts_left - 12) / (s.ts_right - s.ts_left - 24) * (sal.last - sal.first);
    const double theta = th.first + (s.ts_bottom - 12 - q.y) / (s.ts_bottom - s.ts_top - 24) * (th.last - th.first);
    EXPECT_NEAR(sigma_theta(salinity, t68_from_t90(theta), 0), line.sigma, 0.01) << line.sigma;
  }
  std::string why;
  const std::string pdf = draw_cast_picture(t.run, PictureFormat::pdf, why);
  ASSERT_FALSE(pdf.empty()) << why;
  keep("panels.pdf", pdf);
  keep("panels.png", picture_of(t.run, PictureFormat::png));
  TempDir dir;
  const std::string text = pdf_text(dir, pdf);
  for (const char* part : {"\u03c3\u03b8 (kg/m\u00b3)", "Potential temperature", "\u03c3\u03b8 and isopycnals (EOS-80)"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " not in:\n" << text;
  // The page in landscape, 11 inches wide.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 792 528 ]"), std::string::npos);

  t.run.temperature_only = true;
  EXPECT_FALSE(picture_has_panels(t.run));
  EXPECT_FALSE(lay_out_cast_picture(t.run, kPanelsWidth, kPictureHeight, 1.0, true).panels);
}

}  // namespace
}  // namespace profsnd
