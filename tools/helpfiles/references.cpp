/*
 * Converts help references between three forms: the Reference struct, the fixed-width record of
 * the reference file and the readable source line. Names are held in code page 437, one byte per
 * character, and become UTF-8 only in messages and source text. Parsing splits a line into tokens,
 * turns them into four parts, has reference_problem check them and then uses the padded key to
 * find duplicates. Writing lines quotes just those names that would not read back as themselves.
 */
#include "tools/helpfiles/references.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "forms/maskc/lexer.h"
#include "platform/runtime/cp437.h"

namespace helpfiles {
namespace {

constexpr std::string_view blank_part = "-";

// Gives exactly `width` bytes: "ORDALIS" at width 8 gains one blank, while a longer text is cut.
// Names must therefore be checked for length before they are padded, or two different ones could
// give the same key.
std::string padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Undoes the filling of padded(). An all-blank part becomes the empty string, which stands for
// blank in a Reference.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// A part as the user reads it: UTF-8, "-" when blank.
std::string shown(std::string_view part) {
  return part.empty() ? std::string(blank_part) : platform::runtime::cp437::to_utf8(part);
}

// A part as a source word, quoted when it would not read back as itself (a "-", or
// characters that split words or start a comment).
std::string source_word(std::string_view part) {
  const bool plain = part != blank_part && std::all_of(part.begin(), part.end(), [](char c) {
                       // isalnum is undefined for negative values, which a plain char from 0x80 up
                       // may have, hence the cast.
                       const auto u = static_cast<unsigned char>(c);
                       return u >= 0x80 || std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.';
                     });
  if (part.empty() || plain) return shown(part);
  std::string quoted = "\"";
  for (const char c : platform::runtime::cp437::to_utf8(part)) {
    // A quote or backslash inside the name gets a backslash in front, so that it does not end the
    // quoted word or act as an escape itself.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Name bytes are printable code page 437 characters without blanks.
bool printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // 0xFF is the no-break space of code page 437, so it counts as a blank like 0x20.
    return u > 0x20 && u != 0x7F && u != 0xFF;
  });
}

// An empty part passes, since blank parts are allowed; whoever needs a part to be set must test
// that separately.
std::string part_problem(std::string_view what, std::string_view part, std::size_t width) {
  if (part.size() > width) {
    return std::string(what) + " '" + platform::runtime::cp437::to_utf8(part) + "' is longer than " +
           std::to_string(width) + " characters";
  }
  if (!printable(part)) return std::string(what) + " holds a blank or a control character";
  return {};
}

}  // namespace

std::optional<Level> Reference::level() const {
  // The most specific part decides, whatever the others hold: a set field gives Level::field even
  // when the mask is blank.
  if (!field.empty()) return Level::field;
  if (!mask.empty()) return Level::mask;
  if (!program.empty()) return Level::program;
  return std::nullopt;
}

std::string Reference::key() const {
  return padded(program, program_width) + padded(mask, mask_width) + padded(field, field_width);
}

std::string Reference::record() const { return key() + padded(help_mask, help_mask_width); }

std::string Reference::place() const { return shown(program) + " " + shown(mask) + " " + shown(field); }

Reference Reference::from_record(std::string_view record) {
  // Filling up to 54 bytes first keeps every offset below inside the string; substr would throw
  // for a record shorter than 42 bytes. The parts start at 0, 8, 20 and 42.
  const std::string r = padded(record, reference_size);
  const std::string_view v = r;
  return {trimmed(v.substr(0, program_width)), trimmed(v.substr(program_width, mask_width)),
          trimmed(v.substr(program_width + mask_width, field_width)),
          trimmed(v.substr(reference_key_size, help_mask_width)), 0};
}

