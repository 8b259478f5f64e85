/*
 * Feeds byte strings to an InputDecoder and compares the events that come out with the expected
 * ones. Most tests are tables: check() sends each row through decode(), which gives the bytes to a
 * new decoder as one read and then lets its deadlines pass. Tests of split reads, waiting times
 * and held mouse buttons drive a decoder of their own, because there the state between calls is
 * what matters. Time is a plain number passed to feed() and expire(), so nothing sleeps and the
 * deadlines can be checked exactly.
 */
#include "platform/frontends/terminal/decoder.h"

#include <gtest/gtest.h>

namespace platform::frontends::terminal {

using pc::MouseAction;
namespace {

using Events = std::vector<TerminalEvent>;

// Decodes `bytes` as one read and settles whatever is pending afterwards.
Events decode(std::string_view bytes, DecoderOptions options = {}) {
  InputDecoder d(options);
  Events out;
  d.feed(bytes, 1000, out);
  // Two rounds, because settling one pending item may leave another that has a deadline of its
  // own. The decoder's own deadline is passed back as the time, and a round without a deadline
  // does nothing.
  for (int i = 0; i < 2; ++i)
    if (auto dl = d.deadline_ms()) d.expire(*dl, out);
  return out;
}

// The code is CP437, not Unicode: ü is expected as ch(0x81).
KeyStroke ch(std::uint8_t c) { return pc::keys::character(c); }
// `buttons` is the mask of buttons held after the event, so a release may still carry a bit. Row
// comes before column here, while the reports in the byte strings give the column first.
MouseEvent mouse(MouseAction a, std::uint8_t buttons, int row, int col) { return {a, buttons, row, col}; }
// A terminal reports that Shift is held but not which one, and the expected events take the left
// one.
constexpr std::uint8_t lshift = pc::shift::left_shift;

// `bytes` made from a plain literal ends at the first NUL, so input with a zero byte needs a
// string_view with an explicit length. An empty `expected` means that the bytes are swallowed
// without an event.
struct Case {
  const char* what;
  std::string_view bytes;
  Events expected;
};

// A fresh decoder for each case keeps a pending sequence or held button from reaching the next
// one. EXPECT lets the table run on after a failure, and `what` names the row.
void check(const std::vector<Case>& cases, DecoderOptions options = {}) {
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes, options), c.expected) << c.what;
}

