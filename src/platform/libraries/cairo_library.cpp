// The cairo library. cairo.h, cairo-svg.h and cairo-pdf.h give the types
// only: every function comes from libcairo through dlopen, the first time a
// picture is drawn.
#include "platform/libraries/cairo_library.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <vector>
#include <numbers>

#include "platform/libraries/loaded_library.h"
#include "platform/libraries/png_library.h"

namespace profsnd {

// The cairo functions the program uses, looked up once.
struct CairoApi {
  // Set by load_cairo_from once the library opens; from then on the table owns the handle and
  // closes it when destroyed. The function pointers hold only while the library is loaded, so the
  // table has to outlive a canvas drawn through it.
  void* library = nullptr;
  // decltype reads the function's type from cairo's header without using the function, so the
  // table has the exact signature and the program still links without libcairo.
  decltype(&cairo_image_surface_create) image_surface_create = nullptr;
  decltype(&cairo_svg_surface_create_for_stream) svg_surface_create_for_stream = nullptr;
  decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
  decltype(&cairo_surface_write_to_png_stream) surface_write_to_png_stream = nullptr;
  decltype(&cairo_surface_flush) surface_flush = nullptr;
  decltype(&cairo_image_surface_get_data) image_surface_get_data = nullptr;
  decltype(&cairo_image_surface_get_stride) image_surface_get_stride = nullptr;
  decltype(&cairo_image_surface_get_width) image_surface_get_width = nullptr;
  decltype(&cairo_image_surface_get_height) image_surface_get_height = nullptr;
  decltype(&cairo_surface_finish) surface_finish = nullptr;
  decltype(&cairo_surface_status) surface_status = nullptr;
  decltype(&cairo_surface_destroy) surface_destroy = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_status) status = nullptr;
  decltype(&cairo_status_to_string) status_to_string = nullptr;
  decltype(&cairo_save) save = nullptr;
  decltype(&cairo_restore) restore = nullptr;
  decltype(&cairo_set_source_rgb) set_source_rgb = nullptr;
  decltype(&cairo_set_line_width) set_line_width = nullptr;
  decltype(&cairo_set_line_join) set_line_join = nullptr;
  decltype(&cairo_set_dash) set_dash = nullptr;
  decltype(&cairo_new_path) new_path = nullptr;
  decltype(&cairo_move_to) move_to = nullptr;
  decltype(&cairo_line_to) line_to = nullptr;
  decltype(&cairo_close_path) close_path = nullptr;
  decltype(&cairo_rectangle) rectangle = nullptr;
  decltype(&cairo_arc) arc = nullptr;
  decltype(&cairo_stroke) stroke = nullptr;
  decltype(&cairo_fill) fill = nullptr;
  decltype(&cairo_fill_preserve) fill_preserve = nullptr;
  decltype(&cairo_paint) paint = nullptr;
  decltype(&cairo_clip) clip = nullptr;
  decltype(&cairo_rotate) rotate = nullptr;
  decltype(&cairo_scale) scale = nullptr;
  decltype(&cairo_select_font_face) select_font_face = nullptr;
  decltype(&cairo_set_font_size) set_font_size = nullptr;
  decltype(&cairo_text_extents) text_extents = nullptr;
  decltype(&cairo_show_text) show_text = nullptr;
  // Since cairo 1.16; a cairo without them draws the same page without its
  // title and with the SVG in points.
  decltype(&cairo_svg_surface_set_document_unit) svg_surface_set_document_unit = nullptr;
  decltype(&cairo_pdf_surface_set_metadata) pdf_surface_set_metadata = nullptr;
  // DejaVu Sans read by FreeType from its file, so that fontconfig does not
  // read its configuration at every picture; null where cairo or FreeType
  // lacks what it takes, or the font is not installed (the toy font
  // interface then finds a face through fontconfig).
  decltype(&cairo_set_font_face) set_font_face = nullptr;
  cairo_font_face_t* regular_face = nullptr;
  cairo_font_face_t* bold_face = nullptr;

  ~CairoApi() {
    // The cached library stays loaded until the program ends; a library
    // loaded for one test is given back with its table.
    if (library) dlclose(library);
  }
};

