// fdchoice: a framed pop-up list; the user picks an item by keys, first letter or mouse.
#include <algorithm>
#include <array>
#include <string_view>

#include "forms/engine/state.h"
#include "platform/cp437.h"

namespace forms {

namespace {
using detail::CellLine;
using detail::Event;
using detail::set_status;
using editing::Function;

constexpr std::size_t max_items = 22;
constexpr int last_top_row = 22;
constexpr int last_left_col = 73;
constexpr int last_list_row = 24;
constexpr char item_separator = '#';
constexpr char selectable_mark = '$';
constexpr std::uint8_t heading_line = 0xC4;  // ─
// The list acts on the function codes the keys have in the key table.
constexpr Function cancel = editing::exit_key(1);         // Esc
constexpr Function previous_item = editing::exit_key(2);  // PgUp
constexpr Function next_item = editing::exit_key(3);      // PgDn
constexpr Function first_of_list = editing::exit_key(4);  // Ctrl+PgUp
constexpr Function last_of_list = editing::exit_key(5);   // Ctrl+PgDn
namespace list_frame {
constexpr std::uint8_t top_left = 0xC9, top_right = 0xBB, bottom_left = 0xC8, bottom_right = 0xBC;
constexpr std::uint8_t horizontal = 0xCD, vertical = 0xBA;
}  // namespace list_frame

// Choice definition layout.
namespace definition {
constexpr std::size_t list_attr = 0, highlight_attr = 3, first_item = 6, row = 8, col = 10, text = 12;
}

struct Item {
  std::size_t begin = 0;
  std::size_t length = 0;
};

// The list as the definition text describes it.
struct List {
  std::string_view text;
  std::array<Item, max_items> items{};
  std::size_t count = 0;
  std::size_t first_selectable = 0;  // items before it are the heading
  std::size_t longest = 0;

