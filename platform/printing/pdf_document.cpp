/*
 * Turns the struck cells of a Printout into PDF bytes held in memory. render_pdf first turns away
 * printouts it cannot print, then fits a regular and a bold face to the character grid, draws one
 * page per sheet and lets cairo hand the finished bytes to append. Failures come back as a Pdf
 * with an error text and no bytes. The fitted fonts are built anew for each PDF; what outlasts a
 * call is kept inside cairo and fontconfig until release_font_caches.
 */
#include "platform/printing/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "platform/printing/fonts.h"
#include "platform/runtime/cp437.h"

namespace platform::printing {
namespace {

// One deleter serves all four cairo handle types by overload; unique_ptr does not call it for a
// null handle.
struct Release {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
using Surface = std::unique_ptr<cairo_surface_t, Release>;
using Context = std::unique_ptr<cairo_t, Release>;
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, Release>;
using FontOptions = std::unique_ptr<cairo_font_options_t, Release>;

// One face fitted to the grid: its glyph for every code and where the baseline lies in a line.
struct GridFont {
  ScaledFont font;
  std::array<unsigned long, 256> glyph{};
  double baseline_pt = 0;
};

// With the identity matrix one font unit is one point on the page. cairo reports a failure through
// the status of the returned font, not by a null pointer, so fit_to_grid checks that status before
// relying on the font.
ScaledFont scaled(cairo_font_face_t* face, double x_size, double y_size) {
  cairo_matrix_t font_matrix;
  cairo_matrix_t ctm;
  cairo_matrix_init_scale(&font_matrix, x_size, y_size);
  cairo_matrix_init_identity(&ctm);
  // The positions come from the grid, not from the font: no hinting of the metrics.
  FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  return ScaledFont(cairo_scaled_font_create(face, &font_matrix, &ctm, options.get()));
}

// Gives 0, the font's missing-glyph index, when the conversion fails or the character does not map
// to exactly one glyph. The array belongs to the caller and is freed on both paths; it starts as
// null so that the free is harmless after a failure.
unsigned long glyph_of(cairo_scaled_font_t* font, char32_t cp) {
  std::string utf8;
  runtime::cp437::append_utf8(utf8, cp);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  unsigned long index = 0;
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                       nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1) {
    index = glyphs[0].index;
  }
  cairo_glyph_free(glyphs);
  return index;
}

// Scales the face so that one advance is one column and ascent plus descent one line.
std::optional<GridFont> fit_to_grid(cairo_font_face_t* face) {
  // At size 1 the extents are fractions of the font size, so dividing the cell size by them gives
  // the size needed.
  const ScaledFont unit = scaled(face, 1, 1);
  if (cairo_scaled_font_status(unit.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(unit.get(), &extents);
  cairo_glyph_t m{glyph_of(unit.get(), U'M'), 0, 0};
  cairo_text_extents_t m_extents;
  cairo_scaled_font_glyph_extents(unit.get(), &m, 1, &m_extents);
  const double height_em = extents.ascent + extents.descent;
  if (m_extents.x_advance <= 0 || height_em <= 0) return std::nullopt;

  // Width and height are scaled independently. A face with an advance of 0.6 and a height of 1.2
  // gets 6 / 0.6 = 10 across and 12 / 1.2 = 10 down; with an ascent of 0.9 its baseline lies 9 pt
  // below the top of the line.
  const double y_size = sheet::line_pt / height_em;
  GridFont g{scaled(face, sheet::column_pt / m_extents.x_advance, y_size), {}, extents.ascent * y_size};
  if (cairo_scaled_font_status(g.font.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  for (unsigned code = 0; code < 256; ++code) {
    g.glyph[code] = glyph_of(g.font.get(), runtime::cp437::to_unicode(static_cast<std::uint8_t>(code)));
  }
  return g;
}

// The glyphs of one font on one line, with their text for the PDF's Unicode map.
struct GlyphRun {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;

  void add(const GridFont& font, std::uint8_t code, int line, int column) {
    glyphs.push_back({font.glyph[code], sheet::left_pt + column * sheet::column_pt,
                      sheet::top_pt + line * sheet::line_pt + font.baseline_pt});
    const auto before = utf8.size();
    runtime::cp437::append_utf8(utf8, runtime::cp437::to_unicode(code));
    clusters.push_back({static_cast<int>(utf8.size() - before), 1});
  }
  void show(cairo_t* cr, const GridFont& font) {
    if (glyphs.empty()) return;
    cairo_set_scaled_font(cr, font.font.get());
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           cairo_text_cluster_flags_t{});
    // Emptied so that the same run can collect the next layer; the vectors keep their capacity.
    glyphs.clear();
    clusters.clear();
    utf8.clear();
  }
};

// Each line from left to right, the first character struck on each position first and
// those struck over it after, regular and bold apart.
void draw_sheet(cairo_t* cr, const Sheet& s, const GridFont& regular, const GridFont& bold) {
  GlyphRun normal_run;
  GlyphRun bold_run;
  for (int line = 0; line < paper::lines; ++line) {
    // Showing the runs after each layer keeps overstrikes out of the line's base text. On a line
    // without overstrikes the later layers add nothing and show() returns at once.
    for (std::size_t layer = 0; layer < Cell::max_strikes; ++layer) {
      for (int column = 0; column < paper::columns; ++column) {
        const Cell& c = s.at(line, column);
        if (layer >= c.count) continue;
        if (c.is_bold(layer)) {
          bold_run.add(bold, c.codes[layer], line, column);
        } else {
          normal_run.add(regular, c.codes[layer], line, column);
        }
      }
      normal_run.show(cr, regular);
      bold_run.show(cr, bold);
    }
  }
}

// cairo is C code, so no exception may pass through it. The returned status puts the surface into
// an error state, which render_pdf reads at the end.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

Pdf failed(std::string message) { return {{}, std::move(message)}; }

}  // namespace

std::string iso_date(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  std::array<char, 64> text{};
  const long offset_min = local.tm_gmtoff / 60;
  // The sign is printed apart from the digits because -30 / 60 is 0 and would lose it: -210
  // minutes gives "-03:30". An unconvertible time gives an empty string.
  const long magnitude = offset_min < 0 ? -offset_min : offset_min;
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset_min < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return text.data();
}

// cairo goes first, since its cached fonts hold fontconfig objects that FcFini would otherwise
// tear down under them.
void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

// Looks the fonts up only; a face that is found but cannot be fitted to the grid shows up in
// render_pdf alone.
std::optional<std::string> fonts_missing() {
  auto fonts = find_printer_fonts();
  if (auto* message = std::get_if<std::string>(&fonts)) return std::move(*message);
  return std::nullopt;
}

Pdf render_pdf(const Printout& printout, const DocumentInfo& info) {
  if (printout.too_many_sheets) {
    return failed("mehr als " + std::to_string(paper::max_sheets) + " Seiten: keine Druckdatei von ORDALIS");
  }
  if (printout.sheets.empty()) return failed("keine Seite zu drucken (leer oder nur Leerzeichen und Zeilenenden)");
  auto found = find_printer_fonts();
  if (auto* message = std::get_if<std::string>(&found)) return failed(std::move(*message));
  const auto& fonts = std::get<PrinterFonts>(found);
  const auto regular = fit_to_grid(fonts.regular.get());
  const auto bold = fit_to_grid(fonts.bold.get());
  if (!regular || !bold) return failed("Schrift DejaVu Sans Mono ist beschädigt");

  Pdf pdf;
  {
    // The surface keeps a pointer to pdf.bytes, so pdf is declared outside the block and outlives
    // it. On leaving, the context is released before the surface it draws on.
    const Surface surface(cairo_pdf_surface_create_for_stream(append, &pdf.bytes, sheet::width_pt, sheet::height_pt));
    if (!info.title.empty())
      cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
    const std::string created = iso_date(info.created);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
    const Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    for (const Sheet& s : printout.sheets) {
      draw_sheet(cr.get(), s, *regular, *bold);
      // Blank sheets are shown too, which keeps the page count equal to the sheet count.
      cairo_show_page(cr.get());
    }
    const cairo_status_t drawn = cairo_status(cr.get());
    // Finishing writes the rest of the document through append, so the surface status is final
    // only afterwards. An earlier drawing error takes precedence, and on failure the partial bytes
    // are dropped.
    cairo_surface_finish(surface.get());
    const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      return failed(std::string("PDF nicht erzeugt: ") + cairo_status_to_string(status));
    }
  }
  return pdf;
}

}  // namespace platform::printing