namespace {

// cairo's stream writer: the file's bytes go on the end of a string.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

cairo_t* context(void* cr) { return static_cast<cairo_t*>(cr); }
cairo_surface_t* surface(void* s) { return static_cast<cairo_surface_t*>(s); }

// The files of fonts-dejavu-core.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The two faces of DejaVu Sans through FreeType (the library cairo itself
// is linked with), kept for the rest of the run.
void load_dejavu(void* cairo, CairoApi& a) {
  // Needed only while the faces are made, so it stays out of the table. The early returns below
  // leave both faces null, which does not fail the load: font() then asks for the face by name.
  decltype(&cairo_ft_font_face_create_for_ft_face) create_face = nullptr;
  if (!look_up(cairo, create_face, "cairo_ft_font_face_create_for_ft_face") ||
      !look_up(cairo, a.set_font_face, "cairo_set_font_face"))
    return;
  std::string why;
  // The reason in why is dropped, as text can be drawn without FreeType. The handle is not given
  // back, since the faces made below go on using FreeType's code.
  void* freetype = open_library("libfreetype.so.6", why);
  if (!freetype) return;
  decltype(&FT_Init_FreeType) init = nullptr;
  decltype(&FT_New_Face) new_face = nullptr;
  if (!look_up(freetype, init, "FT_Init_FreeType") || !look_up(freetype, new_face, "FT_New_Face"))
    return;
  FT_Library library = nullptr;
  FT_Face regular = nullptr, bold = nullptr;
  // FreeType returns 0 for success. Both files have to open before either face is made, so regular
  // and bold text come from the same source even where only one file is installed.
  if (init(&library) != 0 || new_face(library, kRegularFont, 0, &regular) != 0 ||
      new_face(library, kBoldFont, 0, &bold) != 0)
    return;
  // cairo uses the FreeType face without taking it over, so it must stay open as long as cairo's
  // face is in use. The 0 asks for default glyph loading.
  a.regular_face = create_face(regular, 0);
  a.bold_face = create_face(bold, 0);
}

}  // namespace

std::shared_ptr<CairoApi> load_cairo_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_shared<CairoApi>();
  // Stored before any lookup, so that leaving early destroys the table and closes the library with
  // it.
  api->library = lib;
  CairoApi& a = *api;
  // The chain stops at the first missing name, and one missing name refuses the whole library; the
  // drawing code can then call these pointers without testing them.
  bool found =
      look_up(lib, a.image_surface_create, "cairo_image_surface_create") &&
      look_up(lib, a.svg_surface_create_for_stream, "cairo_svg_surface_create_for_stream") &&
      look_up(lib, a.pdf_surface_create_for_stream, "cairo_pdf_surface_create_for_stream") &&
      look_up(lib, a.surface_write_to_png_stream, "cairo_surface_write_to_png_stream") &&
      look_up(lib, a.surface_flush, "cairo_surface_flush") &&
      look_up(lib, a.image_surface_get_data, "cairo_image_surface_get_data") &&
      look_up(lib, a.image_surface_get_stride, "cairo_image_surface_get_stride") &&
      look_up(lib, a.image_surface_get_width, "cairo_image_surface_get_width") &&
      look_up(lib, a.image_surface_get_height, "cairo_image_surface_get_height") &&
      look_up(lib, a.surface_finish, "cairo_surface_finish") &&
      look_up(lib, a.surface_status, "cairo_surface_status") &&
      look_up(lib, a.surface_destroy, "cairo_surface_destroy") &&
      look_up(lib, a.create, "cairo_create") && look_up(lib, a.destroy, "cairo_destroy") &&
      look_up(lib, a.status, "cairo_status") &&
      look_up(lib, a.status_to_string, "cairo_status_to_string") &&
      look_up(lib, a.save, "cairo_save") && look_up(lib, a.restore, "cairo_restore") &&
      look_up(lib, a.set_source_rgb, "cairo_set_source_rgb") &&
      look_up(lib, a.set_line_width, "cairo_set_line_width") &&
      look_up(lib, a.set_line_join, "cairo_set_line_join") &&
      look_up(lib, a.set_dash, "cairo_set_dash") && look_up(lib, a.new_path, "cairo_new_path") &&
      look_up(lib, a.move_to, "cairo_move_to") && look_up(lib, a.line_to, "cairo_line_to") &&
      look_up(lib, a.close_path, "cairo_close_path") &&
      look_up(lib, a.rectangle, "cairo_rectangle") && look_up(lib, a.arc, "cairo_arc") &&
      look_up(lib, a.stroke, "cairo_stroke") && look_up(lib, a.fill, "cairo_fill") &&
      look_up(lib, a.fill_preserve, "cairo_fill_preserve") &&
      look_up(lib, a.paint, "cairo_paint") && look_up(lib, a.clip, "cairo_clip") &&
      look_up(lib, a.rotate, "cairo_rotate") && look_up(lib, a.scale, "cairo_scale") &&
      look_up(lib, a.select_font_face, "cairo_select_font_face") &&
      look_up(lib, a.set_font_size, "cairo_set_font_size") &&
      look_up(lib, a.text_extents, "cairo_text_extents") &&
      look_up(lib, a.show_text, "cairo_show_text");
  if (!found) {
    why = std::string(library) +
          " lacks a function this program uses (a cairo without its SVG and PDF surfaces)";
    return nullptr;
  }
  // The results are not checked here: the constructor and set_title test these two pointers before
  // they call them.
  look_up(lib, a.svg_surface_set_document_unit, "cairo_svg_surface_set_document_unit");
  look_up(lib, a.pdf_surface_set_metadata, "cairo_pdf_surface_set_metadata");
  load_dejavu(lib, a);
  return api;
}

