#pragma once
// What one wait for input delivers: a key, a mouse event or the time-out.
#include <cstdint>
#include <functional>
#include <string_view>

#include "forms/engine/editing/keytable.h"
#include "forms/engine/fields.h"
#include "forms/engine/rarevoz.h"
#include "platform/pc/input.h"

namespace forms::detail {

struct Event {
  enum class Kind : std::uint8_t { key, mouse, time_out };
  Kind kind = Kind::time_out;
  // A key: its BIOS codes, the shift flags after reading it and its function.
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t shift_flags = 0;
  editing::Function function = editing::Function::ignored;
  // A mouse event: "11" pressed, "13" moved with a button held, "15" released, at `cell`.
  std::string_view status{};
  fields::Position cell{};
  std::uint8_t buttons = 0;  // held after the event: bit 0 left, bit 1 right

  static constexpr std::uint8_t left_button = 0x01;
  static constexpr std::uint8_t right_button = 0x02;

  [[nodiscard]] bool is_key() const { return kind == Kind::key; }
  [[nodiscard]] bool shift() const;
  [[nodiscard]] bool plain_ins() const;
};

// How an input ended: the status, and for Enter or an exit key the exit code; a mouse
// event also reports its cell.
struct InputEnd {
  std::string_view status = forms::status::ok;
  int exit_code = 0;
  fields::Position cell{};
  bool mouse = false;
};

// What changes on the screen by itself while the engine waits for input: the focus look
// of a choice item and the text cursor, which alternate with the cell's own look.
struct Blink {
  static constexpr int period_cs = 25;
  std::function<void(bool lit)> draw;  // lit: the editing look, else the cells' own
  std::int64_t due_cs = 0;             // monotonic time of the next change
  bool lit = true;

  void restart(std::int64_t now_cs) {
    lit = true;
    due_cs = now_cs + period_cs;
  }
  // Changes the look when it is due; the hundredths until the next change.
  std::int64_t tick(std::int64_t now_cs) {
    if (now_cs >= due_cs) {
      lit = !lit;
      draw(lit);
      due_cs = now_cs + period_cs;
    }
    return due_cs - now_cs;
  }
};

inline constexpr std::uint8_t ins_scan = platform::pc::keys::ins.scan;
inline constexpr int no_time_out = 0;

}  // namespace forms::detail
