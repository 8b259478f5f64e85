#pragma once
// TERMPR, the mask access layer that every program showing masks carries. Each program
// has its own instance with its own zones, pool, mask buffer and interface fields; all
// instances drive the one forms engine of the run, through the engine calls they are
// given (engine_calls.h).
//
// The operations take no arguments: the program sets the interface fields below, calls
// an operation, and reads the fields it fills.
//
//   ProgramEngineCalls calls(machine, &engine);
//   Termpr tm(calls, masks::contract::all());
//   tm.tmstart();
//   tm.zone_number.set_number(1);
//   tm.mask_name = "ordalis";
//   tm.mask_position = "0101";
//   tm.tmloadmask();
//   tm.tmshowmask();
//   tm.field_name = "F010";
//   tm.tmentry();          // key_number, end_code, event_code, hit_object_name, value
//
// The layer's own errors and the engine's are shown on a one-line status mask at row 25
// (light red on red) and wait for a key; where the engine cannot show them they go to
// the plain console. Every operation that refused or failed leaves status "99".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "forms/access/environment.h"
#include "forms/access/fields.h"
#include "forms/access/help_request.h"
#include "forms/access/keys.h"
#include "forms/access/status_line.h"
#include "forms/access/zones.h"
#include "forms/engine/mask.h"
#include "forms/engine/parameters.h"

namespace forms::access {

class EngineCalls;

// Where the layer keeps the masks it works on.
enum class Workspace : std::uint8_t {
  // Each mask in its numbered zone of the pool, fetched into the mask buffer for every
  // engine call and written back afterwards (the programs).
  zones,
  // One mask at a time, in the mask buffer itself, at the position field: the caller
  // copies masks in and out of the buffer (the help module, whose masks come from its
  // library file). The zone number stays "01"; tmloadmask copies the named mask into
  // the buffer and takes its position, tmshowmask shows the buffer.
  mask_buffer,
};

// How a program carries the layer.
struct LayerSetup {
  Workspace workspace = Workspace::zones;
  // The key-button names tmkeyname knows, in the order it tests them.
  std::span<const keys::ButtonKey> key_names = keys::button_keys;
};

class Termpr {
 public:
  // `calls` reach the run's engine (when it cannot be loaded, tmstart ends the run);
  // `masks` are the program's own masks, loaded by name. Both must outlive the layer.
  Termpr(EngineCalls& calls, std::span<const mask::NamedMask> masks, LayerSetup setup = {});
  Termpr(const Termpr&) = delete;
  Termpr& operator=(const Termpr&) = delete;

  // --- interface fields: the program sets them before an operation, reads them after ---
  Text<2> zone_number{"01"};                     // the current zone, 01..10
  Text<12> mask_name{};                          // mask to load
  Text<4> mask_position{"0000"};                 // RRCC, stored with the mask when it is loaded
  Text<30> field_name{};                         // object an operation addresses
  Text<80> value{};                              // value to and from the named field; text of messages
  Text<2> key_number = digits(KeyNumber::none);  // KeyNumber (keys.h)
  Text<3> end_code = digits(EndCode::none);      // EndCode
  Text<2> event_code = digits(EventCode::key);   // EventCode
  Text<30> hit_object_name{};                    // object under the pointer after a click
  Text<8> colour{};                              // first byte: attribute for tmshowvalue while the colour switch is on
  char colour_switch = '0';                      // '1' = apply the colour
  HelpRequest help{};                            // handed to the help module on F1
  std::int32_t delay_cs = 0;                     // wait length for tmdelaystart / tmdelaycheck
  Text<2> delay_flag{"00"};                      // "01" = elapsed
  int return_code = 0;  // the program's return code; the run ends with it when the engine is missing
  // Where the program's shipped help files lie: F1 copies them in first when a help file
  // is missing (shipped_help.h). None: F1 calls the help module as it is.
  std::optional<std::filesystem::path> shipped_help{};

  // --- engine parameters, also used directly by the programs (fdbutdown, fdshowfield) ---
  Text<2> status{status::ok};
  Text<4> options{"1111"};
  Text<4> position{"0000"};
  Text<8> pointer{};  // RRCC of the last mouse event in the first four bytes
  Text<8> kind{};     // first byte: record type letter of the object found
  Text<2> entry_index{"00"};
  Text<2> kept_entry_index{"00"};
  Text<256> object_name{};
  Text<80> value_field{};
  MaskBuffer mask{};
  Text<3> exit_code{"000"};
  Text<3> function_code{"000"};
  Text<4> timeout{"0000"};  // hundredths; "0000" waits without limit
  Text<1> flag{};
  char start_flag = ' ';  // 'J' once this program started the engine itself

  // --- small helpers over the fields ---
  void set_zone(unsigned zone) { zone_number.set_number(zone); }
  void set_colour(std::uint8_t attribute) { colour[0] = static_cast<char>(attribute); }
  [[nodiscard]] KeyNumber key() const { return static_cast<KeyNumber>(key_number.number()); }
  [[nodiscard]] EndCode end() const { return static_cast<EndCode>(end_code.number()); }
  [[nodiscard]] EventCode event() const { return static_cast<EventCode>(event_code.number()); }
  void set_key(KeyNumber k) { key_number = digits(k); }
  void set_end(EndCode c) { end_code = digits(c); }
  void set_event(EventCode c) { event_code = digits(c); }
  [[nodiscard]] bool ok() const { return status == status::ok; }

