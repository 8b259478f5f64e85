// User entry, key waits, mouse clicks, key numbers and the help call.
#include "forms/access/engine_calls.h"
#include "forms/access/help_request.h"
#include "forms/access/keys.h"
#include "forms/access/messages.h"
#include "forms/access/shipped_help.h"
#include "forms/access/termpr.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/file_errors.h"

namespace forms::access {

namespace {
constexpr std::int32_t double_click_cs = 30;
constexpr std::string_view first_entry_index = "00";  // the entry starts at the field's beginning
constexpr int max_scan_steps = static_cast<int>(mask_buffer_size);

// The last two digits of an exit code are the key number.
Text<2> key_of(const Text<3>& exit_code) { return Text<2>(exit_code.view().substr(1)); }
}  // namespace

void Termpr::tmentry() {
  tmkeepentry();
  tmentryresume();
}

void Termpr::tmentryresume() {
  for (;;) {
    if (!zone_check()) return;
    const std::size_t z = *zone_index();
    object_name = field_name.view();
    set_event(EventCode::key);
    set_end(EndCode::none);
    if (!take(z)) {
      set_key(KeyNumber::esc);
      status = status::refused;
      return;
    }
    entry_index = kept_entry_index;
    kept_entry_index = first_entry_index;
    fd_userentry();
    give_back(z);  // the mask now holds the entered values
    set_event(EventCode::key);
    key_number = key_of(exit_code);
    set_end(EndCode::none);
    tmevaluate();
    if (key() == KeyNumber::none && end() == EndCode::none) set_end(EndCode::enter);
    if (key() == KeyNumber::f1 && !help.library.is_blank()) {
      help.mask = zones_.entry(z).name;
      help.field = field_name.view().substr(0, decltype(help.field)::size);
      if (call_help()) continue;
    }
    break;
  }
  if (!tmfindfield()) {
    set_key(KeyNumber::esc);
    return;
  }
  fd_getvalue(mask);
  if (!ok()) {
    set_key(KeyNumber::esc);
    tmengineerror();
    status = status::refused;
    return;
  }
  value = value_field;
}

void Termpr::tmwaitkey() {
  for (;;) {
    std::size_t z = 0;
    if (!zone_valid(z)) return;
    take(z);  // the key wait itself needs no mask; the message has told about an empty zone
    fd_getkey();
    end_code = function_code;
    set_event(EventCode::key);
    key_number = key_of(exit_code);
    tmevaluate();
    if (key() == KeyNumber::f1 && !help.library.is_blank()) {
      help.mask = zones_.entry(z).name;
      help.field.blank();
      if (call_help()) continue;
    }
    return;
  }
}

void Termpr::tmevaluate() {
  if (status == status::ok) {
    if (letter_of(key())) tmhotkey();
  } else if (status == status::mouse_pressed) {
    const std::int32_t now = calls_.time_of_day_cs();
    // A click more than 30 hundredths after the one that began the sequence begins a new
    // one; so does the first click after midnight.
    if (now - last_click_cs_ > double_click_cs || now < last_click_cs_) {
      last_click_cs_ = now;
    } else {
      set_event(EventCode::double_click);
    }
    click_under_pointer();
  } else if (status == status::mouse_moved) {
    set_event(EventCode::drag);
    set_key(KeyNumber::object_click);
    click_under_pointer();
  } else if (status == status::mouse_released) {
    set_key(KeyNumber::released);
    set_event(EventCode::released);
    kept_entry_index = entry_index;
  } else if (status == status::time_out) {
    set_key(KeyNumber::esc);
    set_event(EventCode::time_out);
  } else {
    set_key(KeyNumber::esc);
    tmengineerror();
    status = status::refused;
  }
}

void Termpr::click_under_pointer() {
  kept_entry_index = entry_index;
  tmpointer();
  resolve_hit();
}

// What the object in hit_object_name stands for. Objects "_..." belong to the choice
// handler of the mask library mode, which no program uses: they count as ordinary objects.
void Termpr::resolve_hit() {
  if (hit_object_name[0] == '#') {
    tmkeyname();
    entry_index = kept_entry_index;
  } else {
    set_key(KeyNumber::object_click);  // entry_index stays where the object was clicked
  }
  kept_entry_index = first_entry_index;
}

void Termpr::tmkeyname() {
  set_key(KeyNumber::none);
  set_end(EndCode::none);
  set_event(EventCode::key);
  const std::string_view name = hit_object_name.trimmed();
  for (const auto& b : setup_.key_names) {
    if (b.name != name) continue;
    set_key(b.key_number);
    set_end(b.end_code);
    return;
  }
}

void Termpr::tmpointer() {
  const Text<2> preceding = status;
  if (!zone_check()) return;
  const std::size_t z = *zone_index();
  object_name = field_name.view();
  if (!in_buffer() && zones_.entry(z).empty()) {
    hit_object_name.blank();
    return;
  }
  take(z);
  fd_testposition();
  hit_object_name = object_name.view();
  if (kind[0] == mask::letter(mask::RecordType::button) && preceding == status::mouse_pressed) {
    // The button is drawn pressed until the mouse button is let go.
    fd_butdown();
    do {
      fd_getkey();
    } while (status == status::ok || status == status::time_out || status == status::mouse_pressed ||
             status == status::mouse_moved);
    fd_hidescreen();
    if (ok()) pause_after_hiding();
    fd_showrest();
    fd_showscreen();
  } else if (kind[0] == mask::letter(mask::RecordType::choice)) {
    fd_getvalue(mask);
    value_field = value_field == "J" ? "N" : "J$";
    fd_putvalue(mask);
    fd_showfield(mask);
    give_back(z);
  }
}

void Termpr::tmhotkey() {
  const std::optional<char> letter = letter_of(key());
  if (!letter) return;
  const std::string_view target(&*letter, 1);
  fd_findstart();
  for (int i = 0; i < max_scan_steps; ++i) {
    fd_findnext(mask);
    if (!ok()) return;  // no object answers: the ALT key keeps its number
    if (object_name[0] != '_' && object_name[0] != '#') continue;
    const Text<256> name = object_name;
    fd_getvalue(mask);
    if (!ok()) continue;
    Text<80> v = value_field;
    v[0] = platform::runtime::cp437::to_upper(v[0]);
    if (v == target) {
      kept_entry_index = entry_index;
      hit_object_name = name.view();
      resolve_hit();
      return;
    }
  }
}

bool Termpr::call_help() {
  tmhelp();
  return status != status::refused;
}

bool Termpr::copy_missing_help() {
  if (!shipped_help || !help_file_missing(help)) return true;
  const platform::runtime::InstallResult copied = copy_shipped_help(help, *shipped_help);
  if (copied.outcome != platform::runtime::InstallOutcome::failed) return true;
  // Said before the help module would create both files empty and the folder would keep
  // no help for good; nothing is created, so the next F1 tries again.
  const platform::runtime::FileStatus status_of_copy = platform::runtime::status_for_errno(copied.error);
  show(joined<80>({messages::help_copy_failed_before, status_of_copy.text(), messages::help_copy_failed_after}).view());
  return false;
}

void Termpr::tmhelp() {
  if (!copy_missing_help()) {
    status = status::refused;
    return;
  }
  if (!calls_.call_module(help_module, help.bytes())) {
    show(messages::help_missing);
    status = status::refused;
    return;
  }
  status = status::ok;
}

}  // namespace forms::access
