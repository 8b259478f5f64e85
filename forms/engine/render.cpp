// The drawing entry points: whole masks, the rest of a mask, one object, a pressed
// button, hidden drawing.
#include "forms/engine/state.h"

namespace forms {

namespace {
using detail::set_status;
using mask::RecordType;

detail::Origin origin_of(fields::Position p) { return {p.row, p.col}; }
}  // namespace

// Each early return comes before hide_for_call(), so once that has run, show_after_call() is
// always reached. A bad record only sets status 02: the screen is still shown again and the search
// still restarts.
void Rarevoz::fdshowform(Status st, Field<4> position, MaskBytes mask) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  detail::Header h;
  const auto origin = s.place(st, position, mask, h, State::Correct::yes);
  if (!origin) return;
  s.hide_for_call();
  auto painter = s.painter();
  if ((h.flags & mask::box_flags::filled) != 0) painter.window(h, *origin);
  // Set back to the default before the records, so that a colour left by an earlier mask does not
  // carry over into this one.
  s.d.attr = platform::pc::video::default_attribute;
  if (painter.records(mask, mask::first_record, *origin, s.d.attr).kind == detail::Step::Kind::bad)
    set_status(st, status::bad_record);
  s.show_after_call();
  s.d.search.start();
}

// Continues from the search's next offset with the attribute as it stands. Unlike fdshowform it
// draws no window, keeps the colour and leaves the search where it is. Without a valid current
// object it answers 07 before the position is looked at.
void Rarevoz::fdshowrest(Status st, Field<4> position, MaskBytes mask) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  if (!s.d.current.valid) {
    set_status(st, status::no_current_object);
    return;
  }
  detail::Header h;
  const auto origin = s.place(st, position, mask, h, State::Correct::yes);
  if (!origin) return;
  s.hide_for_call();
  if (s.painter().records(mask, s.d.search.next, *origin, s.d.attr).kind == detail::Step::Kind::bad)
    set_status(st, status::bad_record);
  s.show_after_call();
}

void Rarevoz::fdshowfield(Status st, MaskBytes mask) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  const auto r = s.current_record(st, mask);
  if (!r) return;
  s.painter().record(mask, *r, s.d.current.origin, s.d.attr);
}

// The first button with a matching name wins. The position is used as read, without the fit check
// of fdshowform.
void Rarevoz::fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  const auto origin = origin_of(fields::read_position(position));
  const auto found = detail::walk(mask, mask::first_record, [&](const mask::Record& r) {
    // The walk draws nothing, so colour records passed on the way are applied here; the button
    // then gets the attribute in force at its place in the mask.
    if (r.type == RecordType::colour) s.d.attr = r.attribute;
    return r.type == RecordType::button && fields::name_matches(mask::name(mask, r), name);
  });
  switch (found.kind) {
    case detail::Step::Kind::record:
      s.painter().button(mask, found.record, origin, s.d.attr, true);
      s.make_current(found.record.offset, origin);
      // Set to the button's own offset, not to that of the record after it.
      s.d.search = {true, found.record.offset};
      return;
    case detail::Step::Kind::end: set_status(st, status::end_reached); return;
    case detail::Step::Kind::bad: set_status(st, status::bad_record); return;
  }
}

void Rarevoz::fdhidescreen(Status st) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  // A second hide would copy the page again and so bring what was drawn in the meantime into view.
  if (s.d.hidden) {
    set_status(st, status::already_hidden);
    return;
  }
  s.screen.hide();
  s.d.hidden = true;
}

void Rarevoz::fdshowscreen(Status st) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  s.screen.show();
  s.d.hidden = false;
}

}  // namespace forms
