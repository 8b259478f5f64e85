#pragma once
// One call of the help module: its working state and its steps. The display, lookup and
// user mode are in pictoaid.cpp, the help reference dialog of the developer mode in
// reference_dialog.cpp.
#include <array>
#include <cstdint>
#include <string_view>

#include "forms/access/engine_calls.h"
#include "forms/access/form.h"
#include "forms/access/help_request.h"
#include "forms/access/termpr.h"
#include "help/help_files.h"
#include "platform/pc/video.h"

namespace help {

using forms::access::HelpRequest;
using forms::access::Termpr;

// Hundredths to wait after hidden drawing was switched on, before the screen is drawn.
inline constexpr std::int32_t redraw_pause_cs = 5;

enum class Mode : char {
  user = '0',
  developer = '1',
  preview = '2',  // developer mode while a help mask is previewed from the dialog
};

// Where the call goes after a step.
enum class Next : std::uint8_t {
  go_on,       // the loop it is in goes on
  end_call,    // help ends (ESC, a click beside the help, an error)
  to_dialog,   // back from a preview into the help reference dialog (F2)
  to_preview,  // from the dialog into a preview of a level's help mask (F2)
};

// The fields of the help reference dialog "F010" ... "F060": the radio buttons of the
// program, mask and field level, then the name fields of the same levels.
enum class DialogField : std::uint8_t {
  program_choice = 1,
  mask_choice,
  field_choice,
  program_name,
  mask_name,
  field_name,
};

class HelpCall {
 public:
  HelpCall(forms::access::EngineCalls& calls, const HelpRequest& request, int busy_timeout_ms);
  HelpCall(const HelpCall&) = delete;
  HelpCall& operator=(const HelpCall&) = delete;

  void run();

 private:
  // --- start and end ---
  bool open(platform::runtime::IndexedFile& file, std::string_view tag);
  void read_environment();
  Next help();
  void end_call();
  void report_file_error(std::string_view tag, FileStatus status);
  void message(std::string_view text);

  // --- lookup ---
  enum class Lookup : std::uint8_t { found, none, failed };
  Lookup look_up();
  FileStatus read_reference(Level level, ReferenceRecord& record);

  // --- help masks on the screen ---
  Next show_help_mask();
  // Hidden drawing, the pause, and the caller's screen as it was.
  void caller_screen_back();
  void show_buffer();  // fdshowform, once more at the engine's corrected position
  bool find_object(std::string_view name);
  void pause(std::int32_t cs);
  void wait_event();  // the next event into in_

  // --- user mode ---
  Next user_loop();
  Next handle_event(bool links);
  Next press_typed_character();
  Next drag_help_mask();
  Next store_position();

  // --- the help reference dialog ---
  Next dialog();
  void open_dialog();
  void show_dialog();  // the mask buffer at the dialog position
  void fill_dialog();
  Next dialog_step();
  Next pointer_choice();
  Next drag_dialog();
  Next preview();
  Next secondary_screen(std::string_view mask, std::string_view position);
  void enter();
  void move(bool up);
  void leave_field();
  void store_level(Level level);
  void level_stored(Level level);
  void put(DialogField field, std::string_view text);
  void put_field(std::string_view field, std::string_view text);  // tmshowvalue
  void choose(DialogField radio);
  [[nodiscard]] bool field_level() const { return !request_.field.is_blank(); }
  void stash_dialog();
  void unstash_dialog();

  struct Names {
    Text<12> working{};  // as typed
    Text<12> saved{};    // as in the help reference file
  };
  [[nodiscard]] Names& names(Level level) { return levels_.at(static_cast<std::size_t>(level) - 1); }

  static constexpr std::size_t dialog_size = 323;
  // The layer works on the mask buffer alone, which it calls zone 01.
  static constexpr unsigned buffer_zone = 1;

  forms::access::EngineCalls& calls_;
  HelpRequest request_;
  Termpr tm_;
  forms::access::Form form_{tm_};
  forms::access::Input in_{};  // how the last key wait or entry ended
  HelpFiles files_;
  Mode mode_ = Mode::user;
  char found_level_ = '0';  // "1".."3" the level found, "4" none (developer mode)
  Text<12> help_mask_name_{};
  Text<4> dialog_position_{"1616"};
  std::array<std::uint8_t, platform::pc::video::screen_bytes> saved_screen_{};
  LibraryRecord record_{};  // of the help mask shown last

  // The dialog.
  std::array<Names, 3> levels_{};
  DialogField current_ = DialogField::program_choice;
  DialogField remembered_ = DialogField::program_choice;
  DialogField selected_ = DialogField::program_choice;  // the radio button holding "J"
  std::array<std::uint8_t, dialog_size> stored_dialog_{};
};

}  // namespace help
