#include "forms/engine/editing/entry_editor.h"

#include <algorithm>
#include <array>

namespace forms::editing {

namespace {

constexpr std::uint8_t blank = ' ';

// Removes [from, to) and pads the field with blanks at its end.
void remove(std::span<std::uint8_t> s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (from >= to) return;
  std::shift_left(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), static_cast<std::ptrdiff_t>(to - from));
  std::fill(s.end() - static_cast<std::ptrdiff_t>(to - from), s.end(), blank);
}

bool all_blank(std::span<const std::uint8_t> s) {
  return std::ranges::all_of(s, [](std::uint8_t c) { return c == blank; });
}

bool is_movement(Function f) {
  switch (f) {
    case Function::home:
    case Function::end:
    case Function::left:
    case Function::right:
    case Function::word_left:
    case Function::word_right: return true;
    default: return false;
  }
}

constexpr EditResult beep{false, true, false, 0};

}  // namespace

void Clipboard::assign(std::span<const std::uint8_t> s) {
  length = std::min(s.size(), capacity);
  std::copy_n(s.begin(), length, bytes.begin());
}

std::ostream& operator<<(std::ostream& os, const EditKey& k) {
  os << k.function;
  if (k.function == Function::character) os << " '" << static_cast<char>(k.character) << '\'';
  if (k.shift) os << " +Shift";
  return os;
}

std::ostream& operator<<(std::ostream& os, const EditResult& r) {
  return os << "{changed " << r.changed << ", beep " << r.beep << ", ended " << r.ended << ", exit " << r.exit_code
            << '}';
}

EntryEditor::EntryEditor(std::size_t length, std::size_t entry_index)
    : length_(length), cursor_(entry_index < length ? entry_index : 0) {}

std::optional<Range> EntryEditor::selection() const {
  if (!selecting_ || anchor_ == cursor_) return std::nullopt;
  return Range{std::min(anchor_, cursor_), std::max(anchor_, cursor_)};
}

EditResult EntryEditor::apply(std::span<std::uint8_t> content, const EditKey& key, Clipboard& clipboard) {
  // The field is what the mask holds; a caller that hands fewer bytes gets a shorter field.
  const std::size_t len = std::min({length_, content.size(), max_length});
  std::span<std::uint8_t> field = content.first(len);
  cursor_ = std::min(cursor_, len);
  anchor_ = std::min(anchor_, len);
  std::array<std::uint8_t, max_length> before{};
  std::ranges::copy(field, before.begin());
  EditResult r = step(field, key, clipboard);
  r.changed = !std::ranges::equal(field, std::span(before).first(len));
  return r;
}

// One key: Enter and exit keys end the input, movements move (Shift selecting), the
// others change the content.
EditResult EntryEditor::step(std::span<std::uint8_t> field, const EditKey& key, Clipboard& clipboard) {
  const Function f = key.function;
  if (const EditResult e = ending(f); e.ended) return e;
  if (is_movement(f)) {
    follow_shift(key.shift);
    return move(field, f);
  }
  switch (f) {
    case Function::character: return type(field, key.character);
    case Function::backspace: return erase_before(field);
    case Function::del: return erase_at(field, key.shift, clipboard);
    case Function::insert: return paste(field, key.shift, clipboard);
    case Function::copy:
      if (const auto sel = selection()) clipboard.assign(field.subspan(sel->begin, sel->end - sel->begin));
      return {};
    case Function::delete_to_start:
      selecting_ = false;
      remove(field, 0, cursor_);
      cursor_ = 0;
      return {};
    case Function::delete_to_end:
      selecting_ = false;
      std::fill(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(), blank);
      return {};
    case Function::delete_word: return erase_word(field);
    default: return {};  // up, down, ignored keys and codes without a function
  }
}

// With Shift a movement starts or extends the selection, without it drops it.
void EntryEditor::follow_shift(bool shift) {
  if (shift && !selecting_) {
    selecting_ = true;
    anchor_ = cursor_;
  } else if (!shift) {
    selecting_ = false;
  }
}

void EntryEditor::cut_selection(std::span<std::uint8_t> field) {
  const auto sel = selection();
  selecting_ = false;
  if (!sel) return;
  remove(field, sel->begin, sel->end);
  cursor_ = sel->begin;
}