TEST(Decoder, XtermKeys) {
  // The modifier parameter is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4: in "\x1b[1;6C" the 6
  // is 1+1+4, Ctrl+Shift. Literals such as "\x1b" "a" are split because a hex escape takes in
  // every hex digit that follows; "\x1bX" needs no split.
  check({
      {"Esc", "\x1b", {pc::keys::esc}},
      {"Tab", "\t", {pc::keys::tab}},
      {"Shift+Tab", "\x1b[Z", {pc::keys::shift_tab}},
      {"Enter", "\r", {pc::keys::enter}},
      {"Backspace", "\x7f", {pc::keys::backspace}},
      {"Ctrl+Backspace", "\x08", {pc::keys::ctrl_backspace}},
      {"Up", "\x1b[A", {pc::keys::up}},
      {"Down (application mode)", "\x1bOB", {pc::keys::down}},
      {"Right", "\x1b[C", {pc::keys::right}},
      {"Left", "\x1bOD", {pc::keys::left}},
      {"PgUp", "\x1b[5~", {pc::keys::page_up}},
      {"PgDn", "\x1b[6~", {pc::keys::page_down}},
      {"Ctrl+PgUp", "\x1b[5;5~", {pc::keys::ctrl_page_up}},
      {"Ctrl+PgDn", "\x1b[6;5~", {pc::keys::ctrl_page_down}},
      {"Home", "\x1b[H", {pc::keys::home}},
      {"Home (application mode)", "\x1bOH", {pc::keys::home}},
      {"End", "\x1b[F", {pc::keys::end}},
      {"Ins", "\x1b[2~", {pc::keys::ins}},
      {"Del", "\x1b[3~", {pc::keys::del}},
      {"Ctrl+Left", "\x1b[1;5D", {pc::keys::ctrl_left}},
      {"Ctrl+Right", "\x1b[1;5C", {pc::keys::ctrl_right}},
      {"Ctrl+Up", "\x1b[1;5A", {pc::keys::ctrl_up}},
      {"Ctrl+Down", "\x1b[1;5B", {pc::keys::ctrl_down}},
      {"Ctrl+Home", "\x1b[1;5H", {pc::keys::ctrl_home}},
      {"Ctrl+End", "\x1b[1;5F", {pc::keys::ctrl_end}},
      {"Ctrl+Ins", "\x1b[2;5~", {pc::keys::ctrl_ins}},
      {"Shift+Ins", "\x1b[2;2~", {pc::keys::shift_ins}},
      {"Shift+Del", "\x1b[3;2~", {pc::keys::shift_del}},
      {"Shift+Up", "\x1b[1;2A", {pc::keys::up.with(lshift)}},
      {"Shift+Left", "\x1b[1;2D", {pc::keys::left.with(lshift)}},
      {"Shift+End", "\x1b[1;2F", {pc::keys::end.with(lshift)}},
      {"Ctrl+Shift+Right", "\x1b[1;6C", {pc::keys::ctrl_right.with(lshift)}},
      {"F1", "\x1bOP", {pc::keys::f(1)}},
      {"F2", "\x1bOQ", {pc::keys::f(2)}},
      {"F3", "\x1bOR", {pc::keys::f(3)}},
      {"F4", "\x1bOS", {pc::keys::f(4)}},
      {"F5", "\x1b[15~", {pc::keys::f(5)}},
      {"F6", "\x1b[17~", {pc::keys::f(6)}},
      {"F7", "\x1b[18~", {pc::keys::f(7)}},
      {"F8", "\x1b[19~", {pc::keys::f(8)}},
      {"F9", "\x1b[20~", {pc::keys::f(9)}},
      {"F10", "\x1b[21~", {pc::keys::f(10)}},
      {"F11", "\x1b[23~", {pc::keys::f(11)}},
      {"F12", "\x1b[24~", {pc::keys::f(12)}},
      {"Shift+F1", "\x1b[1;2P", {pc::keys::shift_f(1)}},
      {"Shift+F5", "\x1b[15;2~", {pc::keys::shift_f(5)}},
      {"Ctrl+F3", "\x1b[1;5R", {pc::keys::ctrl_f(3)}},
      {"Ctrl+F12", "\x1b[24;5~", {pc::keys::ctrl_f(12)}},
      {"Alt+F1", "\x1b[1;3P", {pc::keys::alt_f(1)}},
      {"Alt+F4", "\x1b[1;3S", {pc::keys::alt_f(4)}},
      {"Alt+F10", "\x1b[21;3~", {pc::keys::alt_f(10)}},
      {"Alt+F12", "\x1b[24;3~", {pc::keys::alt_f(12)}},
      {"Alt+A",
       "\x1b"
       "a",
       {pc::keys::alt('A')}},
      {"Alt+Shift+X", "\x1bX", {pc::keys::alt('X')}},
      {"Alt+Z", "\x1bz", {pc::keys::alt('Z')}},
      {"Alt+1",
       "\x1b"
       "1",
       {KeyStroke{0, 0x78, pc::shift::alt}}},
      {"Alt+Backspace", "\x1b\x7f", {KeyStroke{0, 0x0E, pc::shift::alt}}},
      {"Alt+Up", "\x1b[1;3A", {KeyStroke{0, 0x98, pc::shift::alt}}},
      {"Ctrl+C", "\x03", {pc::keys::ctrl('C')}},
      {"Ctrl+S", "\x13", {pc::keys::ctrl('S')}},
      {"Ctrl+Z", "\x1a", {pc::keys::ctrl('Z')}},
  });
}

