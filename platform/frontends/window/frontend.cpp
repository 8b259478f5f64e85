/*
 * Runs the window on a single SDL event loop. wait drains SDL's events through handle, which turns
 * them into keystrokes and mouse events on the caller's queue; between batches it lets the beeper
 * close its device and redraws for a blink or a changed font. present stores the frame and draws
 * at once if it differs from the last. draw renders into picture_, compares that with shown_ and
 * paints only the difference, unless whole_window_ says the window's contents are unknown. The
 * other methods rely on create having succeeded, which open ensures.
 */
#include "platform/frontends/window/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/frontends/window/key_translate.h"

namespace platform::frontends::window {

namespace {

std::int64_t ticks_ms() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

constexpr std::uint8_t button_bit(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0x01;
    case SDL_BUTTON_RIGHT: return 0x02;
    case SDL_BUTTON_MIDDLE: return 0x04;
    default: return 0;
  }
}

// Saturates instead of wrapping: 32000 + 1000 gives 32767, not a jump in the opposite direction.
std::int16_t add16(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(std::clamp(int{a} + int{b}, -32768, 32767));
}

bool same_frame(const Frame& a, const Frame& b) {
  return std::equal(a.cells.begin(), a.cells.end(), b.cells.begin()) && a.cursor == b.cursor &&
         a.cursor_visible == b.cursor_visible && a.cursor_shape == b.cursor_shape && a.blink == b.blink &&
         a.monochrome == b.monochrome && a.mouse_installed == b.mouse_installed &&
         a.pointer_visible == b.pointer_visible && a.pointer_row == b.pointer_row && a.pointer_col == b.pointer_col;
}

// A first window of the largest whole scale that leaves a tenth of the screen free.
int initial_scale() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
  // A 1920 x 1080 desktop gives min(1728 / 720, 972 / 400) = 2. A desktop too small for even one
  // whole picture still gets scale 1.
  return std::max(1, std::min(mode.w * 9 / 10 / pc::vga::frame_width, mode.h * 9 / 10 / pc::vga::frame_height));
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(std::string& error) {
  // The constructor is private, so std::make_unique cannot be used. If create fails, the
  // destructor undoes the steps already taken.
  std::unique_ptr<WindowFrontEnd> w(new WindowFrontEnd());
  if (!w->create(error)) return nullptr;
  return w;
}

bool WindowFrontEnd::create(std::string& error) {
  // Otherwise SDL would catch SIGINT and SIGTERM itself and report them as SDL_QUIT, which handle
  // turns into ALT-X rather than into a signal result.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // By default SDL sends SDL_QUIT after the last window's close event; one click on the close box
  // would then queue ALT-X twice.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's own framebuffer (shared memory on X11), not a 3D driver's: a few changed
  // cells are copied and nothing else runs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("Kein Fenster möglich: ") + SDL_GetError();
    return false;
  }
  // From here on the destructor calls SDL_Quit, also on the error returns below.
  sdl_ = true;
  // Without a desktop SDL falls back to drivers that show nothing (offscreen, dummy) or
  // take over the console (KMSDRM); unless the user asks for one of them, that is no window.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!std::getenv("SDL_VIDEODRIVER") && driver != "x11" && driver != "wayland") {
    error = "Kein Fenster möglich: keine grafische Oberfläche (DISPLAY oder WAYLAND_DISPLAY ist nicht gesetzt).";
    return false;
  }
  signal_event_ = SDL_RegisterEvents(1);
  const std::uint32_t event_type = signal_event_;
  // The signal travels as an SDL event, so it also wakes a wait that is blocked inside SDL. The
  // event type is captured by value, so the callback uses nothing of this object.
  signals_->start([event_type](int sig) {
    SDL_Event e{};
    e.type = event_type;
    e.user.code = sig;
    SDL_PushEvent(&e);
  });
  const int scale = initial_scale();
  window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pc::vga::frame_width * scale,
                             pc::vga::frame_height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) SDL_SetWindowMinimumSize(window_, pc::vga::frame_width, pc::vga::frame_height);
  // Asking for the surface now lets a failure be reported by open instead of showing up at the
  // first draw.
  if (!window_ || !SDL_GetWindowSurface(window_)) {
    error = std::string("Kein Fenster möglich: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

WindowFrontEnd::~WindowFrontEnd() {
  // The beeper closes its audio device and the signal callback, which pushes SDL events, goes away
  // before SDL_Quit ends the library they both use.
  beeper_.reset();
  signals_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_) SDL_Quit();
}

std::int64_t WindowFrontEnd::now_cs() const { return ticks_ms() / 10; }

void WindowFrontEnd::present(const Frame& frame) {
  // Must come before frame_ and cells_ are overwritten, since it compares with the previous frame.
  if (!have_frame_ || !same_frame(frame, frame_)) dirty_ = true;
  std::copy(frame.cells.begin(), frame.cells.end(), cells_.begin());
  frame_ = frame;
  frame_.cells = cells_;
  have_frame_ = true;
  // The window system's pointer while no program uses the mouse; the PC's own after.
  const bool host_cursor = !frame_.mouse_installed;
  if (host_cursor != host_cursor_shown_) {
    SDL_ShowCursor(host_cursor ? SDL_ENABLE : SDL_DISABLE);
    host_cursor_shown_ = host_cursor;
  }
  redraw_if_needed();
}

void WindowFrontEnd::redraw_if_needed() {
  if (!have_frame_) return;
  const pc::vga::BlinkPhase phase = pc::vga::blink_phase(ticks_ms());
  // A new phase counts only if the frame has something that blinks; otherwise an idle window would
  // be redrawn at every phase change.
  const bool blink_changed = phase != drawn_phase_ && pc::vga::frame_blinks(frame_);
  // The program writes glyphs straight into font_ through character_generator(), without a call to
  // this class, so the change counter is what reveals them.
  if (dirty_ || blink_changed || font_.changes() != drawn_font_changes_) draw();
}

Viewport WindowFrontEnd::current_viewport() const {
  int w = pc::vga::frame_width;
  int h = pc::vga::frame_height;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return viewport(w, h);
}

// Pixels x0..x1-1, y0..y1-1 of the picture into the window's surface, each as a square of
// the scale.
void WindowFrontEnd::paint(SDL_Surface& surface, const Viewport& v, int x0, int y0, int x1, int y1) {
  std::array<Uint32, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(surface.format, pc::video::palette[i].r, pc::video::palette[i].g, pc::video::palette[i].b);
  const int s = v.scale;
  if (surface.format->BytesPerPixel != 4) {  // rare: one rectangle per picture pixel
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        SDL_Rect r{v.x + x * s, v.y + y * s, s, s};
        SDL_FillRect(&surface, &r, colours[picture_->at(x, y) & 0x0F]);
      }
    return;
  }
  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return;
  for (int y = y0; y < y1; ++y) {
    for (int dy = 0; dy < s; ++dy) {
      // Rows and, below, columns that fall outside the surface are skipped, so a surface smaller
      // than the scaled picture is not written past its edges.
      const int sy = v.y + y * s + dy;
      if (sy < 0 || sy >= surface.h) continue;
      // The pitch is in bytes and may exceed the width times 4, so the row is found by byte
      // arithmetic before the cast to pixels.
      auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface.pixels) + sy * surface.pitch);
      for (int x = x0; x < x1; ++x) {
        const Uint32 c = colours[picture_->at(x, y) & 0x0F];
        for (int dx = 0; dx < s; ++dx) {
          const int sx = v.x + x * s + dx;
          if (sx >= 0 && sx < surface.w) row[sx] = c;
        }
      }
    }
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

