// The calculator window: start, the key loop with pressed buttons, clicks, dragging,
// moving by keys, the help window and the end.
#include "calculator/radedu.h"

#include <optional>
#include <string>

#include "calculator/arithmetic.h"
#include "forms/access/form.h"
#include "forms/access/keys.h"
#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "masks/calculator.h"
#include "platform/pc/machine.h"
#include "platform/runtime/cp437.h"

namespace calculator {

namespace {
using forms::access::EndCode;
using forms::access::EventCode;
using forms::access::KeyNumber;
using forms::access::Text;

constexpr unsigned window_zone = 2;
constexpr unsigned help_zone = 3;
constexpr std::string_view window_mask = masks::calculator::name::radedu;
constexpr std::string_view help_mask = masks::calculator::name::fdchelp;
constexpr std::string_view start_position = "0522";
constexpr std::uint8_t result_attribute = 0x70;  // black on light grey: a result just worked out

// Time-out field values and waits, in hundredths of a second.
constexpr std::string_view no_time_out = "0000";
constexpr std::string_view button_time_out = "0030";
constexpr std::string_view drag_time_out = "0005";
constexpr std::int32_t button_wait_cs = 30;
constexpr std::int32_t redraw_wait_cs = 5;

// Window limits for moving by keys.
constexpr unsigned top_row = 1, bottom_row = 10, left_col = 1, right_col = 35;

constexpr std::size_t button_name_length = 10;  // of the button drawn pressed
constexpr std::size_t max_scan_steps = forms::mask::buffer_size;

constexpr std::string_view field_name(Field f) {
  switch (f) {
    case Field::display: return "ausgabe";
    case Field::operation: return "rechenkennzeichen";
    case Field::memory: return "memorykennzeichen";
  }
  return "";
}

// Buttons that keys without a character of their own stand for.
constexpr std::string_view button_of_key(KeyNumber key) {
  switch (key) {
    case KeyNumber::f1: return "hilfe";
    case KeyNumber::esc: return "ende";
    case KeyNumber::f5: return "MC";
    case KeyNumber::f6: return "MR";
    case KeyNumber::f7: return "M-";
    case KeyNumber::f8: return "M+";
    default: return "";
  }
}

// Buttons whose click stands for a key number.
constexpr KeyNumber key_of_button(std::string_view name) {
  if (name == "MC") return KeyNumber::f5;
  if (name == "MR") return KeyNumber::f6;
  if (name == "M-") return KeyNumber::f7;
  if (name == "M+") return KeyNumber::f8;
  if (name == "hilfe") return KeyNumber::f1;
  return KeyNumber::none;
}

class Radedu final : public platform::runtime::Program {
 public:
  Radedu(platform::pc::Machine& machine, forms::Rarevoz& engine)
      : engine_(machine, &engine), tm_(engine_, masks::calculator::all()) {}

  int call(std::span<char> parameter) override;

 private:
  enum class Next : std::uint8_t { go_on, end };

  void start();
  void run();
  void end();
  // The single character the value stands for, upper-cased ("7", "+", the root sign).
  [[nodiscard]] std::optional<Key> value_key() const;
  void press_button(std::string_view name);
  void release_button();
  Next click();
  void drag();
  void move(KeyNumber key);
  void help();
  void open(unsigned zone, std::string_view name);
  void restore_caller_screen();
  void show(const Output& out);

  [[nodiscard]] forms::Status status() { return tm_.status.span(); }
  [[nodiscard]] forms::MaskBytes mask() { return tm_.mask; }

