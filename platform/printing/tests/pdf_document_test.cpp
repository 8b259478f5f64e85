/*
 * Checks the path from a raw print stream to a finished PDF. Most tests send bytes through
 * render(), which turns them into sheets with print_stream() and draws them with render_pdf().
 * Where the pages themselves matter, saved() puts the bytes into a temporary folder and Poppler's
 * tools read them back, so the expectations rest on a second reader of the format. The font and
 * date checks call their functions directly and need no PDF.
 */
#include "platform/printing/pdf_document.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/printing/fonts.h"
#include "platform/runtime/cp437.h"
#include "platform/testing/pdf_tools.h"
#include "platform/testing/test_files.h"

namespace platform::printing {
namespace {

using testing::layout_rows;
using testing::pdf_info;
using testing::run_tool;
using testing::TempDir;

Pdf render(std::string_view stream, const DocumentInfo& info = {"Vertrag"}) {
  return render_pdf(print_stream({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}), info);
}

std::filesystem::path saved(const TempDir& dir, const Pdf& pdf, const std::string& name = "out.pdf") {
  testing::write_file(dir / name, pdf.bytes);
  return dir / name;
}

// The expected text rows start with these ten blanks: the layout extraction shows the sheet's left
// margin as spaces.
const std::string margin(10, ' ');

// Each code is turned into UTF-8 and then into glyphs, at identity scale because only the glyph
// index counts, not its size. Index 0 is the glyph a font shows for a character it lacks, so a
// nonzero index proves coverage.
TEST(PdfDocument, EveryPrintableCodeHasAGlyphInBothFaces) {
  auto found = find_printer_fonts();
  // On failure the variant holds a string instead of the fonts, which becomes the test's message.
  ASSERT_TRUE(std::holds_alternative<PrinterFonts>(found)) << std::get<std::string>(found);
  const auto& fonts = std::get<PrinterFonts>(found);
  for (cairo_font_face_t* face : {fonts.regular.get(), fonts.bold.get()}) {
    cairo_matrix_t unit, ctm;
    cairo_matrix_init_identity(&unit);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &unit, &ctm, options);
    for (unsigned code = 0x21; code <= 0xFE; ++code) {
      std::string utf8;
      runtime::cp437::append_utf8(utf8, runtime::cp437::to_unicode(static_cast<std::uint8_t>(code)));
      // A null pointer makes cairo allocate the glyph array itself, hence the cairo_glyph_free()
      // below.
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                       nullptr, nullptr);
      EXPECT_TRUE(count == 1 && glyphs[0].index != 0) << "code " << std::hex << code << " " << utf8;
      cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
  }
}

TEST(PdfDocument, MetadataTitleCreatorAndDate) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  TempDir dir;
  const auto when = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{11};
  const auto pdf = saved(dir, render("x\f", {"Vertrag K4711 Müller", "ORDALIS", when}));
  EXPECT_EQ(pdf_info(pdf, "Title:"), "Vertrag K4711 Müller");
  EXPECT_EQ(pdf_info(pdf, "Creator:"), "ORDALIS");
  EXPECT_EQ(pdf_info(pdf, "Page size:"), "595.276 x 841.89 pts (A4)");
  const auto created = run_tool({"pdfinfo", "-isodates", pdf.string()}).out;
  const auto date = iso_date(when);  // local time, whatever the zone
  // The first 19 characters are date and time to the second, as in "2026-03-05T12:00:00"; the zone
  // offset after them is left out of the comparison.
  EXPECT_NE(created.find("CreationDate:    " + date.substr(0, 19)), std::string::npos) << created << date;
}

TEST(PdfDocument, IsoDateCarriesTheZoneOffset) {
  const auto t = std::chrono::sys_days{std::chrono::year{2026} / 7 / 1};
  const std::string d = iso_date(t);
  // 25 characters: 10 for the date, the T, 8 for the time and 6 for an offset such as +02:00. That
  // puts the sign at index 19 and the colon at 22.
  ASSERT_EQ(d.size(), 25u) << d;
  EXPECT_EQ(d[10], 'T');
  EXPECT_TRUE(d[19] == '+' || d[19] == '-') << d;
  EXPECT_EQ(d[22], ':');
}

// What a stream that is not a page of ours becomes: sheets as a printer would eject them.
TEST(PdfDocument, BadStreamsGiveAProperPdf) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  struct Case {
    std::string_view name;
    std::string stream;
    int pages;
    std::vector<std::string> first_page_rows;
  };
  // 82 characters: the row breaks after column 80, so 79 times "a" and "b" stay on the first row
  // and "cd" moves to the next.
  const std::string long_row = std::string(79, 'a') + "bcd";
  // A form feed ends a sheet even when it is empty, but the last one opens no further sheet:
  // "A\f\f\f\fB\f\f" has six form feeds and gives six pages. Text after the last form feed, or
  // without one, still gets its page.
  for (const Case& c : {
           // Two form feeds among them, each followed by more ink.
           Case{"binary bytes", every_byte + every_byte, 3, {}},
           Case{"rows beyond 80 columns",
                long_row + "\r\nnext\r\n\f",
                1,
                {margin + std::string(79, 'a') + "b", margin + "cd", margin + "next"}},
           Case{"no form feed", "Herrn\r\nM\x81ller", 1, {margin + "Herrn", margin + "Müller"}},
           Case{"many form feeds", "A\f\f\f\fB\f\f", 6, {margin + "A"}},
       }) {
    TempDir dir;
    const Pdf pdf = render(c.stream);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.error;
    const auto file = saved(dir, pdf);
    EXPECT_EQ(pdf_info(file, "Pages:"), std::to_string(c.pages)) << c.name;
    // An empty list means that only the page count is checked.
    if (!c.first_page_rows.empty()) {
      EXPECT_EQ(layout_rows(file, 1), c.first_page_rows) << c.name;
    }
  }
}

TEST(PdfDocument, NoPageOrTooManyIsRefusedWithAMessage) {
  for (const std::string& stream : {std::string(), std::string("  \r\n\r\n\t")}) {
    const Pdf pdf = render(stream);
    EXPECT_FALSE(pdf.ok());
    EXPECT_TRUE(pdf.bytes.empty());
    EXPECT_EQ(pdf.error, "keine Seite zu drucken (leer oder nur Leerzeichen und Zeilenenden)");
  }
  // Bare form feeds count as sheets, so one more than the limit is enough. The expected text
  // spells out 500 and has to change together with paper::max_sheets.
  const Pdf many = render(std::string(paper::max_sheets + 1, '\f'));
  EXPECT_EQ(many.error, "mehr als 500 Seiten: keine Druckdatei von ORDALIS");
}

}  // namespace
}  // namespace platform::printing
