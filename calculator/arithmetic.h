#pragma once
// The calculator's arithmetic: digit entry into the 21-character display, the pending
// operator, percent, square root and the one memory, all in exact decimals with 10
// integer digits and 8 decimals per register. No I/O and no floating point: every
// operation returns what is to be shown, and the window puts it on the screen.
//
//   calculator::Arithmetic calc;
//   calc.press(calculator::digit_key(2));
//   calc.press(*calculator::key_for('+'));
//   calc.press(calculator::digit_key(3));
//   for (const calculator::Shown& s : calc.press(calculator::Key::equals).items())
//     show(s.field, s.text(), s.highlighted);   // "= ", then "                    5" inverse
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/cp437.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/item.h"

namespace calculator {

inline constexpr std::size_t display_width = 21;
inline constexpr std::size_t integer_digits = 10;
inline constexpr std::size_t decimals = 8;
using DisplayText = std::array<char, display_width>;  // code page 437
using Register = platform::runtime::Item<static_cast<int>(integer_digits), static_cast<int>(decimals),
                                         platform::runtime::Sign::kept>;

inline constexpr char root_sign = platform::runtime::cp437::code(U'√');
// What the display shows instead of a number.
inline constexpr std::string_view overflow_text = platform::runtime::cp437::text<"Numerischer Überlauf!">;
inline constexpr std::string_view invalid_input_text = platform::runtime::cp437::text<"Ungültige Eingabe!">;
static_assert(overflow_text.size() == display_width);
static_assert(invalid_input_text.size() <= display_width);

enum class Key : std::uint8_t {
  digit_0,
  digit_1,
  digit_2,
  digit_3,
  digit_4,
  digit_5,
  digit_6,
  digit_7,
  digit_8,
  digit_9,
  comma,
  add,
  subtract,
  multiply,
  divide,
  equals,
  percent,
  root,
  clear,
  memory_clear,
  memory_recall,
  memory_minus,
  memory_plus,
};
inline constexpr std::size_t key_count = 23;
static_assert(static_cast<std::size_t>(Key::memory_plus) + 1 == key_count);

// The digit key for 0..9.
[[nodiscard]] constexpr Key digit_key(int digit) { return static_cast<Key>(static_cast<std::uint8_t>(digit)); }
// A digit or the comma: typed into the display rather than an operation.
[[nodiscard]] constexpr bool is_entry_key(Key k) { return k <= Key::digit_9 || k == Key::comma; }

// The key that a button name or a typed character (already upper-cased) stands for:
// '0'..'9', ',', '+', '-', '*', '/', '=', '%', the root sign and 'C'. The memory keys have
// no character; anything else is no key.
[[nodiscard]] std::optional<Key> key_for(char c);

// The three fields of the calculator's mask that results go to.
enum class Field : std::uint8_t {
  display,    // "ausgabe", 21 characters
  operation,  // "rechenkennzeichen", 2 characters: the operation indicator
  memory,     // "memorykennzeichen", 1 character: 'M' while the memory is not zero
};
[[nodiscard]] constexpr std::size_t field_width(Field f) {
  return f == Field::display ? display_width : f == Field::operation ? 2 : 1;
}

// One field shown: its whole text, and whether it is shown highlighted (inverse) rather
// than in the mask's own colour.
struct Shown {
  Field field = Field::display;
  DisplayText bytes{};
  bool highlighted = false;

  [[nodiscard]] std::string_view text() const { return {bytes.data(), field_width(field)}; }
};

// What an operation shows, in order.
class Output {
 public:
  static constexpr std::size_t capacity = 3;
  void add(Field f, std::string_view text, bool highlighted = false);
  [[nodiscard]] std::span<const Shown> items() const { return std::span(items_).first(count_); }
  [[nodiscard]] bool empty() const { return count_ == 0; }

 private:
  std::array<Shown, capacity> items_{};
  std::size_t count_ = 0;
};

enum class Operator : char { add = '+', subtract = '-', multiply = '*', divide = '/' };

// The display text of a register: the sign just before the first digit, the integer
// digits without leading zeros (at least one), the decimals without trailing zeros, the
// comma only when a decimal remains; right-aligned. "        -1234,5".
[[nodiscard]] DisplayText format_result(const Register& r);

// The number a display text stands for: its digits, a ',' or '.' as the decimal
// separator (the first 8 decimals count) and a '-' anywhere for a negative number; other
// characters are skipped. nullopt when the integer part has more than 10 digits.
[[nodiscard]] std::optional<platform::runtime::Decimal> read_display(std::span<const char, display_width> text);

class Arithmetic {
 public:
  Arithmetic() { clear_state(); }

  Output press(Key k);

  // --- state, for the window and for tests ---
  [[nodiscard]] const DisplayText& display() const { return display_; }
  [[nodiscard]] const Register& accumulator() const { return accumulator_; }
  [[nodiscard]] const Register& memory() const { return memory_; }
  [[nodiscard]] Operator pending() const { return pending_; }
  [[nodiscard]] std::string_view operation_indicator() const { return {indicator_.data(), indicator_.size()}; }
  [[nodiscard]] char memory_indicator() const { return memory_.is_zero() ? ' ' : 'M'; }

 private:
  enum class Failure : std::uint8_t { none, overflow, invalid_input };
  using Indicator = std::array<char, 2>;

  Output enter(char c);
  Output operate(Operator op);
  Output finish(Key k);  // equals, percent, square root
  Output clear();
  Output memory_clear();
  Output memory_recall();
  Output memory_sum(Key k);

  // The display read back as the operand; the display text is blank afterwards.
  std::optional<platform::runtime::Decimal> take_operand();
  void apply_pending(const platform::runtime::Decimal& operand);
  void apply_percent(const platform::runtime::Decimal& operand);
  void apply_root(const platform::runtime::Decimal& operand);
  // Stores the result into the accumulator when its integer part fits; otherwise the
  // accumulator keeps its value and the calculator is marked as overflowed.
  void store(const platform::runtime::Decimal& result, platform::runtime::Rounding r);
  void show_result(Output& out);
  void clear_state();
  void prepare_entry();
  void carry_result();  // the formatted result becomes the next operand; accumulator 0

  Register accumulator_{};
  Register memory_{};
  Operator pending_ = Operator::add;
  DisplayText display_{};
  Indicator indicator_{' ', ' '};
  std::size_t integer_count_ = 0;
  std::size_t decimal_count_ = 0;
  bool comma_ = false;      // a comma has been typed in the current entry
  bool new_entry_ = false;  // false: the next accepted character starts a new number
  bool accept_ = false;     // the current character is shifted into the display
  Failure failure_ = Failure::none;
};

}  // namespace calculator