TEST(Decoder, TmuxScreenAndLinuxConsoleKeys) {
  // The same key has several spellings: Home is [1~ in one row and [7~ in another. The Linux
  // console's "\x1b[[A" has a second '[' that must not end the sequence, or the A would come out
  // as text. In "\x1b\x1b[A" the first ESC means Alt and is no key of its own, unlike two ESCs
  // with nothing after them.
  check({
      {"tmux Home", "\x1b[1~", {pc::keys::home}},
      {"tmux End", "\x1b[4~", {pc::keys::end}},
      {"tmux Ctrl+PgUp", "\x1b[5;5~", {pc::keys::ctrl_page_up}},
      {"tmux Shift+Ins", "\x1b[2;2~", {pc::keys::shift_ins}},
      {"tmux Ctrl+Left", "\x1b[1;5D", {pc::keys::ctrl_left}},
      {"tmux Shift+F1", "\x1b[1;2P", {pc::keys::shift_f(1)}},
      {"linux F1", "\x1b[[A", {pc::keys::f(1)}},
      {"linux F2", "\x1b[[B", {pc::keys::f(2)}},
      {"linux F3", "\x1b[[C", {pc::keys::f(3)}},
      {"linux F4", "\x1b[[D", {pc::keys::f(4)}},
      {"linux F5", "\x1b[[E", {pc::keys::f(5)}},
      {"linux Shift+F3", "\x1b[25~", {pc::keys::shift_f(3)}},
      {"linux Shift+F4", "\x1b[26~", {pc::keys::shift_f(4)}},
      {"linux Shift+F5", "\x1b[28~", {pc::keys::shift_f(5)}},
      {"linux Shift+F6", "\x1b[29~", {pc::keys::shift_f(6)}},
      {"linux Shift+F7", "\x1b[31~", {pc::keys::shift_f(7)}},
      {"linux Shift+F10", "\x1b[34~", {pc::keys::shift_f(10)}},
      {"linux keypad 5", "\x1b[G", {}},
      {"rxvt Home", "\x1b[7~", {pc::keys::home}},
      {"rxvt End", "\x1b[8~", {pc::keys::end}},
      {"rxvt Ctrl+Left", "\x1bOd", {pc::keys::ctrl_left}},
      {"rxvt Shift+Up", "\x1b[a", {pc::keys::up.with(lshift)}},
      {"rxvt Ctrl+PgUp", "\x1b[5^", {pc::keys::ctrl_page_up}},
      {"rxvt Alt+Up", "\x1b\x1b[A", {KeyStroke{0, 0x98, pc::shift::alt}}},
      {"keypad Enter", "\x1bOM", {pc::keys::enter}},
  });
}

TEST(Decoder, KeyboardProtocols) {
  // The final byte decides how the numbers are read: 13 before 'u' is the Enter key, but 13 before
  // '~' is F3. The two protocols also order their fields differently: "[97;3u" has the code first,
  // "[27;3;120~" has the modifier first and the code last. What follows a colon, as in 97:65, does
  // not change the key.
  check({
      {"kitty Esc", "\x1b[27u", {pc::keys::esc}},
      {"kitty Alt+A", "\x1b[97;3u", {pc::keys::alt('A')}},
      {"kitty Ctrl+C", "\x1b[99;5u", {pc::keys::ctrl('C')}},
      {"kitty Ctrl+Backspace", "\x1b[127;5u", {pc::keys::ctrl_backspace}},
      {"kitty Shift+Tab", "\x1b[9;2u", {pc::keys::shift_tab}},
      {"kitty Ctrl+Enter", "\x1b[13;5u", {KeyStroke{0x0A, 0x1C, pc::shift::ctrl}}},
      {"kitty F3", "\x1b[13~", {pc::keys::f(3)}},
      {"kitty with alternate keys", "\x1b[97:65;3u", {pc::keys::alt('A')}},
      {"modifyOtherKeys Ctrl+Backspace", "\x1b[27;5;127~", {pc::keys::ctrl_backspace}},
      {"modifyOtherKeys Alt+x", "\x1b[27;3;120~", {pc::keys::alt('X')}},
      {"modifyOtherKeys Ctrl+Tab", "\x1b[27;5;9~", {KeyStroke{0, 0x94, pc::shift::ctrl}}},
  });
}

