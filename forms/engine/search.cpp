// Object search, the hit test, the raw record walk and the values of the current object.
#include <algorithm>
#include <cstring>

#include "forms/engine/editing/number.h"
#include "forms/engine/state.h"

namespace forms {

namespace {
using detail::set_status;
using detail::Step;
using mask::RecordType;

constexpr std::uint8_t state_on = 'J';

// "J$" followed by blanks: check the box with the tick animation.
bool tick_request(std::span<const char, 80> value) {
  return value[0] == 'J' && value[1] == '$' &&
         std::all_of(value.begin() + 2, value.end(), [](char c) { return c == ' '; });
}
constexpr std::uint8_t state_off = 'N';
constexpr std::size_t choice_cells = 3;
constexpr std::size_t button_rows = 3;

detail::Origin origin_of(fields::Position p) { return {p.row, p.col}; }

void write_kind(Field<1> kind, RecordType t) { kind[0] = mask::letter(t); }

// A view into the mask, not a copy: writing through it changes the value stored there.
std::span<std::uint8_t> content_of(MaskBytes mask, const mask::Record& r) {
  return mask.subspan(r.content_offset, r.content_length);
}

// Cells a hit test counts for an object in its row: entry fields their length, numbers
// their stored content (group separators not counted), choice items 3.
std::size_t hit_width(const mask::Record& r) {
  switch (r.type) {
    case RecordType::choice: return choice_cells;
    case RecordType::button: return r.content_length + 2;
    default: return r.content_length;
  }
}
}  // namespace

void Rarevoz::fdfindstart(Status st) {
  if (!state_->begin(st)) return;
  state_->d.search.start();
}

// Scans from search.next to the next object and takes over each colour record on the way, so that
// d.attr fits the object found. Reaching the end closes the search and drops the current object; a
// bad record leaves both as they were, and search.next still points to where this scan began.
std::optional<mask::Extent> Rarevoz::State::search_next(Status st, detail::ConstMask mask, detail::Origin origin) {
  if (!d.search.active) {
    set_status(st, status::no_search);
    return std::nullopt;
  }
  for (std::size_t at = d.search.next;;) {
    const auto r = mask::extent(mask, at);
    if (!r) {
      set_status(st, status::bad_record);
      return std::nullopt;
    }
    if (r->type == RecordType::end) {
      d.search.active = false;
      d.current.valid = false;
      set_status(st, status::end_reached);
      return std::nullopt;
    }
    if (r->type == RecordType::colour) d.attr = r->attribute;
    if (r->is_object()) {
      make_current(at, origin);
      d.search.next = at + r->size;
      return r;
    }
    at += r->size;
  }
}

void Rarevoz::fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  // Cleared before the search, so a failed search leaves a blank name, while kind keeps its old
  // content. find_named reproduces this difference.
  fields::blank(name);
  const auto found = s.search_next(st, mask, origin_of(fields::read_position(position)));
  if (!found) return;
  fields::write_text(name, found->name(mask));
  write_kind(kind, found->type);
}

namespace {
// Names are short and their fields long: the blanks behind them are skipped eight at a
// time.
std::size_t length_without_trailing_blanks(std::span<const char> field) {
  constexpr std::uint64_t blanks = 0x2020202020202020;
  std::size_t n = field.size();
  // With "OK" in a 256-character field, 31 blank blocks are skipped, the block holding the name
  // stops this loop at 8, and the byte loop goes down to 2. An all-blank field ends at 0.
  for (std::uint64_t w = 0; n >= sizeof w; n -= sizeof w) {
    std::memcpy(&w, field.data() + n - sizeof w, sizeof w);
    if (w != blanks) break;
  }
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

// The name as fdfindnext writes it into a 256-character field, against `wanted` (the
// same field width); `wanted_length` is its length without trailing blanks.
bool padded_name_is(std::string_view name, In<256> wanted, std::size_t wanted_length) {
  const std::size_t n = std::min(name.size(), wanted.size());
  if (n < wanted_length) return false;  // the field would hold blanks where `wanted` does not
  // Every character of the name up to the field width is compared, so "ABC" does not match a
  // wanted "AB": its C meets a blank. "A" against "AB" has already failed above, because 1 is less
  // than 2.
  return std::equal(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), wanted.begin());
}
}  // namespace

