// The hand-written contract pages as ORDALIS prints them to a PDF, read back with the
// poppler tools: every row's text at its line, the fonts embedded, and the look of the
// page against a reviewed picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "contract/logic/contract_page.h"
#include "contract/logic/tests/golden_pages.h"
#include "platform/printing/paper.h"
#include "platform/printing/pdf_document.h"
#include "platform/testing/pdf_tools.h"
#include "platform/testing/test_files.h"

namespace contract {
namespace {

using namespace testing_values;
using platform::testing::run_tool;
using platform::testing::TempDir;

struct Golden {
  std::string_view name;
  std::string_view page;
  std::string_view title;
};
const Golden golden_pages[] = {{"empty_page", empty_page, "Vertrag"}, {"full_page", full_page, "Vertrag K4711"}};

std::filesystem::path rendered(const TempDir& dir, const Golden& g) {
  const std::string bytes = page_bytes(g.page);
  const auto pdf = platform::printing::render_pdf(
      platform::printing::print_stream({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
      {printed_title(bytes)});
  EXPECT_TRUE(pdf.ok()) << pdf.error;
  auto file = dir / (std::string(g.name) + ".pdf");
  platform::testing::write_file(file, pdf.bytes);
  return file;
}

TEST(PrintedPdf, EveryRowReadsBackAtItsLine) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  for (const Golden& g : golden_pages) {
    TempDir dir;
    const auto pdf = rendered(dir, g);
    const auto expected = platform::testing::expected_text(page_bytes(g.page));
    EXPECT_EQ(platform::testing::layout_rows(pdf, 1), expected.rows) << g.name;
    EXPECT_EQ(platform::testing::text_line_numbers(pdf, 1), expected.lines) << g.name;
    EXPECT_EQ(platform::testing::pdf_info(pdf, "Pages:"), "1") << g.name;
    EXPECT_EQ(platform::testing::pdf_info(pdf, "Title:"), g.title) << g.name;
    EXPECT_EQ(platform::testing::pdf_info(pdf, "Creator:"), "ORDALIS") << g.name;
  }
}

TEST(PrintedPdf, RegularAndBoldAreEmbedded) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  TempDir dir;
  const auto fonts = platform::testing::lines_of(run_tool({"pdffonts", rendered(dir, golden_pages[1]).string()}).out);
  // name type encoding emb sub uni: "ABCDEF+DejaVuSansMono-Bold  TrueType  WinAnsi  yes yes yes ..."
  std::set<std::string> embedded;
  for (const auto& line : fonts) {
    const auto plus = line.find('+');
    const auto end = line.find(' ', plus);
    if (plus == std::string::npos || end == std::string::npos) continue;
    if (line.find(" yes yes yes ") != std::string::npos) embedded.insert(line.substr(plus + 1, end - plus - 1));
  }
  EXPECT_EQ(embedded, (std::set<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold"}));
}

// The reviewed picture: contract/logic/tests/data/full_page.png, the full page at 60 dpi
// in grey. After a deliberate change of the layout, look at the new picture and replace
// the reference with ORDALIS_UPDATE_REFERENCE=1.
TEST(PrintedPdf, LooksLikeTheReviewedPage) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  const char* source = std::getenv("ORDALIS_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const auto reference = std::filesystem::path(source) / "contract/logic/tests/data/full_page.png";
  TempDir dir;
  const auto pdf = rendered(dir, golden_pages[1]);
  const auto png = dir / "page";
  ASSERT_EQ(run_tool({"pdftoppm", "-r", "60", "-gray", "-png", "-singlefile", pdf.string(), png.string()}).exit_code,
            0);
  if (std::getenv("ORDALIS_UPDATE_REFERENCE") != nullptr) {
    std::filesystem::copy_file(dir / "page.png", reference, std::filesystem::copy_options::overwrite_existing);
  }
  const auto d = platform::testing::compare_png(dir / "page.png", reference);
  ASSERT_TRUE(d.same_size) << reference;
  // Anti-aliasing may differ from one poppler to the next; a moved row or glyph does not
  // fit in this.
  EXPECT_LE(d.differing, d.pixels / 1000) << d.differing << " of " << d.pixels << " pixels differ";
}

}  // namespace
}  // namespace contract
