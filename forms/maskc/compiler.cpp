// Mask source to mask bytes: one statement per line, checked as it is read.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "forms/maskc/lexer.h"
#include "forms/maskc/maskc.h"

namespace forms::maskc {

namespace {

using detail::Token;
using detail::TokenKind;

// Thrown for a bad line and caught by compile(), which records it and goes on with the
// next line; it never leaves this file.
struct LineError {
  // The bare reason; compile() adds the file and the line when it records the error.
  std::string reason;
};
// Being noreturn, it lets a function that returns a value end in a failure, as frame_by_name does,
// and lets the code after a check use an optional as filled.
[[noreturn]] void fail(std::string reason) { throw LineError{std::move(reason)}; }

inline constexpr std::size_t max_content = 255;  // one length byte
// Together with the separator, the digit limits keep the content of a decimal field to 18 + 1 + 15
// = 34 bytes.
inline constexpr long max_int_digits = 18;
inline constexpr long max_dec_digits = 15;
// These two bound the mask header only; the height and width of a box take any byte.
inline constexpr long max_height = 25;
inline constexpr long max_width = 80;

std::string shown(const std::string& word) { return "'" + word + "'"; }

// The arguments of one statement, consumed from the front.
class Args {
 public:
  // Keeps a view and no copy: the tokens must outlive it, which they do because compile() holds
  // them until the statement is finished.
  explicit Args(std::span<const Token> tokens) : tokens_(tokens) {}

  [[nodiscard]] bool empty() const { return pos_ >= tokens_.size(); }
  [[nodiscard]] bool at(TokenKind kind) const { return !empty() && tokens_[pos_].kind == kind; }
  [[nodiscard]] bool at_word(std::string_view w) const { return at(TokenKind::word) && tokens_[pos_].value == w; }
  // Lets a statement with an optional number look ahead without consuming anything, as entry does
  // to tell a length from a value.
  [[nodiscard]] bool at_number() const { return at(TokenKind::word) && detail::parse_number(tokens_[pos_].value); }

  // Consumes the token only when it is a word. Otherwise the error names what was expected and
  // what stood there.
  std::string word(std::string_view what) {
    if (!at(TokenKind::word)) fail(std::string(what) + " expected" + found());
    return tokens_[pos_++].value;
  }

  // Both limits are inclusive. A word that is no number and a number out of range get different
  // messages, and the word is consumed before either check.
  long number(std::string_view what, long lo, long hi) {
    const std::string w = word(what);
    const auto n = detail::parse_number(w);
    if (!n) fail("bad number " + shown(w) + " for " + std::string(what));
    if (*n < lo || *n > hi) {
      fail(std::string(what) + " " + std::to_string(*n) + " out of range " + std::to_string(lo) + ".." +
           std::to_string(hi));
    }
    return *n;
  }

  std::uint8_t byte(std::string_view what) { return static_cast<std::uint8_t>(number(what, 0, 255)); }

  // "row,column"
  std::pair<std::uint8_t, std::uint8_t> position() {
    // Row and column arrive as one word and are split at the first comma: "5,12" gives row 5,
    // column 12. Without a comma both parts stay empty and fall into the same error as a bad
    // number.
    const std::string w = word("position row,column");
    const auto comma = w.find(',');
    const auto row = comma == std::string::npos ? std::nullopt : detail::parse_number(w.substr(0, comma));
    const auto col = comma == std::string::npos ? std::nullopt : detail::parse_number(w.substr(comma + 1));
    if (!row || !col) fail("bad position " + shown(w) + " (row,column expected)");
    // Each coordinate is stored in one byte, so the limit must be checked before the casts below
    // cut the value.
    if (*row > 255 || *col > 255) fail("position " + shown(w) + " out of range 0..255");
    return {static_cast<std::uint8_t>(*row), static_cast<std::uint8_t>(*col)};
  }