  forms::access::ProgramEngineCalls engine_;
  forms::access::Termpr tm_;
  forms::access::Form form_{tm_};
  Arithmetic calc_;
  std::array<std::uint8_t, platform::pc::video::screen_bytes> saved_screen_{};
  Text<4> position_{start_position};  // where the window stands
  Text<button_name_length> pressed_name_{};
  bool pressed_ = false;  // a button is drawn pressed
};

int Radedu::call(std::span<char>) {
  start();
  run();
  end();
  return tm_.return_code;
}

void Radedu::start() {
  tm_.start_flag = ' ';  // set again by tmstart when this call starts the engine
  tm_.tmstart();
  calc_ = Arithmetic{};
  tm_.help.library.blank();  // F1 comes to the calculator, not to the help module
  pressed_ = false;
  pressed_name_.blank();
  tm_.timeout = no_time_out;
  engine_.fdgetscreen(status(), saved_screen_);
  position_ = start_position;
  open(window_zone, window_mask);
  Output out;
  out.add(Field::display, {calc_.display().data(), calc_.display().size()});
  show(out);
}

void Radedu::run() {
  for (;;) {
    tm_.value.blank();
    tm_.set_zone(window_zone);
    tm_.tmwaitkey();
    tm_.timeout = no_time_out;
    if (pressed_) release_button();
    for (char& c : tm_.value.bytes) c = platform::runtime::cp437::to_upper(c);
    if (tm_.value == "W") tm_.value = std::string_view(&root_sign, 1);
    if (tm_.value == "P") tm_.value = "%";
    if (tm_.end() == EndCode::enter) tm_.value = "=";
    if (tm_.event() == EventCode::time_out) continue;

    const std::optional<Key> typed = value_key();
    if (const std::string_view b = button_of_key(tm_.key()); !b.empty()) {
      press_button(b);
    } else if (typed) {
      press_button(tm_.value.trimmed());
    } else if (tm_.key() == KeyNumber::object_click) {
      if (click() == Next::end) return;
    }
    position_ = tm_.zone(window_zone).position;

    const std::optional<Key> k = value_key();  // a click may have set the value
    if (k && is_entry_key(*k)) show(calc_.press(*k));
    switch (const KeyNumber key = tm_.key(); key) {
      case KeyNumber::object_click: continue;
      case KeyNumber::esc: tm_.tmdelaywait(); return;
      case KeyNumber::f1:
        tm_.tmdelaywait();
        help();
        continue;
      case KeyNumber::f3:
      case KeyNumber::f4:
      case KeyNumber::f9:
      case KeyNumber::f10: move(key); continue;
      case KeyNumber::f5: show(calc_.press(Key::memory_clear)); continue;
      case KeyNumber::f6: show(calc_.press(Key::memory_recall)); continue;
      case KeyNumber::f7: show(calc_.press(Key::memory_minus)); continue;
      case KeyNumber::f8: show(calc_.press(Key::memory_plus)); continue;
      default: break;
    }
    if (k && !is_entry_key(*k)) show(calc_.press(*k));
  }
}

void Radedu::end() {
  engine_.fdputscreen(status(), saved_screen_);
  engine_.fdshowscreen(status());  // the caller's screen is seen at once, not only at its next wait
  if (tm_.start_flag == 'J') engine_.fdend(status());
}

std::optional<Key> Radedu::value_key() const {
  const std::string_view v = tm_.value.trimmed();
  if (v.size() != 1) return std::nullopt;
  return key_for(v[0]);
}

// The button is drawn pressed until the next key, or for 30 hundredths when none comes.
void Radedu::press_button(std::string_view name) {
  tm_.object_name = name;
  engine_.fdbutdown(status(), tm_.position.span(), mask(), tm_.object_name.span());
  pressed_name_ = name;
  engine_.fdhidescreen(status());
  tm_.timeout = button_time_out;
  tm_.delay_cs = button_wait_cs;
  tm_.tmdelaystart();
  pressed_ = true;
}

// Draws the pressed button raised again: the engine's scan finds it, from where the scan
// stands and once more from the start.
void Radedu::release_button() {
  engine_.fdhidescreen(status());
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < max_scan_steps; ++i) {
      engine_.fdfindnext(status(), tm_.position.span(), mask(), tm_.object_name.span(), tm_.kind.first<1>());
      if (!tm_.ok()) break;
      if (tm_.object_name.view().substr(button_name_length).find_first_not_of(' ') == std::string_view::npos &&
          tm_.object_name.view().substr(0, button_name_length) == pressed_name_.view()) {
        engine_.fdshowfield(status(), mask());
        pressed_ = false;
        return;
      }
    }
    engine_.fdfindstart(status());
  }
  pressed_ = false;
}

