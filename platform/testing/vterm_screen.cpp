/*
 * Runs a libvterm emulator so that a test can check what a stream of terminal bytes puts on the
 * screen. Bytes go in through feed; libvterm keeps the cells and the cursor position itself, while
 * callbacks set up in the constructor copy the cursor's visibility, the alternate-screen state and
 * the answers to queries into this object. Cells are read back on demand and turned into plain
 * numbers and flags, and the three difference methods share compare, which applies them with
 * differing strictness.
 */
#include "platform/testing/vterm_screen.h"

#include <vterm.h>

#include <sstream>
#include <utility>

#include "platform/frontends/terminal/sequences.h"
#include "platform/runtime/cp437.h"

namespace platform::testing {

using frontends::terminal::ansi_index;
using frontends::terminal::Cell;
using frontends::terminal::ColourMode;
using frontends::terminal::Rgb;
using frontends::terminal::vga_palette;

namespace {
// The offset keeps true colours apart from palette indexes: RGB black gives 0x1000000, not index
// 0, and red 0xAA alone gives 0x1AA0000. The terminal's default colours give -1, which matches
// neither.
int colour_of(const VTermColor& c) {
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return 0x1000000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue);
}

}  // namespace

int VtermScreen::on_settermprop(int prop, void* val, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* v = static_cast<VTermValue*>(val);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean != 0;
  return 1;
}

VtermScreen::VtermScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table and does not copy it, so the table must outlive the
  // constructor. One serves every instance, because the user pointer says which object a call is
  // for.
  static VTermScreenCallbacks cb = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
      return VtermScreen::on_settermprop(static_cast<int>(prop), val, user);
    };
    return c;
  }();
  // Registered before the reset, so that property changes the reset reports already reach this
  // object.
  vterm_screen_set_callbacks(screen_, &cb, this);
  // Without this libvterm has no alternate buffer to switch to.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(
      vt_, [](const char* s, size_t n, void* user) { static_cast<VtermScreen*>(user)->answers_.append(s, n); }, this);
}

std::string VtermScreen::take_answers() { return std::exchange(answers_, {}); }

// The screen belongs to the VTerm and goes with it, so screen_ is not freed separately.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

// The parser keeps its state between calls, so an escape sequence may be split over two of them.
void VtermScreen::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

VtermScreen::Shown VtermScreen::cell(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
  Shown s;
  // A cell that holds no character reads as a space; combining characters after the first are
  // dropped.
  s.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  s.fg = colour_of(c.fg);
  s.bg = colour_of(c.bg);
  s.bold = c.attrs.bold != 0;
  s.underline = c.attrs.underline != 0;
  s.blink = c.attrs.blink != 0;
  return s;
}

std::string VtermScreen::row_text(int row) const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  std::string out;
  for (int c = 0; c < cols; ++c) runtime::cp437::append_utf8(out, cell(row, c).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int VtermScreen::cursor_row() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row;
}

int VtermScreen::cursor_col() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col;
}

std::string VtermScreen::differences(const Screen& expected, const TerminalProfile& profile) const {
  return compare(expected, profile, Compare::everything);
}

std::string VtermScreen::visible_differences(const Screen& expected, const TerminalProfile& profile) const {
  return compare(expected, profile, Compare::visible);
}

std::string VtermScreen::text_differences(const Screen& expected) const {
  return compare(expected, TerminalProfile{}, Compare::text);
}

// Goes through the cells row by row and stops at the first mismatch, then checks the cursor, which
// counts in all three modes.
std::string VtermScreen::compare(const Screen& expected, const TerminalProfile& profile, Compare what) const {
  std::ostringstream why;
  auto expect_colour = [&](int pc, bool background) {
    switch (profile.colours) {
      case ColourMode::truecolour: {
        const Rgb& rgb = vga_palette[static_cast<std::size_t>(pc)];
        return 0x1000000 + (rgb.r << 16 | rgb.g << 8 | rgb.b);
      }
      // Only the low three bits choose the colour; the fourth is expected as bold. Foreground 12
      // is thus colour 4 with bold, and a background of 12 is expected as plain 4.
      case ColourMode::ansi16_bold: return ansi_index(pc & 7);
      case ColourMode::ansi16: break;
    }
    (void)background;
    return ansi_index(pc);
  };
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const Cell& e = expected.at(r, c);
      const Shown s = cell(r, c);
      const char32_t ch = runtime::cp437::to_unicode(e.ch == 0 ? ' ' : e.ch);
      const int fg = expect_colour(e.attr & 0x0F, false);
      const int bg = expect_colour(e.attr >> 4, true);
      const bool bold = profile.colours == ColourMode::ansi16_bold && (e.attr & 0x08) != 0;
      const bool ul = (e.flags & frontends::terminal::cell_flags::underline) != 0;
      const bool colours = what != Compare::text;
      // A blank shows its foreground only through an underline, so in visible mode an underlined
      // space still has its foreground and bold checked.
      const bool fg_counts = colours && (what == Compare::everything || ch != U' ' || ul);
      if (s.ch != ch || (fg_counts && (s.fg != fg || s.bold != bold)) ||
          (colours && (s.bg != bg || s.underline != ul || s.blink))) {
        // std::hex stays in force, so the colours after it print in hexadecimal too and a default
        // colour of -1 appears as ffffffff. Row and column come before it, in decimal and counted
        // from 1.
        why << "cell " << r + 1 << "," << c + 1 << ": expected U+" << std::hex << static_cast<int>(ch) << " fg " << fg
            << " bg " << bg << (bold ? " bold" : "") << (ul ? " ul" : "") << ", shown U+" << static_cast<int>(s.ch)
            << " fg " << s.fg << " bg " << s.bg << (s.bold ? " bold" : "") << (s.underline ? " ul" : "")
            << (s.blink ? " blink" : "");
        return why.str();
      }
    }
  if (expected.cursor_visible != cursor_visible_) return expected.cursor_visible ? "cursor hidden" : "cursor shown";
  // The position of a cursor that is meant to be hidden does not matter.
  if (expected.cursor_visible && (cursor_row() != expected.cursor.row || cursor_col() != expected.cursor.col)) {
    why << "cursor at " << cursor_row() + 1 << "," << cursor_col() + 1 << ", expected " << expected.cursor.row + 1
        << "," << expected.cursor.col + 1;
    return why.str();
  }
  return {};
}

}  // namespace platform::testing
