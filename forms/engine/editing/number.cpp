/*
 * Converts a number between the stored content, the drawn cells and the 80-byte value, with Number
 * as the form in between. The integer part goes through read_integer and is then drawn by
 * edit_integer or spelled out by to_value; from_value takes the opposite way through
 * write_integer. Decimals never enter a Number: they are copied digit by digit beside it. No state
 * is kept between calls, so the layout and the content must be passed in together each time.
 */
#include "forms/engine/editing/number.h"

#include <algorithm>
#include <array>

namespace forms::editing {

namespace {

constexpr std::uint8_t blank = ' ';

constexpr bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The integer part and the decimals of a field's content, cut to what is there.
std::span<const std::uint8_t> integer_part(const NumberLayout& l, std::span<const std::uint8_t> content) {
  return content.first(std::min(l.int_digits, content.size()));
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Number& n) { return os << (n.negative ? '-' : '+') << n.magnitude; }

int digit_count(std::uint64_t magnitude) {
  int n = 0;
  // Zero yields 0 digits, so callers that must show or store a "0" raise the count to 1
  // themselves.
  for (; magnitude != 0; magnitude /= 10) ++n;
  return n;
}

NumberLayout number_layout(const mask::Record& r) {
  NumberLayout l;
  l.flags = r.flags;
  if (r.type == mask::RecordType::decimal) {
    l.int_digits = r.int_digits;
    l.dec_digits = r.dec_digits;
    l.separator = r.separator;
    l.decimal = true;
  } else {
    // The defaults stay for the rest: no decimals, and "," as separator, which makes "." the group
    // separator.
    l.int_digits = r.content_length;
  }
  return l;
}

Number read_integer(std::span<const std::uint8_t> text) {
  Number n;
  for (std::uint8_t c : text) {
    if (is_digit(c)) {
      // Reducing after each digit keeps the magnitude below 10^18, so the next times 10 plus 9
      // stays below 10^19 and cannot overflow 64 bits.
      n.magnitude = (n.magnitude * 10 + static_cast<std::uint64_t>(c - '0')) % number_modulus;
    } else if (c == '-') {
      // The last sign read wins: "-5+" is positive.
      n.negative = true;
    } else if (c == '+') {
      n.negative = false;
    }
  }
  return n;
}

void write_integer(std::span<std::uint8_t> out, Number n) {
  std::ranges::fill(out, blank);
  if (out.empty()) return;
  // Digits from the right; the units digit is always written.
  std::size_t i = out.size();
  std::uint64_t m = n.magnitude;
  // The loop body runs once even for zero, which gives "0" its digit. Afterwards i is the cell of
  // the leading digit written: -12 in five cells ends with i = 3, and the "-" goes to cell 2.
  do {
    out[--i] = static_cast<std::uint8_t>('0' + m % 10);
    m /= 10;
  } while (m != 0 && i > 0);
  if (!n.negative) return;
  // -123 in three cells fills them all, so i is 0 and the result is "-23".
  if (i > 0) {
    out[i - 1] = '-';
  } else if (out.size() > 1) {
    out[0] = '-';  // too long: the sign stays, the leading digit goes
  }
}

bool fits(Number n, std::size_t positions) {
  // Zero counts as one digit, so -0 needs two positions.
  const auto digits = static_cast<std::size_t>(std::max(1, digit_count(n.magnitude)));
  return digits + (n.negative ? 1 : 0) <= positions;
}

bool fits(const NumberLayout& layout, Number n) {
  // Both tests are needed. A signed field of 5 positions refuses 12345 through the digit limit of
  // 4, although it has 5 cells; the second test keeps room for a "-".
  return digit_count(n.magnitude) <= layout.digit_limit() && fits(n, layout.int_digits);
}

std::size_t separator_count(const NumberLayout& l) {
  if (!l.has(mask::number_flags::group_separators)) return 0;
  const std::size_t reserved = l.signed_field() ? 2 : 1;
  // With 7 positions this gives (7 - 1) / 3 = 2 separators, in a signed field (7 - 2) / 3 = 1. The
  // comparison keeps the unsigned subtraction from wrapping in very short fields.
  return l.int_digits < reserved ? 0 : (l.int_digits - reserved) / 3;
}

std::size_t integer_width(const NumberLayout& l) { return l.int_digits + separator_count(l); }

std::size_t display_width(const NumberLayout& l) { return integer_width(l) + (l.decimal ? 1 + l.dec_digits : 0); }

namespace {

// The drawn integer part, right-aligned into `cells` (integer_width() of them).
void edit_integer(const NumberLayout& l, Number n, std::span<std::uint8_t> cells) {
  using namespace mask::number_flags;
  std::ranges::fill(cells, blank);
  const std::size_t w = cells.size();
  if (w == 0) return;
  const bool zero_blank = l.has(blank_when_zero);
  // Blank-when-zero takes precedence: with it set, leading zeros are not drawn at all.
  const bool all_digits = !zero_blank && l.has(leading_zeros);
  const bool groups = l.has(group_separators);

  // The count stays 0 only for zero in a blank-when-zero field; no digit and no sign is drawn
  // then.
  int digits = digit_count(n.magnitude);
  if (all_digits) {
    digits = max_digits;
  } else if (!zero_blank) {
    digits = std::max(digits, 1);
  }
  // Fill from the right: digits with a separator before every third; what lies left of
  // the first cell is cut.
  std::size_t used = 0;  // cells taken by digits and separators
  std::uint64_t m = n.magnitude;
  auto put = [&](std::uint8_t c) {
    // Cells beyond the left edge are dropped but still counted, so `used` ends as the full width
    // of the number, not the width that was visible.
    if (used < w) cells[w - 1 - used] = c;
    ++used;
  };
  for (int i = 0; i < digits; ++i) {
    // The separator goes in before digits 3, 6, 9 and so on from the right: 1234567 becomes
    // "1.234.567".
    if (groups && i > 0 && i % 3 == 0) put(l.group_separator());
    put(static_cast<std::uint8_t>('0' + m % 10));
    m /= 10;
  }
  if (all_digits) {
    put(n.negative ? '-' : '+');
  } else if (n.negative && digits > 0) {
    put('-');
  }
  // A signed field whose number fills it shows the sign in its first cell.
  const std::size_t number_cells = used - ((all_digits || (n.negative && digits > 0)) ? 1 : 0);
  // With 4 cells and no separators, 123 takes 3 cells and is drawn "+123", while -12 takes 2 and
  // keeps its floating sign, " -12". A number that fills all cells loses its leading one to the
  // sign.
  if (l.signed_field() && digits > 0 && number_cells + 1 >= w) cells[0] = n.negative ? '-' : '+';
}

}  // namespace

std::size_t leading_blanks(const NumberLayout& l, std::span<const std::uint8_t> content) {
  std::array<std::uint8_t, 255 + 85> cells{};
  const std::size_t w = std::min(integer_width(l), cells.size());
  edit_integer(l, read_integer(integer_part(l, content)), std::span(cells).first(w));
  std::size_t lead = 0;
  while (lead < w && cells[lead] == blank) ++lead;
  // An integer part drawn entirely blank returns its full width.
  return lead;
}

std::size_t render(const NumberLayout& l, std::span<const std::uint8_t> content, bool editing,
                   std::span<std::uint8_t> out) {
  // Integer parts reach 255 positions and 84 separators; decimals 255 digits.
  std::array<std::uint8_t, 255 + 85 + 1 + 255> cells{};
  const std::size_t width = display_width(l);
  const std::size_t w = integer_width(l);
  edit_integer(l, read_integer(integer_part(l, content)), std::span(cells).first(w));
  if (l.decimal) {
    // Content that ends early is completed: the layout's separator here, "0" for each absent
    // decimal below.
    cells[w] = l.int_digits < content.size() ? content[l.int_digits] : l.separator;
    for (std::size_t d = 0; d < l.dec_digits; ++d) {
      const std::size_t at = l.int_digits + 1 + d;
      cells[w + 1 + d] = at < content.size() ? content[at] : '0';
    }
  }
  std::size_t lead = 0;
  if (editing && l.has(mask::number_flags::left_while_editing)) {
    while (lead < w && cells[lead] == blank) ++lead;
  }
  const std::size_t n = std::min(width, out.size());
  // Dropped blanks move the whole row left, decimals included: with `lead` 3, cell 3 lands in
  // out[0] and the last 3 of the `width` cells become blank.
  for (std::size_t i = 0; i < n; ++i) out[i] = i + lead < width ? cells[i + lead] : blank;
  return width;
}

void to_value(const NumberLayout& l, std::span<const std::uint8_t> content, std::span<char, value_width> value) {
  std::ranges::fill(value, ' ');
  const Number n = read_integer(integer_part(l, content));
  value[0] = n.negative ? '-' : '+';
  std::uint64_t m = n.magnitude;
  // Filled from the units digit in byte 18 back to byte 1, with zeros in front: -12 gives "-",
  // sixteen zeros and "12".
  for (std::size_t i = max_digits; i >= 1; --i) {
    value[i] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  if (!l.decimal) return;
  constexpr std::size_t first_decimal = 1 + max_digits;
  // All fifteen places are written whatever D is. Two stored decimals "50" become "50" and
  // thirteen zeros; decimals past the fifteenth are not passed on.
  for (std::size_t d = 0; d < max_decimals; ++d) {
    const std::size_t at = l.int_digits + 1 + d;
    const bool stored = d < l.dec_digits && at < content.size() && is_digit(content[at]);
    value[first_decimal + d] = stored ? static_cast<char>(content[at]) : '0';
  }
}

void from_value(const NumberLayout& l, std::span<const char, value_width> value, std::span<std::uint8_t> content) {
  // Copied to unsigned bytes because read_integer takes those. Blanks in the number are skipped by
  // it, and without any sign the number is positive.
  std::array<std::uint8_t, 1 + max_digits> number{};
  std::ranges::transform(value.first(1 + max_digits), number.begin(),
                         [](char c) { return static_cast<std::uint8_t>(c); });
  Number n = read_integer(number);
  // A number that does not fit keeps its low digits; the sign is kept by write_integer.
  write_integer(content.first(std::min(l.int_digits, content.size())), n);
  if (!l.decimal) return;
  constexpr std::size_t first_decimal = 1 + max_digits;
  for (std::size_t d = 0; d < l.dec_digits; ++d) {
    const std::size_t at = l.int_digits + 1 + d;
    if (at >= content.size()) break;
    // A field with more than fifteen decimals gets "0" in the places the value cannot carry.
    const auto c = d < max_decimals ? static_cast<std::uint8_t>(value[first_decimal + d]) : std::uint8_t{'0'};
    content[at] = is_digit(c) ? c : std::uint8_t{'0'};
  }
}

}  // namespace forms::editing
