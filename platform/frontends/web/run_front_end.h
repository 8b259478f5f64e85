#pragma once
// The front end of a run in the browser: the PC's screen goes to the page as changed
// cells (and the character shapes when they change), keys and pointer events come from
// it, all through the channel to the server (channel.h, protocol.h). It reports a VGA
// with a character generator, as the window does, so that the engine loads its pictures
// and the page draws what the window draws.
//
// Waiting blocks in poll() on the channel and the interruption descriptor, without a
// time-out of its own: blinking happens in the page, so an idle run uses no CPU. The run
// ends when the server closes the channel (the tab was closed) or on SIGINT, SIGTERM or
// SIGHUP.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/frontends/web/screen_update.h"
#include "platform/frontends/window/layout.h"
#include "platform/pc/frontend.h"

namespace platform::frontends::web {

using pc::AdapterKind;
using pc::Frame;
using pc::FrontEnd;
using pc::InputQueue;
using pc::WaitResult;

class RunFrontEnd final : public FrontEnd {
 public:
  // `fd` is the channel; it stays open (the session sends its last message after the
  // front end is gone).
  explicit RunFrontEnd(int fd);
  ~RunFrontEnd() override;
  RunFrontEnd(const RunFrontEnd&) = delete;
  RunFrontEnd& operator=(const RunFrontEnd&) = delete;

  void present(const Frame& frame) override;
  WaitResult wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) override;
  [[nodiscard]] std::optional<WaitResult> pending_end() override;
  void beep() override;
  [[nodiscard]] bool has_mouse() const override { return true; }
  [[nodiscard]] AdapterKind adapter_kind() const override { return AdapterKind::vga; }
  [[nodiscard]] CharacterGenerator* character_generator() override { return &font_; }

  // Bytes sent to the page so far (the benchmark weighs them).
  [[nodiscard]] std::uint64_t bytes_sent() const { return bytes_sent_; }

  // A message from the page into keystrokes and mouse events (public for the tests and
  // the fuzz target); anything it cannot read is dropped.
  void take(std::span<const std::uint8_t> message, InputQueue& queue);

 protected:
  [[nodiscard]] std::int64_t now_cs() const override;

 private:
  void send(const std::string& message);

  int fd_;
  bool gone_ = false;  // the server closed the channel
  CharacterGenerator font_;
  std::uint64_t sent_font_changes_ = ~std::uint64_t{0};
  Glyphs sent_glyphs_{};  // what the page has
  std::array<std::uint8_t, pc::video::screen_bytes> shown_{};
  ScreenState shown_state_{};
  bool shown_anything_ = false;
  window::MouseTracker tracker_;
  std::uint64_t bytes_sent_ = 0;
};

}  // namespace platform::frontends::web
