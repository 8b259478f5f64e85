// The help reference dialog "Hilfereferenz" of the developer mode: the help mask names
// of the program, mask and field level where help was asked for, stored, replaced and
// deleted in the help reference file; previews, the information and the explanation.
#include <algorithm>

#include "help/help_call.h"
#include "help/messages.h"
#include "masks/help.h"

namespace help {

namespace {

using forms::access::EndCode;
using forms::access::EventCode;
using forms::access::joined;
using forms::access::KeyNumber;

constexpr std::string_view dialog_mask = "referenz";
constexpr std::string_view information_mask = "information";
constexpr std::string_view information_position = "1520";
constexpr std::string_view explanation_mask = "erklaerung";
constexpr std::string_view explanation_position = "0510";
constexpr std::string_view move_object = "MOVE";

// What the field level shows when help was asked for without a field.
constexpr std::string_view no_field_name = "X*X*X*X*X*X*";
constexpr std::string_view no_field = "X*X*X*X*X*X*X*X*X*X*X*";
static_assert(no_field_name.size() == 12 && no_field.size() == 22);

constexpr forms::access::Text<30> name_of(DialogField f) {
  forms::access::Text<30> n;
  n[0] = 'F';
  n[1] = '0';
  n[2] = static_cast<char>('0' + static_cast<int>(f));
  n[3] = '0';
  return n;
}

constexpr bool is_name(DialogField f) { return f >= DialogField::program_name; }
constexpr Level level_of(DialogField f) {
  const int n = static_cast<int>(f);
  return static_cast<Level>(n > 3 ? n - 3 : n);
}
constexpr DialogField radio_of(Level l) { return static_cast<DialogField>(static_cast<int>(l)); }
constexpr DialogField name_field_of(Level l) { return static_cast<DialogField>(static_cast<int>(l) + 3); }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// --- opening ---

Next HelpCall::dialog() {
  open_dialog();
  for (;;) {
    const Next n = dialog_step();
    if (n == Next::end_call || n == Next::to_preview) return n;
  }
}

void HelpCall::stash_dialog() { std::copy_n(tm_.mask.begin(), stored_dialog_.size(), stored_dialog_.begin()); }

void HelpCall::unstash_dialog() {
  forms::access::blank(tm_.mask);
  std::copy(stored_dialog_.begin(), stored_dialog_.end(), tm_.mask.begin());
}

void HelpCall::open_dialog() {
  const bool back_from_preview = mode_ == Mode::preview;
  if (back_from_preview) {
    unstash_dialog();  // with everything typed before the preview
  } else {
    tm_.mask_name = dialog_mask;
    tm_.mask_position = dialog_position_;
    tm_.tmloadmask();
  }
  show_dialog();
  if (back_from_preview) {
    current_ = remembered_;
    mode_ = Mode::developer;
    return;
  }
  fill_dialog();
}

void HelpCall::show_dialog() {
  tm_.position = dialog_position_;
  tm_.fd_findstart();
  show_buffer();
}

void HelpCall::put(DialogField field, std::string_view text) { put_field(name_of(field).view(), text); }

void HelpCall::put_field(std::string_view field, std::string_view text) { form_.show(buffer_zone, field, text); }

void HelpCall::choose(DialogField radio) {
  put(radio, "J");
  selected_ = radio;
}

// The names found in the help reference file for the place help was asked for.
void HelpCall::fill_dialog() {
  levels_ = {};
  if (!field_level()) {
    put(DialogField::field_name, no_field_name);
    names(Level::field) = {no_field_name, no_field_name};
  }
  const auto found_at = [&](Level l, const Text<12>& name) {
    names(l) = {name, name};
    put(name_field_of(l), name.view());
  };
  const auto read_at = [&](Level l) {
    ReferenceRecord r;
    const FileStatus status = read_reference(l, r);
    if (status.permanent()) {
      report_file_error(reference_tag, status);
    } else if (status.status_class() <= '1') {
      found_at(l, r.help_mask);
    }
  };
  DialogField current = DialogField::program_choice;
  switch (found_level_) {
    case '1': found_at(Level::program, help_mask_name_); break;
    case '2':
      found_at(Level::mask, help_mask_name_);
      read_at(Level::program);
      current = DialogField::mask_choice;
      break;
    case '3':
      found_at(Level::field, help_mask_name_);
      read_at(Level::mask);
      read_at(Level::program);
      current = DialogField::field_choice;
      break;
    default: break;  // nothing found
  }
  choose(current);
  current_ = current;
}

// --- the entry loop ---

Next HelpCall::dialog_step() {
  remembered_ = current_;
  form_.keep_entry_place();
  in_ = form_.enter(buffer_zone, name_of(current_), forms::access::Form::TypedAhead::kept);
  if (is_name(current_)) {
    names(level_of(current_)).working = in_.value.view().substr(0, 12);
  } else if (in_.value == "J") {
    selected_ = current_;
  }
  const KeyNumber key = in_.key;
  if (key == KeyNumber::object_click) {
    const auto& hit = in_.hit;
    if (is_digit(hit[1]) && is_digit(hit[2])) return pointer_choice();
    if (hit == move_object) return drag_dialog();
    return Next::go_on;
  }
  switch (key) {
    case KeyNumber::esc: return Next::end_call;
    case KeyNumber::f1: return secondary_screen(explanation_mask, explanation_position);
    case KeyNumber::f2: return preview();
    case KeyNumber::f3: return secondary_screen(information_mask, information_position);
    case KeyNumber::up: move(true); break;
    case KeyNumber::down: move(false); break;
    case KeyNumber::page_up:
      leave_field();
      choose(DialogField::program_choice);
      current_ = DialogField::program_choice;
      break;
    case KeyNumber::page_down: {
      leave_field();
      const DialogField last = field_level() ? DialogField::field_choice : DialogField::mask_choice;
      choose(last);
      current_ = last;
      break;
    }
    case KeyNumber::none:
      if (in_.end == EndCode::enter) enter();
      break;
    default: break;
  }
  return Next::go_on;
}

// Leaving a name field without Enter brings its level's saved name back.
void HelpCall::leave_field() {
  if (!is_name(current_)) return;
  Names& n = names(level_of(current_));
  n.working = n.saved;
  put(current_, n.saved.view());
}

void HelpCall::move(bool up) {
  using F = DialogField;
  const bool fl = field_level();
  F to = current_;
  switch (current_) {
    case F::program_choice: to = up ? (fl ? F::field_choice : F::mask_choice) : F::mask_choice; break;
    case F::mask_choice: to = up ? F::program_choice : (fl ? F::field_choice : F::mask_choice); break;
    case F::field_choice: to = up ? F::mask_choice : F::program_choice; break;
    case F::program_name: to = up ? F::program_choice : F::mask_choice; break;
    case F::mask_name: to = up ? F::mask_choice : (fl ? F::field_choice : F::program_choice); break;
    case F::field_name: to = up ? F::field_choice : F::program_choice; break;
  }
  leave_field();
  choose(to);
  current_ = to;
}

// Enter on a radio button goes to its name field when it is set, to the next level when
// not; Enter in a name field stores that level.
void HelpCall::enter() {
  using F = DialogField;
  const bool set = in_.value == "J";
  switch (current_) {
    case F::program_choice: current_ = set ? F::program_name : F::mask_choice; break;
    case F::mask_choice: current_ = set ? F::mask_name : F::field_choice; break;
    case F::field_choice: current_ = set ? F::field_name : F::program_choice; break;
    case F::program_name:
    case F::mask_name:
    case F::field_name: store_level(level_of(current_)); break;
  }
}

// --- storing ---

void HelpCall::level_stored(Level level) {
  choose(radio_of(level));
  current_ = radio_of(level);
  names(level).saved = names(level).working;
}

// A changed name is written as the level's reference, a blanked one deletes it. The
// file's own errors are reported as such and leave the level unsaved, so that Enter can
// try again.
void HelpCall::store_level(Level level) {
  Names& n = names(level);
  if (n.working == n.saved) {
    level_stored(level);
    return;
  }
  if (n.working.is_blank()) {
    ReferenceRecord r;
    FileStatus status = read_reference(level, r);
    if (status.status_class() == '2') {
      tm_.tmengineerror();  // there is no reference to delete
      return;
    }
    if (!status.permanent()) status = files_.references.erase(r.key.bytes());
    if (status.permanent()) {
      report_file_error(reference_tag, status);
      return;
    }
    if (status.status_class() == '2' || status.text() > "02") tm_.tmengineerror();
    level_stored(level);
    return;
  }
  LibraryRecord typed;
  if (files_.library.read(n.working.view(), typed.bytes).status.status_class() >= '2') {
    message(
        joined<80>({messages::mask_missing_before, shown_name(n.working), messages::typed_mask_missing_after}).view());
    choose(radio_of(level));  // the name field stays current
    return;
  }
  ReferenceRecord r;
  r.key = ReferenceKey::of(request_, level);
  r.help_mask = n.working;
  FileStatus status = files_.references.write(r.bytes());
  if (status == platform::runtime::file_status::duplicate_key) status = files_.references.rewrite(r.bytes());
  if (status.permanent()) {
    report_file_error(reference_tag, status);
    return;
  }
  if (status.text() > "02") tm_.tmengineerror();
  level_stored(level);
}

// --- the pointer ---

Next HelpCall::pointer_choice() {
  using F = DialogField;
  const auto& hit = in_.hit;
  const int n = (hit[1] - '0') * 10 + (hit[2] - '0');
  if (n < 1 || n > 6 || hit[0] != 'F' || hit[3] != '0') return Next::go_on;
  const auto chosen = static_cast<F>(n);
  // A click into the name field being edited goes on editing there, where it was clicked
  // (the layer keeps that place for the next entry).
  if (chosen == current_ && is_name(chosen)) return Next::go_on;
  leave_field();
  if (!is_name(chosen)) {
    // The click has toggled the radio button, as the layer does with every choice item.
    const bool now_set = form_.get(buffer_zone, name_of(chosen)) == "J";
    if (chosen == F::field_choice && !field_level()) {
      if (now_set) choose(selected_);  // left as it was
      return Next::go_on;
    }
    if (now_set) selected_ = chosen;
    current_ = chosen;
    return Next::go_on;
  }
  if (chosen == F::field_name && !field_level()) return Next::go_on;
  choose(radio_of(level_of(chosen)));
  current_ = chosen;
  return Next::go_on;
}

// "MOVE" was chosen: the dialog follows the pointer as long as the button is held. A
// help mask under it is not drawn again meanwhile.
Next HelpCall::drag_dialog() {
  const DialogField remembered = current_;
  stash_dialog();
  for (;;) {
    wait_event();
    if (in_.event != EventCode::drag) break;
    caller_screen_back();
    tm_.position = in_.pointer;
    dialog_position_ = tm_.position;
    unstash_dialog();
    show_buffer();
  }
  unstash_dialog();
  show_dialog();
  current_ = remembered;
  return Next::go_on;
}

// --- preview and the secondary screens ---

Next HelpCall::preview() {
  if (is_name(current_)) return Next::go_on;
  help_mask_name_ = names(level_of(current_)).saved;
  if (help_mask_name_.is_blank()) return Next::go_on;
  remembered_ = current_;
  stash_dialog();
  mode_ = Mode::preview;
  return Next::to_preview;
}

Next HelpCall::secondary_screen(std::string_view mask, std::string_view position) {
  remembered_ = current_;
  stash_dialog();
  tm_.mask_name = mask;
  tm_.mask_position = position;
  tm_.tmloadmask();
  tm_.position = position;
  tm_.fd_findstart();
  show_buffer();
  if (mask == information_mask) {
    put_field("F010", request_.program.view());
    put_field("F020", request_.mask.view());
    put_field("F030", field_level() ? request_.field.view() : no_field);
    put_field("F040", help_mask_name_.view());
  }
  do {
    wait_event();
  } while (in_.key != KeyNumber::esc);
  tm_.fd_putscreen(saved_screen_);
  if (!help_mask_name_.is_blank() && show_help_mask() == Next::end_call) return Next::end_call;
  current_ = remembered_;
  unstash_dialog();
  show_dialog();
  return Next::go_on;
}

}  // namespace help
