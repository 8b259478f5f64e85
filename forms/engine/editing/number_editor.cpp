/*
 * Edits a numeric or decimal field one key at a time, directly in the content it is handed.
 * Between keys only the part being edited and a 1-based position in it are remembered; the
 * position one past the last digit is valid in both parts. apply first lets ending keys through,
 * then passes the key to the handler of the current part, and finally compares the content with a
 * copy taken before. The integer handler may therefore leave blanks between digits: when anything
 * changed, the integer part is read and written again, which closes the gaps to the right.
 */
#include "forms/engine/editing/number_editor.h"

#include <algorithm>
#include <array>

namespace forms::editing {

namespace {

constexpr std::uint8_t blank = ' ';
constexpr std::size_t max_content = 255 + 1 + 255;  // I + separator + D, each count one byte
constexpr EditResult beep{false, true, false, 0};
constexpr EditResult end_of_input{false, false, true, 0};

constexpr bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The pieces of a field's content, cut to what the caller handed over.
struct Parts {
  std::span<std::uint8_t> integer;
  std::span<std::uint8_t> decimals;
};
Parts split(const NumberLayout& l, std::span<std::uint8_t> content) {
  Parts p;
  p.integer = content.first(std::min(l.int_digits, content.size()));
  // When the content stops at the separator or earlier, the decimals stay an empty span. The test
  // also keeps the subtraction below from wrapping.
  if (l.decimal && content.size() > l.int_digits + 1) {
    p.decimals = content.subspan(l.int_digits + 1, std::min(l.dec_digits, content.size() - l.int_digits - 1));
  }
  return p;
}

// Stores the number read from the (edited) integer part back in its normal form.
void normalise(std::span<std::uint8_t> integer) { write_integer(integer, read_integer(integer)); }

void blank_range(std::span<std::uint8_t> s, std::size_t from, std::size_t to) {
  // A range that is empty or starts behind the span does nothing, so callers may pass positions at
  // the very end.
  to = std::min(to, s.size());
  if (from < to)
    std::fill(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to), blank);
}

void zero_range(std::span<std::uint8_t> s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (from < to)
    std::fill(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to), '0');
}

}  // namespace

std::ostream& operator<<(std::ostream& os, NumberPart p) {
  return os << (p == NumberPart::integer ? "integer" : "decimals");
}

// Starts behind the units digit, where typed digits join the number from the right.
NumberEditor::NumberEditor(const NumberLayout& layout) : layout_(layout), position_(layout.int_digits + 1) {}

EditResult NumberEditor::apply(std::span<std::uint8_t> content, const EditKey& key) {
  // The cut guarantees that the copy below fits its buffer.
  content = content.first(std::min(content.size(), max_content));
  std::array<std::uint8_t, max_content> before{};
  std::ranges::copy(content, before.begin());

  EditResult r = ending(key.function);
  if (!r.ended) r = part_ == NumberPart::integer ? integer_key(content, key) : decimal_key(content, key);

  // Decided by the bytes alone, whatever the handler returned: typing a digit over the same digit
  // is no change.
  r.changed = !std::ranges::equal(content, std::span(before).first(content.size()));
  if (r.changed) {
    // Re-normalise: the integer part right-aligned, decimals digits only.
    const Parts p = split(layout_, content);
    normalise(p.integer);
    std::ranges::replace_if(
        p.decimals, [](std::uint8_t c) { return !is_digit(c); }, std::uint8_t{'0'});
  }
  return r;
}

EditResult NumberEditor::integer_key(std::span<std::uint8_t> content, const EditKey& key) {
  const Parts p = split(layout_, content);
  const std::size_t end = layout_.int_digits + 1;
  // The sign keys of the decimal part also come through here with a decimals position, which may
  // lie beyond this part's end.
  position_ = std::clamp<std::size_t>(position_, 1, end);

  // Leaving the integer part: a numeric field ends the input, a decimal field goes on
  // with its decimals when the separator or Right left it.
  auto leave = [&](bool to_decimals) -> EditResult {
    if (!layout_.decimal || !to_decimals) return end_of_input;
    part_ = NumberPart::decimals;
    position_ = 1;
    return {};
  };
  // Stores `n` when the field can hold it; else the key is refused.
  auto store = [&](Number n) -> EditResult {
    // Tested before writing, so a refused key leaves the content as it was.
    if (!fits(layout_, n)) return beep;
    write_integer(p.integer, n);
    return {};
  };

  switch (key.function) {
    case Function::character: {
      const std::uint8_t c = key.character;
      if (is_digit(c)) {
        const Number n = read_integer(p.integer);
        if (position_ == end) {
          // Calculator entry at the end: the digit joins the number from the right.
          return store({n.negative, n.magnitude * 10 + static_cast<std::uint64_t>(c - '0')});
        }
        // The digit replaces one cell in a copy, which is then read as a whole. In "  -12", a 7 at
        // position 5 gives "  -17"; at position 1 the copy is "7 -12", which reads as -712 and is
        // stored as " -712".
        std::array<std::uint8_t, 255> edited{};
        std::ranges::copy(p.integer, edited.begin());
        edited[position_ - 1] = c;
        const EditResult r = store(read_integer(std::span(edited).first(p.integer.size())));
        if (!r.beep) ++position_;
        return r;
      }
      if (c == layout_.separator) {
        // Digits from the cursor on are discarded: "12345" at position 3 becomes "   12". At the
        // end position nothing is lost.
        blank_range(p.integer, position_ - 1, p.integer.size());
        normalise(p.integer);
        return leave(true);
      }
      if (c == '+') {
        // No room check is needed, since dropping a sign never makes the number longer. Unsigned
        // fields accept the key too.
        write_integer(p.integer, {false, read_integer(p.integer).magnitude});
        return {};
      }
      // Each "-" flips the sign, so a second one takes it back.
      if (c == '-' && layout_.signed_field()) {
        const Number n = read_integer(p.integer);
        return store({!n.negative, n.magnitude});
      }
      return beep;
    }
    case Function::backspace:
      // The position stays because the digits on the left move right to close the gap. "12345" at
      // position 4 becomes " 1245", with the cursor still on the 4.
      if (position_ > 1) blank_range(p.integer, position_ - 2, position_ - 1);
      return {};
    case Function::del:
      if (position_ == end) return beep;
      blank_range(p.integer, position_ - 1, position_);
      // Closing the gap leaves the following digits in place, so the cursor steps on to the next
      // one and repeated Del erases forward.
      ++position_;
      return {};
    case Function::delete_to_start: blank_range(p.integer, 0, position_ - 1); return {};
    case Function::delete_to_end:
      blank_range(p.integer, position_ - 1, p.integer.size());
      // The decimals lie to the right of the cursor as well, so they are reset along with the
      // digits.
      zero_range(p.decimals, 0, p.decimals.size());
      position_ = end;
      return {};
    case Function::home: position_ = 1; return {};
    case Function::left:
      if (position_ > 1) --position_;
      return {};
    case Function::right:
      if (position_ == end) return leave(true);
      ++position_;
      return {};
    case Function::end:
      // The first End goes behind the last digit; a second one ends the input, in a decimal field
      // too.
      if (position_ == end) return leave(false);
      position_ = end;
      return {};
    default: return {};  // up, down, word keys, Ins, ignored keys
  }
}

