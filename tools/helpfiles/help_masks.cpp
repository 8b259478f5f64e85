/*
 * Decodes a help mask and gathers its position, its links with their letters, and a list of
 * problems in words. inspect walks the records in order, measures each drawn one with extent and
 * sorts the named objects into position, drag handle, key button or link. The value from value_of
 * then yields, through letter_of, the character that chooses the object. The position is judged
 * after the walk, because it may come from any record and is weighed against the header's size and
 * shadow flag.
 */
#include "tools/helpfiles/help_masks.h"

#include <algorithm>
#include <map>

#include "forms/engine/mask.h"
#include "platform/runtime/cp437.h"

namespace helpfiles {
namespace {

namespace mask = forms::mask;
using mask::RecordType;

constexpr std::string_view position_object = "pos";
constexpr std::string_view drag_object = "move";
constexpr int screen_rows = 25, screen_columns = 80;
constexpr std::size_t value_width = 80;     // an object's value as the engine reads it
constexpr std::uint8_t shadow_flag = 0x08;  // two columns right, one row below

std::string quoted_name(std::string_view cp437) { return "\"" + platform::runtime::cp437::to_utf8(cp437) + "\""; }

std::string at(const mask::Record& r) { return std::to_string(r.row) + "," + std::to_string(r.col); }

std::string_view kind_of(RecordType t) {
  switch (t) {
    case RecordType::text: return "text";
    case RecordType::entry: return "entry field";
    case RecordType::numeric: return "numeric field";
    case RecordType::decimal: return "decimal field";
    case RecordType::choice: return "choice item";
    case RecordType::button: return "key button";
    case RecordType::box: return "box";
    case RecordType::colour:
    case RecordType::end: break;
  }
  return "record";
}

// Rows and columns a record covers, relative to the mask origin.
struct Extent {
  int last_row = 0;
  int last_col = 0;
};

// Extra columns that flag 40h adds to a number, one for each further group of three digits: 7
// digits give (7 - 1) / 3 = 2. With flag 01h set as well, one digit less counts, so 7 digits give
// (7 - 2) / 3 = 1.
int separators(const mask::Record& r, int digits) {
  if ((r.flags & 0x40) == 0) return 0;
  return (r.flags & 0x01) != 0 ? std::max(0, (digits - 2) / 3) : std::max(0, (digits - 1) / 3);
}

std::optional<Extent> extent(const mask::Record& r) {
  const int row = r.row, col = r.col;
  // Last column covered, inclusive, hence the -1: 10 characters from column 5 end at column 14.
  const auto width = [&](std::size_t n) { return col + static_cast<int>(n) - 1; };
  switch (r.type) {
    case RecordType::text: return Extent{row, width(r.content_length)};
    case RecordType::entry: return Extent{row, width(std::min<std::size_t>(r.content_length, value_width))};
    case RecordType::numeric:
      return Extent{row, width(r.content_length) + separators(r, static_cast<int>(r.content_length))};
    case RecordType::decimal: return Extent{row, width(r.content_length) + separators(r, r.int_digits)};
    case RecordType::choice: return Extent{row, col + 2};
    // A button is three rows high and two columns wider than its caption: 7 characters at column
    // 10 reach column 18.
    case RecordType::button: return Extent{row + 2, width(r.content_length + 2)};
    case RecordType::box: return Extent{row + r.height - 1, col + r.width - 1};
    case RecordType::colour:
    case RecordType::end: break;
  }
  return std::nullopt;
}

// The value the engine reads for an object, as far as a typed character is compared
// with it: an entry field's content, a key button's caption, a choice item's state.
std::string value_of(std::span<const std::uint8_t> m, const mask::Record& r) {
  switch (r.type) {
    case RecordType::entry:
    case RecordType::button:
    case RecordType::choice: {
      std::string v(mask::content(m, r).substr(0, value_width));
      // The padding to full width matters to letter_of, which looks at the first character and at
      // everything after it without checking the length.
      v.resize(value_width, ' ');
      return v;
    }
    default: return std::string(value_width, ' ');  // numbers begin with their sign
  }
}

// The character that chooses an object: its value upper-cased is that character followed
// by blanks (the help module compares 20 and then 60 characters: the whole value).
char letter_of(const std::string& value) {
  std::string v = value;
  platform::runtime::cp437::to_upper(v);
  // A blank first character means that no key chooses the object. "r" followed by blanks gives
  // 'R', while "RE" gives 0 because a second character is not blank.
  if (v[0] == ' ') return '\0';
  const bool rest_blank = std::all_of(v.begin() + 1, v.end(), [](char c) { return c == ' '; });
  return rest_blank ? v[0] : '\0';
}

bool is_help_key(std::string_view name) {
  return std::find(std::begin(help_keys), std::end(help_keys), name) != std::end(help_keys);
}

void check_position(const std::optional<std::string>& position, std::uint8_t height, std::uint8_t width,
                    std::uint8_t flags, std::vector<std::string>& problems) {
  if (!position) {
    problems.emplace_back("no entry field \"pos\" with the window's position RRCC");
    return;
  }
  const std::string& p = *position;
  if (p.size() != 4 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    problems.push_back("the value of \"pos\" is '" + platform::runtime::cp437::to_utf8(p) +
                       "', not a position RRCC of four digits");
    return;
  }
  const int row = (p[0] - '0') * 10 + (p[1] - '0'), col = (p[2] - '0') * 10 + (p[3] - '0');
  const bool shadow = (flags & shadow_flag) != 0;
  // Both bounds are inclusive and take in the shadow. A window 5 rows by 20 columns at 1060 ends
  // at row 14, column 79; its shadow moves that to row 15, column 81, which is off the screen.
  const int last_row = row + height - 1 + (shadow ? 1 : 0), last_col = col + width - 1 + (shadow ? 2 : 0);
  if (row < 1 || col < 1 || last_row > screen_rows || last_col > screen_columns) {
    problems.push_back("the window (" + std::to_string(height) + " rows, " + std::to_string(width) + " columns" +
                       (shadow ? ", with its shadow" : "") + ") does not fit on the screen at " + p);
  }
}

}  // namespace

std::string name_problem(std::string_view name) {
  if (name.empty()) return "a help mask needs a name";
  if (name.size() > library_name_width) {
    return "the name " + quoted_name(name) + " is longer than " + std::to_string(library_name_width) + " characters";
  }
  const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, code page 437 letters above 7Fh are negative and would fail the
    // comparison with 20h without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7F && u != 0xFF;
  });
  if (!printable) return "the name " + quoted_name(name) + " holds a blank or a control character";
  return {};
}

