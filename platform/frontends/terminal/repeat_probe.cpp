/*
 * Matches cursor position reports to the two probed characters by their row, and hands the
 * combined verdict to the renderer with the reply that completes it.
 */
#include "platform/frontends/terminal/repeat_probe.h"

namespace platform::frontends::terminal {

bool RepeatProbe::take(const TerminalReply& reply) {
  if (reply.kind != TerminalReply::Kind::cursor_position) return false;
  Answer* answer = reply.row == box_row ? &box_ : reply.row == ascii_row ? &ascii_ : nullptr;
  // The first report for a row settles its answer; later ones return false, so they can't change
  // the result or set the renderer again.
  if (answer == nullptr || *answer != Answer::pending) return false;
  *answer = reply.col == col_if_repeated ? Answer::repeated : Answer::not_repeated;
  return box_ != Answer::pending && ascii_ != Answer::pending;
}

Repeat RepeatProbe::result() const {
  if (box_ == Answer::pending || ascii_ != Answer::repeated) return Repeat::none;  // any doubt: no REP
  return box_ == Answer::repeated ? Repeat::all : Repeat::ascii;
}

void apply_reply(const TerminalReply& reply, RepeatProbe& probe, Renderer& renderer) {
  if (reply.kind == TerminalReply::Kind::sync_output_supported) renderer.set_synchronized(true);
  if (probe.take(reply)) renderer.set_repeat(probe.result());
}

}  // namespace platform::frontends::terminal