// A character replaces the selection; it is inserted at the cursor, or overwrites there.
EditResult EntryEditor::type(std::span<std::uint8_t> field, std::uint8_t c) {
  const std::size_t len = field.size();
  cut_selection(field);
  if (cursor_ >= len) return beep;
  if (overwrite_) {
    field[cursor_] = c;
  } else {
    if (field[len - 1] != blank) return {};  // full: the key is ignored
    std::shift_right(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(), 1);
    field[cursor_] = c;
  }
  EditResult r;
  if (++cursor_ >= len) r.ended = true;  // typed past the last position: exit code "000"
  return r;
}

EditResult EntryEditor::erase_before(std::span<std::uint8_t> field) {
  if (cursor_ == 0) return {};
  remove(field, cursor_ - 1, cursor_);
  --cursor_;
  selecting_ = false;
  return {};
}

// Del removes the selection (Shift+Del into the clipboard) or the character at the cursor.
EditResult EntryEditor::erase_at(std::span<std::uint8_t> field, bool shift, Clipboard& clipboard) {
  if (const auto sel = selection()) {
    if (shift) clipboard.assign(field.subspan(sel->begin, sel->end - sel->begin));
    cut_selection(field);
    return {};
  }
  selecting_ = false;
  if (cursor_ >= field.size()) return beep;
  remove(field, cursor_, cursor_ + 1);
  return {};
}

// Shift+Ins puts the clipboard in at the cursor, as much as fits; a plain Ins only
// switches the insert mode.
EditResult EntryEditor::paste(std::span<std::uint8_t> field, bool shift, const Clipboard& clipboard) {
  const std::size_t len = field.size();
  if (!shift || cursor_ >= len) return {};
  cut_selection(field);
  const std::size_t n = std::min(clipboard.length, len - cursor_);
  if (n == 0) return {};
  std::shift_right(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(), static_cast<std::ptrdiff_t>(n));
  std::copy_n(clipboard.bytes.begin(), n, field.begin() + static_cast<std::ptrdiff_t>(cursor_));
  cursor_ += n;
  return {};
}

EditResult EntryEditor::move(std::span<const std::uint8_t> field, Function f) {
  const std::size_t len = field.size();
  switch (f) {
    case Function::home: cursor_ = 0; return {};
    case Function::end:
      if (cursor_ >= len) return beep;
      cursor_ = end_of_text(field);
      return {};
    case Function::left:
      if (cursor_ > 0) --cursor_;
      return {};
    case Function::right:
      if (cursor_ < len) ++cursor_;
      return {};
    case Function::word_left:
      while (cursor_ > 0 && field[cursor_ - 1] == blank) --cursor_;
      while (cursor_ > 0 && field[cursor_ - 1] != blank) --cursor_;
      return {};
    case Function::word_right:
      if (cursor_ >= len) return beep;  // at the end: like End
      while (cursor_ < len && field[cursor_] != blank) ++cursor_;
      while (cursor_ < len && field[cursor_] == blank) ++cursor_;
      return {};
    default: return {};
  }
}

// Where End goes: behind the last character, or onto the last position when only the
// first holds one.
std::size_t EntryEditor::end_of_text(std::span<const std::uint8_t> field) {
  const std::size_t len = field.size();
  if (len > 0 && all_blank(field.subspan(1))) return len - 1;
  std::size_t i = len;
  while (i > 0 && field[i - 1] == blank) --i;
  return i;
}

EditResult EntryEditor::erase_word(std::span<std::uint8_t> field) {
  selecting_ = false;
  if (const auto word = word_at(field, cursor_)) {
    remove(field, word->begin, word->end);
    cursor_ = word->begin;
  }
  return {};
}

// What deletes a word removes: at the end, the last word and the blanks after it; on a
// word, the whole word and the blanks that follow; on a blank, the blanks up to the next
// word, and nothing when only blanks follow.
std::optional<Range> EntryEditor::word_at(std::span<const std::uint8_t> field, std::size_t at) {
  const std::size_t len = field.size();
  std::size_t from = at;
  std::size_t to = at;
  if (at >= len) {
    while (from > 0 && field[from - 1] == blank) --from;
    while (from > 0 && field[from - 1] != blank) --from;
    to = len;
  } else if (field[at] != blank) {
    while (from > 0 && field[from - 1] != blank) --from;
    while (to < len && field[to] != blank) ++to;
    while (to < len && field[to] == blank) ++to;
  } else {
    while (to < len && field[to] == blank) ++to;
    if (to == len) return std::nullopt;
  }
  return Range{from, to};
}

}  // namespace forms::editing