  [[nodiscard]] std::string_view item(std::size_t i) const { return text.substr(items[i].begin, items[i].length); }
};

List split(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  List l;
  l.text = text;
  bool marked = false;
  std::size_t begin = 0;
  for (std::size_t i = 0;; ++i) {
    const bool at_end = i == text.size();
    // From the last item on, further separators are part of its text.
    if (!at_end && (text[i] != item_separator || l.count + 1 == max_items)) continue;
    Item it{begin, i - begin};
    if (!marked && it.length > 0 && text[it.begin] == selectable_mark) {
      marked = true;
      l.first_selectable = l.count;
      ++it.begin;
      --it.length;
    }
    l.items[l.count++] = it;
    begin = i + 1;
    if (at_end) break;
  }
  for (std::size_t i = 0; i < l.count; ++i) l.longest = std::max(l.longest, l.items[i].length);
  return l;
}

std::uint8_t attribute_of(std::span<const char, 3> digits) {
  return static_cast<std::uint8_t>(std::min(fields::read_number(digits), 255));
}
}  // namespace

void Rarevoz::fdchoice(Status st, In<4> timeout, In<512> def, Field<2> choice) {
  auto& s = *state_;
  if (!s.begin_quiet(st)) return;
  const int top = fields::read_number(def.subspan<definition::row, 2>());
  const int left = fields::read_number(def.subspan<definition::col, 2>());
  if (top < 1 || top > last_top_row || left < 1 || left > last_left_col) {
    set_status(st, status::does_not_fit);
    return;
  }
  const std::uint8_t list_attr = attribute_of(def.subspan<definition::list_attr, 3>());
  const std::uint8_t highlight_attr = attribute_of(def.subspan<definition::highlight_attr, 3>());
  const List list = split(std::string_view(def.data() + definition::text, def.size() - definition::text));

  // Cut the list where it would leave the screen.
  const std::size_t width =
      std::min<std::size_t>(list.longest, static_cast<std::size_t>(detail::screen_cols - left + 1 - 4));
  const std::size_t shown = std::min<std::size_t>(list.count, static_cast<std::size_t>(last_list_row - top - 1));
  const std::size_t first = list.first_selectable;
  const bool any_selectable = first < shown;

  auto row_of = [&](std::size_t i) { return top + 1 + static_cast<int>(i); };
  auto draw_item = [&](std::size_t i, bool highlighted) {
    CellLine line;
    const auto text = list.item(i);
    if (i < first && text.empty()) {
      line.fill(width + 2, heading_line, list_attr);
    } else {
      const std::uint8_t a = highlighted ? highlight_attr : list_attr;
      line.push(' ', list_attr);
      line.push(' ', a);
      for (std::size_t k = 0; k < width; ++k) line.push(k < text.size() ? static_cast<std::uint8_t>(text[k]) : ' ', a);
    }
    s.screen.write(detail::cell_of(row_of(i), left + 1), line);
  };
  auto edge = [&](int row, std::uint8_t l, std::uint8_t r) {
    CellLine line;
    line.push(l, list_attr);
    line.fill(width + 2, list_frame::horizontal, list_attr);
    line.push(r, list_attr);
    s.screen.write(detail::cell_of(row, left), line);
  };
  edge(top, list_frame::top_left, list_frame::top_right);
  for (std::size_t i = 0; i < shown; ++i) {
    s.screen.put(detail::cell_of(row_of(i), left), {list_frame::vertical, list_attr});
    draw_item(i, false);
    s.screen.put(detail::cell_of(row_of(i), left + static_cast<int>(width) + 3), {list_frame::vertical, list_attr});
  }
  edge(row_of(shown), list_frame::bottom_left, list_frame::bottom_right);

  std::size_t current = first + static_cast<std::size_t>(fields::read_number(def.subspan<definition::first_item, 2>()));
  if (current <= first || current > shown) current = first + 1;
  --current;  // 0-based item index
  if (any_selectable) draw_item(current, true);
  auto move_to = [&](std::size_t i) {
    if (!any_selectable || i == current) return;
    draw_item(current, false);
    current = i;
    draw_item(current, true);
  };
  auto choose = [&](std::size_t i) { fields::write_number(choice, static_cast<long long>(i - first + 1)); };

  s.show_for_input();
  const int timeout_cs = fields::read_number(timeout);
  for (;;) {
    const Event e = s.wait_event(timeout_cs);
    if (e.kind == Event::Kind::time_out) {
      set_status(st, status::time_out);
      return;
    }
    if (e.kind == Event::Kind::mouse) {
      if (e.status != status::mouse_pressed) {
        set_status(st, e.status);
        return;
      }
      if ((e.buttons & Event::left_button) != 0) {
        const bool inside = e.cell.col >= left && e.cell.col <= left + static_cast<int>(width) + 3;
        const int i = e.cell.row - row_of(0);
        if (inside && i >= static_cast<int>(first) && i < static_cast<int>(shown)) {
          choose(static_cast<std::size_t>(i));
          return;
        }
      } else if ((e.buttons & Event::right_button) != 0) {
        fields::write_number(choice, 0);
        return;
      }
      continue;
    }
    const Function f = e.function;
    if (f == Function::enter && any_selectable) {
      choose(current);
      return;
    }
    if (f == cancel) {
      fields::write_number(choice, 0);
      return;
    }
    if (!any_selectable) continue;
    if (f == previous_item) {
      move_to(current > first ? current - 1 : shown - 1);
    } else if (f == next_item) {
      move_to(current + 1 < shown ? current + 1 : first);
    } else if (f == first_of_list) {
      move_to(first);
    } else if (f == last_of_list) {
      move_to(shown - 1);
    } else if (f == Function::character) {
      // The next item, after the highlighted one and round, that begins with the letter.
      const std::uint8_t key = platform::cp437::to_upper(e.ch);
      const std::size_t n = shown - first;
      for (std::size_t step = 1; step < n; ++step) {
        const std::size_t i = first + (current - first + step) % n;
        const auto text = list.item(i);
        if (!text.empty() && platform::cp437::to_upper(static_cast<std::uint8_t>(text[0])) == key) {
          move_to(i);
          break;
        }
      }
    }
  }
}

}  // namespace forms