EditResult NumberEditor::decimal_key(std::span<std::uint8_t> content, const EditKey& key) {
  const Parts p = split(layout_, content);
  const std::size_t after_last = layout_.dec_digits + 1;
  position_ = std::clamp<std::size_t>(position_, 1, after_last);
  auto back_to_integer = [&](std::size_t at) -> EditResult {
    part_ = NumberPart::integer;
    position_ = at;
    return {};
  };

  switch (key.function) {
    case Function::character: {
      const std::uint8_t c = key.character;
      if (is_digit(c)) {
        if (position_ == after_last) return beep;
        // The position advances even when the content is too short to hold this decimal.
        if (position_ - 1 < p.decimals.size()) p.decimals[position_ - 1] = c;
        ++position_;
        return {};
      }
      if (c == '+' || (c == '-' && layout_.signed_field())) {
        // The sign of a decimal field lives in its integer part.
        NumberEditor integer = *this;
        // The key runs on a copy of the editor, so its part and position changes are thrown away
        // and the cursor stays in the decimals. The content is a span over the same bytes, so the
        // new sign does reach the field: " 0,50" becomes "-0,50".
        integer.part_ = NumberPart::integer;
        return integer.integer_key(content, key);
      }
      return beep;
    }
    case Function::left:
      if (position_ == 1) return back_to_integer(layout_.int_digits + 1);
      --position_;
      return {};
    case Function::backspace:
      // In front of the first decimal, Backspace only steps back over the separator and erases
      // nothing.
      if (position_ == 1) return back_to_integer(layout_.int_digits + 1);
      --position_;
      // Decimals have fixed places, so a removed digit turns into "0" and the others do not move:
      // "25" becomes "20".
      zero_range(p.decimals, position_ - 1, position_);
      return {};
    case Function::home:
      // A second Home goes on to the first position of the integer part.
      if (position_ == 1) return back_to_integer(1);
      position_ = 1;
      return {};
    case Function::right:
      // Right stops behind the last decimal; unlike in the integer part, neither it nor End
      // finishes the input here.
      if (position_ < after_last) ++position_;
      return {};
    case Function::end: position_ = after_last; return {};
    case Function::del:
      if (position_ == after_last) return beep;
      zero_range(p.decimals, position_ - 1, position_);
      ++position_;
      return {};
    case Function::delete_to_start: zero_range(p.decimals, 0, position_ - 1); return {};
    case Function::delete_to_end:
      zero_range(p.decimals, position_ - 1, p.decimals.size());
      position_ = after_last;
      return {};
    default: return {};
  }
}

std::size_t NumberEditor::cursor_cell(std::span<const std::uint8_t> content) const {
  const std::size_t w = integer_width(layout_);
  std::size_t cell = w;  // the end of the integer part
  if (part_ == NumberPart::decimals) {
    // Cell w holds the separator, so decimal position 1 is drawn at w + 1.
    cell = w + position_;
  } else if (position_ >= 1 && position_ <= layout_.int_digits) {
    const std::size_t r = layout_.int_digits - position_;  // digits to its right
    // With 7 positions and w = 9, position 4 has 3 digits to its right and one separator among
    // them, so the cell is 9 - 1 - 4 = 4, the "4" of "1.234.567".
    const std::size_t from_right = r + (layout_.has(mask::number_flags::group_separators) ? r / 3 : 0);
    // A signed field reserves fewer separators than r / 3 may count: with 7 positions w is 8, and
    // position 1 gives 6 + 2 = 8. Such positions go to the first cell.
    cell = from_right >= w ? 0 : w - 1 - from_right;
  }
  if (layout_.has(mask::number_flags::left_while_editing)) {
    // Must match the blanks that render drops. Positions on a dropped blank all show the cursor in
    // cell 0.
    const std::size_t lead = leading_blanks(layout_, content);
    cell = cell > lead ? cell - lead : 0;
  }
  return cell;
}

}  // namespace forms::editing
