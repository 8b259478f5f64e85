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

EditResult EntryEditor::step(std::span<std::uint8_t> field, const EditKey& key, Clipboard& clipboard) {
  const std::size_t len = field.size();

  const Function f = key.function;
  if (const EditResult e = ending(f); e.ended) return e;

  // Movements: with Shift they start or extend the selection, without they drop it.
  if (is_movement(f)) {
    if (key.shift && !selecting_) {
      selecting_ = true;
      anchor_ = cursor_;
    } else if (!key.shift) {
      selecting_ = false;
    }
  }

  auto cut_selection = [&] {
    const auto sel = selection();
    selecting_ = false;
    if (!sel) return;
    remove(field, sel->begin, sel->end);
    cursor_ = sel->begin;
  };

  EditResult r;
  switch (f) {
    case Function::character: {
      cut_selection();
      if (cursor_ >= len) {
        r.beep = true;
        return r;
      }
      if (overwrite_) {
        field[cursor_] = key.character;
      } else {
        if (field[len - 1] != blank) return r;  // full: the key is ignored
        std::shift_right(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(), 1);
        field[cursor_] = key.character;
      }
      if (++cursor_ >= len) r.ended = true;  // typed past the last position: exit code "000"
      return r;
    }
    case Function::backspace:
      if (cursor_ == 0) return r;
      remove(field, cursor_ - 1, cursor_);
      --cursor_;
      selecting_ = false;
      return r;
    case Function::del: {
      if (const auto sel = selection()) {
        if (key.shift) clipboard.assign(field.subspan(sel->begin, sel->end - sel->begin));
        cut_selection();
        return r;
      }
      selecting_ = false;
      if (cursor_ >= len) return beep;
      remove(field, cursor_, cursor_ + 1);
      return r;
    }
    case Function::insert: {
      if (!key.shift || cursor_ >= len) return r;  // a plain Ins only switches the insert mode
      cut_selection();
      const std::size_t n = std::min(clipboard.length, len - cursor_);
      if (n == 0) return r;
      std::shift_right(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(),
                       static_cast<std::ptrdiff_t>(n));
      std::copy_n(clipboard.bytes.begin(), n, field.begin() + static_cast<std::ptrdiff_t>(cursor_));
      cursor_ += n;
      return r;
    }
    case Function::copy:
      if (const auto sel = selection()) clipboard.assign(field.subspan(sel->begin, sel->end - sel->begin));
      return r;
    case Function::home: cursor_ = 0; return r;
    case Function::end: {
      if (cursor_ >= len) return beep;
      if (len > 0 && all_blank(field.subspan(1))) {
        cursor_ = len - 1;
      } else {
        std::size_t i = len;
        while (i > 0 && field[i - 1] == blank) --i;
        cursor_ = i;
      }
      return r;
    }
    case Function::left:
      if (cursor_ > 0) --cursor_;
      return r;
    case Function::right:
      if (cursor_ < len) ++cursor_;
      return r;
    case Function::word_left:
      while (cursor_ > 0 && field[cursor_ - 1] == blank) --cursor_;
      while (cursor_ > 0 && field[cursor_ - 1] != blank) --cursor_;
      return r;
    case Function::word_right:
      if (cursor_ >= len) return beep;  // at the end: like End
      while (cursor_ < len && field[cursor_] != blank) ++cursor_;
      while (cursor_ < len && field[cursor_] == blank) ++cursor_;
      return r;
    case Function::delete_to_start:
      selecting_ = false;
      if (cursor_ == 0) return r;
      remove(field, 0, cursor_);
      cursor_ = 0;
      return r;
    case Function::delete_to_end:
      selecting_ = false;
      std::fill(field.begin() + static_cast<std::ptrdiff_t>(cursor_), field.end(), blank);
      return r;
    case Function::delete_word: {
      selecting_ = false;
      std::size_t from = cursor_;
      std::size_t to = cursor_;
      if (cursor_ >= len) {
        // At the end: the last word and the blanks after it.
        while (from > 0 && field[from - 1] == blank) --from;
        while (from > 0 && field[from - 1] != blank) --from;
        to = len;
      } else if (field[cursor_] != blank) {
        // On a word: the whole word and the blanks that follow.
        while (from > 0 && field[from - 1] != blank) --from;
        while (to < len && field[to] != blank) ++to;
        while (to < len && field[to] == blank) ++to;
      } else {
        // On a blank: the blanks up to the next word; nothing when only blanks follow.
        while (to < len && field[to] == blank) ++to;
        if (to == len) return r;
      }
      remove(field, from, to);
      cursor_ = from;
      return r;
    }
    default: return r;  // up, down, ignored keys and codes without a function
  }
}

}  // namespace forms::editing