  // A text, or several joined with '+', each optionally repeated: " " + "─"*38.
  std::string text(std::string_view what) {
    if (!at(TokenKind::text)) fail(std::string(what) + " expected" + found());
    std::string out;
    // Each turn takes one text with its optional repetition and goes on only after a '+'. So
    // "ab"*2 + "c" gives "ababc", and a '+' at the end of the line fails at the top of the next
    // turn.
    for (bool more = true; more;) {
      if (!at(TokenKind::text)) fail("text expected after '+'" + found());
      std::string piece = tokens_[pos_++].value;
      if (at(TokenKind::star)) {
        ++pos_;
        // A count of 0 is allowed and makes the piece vanish, so a text that was written can still
        // come out empty; callers that need content check for that.
        const long n = number("repetition count", 0, 4096);
        std::string repeated;
        for (long i = 0; i < n; ++i) repeated += piece;
        piece = std::move(repeated);
      }
      out += piece;
      // Checked after every piece, so a long chain of repetitions stops at the first one that goes
      // past the limit.
      if (out.size() > 4096) fail(std::string(what) + " longer than a mask buffer");
      more = at(TokenKind::plus);
      if (more) ++pos_;
    }
    return out;
  }

  // Called once a statement has taken what it knows: whatever is left on the line is an error and
  // is not silently ignored.
  void finish() {
    if (!empty()) fail("unexpected " + describe(tokens_[pos_]));
  }

 private:
  // Empty at the end of the line, so the message then ends with "expected" and names no token.
  [[nodiscard]] std::string found() const { return empty() ? "" : ", found " + describe(tokens_[pos_]); }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::word: return shown(t.value);
      case TokenKind::text: return "a text";
      case TokenKind::star: return "'*'";
      case TokenKind::plus: return "'+'";
    }
    return "?";
  }

  std::span<const Token> tokens_;
  std::size_t pos_ = 0;
};

mask::Frame frame_by_name(Args& args) {
  // A text is taken as the eight frame bytes themselves, a word as the name of a ready-made frame.
  if (args.at(TokenKind::text)) {
    const std::string f = args.text("frame");
    // The length must be exact, because the loop below reads eight bytes without looking at the
    // size again.
    if (f.size() != 8) fail("frame needs 8 characters, found " + std::to_string(f.size()));
    mask::Frame out{};
    for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(f[i]);
    return out;
  }
  const std::string w = args.word("frame");
  if (w == "double") return mask::double_frame;
  if (w == "single") return mask::single_frame;
  if (w == "block") return mask::block_frame;
  if (w == "blank") return mask::blank_frame;
  fail("unknown frame " + shown(w) + " (double, single, block, blank or 8 characters)");
}

