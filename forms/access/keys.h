#pragma once
// The keys of the mask access layer: which keyboard codes the layer registers with the
// engine (key number n reports function code 255 + n, i.e. exit code n), and what a
// click on a key button named "#..." stands for.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace forms::access::keys {

// Key numbers with a meaning of their own in the layer.
namespace number {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t esc = 1;
inline constexpr std::uint8_t f1 = 8;
inline constexpr std::uint8_t alt_a = 20;
inline constexpr std::uint8_t alt_z = 45;
inline constexpr std::uint8_t last = 57;          // ALT-F12
inline constexpr std::uint8_t released = 98;      // mouse button released
inline constexpr std::uint8_t object_click = 99;  // click on an object that is not a key button
}  // namespace number

// End codes for keys without a key number.
namespace end_code {
inline constexpr std::uint16_t none = 0;
inline constexpr std::uint16_t ins = 2;
inline constexpr std::uint16_t home = 3;
inline constexpr std::uint16_t end = 4;
inline constexpr std::uint16_t del = 5;
inline constexpr std::uint16_t enter = 200;
}  // namespace end_code

// Event codes.
namespace event {
inline constexpr std::uint8_t key = 0;
inline constexpr std::uint8_t drag = 1;  // pointer moved while the button is held
inline constexpr std::uint8_t time_out = 2;
inline constexpr std::uint8_t released = 3;
inline constexpr std::uint8_t double_click = 4;
}  // namespace event

// The function code of key number n: exit keys report function code - 255.
inline constexpr std::uint16_t exit_function_base = 255;

// One registration with fdsetkey: the key's code (a character code, or the scan code of
// an extended key) and the key number it reports.
struct Registration {
  std::uint8_t key_number;
  std::uint8_t code;
  bool extended;
};

// In the order the layer registers them. PAGE-UP and PAGE-DOWN are registered twice,
// once more for their Ctrl variants.
inline constexpr std::array<Registration, 59> registrations{{
    {1, 27, false},   // ESC
    {2, 72, true},    // UP
    {3, 80, true},    // DOWN
    {4, 73, true},    // PAGE-UP
    {4, 132, true},   // Ctrl+PAGE-UP
    {5, 81, true},    // PAGE-DOWN
    {5, 118, true},   // Ctrl+PAGE-DOWN
    {6, 9, false},    // TAB
    {7, 15, true},    // Shift+TAB
    {8, 59, true},    // F1
    {9, 60, true},    // F2
    {10, 61, true},   // F3
    {11, 62, true},   // F4
    {12, 63, true},   // F5
    {13, 64, true},   // F6
    {14, 65, true},   // F7
    {15, 66, true},   // F8
    {16, 67, true},   // F9
    {17, 68, true},   // F10
    {18, 133, true},  // F11
    {19, 134, true},  // F12
    {20, 30, true},   // ALT-A
    {21, 48, true},   // ALT-B
    {22, 46, true},   // ALT-C
    {23, 32, true},   // ALT-D
    {24, 18, true},   // ALT-E
    {25, 33, true},   // ALT-F
    {26, 34, true},   // ALT-G
    {27, 35, true},   // ALT-H
    {28, 23, true},   // ALT-I
    {29, 36, true},   // ALT-J
    {30, 37, true},   // ALT-K
    {31, 38, true},   // ALT-L
    {32, 50, true},   // ALT-M
    {33, 49, true},   // ALT-N
    {34, 24, true},   // ALT-O
    {35, 25, true},   // ALT-P
    {36, 16, true},   // ALT-Q
    {37, 19, true},   // ALT-R
    {38, 31, true},   // ALT-S
    {39, 20, true},   // ALT-T
    {40, 22, true},   // ALT-U
    {41, 47, true},   // ALT-V
    {42, 17, true},   // ALT-W
    {43, 45, true},   // ALT-X
    {44, 21, true},   // ALT-Y
    {45, 44, true},   // ALT-Z
    {46, 104, true},  // ALT-F1
    {47, 105, true},  // ALT-F2
    {48, 106, true},  // ALT-F3
    {49, 107, true},  // ALT-F4
    {50, 108, true},  // ALT-F5
    {51, 109, true},  // ALT-F6
    {52, 110, true},  // ALT-F7
    {53, 111, true},  // ALT-F8
    {54, 112, true},  // ALT-F9
    {55, 113, true},  // ALT-F10
    {56, 139, true},  // ALT-F11
    {57, 140, true},  // ALT-F12
}};
static_assert(registrations.size() == 57 + 2);

