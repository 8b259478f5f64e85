/*
 * Looks up the regular and the bold face of one font family through fontconfig and wraps them as
 * cairo faces. Each lookup builds a pattern, takes fontconfig's best match and checks it, because
 * a match may be a substitute. Any failure gives an empty face, and one empty face is enough to
 * return the message instead of the fonts.
 */
#include "platform/printing/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/printing/pdf_document.h"

namespace platform::printing {
namespace {

struct PatternRelease {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

enum class Weight : bool { regular, bold };

// A font can list several family names, so they are tried by index until fontconfig has no more.
bool is_family(const FcPattern* font) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (std::string_view(reinterpret_cast<const char*>(family)) == font_family) return true;
  }
  return false;
}

// Weights from FC_WEIGHT_DEMIBOLD up to just below FC_WEIGHT_BOLD count as neither regular nor
// bold.
bool has_weight(const FcPattern* font, Weight weight) {
  int value = 0;
  if (FcPatternGetInteger(font, FC_WEIGHT, 0, &value) != FcResultMatch) return false;
  return weight == Weight::bold ? value >= FC_WEIGHT_BOLD : value < FC_WEIGHT_DEMIBOLD;
}

FontFace find_face(Weight weight) {
  Pattern wanted(FcPatternCreate());
  if (!wanted) return {};
  const std::string family(font_family);
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, weight == Weight::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions to have been applied to the pattern.
  if (FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern) == FcFalse) return {};
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  if (!found || result != FcResultMatch || !is_family(found.get()) || !has_weight(found.get(), weight)) return {};
  FontFace face(cairo_ft_font_face_create_for_pattern(found.get()));
  // On failure cairo returns an error object rather than null, so the status has to be checked
  // too.
  if (!face || cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) return {};
  return face;
}

}  // namespace

std::variant<PrinterFonts, std::string> find_printer_fonts() {
  PrinterFonts fonts{find_face(Weight::regular), find_face(Weight::bold)};
  if (fonts.regular && fonts.bold) return fonts;
  return std::string(
      "Schrift DejaVu Sans Mono (normal und fett) nicht gefunden: Paket fonts-dejavu-core "
      "installieren");
}

}  // namespace platform::printing