TEST(Decoder, TextAsCp437Characters) {
  // A character without a CP437 code is dropped, not replaced. The note sign has the code 0x0D in
  // CP437, so passing it on would look like Enter. In "\xff\xc3(" both bad bytes vanish, but the
  // bracket that breaks off the second one is still typed.
  check({
      {"ASCII", "aZ ", {ch('a'), ch('Z'), ch(' ')}},
      {"umlauts", "\xc3\xbc\xc3\x84\xc3\x9f", {ch(0x81), ch(0x8E), ch(0xE1)}},
      {"box drawing", "\xe2\x95\x90", {ch(0xCD)}},
      {"no CP437 code", "\xe2\x82\xac", {}},
      {"glyph of a control code is not a key", "\xe2\x99\xaa\xe2\x8c\x82", {}},
      {"malformed UTF-8", "\xff\xc3(", {ch('(')}},
      {"8-bit CSI is not a sequence",
       "\x9b"
       "A",
       {ch('A')}},
  });
  // With the first option set, 0x08 and 0x7f swap their meanings from the table of xterm keys.
  EXPECT_EQ(decode("\x08\x7f", {true, 20, 500}), (Events{pc::keys::backspace, pc::keys::ctrl_backspace}));
}

TEST(Decoder, LoneEscapeIsTimedAndOneReadIsAUnit) {
  InputDecoder d;
  Events out;
  d.feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  // The ESC came at 100 and may wait 20 ms for more bytes. The deadline itself counts as passed:
  // expire(119) leaves the ESC pending, expire(120) delivers it.
  ASSERT_EQ(d.deadline_ms(), 120);
  d.expire(119, out);
  EXPECT_TRUE(out.empty());
  d.expire(120, out);
  EXPECT_EQ(out, Events{pc::keys::esc});
  EXPECT_FALSE(d.deadline_ms());

  out.clear();  // a sequence split over two reads inside the time
  d.feed("\x1b[1;", 200, out);
  d.feed("5D", 205, out);
  EXPECT_EQ(out, Events{pc::keys::ctrl_left});

  out.clear();  // ESC, then a letter read after the time is up: two keys, not Alt
  d.feed("\x1b", 300, out);
  // No expire() call came between the reads, so feed() itself has to settle the ESC that was due
  // at 320 before it looks at the x.
  d.feed("x", 330, out);
  EXPECT_EQ(out, (Events{pc::keys::esc, ch('x')}));

  out.clear();  // a whole sequence in one read needs no waiting
  d.feed("\x1b[A", 400, out);
  EXPECT_EQ(out, Events{pc::keys::up});
  EXPECT_FALSE(d.deadline_ms());

  EXPECT_EQ(decode("\x1b\x1b"), (Events{pc::keys::esc, pc::keys::esc}));
  EXPECT_EQ(decode("\x1b[1;5"), Events{});  // unfinished: dropped
  // ESC O also begins sequences such as "\x1bOP" for F1. When nothing follows, it is taken as
  // Alt+O, while the unfinished "\x1b[1;5" above gives no key.
  EXPECT_EQ(decode("\x1bO"), Events{pc::keys::alt('O')});
  EXPECT_EQ(decode("\xc3"), Events{});
}

TEST(Decoder, BracketedPasteTypesCharactersOnly) {
  // Inside the brackets no byte may act as a key: CR LF becomes one blank between words, a tab
  // becomes a blank, and ESC and other control codes vanish. A line end just before the closing
  // bracket gives nothing, so the one Enter in the second case comes from the \r after it.
  check({
      {"lines", "\x1b[200~ab\r\ncd\x1b[201~", {ch('a'), ch('b'), ch(' '), ch('c'), ch('d')}},
      {"Enter and ESC inside",
       "\x1b[200~x\x1b"
       "y\r\x1b[201~\r",
       {ch('x'), ch('y'), pc::keys::enter}},
      {"tab and umlaut", "\x1b[200~\t\xc3\xb6\x1b[201~", {ch(' '), ch(0x94)}},
      {"control glyphs", "\x1b[200~\xe2\x99\xaa\x01\x1b[201~", {}},
  });
  InputDecoder d;
  Events out;
  // The closing bracket is split between two reads. Its first half must be held back, not typed as
  // text, and the c after it is an ordinary key.
  d.feed("\x1b[200~ab\x1b[20", 0, out);
  d.feed("1~c", 5, out);
  EXPECT_EQ(out, (Events{ch('a'), ch('b'), ch('c')}));
  out.clear();  // a paste whose end never comes is over after a while
  d.feed("\x1b[200~q", 100, out);
  // An open paste waits 500 ms from the read at 100. Once it has expired, \r is Enter again; the q
  // was not held back for the end.
  ASSERT_EQ(d.deadline_ms(), 600);
  d.expire(600, out);
  d.feed("\r", 700, out);
  EXPECT_EQ(out, (Events{ch('q'), pc::keys::enter}));
}

