#pragma once
// Editing a numeric or decimal field, one key at a time. The content stays in the mask;
// every step is handed the field's bytes (NumberLayout::content_length()) and changes
// them in place, re-normalising the integer part after every change.
//
// The cursor is a 1-based position: in the integer part 1..I + 1, where I + 1 (the end)
// takes digits as a calculator does; in the decimal part 1..D + 1, D + 1 being behind
// the last decimal. Editing starts at the end of the integer part.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

#include "forms/engine/editing/edit_key.h"
#include "forms/engine/editing/number.h"

namespace forms::editing {

enum class NumberPart : std::uint8_t { integer, decimals };
std::ostream& operator<<(std::ostream&, NumberPart);

class NumberEditor {
 public:
  explicit NumberEditor(const NumberLayout& layout);

  EditResult apply(std::span<std::uint8_t> content, const EditKey& key);

  [[nodiscard]] NumberPart part() const { return part_; }
  [[nodiscard]] std::size_t position() const { return position_; }
  [[nodiscard]] const NumberLayout& layout() const { return layout_; }

  // The cell of the drawn field (0-based, as render() draws it while editing) that shows
  // the cursor, group separators and bit 7 taken into account.
  [[nodiscard]] std::size_t cursor_cell(std::span<const std::uint8_t> content) const;

 private:
  EditResult integer_key(std::span<std::uint8_t> content, const EditKey& key);
  EditResult decimal_key(std::span<std::uint8_t> content, const EditKey& key);

  NumberLayout layout_;
  NumberPart part_ = NumberPart::integer;
  std::size_t position_ = 1;
};

}  // namespace forms::editing
