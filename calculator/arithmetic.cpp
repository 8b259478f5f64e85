// The calculator's arithmetic: entry, operators, percent, root, memory and the display.
#include "calculator/arithmetic.h"

#include <algorithm>

namespace calculator {

namespace {
using namespace platform::runtime::cp437::literals;
using platform::runtime::Decimal;
using platform::runtime::Rounding;
using platform::runtime::u128;

constexpr char separator = ',';
// Signed form of decimals, handed to the Decimal operations as the number of places to keep.
constexpr int places = static_cast<int>(decimals);  // decimals kept by every result
constexpr std::size_t last = display_width - 1;     // index of the display's rightmost position

constexpr DisplayText blank_display() {
  DisplayText d{};
  d.fill(' ');
  return d;
}

// The zero stands for an entry not yet begun: read_display turns it into the operand 0.
constexpr DisplayText zero_display() {
  DisplayText d = blank_display();
  d[last] = '0';
  return d;
}

// `text` right-aligned in the display.
DisplayText right_aligned(std::string_view text) {
  DisplayText d = blank_display();
  // Text longer than the display loses its left end, because the copy counts back from the end of
  // both ranges.
  const std::size_t n = std::min(text.size(), display_width);
  std::copy_n(text.end() - static_cast<std::ptrdiff_t>(n), n, d.end() - static_cast<std::ptrdiff_t>(n));
  return d;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Results of these operations are shown inverse.
constexpr bool highlights(std::string_view indicator) {
  // The plain operators, C, MC and MR are not listed. Neither is the blank indicator that
  // show_result sets on a failure, so error texts are not inverse.
  constexpr std::array<std::string_view, 5> highlighted = {"= ", "√ "_cp437, "% ", "M+", "M-"};
  return std::find(highlighted.begin(), highlighted.end(), indicator) != highlighted.end();
}

const Decimal one = Decimal::from_integer(1);
const Decimal hundred = Decimal::from_integer(100);
}  // namespace

std::optional<Key> key_for(char c) {
  if (is_digit(c)) return digit_key(c - '0');
  switch (c) {
    case ',': return Key::comma;
    case '+': return Key::add;
    case '-': return Key::subtract;
    case '*': return Key::multiply;
    case '/': return Key::divide;
    case '=': return Key::equals;
    case '%': return Key::percent;
    case root_sign: return Key::root;
    case 'C': return Key::clear;
    default: return std::nullopt;
  }
}

void Output::add(Field f, std::string_view text, bool highlighted) {
  // Items beyond the capacity are dropped. Shorter text is padded with spaces and longer text is
  // cut to the width of the field.
  if (count_ == capacity) return;
  Shown& s = items_[count_++];
  s.field = f;
  s.bytes.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field_width(f)), s.bytes.begin());
  s.highlighted = highlighted;
}

// The digits come as 10 integer places followed by 8 decimals without a comma. For -1234,5 they
// are 000000123450000000: first stops at 6 and end at 11, which gives "-1234,5". The longest
// result, a sign, 10 digits, the comma and 8 decimals, is 20 characters and fits the buffer.
DisplayText format_result(const Register& r) {
  const auto digits = r.digits();
  std::array<char, display_width> text{};
  std::size_t n = 0;
  std::size_t first = 0;
  while (first + 1 < integer_digits && digits[first] == '0') ++first;
  if (r.negative()) text[n++] = '-';
  for (std::size_t i = first; i < integer_digits; ++i) text[n++] = digits[i];
  std::size_t end = digits.size();
  while (end > integer_digits && digits[end - 1] == '0') --end;
  if (end > integer_digits) {
    text[n++] = separator;
    for (std::size_t i = integer_digits; i < end; ++i) text[n++] = digits[i];
  }
  return right_aligned({text.data(), n});
}

// The number is built as one integer in units of the eighth decimal. "1234,5" gives whole 1234 and
// fraction 5, padded to 50000000, so the magnitude is 1234 * 100000000 + 50000000 = 123450000000
// with 8 places.
std::optional<Decimal> read_display(std::span<const char, display_width> text) {
  u128 whole = 0, fraction = 0;
  std::size_t whole_digits = 0, fraction_digits = 0;
  bool negative = false, after_separator = false;
  for (const char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c == ',' || c == '.') {
      after_separator = true;
    } else if (!is_digit(c)) {
      continue;
    } else if (!after_separator) {
      if (whole_digits > 0 || c != '0') ++whole_digits;  // leading zeros take no place
      if (whole_digits > integer_digits) return std::nullopt;
      whole = whole * 10 + static_cast<u128>(c - '0');
    } else if (fraction_digits < decimals) {  // later decimals are cut off
      fraction = fraction * 10 + static_cast<u128>(c - '0');
      ++fraction_digits;
    }
  }
  // Missing decimals count as zeros; without this step ",5" would be read as 0,00000005.
  for (std::size_t i = fraction_digits; i < decimals; ++i) fraction *= 10;
  u128 scale = 1;
  for (std::size_t i = 0; i < decimals; ++i) scale *= 10;
  return Decimal::from_magnitude(negative, whole * scale + fraction, places);
}

