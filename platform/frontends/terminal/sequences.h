#pragma once
// The output sequences the renderer writes, each usable with two sinks: one that appends
// the bytes and one that only counts them, so that the renderer can price a choice with
// exactly the code that later writes it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/frontends/terminal/profile.h"
#include "platform/pc/video.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {

// --- sinks ---
struct ByteCounter {
  int n = 0;
  constexpr void put(char) { ++n; }
  constexpr void put(std::string_view s) { n += static_cast<int>(s.size()); }
  constexpr void number(int v) { n += v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4; }
};

struct ByteWriter {
  std::string& out;
  void put(char c) { out.push_back(c); }
  void put(std::string_view s) { out.append(s); }
  void number(int v) {
    char buf[12];
    int n = 0;
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && n < 11);
    while (n > 0) out.push_back(buf[--n]);
  }
};

// --- glyphs: the UTF-8 form of every CP437 code ---
struct Utf8Glyph {
  std::array<char, 3> bytes{};
  std::uint8_t size = 0;
  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Utf8Glyph encode_glyph(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.bytes[0] = static_cast<char>(cp);
    g.size = 1;
  } else if (cp < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    g.size = 2;
  } else {
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    g.size = 3;
  }
  return g;
}

constexpr std::array<Utf8Glyph, 256> make_glyphs() {
  std::array<Utf8Glyph, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[static_cast<std::size_t>(i)] = encode_glyph(runtime::cp437::to_unicode(static_cast<std::uint8_t>(i)));
  return t;
}
inline constexpr std::array<Utf8Glyph, 256> glyphs = make_glyphs();
static_assert(glyphs.size() == 256);
static_assert(glyphs[0x41].size == 1 && glyphs[0x81].size == 2 && glyphs[0xCD].size == 3);
// No code reaches the terminal as a control byte.
static_assert([] {
  for (const auto& g : glyphs)
    if (static_cast<unsigned char>(g.bytes[0]) < 0x20 || g.bytes[0] == 0x7F) return false;
  return true;
}());

// --- pens: the graphic rendition the terminal is set to ---
// A pen is foreground (bits 0-3), background (bits 4-7) and underline (bit 8) of the PC
// attribute, or unknown.
using Pen = std::uint16_t;
inline constexpr Pen unknown_pen = 0xFFFF;
inline constexpr Pen pen_underline = 0x100;

[[nodiscard]] constexpr Pen make_pen(std::uint8_t attr, bool underline, ColourMode mode) {
  // The Linux console has only 8 backgrounds: bright ones show as their dark twins.
  const std::uint8_t a = mode == ColourMode::ansi16_bold ? static_cast<std::uint8_t>(attr & 0x7F) : attr;
  return static_cast<Pen>(a | (underline ? pen_underline : 0));
}

// PC colour number (bit 0 blue, 1 green, 2 red, 3 bright) to the ANSI order (bit 0 red, 2 blue).
[[nodiscard]] constexpr int ansi_index(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }
static_assert(ansi_index(1) == 4 && ansi_index(4) == 1 && ansi_index(6) == 3 && ansi_index(9) == 12);

// The VGA palette, as the PC shows its 16 colours.
using Rgb = pc::video::Rgb;
inline constexpr const auto& vga_palette = pc::video::palette;

// Writes the SGR sequence that turns pen `from` into pen `to` (nothing when equal).
template <class Sink>
void write_sgr(Pen from, Pen to, ColourMode mode, Sink& out) {
  if (from == to) return;
  const bool reset = from == unknown_pen;
  const int fg = to & 0x0F, bg = (to >> 4) & 0x0F;
  const int old_fg = from & 0x0F, old_bg = (from >> 4) & 0x0F;
  const bool ul = (to & pen_underline) != 0, old_ul = !reset && (from & pen_underline) != 0;
  bool first = true;
  auto sep = [&] {
    if (!first) out.put(';');
    first = false;
  };
  out.put("\x1b[");
  if (reset) {
    out.put('0');
    first = false;
  }
  auto colour = [&](int c, bool background) {
    sep();
    if (mode == ColourMode::truecolour) {
      const Rgb& rgb = vga_palette[static_cast<std::size_t>(c)];
      out.put(background ? "48;2;" : "38;2;");
      out.number(rgb.r);
      out.put(';');
      out.number(rgb.g);
      out.put(';');
      out.number(rgb.b);
      return;
    }
    const int a = ansi_index(c);
    if (mode == ColourMode::ansi16_bold || a < 8) {
      out.put(static_cast<char>(background ? '4' : '3'));
    } else {
      out.put(background ? "10" : "9");
    }
    out.put(static_cast<char>('0' + (a & 7)));
  };
  if (mode == ColourMode::ansi16_bold) {
    const bool bold = fg >= 8, old_bold = !reset && old_fg >= 8;
    if (bold != old_bold) {
      sep();
      out.put(bold ? "1" : "22");
    }
    if (reset || (fg & 7) != (old_fg & 7)) colour(fg & 7, false);
  } else if (reset || fg != old_fg) {
    colour(fg, false);
  }
  if (reset || bg != old_bg) colour(bg, true);
  if (ul != old_ul) {
    sep();
    out.put(ul ? "4" : "24");
  }
  out.put('m');
}

// --- cursor movement ---
struct Position {
  int row = 0;  // 0-based
  int col = 0;
  bool known = false;
};

