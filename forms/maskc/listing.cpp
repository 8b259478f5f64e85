// Mask bytes back to mask source, record by record, for `ordamask show`.
#include <algorithm>
#include <cstdio>

#include "forms/maskc/maskc.h"
#include "platform/runtime/cp437.h"

namespace forms::maskc {

namespace {

inline constexpr std::size_t comment_column = 60;
inline constexpr std::size_t raw_bytes_per_line = 16;

std::string hex(std::uint8_t v) {
  std::array<char, 8> buf{};
  std::snprintf(buf.data(), buf.size(), "0x%02x", v);
  return buf.data();
}

std::string num(std::size_t v) { return std::to_string(v); }

std::string pos(const mask::Record& r) { return num(r.row) + "," + num(r.col); }

// Runs of one character this long are written as "c"*n.
bool worth_repeating(char c, std::size_t n) { return c == ' ' ? n >= 16 : n >= 8; }

// Only the quote character in use is escaped; the other kind goes out as it is.
void append_literal_char(std::string& out, std::uint8_t c, char quote) {
  if (c == static_cast<std::uint8_t>(quote) || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c == 0x00 || c == 0xFF) {  // glyphs that read back as another code or not at all
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "\\x%02x", c);
    out += buf.data();
  } else {
    platform::runtime::cp437::append_utf8(out, platform::runtime::cp437::to_unicode(c));
  }
}

// std::equal with both ends given also compares lengths, so a named frame has to match in full.
// Any other frame is written as a quoted text, which keeps its bytes.
std::string frame_source(std::span<const std::uint8_t> f) {
  const auto is = [&](const mask::Frame& known) { return std::equal(known.begin(), known.end(), f.begin(), f.end()); };
  if (is(mask::double_frame)) return "double";
  if (is(mask::single_frame)) return "single";
  if (is(mask::block_frame)) return "block";
  if (is(mask::blank_frame)) return "blank";
  return quoted({reinterpret_cast<const char*>(f.data()), f.size()});
}

// Drops trailing blanks only; an empty or all-blank text gives an empty string.
std::string trimmed(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1));
}

// Builds the listing of one mask in out_, line by line. It holds only a view of the mask, so the
// bytes must outlive it, and take() comes last because it moves the text out.
class Lister {
 public:
  explicit Lister(std::span<const std::uint8_t> bytes) : b_(bytes) {}

