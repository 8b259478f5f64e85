#pragma once
// The printed sheets as a PDF: A4 portrait, one page per sheet, drawn on cairo's PDF
// surface in DejaVu Sans Mono (bold for characters struck twice), found through
// fontconfig and embedded with their Unicode map, so that text tools read the page as
// it was printed.
//
//   const auto pdf = platform::printing::render_pdf(platform::printing::print_stream(bytes), {"Vertrag K4711"});
//   if (!pdf.ok()) show(pdf.error); else save(pdf.bytes);
//
// The grid: 80 columns at 12 characters per inch (6 pt each, 480 pt) and 66 lines at 6
// lines per inch (12 pt each, 792 pt) on the 595 × 842 pt sheet: ten columns (21 mm) left,
// 20 mm right, the lines centred with 9 mm above and below. The glyphs are scaled so that
// their advance is exactly one column and the font's height (ascent and descent) exactly
// one line: the box-drawing characters overlap their neighbours slightly in both
// directions, so that frames and rules join without gaps.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printing/paper.h"

namespace platform::printing {

namespace sheet {
inline constexpr double width_pt = 595.276;   // A4: 210 mm
inline constexpr double height_pt = 841.890;  // 297 mm
inline constexpr double column_pt = 6.0;      // 12 characters per inch
inline constexpr double line_pt = 12.0;       // 6 lines per inch
inline constexpr double left_pt = 10 * column_pt;
inline constexpr double top_pt = (height_pt - paper::lines * line_pt) / 2;
static_assert(width_pt - left_pt - paper::columns * column_pt > 55 && top_pt > 24,
              "the grid must leave margins that a printer keeps");
}  // namespace sheet

inline constexpr std::string_view font_family = "DejaVu Sans Mono";

// The document information of the PDF.
struct DocumentInfo {
  std::string title;  // UTF-8; none when empty
  std::string creator = "ORDALIS";
  std::chrono::system_clock::time_point created = std::chrono::system_clock::now();
};

struct Pdf {
  std::string bytes;
  std::string error;  // German, UTF-8: why there is no PDF
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Refuses a printout without any sheet or with too many, and fonts that are missing.
[[nodiscard]] Pdf render_pdf(const Printout& printout, const DocumentInfo& info);

// Why the PDF cannot be drawn on this machine (fonts missing), or nullopt.
[[nodiscard]] std::optional<std::string> fonts_missing();

// Frees what fontconfig and cairo keep from one PDF to the next (fonts, caches). For the
// end of a program, when no PDF is being made, so that leak checkers see nothing left; a
// later PDF finds everything again.
void release_font_caches();

// The creation date as the PDF metadata takes it, in local time: "2026-03-05T14:30:00+01:00".
[[nodiscard]] std::string iso_date(std::chrono::system_clock::time_point t);

}  // namespace platform::printing
