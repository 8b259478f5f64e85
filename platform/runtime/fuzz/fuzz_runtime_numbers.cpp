// Decimal text, the number form and digit fields from arbitrary bytes: no crash, and
// whatever is accepted comes back unchanged through its written form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/decimal.h"
#include "platform/runtime/item.h"
#include "platform/runtime/number_form.h"

using platform::runtime::Decimal;
using platform::runtime::Rounding;

// The same bytes go to each of the three readers in turn; text that one rejects just skips its
// block.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto d = Decimal::parse(text)) {
    // Compares optionals, so written text that no longer parses aborts too.
    if (Decimal::parse(d->to_string()) != d) std::abort();
    const auto r = sqrt(d->abs(), 8);
    // Holds only if the root is rounded down: for 3, 1.73205080 squared stays below 3, while the
    // nearer 1.73205081 squared exceeds it.
    if (multiply(r, r, 18, Rounding::truncate) > d->abs()) std::abort();
    const auto q = divide(*d, Decimal::from_units(7, 1), 8, Rounding::half_up);
    (void)multiply_divide(q, *d, *d, 18, Rounding::truncate);
    // Built before fits() is asked, so values too large for the item also go through the
    // constructor.
    const platform::runtime::Item<10, 8, platform::runtime::Sign::kept> item(*d, Rounding::half_up);
    if (decltype(item)::fits(*d, Rounding::half_up) && item.value() != d->rounded(8, Rounding::half_up)) std::abort();
  }
  if (const auto v = platform::runtime::read_number_form(text)) {
    const auto form = platform::runtime::to_number_form(*v);
    if (platform::runtime::read_number_form({form.data(), form.size()}) != v) std::abort();
  }
  // Cut to 7 characters, the item's 5 + 2 digits, so longer inputs can still be accepted.
  if (const auto item = platform::runtime::Item<5, 2>::from_digits(text.substr(0, 7))) {
    const auto digits = item->digits();
    if (platform::runtime::Item<5, 2>::from_digits({digits.data(), digits.size()}) != item) std::abort();
  }
  return 0;
}