  void line(const std::string& statement, std::optional<std::size_t> offset = std::nullopt) {
    out_ += statement;
    if (offset) {
      // Columns on screen: UTF-8 continuation bytes take none.
      const auto width = static_cast<std::size_t>(std::count_if(
          statement.begin(), statement.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
      // A statement 45 columns wide gets 15 blanks; one of 60 or more gets a single blank, so the
      // '#' never touches it.
      out_ += std::string(width < comment_column ? comment_column - width : 1, ' ');
      out_ += "# " + num(*offset);
    }
    out_ += '\n';
  }

  // From offset 100 in a 120-byte mask this gives 16 bytes at 100 and 4 at 116. An offset at or
  // past the end writes nothing.
  void raw_from(std::size_t offset) {
    for (std::size_t i = offset; i < b_.size(); i += raw_bytes_per_line) {
      std::string s = "raw";
      for (std::size_t j = i; j < std::min(b_.size(), i + raw_bytes_per_line); ++j) s += " " + hex(b_[j]);
      line(s, i);
    }
  }

  // Each record's size leads to the next one. The walk stops at the end record or at the first
  // record that decode refuses.
  void records() {
    std::size_t offset = mask::first_record;
    for (;;) {
      const auto r = mask::decode(b_, offset);
      if (!r) return bad_record(offset);
      line(statement(*r), offset);
      if (r->type == mask::RecordType::end) {
        // The end record takes one byte: at offset 59 of a 100-byte mask it leaves 40.
        const std::size_t rest = b_.size() - offset - 1;
        // Blank padding is passed over silently; other leftovers are only counted in a comment,
        // not listed as raw lines.
        const bool blank = std::all_of(b_.begin() + static_cast<std::ptrdiff_t>(offset + 1), b_.end(),
                                       [](std::uint8_t c) { return c == ' '; });
        if (rest > 0 && !blank) line("# " + num(rest) + " more bytes after the end record");
        return;
      }
      offset += r->size;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  [[nodiscard]] std::string text_at(std::size_t offset, std::size_t length) const {
    return quoted({reinterpret_cast<const char*>(b_.data()) + offset, length});
  }

  // The offsets and lengths in r are used without further checks, so r must come from a successful
  // decode of these same bytes.
  [[nodiscard]] std::string statement(const mask::Record& r) const {
    const std::string name = r.is_object() ? text_at(r.name_offset, r.name_length) : std::string();
    const auto content = mask::content(b_, r);
    switch (r.type) {
      case mask::RecordType::end: return "end";
      case mask::RecordType::colour: return "colour " + hex(r.attribute);
      case mask::RecordType::box:
        return "box " + pos(r) + " height " + num(r.height) + " width " + num(r.width) + " frame " +
               frame_source(b_.subspan(r.frame_offset, 8)) + " flags " + hex(r.flags);
      case mask::RecordType::text: return "text " + pos(r) + " " + quoted(content);
      case mask::RecordType::entry: {
        std::string s = "entry " + pos(r) + " " + name + " " + num(r.content_length);
        // The length stands in the statement, so trailing blanks can go: AB and eight blanks
        // become 10 "AB". All-blank content writes no text.
        if (const auto v = trimmed(content); !v.empty()) s += " " + quoted(v);
        return s;
      }
      case mask::RecordType::numeric: {
        std::string s = "numeric " + pos(r) + " " + name + " " + num(r.content_length) + " flags " + hex(r.flags);
        // The default is a right-aligned 0, so length 5 means four blanks and 0; only other
        // content is written. Length 0 is handled apart because length - 1 would become a huge
        // count.
        const std::string zero = r.content_length == 0 ? "" : std::string(r.content_length - 1, ' ') + "0";
        if (content != zero) s += " " + quoted(content);
        return s;
      }
      case mask::RecordType::decimal: {
        std::string s = "decimal " + pos(r) + " " + name + " " + num(r.int_digits) + "+" + num(r.dec_digits);
        if (r.separator != ',') s += " sep " + quoted(std::string(1, static_cast<char>(r.separator)));
        s += " flags " + hex(r.flags);
        // For 5+2 digits and ',' the default is four blanks followed by 0,00.
        const std::string zero = (r.int_digits == 0 ? std::string() : std::string(r.int_digits - 1u, ' ') + "0") +
                                 static_cast<char>(r.separator) + std::string(r.dec_digits, '0');
        // Without integer digits the content is written even when it equals the default.
        if (content != zero || r.int_digits == 0) s += " " + quoted(content);
        return s;
      }
      case mask::RecordType::choice: {
        // The kind is the byte right behind the name. Values other than 0 and 1 are shown as a
        // number, so the listing still tells them apart.
        const std::uint8_t kind = b_[r.name_offset + r.name_length];
        const std::string k = kind == 1 ? "radio" : kind == 0 ? "check" : "kind " + num(kind);
        return "choice " + pos(r) + " " + name + " " + k + " " + quoted(content);
      }
      case mask::RecordType::button: {
        std::string s = "button " + pos(r) + " " + name + " " + quoted(content);
        if (r.flags != 0) s += " state " + num(r.flags);
        return s;
      }
    }
    // Reached for a type outside the cases above; the '#' makes the line a comment.
    return "#?";
  }

  void bad_record(std::size_t offset) {
    // This must come before the type byte is read, since no byte exists at such an offset.
    if (offset >= b_.size()) {
      line("# no end record: the mask ends at offset " + num(offset));
      return;
    }
    const std::uint8_t t = b_[offset];
    const bool known = std::string_view("0123F9TB ").find(static_cast<char>(t)) != std::string_view::npos;
    std::string what = "# bad record at offset " + num(offset) + ": ";
    if (known) {
      what += "a record of type '" + std::string(1, static_cast<char>(t)) + "' that runs past the end of the mask";
    } else {
      what += "unknown type byte " + hex(t);
    }
    line(what);
    // Without a size for the bad record the start of the next is unknown, so everything from here
    // on is dumped as bytes.
    raw_from(offset);
  }

  std::span<const std::uint8_t> b_;
  std::string out_;
};

}  // namespace

// Cuts s into runs of equal bytes. Short runs gather in literal, a long run becomes a repetition
// of its own, and the pieces are joined with " + ": ab and 20 blanks give "ab" + " "*20.
std::string quoted(std::string_view s) {
  // Texts with double quotes in them read better between single quotes.
  const char q = s.find('"') != std::string_view::npos && s.find('\'') == std::string_view::npos ? '\'' : '"';
  std::string out;
  std::string literal;
  bool have_literal = false;
  auto flush = [&] {
    if (!have_literal) return;
    if (!out.empty()) out += " + ";
    out += q + literal + q;
    literal.clear();
    have_literal = false;
  };
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    while (i + n < s.size() && s[i + n] == s[i]) ++n;
    if (worth_repeating(s[i], n)) {
      // The pending literal goes out first, or the bytes would change order.
      flush();
      std::string one;
      append_literal_char(one, static_cast<std::uint8_t>(s[i]), q);
      if (!out.empty()) out += " + ";
      out += q + one + q + "*" + num(n);
    } else {
      for (std::size_t j = 0; j < n; ++j) append_literal_char(literal, static_cast<std::uint8_t>(s[i]), q);
      have_literal = true;
    }
    i += n;
  }
  flush();
  // Empty input still gives a pair of quotes, so a statement keeps its text token.
  return out.empty() ? "\"\"" : out;
}

std::string listing(std::span<const std::uint8_t> b, std::string_view name) {
  Lister l(b);
  // The size is that of the whole span, including whatever follows the end record.
  if (!name.empty()) l.line("mask " + std::string(name) + " size " + num(b.size()));
  // This check must precede the header reads below, which index b directly.
  if (b.size() < mask::header_size) {
    l.line("# shorter than the 12-byte header");
    l.raw_from(0);
    return l.take();
  }
  l.line("header height " + num(b[mask::header::height]) + " width " + num(b[mask::header::width]) + " flags " +
         hex(b[mask::header::flags]) + " attribute " + hex(b[mask::header::attribute]) + " frame " +
         frame_source(b.subspan(mask::header::frame, 8)));
  l.records();
  return l.take();
}

}  // namespace forms::maskc