void WindowFrontEnd::draw() {
  // Taken once, so that drawn_phase_ records the phase that was really rendered even if it changes
  // while drawing.
  const pc::vga::BlinkPhase phase = pc::vga::blink_phase(ticks_ms());
  pc::vga::render_frame(frame_, font_, phase, *picture_);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // anew after a change of size
  if (surface) {
    const Viewport v = current_viewport();
    if (whole_window_) {
      // Blackens the border around the picture, which paint does not touch.
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      paint(*surface, v, 0, 0, pc::vga::frame_width, pc::vga::frame_height);
      SDL_UpdateWindowSurface(window_);
    } else {
      // The rectangle around every pixel that differs from what the window shows.
      int x0 = pc::vga::frame_width, y0 = pc::vga::frame_height, x1 = 0, y1 = 0;
      for (int y = 0; y < pc::vga::frame_height; ++y) {
        const auto line = static_cast<std::size_t>(y * pc::vga::frame_width);
        const auto* now = picture_->pixels.data() + line;
        const auto* was = shown_->pixels.data() + line;
        if (std::equal(now, now + pc::vga::frame_width, was)) continue;
        y0 = std::min(y0, y);
        y1 = y + 1;
        for (int x = 0; x < pc::vga::frame_width; ++x)
          if (now[x] != was[x]) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
          }
      }
      // When no line differed, x0 is still the full width and x1 is 0, so nothing is painted. If
      // all pixels of the cell in row 3, column 9 (from 0) changed, the rectangle is x 81 to 90
      // and y 48 to 64, which is 18 x 32 window pixels at scale 2.
      if (x0 < x1) {
        paint(*surface, v, x0, y0, x1, y1);
        const SDL_Rect r{v.x + x0 * v.scale, v.y + y0 * v.scale, (x1 - x0) * v.scale, (y1 - y0) * v.scale};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
      }
    }
    *shown_ = *picture_;
    whole_window_ = false;
  }
  ++draws_;
  dirty_ = false;
  drawn_phase_ = phase;
  drawn_font_changes_ = font_.changes();
}