Inspection inspect(std::span<const std::uint8_t> m) {
  Inspection look;
  auto& problems = look.problems;
  if (m.size() > max_help_mask) {
    problems.push_back("it is " + std::to_string(m.size()) + " bytes long; the help module shows at most " +
                       std::to_string(max_help_mask));
  }
  // Being too long is only noted and the walk goes on, but with a short header there are no size
  // and flags to read, so this returns at once.
  if (m.size() < mask::header_size) {
    problems.emplace_back("it is shorter than a mask header (12 bytes)");
    return look;
  }
  const std::uint8_t height = m[mask::header::height], width = m[mask::header::width];
  const std::uint8_t flags = m[mask::header::flags];
  const bool framed = std::any_of(m.begin() + mask::header::frame, m.begin() + mask::header::frame + 8,
                                  [](std::uint8_t c) { return c != ' '; });
  if (height < 1 || height > screen_rows || width < 1 || width > screen_columns) {
    problems.push_back("its size " + std::to_string(height) + " x " + std::to_string(width) +
                       " is not one of a window on the 25 x 80 screen");
  }

  std::map<char, std::string> letters;  // letter -> the first object it chooses
  struct Placed {
    mask::Record record;
    Extent extent;
  };
  std::vector<Placed> buttons;  // key buttons drawn so far
  std::size_t offset = mask::first_record;
  bool ended = false;
  while (!ended) {
    const auto r = mask::decode(m, offset);
    if (!r) {
      // Without a decoded record there is no size to step over, so the walk ends here. `ended`
      // stays false, which also keeps the remaining bytes from being reported as following the
      // end.
      problems.push_back("a bad record at offset " + std::to_string(offset) + " (the help module draws up to it)");
      break;
    }
    offset += r->size;
    if (r->type == RecordType::end) {
      ended = true;
      continue;
    }
    if (const auto e = extent(*r)) {
      // Rows and columns count from 1, so a record at row or column 0 is reported here too.
      if (e->last_row > height || e->last_col > width || r->row < 1 || r->col < 1) {
        problems.push_back(std::string(kind_of(r->type)) + " at " + at(*r) + " reaches beyond the window (" +
                           std::to_string(height) + " rows, " + std::to_string(width) + " columns)");
      } else if (framed && r->row > 1 && e->last_row < height && (r->col == 1 || e->last_col == width)) {
        // The top and bottom rows may carry a title or a handle; the sides are frame.
        problems.push_back(std::string(kind_of(r->type)) + " at " + at(*r) + " covers the window's frame");
      }
      if (r->type == RecordType::button) {
        for (const Placed& b : buttons) {
          // Two rectangles share a cell only if each starts no later than the other ends, in rows
          // and in columns. With columns in common, a button on rows 5 to 7 overlaps one starting
          // at row 7 but not one starting at row 8.
          if (r->row <= b.extent.last_row && b.record.row <= e->last_row && r->col <= b.extent.last_col &&
              b.record.col <= e->last_col) {
            problems.push_back("key button at " + at(*r) + " overlaps the one at " + at(b.record));
          }
        }
        buttons.push_back({*r, *e});
      }
    }
    if (!r->is_object()) continue;

    const std::string name(mask::name(m, *r));
    const std::string value = value_of(m, *r);
    if (name == position_object) {
      if (r->type != RecordType::entry) {
        problems.push_back("\"pos\" at " + at(*r) + " is a " + std::string(kind_of(r->type)) + ", not an entry field");
      } else if (!look.position) {
        look.position = value.substr(0, 4);
      }
    } else if (name == drag_object) {
      look.movable = true;
    } else if (name[0] == '#') {
      if (!is_help_key(name)) {
        problems.push_back("the key button name " + quoted_name(name) +
                           " means nothing to the help module (it knows #ESC, #TAB and #F1 to #F5)");
      }
    } else if (name.size() > library_name_width) {
      // An overlong name is reported but does not become a link, so targets in `links` stay within
      // the width of a library name.
      problems.push_back("the link " + quoted_name(name) + " at " + at(*r) + " is longer than the " +
                         std::to_string(library_name_width) + " characters of a help mask name");
    } else if (std::none_of(look.links.begin(), look.links.end(), [&](const Link& l) { return l.target == name; })) {
      // The letter starts as 0 and is filled in below, perhaps by a later object of the same name:
      // a button "rechner" and an entry field "rechner" share one link.
      look.links.push_back({name, 0});
    }

    const char letter = letter_of(value);
    if (letter == 0) continue;
    const auto [seen, fresh] = letters.emplace(letter, name);
    const std::string shown_letter = platform::runtime::cp437::to_utf8(std::string(1, letter));
    if (!fresh) {
      // The first object with a letter keeps it, as emplace does not replace an entry. A repeat
      // under the same name leads to the same place and passes; under another name it can never be
      // reached by typing.
      if (seen->second != name) {
        problems.push_back("typing '" + shown_letter + "' chooses " + quoted_name(seen->second) + ", never " +
                           quoted_name(name));
      }
      continue;
    }
    if (name == position_object || name == drag_object || name[0] == '#') {
      problems.push_back("typing '" + shown_letter + "' would look for a help mask named " + quoted_name(name));
      continue;
    }
    // The search goes by name because the link may have been added by an earlier object that had
    // no letter. A link that already has a letter keeps it.
    for (Link& l : look.links) {
      if (l.target == name && l.letter == 0) l.letter = letter;
    }
  }
  // Once the end record is read, `offset` stands just behind it, so the difference is the number
  // of bytes left over.
  if (ended && offset < m.size()) {
    problems.push_back(std::to_string(m.size() - offset) + " bytes follow the end of the mask");
  }
  check_position(look.position, height, width, flags, problems);
  if (!look.movable) problems.emplace_back("no \"move\" object to drag the window by");
  return look;
}

std::vector<std::string> missing_targets(const Inspection& look, const std::set<std::string>& names) {
  std::vector<std::string> missing;
  for (const auto& l : look.links) {
    // The comparison is exact, so a target that differs from a name only in case counts as
    // missing.
    if (!names.contains(l.target)) missing.push_back(l.target);
  }
  return missing;
}

std::string library_record(const HelpMask& m) {
  // The name takes exactly 12 bytes, so the mask starts at a fixed offset: "rechner" gets five
  // blanks, which read_library strips again.
  std::string r = m.name.substr(0, library_name_width);
  r.resize(library_name_width, ' ');
  r.append(m.bytes.begin(), m.bytes.end());
  return r;
}

}  // namespace helpfiles