const CairoApi* load_cairo(std::string& why) {
  // The run-time library's name; the development link where only it is
  // installed.
  return load_first<CairoApi>({"libcairo.so.2", "libcairo.so"}, load_cairo_from, why);
}

std::string cairo_library_missing(const std::string& why) {
  return "Pictures need the cairo library (Debian package " + std::string(kCairoPackage) +
         "): " + why;
}

// Makes the surface for the kind, then the one context that the drawing calls share. For SVG and
// PDF the page and the drawing are scaled by the same factor: with a width of 800 and a page_scale
// of 0.75 the page is 600 wide, and x = 800 still falls on its right edge.
CairoCanvas::CairoCanvas(const CairoApi& api, Kind kind, double width, double height,
                         double page_scale)
    : api_(api), kind_(kind) {
  switch (kind) {
    // Whole pixels, rounded to the nearest: a width of 640.6 gives 641. page_scale has no effect
    // on a PNG, neither here nor on the context.
    case Kind::png:
      // Opaque pixels: the page is painted white first.
      surface_ = api.image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(width)),
                                          static_cast<int>(std::lround(height)));
      break;
    case Kind::svg:
      // cairo keeps the address of bytes_ and appends to it until the surface is finished, so the
      // canvas has to stay where it is in memory.
      surface_ = api.svg_surface_create_for_stream(append_bytes, &bytes_, width * page_scale,
                                                   height * page_scale);
      // The page's size in pixels, as a browser shows it, not in points.
      if (api.svg_surface_set_document_unit)
        api.svg_surface_set_document_unit(surface(surface_), CAIRO_SVG_UNIT_PX);
      break;
    case Kind::pdf:
      surface_ = api.pdf_surface_create_for_stream(append_bytes, &bytes_, width * page_scale,
                                                   height * page_scale);
      break;
  }
  // cairo gives an object in an error state rather than null; the state
  // carries over to the context and shows at finish.
  cr_ = api.create(surface(surface_));
  api.set_line_join(context(cr_), CAIRO_LINE_JOIN_ROUND);
  if (kind != Kind::png && page_scale != 1.0) api.scale(context(cr_), page_scale, page_scale);
}

CairoCanvas::~CairoCanvas() {
  // A vector surface that was never finished is finished by cairo when its last reference goes,
  // and may still write to bytes_, which lives until this body has ended.
  api_.destroy(context(cr_));
  api_.surface_destroy(surface(surface_));
}

