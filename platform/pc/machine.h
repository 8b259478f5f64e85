#pragma once
// The emulated PC that the programs run on: video adapter, keyboard BIOS, mouse driver,
// clock, speaker, printer port, console, process environment and the calls of programs
// and modules by name. A front end shows its screen and feeds its input.
//
// Waiting never spins: wait_for_input() and pause() hand the screen to the front end and
// block there until input arrives or the time is over.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/printing/port.h"
#include "platform/runtime/programs.h"
#include "platform/runtime/shipped_files.h"

namespace platform::pc {

using printing::PrinterPort;
using runtime::ModuleLoader;
using runtime::ProgramRegistry;
using runtime::shipped_files;

// Thrown by Machine::end_run to unwind to the top of the run, where the front end is
// restored and the message shown. Not derived from std::exception on purpose, so that no
// general handler swallows it.
struct RunEnded {
  int exit_code = 0;
  std::string message;
};

class Machine {
 public:
  // All references must outlive the machine. `module_dir` is where loadable modules are
  // looked for (normally the program's own, beside it or installed: shipped_files.h).
  Machine(FrontEnd& front_end, Clock& clock, PrinterPort& printer, std::vector<std::string> environment,
          std::filesystem::path module_dir = shipped_files().modules);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  [[nodiscard]] VideoAdapter& video() { return video_; }
  [[nodiscard]] const VideoAdapter& video() const { return video_; }
  [[nodiscard]] KeyboardBios& keyboard() { return keyboard_; }
  [[nodiscard]] MouseDriver& mouse() { return mouse_; }
  [[nodiscard]] Console& console() { return console_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }
  [[nodiscard]] PrinterPort& printer() { return printer_; }
  [[nodiscard]] ProgramRegistry& programs() { return programs_; }
  [[nodiscard]] ModuleLoader& modules() { return modules_; }
  [[nodiscard]] FrontEnd& front_end() { return front_end_; }

  // The process environment, one "NAME=value" string each, in order.
  [[nodiscard]] std::span<const std::string> environment() const { return environment_; }

  // Date and time of day as DOS gives them.
  [[nodiscard]] LocalTime now() const { return clock_.local_time(); }
  [[nodiscard]] std::int32_t time_of_day_cs() const { return platform::pc::time_of_day_cs(now()); }

  // The speaker: a short beep.
  void beep();

  // Hands the visible page to the front end.
  void present();
  // The screen as the user should see it now (what present() hands over).
  [[nodiscard]] Frame frame() const;

  // Blocks until input is waiting or `timeout_cs` hundredths have passed (nullopt: no
  // limit). Returns true when input is waiting. Returns at once when input is already
  // waiting. Ends the run (RunEnded) when the front end says so.
  bool wait_for_input(std::optional<std::int64_t> timeout_cs);
  // Lets `cs` hundredths pass; input arriving meanwhile is kept.
  void pause(std::int64_t cs);

  // Ends the run: throws RunEnded, which the top of the program turns into the exit.
  [[noreturn]] void end_run(int exit_code, std::string message = {});
  // Ends the run now when the front end has an end pending (see FrontEnd::pending_end).
  void end_if_pending();

  // The input as it arrives from the front end (also for tests to inject events).
  [[nodiscard]] InputQueue& input() { return input_; }

 private:
  friend class KeyboardBios;
  friend class MouseDriver;
  // Drops mouse events nobody takes (driver not reset) and makes sure a mouse event at
  // the front that no one reads cannot block the keys behind it.
  void settle_input();
  void handle(const WaitResult& r);

  FrontEnd& front_end_;
  const Clock& clock_;
  PrinterPort& printer_;
  std::vector<std::string> environment_;
  VideoAdapter video_;
  KeyboardBios keyboard_;
  MouseDriver mouse_;
  Console console_;
  ProgramRegistry programs_;
  ModuleLoader modules_;
  InputQueue input_;
  std::size_t stalled_waits_ = 0;  // waits that returned at once with the same mouse event in front
};

// The environment of this process as "NAME=value" strings.
[[nodiscard]] std::vector<std::string> process_environment();

}  // namespace platform::pc
