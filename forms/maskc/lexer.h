#pragma once
// Splitting one line of mask source into words, quoted texts and repetition marks.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::maskc::detail {

enum class TokenKind { word, text, star, plus };

struct Token {
  TokenKind kind = TokenKind::word;
  std::string value;  // a word as written, or a text already in CP437 bytes
};

struct Line {
  std::vector<Token> tokens;
  std::string error;  // empty when the line could be split
};

// Words are runs of anything but blanks, quotes, '*' and '#'; '#' outside a text starts
// a comment. A '+' at the start of a token joins two texts ("ab" + "─"*3); inside a word
// it is part of the word (5+2), and the count behind a '*' ends before it. Texts are
// UTF-8 between double or single quotes, with the escapes \" \' \\ and \xHH (one CP437
// byte); every character must have a code in code page 437.
[[nodiscard]] Line split_line(std::string_view line);

// 123, 0x7f or 7Fh; nullopt when the word is none of these.
[[nodiscard]] std::optional<long> parse_number(std::string_view word);

}  // namespace forms::maskc::detail
