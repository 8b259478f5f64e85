#pragma once
// DejaVu Sans Mono regular and bold as cairo font faces, found through fontconfig. Only
// the PDF renderer uses these.
#include <cairo.h>

#include <memory>
#include <string>
#include <variant>

namespace platform::printing {

struct FontFaceRelease {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceRelease>;

struct PrinterFonts {
  FontFace regular;
  FontFace bold;
};

// Both faces, or the German message saying what is missing and which package brings it.
// Fontconfig always offers some font; a face of another family or weight counts as missing.
[[nodiscard]] std::variant<PrinterFonts, std::string> find_printer_fonts();

}  // namespace platform::printing
