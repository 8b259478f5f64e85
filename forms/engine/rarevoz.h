#pragma once
// RAREVOZ, the forms engine: one instance per run, shared by every program of the run.
// It draws masks, lets the user edit one object at a time, reports keys and mouse
// events, and restores the screen it found when it ends.
//
// Every entry point takes its parameters as the caller's fixed-width fields, by
// reference; the first is the two-character status field ("00" success, see status::).
// Numbers in fields are decimal digit text ("0501" = row 5, column 1). The engine reads
// and writes only the leading bytes the entry point defines; callers with longer fields
// pass the leading part (std::span(field).first<4>()). No entry point throws, except
// that a wait can end the whole run (platform::RunEnded) when the front end says so.
//
// A digit field that holds anything but digits reads as its largest value: a blank
// position lies beyond the screen, so the fit check moves the mask to the bottom-right
// corner and writes that origin back.
//
// The entry points are plain member functions with span parameters so that a C table of
// thunks (entry_table.h, for the help module, which calls the engine of the running
// program) maps onto them one to one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {
class Machine;
}

namespace forms {

template <std::size_t N>
using Field = std::span<char, N>;
template <std::size_t N>
using In = std::span<const char, N>;
using Status = Field<2>;
using MaskBytes = std::span<std::uint8_t>;          // the mask, read and updated in place
using ScreenImage = std::span<std::uint8_t, 4000>;  // 25 x 80 (character, attribute) pairs
using ConstScreenImage = std::span<const std::uint8_t, 4000>;

// Field widths.
namespace width {
inline constexpr std::size_t status = 2;
inline constexpr std::size_t options = 4;
inline constexpr std::size_t position = 4;
inline constexpr std::size_t name = 256;
inline constexpr std::size_t kind = 1;
inline constexpr std::size_t value = 80;
inline constexpr std::size_t pointer = 4;
inline constexpr std::size_t entry_index = 2;
inline constexpr std::size_t timeout = 4;
inline constexpr std::size_t key_code = 3;
inline constexpr std::size_t attribute = 1;
inline constexpr std::size_t flag = 1;
inline constexpr std::size_t environment_line = 128;
inline constexpr std::size_t screen_image = 4000;
inline constexpr std::size_t choice_definition = 512;
inline constexpr std::size_t choice_number = 2;
inline constexpr std::size_t record_index = 4;
inline constexpr std::size_t length = 4;
}  // namespace width

// A status code as the two-character status field holds it ("00" .. "99"). Made only
// from a literal of two digits, so a code is always one of the names below.
class StatusCode {
 public:
  consteval StatusCode(const char (&digits)[3]) : digits_{digits[0], digits[1]} {  // NOLINT: from a literal
    if (!is_digit(digits[0]) || !is_digit(digits[1]) || digits[2] != '\0') throw "a status code is two digits";
  }
  [[nodiscard]] constexpr std::string_view view() const& { return {digits_.data(), digits_.size()}; }
  // Read where a text is expected (the status field, a comparison with it). Only of a
  // code that outlives the view.
  constexpr operator std::string_view() const& { return view(); }  // NOLINT: a code reads as its digits
  operator std::string_view() const&& = delete;
  friend constexpr bool operator==(const StatusCode&, const StatusCode&) = default;

 private:
  static constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
  std::array<char, 2> digits_;
};

// Status codes.
namespace status {
inline constexpr StatusCode ok = "00";
inline constexpr StatusCode not_initialised = "01";
inline constexpr StatusCode bad_record = "02";        // also: fduserentry found no such object
inline constexpr StatusCode too_many_columns = "03";  // fdsetbou
inline constexpr StatusCode does_not_fit = "04";      // fdshowform, fdshowrest, fdtestposition, fdchoice
inline constexpr StatusCode end_reached = "05";
inline constexpr StatusCode no_search = "06";
inline constexpr StatusCode no_current_object = "07";
inline constexpr StatusCode time_out = "09";
inline constexpr StatusCode video_mode = "10";  // rarevoz: mode cannot be written directly
inline constexpr StatusCode mouse_pressed = "11";
inline constexpr StatusCode outside_mask = "12";  // fdtestposition
inline constexpr StatusCode mouse_moved = "13";
inline constexpr StatusCode already_hidden = "14";  // fdhidescreen
inline constexpr StatusCode mouse_released = "15";
// Never the engine's: the mask access layer and the programs answer it for what they
// refuse or cannot do themselves (no engine, a zone out of range, a field not found).
inline constexpr StatusCode refused = "99";
}  // namespace status

class Rarevoz {
 public:
  explicit Rarevoz(platform::Machine& machine);
  ~Rarevoz();
  Rarevoz(const Rarevoz&) = delete;
  Rarevoz& operator=(const Rarevoz&) = delete;

  // --- start and end ---
  void rarevoz(Status st, Field<4> options);
  void fdend(Status st);
  void fd2ndend(Status st);
  void fdexp();  // no status: waits 2 seconds, then ends like fdend
  void fdsetbou(Status st, In<4> bounds);

  // --- keys ---
  void fdsetkey(Status st, In<3> key, In<1> extended, In<3> function);
  void fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code, Field<4> pointer);
  void fdclearkey(Status st);

  // --- colour ---
  void fdgetcolor(Status st, Field<1> attribute);
  void fdsetcolor(Status st, In<1> attribute);

  // --- values of the current object ---
  void fdputvalue(Status st, MaskBytes mask, In<80> value);
  void fdgetvalue(Status st, MaskBytes mask, Field<80> value);

  // --- drawing ---
  void fdshowfield(Status st, MaskBytes mask);
  void fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name);
  void fdshowrest(Status st, Field<4> position, MaskBytes mask);
  void fdshowform(Status st, Field<4> position, MaskBytes mask);
  void fdhidescreen(Status st);
  void fdshowscreen(Status st);

  // --- object search ---
  void fdfindsobj(Status st);
  void fdfindobject(Status st, Field<4> position, MaskBytes mask, Field<4> pointer, Field<256> name, Field<1> kind,
                    Field<4> first_index, Field<4> last_index, Field<4> length, Field<1> attribute);
  void fdfindstart(Status st);
  void fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind);
  // fdfindnext repeated until it finds the object named `wanted` (blank-padded), with an
  // fdfindstart after each failing call, at most `restarts` of them and `steps` calls of
  // fdfindnext in all. Leaves the status, `name`, `kind` and the engine exactly as that
  // sequence of calls does, without copying out the name of every object passed. True
  // when the object was found.
  bool find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name, Field<1> kind,
                  int steps, int restarts);
  void fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                      Field<2> entry_index, Field<1> kind);

  // --- user entry ---
  void fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name, Field<3> exit_code,
                   Field<4> pointer, Field<2> entry_index, Field<1> kind);
  void fdchoice(Status st, In<4> timeout, In<512> definition, Field<2> choice);

  // --- screen image and environment ---
  void fdgetscreen(Status st, ScreenImage image);
  void fdputscreen(Status st, ConstScreenImage image);
  void fdstartenv(Status st);
  void fdreadenv(Status st, Field<128> line);

  [[nodiscard]] bool initialised() const;

 private:
  struct State;
  platform::Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace forms
