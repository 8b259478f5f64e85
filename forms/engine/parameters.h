#pragma once
// The fields the engine's entry points take and the status codes they answer: the
// vocabulary shared by the engine, the mask access layer and the help module, without
// the engine itself.
//
// Every field is the caller's, fixed-width and passed by reference; the first is the
// two-character status field ("00" success, see status::). Numbers in fields are decimal
// digit text ("0501" = row 5, column 1). The engine reads and writes only the leading
// bytes of a field; callers with longer fields pass the leading part
// (std::span(field).first<width::pointer>()).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace forms {

// Field widths in bytes.
namespace width {
inline constexpr std::size_t status = 2;
inline constexpr std::size_t options = 4;
inline constexpr std::size_t position = 4;
inline constexpr std::size_t name = 256;
inline constexpr std::size_t kind = 1;
inline constexpr std::size_t value = 80;
inline constexpr std::size_t pointer = 4;
inline constexpr std::size_t entry_index = 2;
inline constexpr std::size_t timeout = 4;
inline constexpr std::size_t key_code = 3;
inline constexpr std::size_t attribute = 1;
inline constexpr std::size_t flag = 1;
inline constexpr std::size_t environment_line = 128;
inline constexpr std::size_t screen_image = 4000;
inline constexpr std::size_t choice_definition = 512;
inline constexpr std::size_t choice_number = 2;
inline constexpr std::size_t record_index = 4;
inline constexpr std::size_t length = 4;
}  // namespace width

// A field the engine writes (and may read), and one it only reads.
template <std::size_t N>
using Field = std::span<char, N>;
template <std::size_t N>
using In = std::span<const char, N>;
using Status = Field<width::status>;
using MaskBytes = std::span<std::uint8_t>;  // the mask, read and updated in place
// 25 x 80 (character, attribute) pairs, row by row.
using ScreenImage = std::span<std::uint8_t, width::screen_image>;
using ConstScreenImage = std::span<const std::uint8_t, width::screen_image>;

// A status code as the two-character status field holds it ("00" .. "99"). Made only
// from a literal of two digits, so a code is always one of the names below.
class StatusCode {
 public:
  consteval StatusCode(const char (&digits)[3]) : digits_{digits[0], digits[1]} {  // NOLINT: from a literal
    if (!is_digit(digits[0]) || !is_digit(digits[1]) || digits[2] != '\0') throw "a status code is two digits";
  }
  [[nodiscard]] constexpr std::string_view view() const& { return {digits_.data(), digits_.size()}; }
  // Read where a text is expected (the status field, a comparison with it). Only of a
  // code that outlives the view.
  constexpr operator std::string_view() const& { return view(); }  // NOLINT: a code reads as its digits
  operator std::string_view() const&& = delete;
  friend constexpr bool operator==(const StatusCode&, const StatusCode&) = default;

 private:
  static constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
  std::array<char, width::status> digits_;
};

// Status codes.
namespace status {
inline constexpr StatusCode ok = "00";
inline constexpr StatusCode not_initialised = "01";
inline constexpr StatusCode bad_record = "02";        // also: fduserentry found no such object
inline constexpr StatusCode too_many_columns = "03";  // fdsetbou
inline constexpr StatusCode does_not_fit = "04";      // fdshowform, fdshowrest, fdtestposition, fdchoice
inline constexpr StatusCode end_reached = "05";
inline constexpr StatusCode no_search = "06";
inline constexpr StatusCode no_current_object = "07";
inline constexpr StatusCode time_out = "09";
inline constexpr StatusCode video_mode = "10";  // rarevoz: mode cannot be written directly
inline constexpr StatusCode mouse_pressed = "11";
inline constexpr StatusCode outside_mask = "12";  // fdtestposition
inline constexpr StatusCode mouse_moved = "13";
inline constexpr StatusCode already_hidden = "14";  // fdhidescreen
inline constexpr StatusCode mouse_released = "15";
// Never the engine's: the mask access layer and the programs answer it for what they
// refuse or cannot do themselves (no engine, a zone out of range, a field not found).
inline constexpr StatusCode refused = "99";
}  // namespace status

}  // namespace forms
