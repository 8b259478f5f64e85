#pragma once
// Does the terminal really repeat characters (REP)? Many terminals claim the xterm family
// without it, tmux repeats an ASCII character but ignores REP after a box-drawing one, and
// some xterm versions repeat nothing above U+00FF. So the front end asks before the
// renderer may repeat: for each kind of character it would repeat, one such character,
// REP once, then a cursor position report; column 3 means it was repeated. Only the kinds
// the answers prove are repeated, and nothing until both answers are in. No I/O here.
//
//   RepeatProbe probe;
//   write(tty, RepeatProbe::query);           // needs a window of 25 rows and 3 columns
//   ... for each reply the decoder gives:
//   apply_reply(reply, probe, renderer);
#include <string_view>

#include "platform/frontends/terminal/decoder.h"
#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/renderer.h"

namespace platform::frontends::terminal {

class RepeatProbe {
 public:
  // Rows 24 and 25, cleared again afterwards: a box-drawing character (U+2550), then an
  // "a". The rows differ from row 1, whose report has the form of F3 with modifiers.
  static constexpr int box_row = 24;
  static constexpr int ascii_row = 25;
  static constexpr int col_if_repeated = 3;
  static constexpr int rows_needed = 25;
  static constexpr int cols_needed = 3;
  static constexpr std::string_view query =
      "\x1b[24;1H\xe2\x95\x90\x1b[1b\x1b[6n"
      "\x1b[25;1Ha\x1b[1b\x1b[6n"
      "\x1b[2K\x1b[24;1H\x1b[2K\x1b[H";

  // Takes a reply; true when it answered the probe and the result is now complete.
  bool take(const TerminalReply& reply);
  // What the answers proved so far (none until both are in).
  [[nodiscard]] Repeat result() const;

 private:
  enum class Answer : unsigned char { pending, repeated, not_repeated };
  Answer box_ = Answer::pending;
  Answer ascii_ = Answer::pending;
};

// What a reply of the terminal tells the renderer: that it knows synchronized output, or,
// once both answers of the probe are in, what it repeats.
void apply_reply(const TerminalReply& reply, RepeatProbe& probe, Renderer& renderer);

}  // namespace platform::frontends::terminal