void WindowFrontEnd::beep() { beeper_->beep(ticks_ms()); }

// Called before any other input is queued, so that a movement stays ahead of the key or click that
// followed it.
void WindowFrontEnd::flush_move(InputQueue& queue) {
  if (!pending_move_) return;
  queue.push(*pending_move_);
  pending_move_.reset();
}

void WindowFrontEnd::mouse(MouseAction action, int x, int y, int dx, int dy, InputQueue& queue) {
  // Window points to the drawable's pixels (they differ on high-density screens).
  int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
  // Both sizes are divisors below and must not be 0.
  win_w = std::max(win_w, 1);
  win_h = std::max(win_h, 1);
  const Viewport v = current_viewport();
  // With a window 720 points wide and a drawable of 1440 pixels, x = 100 becomes 200. The relative
  // movement is converted in the same way.
  const PicturePoint at = picture_point(v, x * out_w / win_w, y * out_h / win_h);
  MouseEvent e = tracker_.event(action, buttons_, at, dx * out_w / win_w, dy * out_h / win_h, v.scale);
  if (action == MouseAction::move) {
    // Moves with the same buttons merge: the newest position stands and the mickeys add up, so 3
    // and then 5 to the right become one move of 8. If the buttons differ, the older move is
    // queued on its own.
    if (pending_move_ && pending_move_->buttons == e.buttons) {
      e.detail->mickeys_x = add16(e.detail->mickeys_x, pending_move_->detail->mickeys_x);
      e.detail->mickeys_y = add16(e.detail->mickeys_y, pending_move_->detail->mickeys_y);
    } else {
      flush_move(queue);
    }
    pending_move_ = e;
    return;
  }
  flush_move(queue);
  queue.push(e);
}

