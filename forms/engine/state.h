#pragma once
// The engine's state between calls, and the helpers every entry point shares.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/engine/draw.h"
#include "forms/engine/editing/entry_editor.h"
#include "forms/engine/editing/keytable.h"
#include "forms/engine/events.h"
#include "forms/engine/fields.h"
#include "forms/engine/mask.h"
#include "forms/engine/pictures.h"
#include "forms/engine/pointer.h"
#include "forms/engine/rarevoz.h"
#include "forms/engine/screen.h"
#include "forms/engine/shapes.h"
#include "forms/engine/walk.h"
#include "platform/pc/machine.h"

namespace forms {

namespace detail {

// The four option bytes as the engine accepted them.
struct Options {
  std::array<char, 4> bytes{'0', '0', '0', '0'};
  [[nodiscard]] bool direct() const { return bytes[0] != '0'; }
  [[nodiscard]] bool mouse() const { return bytes[2] == '1'; }
  [[nodiscard]] bool pictures() const { return bytes[3] == '1'; }
};

// A walk over a mask that goes on from call to call.
struct Cursor {
  bool active = false;
  std::size_t next = mask::first_record;
  void start() {
    active = true;
    next = mask::first_record;
  }
};

// The object the last search, hit test, button or entry found: where its record starts
// and at which origin it was found. Its lengths are read again from the mask each time,
// so a different mask passed by mistake can never make the engine leave its bounds.
struct CurrentObject {
  bool valid = false;
  std::size_t offset = 0;
  Origin origin{};
};

// Everything rarevoz clears.
struct Data {
  bool initialised = false;
  Options options;
  bool video_memory = false;
  std::uint8_t start_page = 0;
  int rows = screen_rows;
  int cols = screen_cols;
  std::uint8_t attr = platform::pc::video::default_attribute;
  editing::KeyTable keys;
  editing::Clipboard clipboard;
  Cursor search;  // fdfindstart / fdfindnext
  Cursor raw;     // fdfindsobj / fdfindobject
  CurrentObject current;
  bool hidden = false;
  platform::pc::CursorPos saved_cursor{};
  platform::pc::CursorShape saved_shape{};
  std::uint8_t buttons = 0;  // mouse buttons held at the last event
  fields::Position pointer{};
  Cursor env;  // index into the environment
};

inline void set_status(Status st, std::string_view code) {
  st[0] = code[0];
  st[1] = code[1];
}

// Fit check of a mask at an origin against the screen bounds. When it does not fit,
// `corrected` is the origin the caller should use instead.
struct Fit {
  bool fits = true;
  fields::Position corrected{};
};
[[nodiscard]] Fit fit_check(fields::Position origin, int height, int width, int rows, int cols);

// How an object being edited is drawn: as in the mask, in its editing look (with the
// text cursor or the focus look), or in the other phase of the editing look's blinking.
enum class Look : std::uint8_t { normal, editing, blinked };

// How the text cursor marks its cell.
enum class CursorKind : std::uint8_t { insert, overwrite, number };

}  // namespace detail

struct Rarevoz::State {
  explicit State(platform::pc::Machine& m)
      : machine(m), screen(m.video()), shapes(m.video()), pointer(m.video(), shapes) {
    screen.set_overlay(&pointer);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  platform::pc::Machine& machine;
  detail::Screen screen;
  detail::Shapes shapes;
  detail::GraphicPointer pointer;
  detail::Data d;

  [[nodiscard]] detail::Painter painter() { return {screen, shapes}; }

  // Every entry point but rarevoz and fdexp: status "00", or "01" when not initialised.
  [[nodiscard]] bool begin(Status st) {
    detail::set_status(st, d.initialised ? status::ok : status::not_initialised);
    return d.initialised;
  }
  // fdstartenv, fdreadenv and fdchoice leave the status as it is on success.
  [[nodiscard]] bool begin_quiet(Status st) {
    if (!d.initialised) detail::set_status(st, status::not_initialised);
    return d.initialised;
  }

  // Drawing hidden for one call when the caller has not hidden it.
  void hide_for_call() {
    if (!d.hidden) screen.hide();
  }
  void show_after_call() {
    if (!d.hidden) screen.show();
  }
  // fdgetkey, fduserentry and fdchoice show the screen before they wait.
  void show_for_input() {
    if (d.hidden) {
      screen.show();
      d.hidden = false;
    }
  }

  // Selects a radio button: every other radio button of the mask becomes "N", and
  // those that were "J" are drawn again.
  void select_radio(MaskBytes mask, const mask::Record& chosen);

  // Waits for one key or mouse event, at most `timeout_cs` hundredths (0: no limit),
  // letting `blink` change the screen when it is due. Blocks in the machine until input
  // arrives or the next time-out or blink is due.
  detail::Event wait_event(int timeout_cs, detail::Blink* blink = nullptr);
  detail::Event read_key();
  std::optional<detail::Event> poll_mouse();
  // The shape check of every poll: when another program has reset the character set,
  // one beep, the mouse reset and the pictures loaded again.
  void check_shapes();
  // Resets the mouse driver in 640 x 200 coordinates and reads where it is; false when
  // no driver answers.
  bool reset_mouse();

  // User entry on one object (fduserentry).
  using InputEnd = detail::InputEnd;
  static std::optional<InputEnd> ends_input(const detail::Event& e, const editing::EditResult& r);
  // `draw(look)` draws the object; `on_key(event)` edits the mask and says how.
  template <class Draw, class OnKey>
  InputEnd input_loop(int timeout_cs, Draw&& draw, OnKey&& on_key);
  InputEnd edit_entry(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs, Field<2> entry_index);
  InputEnd edit_number(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs);
  InputEnd edit_choice(MaskBytes mask, const mask::Record& r, std::uint8_t attr, int timeout_cs);
  // The text cursor at cell `at` of a field of `cells` cells starting at `cell`.
  void show_cursor(int cell, std::size_t cells, std::size_t at, detail::CursorKind kind);
  void hide_cursor();
  // The tick animation: `picture` in the slot on the three cells from `cell`, for a
  // moment.
  void play_tick(int cell, std::uint8_t attr, const detail::Picture& picture);

  // fdend, fd2ndend, fdexp.
  enum class Ending : std::uint8_t { restore_screen, keep_screen };
  void end(Ending how);

  void make_current(std::size_t offset, detail::Origin origin) { d.current = {true, offset, origin}; }
  // One step of the object search (fdfindnext after its status check): the next object
  // from the search position on, made current at `origin`, taking the colour of the colour
  // records passed. nullopt with "06" when no search runs, "05" at the end, "02" at a bad
  // record.
  [[nodiscard]] std::optional<mask::Extent> search_next(Status st, detail::ConstMask mask, detail::Origin origin);
  // The current object's record, read again from `mask`. nullopt with "07" when there is
  // no current object, with "02" when the mask holds no object record there.
  [[nodiscard]] std::optional<mask::Record> current_record(Status st, detail::ConstMask mask) const;

  // Where a mask goes: its origin when it fits at `position` within the screen bounds.
  // Otherwise nullopt with "04", and with `correct` the corrected origin written back.
  // A mask shorter than its header answers "02".
  enum class Correct : bool { no, yes };
  [[nodiscard]] std::optional<detail::Origin> place(Status st, Field<4> position, detail::ConstMask mask,
                                                    detail::Header& h, Correct correct) const;
};

}  // namespace forms
