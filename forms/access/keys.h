#pragma once
// The keys of the mask access layer: how it reports the end of an input (key number, end
// code, event code), which keyboard codes it registers with the engine (key number n
// reports function code 255 + n, i.e. exit code n), and what a click on a key button
// named "#..." stands for.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/access/fields.h"
#include "platform/pc/input.h"

namespace forms::access {

// The key number of an input's end, as the two digits of the layer's key number field.
enum class KeyNumber : std::uint8_t {
  none = 0,  // no key number: the end code tells
  esc = 1,
  up = 2,
  down = 3,
  page_up = 4,
  page_down = 5,
  tab = 6,
  shift_tab = 7,
  f1 = 8,
  f2 = 9,
  f3 = 10,
  f4 = 11,
  f5 = 12,
  f6 = 13,
  f7 = 14,
  f8 = 15,
  f9 = 16,
  f10 = 17,
  f11 = 18,
  f12 = 19,
  alt_a = 20,
  alt_b = 21,
  alt_c = 22,
  alt_d = 23,
  alt_e = 24,
  alt_f = 25,
  alt_g = 26,
  alt_h = 27,
  alt_i = 28,
  alt_j = 29,
  alt_k = 30,
  alt_l = 31,
  alt_m = 32,
  alt_n = 33,
  alt_o = 34,
  alt_p = 35,
  alt_q = 36,
  alt_r = 37,
  alt_s = 38,
  alt_t = 39,
  alt_u = 40,
  alt_v = 41,
  alt_w = 42,
  alt_x = 43,
  alt_y = 44,
  alt_z = 45,
  alt_f1 = 46,
  alt_f2 = 47,
  alt_f3 = 48,
  alt_f4 = 49,
  alt_f5 = 50,
  alt_f6 = 51,
  alt_f7 = 52,
  alt_f8 = 53,
  alt_f9 = 54,
  alt_f10 = 55,
  alt_f11 = 56,
  alt_f12 = 57,
  released = 98,      // mouse button released
  object_click = 99,  // click on an object that is not a key button
};

// The end code of keys without a key number, three digits.
enum class EndCode : std::uint16_t {
  none = 0,
  ins = 2,
  home = 3,
  end = 4,
  del = 5,
  enter = 200,
};

// The event code, two digits.
enum class EventCode : std::uint8_t {
  key = 0,   // a key or a click
  drag = 1,  // pointer moved while the button is held
  time_out = 2,
  released = 3,
  double_click = 4,
};

[[nodiscard]] constexpr unsigned number(KeyNumber k) { return static_cast<unsigned>(k); }
[[nodiscard]] constexpr unsigned number(EndCode c) { return static_cast<unsigned>(c); }
[[nodiscard]] constexpr unsigned number(EventCode c) { return static_cast<unsigned>(c); }

// As the layer's fields hold them.
[[nodiscard]] constexpr Text<2> digits(KeyNumber k) {
  Text<2> t;
  t.set_number(number(k));
  return t;
}
[[nodiscard]] constexpr Text<3> digits(EndCode c) {
  Text<3> t;
  t.set_number(number(c));
  return t;
}
[[nodiscard]] constexpr Text<2> digits(EventCode c) {
  Text<2> t;
  t.set_number(number(c));
  return t;
}

// The key numbers of the function keys F1..F12 and ALT-F1..ALT-F12 (n = 1..12) and of
// ALT+letter.
[[nodiscard]] constexpr KeyNumber f_key(int n) { return static_cast<KeyNumber>(number(KeyNumber::f1) + n - 1); }
[[nodiscard]] constexpr KeyNumber alt_f_key(int n) { return static_cast<KeyNumber>(number(KeyNumber::alt_f1) + n - 1); }
[[nodiscard]] constexpr KeyNumber alt_letter(char capital) {
  return static_cast<KeyNumber>(number(KeyNumber::alt_a) + static_cast<unsigned>(capital - 'A'));
}
// The letter of an ALT+letter key number; nullopt for any other key.
[[nodiscard]] constexpr std::optional<char> letter_of(KeyNumber k) {
  if (k < KeyNumber::alt_a || k > KeyNumber::alt_z) return std::nullopt;
  return static_cast<char>('A' + (number(k) - number(KeyNumber::alt_a)));
}
static_assert(f_key(12) == KeyNumber::f12 && alt_f_key(12) == KeyNumber::alt_f12);
static_assert(alt_letter('Z') == KeyNumber::alt_z && letter_of(KeyNumber::alt_x) == 'X');
static_assert(!letter_of(KeyNumber::alt_f1) && !letter_of(KeyNumber::f12));

namespace keys {

// The highest key number the layer registers.
inline constexpr KeyNumber last = KeyNumber::alt_f12;

// The function code of key number n: exit keys report function code - 255.
inline constexpr std::uint16_t exit_function_base = 255;

// One registration with fdsetkey: the key's code (a character code, or the scan code of
// an extended key) and the key number it reports.
struct Registration {
  KeyNumber key_number;
  std::uint8_t code;
  bool extended;
};

// The registration of the keystroke `k`.
[[nodiscard]] constexpr Registration registration(KeyNumber n, platform::pc::KeyStroke k) {
  return {n, k.extended() ? k.scan : k.ch, k.extended()};
}

namespace pc = platform::pc::keys;

// In the order the layer registers them. PAGE-UP and PAGE-DOWN are registered twice,
// once more for their Ctrl variants.
inline constexpr std::array<Registration, 59> registrations{{
    registration(KeyNumber::esc, pc::esc),
    registration(KeyNumber::up, pc::up),
    registration(KeyNumber::down, pc::down),
    registration(KeyNumber::page_up, pc::page_up),
    registration(KeyNumber::page_up, pc::ctrl_page_up),
    registration(KeyNumber::page_down, pc::page_down),
    registration(KeyNumber::page_down, pc::ctrl_page_down),
    registration(KeyNumber::tab, pc::tab),
    registration(KeyNumber::shift_tab, pc::shift_tab),
    registration(KeyNumber::f1, pc::f(1)),
    registration(KeyNumber::f2, pc::f(2)),
    registration(KeyNumber::f3, pc::f(3)),
    registration(KeyNumber::f4, pc::f(4)),
    registration(KeyNumber::f5, pc::f(5)),
    registration(KeyNumber::f6, pc::f(6)),
    registration(KeyNumber::f7, pc::f(7)),
    registration(KeyNumber::f8, pc::f(8)),
    registration(KeyNumber::f9, pc::f(9)),
    registration(KeyNumber::f10, pc::f(10)),
    registration(KeyNumber::f11, pc::f(11)),
    registration(KeyNumber::f12, pc::f(12)),
    registration(KeyNumber::alt_a, pc::alt('A')),
    registration(KeyNumber::alt_b, pc::alt('B')),
    registration(KeyNumber::alt_c, pc::alt('C')),
    registration(KeyNumber::alt_d, pc::alt('D')),
    registration(KeyNumber::alt_e, pc::alt('E')),
    registration(KeyNumber::alt_f, pc::alt('F')),
    registration(KeyNumber::alt_g, pc::alt('G')),
    registration(KeyNumber::alt_h, pc::alt('H')),
    registration(KeyNumber::alt_i, pc::alt('I')),
    registration(KeyNumber::alt_j, pc::alt('J')),
    registration(KeyNumber::alt_k, pc::alt('K')),
    registration(KeyNumber::alt_l, pc::alt('L')),
    registration(KeyNumber::alt_m, pc::alt('M')),
    registration(KeyNumber::alt_n, pc::alt('N')),
    registration(KeyNumber::alt_o, pc::alt('O')),
    registration(KeyNumber::alt_p, pc::alt('P')),
    registration(KeyNumber::alt_q, pc::alt('Q')),
    registration(KeyNumber::alt_r, pc::alt('R')),
    registration(KeyNumber::alt_s, pc::alt('S')),
    registration(KeyNumber::alt_t, pc::alt('T')),
    registration(KeyNumber::alt_u, pc::alt('U')),
    registration(KeyNumber::alt_v, pc::alt('V')),
    registration(KeyNumber::alt_w, pc::alt('W')),
    registration(KeyNumber::alt_x, pc::alt('X')),
    registration(KeyNumber::alt_y, pc::alt('Y')),
    registration(KeyNumber::alt_z, pc::alt('Z')),
    registration(KeyNumber::alt_f1, pc::alt_f(1)),
    registration(KeyNumber::alt_f2, pc::alt_f(2)),
    registration(KeyNumber::alt_f3, pc::alt_f(3)),
    registration(KeyNumber::alt_f4, pc::alt_f(4)),
    registration(KeyNumber::alt_f5, pc::alt_f(5)),
    registration(KeyNumber::alt_f6, pc::alt_f(6)),
    registration(KeyNumber::alt_f7, pc::alt_f(7)),
    registration(KeyNumber::alt_f8, pc::alt_f(8)),
    registration(KeyNumber::alt_f9, pc::alt_f(9)),
    registration(KeyNumber::alt_f10, pc::alt_f(10)),
    registration(KeyNumber::alt_f11, pc::alt_f(11)),
    registration(KeyNumber::alt_f12, pc::alt_f(12)),
}};
static_assert(registrations.size() == number(last) + 2);

// Every key number 01..57 is registered, in ascending order.
constexpr bool registers_every_number_in_order() {
  unsigned expected = 1;
  for (const Registration& r : registrations) {
    const unsigned n = number(r.key_number);
    if (n == expected) {
      ++expected;
    } else if (n != expected - 1) {
      return false;
    }
  }
  return expected == number(last) + 1;
}
static_assert(registers_every_number_in_order());

// What a click on a key button stands for: a key number, or for keys without one an
// end code (key number 00).
struct ButtonKey {
  std::string_view name;
  KeyNumber key_number;
  EndCode end_code;
};

[[nodiscard]] constexpr ButtonKey button(std::string_view name, KeyNumber k) { return {name, k, EndCode::none}; }
[[nodiscard]] constexpr ButtonKey button(std::string_view name, EndCode e) { return {name, KeyNumber::none, e}; }

// In the order the layer tests them.
inline constexpr std::array<ButtonKey, 61> button_keys{{
    button("#ESC", KeyNumber::esc),
    button("#CR", EndCode::enter),
    button("#F1", KeyNumber::f1),
    button("#F2", KeyNumber::f2),
    button("#F3", KeyNumber::f3),
    button("#F4", KeyNumber::f4),
    button("#F5", KeyNumber::f5),
    button("#F6", KeyNumber::f6),
    button("#F7", KeyNumber::f7),
    button("#F8", KeyNumber::f8),
    button("#F9", KeyNumber::f9),
    button("#F10", KeyNumber::f10),
    button("#F11", KeyNumber::f11),
    button("#F12", KeyNumber::f12),
    button("#TAB", KeyNumber::tab),
    button("#DEL", EndCode::del),
    button("#INS", EndCode::ins),
    button("#UP", KeyNumber::up),
    button("#DOWN", KeyNumber::down),
    button("#HOME", EndCode::home),
    button("#END", EndCode::end),
    button("#PAGE-UP", KeyNumber::page_up),
    button("#PAGE-DOWN", KeyNumber::page_down),
    button("#ALT-F1", KeyNumber::alt_f1),
    button("#ALT-F2", KeyNumber::alt_f2),
    button("#ALT-F3", KeyNumber::alt_f3),
    button("#ALT-F4", KeyNumber::alt_f4),
    button("#ALT-F5", KeyNumber::alt_f5),
    button("#ALT-F6", KeyNumber::alt_f6),
    button("#ALT-F7", KeyNumber::alt_f7),
    button("#ALT-F8", KeyNumber::alt_f8),
    button("#ALT-F9", KeyNumber::alt_f9),
    button("#ALT-F10", KeyNumber::alt_f10),
    button("#ALT-F11", KeyNumber::alt_f11),
    button("#ALT-F12", KeyNumber::alt_f12),
    button("#ALT-A", KeyNumber::alt_a),
    button("#ALT-B", KeyNumber::alt_b),
    button("#ALT-C", KeyNumber::alt_c),
    button("#ALT-D", KeyNumber::alt_d),
    button("#ALT-E", KeyNumber::alt_e),
    button("#ALT-F", KeyNumber::alt_f),
    button("#ALT-G", KeyNumber::alt_g),
    button("#ALT-H", KeyNumber::alt_h),
    button("#ALT-I", KeyNumber::alt_i),
    button("#ALT-J", KeyNumber::alt_j),
    button("#ALT-K", KeyNumber::alt_k),
    button("#ALT-L", KeyNumber::alt_l),
    button("#ALT-M", KeyNumber::alt_m),
    button("#ALT-N", KeyNumber::alt_n),
    button("#ALT-O", KeyNumber::alt_o),
    button("#ALT-P", KeyNumber::alt_p),
    button("#ALT-Q", KeyNumber::alt_q),
    button("#ALT-R", KeyNumber::alt_r),
    button("#ALT-S", KeyNumber::alt_s),
    button("#ALT-T", KeyNumber::alt_t),
    button("#ALT-U", KeyNumber::alt_u),
    button("#ALT-V", KeyNumber::alt_v),
    button("#ALT-W", KeyNumber::alt_w),
    button("#ALT-X", KeyNumber::alt_x),
    button("#ALT-Y", KeyNumber::alt_y),
    button("#ALT-Z", KeyNumber::alt_z),
}};
static_assert(button_keys.size() == 61);

// The key of a button name (the whole name, without its trailing blanks); nullopt for a
// name not in the table.
[[nodiscard]] constexpr std::optional<ButtonKey> button_key(std::string_view name) {
  for (const auto& b : button_keys)
    if (b.name == name) return b;
  return std::nullopt;
}

}  // namespace keys
}  // namespace forms::access
