/*
 * Walks a mask's records to overwrite its century text in place, and redirects two entries of the
 * mask table to this object's own bytes, so later changes show through the table.
 */
#include "contract/program_masks.h"

#include <algorithm>

namespace contract {

namespace {
namespace mask = forms::mask;

// Accepting both values lets an already changed copy be set again.
bool is_century_text(std::string_view text) { return text == ".19" || text == ".20"; }
}  // namespace

bool set_century_text(std::span<std::uint8_t> bytes, std::uint8_t row, std::uint8_t col, std::string_view prefix) {
  // A longer prefix would overwrite bytes after the text, a shorter one leave an old digit.
  if (prefix.size() != century_width) return false;
  // Each record's length is in its own bytes; a mask has no more records than bytes.
  std::size_t offset = mask::first_record;
  // The step limit ends the walk even if a record of size 0 keeps the offset unchanged.
  for (std::size_t steps = 0; steps < bytes.size(); ++steps) {
    const auto r = mask::decode(bytes, offset);
    if (!r || r->type == mask::RecordType::end) return false;
    if (r->type == mask::RecordType::text && r->row == row && r->col == col &&
        is_century_text(mask::content(bytes, *r))) {
      std::copy(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r->content_offset));
      return true;
    }
    offset = r->offset + r->size;
  }
  return false;
}

ProgramMasks::ProgramMasks() {
  const auto compiled = masks::contract::all();
  std::copy(compiled.begin(), compiled.end(), named_.begin());
  for (mask::NamedMask& own : named_) {
    if (own.name == masks::contract::name::ordalis) own.bytes = address_;
    if (own.name == masks::contract::name::ordalis2) own.bytes = data_;
  }
}

void ProgramMasks::set_century(std::string_view prefix) {
  set_century_text(address_, century_row, century_col, prefix);
  set_century_text(data_, century_row, century_col, prefix);
}

}  // namespace contract
