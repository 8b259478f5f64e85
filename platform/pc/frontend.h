#pragma once
// What a front end does for the emulated PC: show the visible display page, deliver
// keys and mouse events, sound the beep. The headless front end scripts all of this for
// tests; the terminal front end maps it onto the user's terminal.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/pc/input.h"
#include "platform/pc/video.h"

namespace platform::pc {

// The screen as the user should see it now.
struct Frame {
  std::span<const std::uint8_t, video::screen_bytes> cells;  // (character, attribute) pairs, row by row
  CursorPos cursor{};                                        // 0-based
  bool cursor_visible = true;
  CursorShape cursor_shape{};    // the hardware cursor's scan lines
  bool blink = true;             // attribute bit 7 blinks (true) or selects a bright background (false)
  bool monochrome = false;       // mode 7
  bool mouse_installed = false;  // the mouse driver has been reset (a program uses the mouse)
  bool pointer_visible = false;  // the mouse driver's own pointer
  int pointer_row = 1;           // 1-based cell of the pointer
  int pointer_col = 1;
};

struct WaitResult {
  enum class Kind : std::uint8_t {
    input,      // at least one event was added to the queue
    timed_out,  // the time passed without input
    end_run,    // the run must end (signal, terminal gone, test script exhausted)
  };
  Kind kind = Kind::timed_out;
  int exit_code = 0;    // for end_run
  std::string message;  // for end_run: shown to the user after the screen is restored

  [[nodiscard]] static WaitResult got_input() { return {Kind::input, 0, {}}; }
  [[nodiscard]] static WaitResult timed_out() { return {Kind::timed_out, 0, {}}; }
  [[nodiscard]] static WaitResult end(int code, std::string why) { return {Kind::end_run, code, std::move(why)}; }
  // The run ended by SIGINT, SIGTERM or SIGHUP: exit code 128 + signal and the message
  // "Programm beendet durch Signal SIGTERM.".
  [[nodiscard]] static WaitResult signalled(int sig);
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows the frame. Called by the machine before it blocks.
  virtual void present(const Frame& frame) = 0;

  // Blocks until at least one input event has been pushed into `queue`, or until
  // `timeout_cs` hundredths of a second have passed (nullopt: no limit). Must not spin.
  virtual WaitResult wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) = 0;

  // Lets `cs` hundredths of a second pass. Input that arrives meanwhile is queued, not
  // lost. The default waits repeatedly until the time is over.
  virtual WaitResult pause(InputQueue& queue, std::int64_t cs);

  // An end of the run that came while the program did not wait (a terminating signal
  // during a long write), looked for without waiting.
  [[nodiscard]] virtual std::optional<WaitResult> pending_end() { return std::nullopt; }

  virtual void beep() {}
  // Plain console output (CP437, CR and LF as line ends), besides its teletype output on
  // the emulated screen: a front end that has not yet taken over the user's screen shows
  // it there, so that it stays after the run (the banner at start). Default: nothing.
  virtual void console_output(std::string_view /*cp437*/) {}
  [[nodiscard]] virtual bool has_mouse() const { return true; }
  [[nodiscard]] virtual AdapterKind adapter_kind() const { return AdapterKind::none; }
  // Non-null only for front ends that draw glyphs themselves (the window).
  [[nodiscard]] virtual CharacterGenerator* character_generator() { return nullptr; }

 protected:
  // For pause(): the front end's own notion of time.
  [[nodiscard]] virtual std::int64_t now_cs() const = 0;
};

}  // namespace platform::pc
