/*
 * Builds a fixed 25 by 80 form in memory and derives from it the frame sequences that the
 * benchmark replays. The helpers put(), fill() and box() take 1-based positions and overwrite what
 * is there, so every screen is painted from back to front: background, frames, then text.
 * scenarios() copies the finished form, changes the copy step by step and stores a full screen for
 * each update.
 */
#include "bench/terminal/form_screen.h"

#include <array>
#include <string>

#include "platform/cp437.h"

namespace bench::terminal {

namespace {

using platform::terminal::Cell;

// Attributes carry the background colour in the high four bits and the foreground in the low four:
// 0x1F is colour 15 on colour 1.
constexpr std::uint8_t background = 0x1F;
constexpr std::uint8_t title_attr = 0x1E;
constexpr std::uint8_t label_attr = 0x70;
constexpr std::uint8_t field_attr = 0x30;
constexpr std::uint8_t bar_attr = 0x0F;
constexpr std::uint8_t button_attr = 0x70;
constexpr std::uint8_t status_attr = 0x4C;
constexpr std::uint8_t popup_attr = 0x70;

struct Frame {
  std::uint8_t tl, tr, bl, br, horizontal, vertical;
};
constexpr Frame single{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr Frame twin{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// Row and column 1-based; text in UTF-8.
void put(Screen& s, int row, int col, std::string_view utf8, std::uint8_t attr) {
  // Converted first so that one byte is one cell: "Straße" is 7 bytes in UTF-8 but 6 here. Text
  // running past column 80 is cut off; the row and the starting column are not checked.
  const std::string cp = platform::cp437::from_utf8(utf8);
  for (std::size_t i = 0; i < cp.size() && col + static_cast<int>(i) <= 80; ++i)
    s.at(row - 1, col - 1 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(cp[i]), attr, 0};
}

// Nothing is clipped, so the caller keeps the rectangle within 25 rows and 80 columns.
void fill(Screen& s, int row, int col, int h, int w, std::uint8_t attr) {
  for (int r = row; r < row + h; ++r)
    for (int c = col; c < col + w; ++c) s.at(r - 1, c - 1) = Cell{' ', attr, 0};
}

// Draws the border only and leaves the inside as it was. At least two rows and two columns are
// needed for the four corners to be distinct cells.
void box(Screen& s, int row, int col, int h, int w, const Frame& f, std::uint8_t attr) {
  auto set = [&](int r, int c, std::uint8_t ch) { s.at(r - 1, c - 1) = Cell{ch, attr, 0}; };
  for (int c = col + 1; c < col + w - 1; ++c) {
    set(row, c, f.horizontal);
    set(row + h - 1, c, f.horizontal);
  }
  for (int r = row + 1; r < row + h - 1; ++r) {
    set(r, col, f.vertical);
    set(r, col + w - 1, f.vertical);
  }
  set(row, col, f.tl);
  set(row, col + w - 1, f.tr);
  set(row + h - 1, col, f.bl);
  set(row + h - 1, col + w - 1, f.br);
}

struct Field {
  int row, label_col;
  std::string_view label;
  int col, width;
};
// Rows 5 to 10 are the inside of the frame that form_screen() draws over rows 4 to 11.
constexpr std::array<Field, 11> fields = {{
    {5, 3, "Kunden-Nr.", 16, 6},
    {5, 42, "Datum", 56, 8},
    {6, 3, "Name", 16, 20},
    {6, 42, "Telefon", 56, 15},
    {7, 3, "Vorname", 16, 20},
    {7, 42, "Lieferung", 56, 22},
    {8, 3, "Straße", 16, 25},
    {8, 45, "Ort", 56, 22},
    {9, 3, "PLZ", 16, 6},
    {9, 26, "Ort", 31, 10},
    {10, 3, "Bemerkung", 16, 33},
}};
static_assert(fields.size() == 11);

constexpr std::array<std::string_view, 8> list_lines = {
    "  1    2 St   Schreibtisch Eiche, 160 x 80 cm           1.250,00   2.500,00",
    "  2    4 St   Bürostuhl mit Armlehnen                     389,00   1.556,00",
    "  3    1 St   Aktenschrank, abschließbar                  845,50     845,50",
    "  4   12 St   Ordner A4, breit                              3,95      47,40",
    "  5    1 St   Schreibmaschine elektrisch                1.120,00   1.120,00",
    "  6    2 St   Lampe                                        78,00     156,00",
    "  7    1 Psch Lieferung und Aufbau                        150,00     150,00",
    "  8    3 St   Papierkorb                                   12,50      37,50",
};
static_assert(list_lines.size() == 8);

// The eight lines take rows 13 to 20, inside the list frame on rows 12 to 21.
constexpr int list_top = 13;  // screen row of list row 1
constexpr int bar_col = 3;
constexpr int bar_width = 76;

// The fill gives the bar its full 76 columns in `attr`, even where the text is shorter.
void list_row(Screen& s, int index, std::uint8_t attr) {
  fill(s, list_top + index, bar_col, 1, bar_width, attr);
  put(s, list_top + index, bar_col, list_lines[static_cast<std::size_t>(index)], attr);
}

// Works on a copy, so the caller keeps the screen underneath for the close. The title is put after
// the box because it replaces part of the top border.
Screen popup_over(const Screen& under) {
  Screen s = under;
  fill(s, 6, 19, 14, 44, popup_attr);
  box(s, 6, 19, 14, 44, twin, popup_attr);
  put(s, 6, 35, " Rückfrage ", popup_attr);
  put(s, 9, 23, "Der Vertrag ist noch nicht gedruckt.", popup_attr);
  put(s, 10, 23, "Soll er jetzt gedruckt werden?", popup_attr);
  put(s, 13, 23, "J = Ja      N = Nein", popup_attr);
  put(s, 14, 23, "ESC = zurück zum Vertrag", popup_attr);
  s.cursor_visible = false;
  return s;
}

}  // namespace

Screen form_screen() {
  Screen s;
  fill(s, 1, 1, 25, 80, background);
  box(s, 1, 1, 3, 80, twin, background);
  put(s, 2, 20, "ORDALIS  \xc2\xb7  Kaufvertrag  \xc2\xb7  Anschriften", title_attr);
  box(s, 4, 1, 8, 80, single, background);
  for (const auto& f : fields) {
    put(s, f.row, f.label_col, std::string(f.label) + " ", label_attr);
    fill(s, f.row, f.col, 1, f.width, field_attr);
  }
  box(s, 12, 1, 10, 80, single, background);
  // The column headings sit on the top border of the list, so they must follow its box().
  put(s, 12, 3, " Pos ", label_attr);
  put(s, 12, 9, " Menge ", label_attr);
  put(s, 12, 17, " Bezeichnung ", label_attr);
  put(s, 12, 68, " Betrag ", label_attr);
  for (int i = 0; i < 8; ++i) list_row(s, i, background);
  struct Button {
    int col;
    std::string_view caption;
  };
  constexpr std::array<Button, 5> buttons = {
      {{3, " F1 Hilfe "}, {18, " F2 Suchen "}, {34, " F6 Rechner "}, {51, " F10 Drucken "}, {68, " ESC Ende "}}};
  for (const auto& b : buttons) {
    // size() counts bytes, which equals cells only while the captions stay ASCII. " F1 Hilfe " has
    // 10, so the button is 12 wide with its borders and covers columns 3 to 14.
    const int w = static_cast<int>(b.caption.size()) + 2;
    fill(s, 22, b.col, 3, w, button_attr);
    box(s, 22, b.col, 3, w, single, button_attr);
    put(s, 23, b.col + 1, b.caption, button_attr);
  }
  fill(s, 25, 1, 1, 80, status_attr);
  put(s, 25, 2, "Name des Käufers eingeben", status_attr);
  s.cursor_visible = false;
  return s;
}

std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;
  const Screen form = form_screen();

  Scenario paint{"full_paint", true, {}, {form}, 3359, 3954, 3410};
  all.push_back(paint);

  Scenario typing{"typing", false, form, {}, 1.5, 1.5};
  // Cursor and at() are 0-based: {5, 15} is row 6, column 16, the first cell of the "Name" field.
  typing.before.cursor = {5, 15};
  typing.before.cursor_visible = true;
  const std::string text = platform::cp437::from_utf8("Müller Büromaschinen");
  Screen t = typing.before;
  for (std::size_t i = 0; i < text.size(); ++i) {
    t.at(5, 15 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), field_attr, 0};
    // The cursor stands behind the character just typed. After the twentieth it is at column 35,
    // one past the field's last cell.
    t.cursor = {5, static_cast<std::uint8_t>(16 + i)};
    typing.updates.push_back(t);
  }
  all.push_back(typing);

  Scenario bar{"bar_move", false, form, {}, 154.7, 174.5};
  list_row(bar.before, 0, bar_attr);
  Screen b = bar.before;
  int at = 0;
  // `b` carries over from step to step, so each update differs from the one before in two rows:
  // the old bar restored and the new one highlighted.
  for (const int next : {1, 2, 3, 4, 5, 6, 7, 6, 5, 4}) {
    list_row(b, at, background);
    list_row(b, next, bar_attr);
    at = next;
    bar.updates.push_back(b);
  }
  all.push_back(bar);

  Scenario open{"popup_open", false, form, {popup_over(form)}, 646, 937};
  all.push_back(open);
  // The reverse of the opening: the form's cells under the window have to be written again.
  Scenario close{"popup_close", false, popup_over(form), {form}, 974, 1089};
  all.push_back(close);
  return all;
}

}  // namespace bench::terminal
