// The call of the help module: the files, the lookup, help masks on the screen, the
// user-mode loop with links and dragging, and the end of the call.
#include "help/pictoaid.h"

#include <algorithm>

#include "help/help_call.h"
#include "help/messages.h"
#include "masks/help.h"
#include "platform/runtime/cp437.h"

namespace help {

namespace {

using forms::access::EventCode;
using forms::access::joined;
using forms::access::KeyNumber;
using forms::access::keys::button;
using forms::access::keys::ButtonKey;

// The only key buttons the help module's layer knows.
constexpr std::array<ButtonKey, 7> key_names{{
    button("#ESC", KeyNumber::esc),
    button("#TAB", KeyNumber::tab),
    button("#F1", KeyNumber::f1),
    button("#F2", KeyNumber::f2),
    button("#F3", KeyNumber::f3),
    button("#F4", KeyNumber::f4),
    button("#F5", KeyNumber::f5),
}};
static_assert(key_names.size() == 7);

constexpr std::int32_t pressed_pause_cs = 30;  // a link chosen by its letter shows pressed
constexpr int max_scan_steps = static_cast<int>(forms::mask::buffer_size);

constexpr std::string_view pos_object = "pos";
constexpr std::string_view move_object = "move";

constexpr bool above_02(FileStatus s) { return s.text() > "02"; }
constexpr bool found(FileStatus s) { return s.status_class() == '0' || s.status_class() == '1'; }

}  // namespace

void pictoaid(forms::access::EngineCalls& calls, const HelpRequest& request, int busy_timeout_ms) {
  HelpCall call(calls, request, busy_timeout_ms);
  call.run();
}

HelpCall::HelpCall(forms::access::EngineCalls& calls, const HelpRequest& request, int busy_timeout_ms)
    : calls_(calls),
      request_(request),
      tm_(calls, masks::help::all(), {forms::access::Workspace::mask_buffer, key_names}),
      files_(request, busy_timeout_ms) {
  static_assert(masks::help::referenz.size() == dialog_size);
  tm_.help.library.blank();  // F1 belongs to the help module itself
  tm_.position.blank();      // the first help mask without "pos" goes where the engine puts it
}

// --- start and end ---

void HelpCall::run() {
  if (request_.library.is_blank()) {
    // Not called by a program with help: say what this is, and nothing else.
    calls_.console_line(messages::alone_first);
    calls_.console_line(messages::alone_second);
    return;
  }
  tm_.fd_getscreen(saved_screen_);
  if (open(files_.references, reference_tag) && open(files_.library, library_tag)) {
    read_environment();
    help();
  }
  end_call();
}

// A missing file is created empty, so that a first call simply finds nothing. A file that
// is there but cannot be used (damaged, not one of ours, read-only, locked) is reported
// and left as it is.
bool HelpCall::open(platform::runtime::IndexedFile& file, std::string_view tag) {
  FileStatus status = file.open_io();
  if (status == platform::runtime::file_status::file_absent) {
    status = file.open_output();
    if (status.ok()) status = file.close();
    if (status.ok()) status = file.open_io();
  }
  if (above_02(status)) {
    report_file_error(tag, status);
    return false;
  }
  return true;
}

void HelpCall::read_environment() {
  tm_.tmreadenvironment([&](const forms::access::Setting& s) {
    if (s.name == "FDHELP" && s.value == "ON") mode_ = Mode::developer;
  });
}

Next HelpCall::help() {
  switch (look_up()) {
    case Lookup::failed: return Next::end_call;
    case Lookup::none:
      if (mode_ == Mode::user) return Next::end_call;
      found_level_ = '4';
      break;
    case Lookup::found:
      if (show_help_mask() == Next::end_call) return Next::end_call;
      if (mode_ == Mode::user) return user_loop();
      break;
  }
  // Developer mode: the dialog, and the previews it asks for.
  for (;;) {
    if (dialog() == Next::end_call) return Next::end_call;
    if (show_help_mask() == Next::end_call) return Next::end_call;
    if (user_loop() == Next::end_call) return Next::end_call;
  }
}

void HelpCall::end_call() {
  for (auto [file, tag] : {std::pair{&files_.references, reference_tag}, std::pair{&files_.library, library_tag}}) {
    if (!file->is_open()) continue;
    if (const FileStatus s = file->close(); above_02(s)) report_file_error(tag, s);
  }
  tm_.fd_putscreen(saved_screen_);
}

void HelpCall::message(std::string_view text) { form_.message(text); }

void HelpCall::report_file_error(std::string_view tag, FileStatus status) {
  message(joined<80>({messages::file_error_before, status.text(), messages::file_error_middle, tag}).view());
}

// --- lookup ---

FileStatus HelpCall::read_reference(Level level, ReferenceRecord& record) {
  record.key = ReferenceKey::of(request_, level);
  return files_.references.read(record.key.bytes(), record.span()).status;
}

// The most specific level first; a level whose part of the place is blank is skipped.
HelpCall::Lookup HelpCall::look_up() {
  for (const Level level : {Level::field, Level::mask, Level::program}) {
    const bool asked = level == Level::field  ? !request_.field.is_blank()
                       : level == Level::mask ? !request_.mask.is_blank()
                                              : !request_.program.is_blank();
    if (!asked) continue;
    ReferenceRecord r;
    const FileStatus status = read_reference(level, r);
    if (status.permanent()) {
      report_file_error(reference_tag, status);
      return Lookup::failed;
    }
    if (found(status)) {
      help_mask_name_ = r.help_mask;
      found_level_ = static_cast<char>('0' + static_cast<int>(level));
      return Lookup::found;
    }
  }
  return Lookup::none;
}

// --- help masks on the screen ---

void HelpCall::pause(std::int32_t cs) {
  tm_.delay_cs = cs;
  tm_.tmdelaystart();
  tm_.tmdelaywait();
}

void HelpCall::wait_event() { in_ = form_.wait_key(buffer_zone); }

bool HelpCall::find_object(std::string_view name) {
  tm_.fd_findstart();
  for (int i = 0; i < max_scan_steps; ++i) {
    tm_.fd_findnext(tm_.mask);
    if (!tm_.ok()) return false;
    if (tm_.object_name == name) return true;
  }
  return false;
}

void HelpCall::show_buffer() { tm_.tmshowmask(); }

// The help mask named help_mask_name_ over the caller's screen, at the position its "pos"
// field holds (or where the last one stood).
void HelpCall::caller_screen_back() {
  tm_.fd_hidescreen();
  if (tm_.ok()) pause(redraw_pause_cs);
  tm_.fd_putscreen(saved_screen_);
}

Next HelpCall::show_help_mask() {
  caller_screen_back();

  std::fill(record_.bytes.begin(), record_.bytes.end(), ' ');
  std::copy(help_mask_name_.bytes.begin(), help_mask_name_.bytes.end(), record_.bytes.begin());
  const platform::runtime::ReadResult read = files_.library.read(help_mask_name_.view(), record_.bytes);
  forms::access::blank(tm_.mask);
  if (read.status.status_class() == '0') {
    // A shorter record leaves the rest of the buffer blank, which ends the mask.
    record_.length = read.length;
    const auto from = record_.bytes.begin() + LibraryRecord::name_size;
    std::transform(from, from + static_cast<std::ptrdiff_t>(tm_.mask.size()), tm_.mask.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
  } else if (read.status.status_class() == '2') {
    message(
        joined<80>({messages::mask_missing_before, shown_name(help_mask_name_), messages::mask_missing_after}).view());
    tm_.position = dialog_position_;
    tm_.mask[forms::mask::header::height] = 1;  // an empty window of one cell
    tm_.mask[forms::mask::header::width] = 1;
  } else if (read.status.permanent()) {
    report_file_error(library_tag, read.status);
    return Next::end_call;
  } else {
    tm_.status = forms::status::refused;  // the blank buffer shows as an engine error below
  }

  if (find_object(pos_object)) {
    tm_.fd_getvalue(tm_.mask);
    if (tm_.ok() && !tm_.value_field.is_blank()) tm_.position = tm_.value_field.view().substr(0, 4);
  }
  tm_.fd_findstart();
  show_buffer();
  return Next::go_on;
}

// --- user mode ---

Next HelpCall::user_loop() {
  for (;;) {
    wait_event();
    if (const Next n = handle_event(true); n != Next::go_on) return n;
  }
}

// One event while a help mask is shown. `links`: a click on an object follows it (not
// for the event that ends a drag).
Next HelpCall::handle_event(bool links) {
  if (links && in_.key == KeyNumber::object_click) {
    const auto& name = in_.hit;
    if (name.is_blank() || name == pos_object) return Next::end_call;  // beside the help, or on "pos"
    if (name == move_object) return drag_help_mask();
    help_mask_name_ = name.view().substr(0, decltype(help_mask_name_)::size);
    return show_help_mask();
  }
  if (in_.key == KeyNumber::esc) return Next::end_call;
  if (in_.key == KeyNumber::f2 && mode_ == Mode::preview) return Next::to_dialog;
  return press_typed_character();
}

// A typed letter chooses the first object whose value is that letter alone, upper-cased
// ("a" chooses "A" and "a", "ü" chooses "Ü"); the object shows pressed for a moment and
// its help mask follows.
Next HelpCall::press_typed_character() {
  const char typed = platform::runtime::cp437::to_upper(in_.value[0]);
  if (typed == ' ') return Next::go_on;  // a key without a character, or a mouse event
  const std::string_view wanted(&typed, 1);
  tm_.fd_findstart();
  for (int i = 0; i < max_scan_steps; ++i) {
    tm_.fd_findnext(tm_.mask);
    if (!tm_.ok()) return Next::go_on;
    const Text<256> name = tm_.object_name;
    tm_.fd_getvalue(tm_.mask);
    if (!tm_.ok()) continue;
    Text<80> value = tm_.value_field;
    for (char& c : value.bytes) c = platform::runtime::cp437::to_upper(c);
    if (value != wanted) continue;
    tm_.object_name = name;
    tm_.fd_butdown();
    tm_.fd_hidescreen();
    if (tm_.ok()) pause(pressed_pause_cs);
    tm_.fd_showrest();
    help_mask_name_ = name.view().substr(0, decltype(help_mask_name_)::size);
    return show_help_mask();
  }
  return Next::go_on;
}

// "move" was chosen: the window follows the pointer while the button is held. The
// layer's key wait has let tmpointer follow the pointer for every move already.
Next HelpCall::drag_help_mask() {
  bool moved = false;
  for (;;) {
    wait_event();
    if (in_.event != EventCode::drag) break;
    caller_screen_back();
    tm_.position = in_.pointer;
    show_buffer();
    tm_.fd_findstart();
    moved = true;
  }
  if (moved && mode_ == Mode::preview) {
    if (store_position() == Next::end_call) return Next::end_call;
  }
  return handle_event(false);
}

// A previewed help mask was dragged: its new position goes into its "pos" field and the
// library record is rewritten with its length kept.
Next HelpCall::store_position() {
  if (!find_object(pos_object)) return Next::go_on;
  tm_.value_field = tm_.position.view();
  tm_.fd_putvalue(tm_.mask);
  std::transform(tm_.mask.begin(), tm_.mask.end(), record_.bytes.begin() + LibraryRecord::name_size,
                 [](std::uint8_t b) { return static_cast<char>(b); });
  const FileStatus status = files_.library.rewrite(std::string_view(record_.bytes.data(), record_.length));
  if (above_02(status)) {
    report_file_error(library_tag, status);
    return Next::end_call;
  }
  return Next::go_on;
}

}  // namespace help
