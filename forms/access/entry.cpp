// User entry, key waits, mouse clicks, key numbers and the help call.
#include "forms/access/engine_calls.h"
#include "forms/access/keys.h"
#include "forms/access/messages.h"
#include "forms/access/termpr.h"
#include "platform/cp437.h"

namespace forms::access {

namespace {
constexpr std::string_view refused = "99";
constexpr std::string_view help_module = "pictoaid.dle";
constexpr std::int32_t double_click_cs = 30;
constexpr char key_button_kind = 'T';
constexpr char choice_kind = '9';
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
    event_code = "00";
    end_code = "000";
    if (!take(z)) {
      key_number = "01";
      status = refused;
      return;
    }
    entry_index = kept_entry_index;
    kept_entry_index = "00";
    fd_userentry();
    give_back(z);  // the mask now holds the entered values
    event_code = "00";
    key_number = key_of(exit_code);
    end_code = "000";
    tmevaluate();
    if (key_number == "00" && end_code == "000") end_code = "200";  // ended with Enter
    if (key_number == "08" && !help.library.is_blank()) {
      help.mask = zones_.entry(z).name;
      help.field = field_name.view().substr(0, help.field.size);
      if (call_help()) continue;
    }
    break;
  }
  if (!tmfindfield()) {
    key_number = "01";
    return;
  }
  fd_getvalue(mask);
  if (!ok()) {
    key_number = "01";
    tmengineerror();
    status = refused;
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
    event_code = "00";
    key_number = key_of(exit_code);
    tmevaluate();
    if (key_number == "08" && !help.library.is_blank()) {
      help.mask = zones_.entry(z).name;
      help.field.blank();
      if (call_help()) continue;
    }
    return;
  }
}

void Termpr::tmevaluate() {
  if (status == "00") {
    const unsigned k = key();
    if (k >= keys::number::alt_a && k <= keys::number::alt_z) tmhotkey();
  } else if (status == "11") {
    const std::int32_t now = calls_.time_of_day_cs();
    // A click more than 30 hundredths after the one that began the sequence begins a new
    // one; so does the first click after midnight.
    if (now - last_click_cs_ > double_click_cs || now < last_click_cs_) {
      last_click_cs_ = now;
    } else {
      event_code = "04";
    }
    click_under_pointer();
  } else if (status == "13") {
    event_code = "01";
    key_number = "99";
    click_under_pointer();
  } else if (status == "15") {
    key_number = "98";
    event_code = "03";
    kept_entry_index = entry_index;
  } else if (status == "09") {
    key_number = "01";
    event_code = "02";
  } else {
    key_number = "01";
    tmengineerror();
    status = refused;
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
    key_number = "99";  // entry_index stays where the object was clicked
  }
  kept_entry_index = "00";
}

void Termpr::tmkeyname() {
  key_number = "00";
  end_code = "000";
  event_code = "00";
  const std::string_view name = hit_object_name.trimmed();
  for (const auto& b : setup_.key_names) {
    if (b.name != name) continue;
    key_number.set_number(b.key_number);
    end_code.set_number(b.end_code);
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
  if (kind[0] == key_button_kind && preceding == "11") {
    // The button is drawn pressed until the mouse button is let go.
    fd_butdown();
    do {
      fd_getkey();
    } while (status == "00" || status == "09" || status == "11" || status == "13");
    fd_hidescreen();
    if (ok()) pause_after_hiding();
    fd_showrest();
    fd_showscreen();
  } else if (kind[0] == choice_kind) {
    fd_getvalue(mask);
    value_field = value_field == "J" ? "N" : "J$";
    fd_putvalue(mask);
    fd_showfield(mask);
    give_back(z);
  }
}

void Termpr::tmhotkey() {
  const char letter = static_cast<char>(key() + 45);  // 20 is 'A', 45 is 'Z'
  const std::string_view target(&letter, 1);
  fd_findstart();
  for (int i = 0; i < max_scan_steps; ++i) {
    fd_findnext(mask);
    if (!ok()) return;  // no object answers: the ALT key keeps its number
    if (object_name[0] != '_' && object_name[0] != '#') continue;
    const Text<256> name = object_name;
    fd_getvalue(mask);
    if (!ok()) continue;
    Text<80> v = value_field;
    v[0] = platform::cp437::to_upper(v[0]);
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
  return status != refused;
}

void Termpr::tmhelp() {
  if (!calls_.call_module(help_module, help.bytes())) {
    show(messages::help_missing);
    status = refused;
    return;
  }
  status = "00";
}

}  // namespace forms::access