// Plays through up to `steps` fdfindnext calls in one go, with an fdfindstart after a failed one
// at most `restarts` times, and leaves outputs and status as that sequence would. It stops early
// at the wanted name, or at a failure with no restart left. True means that the last call found
// the wanted name.
bool Rarevoz::find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name, Field<1> kind,
                         int steps, int restarts) {
  auto& s = *state_;
  if (steps <= 0) return false;
  // Without the engine every call of the sequence answers the same and writes nothing.
  if (!s.begin(st)) return false;
  const std::size_t wanted_length = length_without_trailing_blanks(wanted);
  const detail::Origin origin = origin_of(fields::read_position(position));
  std::optional<mask::Extent> last_found;  // the object of the last successful call
  bool last_call_found = false;
  int restarted = 0;
  for (int i = 0; i < steps; ++i) {
    // One fdfindnext.
    detail::set_status(st, status::ok);
    const auto found = s.search_next(st, mask, origin);
    last_call_found = found.has_value();
    if (found) {
      last_found = found;
      if (padded_name_is(found->name(mask), wanted, wanted_length)) break;
      continue;
    }
    if (restarted == restarts) break;
    s.d.search.start();  // fdfindstart; its status is overwritten by the next call
    ++restarted;
    // The sequence ends with a restart here, so its ok must replace the status of the failed step.
    if (i + 1 == steps) detail::set_status(st, status::ok);
  }
  if (last_call_found) {
    fields::write_text(name, last_found->name(mask));
  } else {
    fields::blank(name);
  }
  // The kind comes from the last object found even if a later step failed, because a failed
  // fdfindnext does not write it.
  if (last_found) write_kind(kind, last_found->type);
  return last_call_found && padded_name_is(last_found->name(mask), wanted, wanted_length);
}

void Rarevoz::fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                             Field<2> entry_index, Field<1> kind) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  fields::blank(kind);
  fields::blank(name);
  detail::Header h;
  const auto placed = s.place(st, position, mask, h, State::Correct::no);
  if (!placed) return;
  const auto origin = *placed;
  const auto p = fields::read_position(pointer);
  // Both edges belong to the mask: with origin row 5 and height 3, rows 5 to 7 pass.
  if (p.row < origin.row || p.row > origin.row + h.height - 1 || p.col < origin.col ||
      p.col > origin.col + h.width - 1) {
    set_status(st, status::outside_mask);
    return;
  }
  // Where objects overlap, the first one in record order wins. On a miss the current object stays,
  // but d.attr is left at the last colour passed.
  const auto found = detail::walk(mask, mask::first_record, [&](const mask::Record& r) {
    if (r.type == RecordType::colour) s.d.attr = r.attribute;
    if (!r.is_object()) return false;
    const int row = detail::screen_row(origin, r.row);
    const int col = detail::screen_col(origin, r.col);
    const int rows = r.type == RecordType::button ? static_cast<int>(button_rows) : 1;
    const int width = static_cast<int>(hit_width(r));
    return p.row >= row && p.row < row + rows && p.col >= col && p.col < col + width;
  });
  switch (found.kind) {
    case Step::Kind::record: {
      const auto& r = found.record;
      s.make_current(r.offset, origin);
      // The search resumes at the hit object itself, so the next fdfindnext returns the same one.
      s.d.search = {true, r.offset};
      fields::write_text(name, mask::name(mask, r));
      write_kind(kind, r.type);
      // The index counts from 0: a hit on the first cell of the object gives 0.
      if (r.type == RecordType::entry || r.type == RecordType::button)
        fields::write_number(entry_index, p.col - detail::screen_col(origin, r.col));
      return;
    }
    case Step::Kind::end: set_status(st, status::end_reached); return;
    case Step::Kind::bad: set_status(st, status::bad_record); return;
  }
}

void Rarevoz::fdfindsobj(Status st) {
  if (!state_->begin(st)) return;
  state_->d.raw.start();
}

