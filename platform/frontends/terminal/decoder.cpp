/*
 * Turns raw terminal bytes into keystrokes, mouse events and replies. Bytes collect in a buffer,
 * and a loop cuts one token at a time from its front: a plain character, a control byte, an escape
 * sequence or, while a paste is open, a piece of pasted text. Each token reports how many bytes it
 * took or that it needs more, in which case the bytes stay for the next read or until the deadline
 * passes. Time comes in from the caller, who has to ask for the deadline and call expire() when it
 * is reached. Paste mode and the held mouse buttons carry over from token to token.
 */
#include "platform/frontends/terminal/decoder.h"

#include <algorithm>
#include <array>

#include "platform/pc/key_map.h"
#include "platform/pc/video.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {

using pc::backspace_key;
using pc::code_point_key;
using pc::control_key;
using pc::enter_key;
using pc::function_key;
using pc::MouseAction;
using pc::navigation_key;
using pc::NavKey;
using pc::tab_key;
using pc::text_key;

namespace {

// The modifier bits of an xterm parameter ("1;5" -> 5 -> ctrl); 0 or absent means none.
constexpr unsigned modifiers_from_parameter(int parameter) {
  namespace modifier = pc::modifier;
  // A parameter is 1 plus eight bits at most, so 256 is the largest that makes sense.
  if (parameter < 2 || parameter > 256) return 0;
  const auto bits = static_cast<unsigned>(parameter - 1);
  // Meta counts as Alt, and the remaining bits are dropped. This relies on the pc::modifier values
  // matching the bits the terminal sends.
  return (bits & (modifier::shift | modifier::alt | modifier::ctrl)) | ((bits & modifier::meta) ? modifier::alt : 0);
}

// The longest escape sequence we wait for; longer ones are dropped.
constexpr std::size_t max_sequence = 64;
constexpr std::string_view paste_end = "\x1b[201~";
constexpr int paste_start_code = 200;
constexpr int paste_end_code = 201;
constexpr int modify_other_keys_code = 27;
constexpr int sync_output_mode = 2026;

// Mouse report bits (SGR and X10 button byte).
namespace mouse_bits {
constexpr int button_mask = 0x03;  // 0 left, 1 middle, 2 right, 3 none / released
constexpr int motion = 0x20;
constexpr int wheel = 0x40;
constexpr int extra_buttons = 0x80;
}  // namespace mouse_bits

// Kitty's code points for keypad keys that we map to the PC keys.
constexpr char32_t kitty_keypad_enter = 57414;
constexpr char32_t kitty_keypad_left = 57417;  // then right, up, down, page up, page down, home, end, ins, del
// Indexed by the distance from kitty_keypad_left, so the order must follow the code points: 57421
// - 57417 = 4 is page up.
constexpr std::array<NavKey, 10> kitty_keypad_nav = {NavKey::left,    NavKey::right,     NavKey::up,   NavKey::down,
                                                     NavKey::page_up, NavKey::page_down, NavKey::home, NavKey::end,
                                                     NavKey::ins,     NavKey::del};
static_assert(kitty_keypad_nav.size() == 10);

// Up to 8 numeric parameters; sub-parameters after ':' are skipped. Absent ones are 0.
struct Params {
  std::array<int, 8> v{};
  int count = 0;
  // Reading past the array gives 0, the same as an absent parameter, so callers need not check the
  // count first.
  [[nodiscard]] int operator[](std::size_t i) const { return i < v.size() ? v[i] : 0; }
};

// "1;5" gives {1, 5} with count 2, ";5" gives {0, 5} with count 2, and "1:3;5" gives {1, 5}
// because the part after the colon is skipped. An empty string has count 0. Parameters after the
// eighth are ignored and the count stays at 8.
Params parse_params(std::string_view p) {
  Params out;
  if (p.empty()) return out;
  out.count = 1;
  std::size_t index = 0;
  bool sub = false;
  for (char c : p) {
    if (c == ';') {
      ++index;
      sub = false;
      if (index < out.v.size()) out.count = static_cast<int>(index + 1);
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && index < out.v.size()) {
      int& v = out.v[index];
      // Stops taking digits once the value has six of them, so a long run of digits can't overflow
      // the int.
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return out;
}

// Length of a character judged by its first byte; 0 means the byte can't start one, as with a
// stray continuation byte.
constexpr std::size_t utf8_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

constexpr bool continuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// A UTF-8 character at the front of `s`.
struct Utf8 {
  enum class State : std::uint8_t { ok, incomplete, invalid } state = State::invalid;
  char32_t cp = 0;
  std::size_t used = 1;
};

// Needs at least one byte. An invalid start takes one byte, so decoding picks up again at the
// next: E2 41 drops E2 and then reads 'A'. E2 82 could still become a character and is reported as
// incomplete.
Utf8 read_utf8(std::string_view s) {
  const std::size_t len = utf8_length(static_cast<std::uint8_t>(s[0]));
  if (len == 0) return {};
  if (s.size() < len) {
    const bool plausible = std::all_of(s.begin() + 1, s.end(), continuation);
    return plausible ? Utf8{Utf8::State::incomplete, 0, 0} : Utf8{};
  }
  const auto d = runtime::cp437::decode_utf8(s.substr(0, len));
  if (!d) return {};
  return {Utf8::State::ok, d->cp, d->used};
}

// Maps the number of CSI n ~ to a key. The numbering has gaps at 16 and 22, hence the different
// offsets: 15 is F5, 17 is F6 and 23 is F12.
std::optional<KeyStroke> tilde_key(int n, unsigned mods) {
  switch (n) {
    case 1:
    case 7: return navigation_key(NavKey::home, mods);
    case 2: return navigation_key(NavKey::ins, mods);
    case 3: return navigation_key(NavKey::del, mods);
    case 4:
    case 8: return navigation_key(NavKey::end, mods);
    case 5: return navigation_key(NavKey::page_up, mods);
    case 6: return navigation_key(NavKey::page_down, mods);
    default: break;
  }
  if (n >= 11 && n <= 15) return function_key(n - 10, mods);
  if (n >= 17 && n <= 21) return function_key(n - 11, mods);
  if (n == 23 || n == 24) return function_key(n - 12, mods);
  // The Linux console and rxvt send Shift+F3..F10 as F13..F20.
  if (n == 25 || n == 26) return function_key(n - 22, mods | pc::modifier::shift);
  // The gaps at 27 and 30 shift the offset again: 28 is Shift+F5, 31 is Shift+F7.
  if (n == 28 || n == 29) return function_key(n - 23, mods | pc::modifier::shift);
  if (n >= 31 && n <= 34) return function_key(n - 24, mods | pc::modifier::shift);
  return std::nullopt;
}

// Shared by CSI and SS3 sequences, which use the same final letters for these keys.
std::optional<KeyStroke> letter_key(char f, unsigned mods) {
  switch (f) {
    case 'A': return navigation_key(NavKey::up, mods);
    case 'B': return navigation_key(NavKey::down, mods);
    case 'C': return navigation_key(NavKey::right, mods);
    case 'D': return navigation_key(NavKey::left, mods);
    case 'H': return navigation_key(NavKey::home, mods);
    case 'F': return navigation_key(NavKey::end, mods);
    case 'P': return function_key(1, mods);
    case 'Q': return function_key(2, mods);
    case 'R': return function_key(3, mods);
    case 'S': return function_key(4, mods);
    default: return std::nullopt;
  }
}

// Keypad code points are checked first because they lie in a private range that stands for keys,
// not characters; the rest are treated as ordinary code points.
std::optional<KeyStroke> kitty_key(char32_t cp, unsigned mods, bool backspace_sends_bs) {
  if (cp == kitty_keypad_enter) return enter_key(mods);
  if (cp >= kitty_keypad_left && cp < kitty_keypad_left + kitty_keypad_nav.size())
    return navigation_key(kitty_keypad_nav[cp - kitty_keypad_left], mods);
  return code_point_key(cp, mods, backspace_sends_bs);
}

// The application keypad (SS3 j..y) types its characters.
std::optional<KeyStroke> keypad_char(char f) {
  // The position follows the final letter: 'p' is 6 after 'j', which gives '0'.
  static constexpr std::string_view keypad = "*+,-./0123456789";  // SS3 j .. SS3 y
  if (f >= 'j' && f <= 'y')
    return pc::keys::character(static_cast<std::uint8_t>(keypad[static_cast<std::size_t>(f - 'j')]));
  if (f == 'X') return pc::keys::character('=');
  return std::nullopt;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const TerminalReply& r) {
  switch (r.kind) {
    case TerminalReply::Kind::sync_output_supported: return os << "Reply{sync supported}";
    case TerminalReply::Kind::sync_output_unsupported: return os << "Reply{sync unsupported}";
    case TerminalReply::Kind::cursor_position: return os << "Reply{cursor " << r.row << "," << r.col << "}";
  }
  return os;
}

std::ostream& operator<<(std::ostream& os, const TerminalEvent& e) {
  // Every alternative of the variant needs its own operator<<, or this doesn't compile.
  std::visit([&os](const auto& v) { os << v; }, e);
  return os;
}

InputDecoder::InputDecoder(DecoderOptions options) : options_(options) {}

void InputDecoder::feed(std::string_view bytes, std::int64_t now_ms, std::vector<TerminalEvent>& out) {
  // An empty read must not restart the timers.
  if (bytes.empty()) return;
  // Bytes left from an earlier read whose time is up are settled first: one read is a
  // unit, and a late read does not turn a lone ESC into Alt.
  if (!pending_.empty() && now_ms >= last_input_ms_ + options_.escape_timeout_ms) run(out, true);
  // Checked after the settling above, which may itself have emptied the buffer or ended the paste.
  // Without this, typing after a long silence would still be taken as pasted text.
  if (paste_ && pending_.empty() && now_ms >= last_input_ms_ + options_.paste_timeout_ms) paste_ = false;
  // Updated after both checks, since they measure the silence before this read.
  last_input_ms_ = now_ms;
  pending_.append(bytes);
  run(out, false);
}

std::optional<std::int64_t> InputDecoder::deadline_ms() const {
  // Pending bytes come first: even inside a paste they are settled by the escape timeout, and the
  // paste's own deadline applies once the buffer is empty.
  if (!pending_.empty()) return last_input_ms_ + options_.escape_timeout_ms;
  if (paste_) return last_input_ms_ + options_.paste_timeout_ms;
  return std::nullopt;
}

void InputDecoder::expire(std::int64_t now_ms, std::vector<TerminalEvent>& out) {
  if (!pending_.empty()) {
    // Calling too early changes nothing, so the caller may call this on any wake-up.
    if (now_ms < last_input_ms_ + options_.escape_timeout_ms) return;
    // An open paste may outlast this, with its own later deadline, so deadline_ms() has to be
    // asked again afterwards.
    run(out, true);
    return;
  }
  if (paste_ && now_ms >= last_input_ms_ + options_.paste_timeout_ms) {
    paste_ = false;
    paste_break_ = false;
  }
}

// Decodes as many tokens as the buffer holds. With `final` set, no more bytes are expected for
// them, so a lone ESC becomes a key and an unfinished token is discarded.
void InputDecoder::run(std::vector<TerminalEvent>& out, bool final) {
  // A view into pending_, so the step functions must not change that buffer; the used bytes are
  // erased together after the loop.
  const std::string_view s = pending_;
  std::size_t i = 0;
  while (i < s.size()) {
    // The mode is looked up for each token because a paste can start or end in the middle of a
    // read.
    const Step st = paste_ ? step_paste(s.substr(i), final, out) : step(s.substr(i), final, out);
    if (st.incomplete) {
      // An unfinished token always reaches the end of the buffer; when settling, drop it.
      if (final) i = s.size();
      break;
    }
    // Moves on by at least one byte, so a step that reports none can't loop forever.
    i += std::max<std::size_t>(st.used, 1);
  }
  pending_.erase(0, std::min(i, pending_.size()));
  // Keeps the buffer bounded even if a token goes on asking for more.
  if (pending_.size() > max_sequence) pending_.clear();
}

void InputDecoder::key(std::optional<KeyStroke> k, std::vector<TerminalEvent>& out) {
  // No value means the input has no PC key. Its bytes still count as used, so it simply
  // disappears.
  if (k) out.emplace_back(*k);
}

// Decodes one token outside a paste; `s` is never empty here.
InputDecoder::Step InputDecoder::step(std::string_view s, bool final, std::vector<TerminalEvent>& out) {
  const auto c = static_cast<std::uint8_t>(s[0]);
  if (c == 0x1B) return escape(s, final, out);
  if (c < 0x20 || c == 0x7F) {
    key(control_key(c, options_.backspace_sends_bs), out);
    return {1};
  }
  if (c < 0x80) {
    out.emplace_back(pc::keys::character(c));
    return {1};
  }
  const Utf8 u = read_utf8(s);
  // Waits even when `final` is set; run() then discards the bytes.
  if (u.state == Utf8::State::incomplete) return {0, true};
  if (u.state == Utf8::State::ok) key(text_key(u.cp), out);
  return {u.used};
}

// Handles what starts with ESC. The next byte decides: a sequence introducer, a second ESC, or a
// key pressed with Alt.
InputDecoder::Step InputDecoder::escape(std::string_view s, bool final, std::vector<TerminalEvent>& out) {
  if (s.size() == 1) {
    if (!final) return {0, true};
    out.emplace_back(pc::keys::esc);
    return {1};
  }
  const auto n = static_cast<std::uint8_t>(s[1]);
  switch (n) {
    case '[': return csi(s, 2, false, out);
    case 'O': return ss3(s, false, final, out);
    case 0x1B: {
      // ESC ESC [ ... and ESC ESC O ...: a sequence with Alt (rxvt style); otherwise the
      // first ESC is a key of its own.
      if (s.size() == 2 && !final) return {0, true};
      if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
        // The first ESC is cut off so that the inner parser finds its bytes at the usual
        // positions, and is added back to the count: ESC ESC [ A uses 3 + 1 bytes.
        const Step st = s[2] == '[' ? csi(s.substr(1), 2, true, out) : ss3(s.substr(1), true, final, out);
        if (st.incomplete) return st;
        return {st.used + 1};
      }
      // Takes one byte only; the second ESC starts the next token and may still begin a sequence.
      out.emplace_back(pc::keys::esc);
      return {1};
    }
    // With Alt, both codes mean Backspace, whatever the terminal's erase character is.
    case 0x7F:
    case 0x08: out.emplace_back(backspace_key(pc::modifier::alt)); return {2};
    case '\r': out.emplace_back(enter_key(pc::modifier::alt)); return {2};
    case '\t': out.emplace_back(tab_key(pc::modifier::alt)); return {2};
    default: break;
  }
  if (n < 0x20) return {2};  // Ctrl+Alt+letter: no PC key
  if (n < 0x80) {
    key(code_point_key(n, pc::modifier::alt, options_.backspace_sends_bs), out);
    return {2};
  }
  // Alt with a non-ASCII character: no PC key; take the whole character.
  const Utf8 u = read_utf8(s.substr(1));
  if (u.state == Utf8::State::incomplete) return {0, true};
  return {1 + u.used};
}

// Parses from after ESC [, with `start` as the index of the first byte there. It needs no `final`
// flag, since an unfinished sequence never becomes a key and run() drops it.
InputDecoder::Step InputDecoder::csi(std::string_view s, std::size_t start, bool alt, std::vector<TerminalEvent>& out) {
  std::size_t i = start;
  if (i >= s.size()) return {0, true};
  const unsigned alt_mod = alt ? pc::modifier::alt : 0;
  if (s[i] == '[') {  // Linux console F1..F5: ESC [ [ A .. ESC [ [ E
    if (i + 1 >= s.size()) return {0, true};
    const char f = s[i + 1];
    if (f >= 'A' && f <= 'E') {
      out.emplace_back(function_key(f - 'A' + 1, alt_mod));
      return {i + 2};
    }
    // An unknown final byte is swallowed with the sequence; any other byte is left to start the
    // next token.
    return {f >= 0x40 && f <= 0x7E ? i + 2 : i + 1};
  }
  // Must come before the general parse: the three bytes after M are raw data, which would
  // otherwise be typed as characters.
  if (s[i] == 'M' && i == start) return x10_mouse(s, out);

  char marker = 0;
  if (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?') marker = s[i++];
  const std::size_t params_begin = i;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  const std::size_t inter_begin = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  // Without a final byte, wait for more, unless the sequence is already too long; then all of it
  // is dropped.
  if (i >= s.size()) return i > max_sequence ? Step{s.size()} : Step{0, true};
  const auto f = static_cast<unsigned char>(s[i]);
  // In ESC [ 1 ESC [ A the second ESC ends the scan at 3, and the next token still reads as the up
  // arrow.
  if (f < 0x40 || f > 0x7E) return {i};  // broken sequence: drop it, keep the byte that broke it
  if (i > max_sequence) return {i + 1};

  const Params p = parse_params(s.substr(params_begin, inter_begin - params_begin));
  const std::string_view inter = s.substr(inter_begin, i - inter_begin);
  const Step done{i + 1};

  // SGR mouse report: the final letter alone tells press (M) from release (m).
  if (marker == '<' && inter.empty() && (f == 'M' || f == 'm')) {
    if (p.count >= 3) mouse(p[0], p[1], p[2], f == 'm', out);
    return done;
  }
  if (marker == '?' && f == 'y' && inter == "$") {
    // Reports about other modes are taken without an event.
    if (p[0] == sync_output_mode) {
      const int state = p[1];  // 1 set, 2 reset, 3 permanently set, 0 / 4 not there
      out.emplace_back(TerminalReply{state >= 1 && state <= 3 ? TerminalReply::Kind::sync_output_supported
                                                              : TerminalReply::Kind::sync_output_unsupported});
    }
    return done;
  }
  if (marker != 0 || !inter.empty()) return done;  // other replies: not keys
  // A cursor position report. Row 1 is left to F3 with modifiers (CSI 1;m R), which has
  // the same form; we only ever ask with the cursor on another row.
  if (f == 'R' && p.count == 2 && p[0] > 1) {
    out.emplace_back(TerminalReply{TerminalReply::Kind::cursor_position, p[0], p[1]});
    return done;
  }

  // The second parameter holds the modifiers for the keys below: 1;5 with final D is Ctrl+Left.
  const unsigned mods = modifiers_from_parameter(p[1]) | alt_mod;
  switch (f) {
    case '~':
      // Here the character comes third: 27;5;105~ is Ctrl with code point 105, 'i'.
      if (p[0] == modify_other_keys_code && p.count >= 3) {
        key(code_point_key(static_cast<char32_t>(p[2]), mods, options_.backspace_sends_bs), out);
      } else if (p[0] == paste_start_code) {
        // Takes effect with the next token, even within the same read. The character limit counts
        // anew for each paste.
        paste_ = true;
        paste_break_ = false;
        paste_chars_ = 0;
      } else if (p[0] != paste_end_code) {
        key(tilde_key(p[0], mods), out);
      }
      return done;
    case '^': key(tilde_key(p[0], mods | pc::modifier::ctrl), out); return done;  // rxvt: with Ctrl
    case '@': key(tilde_key(p[0], mods | pc::modifier::ctrl | pc::modifier::shift), out); return done;
    case 'a':
      out.emplace_back(navigation_key(NavKey::up, mods | pc::modifier::shift));
      return done;  // rxvt: Shift+arrows
    case 'b': out.emplace_back(navigation_key(NavKey::down, mods | pc::modifier::shift)); return done;
    case 'c': out.emplace_back(navigation_key(NavKey::right, mods | pc::modifier::shift)); return done;
    case 'd': out.emplace_back(navigation_key(NavKey::left, mods | pc::modifier::shift)); return done;
    case 'Z': out.emplace_back(tab_key(mods | pc::modifier::shift)); return done;
    case 'u': key(kitty_key(static_cast<char32_t>(p[0]), mods, options_.backspace_sends_bs), out); return done;
    default: break;
  }
  // Letter keys come with no first parameter or with 1; a larger one, as in ESC [ 5 A, is not
  // taken as a key.
  if (p[0] <= 1) key(letter_key(static_cast<char>(f), mods), out);
  return done;
}

// Parses ESC O, an optional modifier number and a final letter: ESC O 5 P is Ctrl+F1.
InputDecoder::Step InputDecoder::ss3(std::string_view s, bool alt, bool final, std::vector<TerminalEvent>& out) {
  if (s.size() == 2) {
    if (!final) return {0, true};
    out.emplace_back(pc::keys::alt('O'));  // ESC O alone: Alt+Shift+O
    return {2};
  }
  std::size_t i = 2;
  int number = 0;
  while (i < s.size() && i < 6 && s[i] >= '0' && s[i] <= '9') number = number * 10 + (s[i++] - '0');
  if (i >= s.size()) return {0, true};
  const auto f = static_cast<unsigned char>(s[i]);
  if (f < 0x40 || f > 0x7E) {
    // No sequence after all: this was Alt+Shift+O followed by another key, whose byte stays for
    // the next token.
    if (i == 2) {
      out.emplace_back(pc::keys::alt('O'));
      return {2};
    }
    return {i};
  }
  const unsigned mods = modifiers_from_parameter(number) | (alt ? pc::modifier::alt : 0);
  switch (f) {
    case 'M': out.emplace_back(enter_key(mods)); break;                                        // keypad Enter
    case 'a': out.emplace_back(navigation_key(NavKey::up, mods | pc::modifier::ctrl)); break;  // rxvt: Ctrl+arrows
    case 'b': out.emplace_back(navigation_key(NavKey::down, mods | pc::modifier::ctrl)); break;
    case 'c': out.emplace_back(navigation_key(NavKey::right, mods | pc::modifier::ctrl)); break;
    case 'd': out.emplace_back(navigation_key(NavKey::left, mods | pc::modifier::ctrl)); break;
    default:
      // Function and cursor letters go first. Keypad characters are typed only without modifiers,
      // because keypad_char() has no way to pass them on.
      if (auto k = letter_key(static_cast<char>(f), mods)) {
        out.emplace_back(*k);
      } else if (mods == 0) {
        key(keypad_char(static_cast<char>(f)), out);
      }
  }
  return {i + 1};
}

InputDecoder::Step InputDecoder::x10_mouse(std::string_view s, std::vector<TerminalEvent>& out) {
  // ESC [ M b x y, each byte offset by 32.
  if (s.size() < 6) return {0, true};
  const int b = static_cast<std::uint8_t>(s[3]) - 32;
  const int x = static_cast<std::uint8_t>(s[4]) - 32;
  const int y = static_cast<std::uint8_t>(s[5]) - 32;
  // Bytes 0x20 0x25 0x23 mean button 0 at column 5, row 3. This format has no separate release
  // letter; button 3 says it instead.
  if (b >= 0) mouse(b, x, y, false, out);
  return {6};
}

// Updates the held buttons and emits an event with the state after the change. Wheel and extra
// buttons are ignored.
void InputDecoder::mouse(int code, int x, int y, bool release, std::vector<TerminalEvent>& out) {
  if (code < 0 || (code & (mouse_bits::wheel | mouse_bits::extra_buttons)) != 0) return;
  // A window larger than the PC screen reports cells outside it; they count as the nearest edge.
  const int row = std::clamp(y, 1, pc::video::rows);
  const int col = std::clamp(x, 1, pc::video::cols);
  const int button = code & mouse_bits::button_mask;
  // PC order of the button bits: left, right, middle.
  const std::uint8_t bit = button == 0 ? 0x01 : button == 1 ? 0x04 : button == 2 ? 0x02 : 0x00;
  const std::uint8_t before = buttons_;
  MouseAction action = MouseAction::move;
  if (code & mouse_bits::motion) {
    // A drag names its button, which also makes up for a press that was missed; motion without a
    // button means none is held. Code 34 is motion plus button 2, so bit 0x02 is set.
    buttons_ = bit ? static_cast<std::uint8_t>(buttons_ | bit) : 0;
    // Motion within the same cell is no news unless the buttons changed.
    if (row == last_mouse_row_ && col == last_mouse_col_ && buttons_ == before) return;
  } else if (release || button == 3) {
    // An SGR release clears just the button it names. Button 3 doesn't say which one was let go,
    // so all are cleared.
    buttons_ = (release && bit) ? static_cast<std::uint8_t>(buttons_ & ~bit) : 0;
    action = MouseAction::release;
  } else {
    buttons_ = static_cast<std::uint8_t>(buttons_ | bit);
    action = MouseAction::press;
  }
  last_mouse_row_ = row;
  last_mouse_col_ = col;
  out.emplace_back(MouseEvent{action, buttons_, row, col});
}

// Inside a paste, bytes are text and not commands: the end marker is the one sequence recognised.
InputDecoder::Step InputDecoder::step_paste(std::string_view s, bool final, std::vector<TerminalEvent>& out) {
  const auto c = static_cast<std::uint8_t>(s[0]);
  if (c == 0x1B) {
    if (s.substr(0, paste_end.size()) == paste_end) {
      paste_ = false;
      paste_break_ = false;
      return {paste_end.size()};
    }
    // The end marker may be split between two reads, so a matching beginning such as ESC [ 2 waits
    // for the rest.
    if (!final && s.size() < paste_end.size() && paste_end.substr(0, s.size()) == s) return {0, true};
    return {1};  // an ESC inside a paste is dropped
  }
  if (c == '\r' || c == '\n') {
    // Only noted here, so "a\r\n\r\nb" types "a b" and a break at the very end types nothing.
    paste_break_ = true;  // line breaks are typed as one blank between the lines
    return {1};
  }
  if (c == '\t') {
    paste_char(' ', out);
    return {1};
  }
  if (c < 0x20 || c == 0x7F) return {1};
  if (c < 0x80) {
    paste_char(c, out);
    return {1};
  }
  const Utf8 u = read_utf8(s);
  if (u.state == Utf8::State::incomplete) return {0, true};
  if (u.state == Utf8::State::ok) {
    // Characters without a PC key are left out, and a noted line break waits for the next one that
    // can be typed.
    if (const auto k = text_key(u.cp)) paste_char(k->ch, out);
  }
  return {u.used};
}

// Types one pasted character, preceded by the blank owed for a line break. That blank counts
// towards the limit too, so it can take the last place.
void InputDecoder::paste_char(std::uint8_t code, std::vector<TerminalEvent>& out) {
  if (paste_break_) {
    paste_break_ = false;
    if (paste_chars_ < max_paste_chars) {
      ++paste_chars_;
      out.emplace_back(pc::keys::character(' '));
    }
  }
  // Text over the limit is dropped, but its bytes are still consumed, so the end marker is found
  // as usual.
  if (paste_chars_ >= max_paste_chars) return;
  ++paste_chars_;
  out.emplace_back(pc::keys::character(code));
}

}  // namespace platform::frontends::terminal