// The bytes of one record.
class RecordBytes {
 public:
  void put(std::uint8_t v) { bytes_.push_back(v); }
  void put_text(const std::string& s) {
    for (char c : s) bytes_.push_back(static_cast<std::uint8_t>(c));
  }
  void put_frame(const mask::Frame& frame) { bytes_.insert(bytes_.end(), frame.begin(), frame.end()); }
  // Type, row, column, length - 1 and the text itself: a text record, and the head of an
  // object with its name.
  void put_head(mask::RecordType type, std::pair<std::uint8_t, std::uint8_t> at, const std::string& text) {
    put(static_cast<std::uint8_t>(type));
    put(at.first);
    put(at.second);
    put(static_cast<std::uint8_t>(text.size() - 1));
    put_text(text);
  }
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class Compiler {
 public:
  // The file name and the options are held by view and reference, so both must outlive the
  // compiler.
  Compiler(std::string_view file, const Options& options) : file_(file), options_(options) {}

  // Handles one split line, and throws LineError if it is bad. Blank lines pass without effect.
  // "mask" and "header" are handled first because they can open a mask; everything else needs one
  // that is open and has its header.
  void statement(std::span<const Token> tokens, int line) {
    line_ = line;
    if (tokens.empty()) return;
    if (tokens.front().kind != TokenKind::word) fail("record type expected at the start of the line");
    const std::string& kind = tokens.front().value;
    Args args(tokens.subspan(1));
    if (kind == "mask") return begin_mask(args, line);
    if (kind == "header") return header(args, line);
    // Null for "end" as well, which is not in the table; the test below lets it through to the
    // branch that closes the mask.
    const RecordStatement* record = record_statement(kind);
    if (!record && kind != "end") fail("unknown record " + shown(kind));
    if (!open_) fail("record outside a mask (a mask begins with 'mask NAME' or 'header')");
    if (!open_->header) fail("header expected before the first record");
    try {
      if (record) {
        add_record(*record, args);
      } else {
        // "end" followed by anything else fails here, before the mask is closed, so the mask stays
        // open and is marked broken.
        args.finish();
        end_mask();
      }
    } catch (const LineError&) {
      // The failed line adds no bytes, so the mask will be shorter than written. The mark keeps
      // end_mask from reporting a wrong size as a second error for the same cause.
      open_->broken = true;
      throw;
    }
  }

  // To be called after the last line. A mask still open is reported at the line where it began and
  // dropped, so it does not reach the result.
  void finish() {
    if (open_) {
      add_error(open_->mask.line, "mask" + label(open_->mask.name) + " has no end record");
      open_.reset();
    }
  }

  void add_error(int line, std::string reason) {
    result_.errors.push_back({std::string(file_), line, std::move(reason)});
  }
  // For a line that could not even be split into tokens: it never reaches statement(), so the mask
  // has to be marked from outside.
  void mark_broken() {
    if (open_) open_->broken = true;
  }
  // Moves the result out, so it must be the last call.
  Compilation take() { return std::move(result_); }

 private:
  struct Open {
    CompiledMask mask;
    // Set as soon as a header statement is met, even one that then fails, so that the records
    // after a bad header are still checked and do not each report a missing header.
    bool header = false;
    bool broken = false;
  };

  // Brings its own leading blank, so a mask opened by a bare header reads "mask has no end record"
  // without a gap.
  static std::string label(const std::string& name) { return name.empty() ? "" : " '" + name + "'"; }

  void begin_mask(Args& args, int line) {
    // The forgotten end is recorded and not thrown, since the new mask line may itself be sound
    // and has to be processed. The old mask is dropped even if the new line then fails.
    if (open_) {
      add_error(open_->mask.line, "mask" + label(open_->mask.name) + " has no end record");
      open_.reset();
    }
    const std::string name = args.at(TokenKind::text) ? args.text("mask name") : args.word("mask name");
    if (name.empty()) fail("empty mask name");
    if (name.size() > max_mask_name) {
      fail("mask name too long (" + std::to_string(name.size()) + " characters, at most " +
           std::to_string(max_mask_name) + ")");
    }
    std::optional<std::size_t> size;
    if (args.at_word("size")) {
      args.word("size");
      // The smallest mask is 13 bytes: four header bytes, eight frame bytes and the end record.
      size = static_cast<std::size_t>(args.number("size", 13, static_cast<long>(mask::buffer_size)));
    }
    args.finish();
    // This and the size check below come before the mask is opened, so a refused line leaves no
    // mask open. A header that follows then starts a nameless one.
    if (const auto seen = names_.find(name); seen != names_.end()) {
      fail("mask '" + name + "' defined twice (first at line " + std::to_string(seen->second) + ")");
    }
    if (options_.require_size && !size) fail("mask '" + name + "' declares no size ('mask " + name + " size N')");
    // Entered only after all checks, so a refused mask line does not make a later one with the
    // same name a duplicate.
    names_.emplace(name, line);
    open_ = Open{};
    open_->mask.name = name;
    open_->mask.declared_size = size;
    open_->mask.line = line;
  }

  void header(Args& args, int line) {
    // A header with no mask line before it opens a nameless mask, which is then known by the
    // header's line.
    if (!open_) {
      open_ = Open{};
      open_->mask.line = line;
    }
    if (open_->header) fail("second header in one mask");
    open_->header = true;
    std::optional<long> height, width;
    // The values of items left out: no flags, attribute 0x07 and a blank frame. Only height and
    // width must be given.
    std::uint8_t flags = 0, attribute = 0x07;
    mask::Frame frame = mask::blank_frame;
    try {
      // Items come as a key and its value in any order; when a key is repeated, the last value
      // counts.
      while (!args.empty()) {
        const std::string key = args.word("height, width, flags, attribute or frame");
        if (key == "height") {
          height = args.number("height", 1, max_height);
        } else if (key == "width") {
          width = args.number("width", 1, max_width);
        } else if (key == "flags") {
          flags = args.byte("flags");
        } else if (key == "attribute") {
          attribute = args.byte("attribute");
        } else if (key == "frame") {
          frame = frame_by_name(args);
        } else {
          fail("unknown header item " + shown(key));
        }
      }
      if (!height || !width) fail("header needs height and width");
    } catch (const LineError&) {
      open_->broken = true;
      throw;
    }
    // Written only after the whole line was read, so a failed header leaves no bytes behind. The
    // order is fixed: height, width, flags, attribute, then the frame.
    auto& b = open_->mask.bytes;
    b.push_back(static_cast<std::uint8_t>(*height));
    b.push_back(static_cast<std::uint8_t>(*width));
    b.push_back(flags);
    b.push_back(attribute);
    b.insert(b.end(), frame.begin(), frame.end());
  }

  // --- records: each statement's items into its bytes ---

  using RecordCompiler = void (Compiler::*)(Args&, RecordBytes&) const;
  // Ties a keyword to the method that turns the rest of its line into bytes. The methods are const
  // and write only into the record handed to them, so they cannot touch the open mask.
  struct RecordStatement {
    std::string_view keyword;
    RecordCompiler compile;
  };
  static const RecordStatement* record_statement(std::string_view keyword) {
    // Every record statement but `end`, which closes the mask.
    static constexpr std::array<RecordStatement, 9> record_statements{{
        {"colour", &Compiler::colour_record},
        {"text", &Compiler::text_record},
        {"entry", &Compiler::entry_record},
        {"numeric", &Compiler::numeric_record},
        {"decimal", &Compiler::decimal_record},
        {"choice", &Compiler::choice_record},
        {"button", &Compiler::button_record},
        {"box", &Compiler::box_record},
        {"raw", &Compiler::raw_record},
    }};
    // Matches the whole keyword, case included.
    for (const RecordStatement& r : record_statements)
      if (r.keyword == keyword) return &r;
    return nullptr;
  }

  // The record is built aside and added only when the whole line is sound.
  void add_record(const RecordStatement& statement, Args& args) {
    RecordBytes r;
    (this->*statement.compile)(args, r);
    // Must come before the bytes are appended: a stray word at the end of the line then rejects
    // the record as a whole.
    args.finish();
    auto& b = open_->mask.bytes;
    b.insert(b.end(), r.bytes().begin(), r.bytes().end());
  }

  // Object head: type, row, column, name length - 1, name.
  static void object_head(Args& args, RecordBytes& r, mask::RecordType type) {
    const auto at = args.position();
    const std::string name = args.text("name");
    if (name.empty()) fail("empty name");
    if (name.size() > mask::max_name) {
      fail("name too long (" + std::to_string(name.size()) + " characters, at most " + std::to_string(mask::max_name) +
           ")");
    }
    r.put_head(type, at, name);
  }

  void colour_record(Args& args, RecordBytes& r) const {
    r.put(static_cast<std::uint8_t>(mask::RecordType::colour));
    r.put(args.byte("attribute"));
  }

  void text_record(Args& args, RecordBytes& r) const {
    const auto at = args.position();
    const std::string text = args.text("text");
    if (text.empty()) fail("empty text");
    // The options can lower the limit for texts but not raise it above the limit for names, which
    // share the same length byte.
    const std::size_t limit = std::min(options_.max_text, mask::max_name);
    if (text.size() > limit) {
      fail("text too long (" + std::to_string(text.size()) + " characters, at most " + std::to_string(limit) + ")");
    }
    r.put_head(mask::RecordType::text, at, text);
  }

  // A length, a value or both; the value blank-padded to the length.
  void entry_record(Args& args, RecordBytes& r) const {
    object_head(args, r, mask::RecordType::entry);
    std::optional<long> length;
    // A length of 0 is accepted. The number has to come before the value, since it is looked for
    // only here.
    if (args.at_number()) length = args.number("field length", 0, max_content);
    std::optional<std::string> value;
    if (args.at(TokenKind::text)) value = args.text("value");
    if (!length && !value) fail("entry field needs a length or a value");
    // The given length wins; without one the field is exactly as long as its value. So 5 "abc"
    // stores the length 5 and "abc" with two blanks.
    const std::size_t l = length ? static_cast<std::size_t>(*length) : value->size();
    std::string content = value.value_or("");
    if (content.size() > l) fail(too_long_value(content.size(), l));
    // Needed when no length is given: a value of 300 characters sets the length to 300 itself and
    // passes the check above, but does not fit the length byte.
    if (content.size() > max_content) fail(too_long_value(content.size(), max_content));
    content.resize(l, ' ');
    r.put(static_cast<std::uint8_t>(l));
    r.put_text(content);
  }

  void numeric_record(Args& args, RecordBytes& r) const {
    object_head(args, r, mask::RecordType::numeric);
    const auto l = static_cast<std::size_t>(args.number("field length", 0, max_content));
    std::uint8_t flags = 0;
    std::optional<std::string> value;
    // The null pointer says that this kind of field has no separator, so "sep" is refused.
    number_options(args, flags, nullptr, value);
    const std::string content = value ? *value : zero_number(l);
    // Unlike an entry field, the value is not padded: it must fill the field exactly, leading
    // blanks included.
    if (content.size() != l) fail(wrong_value(content.size(), l));
    r.put(static_cast<std::uint8_t>(l));
    r.put_text(content);
    r.put(flags);
  }

  void decimal_record(Args& args, RecordBytes& r) const {
    object_head(args, r, mask::RecordType::decimal);
    const auto [i, d] = decimal_digits(args.word("digits I+D"));
    std::uint8_t flags = 0;
    char separator = ',';
    std::optional<std::string> value;
    number_options(args, flags, &separator, value);
    // The separator always takes a place, even with no decimals: 5+2 stores 8 characters and 5+0
    // stores 6.
    const std::size_t l = i + 1 + d;
    // Built only after the options are read, so that "sep" takes effect wherever it stands on the
    // line. With 5+2 and no value this gives four blanks and "0,00".
    const std::string content = value ? *value : zero_decimal(i, d, separator);
    if (content.size() != l) fail(wrong_value(content.size(), l));
    // No total length is stored, since it follows from the two digit counts. A value from the
    // source is checked for its length only, not for having this separator in the right place.
    r.put(static_cast<std::uint8_t>(separator));
    r.put(static_cast<std::uint8_t>(i));
    r.put(static_cast<std::uint8_t>(d));
    r.put_text(content);
    r.put(flags);
  }

  // "5+2": integer and decimal digits of a decimal field.
  static std::pair<std::size_t, std::size_t> decimal_digits(const std::string& digits) {
    const auto plus = digits.find('+');
    // Without a '+' both halves stay empty and end in the same message as halves that are no
    // numbers.
    const auto i = plus == std::string::npos ? std::nullopt : detail::parse_number(digits.substr(0, plus));
    const auto d = plus == std::string::npos ? std::nullopt : detail::parse_number(digits.substr(plus + 1));
    if (!i || !d) fail("bad digits " + shown(digits) + " (integer+decimal digits expected, e.g. 5+2)");
    // At least one integer digit is required because the units digit of a zero is always stored;
    // the decimals may be 0.
    if (*i < 1 || *i > max_int_digits || *d > max_dec_digits) {
      fail("digits " + shown(digits) + " out of range (1..18 integer, 0..15 decimal digits)");
    }
    return {static_cast<std::size_t>(*i), static_cast<std::size_t>(*d)};
  }

  // The kind (radio, check or kind N) and the state, in any order.
  void choice_record(Args& args, RecordBytes& r) const {
    object_head(args, r, mask::RecordType::choice);
    std::optional<std::uint8_t> choice_kind;
    std::optional<std::string> state;
    // A text can only be the state and a word only the kind, so the order does not matter. When
    // either is repeated, the last one counts.
    while (!args.empty()) {
      if (args.at(TokenKind::text)) {
        state = args.text("state");
        continue;
      }
      const std::string w = args.word("radio, check or kind N");
      if (w == "radio") {
        choice_kind = static_cast<std::uint8_t>(mask::ChoiceKind::radio_button);
      } else if (w == "check") {
        choice_kind = static_cast<std::uint8_t>(mask::ChoiceKind::check_box);
      } else if (w == "kind") {
        choice_kind = args.byte("kind");
      } else {
        fail("unknown choice item " + shown(w) + " (radio, check or kind N)");
      }
    }
    if (!choice_kind) fail("choice item needs its kind (radio or check)");
    // Exactly one byte is stored, with no length before it. Any single character is accepted here,
    // not just the two named in the message.
    if (!state || state->size() != 1) fail("choice item needs its state as one character (\"J\" or \"N\")");
    r.put(*choice_kind);
    r.put_text(*state);
  }

  void button_record(Args& args, RecordBytes& r) const {
    object_head(args, r, mask::RecordType::button);
    const std::string caption = args.text("caption");
    // The caption's length is stored as it is, not less one as for names, so an empty caption is
    // possible and 255 is the most.
    if (caption.size() > max_content) {
      fail("caption too long (" + std::to_string(caption.size()) + " characters, at most 255)");
    }
    std::uint8_t state = 0;
    // The state may be left out and is then 0, but its byte is written either way, so the record
    // keeps its form.
    if (args.at_word("state")) {
      args.word("state");
      state = args.byte("state");
    }
    r.put(static_cast<std::uint8_t>(caption.size()));
    r.put_text(caption);
    r.put(state);
  }

  // Height and width, frame and flags, in any order.
  void box_record(Args& args, RecordBytes& r) const {
    const auto [row, col] = args.position();
    std::optional<std::uint8_t> height, width;
    std::uint8_t flags = 0;
    // A box without a frame item gets single lines, whereas the mask header falls back to a blank
    // frame.
    mask::Frame frame = mask::single_frame;
    while (!args.empty()) {
      const std::string key = args.word("height, width, frame or flags");
      if (key == "height") {
        height = args.byte("height");
      } else if (key == "width") {
        width = args.byte("width");
      } else if (key == "frame") {
        frame = frame_by_name(args);
      } else if (key == "flags") {
        flags = args.byte("flags");
      } else {
        fail("unknown box item " + shown(key));
      }
    }
    // Tested through the optionals and not for zero, so a height or width of 0 counts as given.
    if (!height || !width) fail("box needs height and width");
    r.put(static_cast<std::uint8_t>(mask::RecordType::box));
    r.put(row);
    r.put(col);
    r.put(*height);
    r.put(*width);
    r.put_frame(frame);
    r.put(flags);
  }

  // Adds neither a type nor a length byte; the line must supply the complete record. For example,
  // raw 2 "ab" gives the bytes 0x02, 0x61 and 0x62.
  void raw_record(Args& args, RecordBytes& r) const {
    if (args.empty()) fail("raw needs bytes");
    while (!args.empty()) {
      if (args.at(TokenKind::text)) {
        r.put_text(args.text("bytes"));
      } else {
        r.put(args.byte("byte"));
      }
    }
  }

  // flags F, sep "S" and the stored value, in any order.
  static void number_options(Args& args, std::uint8_t& flags, char* separator, std::optional<std::string>& value) {
    while (!args.empty()) {
      if (args.at(TokenKind::text)) {
        value = args.text("value");
        continue;
      }
      const std::string w = args.word(separator ? "flags, sep or a value" : "flags or a value");
      if (w == "flags") {
        flags = args.byte("flags");
      } else if (w == "sep" && separator) {
        // The separator must be a quoted text, so a bare comma is refused. Its length is checked
        // before the first character is taken.
        const std::string s = args.text("separator");
        if (s.size() != 1) fail("separator must be one character");
        *separator = s[0];
      } else {
        fail("unexpected " + shown(w));
      }
    }
  }

  // The stored content of a field holding zero: the units digit always present, then
  // the separator and the decimals of a decimal field.
  static std::string zero_number(std::size_t positions) {
    // A field of length 0 has no units digit, and positions - 1 would wrap to a huge count below.
    // For 5 positions the result is four blanks and '0'.
    if (positions == 0) return {};
    return std::string(positions - 1, ' ') + '0';
  }
  // The integer part is blank-filled and the decimals are zero-filled, so the length is always
  // int_digits + 1 + dec_digits, as decimal_record requires.
  static std::string zero_decimal(std::size_t int_digits, std::size_t dec_digits, char separator) {
    return zero_number(int_digits) + separator + std::string(dec_digits, '0');
  }

  static std::string too_long_value(std::size_t n, std::size_t l) {
    return "text too long: value of " + std::to_string(n) + " characters for a field of " + std::to_string(l);
  }
  static std::string wrong_value(std::size_t n, std::size_t l) {
    return "value of " + std::to_string(n) + " characters for a field that stores " + std::to_string(l);
  }

  void end_mask() {
    auto& m = open_->mask;
    // Added before the sizes are compared, so the declared size includes the end record.
    m.bytes.push_back(static_cast<std::uint8_t>(mask::RecordType::end));
    if (!open_->broken && m.declared_size && *m.declared_size != m.bytes.size()) {
      const std::string what = "mask" + label(m.name);
      add_error(line_, what + " is " + std::to_string(m.bytes.size()) + " bytes long, declared size " +
                           std::to_string(*m.declared_size));
    }
    // Checked for broken masks too: lines left out only make a mask shorter, so one that is too
    // long here is too long in any case.
    if (m.bytes.size() > mask::buffer_size) {
      add_error(line_, "mask" + label(m.name) + " is " + std::to_string(m.bytes.size()) +
                           " bytes long, more than a mask buffer holds (4096)");
    }
    // The mask goes into the result even when errors were recorded for it, so callers must look at
    // the errors as well. The messages above need its name and bytes, so the move comes last, and
    // m refers into open_ and is dead after the reset.
    result_.masks.push_back(std::move(m));
    open_.reset();
  }

  std::string_view file_;
  const Options& options_;
  std::optional<Open> open_;
  // The named masks so far, each with the line that defined it, for the duplicate message.
  // Nameless masks are not entered.
  std::map<std::string, int> names_;
  Compilation result_;
  // The line being compiled, kept for end_mask, which records its errors itself and is not given
  // the line.
  int line_ = 0;
};

}  // namespace