Radedu::Next Radedu::click() {
  const auto& hit = tm_.hit_object_name;
  const std::string_view name = hit.trimmed();
  if (name.empty()) return Next::go_on;
  if (hit == "ende") return Next::end;
  if (hit == "move") {
    drag();
    return Next::go_on;
  }
  if (name.size() == 1 && key_for(name[0])) {
    tm_.value = name;  // acts like the typed key
    tm_.set_key(KeyNumber::none);
  } else if (const KeyNumber k = key_of_button(name); k != KeyNumber::none) {
    tm_.set_key(k);
  }
  return Next::go_on;
}

// The window follows the pointer while the button is held and the pointer moves; letting
// go, or holding still for more than 5 hundredths, ends the drag.
void Radedu::drag() {
  for (;;) {
    const forms::access::Input in = form_.wait_key(window_zone, drag_time_out);
    if (in.event != EventCode::drag) break;
    restore_caller_screen();
    tm_.set_zone_position(window_zone, in.pointer);
    form_.show_zone(window_zone);
  }
  tm_.value.blank();
  tm_.set_key(KeyNumber::none);
  tm_.set_event(EventCode::key);
}

void Radedu::move(KeyNumber key) {
  restore_caller_screen();
  unsigned row = Text<2>(position_.view().substr(0, 2)).number();
  unsigned col = Text<2>(position_.view().substr(2, 2)).number();
  if (key == KeyNumber::f3 && row > top_row) --row;
  if (key == KeyNumber::f4 && row < bottom_row) ++row;
  if (key == KeyNumber::f9 && col > left_col) --col;
  if (key == KeyNumber::f10 && col < right_col) ++col;
  Text<4> pos;
  pos.set_number(row * 100 + col);
  tm_.set_zone_position(window_zone, pos);
  form_.show_zone(window_zone);
  form_.clear_keys();  // keys typed while the window moved are dropped
}

// The help window over the calculator, until any key or click.
void Radedu::help() {
  tm_.timeout = no_time_out;
  pressed_ = false;
  open(help_zone, help_mask);
  form_.wait_key(help_zone);
  restore_caller_screen();
  form_.show_zone(window_zone);
}

// The mask loaded into the zone at the window's position and shown.
void Radedu::open(unsigned zone, std::string_view name) {
  form_.load(zone, name, position_.view());
  form_.show_zone(zone);
}

void Radedu::restore_caller_screen() {
  engine_.fdhidescreen(status());
  if (tm_.ok()) {
    tm_.delay_cs = redraw_wait_cs;
    tm_.tmdelaystart();
    tm_.tmdelaywait();
  }
  engine_.fdputscreen(status(), saved_screen_);
}

void Radedu::show(const Output& out) {
  for (const Shown& s : out.items()) {
    if (s.highlighted) {
      form_.show_in(result_attribute, window_zone, field_name(s.field), s.text());
    } else {
      form_.show(window_zone, field_name(s.field), s.text());
    }
  }
}

}  // namespace

std::unique_ptr<platform::runtime::Program> make_radedu(platform::pc::Machine& machine, forms::Rarevoz& engine) {
  return std::make_unique<Radedu>(machine, engine);
}

void register_radedu(platform::runtime::ProgramRegistry& programs, platform::pc::Machine& machine,
                     forms::Rarevoz& engine) {
  for (const std::string_view name : program_names)
    programs.add(std::string(name), [&machine, &engine] { return make_radedu(machine, engine); });
}

}  // namespace calculator
