// fdchoice: a framed pop-up list; the user picks an item by keys, first letter or mouse.
// What the definition describes and what each key and click does is the list's own
// (editing/choice_list.h); here it is drawn and the events are waited for.
#include <string_view>

#include "forms/engine/editing/choice_list.h"
#include "forms/engine/state.h"

namespace forms {

namespace {
using detail::CellLine;
using detail::Event;
using detail::set_status;
using editing::ChoiceList;

constexpr std::uint8_t heading_line = 0xC4;  // ─
namespace list_frame {
constexpr std::uint8_t top_left = 0xC9, top_right = 0xBB, bottom_left = 0xC8, bottom_right = 0xBC;
constexpr std::uint8_t horizontal = 0xCD, vertical = 0xBA;
}  // namespace list_frame

// Item i in its line of the frame, highlighted or not.
void draw_item(detail::Screen& screen, const ChoiceList& list, std::size_t i, bool highlighted) {
  const std::uint8_t list_attr = list.list_attribute();
  CellLine line;
  if (list.is_rule(i)) {
    line.fill(list.width() + 2, heading_line, list_attr);
  } else {
    const auto text = list.item(i);
    const std::uint8_t a = highlighted ? list.highlight_attribute() : list_attr;
    line.push(' ', list_attr);
    line.push(' ', a);
    for (std::size_t k = 0; k < list.width(); ++k)
      line.push(k < text.size() ? static_cast<std::uint8_t>(text[k]) : ' ', a);
  }
  screen.write(detail::cell_of(list.row_of(i), list.left() + 1), line);
}

// The double frame with every shown item, none highlighted.
void draw_list(detail::Screen& screen, const ChoiceList& list) {
  const std::uint8_t attr = list.list_attribute();
  auto edge = [&](int row, std::uint8_t l, std::uint8_t r) {
    CellLine line;
    line.push(l, attr);
    line.fill(list.width() + 2, list_frame::horizontal, attr);
    line.push(r, attr);
    screen.write(detail::cell_of(row, list.left()), line);
  };
  edge(list.top(), list_frame::top_left, list_frame::top_right);
  for (std::size_t i = 0; i < list.shown(); ++i) {
    screen.put(detail::cell_of(list.row_of(i), list.left()), {list_frame::vertical, attr});
    draw_item(screen, list, i, false);
    screen.put(detail::cell_of(list.row_of(i), list.right()), {list_frame::vertical, attr});
  }
  edge(list.bottom(), list_frame::bottom_left, list_frame::bottom_right);
}

// A mouse event on the list: a left click on an item chooses it, a right click cancels.
ChoiceList::Step mouse_step(const ChoiceList& list, const Event& e) {
  if ((e.buttons & Event::left_button) != 0) return list.left_click(e.cell.row, e.cell.col);
  if ((e.buttons & Event::right_button) != 0) return {ChoiceList::Step::Kind::cancel};
  return {};
}
}  // namespace

void Rarevoz::fdchoice(Status st, In<4> timeout, In<512> def, Field<2> choice) {
  auto& s = *state_;
  if (!s.begin_quiet(st)) return;
  const auto list = ChoiceList::from(def);
  if (!list) {
    set_status(st, status::does_not_fit);
    return;
  }
  draw_list(s.screen, *list);
  std::size_t current = list->initial();
  if (list->any_selectable()) draw_item(s.screen, *list, current, true);

  s.show_for_input();
  const int timeout_cs = fields::read_number(timeout);
  for (;;) {
    const Event e = s.wait_event(timeout_cs);
    if (e.kind == Event::Kind::time_out) {
      set_status(st, status::time_out);
      return;
    }
    if (e.kind == Event::Kind::mouse && e.status != status::mouse_pressed) {
      set_status(st, e.status);
      return;
    }
    const ChoiceList::Step step = e.kind == Event::Kind::mouse
                                      ? mouse_step(*list, e)
                                      : list->key(current, editing::EditKey{e.function, e.ch, false});
    switch (step.kind) {
      case ChoiceList::Step::Kind::none: break;
      case ChoiceList::Step::Kind::move:
        if (step.item == current) break;
        draw_item(s.screen, *list, current, false);
        current = step.item;
        draw_item(s.screen, *list, current, true);
        break;
      case ChoiceList::Step::Kind::choose:
        fields::write_number(choice, static_cast<long long>(list->number_of(step.item)));
        return;
      case ChoiceList::Step::Kind::cancel: fields::write_number(choice, 0); return;
    }
  }
}

}  // namespace forms
