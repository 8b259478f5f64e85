#pragma once
// What every screen of ORDALIS works with: the program's mask access layer with its
// zones, the contract working data, the run state, and small helpers over the layer
// (fields by number, values in the number form, entry and key waits, calls of the other
// programs, refusals on the status line).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "contract/logic/contract.h"
#include "contract/program_masks.h"
#include "forms/access/termpr.h"

namespace platform {
class Machine;
}
namespace forms {
class Rarevoz;
}

namespace contract {

using forms::access::EndCode;
using forms::access::EventCode;
using forms::access::KeyNumber;

// The zones of ORDALIS.
namespace zone {
inline constexpr unsigned address = 1;  // also the title picture
inline constexpr unsigned list = 2;     // also the maker window at the end
inline constexpr unsigned data = 3;
inline constexpr unsigned text = 4;
inline constexpr unsigned editor = 5;
inline constexpr unsigned printer_error = 6;
inline constexpr unsigned printing = 7;
}  // namespace zone

using FieldName = forms::access::Text<30>;
using Value = forms::access::Text<80>;

// "F" + two digits + "0": field number 5 is "F050".
[[nodiscard]] FieldName field_name(int number);
// The field number of an object name "Fnn0..." when characters 2-3 are digits 01..limit.
[[nodiscard]] std::optional<int> field_number_of(const FieldName& name, int limit);

// How a user entry or a key wait ended.
struct Input {
  KeyNumber key = KeyNumber::none;
  EndCode end = EndCode::none;
  EventCode event = EventCode::key;
  FieldName hit{};
  Value value{};                     // after an entry: the value of the field the entry ran on
  forms::access::Text<4> pointer{};  // RRCC of the mouse pointer at the last mouse event

  [[nodiscard]] bool ends_program() const { return key == KeyNumber::alt_x || key == KeyNumber::alt_f4; }
  [[nodiscard]] bool enter() const { return key == KeyNumber::none && end == EndCode::enter; }
};

// Whether a value put into a field is also shown at once.
enum class Shown : bool { no, yes };

// How a screen was left: back to the screen below, or the end of the program.
enum class Flow : std::uint8_t { back, end_program };

class Session {
 public:
  Session(platform::Machine& machine, forms::Rarevoz* engine, std::filesystem::path settings_file);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  [[nodiscard]] platform::Machine& machine() { return machine_; }
  [[nodiscard]] forms::access::Termpr& tm() { return tm_; }
  [[nodiscard]] Contract& contract() { return contract_; }
  [[nodiscard]] const Contract& contract() const { return contract_; }
  [[nodiscard]] ProgramMasks& masks() { return masks_; }
  [[nodiscard]] const std::filesystem::path& settings_file() const { return settings_file_; }
  [[nodiscard]] TwoDigitDate today() const;

  // --- zones ---
  void load(unsigned zone, std::string_view mask, std::string_view position);
  void show_zone(unsigned zone);
  void close_zone(unsigned zone);

  // --- values of fields by number or name ---
  void put(unsigned zone, int field, std::string_view text);
  void show(unsigned zone, int field, std::string_view text);
  void show(unsigned zone, const FieldName& name, std::string_view text);
  void put_number(unsigned zone, int field, const Decimal& number);
  void show_number(unsigned zone, int field, const Decimal& number);
  [[nodiscard]] Value get(unsigned zone, int field);
  // A date into three fields in a row: day, month, year. Numeric fields take numbers,
  // entry fields two-digit texts ("05").
  void put_date(unsigned zone, int first_field, const TwoDigitDate& date);
  void show_date(unsigned zone, int first_field, const TwoDigitDate& date);
  void put_date_text(unsigned zone, int first_field, const TwoDigitDate& date);

  // --- entry and keys ---
  // User entry from the field. The screens drop keys typed ahead before each entry;
  // the position editor keeps them.
  enum class TypedAhead : std::uint8_t { dropped, kept };
  Input enter(unsigned zone, int field, TypedAhead typed_ahead = TypedAhead::dropped);
  // One key, with the layer's time-out field set to `timeout` for this wait.
  Input wait_key(unsigned zone, std::string_view timeout = "0000");
  // Drops pending keystrokes (the engine's own entry, called directly).
  void clear_keys();
  // Makes the screen drawn so far visible (the engine's own entry, called directly).
  void show_screen();
  // The next entry continues where the last one stood.
  void keep_entry_place() { tm_.tmkeepentry(); }

  // --- other programs ---
  // Calls a program by name and releases it; its return code becomes the program's.
  // A name that resolves to no program is reported on the status line ("Programm RADEDU
  // nicht gefunden.", waiting for a key, the screen as it was afterwards) with status
  // "99"; the return code stays.
  void call(std::string_view name, std::span<char> parameter = {});

  // A value that is not taken: a beep and the message on the status line, which waits
  // for a key; the screen is as it was afterwards.
  void refuse(const Refusal& refusal);

  // The return code of the last call; the exit code of the run.
  [[nodiscard]] int return_code() const { return tm_.return_code; }
  void set_return_code(int code) { tm_.return_code = code; }

 private:
  // The message on the status line until a key; the screen as it was afterwards.
  void show_message(std::string_view message);

  platform::Machine& machine_;
  forms::Rarevoz* engine_;
  ProgramMasks masks_;
  forms::access::Termpr tm_;
  Contract contract_;
  std::filesystem::path settings_file_;
};

// The number in the layer's number form, as an 80-character value.
[[nodiscard]] Value number_value(const Decimal& number);

}  // namespace contract