  // --- zones, masks and values ---
  void tmstart();
  void tmloadmask();
  void tmshowmask();
  bool tmfindfield();  // positions the engine on field_name in the mask buffer
  void tmshowvalue();
  void tmputvalue();
  void tmgetvalue();
  void tmcoloron() { colour_switch = '1'; }
  void tmcoloroff() { colour_switch = '0'; }
  void tmclosemask();
  void tmredraw();  // the status line and every named zone, in zone order
  void tmend();

  // --- waits ---
  void tmdelaystart();
  void tmdelaycheck();
  // tmdelaycheck until elapsed, pausing the machine meanwhile instead of polling.
  void tmdelaywait();

  // --- entry, keys and events ---
  void tmkeepentry() { kept_entry_index = entry_index; }  // entry continues where it stands
  void tmentry();                                         // tmkeepentry, then tmentryresume
  void tmentryresume();                                   // user entry on field_name from the kept entry index
  void tmwaitkey();
  void tmpointer();   // hit test at the pointer: hit_object_name
  void tmevaluate();  // the engine's status after entry or a key wait into key, end and event codes
  void tmkeyname();   // hit_object_name of a key button into key number or end code
  void tmhotkey();    // ALT+letter on an object "#..." or "_..." whose value is that letter
  void tmhelp();      // calls the help module with the help request block (the shipped help copied first)

  // --- messages on the status line ---
  void tmmessage();      // shows `value`, waits for a key, blanks it again
  void tmengineerror();  // "RAREVOZ ERROR: " + status + "/" + field name

  // --- engine calls with the layer's parameter fields (the mask buffer unless a mask is
  // given); status "99" without an engine ---
  void fd_rarevoz();
  void fd_findstart();
  void fd_findnext(MaskBytes m);
  void fd_showform(MaskBytes m);
  void fd_putvalue(MaskBytes m);
  void fd_getvalue(MaskBytes m);
  void fd_showfield(MaskBytes m);
  void fd_setcolor(std::span<const char, 1> attribute);
  void fd_getcolor(std::span<char, 1> attribute);
  void fd_userentry();
  void fd_getkey();
  void fd_setkey();
  void fd_testposition();
  void fd_butdown();
  void fd_hidescreen();
  void fd_showrest();
  void fd_showscreen();
  void fd_startenv();
  void fd_readenv(std::span<char, 128> line);
  void fd_end();
  void fd_clearkey();
  void fd_getscreen(ScreenImage image);
  void fd_putscreen(ConstScreenImage image);

  // --- the environment ---
  // Every entry of the environment the engine hands out (fdstartenv, fdreadenv), split
  // into its name and its upper-cased value.
  void tmreadenvironment(const std::function<void(const Setting&)>& apply);

  // --- for tests and tools ---
  [[nodiscard]] const ZonePool& zones() const { return zones_; }
  // Zone `number` (01..10); an empty entry for any other number.
  [[nodiscard]] const ZoneEntry& zone(unsigned number) const;
  // The zone's position (the calculator moves its window this way). Ignored for a number
  // outside 01..10.
  void set_zone_position(unsigned number, const Text<4>& pos);
  // The engine calls, also for the programs' own calls of entry points the layer does
  // not wrap (fdgetscreen, fdclearkey, ...).
  [[nodiscard]] EngineCalls& calls() const { return calls_; }

 private:
  // The zone table index of zone_number, when it is 01..10.
  [[nodiscard]] std::optional<std::size_t> zone_index() const;
  bool zone_check();                    // before every zone operation; restarts the engine's scan on a zone switch
  bool zone_valid(std::size_t& index);  // range only; refuses with the message
  void refuse_zone();
  bool fetch(std::size_t zone);
  // The current zone's mask in the buffer and its position in the position field, for an
  // engine call on it; nullopt (status "99") for a zone number out of range or an empty zone.
  std::optional<std::size_t> fetch_current();
  void write_back(std::size_t zone);
  // The current mask into the mask buffer and its position into the position field (in
  // the mask buffer workspace both are there already); false for an empty zone.
  bool take(std::size_t zone);
  void give_back(std::size_t zone);
  [[nodiscard]] bool in_buffer() const { return setup_.workspace == Workspace::mask_buffer; }
  // The program's mask of that name into the mask buffer, the rest blank.
  bool copy_mask(const Text<12>& name);
  void show(std::string_view message);
  void pause_after_hiding();
  void click_under_pointer();
  void resolve_hit();
  void read_environment();
  void register_keys();
  bool call_help();
  // The shipped help into a folder that lacks a help file; false (reported) when that fails.
  bool copy_missing_help();

  EngineCalls& calls_;
  std::span<const mask::NamedMask> masks_;
  LayerSetup setup_;
  ZonePool zones_;
  StatusLineMask status_line_;
  // The zone whose mask the engine's object scan stands on; no zone number names it when
  // the scan must start afresh.
  static constexpr std::string_view no_scanned_zone = "00";
  Text<2> last_zone_{no_scanned_zone};
  std::int32_t delay_start_cs_ = 0;
  std::int32_t last_click_cs_ = 0;
};

}  // namespace forms::access
