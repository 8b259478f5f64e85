#pragma once
// Unsigned integers of 128 and 256 bits for the exact decimal arithmetic: the full product
// of two 128-bit magnitudes, long division, and the integer square root. Everything is
// constexpr so that decimal constants can be checked at compile time.
#include <array>
#include <compare>
#include <cstdint>
#include <utility>

namespace platform::runtime {

__extension__ typedef unsigned __int128 u128;

namespace wide {

// 10^n as a 128-bit number, n = 0..38.
inline constexpr std::array<u128, 39> pow10_table = [] {
  std::array<u128, 39> t{};
  u128 v = 1;
  for (auto& e : t) {
    e = v;
    v *= 10;
  }
  return t;
}();
static_assert(pow10_table.size() == 39);
static_assert(pow10_table[38] > pow10_table[37]);  // 10^38 still fits (2^128 is about 3.4 * 10^38)

[[nodiscard]] constexpr u128 pow10(int n) { return pow10_table[static_cast<std::size_t>(n)]; }

struct U256 {
  u128 hi = 0;
  u128 lo = 0;

  constexpr U256() = default;
  constexpr U256(u128 low) : lo(low) {}  // NOLINT(google-explicit-constructor): a widening
  constexpr U256(u128 high, u128 low) : hi(high), lo(low) {}

  [[nodiscard]] constexpr bool is_zero() const { return hi == 0 && lo == 0; }
  [[nodiscard]] constexpr bool fits_128() const { return hi == 0; }
  friend constexpr bool operator==(const U256&, const U256&) = default;
  friend constexpr std::strong_ordering operator<=>(const U256& a, const U256& b) {
    if (a.hi != b.hi) return a.hi < b.hi ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.lo != b.lo) return a.lo < b.lo ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::strong_ordering::equal;
  }
};

// a + b and a - b modulo 2^256.
[[nodiscard]] constexpr U256 add(U256 a, U256 b) {
  const u128 lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}
[[nodiscard]] constexpr U256 sub(U256 a, U256 b) {
  const u128 lo = a.lo - b.lo;
  return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), lo};
}
[[nodiscard]] constexpr U256 shl1(U256 a) { return {(a.hi << 1) | (a.lo >> 127), a.lo << 1}; }
[[nodiscard]] constexpr U256 shr(U256 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {0, a.hi >> (n - 128)};
  return {a.hi >> n, (a.lo >> n) | (a.hi << (128 - n))};
}
[[nodiscard]] constexpr bool bit(U256 a, int i) {
  return i >= 128 ? ((a.hi >> (i - 128)) & 1) != 0 : ((a.lo >> i) & 1) != 0;
}
[[nodiscard]] constexpr U256 with_bit(U256 a, int i) {
  if (i >= 128)
    a.hi |= u128{1} << (i - 128);
  else
    a.lo |= u128{1} << i;
  return a;
}
[[nodiscard]] constexpr int bit_width(u128 v) {
  int n = 0;
  while (v != 0) {
    v >>= 1;
    ++n;
  }
  return n;
}
[[nodiscard]] constexpr int bit_width(U256 a) { return a.hi != 0 ? 128 + bit_width(a.hi) : bit_width(a.lo); }

// The full 256-bit product of two 128-bit numbers.
[[nodiscard]] constexpr U256 mul(u128 a, u128 b) {
  constexpr u128 mask = ~std::uint64_t{0};
  const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);  // below 3 * 2^64
  return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (p00 & mask) | (mid << 64)};
}

struct DivMod {
  U256 quotient;
  U256 remainder;
};

// n / d and n % d for a divisor below 2^64: one limb of 64 bits at a time.
[[nodiscard]] constexpr DivMod divmod_64(U256 n, std::uint64_t d) {
  constexpr u128 mask = ~std::uint64_t{0};
  const std::array<u128, 4> limbs{n.hi >> 64, n.hi & mask, n.lo >> 64, n.lo & mask};
  std::array<u128, 4> q{};
  u128 r = 0;
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    const u128 cur = (r << 64) | limbs[i];
    q[i] = cur / d;
    r = cur % d;
  }
  return {U256{(q[0] << 64) | q[1], (q[2] << 64) | q[3]}, U256{r}};
}

// n / d and n % d; d must not be zero.
[[nodiscard]] constexpr DivMod divmod(U256 n, U256 d) {
  if (n.fits_128() && d.fits_128()) return {U256{n.lo / d.lo}, U256{n.lo % d.lo}};
  if (n < d) return {U256{}, n};
  if (d.fits_128() && (d.lo >> 64) == 0) return divmod_64(n, static_cast<std::uint64_t>(d.lo));
  U256 q{}, r{};
  for (int i = bit_width(n) - 1; i >= 0; --i) {
    const bool carry = (r.hi >> 127) != 0;  // the shift would push a bit out: r is then above d
    r = shl1(r);
    if (bit(n, i)) r.lo |= 1;
    if (carry || r >= d) {
      r = sub(r, d);
      q = with_bit(q, i);
    }
  }
  return {q, r};
}

// n / 10^k and n % 10^k (k = 0..38), in steps of at most 10^19, each a 64-bit division.
[[nodiscard]] constexpr DivMod divmod_pow10(U256 n, int k) {
  if (n.fits_128()) return {U256{n.lo / pow10(k)}, U256{n.lo % pow10(k)}};
  U256 q = n;
  u128 rem = 0;
  int done = 0;
  while (done < k) {
    const int step = k - done < 19 ? k - done : 19;
    const auto [next, r] = divmod_64(q, static_cast<std::uint64_t>(pow10(step)));
    rem += r.lo * pow10(done);  // below 10^(done + step) <= 10^38
    q = next;
    done += step;
  }
  return {q, U256{rem}};
}

// The largest r with r * r <= n.
[[nodiscard]] constexpr U256 isqrt(U256 n) {
  if (n.is_zero()) return {};
  U256 result{};
  int shift = (bit_width(n) - 1) & ~1;  // highest power of four not above n
  U256 one_bit = with_bit(U256{}, shift);
  while (!one_bit.is_zero()) {
    const U256 trial = add(result, one_bit);
    if (n >= trial) {
      n = sub(n, trial);
      result = add(shr(result, 1), one_bit);
    } else {
      result = shr(result, 1);
    }
    one_bit = shr(one_bit, 2);
  }
  return result;
}

}  // namespace wide
}  // namespace platform::runtime
