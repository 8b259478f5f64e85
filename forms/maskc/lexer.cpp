/*
 * Turns one line of mask source into tokens, and reads numbers from words. split_line walks the
 * line once with a single position; at a quote it hands that position to read_text, which converts
 * the UTF-8 to CP437 bytes and moves it behind the text. A failure travels as an error string, and
 * the tokens found before it stay in the result. Words are not interpreted while splitting:
 * parse_number is a separate step.
 */
#include "forms/maskc/lexer.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/runtime/cp437.h"

namespace forms::maskc::detail {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_quote(char c) { return c == '"' || c == '\''; }
bool ends_word(char c) { return is_blank(c) || is_quote(c) || c == '*' || c == '#'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string code_point_name(char32_t cp) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "U+%04X", static_cast<unsigned>(cp));
  return buf.data();
}

// Reads a quoted text starting at the opening quote; `pos` ends behind the closing one.
std::optional<std::string> read_text(std::string_view line, std::size_t& pos, std::string& error) {
  std::string out;
  const char quote = line[pos++];
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == quote) {
      ++pos;
      return out;
    }
    if (c == '\\') {
      // A backslash as the last character leaves the loop, so it is reported as a missing closing
      // quote.
      if (pos + 1 >= line.size()) break;
      const char e = line[pos + 1];
      if (is_quote(e) || e == '\\') {
        out.push_back(e);
        pos += 2;
        continue;
      }
      // The length test comes first so that both digits can be read; \x41 gives 4 * 16 + 1 = 65.
      // The byte is stored as it is, without the code page lookup below.
      if (e == 'x' && pos + 3 < line.size() && hex_digit(line[pos + 2]) >= 0 && hex_digit(line[pos + 3]) >= 0) {
        out.push_back(static_cast<char>(hex_digit(line[pos + 2]) * 16 + hex_digit(line[pos + 3])));
        pos += 4;
        continue;
      }
      error = "bad escape in text (\\\" \\' \\\\ or \\xHH)";
      return std::nullopt;
    }
    const auto decoded = platform::runtime::cp437::decode_utf8(line.substr(pos));
    if (!decoded) {
      error = "malformed UTF-8 in text";
      return std::nullopt;
    }
    const auto code = platform::runtime::cp437::from_unicode(decoded->cp);
    if (!code) {
      std::string glyph;
      // Control characters are named by number only, which keeps them out of the message.
      if (decoded->cp >= 0x20) platform::runtime::cp437::append_utf8(glyph, decoded->cp);
      error = "character " + code_point_name(decoded->cp) + (glyph.empty() ? "" : " '" + glyph + "'") +
              " has no code in code page 437";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*code));
    pos += decoded->used;
  }
  error = "text without closing quote";
  return std::nullopt;
}

}  // namespace

Line split_line(std::string_view line) {
  Line result;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const char c = line[pos];
    if (is_blank(c)) {
      ++pos;
    } else if (c == '#') {
      break;
    } else if (c == '*') {
      result.tokens.push_back({TokenKind::star, "*"});
      ++pos;
    } else if (c == '+') {
      result.tokens.push_back({TokenKind::plus, "+"});
      ++pos;
    } else if (is_quote(c)) {
      auto text = read_text(line, pos, result.error);
      if (!text) return result;
      result.tokens.push_back({TokenKind::text, std::move(*text)});
    } else {
      // Right behind a '*' a word stops at '+': in "ab"*3+"c" the count is 3 and the '+' becomes
      // its own token.
      const bool count = !result.tokens.empty() && result.tokens.back().kind == TokenKind::star;
      const std::size_t start = pos;
      while (pos < line.size() && !ends_word(line[pos]) && !(count && line[pos] == '+')) ++pos;
      result.tokens.push_back({TokenKind::word, std::string(line.substr(start, pos - start))});
    }
  }
  return result;
}

std::optional<long> parse_number(std::string_view w) {
  int base = 10;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    base = 16;
    w.remove_prefix(2);
  } else if (w.size() > 1 && (w.back() == 'h' || w.back() == 'H')) {
    base = 16;
    w.remove_suffix(1);
  }
  if (w.empty() || w.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : w) {
    const int d = hex_digit(c);
    // hex_digit also accepts a to f, so the base test is what rejects 1f, while 1fh gives 1 * 16 +
    // 15 = 31.
    if (d < 0 || d >= base) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

}  // namespace forms::maskc::detail
