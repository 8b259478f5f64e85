#pragma once
// The engine's key table: which editing function (or exit code) each key stands for.
//
// A keystroke is looked up by its key index k (1..512):
//   k = 1..255   a key that delivers character code k;
//   k = 256      a key that delivers character 0 and is not an extended key;
//   k = 256 + s  an extended key with scan code s (the keyboard delivers character 0,
//                or 0xE0 with a scan code other than 0).
// fdsetkey names entry 512 as "000" with the extended flag.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>

namespace forms::editing {

// Function codes of the key table. Codes from 256 on are exit keys: the input ends and
// the engine reports exit code = function code - 255 (256 gives "001").
enum class Function : std::uint16_t {
  character = 0,  // typed into the field
  backspace = 1,
  insert = 2,  // Shift+Ins pastes the clipboard
  home = 3,
  end = 4,
  del = 5,
  left = 6,
  right = 7,
  up = 8,                 // no editing function
  down = 9,               // no editing function
  copy = 100,             // Ctrl+Ins: selection to the clipboard
  delete_to_start = 101,  // Ctrl+Home
  delete_to_end = 102,    // Ctrl+End
  word_left = 104,        // Ctrl+Left
  word_right = 105,       // Ctrl+Right
  delete_word = 106,      // Ctrl+Backspace
  enter = 200,            // accept the object
  ignored = 255,
  first_exit = 256,  // exit code 1; every code above it is an exit key too
};
std::ostream& operator<<(std::ostream&, Function);

[[nodiscard]] constexpr std::uint16_t code(Function f) { return static_cast<std::uint16_t>(f); }
[[nodiscard]] constexpr bool is_exit(Function f) { return code(f) >= code(Function::first_exit); }
// The exit code of an exit key (1 for code 256); 0 for any other function.
[[nodiscard]] constexpr int exit_code(Function f) { return is_exit(f) ? code(f) - 255 : 0; }
// The function that reports `exit` (1..744) as exit code.
[[nodiscard]] constexpr Function exit_key(int exit) { return static_cast<Function>(exit + 255); }

inline constexpr std::size_t key_table_size = 512;
inline constexpr std::size_t plain_zero_key = 256;  // character 0, not extended

// Key index of a keystroke as the keyboard BIOS delivers it (character, scan code):
// 1..511. See the top of this file.
[[nodiscard]] constexpr std::size_t key_index(std::uint8_t ch, std::uint8_t scan) {
  if (ch == 0 || (ch == 0xE0 && scan != 0)) return plain_zero_key + scan;
  return ch;
}

// Entry k of the table is element k - 1.
using KeyEntries = std::array<Function, key_table_size>;

// The defaults that rarevoz loads.
[[nodiscard]] consteval KeyEntries make_default_keys() {
  KeyEntries t{};
  for (std::size_t k = 1; k <= 31; ++k) t[k - 1] = Function::ignored;
  for (std::size_t k = 32; k <= 255; ++k) t[k - 1] = Function::character;
  for (std::size_t k = 257; k <= 512; ++k) t[k - 1] = Function::ignored;
  struct Default {
    std::size_t key;
    Function function;
  };
  constexpr std::size_t ext = plain_zero_key;
  constexpr std::array<Default, 21> defaults{{
      {0x08, Function::backspace},
      {0x0D, Function::enter},
      {0x1B, Function::first_exit},   // Esc: exit code 1
      {0x7F, Function::delete_word},  // Ctrl+Backspace
      {plain_zero_key, Function::first_exit},
      {ext + 0x47, Function::home},
      {ext + 0x48, Function::up},
      {ext + 0x49, exit_key(2)},  // PgUp
      {ext + 0x4B, Function::left},
      {ext + 0x4D, Function::right},
      {ext + 0x4F, Function::end},
      {ext + 0x50, Function::down},
      {ext + 0x51, exit_key(3)},  // PgDn
      {ext + 0x52, Function::insert},
      {ext + 0x53, Function::del},
      {ext + 0x73, Function::word_left},        // Ctrl+Left
      {ext + 0x74, Function::word_right},       // Ctrl+Right
      {ext + 0x75, Function::delete_to_end},    // Ctrl+End
      {ext + 0x76, exit_key(5)},                // Ctrl+PgDn
      {ext + 0x77, Function::delete_to_start},  // Ctrl+Home
      {ext + 0x84, exit_key(4)},                // Ctrl+PgUp
  }};
  for (const auto& d : defaults) t[d.key - 1] = d.function;
  t[ext + 0x92 - 1] = Function::copy;  // Ctrl+Ins
  return t;
}
inline constexpr KeyEntries default_keys = make_default_keys();
static_assert(default_keys.size() == key_table_size);
static_assert(default_keys[0x1B - 1] == Function::first_exit && default_keys[256 + 0x92 - 1] == Function::copy);

// The key index that fdsetkey's key code field and extended flag name: the 3 digits
// give k, "000" meaning 256; "J" or "j" adds 256. nullopt when the field is not three
// digits or the index lies outside 1..512.
[[nodiscard]] std::optional<std::size_t> setkey_index(std::span<const char, 3> key, std::span<const char, 1> extended);
// A 3-digit function code field ("000".."999"); nullopt when it is not three digits.
[[nodiscard]] std::optional<Function> parse_function(std::span<const char, 3> function);

class KeyTable {
 public:
  constexpr KeyTable() = default;

  // Entry k (1..512); keys outside the table are ignored keys.
  [[nodiscard]] constexpr Function operator[](std::size_t k) const {
    return k >= 1 && k <= key_table_size ? entries_[k - 1] : Function::ignored;
  }
  [[nodiscard]] constexpr Function lookup(std::uint8_t ch, std::uint8_t scan) const {
    return (*this)[key_index(ch, scan)];
  }

  // Sets entry k; false (and nothing changed) when k lies outside 1..512.
  constexpr bool set(std::size_t k, Function f) {
    if (k < 1 || k > key_table_size) return false;
    entries_[k - 1] = f;
    return true;
  }
  // fdsetkey: false (and nothing changed) when a field is not valid.
  bool setkey(std::span<const char, 3> key, std::span<const char, 1> extended, std::span<const char, 3> function);

  constexpr void reset() { entries_ = default_keys; }
  [[nodiscard]] constexpr const KeyEntries& entries() const { return entries_; }

 private:
  KeyEntries entries_ = default_keys;
};

}  // namespace forms::editing