Output Arithmetic::press(Key k) {
  switch (k) {
    case Key::comma: return enter(separator);
    case Key::add: return operate(Operator::add);
    case Key::subtract: return operate(Operator::subtract);
    case Key::multiply: return operate(Operator::multiply);
    case Key::divide: return operate(Operator::divide);
    case Key::equals:
    case Key::percent:
    case Key::root: return finish(k);
    case Key::clear: return clear();
    case Key::memory_clear: return memory_clear();
    case Key::memory_recall: return memory_recall();
    case Key::memory_minus:
    case Key::memory_plus: return memory_sum(k);
    // The digit keys come first in Key, with the values 0 to 9, so the value itself gives the
    // character.
    default: return enter(static_cast<char>('0' + static_cast<int>(k)));
  }
}

// One digit or the comma into the display.
Output Arithmetic::enter(char c) {
  Output out;
  if (c == separator && comma_) return out;  // a second comma is ignored
  // A leading zero is not shown, but it takes an integer place.
  if (c != '0' || accept_) {
    if (!new_entry_) {
      // An entry that begins with the comma keeps the zero and shows "0,"; one that begins with a
      // digit starts from a blank display.
      display_ = c == separator ? zero_display() : blank_display();
      new_entry_ = true;
    }
    // Stays set for the rest of the entry, so zeros after the first accepted character are shown,
    // as in 0,05.
    accept_ = true;
  }
  if (!comma_) {
    if (integer_count_ < integer_digits) {
      ++integer_count_;
    } else {
      c = separator;  // no room for an eleventh integer digit: the entry goes on with decimals
    }
  }
  // This check runs before comma_ is set below, so the comma itself takes no decimal place. A
  // ninth decimal is not shown.
  if (decimal_count_ >= decimals) {
    accept_ = false;
  } else if (comma_) {
    ++decimal_count_;
  }
  if (c == separator) comma_ = true;
  if (accept_) {
    // The text moves one place left and the new character takes the rightmost position.
    std::copy(display_.begin() + 1, display_.end(), display_.begin());
    display_[last] = c;
    out.add(Field::display, {display_.data(), display_.size()});
  }
  return out;
}

Output Arithmetic::operate(Operator op) {
  Output out;
  indicator_ = {static_cast<char>(op), ' '};
  // Operators work strictly from left to right: this completes the previous one, and the new one
  // waits for its operand. In 2 + 3 * 4 = the '*' first makes 5, and '=' then gives 20.
  if (const auto operand = take_operand()) apply_pending(*operand);
  show_result(out);
  // Must follow show_result, which after a failure resets the pending operator to add.
  pending_ = op;
  return out;
}

Output Arithmetic::finish(Key k) {
  Output out;
  indicator_ = k == Key::equals    ? Indicator{'=', ' '}
               : k == Key::percent ? Indicator{'%', ' '}
                                   : Indicator{root_sign, ' '};
  if (const auto operand = take_operand()) {
    if (k == Key::equals) {
      apply_pending(*operand);
    } else if (k == Key::percent) {
      apply_percent(*operand);
    } else {
      apply_root(*operand);
    }
  }
  show_result(out);
  // Must follow show_result, whose prepare_entry sets the display text back to zero and would wipe
  // out the carried result.
  carry_result();
  return out;
}

Output Arithmetic::clear() {
  Output out;
  // The memory survives; only memory_clear and memory_sum change it.
  clear_state();
  indicator_ = {'C', ' '};
  out.add(Field::display, {display_.data(), display_.size()});
  out.add(Field::operation, operation_indicator());
  return out;
}

Output Arithmetic::memory_clear() {
  Output out;
  // The current entry, the accumulator and the pending operator are left alone, so a calculation
  // can go on.
  memory_ = Register{};
  indicator_ = {'M', 'C'};
  out.add(Field::operation, operation_indicator());
  out.add(Field::memory, " ");
  return out;
}

Output Arithmetic::memory_recall() {
  Output out;
  indicator_ = {'M', 'R'};
  out.add(Field::operation, operation_indicator());
  // The recalled number becomes the display text and is read as the operand by the next operation;
  // the accumulator and the pending operator stay.
  display_ = format_result(memory_);
  out.add(Field::display, {display_.data(), display_.size()});
  return out;
}

// M+ and M-: the pending operation is completed as by '=', and its result is added to or
// subtracted from the memory. A sum that does not fit leaves the memory as it was.
Output Arithmetic::memory_sum(Key k) {
  Output out;
  const bool plus = k == Key::memory_plus;
  indicator_ = {'M', plus ? '+' : '-'};
  if (const auto operand = take_operand()) apply_pending(*operand);
  // An unreadable operand or an overflow in the pending operation must not reach the memory.
  if (failure_ == Failure::none) {
    const Decimal sum = plus ? memory_.value() + accumulator_.value() : memory_.value() - accumulator_.value();
    if (Register::fits(sum, Rounding::truncate)) {
      memory_.assign(sum, Rounding::truncate);
    } else {
      failure_ = Failure::overflow;
    }
  }
  show_result(out);
  // Taken after the sum, so that it shows the new state of the memory. Output copies the text, so
  // pointing at a local is enough.
  const char m = memory_indicator();
  out.add(Field::memory, {&m, 1});
  carry_result();
  return out;
}

