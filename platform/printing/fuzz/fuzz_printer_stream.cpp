// Any bytes as a printer stream: laid out on sheets and drawn as a PDF. The sheets stay
// within their limits, and the PDF is either made or refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/printing/paper.h"
#include "platform/printing/pdf_document.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(platform::printing::release_font_caches);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::printing;
  const Printout p = print_stream(std::span(data, size));
  if (p.sheets.size() > paper::max_sheets) std::abort();
  for (const Sheet& s : p.sheets) {
    for (int line = 0; line < paper::lines; ++line) {
      for (int column = 0; column < paper::columns; ++column) {
        const Cell& c = s.at(line, column);
        if (c.count > Cell::max_strikes || (c.bold >> c.count) != 0) std::abort();
        for (std::size_t i = 0; i < c.count; ++i) {
          if (!inks(c.codes[i])) std::abort();
        }
      }
    }
  }
  const Pdf pdf = render_pdf(p, {"Vertrag"});
  if (pdf.ok() == pdf.bytes.empty()) std::abort();
  if (pdf.ok() && pdf.bytes.compare(0, 5, "%PDF-") != 0) std::abort();
  return 0;
}
