// A tiny program for the session tests: it shows "PROBE BEREIT", then the codes of every
// key ("K:scan+char/flags") and mouse event ("M:row,col,buttons"). 'q' returns 7, 'x'
// ends the run with a message, 'c' throws, 's' overflows the stack.
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "platform/frontends/terminal/session.h"
#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace {

void put(platform::pc::VideoAdapter& v, int row, std::string_view text) {
  auto page = v.page(0);
  for (int c = 0; c < platform::pc::video::cols; ++c) {
    const auto cell = static_cast<std::size_t>((row - 1) * platform::pc::video::cols + c);
    page[cell * 2] =
        c < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(c)]) : ' ';
    page[cell * 2 + 1] = 0x1F;
  }
}

// Recurses until the stack runs out (n never reaches -1).
int deeper(int n) {
  volatile char frame[4096] = {};  // NOLINT: a real frame on the stack
  frame[0] = static_cast<char>(n);
  return n == -1 ? 0 : deeper(n + 1) + frame[0];
}

int probe(platform::pc::Machine& m) {
  auto& v = m.video();
  v.set_mode(platform::pc::video::mode_colour_text);
  put(v, 1, "PROBE BEREIT");
  m.mouse().reset();
  std::array<char, 40> buf{};
  for (;;) {
    m.wait_for_input(std::nullopt);
    if (m.keyboard().check()) {
      const std::uint16_t ax = m.keyboard().read();
      std::snprintf(buf.data(), buf.size(), "K:%04X/%02X", ax, m.keyboard().shift_flags());
      put(v, 2, buf.data());
      switch (ax & 0xFF) {
        case 'q': return 7;
        case 'x': m.end_run(5, "Ende mit Meldung \x84");  // CP437 a-umlaut
        case 'c': throw std::runtime_error("kaputt");
        case 's': return deeper(0);
        default: break;
      }
    } else {
      const auto s = m.mouse().read();
      std::snprintf(buf.data(), buf.size(), "M:%02d,%02d,%u", s.cell().row, s.cell().col,
                    static_cast<unsigned>(s.buttons));
      put(v, 3, buf.data());
    }
  }
}

}  // namespace

int main() {
  platform::printing::MemoryPrinter printer;
  return platform::frontends::terminal::run_session(probe, printer);
}
