// Start and end of the engine, screen bounds, the environment and screen images.
#include <algorithm>
#include <cstdlib>

#include "forms/engine/state.h"

namespace forms {

namespace {
using detail::set_status;
namespace video = platform::pc::video;

constexpr std::uint8_t mouse_setup_mode = 6;  // 640 x 200 graphics: the driver works in its coordinates
constexpr std::uint16_t mouse_present = 0xFFFF;
constexpr std::uint16_t mouse_sensitivity = 50;
constexpr std::int64_t exp_wait_cs = 200;
}  // namespace

namespace detail {

Fit fit_check(fields::Position origin, int height, int width, int rows, int cols) {
  // The last cell used is start + size - 1: with bound 25, size 5 fits from 21 (21 + 4 = 25) but
  // not from 22.
  auto fits = [](int start, int size, int bound) { return start >= 1 && start + size - 1 <= bound; };
  auto correct = [](int start, int size, int bound) {
    // Moves the mask back until it ends on the bound: start 22, size 5, bound 25 gives 20 + 1 =
    // 21. A start of 0 or less becomes 1.
    if (start + size - 1 > bound) start = std::abs(bound - size) + 1;
    return std::max(start, 1);
  };
  if (fits(origin.row, height, rows) && fits(origin.col, width, cols)) return {true, origin};
  return {false, {correct(origin.row, height, rows), correct(origin.col, width, cols)}};
}

}  // namespace detail

Rarevoz::Rarevoz(platform::pc::Machine& machine) : machine_(machine), state_(std::make_unique<State>(machine)) {}
// Defaulted here, where State is a complete type, because unique_ptr cannot delete an incomplete
// one.
Rarevoz::~Rarevoz() = default;

bool Rarevoz::initialised() const { return state_->d.initialised; }

std::optional<mask::Record> Rarevoz::State::current_record(Status st, detail::ConstMask mask) const {
  if (!d.current.valid) {
    set_status(st, status::no_current_object);
    return std::nullopt;
  }
  const auto r = mask::decode(mask, d.current.offset);
  // An offset that no longer decodes, or that lands on a record other than an object, ends in
  // bad_record, so callers may dereference a returned record as an object.
  if (!r || !r->is_object()) {
    set_status(st, status::bad_record);
    return std::nullopt;
  }
  return r;
}

std::optional<detail::Origin> Rarevoz::State::place(Status st, Field<4> position, detail::ConstMask mask,
                                                    detail::Header& h, Correct correct) const {
  if (!detail::read_header(mask, h)) {
    set_status(st, status::bad_record);
    return std::nullopt;
  }
  const auto fit = detail::fit_check(fields::read_position(position), h.height, h.width, d.rows, d.cols);
  if (!fit.fits) {
    // The corrected origin is written back, but the call still fails with does_not_fit; the caller
    // has to call again with the new position.
    if (correct == Correct::yes) fields::write_position(position, fit.corrected);
    set_status(st, status::does_not_fit);
    return std::nullopt;
  }
  // When the mask fits, fit_check returns the requested origin in `corrected`, so this is the
  // position unchanged.
  return detail::Origin{fit.corrected.row, fit.corrected.col};
}

bool Rarevoz::State::reset_mouse() {
  auto& video = machine.video();
  auto& mouse = machine.mouse();
  // The driver is reset while the BIOS shows a 640 x 200 mode, so that it reports 8 x 8
  // units per text cell.
  const std::uint8_t mode = video.mode();
  video.poke_mode_byte(mouse_setup_mode);
  const std::uint16_t answer = mouse.reset();
  // The real mode goes back before the answer is tested, so the byte is right again even when no
  // driver answers.
  video.poke_mode_byte(mode);
  if (answer != mouse_present) return false;
  mouse.set_sensitivity(mouse_sensitivity, mouse_sensitivity, mouse_sensitivity);
  const auto m = mouse.read();
  // The driver's present buttons and position replace whatever was recorded before the reset, for
  // the engine's state and the drawn pointer alike.
  d.buttons = static_cast<std::uint8_t>(m.buttons);
  const auto [row, col] = m.cell();
  d.pointer = {row, col};
  pointer.reset(m.x, m.y);
  return true;
}

void Rarevoz::rarevoz(Status st, Field<4> options) {
  auto& s = *state_;
  auto& video = machine_.video();
  // A repeated call first undoes the earlier one. This must come before Data is cleared, which
  // holds the saved cursor; without it the hidden cursor shape would be read below as the one to
  // restore.
  if (s.d.initialised) {
    s.pointer.lift();
    s.shapes.stop();
    video.set_cursor_shape(s.d.saved_shape);
    video.set_cursor(s.d.start_page, s.d.saved_cursor);
  }
  s.d = detail::Data{};
  std::copy(options.begin(), options.end(), s.d.options.bytes.begin());
  s.d.initialised = true;
  s.d.keys.reset();
  set_status(st, status::ok);

  switch (video.mode()) {
    case video::mode_bw_text:
    case video::mode_colour_text: s.d.video_memory = true; break;
    case video::mode_mono_text:
      s.d.video_memory = true;
      // Monochrome text is switched to BIOS output whatever the caller asked, while video_memory
      // stays true, so the start screen can still be saved.
      s.d.options.bytes[0] = '0';
      break;
    default:
      s.d.video_memory = false;
      // Other modes work only through the BIOS. A request for direct output is refused with
      // initialised set back to false, so later calls answer not_initialised and nothing has to be
      // restored.
      if (s.d.options.direct()) {
        s.d.initialised = false;
        set_status(st, status::video_mode);
        return;
      }
  }
  // Read before the cursor is changed below, because end() and a repeated rarevoz write these
  // values back.
  s.d.start_page = video.active_page();
  s.d.saved_cursor = video.cursor(s.d.start_page);
  s.d.saved_shape = video.cursor_shape();
  video.set_blink(false);

  if (s.d.options.direct()) {
    s.shapes.start(s.d.options.pictures(), s.d.options.mouse());
    // The engine shows the text cursor itself; the hardware cursor stays out of the way.
    auto hidden = s.d.saved_shape;
    hidden.start |= platform::pc::CursorShape::hidden_bit;
    video.set_cursor_shape(hidden);
  } else {
    // Pictures need direct output. Only the engine's copy of the option changes here; the caller's
    // field keeps its value.
    s.d.options.bytes[3] = '0';
    s.shapes.stop();
  }
  s.screen.configure(s.d.options.direct() ? detail::OutputPath::direct : detail::OutputPath::bios, s.d.video_memory);

  // The driver is touched only when the mouse was asked for. If it does not answer, the option is
  // cleared in the caller's field too, which is how the caller learns of it: the status stays ok.
  if (s.d.options.mouse() && !s.reset_mouse()) {
    s.d.options.bytes[2] = '0';
    options[2] = '0';
    s.shapes.no_mouse();
  }
  // Comes after configure, which tells the screen whether video memory can be reached.
  s.screen.save_start_screen();
}

// Both endings give back the glyphs, blinking and the cursor shape. The cursor position returns
// only with the start screen it belongs to; with keep_screen it stays where it is. The pointer is
// lifted first, while its characters still have their redefined shapes.
void Rarevoz::State::end(Ending how) {
  auto& video = machine.video();
  pointer.lift();
  if (how == Ending::restore_screen) screen.restore_start_screen();
  shapes.stop();
  if (d.options.mouse() && machine.mouse().pointer_visible()) machine.mouse().hide_pointer();
  video.set_blink(true);
  video.set_cursor_shape(d.saved_shape);
  if (how == Ending::restore_screen) video.set_cursor(d.start_page, d.saved_cursor);
  d.initialised = false;
}

void Rarevoz::fdend(Status st) {
  if (!state_->begin(st)) return;
  state_->end(State::Ending::restore_screen);
}

void Rarevoz::fd2ndend(Status st) {
  if (!state_->begin(st)) return;
  state_->end(State::Ending::keep_screen);
}

void Rarevoz::fdexp() {
  // The wait of 200 hundredths, two seconds, comes before the test, so it takes place even when
  // the engine is not initialised.
  machine_.pause(exp_wait_cs);
  if (state_->d.initialised) state_->end(State::Ending::restore_screen);
}

void Rarevoz::fdsetbou(Status st, In<4> bounds) {
  if (!state_->begin(st)) return;
  const auto b = fields::read_position(bounds);
  // The bounds are stored even when the status then reports too many columns; place() checks masks
  // against them from now on.
  state_->d.rows = b.row;
  state_->d.cols = b.col;
  if (b.col > detail::screen_cols) set_status(st, status::too_many_columns);
}

void Rarevoz::fdgetcolor(Status st, Field<1> attribute) {
  if (!state_->begin(st)) return;
  attribute[0] = static_cast<char>(state_->d.attr);
}

void Rarevoz::fdsetcolor(Status st, In<1> attribute) {
  if (!state_->begin(st)) return;
  state_->d.attr = static_cast<std::uint8_t>(attribute[0]);
}

void Rarevoz::fdgetscreen(Status st, ScreenImage image) {
  if (!state_->begin(st)) return;
  state_->screen.get_image(image);
}

void Rarevoz::fdputscreen(Status st, ConstScreenImage image) {
  if (!state_->begin(st)) return;
  state_->screen.put_image(image);
}

void Rarevoz::fdstartenv(Status st) {
  if (!state_->begin_quiet(st)) return;
  state_->d.env.active = true;
  // Here `next` is an index counting from 0, so Cursor::start(), which sets a record offset in a
  // mask, is not used.
  state_->d.env.next = 0;
}

void Rarevoz::fdreadenv(Status st, Field<128> line) {
  auto& s = *state_;
  if (!s.begin_quiet(st)) return;
  if (!s.d.env.active) {
    set_status(st, status::no_search);
    return;
  }
  // Blanked before the end is known, so the call that reports end_reached hands back blanks
  // instead of the previous entry.
  fields::blank(line);
  const auto env = machine_.environment();
  // The environment block ends with an empty string.
  std::string_view entry = s.d.env.next < env.size() ? std::string_view(env[s.d.env.next]) : std::string_view{};
  entry = entry.substr(0, entry.find('\0'));
  if (entry.empty()) {
    // The end is reported once; another call without fdstartenv answers no_search.
    s.d.env.active = false;
    set_status(st, status::end_reached);
    return;
  }
  fields::write_text(line, entry);
  ++s.d.env.next;
}

}  // namespace forms
