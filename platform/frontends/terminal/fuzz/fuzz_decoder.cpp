// Feeds arbitrary bytes to the input decoder, split into reads at arbitrary points and at
// arbitrary times, and checks that every event it gives is a valid PC event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/frontends/terminal/decoder.h"
#include "platform/pc/video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  using namespace platform::pc;
  using namespace platform::frontends::terminal;
  if (size < 1) return 0;
  InputDecoder d(DecoderOptions{(data[0] & 1) != 0, 20, 500});
  std::vector<TerminalEvent> out;
  std::int64_t now = 0;
  std::size_t i = 1;
  while (i < size) {
    // Each chunk: one control byte (length and pause), then the bytes of one read.
    const std::uint8_t control = data[i++];
    const std::size_t len = std::min<std::size_t>(control & 0x1F, size - i);
    d.feed(std::string_view(reinterpret_cast<const char*>(data + i), len), now, out);
    i += len;
    now += (control >> 5) * 10;
    if (auto dl = d.deadline_ms(); dl && now >= *dl) d.expire(now, out);
  }
  // Settling: a pending sequence first, then an unfinished paste.
  for (int round = 0; round < 2; ++round)
    if (auto dl = d.deadline_ms()) d.expire(*dl, out);
  for (const auto& e : out) {
    if (const auto* m = std::get_if<MouseEvent>(&e)) {
      if (m->row < 1 || m->row > video::rows || m->col < 1 || m->col > video::cols || m->buttons > 7) std::abort();
    } else if (const auto* k = std::get_if<KeyStroke>(&e)) {
      // A character key never carries a control code that the engine would take as Enter or ESC
      // unless it is that key.
      if (k->scan == 0 && k->ch != 0 && (k->ch < 0x20 || k->ch == 0x7F)) std::abort();
    }
  }
  if (d.deadline_ms() || d.in_paste()) std::abort();  // nothing may stay pending once settled
  return 0;
}