namespace detail {
template <class Sink>
constexpr void csi_count(Sink& out, int n, char final) {
  out.put("\x1b[");
  if (n != 1) out.number(n);
  out.put(final);
}
}  // namespace detail

// Writes the shortest move of the cursor from `from` to (row, col): an absolute
// position, or vertical and horizontal steps (LF, RI, CR, BS, CUU/CUD/CUF/CUB, VPA, CHA).
// Output processing is off on our terminal, so LF moves straight down.
template <class Sink>
constexpr void write_move(const Position& from, int row, int col, Sink& out) {
  auto cup = [&](auto& o) {
    o.put("\x1b[");
    if (row != 0 || col != 0) o.number(row + 1);
    if (col != 0) {
      o.put(';');
      o.number(col + 1);
    }
    o.put('H');
  };
  if (!from.known) {
    cup(out);
    return;
  }
  const int dr = row - from.row, dc = col - from.col;
  if (dr == 0 && dc == 0) return;

  enum class V : std::uint8_t { none, lf, ri, cud, cuu, vpa };
  enum class H : std::uint8_t { none, cr, bs, cuf, cub, cha };
  auto v_cost = [&](V v) {
    ByteCounter c;
    switch (v) {
      case V::none: break;
      case V::lf: c.n = dr; break;
      case V::ri: c.n = 2; break;
      case V::cud: detail::csi_count(c, dr, 'B'); break;
      case V::cuu: detail::csi_count(c, -dr, 'A'); break;
      case V::vpa: detail::csi_count(c, row + 1, 'd'); break;
    }
    return c.n;
  };
  auto h_cost = [&](H h) {
    ByteCounter c;
    switch (h) {
      case H::none: break;
      case H::cr: c.n = 1; break;
      case H::bs: c.n = -dc; break;
      case H::cuf: detail::csi_count(c, dc, 'C'); break;
      case H::cub: detail::csi_count(c, -dc, 'D'); break;
      case H::cha: detail::csi_count(c, col + 1, 'G'); break;
    }
    return c.n;
  };
  // Candidate steps for each direction.
  std::array<V, 3> vs{};
  int nv = 0;
  if (dr == 0) {
    vs[nv++] = V::none;
  } else {
    if (dr > 0 && dr <= 3) vs[nv++] = V::lf;
    if (dr == -1) vs[nv++] = V::ri;
    vs[nv++] = dr > 0 ? V::cud : V::cuu;
    vs[nv++] = V::vpa;
  }
  std::array<H, 3> hs{};
  int nh = 0;
  if (dc == 0) {
    hs[nh++] = H::none;
  } else {
    if (col == 0) hs[nh++] = H::cr;
    if (dc < 0 && dc >= -3 && col != 0) hs[nh++] = H::bs;
    if (col != 0) hs[nh++] = dc > 0 ? H::cuf : H::cub;
    if (nh < 3) hs[nh++] = H::cha;
  }
  ByteCounter cup_count;
  cup(cup_count);
  int best = cup_count.n;
  V best_v = V::none;
  H best_h = H::none;
  bool steps = false;
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j < nh; ++j) {
      const int c = v_cost(vs[static_cast<std::size_t>(i)]) + h_cost(hs[static_cast<std::size_t>(j)]);
      if (c < best) {
        best = c;
        best_v = vs[static_cast<std::size_t>(i)];
        best_h = hs[static_cast<std::size_t>(j)];
        steps = true;
      }
    }
  if (!steps) {
    cup(out);
    return;
  }
  switch (best_h) {  // horizontal first: CR LF reads naturally
    case H::none: break;
    case H::cr: out.put('\r'); break;
    case H::bs:
      for (int i = 0; i < -dc; ++i) out.put('\b');
      break;
    case H::cuf: detail::csi_count(out, dc, 'C'); break;
    case H::cub: detail::csi_count(out, -dc, 'D'); break;
    case H::cha: detail::csi_count(out, col + 1, 'G'); break;
  }
  switch (best_v) {
    case V::none: break;
    case V::lf:
      for (int i = 0; i < dr; ++i) out.put('\n');
      break;
    case V::ri: out.put("\x1bM"); break;
    case V::cud: detail::csi_count(out, dr, 'B'); break;
    case V::cuu: detail::csi_count(out, -dr, 'A'); break;
    case V::vpa: detail::csi_count(out, row + 1, 'd'); break;
  }
}

[[nodiscard]] constexpr int move_cost(const Position& from, int row, int col) {
  ByteCounter c;
  write_move(from, row, col, c);
  return c.n;
}

// The cost of moving the cursor within a row, from column `a` to column `b` (0-based):
// what write_move writes for it (CR, BS, CUF, CUB or CHA; never more than an absolute move).
[[nodiscard]] constexpr int row_move_cost(int a, int b) {
  if (a == b) return 0;
  if (b == 0) return 1;  // CR
  auto csi = [](int n) { return n == 1 ? 3 : 3 + (n < 10 ? 1 : n < 100 ? 2 : 3); };
  const int d = b - a;
  int best = csi(b + 1);  // CHA
  if (d > 0) return std::min(best, csi(d));
  best = std::min(best, csi(-d));              // CUB
  return -d <= 3 ? std::min(best, -d) : best;  // BS
}
static_assert(row_move_cost(3, 4) == 3 && row_move_cost(9, 0) == 1 && row_move_cost(9, 8) == 1 &&
              row_move_cost(0, 40) == 5);

}  // namespace platform::frontends::terminal
