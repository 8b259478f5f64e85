#pragma once
// The terminal front end: shows the machine's visible page as 80 x 25 cells at the top
// left of the user's terminal and turns the terminal's keys and mouse reports into PC
// input. Waiting blocks in poll() on the terminal and the signal pipe; it never spins.
// A terminal smaller than 80 x 25 shows a short message in place of the screen until it
// is large enough again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/terminal/decoder.h"
#include "platform/terminal/profile.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"

namespace platform::terminal {

inline constexpr std::string_view too_small_message = "Fenster zu klein: 80 × 25 nötig";
inline constexpr int terminal_lost_exit_code = 129;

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
  [[nodiscard]] bool has_mouse() const override { return true; }

  // Restores the terminal now (also done by the destructor).
  void close();
  [[nodiscard]] bool too_small() const { return too_small_; }
  [[nodiscard]] const Renderer& renderer() const { return renderer_; }

 protected:
  [[nodiscard]] std::int64_t now_cs() const override;

 private:
  void draw();
  void check_size();
  void resume();
  bool handle_signals(WaitResult& end);
  void deliver(InputQueue& queue);

  SignalWatch signals_;
  Tty tty_;
  Renderer renderer_;
  InputDecoder decoder_;
  Screen screen_{};
  bool have_frame_ = false;
  bool too_small_ = false;
  bool closed_ = false;
  std::string out_;
  std::vector<TerminalEvent> events_;
};

// Milliseconds of CLOCK_MONOTONIC.
[[nodiscard]] std::int64_t monotonic_ms();

}  // namespace platform::terminal