// Steps through the records one by one, objects or not, with its own raw position, so the
// fdfindnext search is not moved. Only the outputs that suit the record type are written; the
// others keep the caller's content. A colour record still changes d.attr.
void Rarevoz::fdfindobject(Status st, Field<4> position, MaskBytes mask, Field<4> pointer, Field<256> name,
                           Field<1> kind, Field<4> first_index, Field<4> last_index, Field<4> length,
                           Field<1> attribute) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  if (!s.d.raw.active) {
    set_status(st, status::no_search);
    return;
  }
  const Step step = detail::step_at(mask, s.d.raw.next);
  if (!step.is_record()) {
    // Both the end and a bad record close the raw walk, so another call answers no_search until
    // fdfindsobj starts it again.
    s.d.raw.active = false;
    set_status(st, step.kind == Step::Kind::end ? status::end_reached : status::bad_record);
    return;
  }
  const auto& r = step.record;
  write_kind(kind, r.type);
  // The indexes count from 1 and include both ends: a record at offset 10 with size 5 gives 11 and
  // 15.
  fields::write_number(first_index, static_cast<long long>(r.offset + 1));
  fields::write_number(last_index, static_cast<long long>(r.offset + r.size));
  switch (r.type) {
    case RecordType::colour:
      s.d.attr = r.attribute;
      attribute[0] = static_cast<char>(r.attribute);
      break;
    case RecordType::box:
      // A box reports its position as stored in the mask; the other placed records are converted
      // to screen coordinates.
      fields::write_position(pointer, {r.row, r.col});
      fields::write_number(length, r.width);
      break;
    case RecordType::text: {
      const auto origin = origin_of(fields::read_position(position));
      fields::write_position(pointer, {detail::screen_row(origin, r.row), detail::screen_col(origin, r.col)});
      fields::write_bytes(name, content_of(mask, r));
      fields::write_number(length, static_cast<long long>(r.content_length));
      break;
    }
    default: {
      const auto origin = origin_of(fields::read_position(position));
      fields::write_position(pointer, {detail::screen_row(origin, r.row), detail::screen_col(origin, r.col)});
      fields::write_text(name, mask::name(mask, r));
      fields::write_number(length,
                           static_cast<long long>(r.type == RecordType::choice ? choice_cells : r.content_length));
      break;
    }
  }
  s.d.raw.next = r.offset + r.size;
}

void Rarevoz::fdgetvalue(Status st, MaskBytes mask, Field<80> value) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  const auto r = s.current_record(st, mask);
  if (!r) return;
  switch (r->type) {
    case RecordType::entry:
    case RecordType::button:
    case RecordType::choice: fields::write_bytes(value, content_of(mask, *r)); break;
    case RecordType::numeric:
    case RecordType::decimal: editing::to_value(editing::number_layout(*r), content_of(mask, *r), value); break;
    default: break;
  }
}

// Stores the value in the mask and leaves the drawing to the caller, except for the tick animation
// and for radio buttons that lose their selection.
void Rarevoz::fdputvalue(Status st, MaskBytes mask, In<80> value) {
  auto& s = *state_;
  if (!s.begin(st)) return;
  const auto r = s.current_record(st, mask);
  if (!r) return;
  const auto content = content_of(mask, *r);
  switch (r->type) {
    case RecordType::entry:
    case RecordType::button:
      // Content longer than the 80-character value is filled up with blanks; content of 5 takes
      // the first 5 characters and drops the rest.
      for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = i < value.size() ? static_cast<std::uint8_t>(value[i]) : ' ';
      break;
    case RecordType::choice:
      if (r->kind == mask::ChoiceKind::radio_button) {
        // Only a value beginning with J acts on a radio button; here it is switched off only by
        // selecting another one.
        if (value[0] == 'J') s.select_radio(mask, *r);
      } else {
        // Must be read before the next line overwrites the state; a box already checked gets no
        // second animation.
        const bool was_off = content[0] != state_on;
        content[0] = value[0] == 'J' ? state_on : state_off;
        // A box checked by a click: the tick, then the box drawn checked.
        if (was_off && tick_request(value) && s.shapes.pictures()) {
          const auto o = s.d.current.origin;
          s.play_tick(detail::cell_of(detail::screen_row(o, r->row), detail::screen_col(o, r->col)), s.d.attr,
                      detail::pictures::thin_box_tick);
          s.painter().choice(mask, *r, o, s.d.attr);
        }
      }
      break;
    case RecordType::numeric:
    case RecordType::decimal: editing::from_value(editing::number_layout(*r), value, content); break;
    default: break;
  }
}

// Marks the chosen button in the mask but does not draw it; only the buttons that are cleared get
// repainted.
void Rarevoz::State::select_radio(MaskBytes mask, const mask::Record& chosen) {
  content_of(mask, chosen)[0] = state_on;
  // The other radio buttons of the mask are one group; those that were selected are
  // drawn again in the colour their place in the mask gives them.
  std::uint8_t attr = d.attr;
  auto p = painter();
  detail::walk(mask, mask::first_record, [&](const mask::Record& r) {
    if (r.type == RecordType::colour) attr = r.attribute;
    if (r.type == RecordType::choice && r.kind == mask::ChoiceKind::radio_button && r.offset != chosen.offset) {
      auto state = content_of(mask, r);
      if (state[0] == state_on) {
        state[0] = state_off;
        p.choice(mask, r, d.current.origin, attr);
      }
    }
    // Never stops the walk, so every other selected radio button is cleared, even if the mask held
    // several.
    return false;
  });
}

}  // namespace forms
