#pragma once
// The terminal front end: shows the machine's visible page as 80 x 25 cells at the top
// left of the user's terminal and turns the terminal's keys and mouse reports into PC
// input. Waiting blocks in poll() on the terminal and the signal pipe; it never spins.
// A terminal smaller than 80 x 25 shows a short message in place of the screen until it
// is large enough again; meanwhile the program waits, keys are held back with a beep,
// and only ALT-X (and the signals) end the run.
//
// The screen is taken over (alternate screen, modes) when the first frame is shown or the
// program first waits; plain console output before that (the banner at start) goes to
// the terminal's normal screen, where it stays after the run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontends/terminal/decoder.h"
#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/renderer.h"
#include "platform/frontends/terminal/repeat_probe.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/frontends/terminal/signals.h"
#include "platform/frontends/terminal/small_window.h"
#include "platform/frontends/terminal/tty.h"
#include "platform/pc/frontend.h"

namespace platform::frontends::terminal {

using pc::Frame;
using pc::FrontEnd;
using pc::InputQueue;
using pc::WaitResult;

inline constexpr int terminal_lost_exit_code = 129;
// ALT-X while the window is too small: the run ends as after the program's own end.
inline constexpr int ended_while_too_small_exit_code = 0;
inline constexpr std::string_view ended_while_too_small_message = "Programm mit ALT-X beendet.";

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes over the terminal `fd` (closed at the end when `own_fd`) and sets it up at once.
  TerminalFrontEnd(int fd, bool own_fd, TerminalProfile profile);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present(const Frame& frame) override;
  WaitResult wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) override;
  [[nodiscard]] std::optional<WaitResult> pending_end() override;
  void beep() override;
  void console_output(std::string_view cp437) override;
  [[nodiscard]] bool has_mouse() const override { return true; }

  // Restores the terminal now (also done by the destructor).
  void close();
  [[nodiscard]] bool too_small() const { return too_small_; }
  [[nodiscard]] const Renderer& renderer() const { return renderer_; }

 protected:
  [[nodiscard]] std::int64_t now_cs() const override;

 private:
  void take_screen();
  void draw();
  void check_size();
  void show_too_small(const TerminalSize& size);
  void resume();
  bool handle_signals(WaitResult& end);
  void deliver(InputQueue& queue);

  SignalWatch signals_;
  Tty tty_;
  Renderer renderer_;
  InputDecoder decoder_;
  Screen screen_{};
  // The frame shown last, to find the rows that changed since.
  std::array<std::uint8_t, pc::video::screen_bytes> last_cells_{};
  bool last_blink_ = true;
  bool last_monochrome_ = false;
  int last_pointer_row_ = 0;  // 0: no pointer
  int last_pointer_col_ = 0;
  RowSet dirty_;  // rows of screen_ changed since they were last rendered
  RepeatProbe repeat_probe_;
  bool repeat_probe_due_ = false;  // the terminal may repeat: ask once the window is large enough
  bool screen_taken_ = false;
  bool have_frame_ = false;
  bool too_small_ = false;
  bool ended_while_too_small_ = false;
  bool closed_ = false;
  std::string out_;
  std::vector<TerminalEvent> events_;
};

// Milliseconds of CLOCK_MONOTONIC.
[[nodiscard]] std::int64_t monotonic_ms();

}  // namespace platform::frontends::terminal
