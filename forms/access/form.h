#pragma once
// Typed helpers over a program's layer, for the programs' own code: masks into zones by
// name, values of fields by number ("F050") or name, numbers in the layer's number form,
// user entry and key waits that return how the input ended, messages on the status line.
// Each helper sets the layer's interface fields, calls one operation and reads what it
// filled; the layer's fields stay the program's to read.
//
//   forms::access::Form form(tm);
//   form.load(1, "ordalis", "0101");
//   form.show_zone(1);
//   form.show(1, 3, "Meier");                  // into "F030", shown
//   const Input in = form.enter(1, 3);         // the entry ends: in.key, in.end, in.value
//   if (in.enter()) ...
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/access/fields.h"
#include "forms/access/keys.h"
#include "platform/runtime/decimal.h"

namespace forms::access {

class Termpr;

using FieldName = Text<30>;
using Value = Text<80>;

// "F" + two digits + "0": field number 5 is "F050".
[[nodiscard]] FieldName field_name(int number);
// The field number of an object name "Fnn0..." when characters 2-3 are digits 01..limit.
[[nodiscard]] std::optional<int> field_number_of(const FieldName& name, int limit);

// A number in the layer's number form, as an 80-character value.
[[nodiscard]] Value number_value(const platform::runtime::Decimal& number);

// How a user entry or a key wait ended.
struct Input {
  KeyNumber key = KeyNumber::none;
  EndCode end = EndCode::none;
  EventCode event = EventCode::key;
  FieldName hit{};
  Value value{};      // after an entry: the value of the field the entry ran on; after a key wait the character typed
  Text<4> pointer{};  // RRCC of the mouse pointer at the last mouse event

  [[nodiscard]] bool ends_program() const { return key == KeyNumber::alt_x || key == KeyNumber::alt_f4; }
  [[nodiscard]] bool enter() const { return key == KeyNumber::none && end == EndCode::enter; }
};

// The input as the layer's fields hold it after an entry or a key wait.
[[nodiscard]] Input input_of(const Termpr& tm);

class Form {
 public:
  explicit Form(Termpr& tm) : tm_(tm) {}

  [[nodiscard]] Termpr& tm() const { return tm_; }

  // --- zones ---
  void load(unsigned zone, std::string_view mask, std::string_view position);
  void show_zone(unsigned zone);
  void close_zone(unsigned zone);

  // --- values of fields by number or name ---
  void put(unsigned zone, int field, std::string_view text);
  void put(unsigned zone, const FieldName& name, std::string_view text);
  void show(unsigned zone, int field, std::string_view text);
  void show(unsigned zone, const FieldName& name, std::string_view text);
  // Shown in that attribute instead of the field's own colour.
  void show_in(std::uint8_t attribute, unsigned zone, const FieldName& name, std::string_view text);
  void put_number(unsigned zone, int field, const platform::runtime::Decimal& number);
  void show_number(unsigned zone, int field, const platform::runtime::Decimal& number);
  [[nodiscard]] Value get(unsigned zone, int field);
  [[nodiscard]] Value get(unsigned zone, const FieldName& name);

  // --- entry and keys ---
  // User entry from the field, where the last entry left it (keep_entry_place) or at
  // its beginning. The screens drop keys typed ahead before each entry; the position
  // editor keeps them.
  enum class TypedAhead : std::uint8_t { dropped, kept };
  Input enter(unsigned zone, int field, TypedAhead typed_ahead = TypedAhead::dropped);
  Input enter(unsigned zone, const FieldName& name, TypedAhead typed_ahead = TypedAhead::dropped);
  // One key, with the layer's time-out field set to `timeout` for this wait. The value
  // holds the character typed, blank for anything else.
  Input wait_key(unsigned zone, std::string_view timeout = "0000");
  // Drops pending keystrokes.
  void clear_keys();
  // Makes the screen drawn so far visible.
  void show_screen();
  // The next entry continues where the last one stood (where a click left it).
  void keep_entry_place();

  // --- the status line ---
  // The text on the status line until a key is pressed.
  void message(std::string_view text);

 private:
  Termpr& tm_;
};

}  // namespace forms::access