void WindowFrontEnd::handle(const SDL_Event& e, InputQueue& queue, std::optional<WaitResult>& end) {
  // The type is registered at run time, so it cannot be a case label.
  if (e.type == signal_event_) {
    end = WaitResult::signalled(e.user.code);
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN: {
      const KeyResult r = key_down(e.key.keysym.sym, e.key.keysym.mod);
      // SDL may report a key press and then text for the same key. If key_down has claimed that
      // text, the next SDL_TEXTINPUT is dropped, so the key does not count twice.
      text_taken_ = r.takes_text;
      if (r.key) {
        flush_move(queue);
        queue.push(*r.key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (text_taken_) {
        text_taken_ = false;
        break;
      }
      flush_move(queue);
      for (const auto& k : text_keys(e.text.text)) queue.push(k);
      break;
    case SDL_MOUSEMOTION: mouse(MouseAction::move, e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel, queue); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const std::uint8_t bit = button_bit(e.button.button);
      if (bit == 0) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Updated before the event is built, so the event carries the state after the click: with
      // left held (0x01), pressing right gives 0x03, and then releasing left gives 0x02.
      buttons_ = static_cast<std::uint8_t>(down ? (buttons_ | bit) : (buttons_ & ~bit));
      mouse(down ? MouseAction::press : MouseAction::release, e.button.x, e.button.y, 0, 0, queue);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        flush_move(queue);
        queue.push(pc::keys::alt('x'));
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        // dirty_ makes redraw_if_needed draw at all; whole_window_ makes draw ignore shown_, which
        // no longer matches the window.
        dirty_ = true;  // draw the whole window again
        whole_window_ = true;
      }
      break;
    case SDL_QUIT:  // the system asks the program to end (not the window's close box)
      flush_move(queue);
      queue.push(pc::keys::alt('x'));
      break;
    default: break;
  }
}

std::optional<std::int64_t> WindowFrontEnd::next_wake_ms(std::optional<std::int64_t> deadline_ms) const {
  std::optional<std::int64_t> wake = deadline_ms;
  // An empty wake means no limit so far, so the first time given is taken as it is. If it stays
  // empty, wait blocks until an event comes.
  auto earliest = [&wake](std::int64_t t) { wake = wake ? std::min(*wake, t) : t; };
  if (have_frame_ && pc::vga::frame_blinks(frame_)) earliest(pc::vga::next_blink_change_ms(ticks_ms()));
  if (const auto b = beeper_->deadline_ms()) earliest(*b);
  return wake;
}

WaitResult WindowFrontEnd::wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) {
  // The queue may already hold input, so only growth beyond this size counts as new.
  const std::size_t before = queue.size();
  std::optional<std::int64_t> deadline;
  // Hundredths of a second to milliseconds: 5 gives 50. A negative time-out counts as 0, which
  // still polls the waiting events once.
  if (timeout_cs) deadline = ticks_ms() + std::max<std::int64_t>(*timeout_cs, 0) * 10;
  std::optional<WaitResult> end;
  for (;;) {
    SDL_Event e;
    while (!end && SDL_PollEvent(&e)) handle(e, queue, end);
    // The batch is drained, so its merged movement goes out now, before the checks below look at
    // the queue.
    flush_move(queue);
    // A signal takes precedence over input, and input over the time-out; events already queued
    // stay in the queue.
    if (end) return *end;
    const std::int64_t now = ticks_ms();
    beeper_->tick(now);
    redraw_if_needed();
    if (queue.size() > before) return WaitResult::got_input();
    if (deadline && now >= *deadline) return WaitResult::timed_out();
    const auto wake = next_wake_ms(deadline);
    // The wake time can already be past, for instance when the beeper's deadline is over but
    // samples are still queued. At least 1 ms keeps the loop from spinning, and the upper bound
    // fits SDL's int.
    const int got = wake ? SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<std::int64_t>(*wake - now, 1, INT_MAX)))
                         : SDL_WaitEvent(&e);
    // SDL has already removed this event from its queue, so it must be handled here; those behind
    // it are polled in the next round.
    if (got) handle(e, queue, end);
  }
}

}  // namespace platform::frontends::window
