// The calculator's arithmetic against an oracle in exact rationals (GMP), which models
// what the three fields of the calculator's mask show after every key.
#include "calculator/arithmetic.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace calculator {
namespace {

// Keys as letters: digits , + - * / = %, W root, C clear, m MC, r MR, p M+, n M-.
Key key_of_letter(char c) {
  // Letters without a case of their own must be ones key_for maps, because its result is
  // dereferenced directly.
  switch (c) {
    case 'W': return Key::root;
    case 'm': return Key::memory_clear;
    case 'r': return Key::memory_recall;
    case 'p': return Key::memory_plus;
    case 'n': return Key::memory_minus;
    default: return *key_for(c);
  }
}

// What the mask's three fields show.
struct Screen {
  std::string display = std::string(21, ' ');
  std::string operation = "  ";
  std::string memory = " ";
  bool highlighted = false;

  friend bool operator==(const Screen&, const Screen&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Screen& s) {
    return os << "[" << s.display << "] [" << s.operation << "] [" << s.memory << "]"
              << (s.highlighted ? " inverse" : "");
  }
};

// Only the fields named in `out` change and the rest keep what earlier keys left, so one Screen
// has to be carried through a whole key sequence.
void apply(Screen& screen, const Output& out) {
  for (const Shown& s : out.items()) {
    switch (s.field) {
      case Field::display:
        screen.display = std::string(s.text());
        screen.highlighted = s.highlighted;
        break;
      case Field::operation: screen.operation = std::string(s.text()); break;
      case Field::memory: screen.memory = std::string(s.text()); break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The oracle: every number an exact rational; results cut or rounded to 8 decimals by
// integer arithmetic on 10^8 multiples.

const mpq_class limit(mpz_class("10000000000"));  // 10^10: the first integer part that does not fit
// Multiplying by this turns a number with at most 8 decimals into an integer, which makes cutting
// and rounding plain integer division.
const mpz_class e8(100000000);

// Works on the magnitude and puts the sign back afterwards, so negative numbers are cut towards
// zero too. 2/3 becomes 200000000 / 3 = 66666666, shown as 0,66666666.
mpq_class cut8(const mpq_class& q) {  // towards zero
  mpz_class n = abs(q.get_num()) * e8 / q.get_den();
  mpq_class r(n, e8);
  r.canonicalize();
  return q < 0 ? mpq_class(-r) : r;
}

// Adds half a unit of the eighth decimal before the integer division, with both sides doubled to
// avoid a fraction. 1,000000005 is 100000000,5 units and becomes 100000001, that is 1,00000001;
// 0,999999995 becomes 1.
mpq_class round8(const mpq_class& q) {  // half away from zero
  mpz_class n = (2 * abs(q.get_num()) * e8 + q.get_den()) / (2 * q.get_den());
  mpq_class r(n, e8);
  r.canonicalize();
  return q < 0 ? mpq_class(-r) : r;
}

// `s` must have at most 21 characters, since the subtraction is unsigned. The overflow message
// fills all 21, and the longest number, -9999999999,99999999, takes 20.
std::string right21(const std::string& s) { return std::string(21 - s.size(), ' ') + s; }

std::string fixed8(const mpq_class& q) {  // q has at most 8 decimals: "-12,50000000"
  std::string digits = mpz_class(abs(q.get_num()) * e8 / q.get_den()).get_str();
  // Keeps at least one digit before the comma: 0,5 gives "50000000", padded to "050000000" and
  // split into "0" and "50000000".
  if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
  return (q < 0 ? "-" : "") + digits.substr(0, digits.size() - 8) + "," + digits.substr(digits.size() - 8);
}

std::string shown(const mpq_class& q) {  // without trailing zeros, right-aligned
  std::string s = fixed8(q);
  while (s.back() == '0') s.pop_back();
  // The comma that fixed8 writes stops the zero stripping, so integer zeros survive: "10,00000000"
  // shrinks to "10," and then to "10".
  if (s.back() == ',') s.pop_back();
  return right21(s);
}

// Keeps the entry `text` apart from `screen.display`: after an operator the display shows the
// accumulator while `text` is already "0". Keys calculate with `text`, never with what the screen
// shows.
class Oracle {
 public:
  Screen screen;
  mpq_class memory_value = 0;

  Oracle() { screen.display = right21("0"); }

  void press(char k) {
    switch (k) {
      case '+':
      case '-':
      case '*':
      case '/': {
        std::string ind{k, ' '};
        bool ok = false;
        // Carries out the operator that was waiting, not the key just pressed. In 5+3+ the second
        // '+' works out 5+3 and shows 8.
        if (auto x = read()) ok = fits(operate(*x));
        result(ind, ok ? nullptr : overflow);
        // Must follow result(), which resets the operator to '+' on failure; the key just pressed
        // waits in either case.
        pending = k;
        break;
      }
      case '=':
      case '%':
      case 'W': {
        std::string ind = k == 'W' ? std::string{'\xFB', ' '} : std::string{k, ' '};
        const char* failure = overflow;
        if (auto x = read()) {
          if (k == '=') {
            if (fits(operate(*x))) failure = nullptr;
          } else if (k == '%') {
            if (fits(percent(*x))) failure = nullptr;
          } else {
            // An entry of 0 means the accumulator is used, so 9+W gives 3. Otherwise the waiting
            // operator is dropped: 5+9W also gives 3, without the 5.
            const mpq_class v = *x == 0 ? acc : *x;
            failure = v < 0 ? invalid : nullptr;
            if (v >= 0) acc = root(v);
          }
        }
        // result() has to run before carry(): it shows the accumulator and resets the entry, then
        // carry() moves the accumulator into the entry and zeroes it. The other way round the
        // display would show 0.
        result(ind, failure);
        carry();
        break;
      }
      case 'C':
        // Clears the calculation but not the memory: 5+3pCr still recalls 8.
        acc = 0;
        pending = '+';
        new_entry();
        screen.display = text;
        screen.highlighted = false;
        screen.operation = "C ";
        break;
      case 'm':
        memory_value = 0;
        screen.operation = "MC";
        screen.memory = " ";
        break;
      case 'r':
        screen.operation = "MR";
        // Replaces the text but leaves the entry counters and flags alone. In 1r2 the entry has
        // already started, so the 2 is appended to the recalled "0" and shows "02"; before any
        // digit is typed, the next one replaces the recalled number.
        text = shown(memory_value);
        screen.display = text;
        screen.highlighted = false;
        break;
      case 'p':
      case 'n': {
        bool ok = false;
        // Finishes the waiting operation first, so 5+3p adds 8 to the memory, not 3.
        if (auto x = read(); x && fits(operate(*x))) {
          const mpq_class sum = k == 'p' ? mpq_class(memory_value + acc) : mpq_class(memory_value - acc);
          ok = abs(sum) < limit;
          // A sum that does not fit leaves the memory as it was: 9999999999p1pr still recalls
          // 9999999999, and the mark stays "M".
          if (ok) memory_value = sum;
        }
        result(k == 'p' ? "M+" : "M-", ok ? nullptr : overflow);
        screen.memory = memory_value == 0 ? " " : "M";
        carry();
        break;
      }
      default: digit(k);
    }
  }

 private:
  // The literal is split because 'b' and 'e' are hex digits and would otherwise be read as part of
  // the \x9a escape.
  static constexpr const char* overflow =
      "Numerischer \x9a"
      "berlauf!";
  static constexpr const char* invalid = "Ung\x81ltige Eingabe!";

  // Typing: a leading zero is not shown; the eleventh integer digit turns into the comma;
  // no more than 8 decimals; one comma per number.
  void digit(char c) {
    if (c == ',' && comma) return;
    const bool leading_zero = c == '0' && !accepting;
    if (!leading_zero) {
      // The first key of a number replaces the old text; a comma gets a zero in front, so ,5 shows
      // "0,5".
      if (!started) text = right21(c == ',' ? "0" : "");
      started = accepting = true;
    }
    // The eleventh digit itself is lost: 12345678901 shows "1234567890,", and a following 2
    // becomes the first decimal.
    if (!comma && ints == 10)
      c = ',';
    else if (!comma)
      ++ints;
    // Runs before `comma` is set below, so the comma is not counted as a decimal. With 8 decimals
    // in place, further digits are dropped.
    if (decs == 8)
      accepting = false;
    else if (comma)
      ++decs;
    if (c == ',') comma = true;
    if (accepting) {
      // Drops the leftmost cell for each character added, which keeps the text 21 wide.
      text = text.substr(1) + c;
      screen.display = text;
      screen.highlighted = false;
    }
  }

  // The display text as a number: its digits, the first ',' or '.', a '-' anywhere.
  std::optional<mpq_class> read() {
    std::string whole, frac;
    bool sep = false, neg = false;
    for (char c : text) {
      if (c == '-')
        neg = true;
      else if (c == ',' || c == '.')
        sep = true;
      else if (c >= '0' && c <= '9')
        (sep ? frac : whole) += c;
    }
    text = std::string(21, ' ');
    // Leading zeros go before the length check, so only significant digits count towards the ten.
    // More than ten can arise after a recall: 9999999999p1r2 leaves "99999999992", which the
    // callers report as an overflow.
    whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
    if (whole.size() > 10) return std::nullopt;
    frac = frac.substr(0, 8);
    mpq_class v(mpz_class(whole.empty() ? "0" : whole, 10));
    if (!frac.empty()) {
      mpz_class den;
      mpz_ui_pow_ui(den.get_mpz_t(), 10, frac.size());
      // Base 10 must be given, because the fraction keeps its leading zeros and GMP's default base
      // would take "08" for octal.
      v += mpq_class(mpz_class(frac, 10), den);
    }
    v.canonicalize();
    return neg ? mpq_class(-v) : v;
  }

  // Stores the result in the accumulator only when it fits; otherwise `acc` is unchanged until
  // result() clears it.
  bool fits(const std::optional<mpq_class>& r) {
    if (!r || abs(*r) >= limit) return false;
    acc = *r;
    return true;
  }

  // Sums and differences are rounded, products and quotients cut, so 1/3*3 gives 0,33333333 * 3 =
  // 0,99999999. A divisor of 0 counts as 1: 7/0= shows 7.
  std::optional<mpq_class> operate(const mpq_class& x) const {
    switch (pending) {
      case '+': return round8(acc + x);
      case '-': return round8(acc - x);
      case '*': return cut8(acc * x);
      default: return cut8(acc / (x == 0 ? mpq_class(1) : x));
    }
  }

  // The waiting operator decides what the percentage means: 200+10% is 200 + 2 * 10 = 220, while
  // 50/200% is 50 / 200 * 100 = 25. Intermediate values stay exact and only the final one is
  // rounded or cut.
  std::optional<mpq_class> percent(const mpq_class& x) const {
    switch (pending) {
      case '+': return round8(acc + acc / 100 * x);
      case '-': return round8(acc - acc / 100 * x);
      case '*': return cut8(acc / 100 * x);
      default: return cut8(acc / (x == 0 ? mpq_class(1) : x) * 100);
    }
  }

  // Takes the integer root of v * 10^16, which is the root in units of 10^-8: for 2 it is
  // 141421356, so 1,41421356. `v` must not be negative; press() checks that first.
  static mpq_class root(const mpq_class& v) {  // cut after 8 decimals
    const mpz_class n = v.get_num() * e8 * e8 / v.get_den();
    mpz_class r;
    mpz_sqrt(r.get_mpz_t(), n.get_mpz_t());
    mpq_class q(r, e8);
    q.canonicalize();
    return q;
  }

  void result(const std::string& indicator, const char* failure) {
    screen.operation = failure ? "  " : indicator;
    screen.display = failure ? right21(failure) : shown(acc);
    // Only finished results are shown inverse; the intermediate result after + - * / is not, nor
    // is a failure message.
    screen.highlighted = !failure && (indicator == "= " || indicator == "\xFB " || indicator == "% " ||
                                      indicator == "M+" || indicator == "M-");
    // After a failure the next number starts a new calculation: 9999999999*10=5+5= ends at 10.
    if (failure) {
      acc = 0;
      pending = '+';
    }
    new_entry();
  }

  // Makes a result the entry of a new sum 0 + result. In 5+3=*2= the '*' therefore picks up 8
  // again, while a digit typed instead replaces it, because new_entry() has already cleared
  // `started`.
  void carry() {
    text = shown(acc);
    acc = 0;
    pending = '+';
  }

  void new_entry() {
    ints = decs = 0;
    comma = started = accepting = false;
    text = right21("0");
  }

  mpq_class acc = 0;
  char pending = '+';
  std::string text = right21("0");
  int ints = 0, decs = 0;
  bool comma = false, started = false, accepting = false;
};

// Runs `keys` through both; the first difference fails with the keys so far.
::testing::AssertionResult agree(std::string_view keys) {
  Arithmetic calc;
  Oracle oracle;
  // press() reports only what it changes, so the starting "0" has to be supplied here.
  Screen screen = oracle.screen;  // both start with "0" in the display
  for (std::size_t i = 0; i < keys.size(); ++i) {
    apply(screen, calc.press(key_of_letter(keys[i])));
    oracle.press(keys[i]);
    if (!(screen == oracle.screen))
      return ::testing::AssertionFailure()
             << "after \"" << keys.substr(0, i + 1) << "\": " << screen << ", oracle " << oracle.screen;
    // The screen shows only whether the memory is empty, so its value is compared separately, with
    // all 8 decimals.
    if (calc.memory().to_string() != fixed8(oracle.memory_value))
      return ::testing::AssertionFailure() << "after \"" << keys.substr(0, i + 1) << "\": memory " << calc.memory()
                                           << ", oracle " << fixed8(oracle.memory_value);
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  std::string_view keys;
  std::string_view display;  // trimmed
  std::string_view operation;
  std::string_view memory;
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << '"' << c.keys << '"'; }

class Sequences : public ::testing::TestWithParam<Case> {};

// The written expectations are checked besides the oracle, so a mistake shared by both
// implementations still fails.
TEST_P(Sequences, ShowWhatTheOracleShows) {
  const Case& c = GetParam();
  ASSERT_TRUE(agree(c.keys));
  Arithmetic calc;
  // Starts blank rather than with "0", so the expected display must come from the keys themselves.
  Screen screen;
  for (const char k : c.keys) apply(screen, calc.press(key_of_letter(k)));
  EXPECT_EQ(screen.display, right21(std::string(c.display)));
  EXPECT_EQ(screen.operation, c.operation);
  EXPECT_EQ(screen.memory, c.memory);
}

// After M+ and M- the display shows the number added or subtracted, not the memory: 3n5p shows 5
// while the memory holds 2. The percent cases with 0,0000005 land exactly on half a unit of the
// eighth decimal and pin down rounding away from zero on both signs.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Sequences,
    ::testing::Values(
        // entry
        Case{"12,5", "12,5", "  ", " "}, Case{"12,5,3", "12,53", "  ", " "},
        Case{"0,123456789", "0,12345678", "  ", " "}, Case{"00012", "12", "  ", " "},
        Case{"12345678901", "1234567890,", "  ", " "}, Case{"123456789012", "1234567890,2", "  ", " "},
        Case{",5", "0,5", "  ", " "},
        // operators and equals
        Case{"7/0=", "7", "= ", " "}, Case{"7*0=", "0", "= ", " "}, Case{"2/3=", "0,66666666", "= ", " "},
        Case{"5+3=", "8", "= ", " "}, Case{"5+3=*2=", "16", "= ", " "}, Case{"5+3+", "8", "+ ", " "},
        Case{"1,5*3=", "4,5", "= ", " "}, Case{"3*1,5=", "4,5", "= ", " "}, Case{"0,5+0,5=", "1", "= ", " "},
        Case{"5-8=", "-3", "= ", " "}, Case{"5-8=*2=", "-6", "= ", " "}, Case{"0-0,5=", "-0,5", "= ", " "},
        Case{"1/3*3=", "0,99999999", "= ", " "}, Case{"2-3/7=", "-0,14285714", "= ", " "},
        // percent
        Case{"200+10%", "220", "% ", " "}, Case{"200-10%", "180", "% ", " "}, Case{"200*10%", "20", "% ", " "},
        Case{"50/200%", "25", "% ", " "}, Case{"50/0%", "5000", "% ", " "},
        Case{"1+0,0000005%", "1,00000001", "% ", " "}, Case{"1-0,0000005%", "1", "% ", " "},
        Case{"0-1+0,0000005%", "-1,00000001", "% ", " "},
        // square root: of the display, of the accumulator when the display is 0
        Case{"9W", "3", "\xFB ", " "}, Case{"2W", "1,41421356", "\xFB ", " "}, Case{"9+W", "3", "\xFB ", " "},
        Case{"0,0001W", "0,01", "\xFB ", " "}, Case{"9999999999W", "99999,99999499", "\xFB ", " "},
        Case{"5-8=W", "Ung\x81ltige Eingabe!", "  ", " "}, Case{"5-8-W", "Ung\x81ltige Eingabe!", "  ", " "},
        Case{"5-8=W3+4=", "7", "= ", " "},
        // overflow
        Case{"9999999999*10=",
             "Numerischer \x9a"
             "berlauf!",
             "  ", " "},
        Case{"9999999999*10=5+5=", "10", "= ", " "},
        Case{"9999999999+1+",
             "Numerischer \x9a"
             "berlauf!",
             "  ", " "},
        Case{"1/0,00000001/0,00000001=",
             "Numerischer \x9a"
             "berlauf!",
             "  ", " "},
        Case{"100/0,00000001%",
             "Numerischer \x9a"
             "berlauf!",
             "  ", " "},
        // clear
        Case{"5+3C", "0", "C ", " "}, Case{"5+3C2=", "2", "= ", " "},
        // memory
        Case{"5+3p", "8", "M+", "M"}, Case{"5+3pm", "8", "MC", " "}, Case{"5+3pCr", "8", "MR", "M"},
        Case{"5+3p2n", "2", "M-", "M"}, Case{"5+3p8n", "8", "M-", " "}, Case{"3n5p", "5", "M+", "M"},
        Case{"3nr", "-3", "MR", "M"}, Case{"5pr*2=", "10", "= ", "M"},
        Case{"9999999999p1p",
             "Numerischer \x9a"
             "berlauf!",
             "  ", "M"},
        Case{"9999999999p1pr", "9999999999", "MR", "M"},
        Case{"9999999999*10p",
             "Numerischer \x9a"
             "berlauf!",
             "  ", " "},
        Case{"1r2", "02", "MR", " "}, Case{"12,5r", "0", "MR", " "}));

// Random key sequences; the digits come often so that numbers grow long and overflow.
TEST(Arithmetic, RandomSequencesAgreeWithTheOracle) {
  // Repetition sets the odds: 25 of the 42 characters are digits, seven of them 9.
  constexpr std::string_view keys = "0123456789012345678999999,,+-*/=%WCmrpn+*=";
  // A fixed seed, so a failing sequence comes up again on the next run.
  std::mt19937 random(20261220);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1), length(1, 40);
  for (int n = 0; n < 4000; ++n) {
    std::string sequence;
    for (std::size_t i = length(random); i > 0; --i) sequence += keys[pick(random)];
    ASSERT_TRUE(agree(sequence));
  }
}

TEST(Arithmetic, ResultFormat) {
  struct Row {
    std::string_view value, text;
  };
  // Each value is formatted and then read back, so the two functions must be inverses even at the
  // longest number.
  for (const Row& r :
       {Row{"0", "0"}, Row{"-0,00000001", "-0,00000001"}, Row{"1,50000000", "1,5"}, Row{"4", "4"},
        Row{"-9999999999,99999999", "-9999999999,99999999"}, Row{"1000000000", "1000000000"}, Row{"-12,3", "-12,3"}}) {
    const Register reg(*platform::runtime::Decimal::parse(r.value), platform::runtime::Rounding::truncate);
    const DisplayText d = format_result(reg);
    EXPECT_EQ(std::string(d.begin(), d.end()), right21(std::string(r.text))) << r.value;
    EXPECT_EQ(read_display(d), reg.value()) << r.value;
  }
  // a display read back: blanks, '.' as the separator, later decimals cut, too long
  constexpr auto text = [](std::string_view s) {
    DisplayText d{};
    d.fill(' ');
    std::copy(s.begin(), s.end(), d.end() - static_cast<std::ptrdiff_t>(s.size()));
    return d;
  };
  EXPECT_EQ(read_display(text("12.5")), platform::runtime::Decimal::parse("12,5"));
  EXPECT_EQ(read_display(text("0,123456789")), platform::runtime::Decimal::parse("0,12345678"));
  // Letters are skipped, so a message left in the display reads as 0 and not as a failure.
  EXPECT_EQ(read_display(text("Numerischer \x9a"
                              "berlauf!")),
            platform::runtime::Decimal{});
  // Twenty digits are accepted here because the ten leading zeros do not count; the eleven
  // significant ones below are refused.
  EXPECT_EQ(read_display(text("00000000001234567890")), platform::runtime::Decimal::parse("1234567890"));
  EXPECT_FALSE(read_display(text("12345678901")).has_value());
}

}  // namespace
}  // namespace calculator