std::string reference_problem(const Reference& r, bool help_mask) {
  for (const auto& [what, part, width] : {std::tuple{"the program name", std::string_view(r.program), program_width},
                                          std::tuple{"the mask name", std::string_view(r.mask), mask_width},
                                          std::tuple{"the field name", std::string_view(r.field), field_width}}) {
    if (auto p = part_problem(what, part, width); !p.empty()) return p;
  }
  if (!r.level()) return "program, mask and field are all blank: the help module never looks such a reference up";
  if (!help_mask) return {};
  if (r.help_mask.empty()) return "the help mask name is missing";
  return part_problem("the help mask name", r.help_mask, help_mask_width);
}

ReferenceSource parse_references(std::string_view text, std::string_view file) {
  ReferenceSource out;
  std::map<std::string, int> seen;  // key -> line
  const auto error = [&](int line, std::string reason) {
    out.errors.push_back({std::string(file), line, std::move(reason)});
  };
  int number = 0;
  while (!text.empty()) {
    // Counted before any `continue`, so blank and faulty lines keep the numbers right for the
    // lines after them.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const auto split = forms::maskc::detail::split_line(line);
    if (!split.error.empty()) {
      error(number, split.error);
      continue;
    }
    if (split.tokens.empty()) continue;
    std::vector<std::string> parts;
    bool bad = false;
    for (const auto& t : split.tokens) {
      if (t.kind == forms::maskc::detail::TokenKind::text) {
        parts.push_back(t.value);  // already code page 437
      } else if (t.kind == forms::maskc::detail::TokenKind::word) {
        const std::string cp = platform::runtime::cp437::from_utf8(t.value);
        // A character that code page 437 lacks does not survive the way there and back, so a
        // difference reveals it.
        if (platform::runtime::cp437::to_utf8(cp) != t.value) {
          error(number, "'" + t.value + "' holds a character without a code in code page 437");
          bad = true;
        }
        // Only the bare word - means blank. A quoted "-" comes through the branch above and stays
        // a name, which is why source_word quotes it.
        parts.push_back(t.value == blank_part ? std::string() : cp);
      } else {
        error(number, "a reference is four names: PROGRAM MASK FIELD HELPMASK (\"-\" for a blank part)");
        bad = true;
        break;
      }
    }
    if (bad) continue;
    if (parts.size() != 4) {
      error(number, "a reference is four names: PROGRAM MASK FIELD HELPMASK (\"-\" for a blank part), not " +
                        std::to_string(parts.size()));
      continue;
    }
    Reference r{parts[0], parts[1], parts[2], parts[3], number};
    if (auto p = reference_problem(r); !p.empty()) {
      error(number, p);
      continue;
    }
    // The lengths have been checked by now, so no cut name can make two keys equal. emplace keeps
    // the first line number, so a third reference for the place is also reported against the
    // first.
    if (const auto [it, fresh] = seen.emplace(r.key(), number); !fresh) {
      error(number,
            "a second reference for " + r.place() + " (the first is on line " + std::to_string(it->second) + ")");
      continue;
    }
    out.references.push_back(std::move(r));
  }
  return out;
}

std::string reference_lines(const std::vector<Reference>& refs) {
  std::ostringstream out;
  // Columns as wide as the longest names usually are; a longer name pushes the rest on.
  const auto column = [&](const std::string& part, std::size_t width) {
    const std::string word = source_word(part);
    // Measured in code page 437, because an umlaut takes two bytes in UTF-8 but one column.
    const std::size_t length = platform::runtime::cp437::from_utf8(word).size();  // as many columns as characters
    // At least one blank always follows. At width 8, "ORDALIS" has 7 characters and gets 2 blanks,
    // while a word of 9 gets 1.
    out << word << std::string(length < width ? width - length + 1 : 1, ' ');
  };
  for (const auto& r : refs) {
    column(r.program, program_width);
    column(r.mask, mask_width);
    column(r.field, 6);
    out << source_word(r.help_mask) << "\n";
  }
  return out.str();
}

}  // namespace helpfiles