void CairoCanvas::set_colour(double r, double g, double b) {
  api_.set_source_rgb(context(cr_), r, g, b);
}

void CairoCanvas::set_line(double width, std::span<const double> dashes) {
  api_.set_line_width(context(cr_), width);
  // An empty span gives a count of 0, which turns dashing off, so a call without dashes also ends
  // an earlier pattern. A negative length, or lengths that are all zero, puts the context in an
  // error state that finish reports.
  api_.set_dash(context(cr_), dashes.data(), static_cast<int>(dashes.size()), 0);
}

void CairoCanvas::move_to(double x, double y) { api_.move_to(context(cr_), x, y); }
void CairoCanvas::line_to(double x, double y) { api_.line_to(context(cr_), x, y); }
void CairoCanvas::close_path() { api_.close_path(context(cr_)); }
void CairoCanvas::rectangle(double x, double y, double w, double h) {
  api_.rectangle(context(cr_), x, y, w, h);
}
void CairoCanvas::circle(double x, double y, double r) {
  // Starting a new path drops what was being built; without it cairo would draw a line from the
  // current point to the start of the arc.
  api_.new_path(context(cr_));
  api_.arc(context(cr_), x, y, r, 0, 2 * std::numbers::pi);
  api_.close_path(context(cr_));
}
// stroke and fill use up the path, so a shape that needs both is filled with fill_preserve first
// and then stroked.
void CairoCanvas::stroke() { api_.stroke(context(cr_)); }
void CairoCanvas::fill() { api_.fill(context(cr_)); }
void CairoCanvas::fill_preserve() { api_.fill_preserve(context(cr_)); }
void CairoCanvas::paint() { api_.paint(context(cr_)); }

void CairoCanvas::clip(double x, double y, double w, double h) {
  // The save lets unclip bring the old clip back; colour, line and font settings made in between
  // are undone with it. A path still open on entry would join the rectangle in the clip, so it has
  // to be empty. Nested clips leave only the area they share.
  api_.save(context(cr_));
  api_.rectangle(context(cr_), x, y, w, h);
  api_.clip(context(cr_));
}
// Needs a clip before it: a restore without its save is an error in cairo, and finish would then
// give no file.
void CairoCanvas::unclip() { api_.restore(context(cr_)); }

void CairoCanvas::font(double size, bool bold) {
  if (cairo_font_face_t* face = bold ? api_.bold_face : api_.regular_face)
    api_.set_font_face(context(cr_), face);
  else
    api_.select_font_face(context(cr_), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                          bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  api_.set_font_size(context(cr_), size);
}

// The advance is how far the pen moves, so blanks at the ends count, which the width of the ink
// would leave out. The call leaves this font selected in the context, and text relies on that for
// its show_text.
double CairoCanvas::text_width(std::string_view utf8, double size, bool bold) {
  font(size, bold);
  const std::string s(utf8);
  cairo_text_extents_t e{};
  api_.text_extents(context(cr_), s.c_str(), &e);
  return e.x_advance;
}

void CairoCanvas::text(std::string_view utf8, double x, double y, double size, bool bold,
                       Align align, bool upright) {
  const double width = text_width(utf8, size, bold);
  // How far before the anchor the text begins. At width 40 it is 0 for left, 20 for centre and 40
  // for right, so centred on x = 100 the text runs from 80 to 120.
  const double shift = align == Align::left ? 0 : align == Align::centre ? width / 2 : width;
  const std::string s(utf8);
  cairo_t* c = context(cr_);
  api_.save(c);
  api_.new_path(c);
  // The current point stays where it is in device space when the frame
  // turns, so upright text runs up from it.
  if (upright) {
    // Up is smaller y, so the start moves down by the shift: centred on y = 100 at width 40, the
    // text starts at 120 and ends at 80.
    api_.move_to(c, x, y + shift);
    api_.rotate(c, -std::numbers::pi / 2);
  } else {
    api_.move_to(c, x - shift, y);
  }
  api_.show_text(c, s.c_str());
  api_.restore(c);
  // restore undoes the rotation but not the path, and show_text leaves a current point behind;
  // clearing it keeps the next shape from starting at the text.
  api_.new_path(c);
}

std::string CairoCanvas::png_of_image(const PngApi& png, std::string& why) {
  cairo_surface_t* image = surface(surface_);
  // cairo may hold drawing back; the pixels in memory are complete only after a flush.
  api_.surface_flush(image);
  const unsigned char* data = api_.image_surface_get_data(image);
  const int stride = api_.image_surface_get_stride(image);
  const int width = api_.image_surface_get_width(image);
  const int height = api_.image_surface_get_height(image);
  if (!data || width <= 0 || height <= 0) {
    why = "no picture";
    return {};
  }
  // cairo's RGB24 pixels are 32-bit words 0x00RRGGBB in the machine's order.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Rows are found by the stride, which counts bytes, not pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::uint8_t* out = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      // Each cast keeps the low eight bits: 0x00336699 gives 0x33, 0x66 and 0x99. Shifting the
      // whole word gives red, green, blue whatever the machine's byte order.
      out[3 * x] = static_cast<std::uint8_t>(p >> 16);
      out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(p);
    }
  }
  return encode_png_rgb_fast(png, width, height, rgb.data(), static_cast<std::size_t>(width) * 3, why);
}

