#pragma once
// The mask: the byte string that describes one screen (window, texts, boxes, fields,
// choice items, key buttons) and at the same time stores the values entered into it.
//
// Layout: a 12-byte header (height, width, window flags, window attribute, 8 frame
// characters), then records back to back, each starting with a type letter, ended by a
// blank. Rows and columns in records are 1-based and relative to the mask origin. All
// text is code page 437.
//
// Masks may come from files and be corrupt: decode() never reads outside the span it is
// given, and a record that runs past its end is a bad record like an unknown type byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace forms::mask {

inline constexpr std::size_t header_size = 12;
inline constexpr std::size_t first_record = 12;   // offset of the first record (byte index 13)
inline constexpr std::size_t buffer_size = 4096;  // the mask buffer of the access layer
inline constexpr std::size_t max_name = 256;

namespace header {
inline constexpr std::size_t height = 0;
inline constexpr std::size_t width = 1;
inline constexpr std::size_t flags = 2;  // box flags; bit 6 = draw the window
inline constexpr std::size_t attribute = 3;
inline constexpr std::size_t frame = 4;  // 8 frame characters
}  // namespace header

enum class RecordType : std::uint8_t {
  text = '0',
  entry = '1',
  numeric = '2',
  decimal = '3',
  choice = '9',
  button = 'T',
  colour = 'F',
  box = 'B',
  end = ' ',
};

// The type letter as the engine reports it in the kind field of a search.
[[nodiscard]] constexpr char letter(RecordType t) { return static_cast<char>(t); }

// Box flags (box records, the window flags of the header, bits 3/4 of a button state).
namespace box_flags {
inline constexpr std::uint8_t edges_3d = 0x01;    // light top/left, dark bottom/right
inline constexpr std::uint8_t shadow = 0x08;      // recoloured shadow, 2 columns right and 1 row below
inline constexpr std::uint8_t shadow_alt = 0x10;  // with shadow: attribute 80h instead of 08h; alone: half-block shadow
inline constexpr std::uint8_t filled = 0x40;      // inside cleared; for the header: a window is drawn
inline constexpr std::uint8_t sunken = 0x80;      // light and dark edges exchanged
}  // namespace box_flags

// Number flags (last byte of numeric and decimal fields).
namespace number_flags {
inline constexpr std::uint8_t signed_field = 0x01;      // "-" may be typed; one position for the sign
inline constexpr std::uint8_t leading_zeros = 0x04;     // (without bit 4) all digits, with "+" or "-"
inline constexpr std::uint8_t blank_when_zero = 0x10;   // zero shows as blanks
inline constexpr std::uint8_t group_separators = 0x40;  // "." (or ",") every three integer digits, shown only
inline constexpr std::uint8_t left_while_editing = 0x80;
}  // namespace number_flags

enum class ChoiceKind : std::uint8_t { check_box = 0, radio_button = 1 };

// Frame characters in mask order: top-left, top-right, bottom-left, bottom-right, top,
// bottom, left, right.
using Frame = std::array<std::uint8_t, 8>;
inline constexpr Frame double_frame{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};  // ╔╗╚╝══║║
inline constexpr Frame single_frame{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};  // ┌┐└┘──││
inline constexpr Frame block_frame{0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB};   // ████▀▄██
inline constexpr Frame blank_frame{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// Entry fields, numbers, choice items and buttons: the records with a name.
[[nodiscard]] constexpr bool is_object_type(RecordType t) {
  return t == RecordType::entry || t == RecordType::numeric || t == RecordType::decimal || t == RecordType::choice ||
         t == RecordType::button;
}

// One decoded record. Offsets are 0-based within the mask; `offset + size` is where the
// next record starts.
struct Record {
  RecordType type = RecordType::end;
  std::size_t offset = 0;
  std::size_t size = 1;
  std::uint8_t row = 0;  // text, objects, box
  std::uint8_t col = 0;
  // Objects (entry, numeric, decimal, choice, button): the name.
  std::size_t name_offset = 0;
  std::size_t name_length = 0;
  // Text: the text. Entry, numeric: the content (L bytes). Decimal: the content
  // (I + 1 + D bytes). Button: the caption. Choice: the state byte (1).
  std::size_t content_offset = 0;
  std::size_t content_length = 0;
  // Decimal field.
  std::uint8_t separator = ',';
  std::uint8_t int_digits = 0;
  std::uint8_t dec_digits = 0;
  // Numeric and decimal: number flags. Button: state byte. Box: box flags.
  std::uint8_t flags = 0;
  // Choice item.
  ChoiceKind kind = ChoiceKind::check_box;
  // Colour record.
  std::uint8_t attribute = 0;
  // Box record.
  std::uint8_t height = 0;
  std::uint8_t width = 0;
  std::size_t frame_offset = 0;

  [[nodiscard]] constexpr bool is_object() const { return is_object_type(type); }
};

// A mask held by a program as fixed data, with the name the program loads it by
// (up to 12 characters) and the program that holds it ("ORDALIS", "RADEDU", ...).
struct NamedMask {
  std::string_view program;
  std::string_view name;
  std::span<const std::uint8_t> bytes;
};

// Decodes the record at `offset`. nullopt for a bad record: an unknown type byte, or a
// record (or the offset itself) beyond the end of `mask`.
[[nodiscard]] std::optional<Record> decode(std::span<const std::uint8_t> mask, std::size_t offset) noexcept;

// What a walk over the records needs of one record: its type and size, an object's
// name, a colour record's attribute. Cheaper than decode(), and bad (nullopt) exactly
// where decode() is.
struct Extent {
  RecordType type = RecordType::end;
  std::size_t size = 1;
  std::size_t name_offset = 0;  // objects
  std::size_t name_length = 0;
  std::uint8_t attribute = 0;  // colour record
  [[nodiscard]] constexpr bool is_object() const { return is_object_type(type); }
  [[nodiscard]] std::string_view name(std::span<const std::uint8_t> mask) const noexcept {
    return {reinterpret_cast<const char*>(mask.data()) + name_offset, name_length};
  }
};
[[nodiscard]] std::optional<Extent> extent(std::span<const std::uint8_t> mask, std::size_t offset) noexcept;

// The record's name, content or frame as a view into the mask.
[[nodiscard]] std::string_view name(std::span<const std::uint8_t> mask, const Record& r) noexcept;
[[nodiscard]] std::string_view content(std::span<const std::uint8_t> mask, const Record& r) noexcept;

}  // namespace forms::mask