// What a click on a key button stands for: a key number, or for keys without one an
// end code (key number 00).
struct ButtonKey {
  std::string_view name;
  std::uint8_t key_number;
  std::uint16_t end_code;
};

// In the order the layer tests them.
inline constexpr std::array<ButtonKey, 61> button_keys{{
    {"#ESC", 1, 0},
    {"#CR", 0, end_code::enter},
    {"#F1", 8, 0},
    {"#F2", 9, 0},
    {"#F3", 10, 0},
    {"#F4", 11, 0},
    {"#F5", 12, 0},
    {"#F6", 13, 0},
    {"#F7", 14, 0},
    {"#F8", 15, 0},
    {"#F9", 16, 0},
    {"#F10", 17, 0},
    {"#F11", 18, 0},
    {"#F12", 19, 0},
    {"#TAB", 6, 0},
    {"#DEL", 0, end_code::del},
    {"#INS", 0, end_code::ins},
    {"#UP", 2, 0},
    {"#DOWN", 3, 0},
    {"#HOME", 0, end_code::home},
    {"#END", 0, end_code::end},
    {"#PAGE-UP", 4, 0},
    {"#PAGE-DOWN", 5, 0},
    {"#ALT-F1", 46, 0},
    {"#ALT-F2", 47, 0},
    {"#ALT-F3", 48, 0},
    {"#ALT-F4", 49, 0},
    {"#ALT-F5", 50, 0},
    {"#ALT-F6", 51, 0},
    {"#ALT-F7", 52, 0},
    {"#ALT-F8", 53, 0},
    {"#ALT-F9", 54, 0},
    {"#ALT-F10", 55, 0},
    {"#ALT-F11", 56, 0},
    {"#ALT-F12", 57, 0},
    {"#ALT-A", 20, 0},
    {"#ALT-B", 21, 0},
    {"#ALT-C", 22, 0},
    {"#ALT-D", 23, 0},
    {"#ALT-E", 24, 0},
    {"#ALT-F", 25, 0},
    {"#ALT-G", 26, 0},
    {"#ALT-H", 27, 0},
    {"#ALT-I", 28, 0},
    {"#ALT-J", 29, 0},
    {"#ALT-K", 30, 0},
    {"#ALT-L", 31, 0},
    {"#ALT-M", 32, 0},
    {"#ALT-N", 33, 0},
    {"#ALT-O", 34, 0},
    {"#ALT-P", 35, 0},
    {"#ALT-Q", 36, 0},
    {"#ALT-R", 37, 0},
    {"#ALT-S", 38, 0},
    {"#ALT-T", 39, 0},
    {"#ALT-U", 40, 0},
    {"#ALT-V", 41, 0},
    {"#ALT-W", 42, 0},
    {"#ALT-X", 43, 0},
    {"#ALT-Y", 44, 0},
    {"#ALT-Z", 45, 0},
}};
static_assert(button_keys.size() == 61);

// The key of a button name (the whole name, without its trailing blanks); nullopt for a
// name not in the table.
[[nodiscard]] constexpr std::optional<ButtonKey> button_key(std::string_view name) {
  for (const auto& b : button_keys)
    if (b.name == name) return b;
  return std::nullopt;
}

}  // namespace forms::access::keys