TEST(Decoder, SgrMousePressDragRelease) {
  InputDecoder d;
  Events out;
  // A report is button;column;row, with M for a press and m for a release; adding 32 marks motion.
  // The second "<32;11;5M" names the cell the pointer is already in, so five reports give four
  // events.
  d.feed("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<32;11;5M\x1b[<32;12;6M\x1b[<0;12;6m", 0, out);
  EXPECT_EQ(out, (Events{mouse(MouseAction::press, 1, 5, 10), mouse(MouseAction::move, 1, 5, 11),
                         mouse(MouseAction::move, 1, 6, 12), mouse(MouseAction::release, 0, 6, 12)}));
  out.clear();
  // The mask goes 1, then 3 with the second button, 2 after the first is let go, then 0. Reports
  // with 64 added are the wheel and give no event, nor do they touch the mask. Column 300 and row
  // 99 are clamped to 80 and 25.
  d.feed("\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m\x1b[<66;1;1M\x1b[<64;1;1M\x1b[<2;300;99m", 10, out);
  EXPECT_EQ(out, (Events{mouse(MouseAction::press, 1, 1, 1), mouse(MouseAction::press, 3, 1, 1),
                         mouse(MouseAction::release, 2, 1, 1), mouse(MouseAction::release, 0, 25, 80)}));
  EXPECT_EQ(d.buttons(), 0);
  out.clear();  // the old encoding, bytes offset by 32
  // Here 0x25 is column 5 and 0x23 is row 3. The second report has 0x23 - 0x20 = 3 as its button,
  // which means a release without saying of which button, so the mask drops to 0.
  d.feed(std::string_view("\x1b[M\x20\x25\x23\x1b[M\x23\x25\x23", 12), 20, out);
  EXPECT_EQ(out, (Events{mouse(MouseAction::press, 1, 3, 5), mouse(MouseAction::release, 0, 3, 5)}));
}

TEST(Decoder, RepliesAndBrokenSequences) {
  using Kind = TerminalReply::Kind;
  // A position report and a modified F3 both end in R. Row 1 is read as the key, so a probe that
  // wants an answer must ask from another row. Replies of no use are swallowed whole. A control
  // byte drops the unfinished sequence but still counts itself, so Ctrl+C gets through, and the
  // final A of an overlong sequence must not turn up as text.
  check({
      {"sync supported", "\x1b[?2026;2$y", {TerminalReply{Kind::sync_output_supported}}},
      {"sync unknown", "\x1b[?2026;0$y", {TerminalReply{Kind::sync_output_unsupported}}},
      {"cursor position (the repeat probe)", "\x1b[25;3R", {TerminalReply{Kind::cursor_position, 25, 3}}},
      {"row 1 is F3 with Shift, not a position", "\x1b[1;2R", {pc::keys::shift_f(3)}},
      {"device attributes", "\x1b[?62;22c", {}},
      {"kitty flags", "\x1b[?1u", {}},
      {"broken by a control byte", "\x1b[1;5\x03", {pc::keys::ctrl('C')}},
      {"too long", std::string_view("\x1b[11111111111111111111111111111111111111111111111111111111111111111111A"), {}},
      {"unknown final",
       "\x1b[99q"
       "a",
       {ch('a')}},
  });
}

}  // namespace
}  // namespace platform::frontends::terminal