std::optional<Decimal> Arithmetic::take_operand() {
  const auto v = read_display(display_);
  // Every caller goes on to show_result, which puts a fresh zero here.
  display_ = blank_display();
  if (!v) {
    failure_ = Failure::overflow;  // more integer digits than a register holds
    return std::nullopt;
  }
  return v;
}

// The first number of a calculation also passes through here: the accumulator is 0 and the pending
// operator is add, so 0 + 2 loads the 2. Products and quotients are cut off after 8 decimals: 2 /
// 3 gives 0,66666666.
void Arithmetic::apply_pending(const Decimal& operand) {
  const Decimal acc = accumulator_.value();
  switch (pending_) {
    case Operator::add: return store(acc + operand, Rounding::half_up);
    case Operator::subtract: return store(acc - operand, Rounding::half_up);
    case Operator::multiply: return store(multiply(acc, operand, places, Rounding::truncate), Rounding::truncate);
    case Operator::divide:
      // A zero divisor counts as one, so 8 / 0 = gives 8.
      return store(divide(acc, operand.is_zero() ? one : operand, places, Rounding::truncate), Rounding::truncate);
  }
}

// The operand is a percentage of the accumulator. With 200 and 10, '+' gives 220, '-' gives 180,
// '*' gives 20 and '/' gives 200 * 100 / 10 = 2000.
void Arithmetic::apply_percent(const Decimal& operand) {
  const Decimal acc = accumulator_.value();
  // acc / 100 * operand has at most 18 decimals: exact before the one rounding.
  const Decimal share = multiply_divide(acc, operand, hundred, Decimal::scale, Rounding::truncate);
  switch (pending_) {
    // The share can have more than 8 decimals, so the rounding matters here: 0,00000005 + 10 % is
    // 0,000000055 and becomes 0,00000006.
    case Operator::add: return store(acc + share, Rounding::half_up);
    case Operator::subtract: return store(acc - share, Rounding::half_up);
    case Operator::multiply: return store(share.rounded(places, Rounding::truncate), Rounding::truncate);
    case Operator::divide:
      return store(multiply_divide(acc, hundred, operand.is_zero() ? one : operand, places, Rounding::truncate),
                   Rounding::truncate);
  }
}

void Arithmetic::apply_root(const Decimal& operand) {
  // With no number typed the operand is 0 and the root is taken of the accumulator: 9 + followed
  // by the root key gives 3. A typed operand replaces the accumulator and the pending operator is
  // not applied, so 9 + 16 and the root key give 4.
  const Decimal x = operand.is_zero() ? accumulator_.value() : operand;
  if (x.negative()) {
    failure_ = Failure::invalid_input;
    return;
  }
  store(sqrt(x, places), Rounding::truncate);
}

void Arithmetic::store(const Decimal& result, Rounding r) {
  // The check gets the same rounding as the assignment, because rounding up can carry into an
  // eleventh integer digit.
  if (Register::fits(result, r)) {
    accumulator_.assign(result, r);
  } else {
    failure_ = Failure::overflow;
  }
}

void Arithmetic::show_result(Output& out) {
  DisplayText text = format_result(accumulator_);
  if (failure_ != Failure::none) {
    text = right_aligned(failure_ == Failure::overflow ? overflow_text : invalid_input_text);
    indicator_ = {' ', ' '};
  }
  out.add(Field::operation, operation_indicator());
  out.add(Field::display, {text.data(), text.size()}, highlights(operation_indicator()));
  // Comes after the text and indicator have been copied into the output. It also resets failure_,
  // so the next key starts a new calculation without C having to be pressed.
  if (failure_ != Failure::none) clear_state();
  prepare_entry();
}

void Arithmetic::clear_state() {
  accumulator_ = Register{};
  // Add on an accumulator of 0 is the neutral start: the next operand is taken over unchanged.
  pending_ = Operator::add;
  failure_ = Failure::none;
  prepare_entry();
}

void Arithmetic::prepare_entry() {
  integer_count_ = 0;
  decimal_count_ = 0;
  comma_ = false;
  new_entry_ = false;
  accept_ = false;
  // This zero is not sent to the screen, which keeps showing the result until the next character
  // is accepted.
  display_ = zero_display();
}

void Arithmetic::carry_result() {
  display_ = format_result(accumulator_);
  // The result now stands in the display text alone. If it stayed here too, 2 + 3 = followed by
  // '+' would add 5 to 5 and show 10.
  accumulator_ = Register{};
  pending_ = Operator::add;
}

}  // namespace calculator
