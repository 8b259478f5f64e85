#pragma once
// The window front end: the emulated PC's screen as a VGA shows it, in a window of its
// own (SDL2). 720 x 400 pixels drawn from the adapter's character generator, scaled by
// a whole number to the window and letterboxed; keys become BIOS keystrokes, the mouse
// driver coordinates and mickeys; the beep is a square wave; closing the window is
// ALT-X. It reports a VGA, so the engine loads its pictures.
//
// Waiting blocks in SDL_WaitEventTimeout until an event, the caller's time-out or the
// next blink of something that blinks: an idle window uses no CPU. Only the part of the
// picture that changed goes to the window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/frontends/window/beeper.h"
#include "platform/frontends/window/layout.h"
#include "platform/frontends/window/signal_thread.h"
#include "platform/pc/frontend.h"
#include "platform/pc/vga/frame_renderer.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform::frontends::window {

using pc::AdapterKind;
using pc::CharacterGenerator;
using pc::Frame;
using pc::FrontEnd;
using pc::InputQueue;
using pc::MouseAction;
using pc::MouseEvent;
using pc::WaitResult;

inline constexpr const char* window_title = "ORDALIS";

class WindowFrontEnd final : public FrontEnd {
 public:
  // Opens the window; nullptr with a German message in `error` when there is no display.
  [[nodiscard]] static std::unique_ptr<WindowFrontEnd> open(std::string& error);
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  void present(const Frame& frame) override;
  WaitResult wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) override;
  void beep() override;
  [[nodiscard]] bool has_mouse() const override { return true; }
  [[nodiscard]] AdapterKind adapter_kind() const override { return AdapterKind::vga; }
  [[nodiscard]] CharacterGenerator* character_generator() override { return &font_; }

  // How many pictures were drawn (a test sees that an idle window draws nothing).
  [[nodiscard]] std::uint64_t draws() const { return draws_; }

 protected:
  [[nodiscard]] std::int64_t now_cs() const override;

 private:
  WindowFrontEnd() = default;
  bool create(std::string& error);
  void draw();
  void paint(SDL_Surface& surface, const Viewport& v, int x0, int y0, int x1, int y1);
  void handle(const SDL_Event& e, InputQueue& queue, std::optional<WaitResult>& end);
  void mouse(MouseAction action, int x, int y, int dx, int dy, InputQueue& queue);
  void flush_move(InputQueue& queue);
  void redraw_if_needed();
  [[nodiscard]] Viewport current_viewport() const;
  [[nodiscard]] std::optional<std::int64_t> next_wake_ms(std::optional<std::int64_t> deadline_ms) const;

  std::optional<SignalThread> signals_{std::in_place};  // before SDL starts any thread
  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
  std::uint32_t signal_event_ = 0;

  CharacterGenerator font_;
  std::unique_ptr<pc::vga::Picture> picture_ = std::make_unique<pc::vga::Picture>();
  std::unique_ptr<pc::vga::Picture> shown_ = std::make_unique<pc::vga::Picture>();  // what the window shows
  bool whole_window_ = true;  // the window's contents are not known (new, exposed, resized)
  std::array<std::uint8_t, pc::video::screen_bytes> cells_{};
  Frame frame_{cells_};
  bool have_frame_ = false;
  bool dirty_ = true;
  std::uint64_t drawn_font_changes_ = ~std::uint64_t{0};
  pc::vga::BlinkPhase drawn_phase_{};
  std::uint64_t draws_ = 0;
  bool host_cursor_shown_ = true;

  bool text_taken_ = false;  // the last key took its text input
  std::uint8_t buttons_ = 0;
  MouseTracker tracker_;
  std::optional<MouseEvent> pending_move_;  // moves of one batch of events, merged
  std::unique_ptr<Beeper> beeper_ = std::make_unique<Beeper>();
};

}  // namespace platform::frontends::window