std::string Error::message() const {
  // A line of 0 or less means the error belongs to no line, and the message then has only the file
  // name in front.
  return file + ":" + (line > 0 ? std::to_string(line) + ":" : std::string()) + " " + reason;
}

std::string Compilation::error_text() const {
  std::string out;
  for (const auto& e : errors) out += e.message() + "\n";
  return out;
}

Compilation compile(std::string_view source, std::string_view file, const Options& options) {
  Compiler compiler(file, options);
  int line_no = 0;
  // The second condition gives an empty source one pass, as a single blank line. Each turn takes
  // one line off the front of the source.
  while (!source.empty() || line_no == 0) {
    ++line_no;
    const auto nl = source.find('\n');
    // Without a further newline the count is npos and the rest of the source is the line. A
    // newline at the very end does not produce an extra line.
    const std::string_view line = source.substr(0, nl);
    source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
    const auto split = detail::split_line(line);
    if (!split.error.empty()) {
      // The splitter reports its error as text and does not throw, so it is recorded here and the
      // line is skipped.
      compiler.add_error(line_no, split.error);
      compiler.mark_broken();
      continue;
    }
    try {
      compiler.statement(split.tokens, line_no);
    } catch (const LineError& e) {
      // One bad line costs one error and the loop goes on, so a single run reports the errors of
      // the whole source.
      compiler.add_error(line_no, e.reason);
    }
    if (source.empty()) break;
  }
  // Has to run before take(), so that a mask left open at the end of the source is reported in the
  // result.
  compiler.finish();
  return compiler.take();
}

std::vector<std::uint8_t> compile_or_die(std::string_view source, const Options& options) {
  auto c = compile(source, "<fixture>", options);
  // Succeeds only with no errors and exactly one mask. Otherwise the errors, or the wrong number
  // of masks, go to stderr and the process is aborted.
  if (c.ok() && c.masks.size() == 1) return std::move(c.masks.front().bytes);
  std::fputs(c.error_text().c_str(), stderr);
  if (c.ok()) std::fprintf(stderr, "<fixture>: %zu masks, expected exactly one\n", c.masks.size());
  std::abort();
}

MaskBuffer mask_buffer_or_die(std::string_view source, const Options& options) {
  const auto bytes = compile_or_die(source, options);
  MaskBuffer buffer;
  // Everything behind the end record stays blank, so the buffer's content is fully determined by
  // the source.
  buffer.fill(' ');
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return buffer;
}

}  // namespace forms::maskc
