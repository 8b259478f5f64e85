// fduserentry: the user edits one object of a mask.
#include <algorithm>

#include "forms/engine/editing/choice.h"
#include "forms/engine/editing/number_editor.h"
#include "forms/engine/state.h"

namespace forms {

namespace {
using detail::CellLine;
using detail::Event;
using detail::Look;
using detail::set_status;
using editing::EditKey;
using editing::EditResult;
using mask::RecordType;
namespace shift = platform::pc::shift;

// Applied with exclusive or, so 0x1F is drawn as 0x97 and the field's own attribute stays
// unchanged for the next draw.
constexpr std::uint8_t selection_bits = 0x88;  // selected cells: blink/bright and intensity inverted
constexpr platform::pc::CursorShape insert_cursor{6, 7};
constexpr platform::pc::CursorShape overwrite_cursor{0, 7};
constexpr std::int64_t tick_cs = 25;  // how long the tick shows before the box is drawn checked

// 0x1F becomes 0xF1: the shift is done in int and gives 0x1F0, and the cast drops what lies above
// the low eight bits.
std::uint8_t swapped(std::uint8_t attr) { return static_cast<std::uint8_t>((attr << 4) | (attr >> 4)); }

// fduserentry sends whatever is neither entry, numeric nor decimal to edit_choice, so a type added
// here needs its own case there.
bool editable(RecordType t) {
  return t == RecordType::entry || t == RecordType::numeric || t == RecordType::decimal || t == RecordType::choice;
}
}  // namespace

// On the direct path the cursor is drawn into the cell itself, made from what the screen holds
// there. The field must therefore be written first, and writing it again is what removes the mark.
// On the other path the video's own cursor is moved and the cells stay as they are.
void Rarevoz::State::show_cursor(int cell, std::size_t cells, std::size_t at, detail::CursorKind kind) {
  if (cells == 0) return;
  if (screen.path() == detail::OutputPath::direct) {
    // A cursor behind the last cell is drawn on the last cell, so that it does not touch what
    // stands next to the field. With cell 100, 5 cells and `at` 5 it lands on cell 104 and gets
    // the end-of-field mark.
    const bool behind = at >= cells;
    const int c = cell + static_cast<int>(behind ? cells - 1 : at);
    const auto under = screen.read(c);
    if (!shapes.pictures()) {
      // Without character pictures the cursor cell shows its colours exchanged.
      screen.put(c, {under.ch, swapped(under.attr)});
      return;
    }
    // Numbers share the bar with insert mode here, while below they share the full-height shape
    // with overwrite mode.
    const auto mark = behind                                  ? detail::CursorMark::end_of_field
                      : kind == detail::CursorKind::overwrite ? detail::CursorMark::frame
                                                              : detail::CursorMark::bar;
    screen.put(c, {shapes.cursor(under.ch, mark), under.attr});
    return;
  }
  auto& video = machine.video();
  // Cells count from 1, the video's rows and columns from 0. The clamp matters for a field that
  // ends in the last cell of the screen, where the place behind it would be off the screen.
  const int c = std::clamp(cell + static_cast<int>(at), 1, detail::screen_cells);
  video.set_cursor(detail::draw_page, {static_cast<std::uint8_t>((c - 1) / detail::screen_cols),
                                       static_cast<std::uint8_t>((c - 1) % detail::screen_cols)});
  // Setting the shape anew also brings back a cursor that hide_cursor switched off, since the
  // hidden bit is part of the shape.
  video.set_cursor_shape(kind == detail::CursorKind::insert ? insert_cursor : overwrite_cursor);
}

// Nothing is needed on the direct path: the mark is part of the field's cells, and the last draw
// in the normal look has already overwritten it.
void Rarevoz::State::hide_cursor() {
  if (screen.path() != detail::OutputPath::bios) return;
  auto& video = machine.video();
  auto shape = video.cursor_shape();
  shape.start |= platform::pc::CursorShape::hidden_bit;
  video.set_cursor_shape(shape);
}

// The engine stands still while the tick shows. The picture stays in the cells until the next draw
// of input_loop replaces it.
void Rarevoz::State::play_tick(int cell, std::uint8_t attr, const detail::Picture& picture) {
  CellLine line;
  line.text(shapes.slot(picture), attr);
  screen.write(cell, line);
  machine.pause(tick_cs);
}

// An event that ends the input whatever the object: a mouse event, the time-out, Enter
// or an exit key.
std::optional<detail::InputEnd> Rarevoz::State::ends_input(const Event& e, const EditResult& r) {
  if (e.kind == Event::Kind::time_out) return detail::InputEnd{status::time_out};
  if (e.kind == Event::Kind::mouse) return detail::InputEnd{e.status, 0, e.cell, true};
  // For an event that is not a key, `r` is still the untouched result that input_loop created, so
  // this applies to keys only.
  if (r.ended) return detail::InputEnd{status::ok, r.exit_code};
  return std::nullopt;
}

// Draws the object in its editing look, waits, hands each key to `on_key`, until the
// input ends; then draws it in its normal look. With character pictures the editing
// look blinks while the engine waits.
template <class Draw, class OnKey>
detail::InputEnd Rarevoz::State::input_loop(int timeout_cs, Draw&& draw, OnKey&& on_key) {
  // The blink draws through the same `draw` as the loop, from inside wait_event. The blinked look
  // puts no cursor on the field, which is what makes it flash.
  detail::Blink blink{[&](bool lit) { draw(lit ? Look::editing : Look::blinked); }};
  for (;;) {
    // Drawn again in every round, because the last key may have changed the content, the cursor or
    // the selection.
    draw(Look::editing);
    // Counting starts again from this draw, so the cursor just drawn gets its full time however
    // late in the blink the key came.
    blink.restart(machine.clock().monotonic_cs());
    const Event e = wait_event(timeout_cs, shapes.pictures() ? &blink : nullptr);
    EditResult result;
    if (e.is_key()) {
      result = on_key(e);
      if (result.beep) machine.beep();
    }
    if (auto end = ends_input(e, result)) {
      // The last key has already changed the mask, so this draw shows the final content and takes
      // a drawn cursor off the screen.
      draw(Look::normal);
      return *end;
    }
  }
}

// `content` is a window into the caller's mask, so each key changes the mask at once and there is
// nothing to copy back or undo at the end. entry_index carries the cursor both ways: the editor
// starts from it, and each draw writes it back.
detail::InputEnd Rarevoz::State::edit_entry(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs,
                                            Field<2> entry_index) {
  const auto content = mask.subspan(r.content_offset, r.content_length);
  const auto origin = d.current.origin;
  const int cell = detail::cell_of(detail::screen_row(origin, r.row), detail::screen_col(origin, r.col));
  editing::EntryEditor editor(content.size(), static_cast<std::size_t>(fields::read_number(entry_index)));
  auto& kb = machine.keyboard();
  auto draw = [&](Look look) {
    CellLine line;
    const auto sel = editor.selection();
    for (std::size_t i = 0; i < content.size(); ++i) {
      // The end is exclusive: a selection from 2 to 5 marks the cells 2, 3 and 4.
      const bool selected = sel && i >= sel->begin && i < sel->end;
      line.push(content[i], selected ? static_cast<std::uint8_t>(attr ^ selection_bits) : attr);
    }
    screen.write(cell, line);
    if (look == Look::editing)
      show_cursor(cell, line.size, editor.cursor(),
                  editor.overwrite() ? detail::CursorKind::overwrite : detail::CursorKind::insert);
    // The closing draw in the normal look passes here too, so the caller is left with the cursor
    // position after the last key.
    fields::write_number(entry_index, static_cast<long long>(editor.cursor()));
  };
  // The keyboard's insert lock decides the mode, and when it is set the editor overwrites.
  auto insert_mode = [&] { editor.set_overwrite((kb.shift_flags() & shift::insert_lock) != 0); };
  insert_mode();
  return input_loop(timeout_cs, draw, [&](const Event& e) {
    insert_mode();  // a plain Ins has just switched it
    const auto result = editor.apply(content, EditKey{e.function, e.ch, e.shift()}, d.clipboard);
    // Whatever the key did to the editor's mode, the keyboard's state holds again before the
    // cursor is drawn.
    insert_mode();
    return result;
  });
}

detail::InputEnd Rarevoz::State::edit_number(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs) {
  const auto content = mask.subspan(r.content_offset, r.content_length);
  const auto origin = d.current.origin;
  const int cell = detail::cell_of(detail::screen_row(origin, r.row), detail::screen_col(origin, r.col));
  // The editor keeps only the layout and the cursor. The digits stay in the mask, where
  // number_cells reads them for every draw.
  editing::NumberEditor editor(editing::number_layout(r));
  auto draw = [&](Look look) {
    CellLine line;
    // The blinked look uses the editing form as well, so the digits do not jump between the two
    // phases of the blink.
    detail::number_cells(mask, r, look != Look::normal, line, attr);
    screen.write(cell, line);
    if (look == Look::editing) show_cursor(cell, line.size, editor.cursor_cell(content), detail::CursorKind::number);
  };
  return input_loop(timeout_cs, draw, [&](const Event& e) {
    return editor.apply(content, EditKey{e.function, e.ch, e.shift()});
  });
}

detail::InputEnd Rarevoz::State::edit_choice(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs) {
  const auto origin = d.current.origin;
  const int cell = detail::cell_of(detail::screen_row(origin, r.row), detail::screen_col(origin, r.col));
  // A reference into the mask, so `draw` sees a changed state without being told.
  std::uint8_t& state = mask[r.content_offset];  // "J" or "N"; a choice record always has it
  auto p = painter();
  constexpr std::size_t middle = 1;
  auto draw = [&](Look look) {
    if (look == Look::editing && shapes.pictures()) {
      // The item in focus: its bold picture in the slot.
      CellLine line;
      line.text(shapes.slot(detail::Shapes::focus_picture(r.kind, state == editing::state_on)), attr);
      screen.write(cell, line);
      return;
    }
    p.choice(mask, r, origin, attr);
    // The object takes three cells, and the cursor goes on the middle one.
    if (look == Look::editing) show_cursor(cell, 3, middle, detail::CursorKind::overwrite);
  };
  return input_loop(timeout_cs, draw, [&](const Event& e) {
    const auto c = editing::choice_key(r.kind, state, EditKey{e.function, e.ch, e.shift()});
    if (c.select_group) select_radio(mask, r);
    // The tick needs character pictures. Without them the box simply appears in its new state at
    // the next draw.
    if (c.turned_on && shapes.pictures()) play_tick(cell, attr, detail::pictures::bold_box_tick);
    return c.edit;
  });
}

void Rarevoz::fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name, Field<3> exit_code,
                          Field<4> pointer, Field<2> entry_index, Field<1> kind) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  // Cleared before the search, as is the exit code below, so a call that finds no object leaves no
  // values from an earlier one.
  fields::blank(kind);
  s.show_for_input();
  const auto at = fields::read_position(position);
  const detail::Origin origin{at.row, at.col};
  fields::write_number(exit_code, 0);

  // The walk also gathers what applies to the object: a colour record passed on the way sets the
  // attribute used for drawing it. A record with the right name but a type that cannot be edited
  // is passed over. If nothing matches, `kind` keeps the letter of the last record visited.
  const auto found = detail::walk(mask, mask::first_record, [&](const mask::Record& r) {
    kind[0] = mask::letter(r.type);
    if (r.type == RecordType::colour) s.d.attr = r.attribute;
    return editable(r.type) && fields::name_matches(mask::name(mask, r), name);
  });
  if (!found.is_record()) {
    set_status(st, status::bad_record);
    return;
  }
  const auto& r = found.record;
  // Comes before the editing, because the edit functions take the screen origin from the current
  // object and not from a parameter.
  s.make_current(r.offset, origin);
  const std::uint8_t attr = s.d.attr;
  const int timeout_cs = fields::read_number(timeout);

  detail::InputEnd end{};
  switch (r.type) {
    case RecordType::entry: end = s.edit_entry(mask, r, attr, timeout_cs, entry_index); break;
    case RecordType::numeric:
    case RecordType::decimal: end = s.edit_number(mask, r, attr, timeout_cs); break;
    default: end = s.edit_choice(mask, r, attr, timeout_cs); break;
  }
  s.hide_cursor();
  set_status(st, end.status);
  // `pointer` is written only when the mouse ended the input; otherwise the caller's value stays.
  if (end.mouse) fields::write_position(pointer, end.cell);
  fields::write_number(exit_code, end.exit_code);
}

}  // namespace forms
