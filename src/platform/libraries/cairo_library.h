// The cairo graphics library for the pictures of a cast, loaded at run time
// the first time a picture is drawn, so that a machine without it still
// writes reports and a run without pictures never loads it. CairoCanvas is
// the small part of the library the program uses: a page of PNG, SVG or PDF
// drawn with lines, shapes and text, and finished as the bytes of its file.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace profsnd {

struct CairoApi;
struct PngApi;

// The Debian package that holds the run-time library, for the operator's
// message when it is missing.
inline constexpr std::string_view kCairoPackage = "libcairo2";

// Loads libcairo the first time it is called; nullptr, with the reason in
// why, when the library cannot be loaded.
const CairoApi* load_cairo(std::string& why);
// Loads the named library file (not cached): tests name one that is absent.
std::shared_ptr<CairoApi> load_cairo_from(const char* library, std::string& why);

// How the picture code finds the library: load_cairo, or a test's stand-in.
using CairoLoader = const CairoApi* (*)(std::string& why);

// The operator's reason when the library could not be loaded (why is what
// load_cairo said), naming the package to install.
std::string cairo_library_missing(const std::string& why);

// One page drawn through cairo: an ARGB image written as PNG, or an SVG or
// PDF page (sizes in points, times page_scale for the page itself: the
// drawing is scaled to it). Coordinates are the drawing's, y downwards;
// drawing is anti-aliased.
class CairoCanvas {
 public:
  enum class Kind { png, svg, pdf };
  enum class Align { left, centre, right };

  CairoCanvas(const CairoApi& api, Kind kind, double width, double height,
              double page_scale = 1.0);
  ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void set_colour(double r, double g, double b);
  // Line width and dash pattern (on and off lengths; empty for solid).
  void set_line(double width, std::span<const double> dashes = {});
  void move_to(double x, double y);
  void line_to(double x, double y);
  void close_path();
  void rectangle(double x, double y, double w, double h);
  void circle(double x, double y, double r);
  void stroke();
  void fill();
  // Fills the path and keeps it for a stroke in another colour.
  void fill_preserve();
  void paint();
  // Limits the drawing to a rectangle until unclip.
  void clip(double x, double y, double w, double h);
  void unclip();

  // Text in DejaVu Sans (fontconfig finds another sans face where it is
  // missing): its baseline begins, is centred or ends at (x, y) by align;
  // turned a quarter anticlockwise when upright.
  void text(std::string_view utf8, double x, double y, double size, bool bold, Align align,
            bool upright = false);
  // The advance width of a text at a size.
  double text_width(std::string_view utf8, double size, bool bold);

  // The document's title (PDF metadata, the SVG's title element); a PNG has
  // none.
  void set_title(std::string_view utf8);

  // The bytes of the finished file; empty, with the reason in why, when
  // cairo failed anywhere. The canvas is finished afterwards.
  std::string finish(std::string& why);

 private:
  void font(double size, bool bold);
  // The image of a PNG canvas as a PNG file, through libpng.
  std::string png_of_image(const PngApi& png, std::string& why);

  const CairoApi& api_;
  Kind kind_;
  void* surface_ = nullptr;
  void* cr_ = nullptr;
  std::string bytes_;
  std::string title_;
  bool finished_ = false;
};

}  // namespace profsnd
