#pragma once
// What every screen of ORDALIS works with: the program's mask access layer with its
// zones and the layer's helpers (fields by number, values in the number form, entry and
// key waits), the contract working data, the run state, dates in three fields, calls of
// the other programs, refusals on the status line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "contract/logic/contract.h"
#include "contract/program_masks.h"
#include "forms/access/form.h"
#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc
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

using forms::access::field_name;
using forms::access::field_number_of;
using forms::access::FieldName;
using forms::access::Input;
using forms::access::number_value;
using forms::access::Value;

// Whether a value put into a field is also shown at once.
enum class Shown : bool { no, yes };

// How a screen was left: back to the screen below, or the end of the program.
enum class Flow : std::uint8_t { back, end_program };

// The layer's helpers (forms::access::Form) over ORDALIS's own layer, and what the
// screens share besides.
class Session : public forms::access::Form {
 public:
  Session(platform::pc::Machine& machine, forms::Rarevoz* engine, std::filesystem::path settings_file);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  [[nodiscard]] platform::pc::Machine& machine() { return machine_; }
  [[nodiscard]] forms::access::Termpr& tm() { return tm_; }
  [[nodiscard]] Contract& contract() { return contract_; }
  [[nodiscard]] const Contract& contract() const { return contract_; }
  [[nodiscard]] ProgramMasks& masks() { return masks_; }
  [[nodiscard]] const std::filesystem::path& settings_file() const { return settings_file_; }
  [[nodiscard]] TwoDigitDate today() const;

  // --- dates into three fields in a row: day, month, year. Numeric fields take
  // numbers, entry fields two-digit texts ("05") ---
  void put_date(unsigned zone, int first_field, const TwoDigitDate& date);
  void show_date(unsigned zone, int first_field, const TwoDigitDate& date);
  void put_date_text(unsigned zone, int first_field, const TwoDigitDate& date);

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
  void show_message(std::string_view text);

  platform::pc::Machine& machine_;
  ProgramMasks masks_;
  forms::access::ProgramEngineCalls calls_;
  forms::access::Termpr tm_;
  Contract contract_;
  std::filesystem::path settings_file_;
};

}  // namespace contract
