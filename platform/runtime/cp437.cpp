/*
 * Converts text between code page 437 bytes and UTF-8, one character at a time. On the way out
 * each byte is looked up in the header's table and its glyph encoded; on the way back a sequence
 * is decoded and searched for in a sorted reverse of that table. The reverse is built on the first
 * lookup outside printable ASCII and only read afterwards.
 */
#include "platform/runtime/cp437.h"

#include <algorithm>
#include <utility>

namespace platform::runtime::cp437 {

namespace {
// Sorted (code point, code) pairs for the reverse lookup; built once.
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 256> pairs{};
  Reverse() {
    for (int c = 0; c < 256; ++c)
      pairs[static_cast<std::size_t>(c)] = {detail::table[static_cast<std::size_t>(c)], static_cast<std::uint8_t>(c)};
    // A blank maps back to 0x20, not 0x00: stable sort keeps 0x00 first, so put 0x20 first.
    pairs[0].second = 0x20;
    pairs[0x20].second = 0x20;
    std::stable_sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first < b.first; });
  }
};
const Reverse& reverse() {
  static const Reverse r;
  return r;
}
}  // namespace

std::optional<std::uint8_t> from_unicode(char32_t cp) noexcept {
  // Printable ASCII maps to itself. 0x7F is left out because its code shows a picture, so U+007F,
  // like a newline, is not in the table and gives nullopt.
  if (cp < 0x7F && cp >= 0x20) return static_cast<std::uint8_t>(cp);
  const auto& p = reverse().pairs;
  auto it = std::lower_bound(p.begin(), p.end(), cp, [](const auto& e, char32_t v) { return e.first < v; });
  if (it != p.end() && it->first == cp) return it->second;
  return std::nullopt;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) append_utf8(out, to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string from_utf8(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    auto d = decode_utf8(utf8);
    if (!d) {
      // Only one byte is skipped, so a cut-off E2 82 at the end gives two replacements, and
      // decoding resumes at the very next byte.
      out.push_back(replacement);
      utf8.remove_prefix(1);
      continue;
    }
    auto code = from_unicode(d->cp);
    out.push_back(code ? static_cast<char>(*code) : replacement);
    utf8.remove_prefix(d->used);
  }
  return out;
}

void to_upper(std::string& s) noexcept {
  // The bytes must be code page 437 already: in UTF-8 an Ä is C3 84, and the 84 would become 8E.
  for (char& c : s) c = to_upper(c);
}

}  // namespace platform::runtime::cp437