namespace {

// Escapes text for the inside of an XML element. It goes through the input once, so the ampersands
// it writes are not escaped again; quotes pass unchanged, so the result does not suit an attribute
// value.
std::string xml_text(std::string_view text) {
  std::string s;
  for (char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      default: s += c;
    }
  }
  return s;
}

}  // namespace

void CairoCanvas::set_title(std::string_view utf8) {
  // Kept because an SVG gets its title only in finish; a PDF is given it here, before its surface
  // is finished.
  title_ = std::string(utf8);
  if (kind_ == Kind::pdf && api_.pdf_surface_set_metadata)
    api_.pdf_surface_set_metadata(surface(surface_), CAIRO_PDF_METADATA_TITLE, title_.c_str());
}

std::string CairoCanvas::finish(std::string& why) {
  if (finished_) {
    why = "the picture was finished already";
    return {};
  }
  // Set before anything can fail, so a second call is refused even after an error and cannot
  // return bytes that were already moved out.
  finished_ = true;
  cairo_status_t status = api_.status(context(cr_));
  if (status == CAIRO_STATUS_SUCCESS && kind_ == Kind::png) {
    std::string png_why;
    // Where libpng does not load, png_why is dropped and cairo's own writer does the work below; a
    // libpng that loads but fails is an error, with no second attempt.
    if (const PngApi* png = load_png(png_why)) {
      // libpng written fast; cairo's own writer leaves libpng to try every
      // filter on every row at zlib's default level.
      bytes_ = png_of_image(*png, png_why);
      if (bytes_.empty()) {
        why = "libpng could not write the picture: " + png_why;
        return {};
      }
      return std::move(bytes_);
    }
    status = api_.surface_write_to_png_stream(surface(surface_), append_bytes, &bytes_);
  }
  if (status == CAIRO_STATUS_SUCCESS) {
    // Finishing makes cairo write the rest of an SVG or PDF, so bytes_ is complete only after it,
    // and a failure in that last part shows in the status read next.
    api_.surface_finish(surface(surface_));
    status = api_.surface_status(surface(surface_));
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    why = std::string("cairo could not draw the picture: ") + api_.status_to_string(status);
    return {};
  }
  // cairo writes no title into an SVG: it goes first inside the root element.
  if (kind_ == Kind::svg && !title_.empty()) {
    // The search for the closing bracket starts at the root element, because an XML declaration
    // before it has a bracket of its own. If either is not found, the file goes out unchanged.
    const auto root = bytes_.find("<svg");
    const auto open_end = root == std::string::npos ? root : bytes_.find('>', root);
    if (open_end != std::string::npos)
      bytes_.insert(open_end + 1, "\n<title>" + xml_text(title_) + "</title>");
  }
  return std::move(bytes_);
}

}  // namespace profsnd
