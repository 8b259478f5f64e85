/*
 * Turns the bytes at one offset of a mask into a description of the record there, and refuses
 * whatever is not a whole record of a known type. decode() fills in the parts of the record, while
 * extent() repeats only the size arithmetic that a walk needs. A change to a record's layout must
 * therefore be made in both, or they disagree about where the next record starts. A walk adds the
 * returned size to its offset until it meets the end record or nullopt. name() and content() turn
 * a decoded record's offsets into views of the mask.
 */
#include "forms/engine/mask.h"

namespace forms::mask {

std::optional<Record> decode(std::span<const std::uint8_t> mask, std::size_t offset) noexcept {
  const std::size_t n = mask.size();
  if (offset >= n) return std::nullopt;
  // Yields nothing beyond the mask, so the length bytes of a truncated record can be asked for
  // without a bounds check before each read.
  auto at = [&](std::size_t i) -> std::optional<std::uint8_t> {
    if (i >= n) return std::nullopt;
    return mask[i];
  };
  Record r;
  r.offset = offset;
  const std::uint8_t t = mask[offset];
  // Object records: row, column, name length - 1, name.
  auto object_head = [&]() -> bool {
    auto row = at(offset + 1), col = at(offset + 2), nl = at(offset + 3);
    if (!row || !col || !nl) return false;
    r.row = *row;
    r.col = *col;
    r.name_offset = offset + 4;
    // The byte holds the length less one: 0 is a name of one character, 255 one of 256. An
    // object's name is never empty.
    r.name_length = std::size_t{*nl} + 1;
    return r.name_offset + r.name_length <= n;
  };
  switch (t) {
    case static_cast<std::uint8_t>(RecordType::end):
      r.type = RecordType::end;
      r.size = 1;
      return r;
    case static_cast<std::uint8_t>(RecordType::colour): {
      auto a = at(offset + 1);
      if (!a) return std::nullopt;
      r.type = RecordType::colour;
      r.attribute = *a;
      r.size = 2;
      return r;
    }
    case static_cast<std::uint8_t>(RecordType::box): {
      // One check covers the whole fixed record, which is why the reads below index directly:
      // type, four bytes of geometry, eight frame characters at 5 to 12, flags at 13.
      if (offset + 14 > n) return std::nullopt;
      r.type = RecordType::box;
      r.row = mask[offset + 1];
      r.col = mask[offset + 2];
      r.height = mask[offset + 3];
      r.width = mask[offset + 4];
      r.frame_offset = offset + 5;
      r.flags = mask[offset + 13];
      r.size = 14;
      return r;
    }
    case static_cast<std::uint8_t>(RecordType::text): {
      auto row = at(offset + 1), col = at(offset + 2), len = at(offset + 3);
      if (!row || !col || !len) return std::nullopt;
      r.type = RecordType::text;
      r.row = *row;
      r.col = *col;
      r.content_offset = offset + 4;
      // Stored less one, like a name length, so a text has at least one character. Entry and
      // button lengths are stored as they are and may be 0.
      r.content_length = std::size_t{*len} + 1;
      r.size = 4 + r.content_length;
      break;
    }
    case static_cast<std::uint8_t>(RecordType::entry):
    case static_cast<std::uint8_t>(RecordType::numeric): {
      if (!object_head()) return std::nullopt;
      r.type = static_cast<RecordType>(t);
      auto len = at(r.name_offset + r.name_length);
      if (!len) return std::nullopt;
      r.content_offset = r.name_offset + r.name_length + 1;
      r.content_length = *len;
      // An entry at offset 12 with a 3-byte name and 10 bytes of content has its name at 16, its
      // length byte at 19 and its content at 20. Its size is 5 + 3 + 10 = 18, so the next record
      // starts at 30.
      r.size = 5 + r.name_length + r.content_length;
      if (r.type == RecordType::numeric) {
        // The number flags follow the content and exist only in the numeric form, which is
        // otherwise laid out like an entry.
        r.size += 1;
        auto f = at(r.content_offset + r.content_length);
        if (!f) return std::nullopt;
        r.flags = *f;
      }
      break;
    }
    case static_cast<std::uint8_t>(RecordType::decimal): {
      if (!object_head()) return std::nullopt;
      const std::size_t p = r.name_offset + r.name_length;
      auto sep = at(p), id = at(p + 1), dd = at(p + 2);
      if (!sep || !id || !dd) return std::nullopt;
      r.type = RecordType::decimal;
      r.separator = *sep;
      r.int_digits = *id;
      r.dec_digits = *dd;
      r.content_offset = p + 3;
      // The digits are stored with one position for the separator between them: 5 integer digits
      // and 2 decimals make 8 bytes.
      r.content_length = std::size_t{*id} + 1 + *dd;
      // The 9 is the 4-byte head, the separator and two digit counts, the separator's place in the
      // content, and the flags. With a 3-byte name, 5 and 2 digits give 19.
      r.size = 9 + r.name_length + *id + *dd;
      auto f = at(r.content_offset + r.content_length);
      if (!f) return std::nullopt;
      r.flags = *f;
      break;
    }
    case static_cast<std::uint8_t>(RecordType::choice): {
      if (!object_head()) return std::nullopt;
      const std::size_t p = r.name_offset + r.name_length;
      auto kind = at(p), state = at(p + 1);
      if (!kind || !state) return std::nullopt;
      r.type = RecordType::choice;
      // Only 1 selects a radio button; any other byte is taken as a check box and does not make
      // the record bad.
      r.kind = *kind == 1 ? ChoiceKind::radio_button : ChoiceKind::check_box;
      // The state byte itself is the content, so content() of a choice item is a view of that one
      // byte.
      r.content_offset = p + 1;
      r.content_length = 1;
      r.size = 6 + r.name_length;
      break;
    }
    case static_cast<std::uint8_t>(RecordType::button): {
      if (!object_head()) return std::nullopt;
      const std::size_t p = r.name_offset + r.name_length;
      auto len = at(p);
      if (!len) return std::nullopt;
      r.type = RecordType::button;
      r.content_offset = p + 1;
      r.content_length = *len;
      auto st = at(r.content_offset + r.content_length);
      if (!st) return std::nullopt;
      r.flags = *st;
      r.size = 6 + r.name_length + r.content_length;
      break;
    }
    default: return std::nullopt;
  }
  // Texts and entries reach this point with only their length byte known to exist; this is where
  // content running past the mask is caught.
  if (r.offset + r.size > n) return std::nullopt;
  return r;
}

// Every byte decode() reads of a record lies within the record, so a record is good when
// its size can be read and it ends within the mask.
std::optional<Extent> extent(std::span<const std::uint8_t> mask, std::size_t offset) noexcept {
  const std::size_t n = mask.size();
  if (offset >= n) return std::nullopt;
  // -1 marks a position beyond the mask and cannot be confused with a byte, which is 0 to 255.
  auto byte = [&](std::size_t i) -> int { return i < n ? mask[i] : -1; };
  Extent e;
  e.type = static_cast<RecordType>(mask[offset]);
  auto object_name = [&]() {
    const int nl = byte(offset + 3);
    e.name_offset = offset + 4;
    // Whether the name fits is not tested here: either the read of a byte behind it fails, or the
    // size check at the end does.
    e.name_length = nl < 0 ? 0 : static_cast<std::size_t>(nl) + 1;
    return nl >= 0;
  };
  const std::size_t after_name = offset + 4;  // plus the name's length
  switch (mask[offset]) {
    // Needs no size check: the default size is 1 and the offset is already known to lie within the
    // mask.
    case static_cast<std::uint8_t>(RecordType::end): return e;
    case static_cast<std::uint8_t>(RecordType::colour): {
      const int a = byte(offset + 1);
      if (a < 0) return std::nullopt;
      e.attribute = static_cast<std::uint8_t>(a);
      e.size = 2;
      break;
    }
    case static_cast<std::uint8_t>(RecordType::box): e.size = 14; break;
    case static_cast<std::uint8_t>(RecordType::text): {
      const int len = byte(offset + 3);
      if (len < 0) return std::nullopt;
      e.size = 5 + static_cast<std::size_t>(len);
      break;
    }
    case static_cast<std::uint8_t>(RecordType::entry):
    case static_cast<std::uint8_t>(RecordType::numeric): {
      if (!object_name()) return std::nullopt;
      const int len = byte(after_name + e.name_length);
      if (len < 0) return std::nullopt;
      e.size = 5 + e.name_length + static_cast<std::size_t>(len) + (e.type == RecordType::numeric ? 1 : 0);
      break;
    }
    case static_cast<std::uint8_t>(RecordType::decimal): {
      if (!object_name()) return std::nullopt;
      // The byte right after the name is the separator, which has no influence on the size and is
      // skipped.
      const int id = byte(after_name + e.name_length + 1), dd = byte(after_name + e.name_length + 2);
      if (id < 0 || dd < 0) return std::nullopt;
      e.size = 9 + e.name_length + static_cast<std::size_t>(id) + static_cast<std::size_t>(dd);
      break;
    }
    case static_cast<std::uint8_t>(RecordType::choice):
      if (!object_name()) return std::nullopt;
      e.size = 6 + e.name_length;
      break;
    case static_cast<std::uint8_t>(RecordType::button): {
      if (!object_name()) return std::nullopt;
      const int len = byte(after_name + e.name_length);
      if (len < 0) return std::nullopt;
      e.size = 6 + e.name_length + static_cast<std::size_t>(len);
      break;
    }
    default: return std::nullopt;
  }
  // The only bounds check for a box, and for the content of the variable records, whose last bytes
  // are not read here.
  if (offset + e.size > n) return std::nullopt;
  return e;
}

// The view points into the mask, so it lasts only as long as those bytes. Records without a name
// have length 0 and give an empty view, as does a record that does not fit the mask passed.
std::string_view name(std::span<const std::uint8_t> mask, const Record& r) noexcept {
  if (r.name_offset + r.name_length > mask.size()) return {};
  return {reinterpret_cast<const char*>(mask.data()) + r.name_offset, r.name_length};
}

std::string_view content(std::span<const std::uint8_t> mask, const Record& r) noexcept {
  if (r.content_offset + r.content_length > mask.size()) return {};
  return {reinterpret_cast<const char*>(mask.data()) + r.content_offset, r.content_length};
}

}  // namespace forms::mask
