#include "contract/session.h"

#include <array>
#include <utility>

#include "forms/access/messages.h"
#include "forms/engine/rarevoz.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/runtime/number_form.h"

namespace contract {

namespace {
// The help library and reference file of the contract application.
constexpr std::string_view help_library = "ordahlp.frm";
constexpr std::string_view help_reference = "ordaref.idd";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

FieldName field_name(int number) {
  FieldName name;
  name[0] = 'F';
  name[1] = static_cast<char>('0' + (number / 10) % 10);
  name[2] = static_cast<char>('0' + number % 10);
  name[3] = '0';
  return name;
}

std::optional<int> field_number_of(const FieldName& name, int limit) {
  if (!is_digit(name[1]) || !is_digit(name[2])) return std::nullopt;
  const int n = (name[1] - '0') * 10 + (name[2] - '0');
  if (n < 1 || n > limit) return std::nullopt;
  return n;
}

Value number_value(const Decimal& number) {
  const auto form = runtime::to_number_form(number);
  return Value(std::string_view(form.data(), form.size()));
}

Session::Session(platform::Machine& machine, forms::Rarevoz* engine, std::filesystem::path settings_file)
    : machine_(machine), engine_(engine), tm_(machine, engine, masks_.all()), settings_file_(std::move(settings_file)) {
  tm_.help.library = help_library;
  tm_.help.reference = help_reference;
}

TwoDigitDate Session::today() const { return TwoDigitDate::from(machine_.now()); }

// --- zones ---

void Session::load(unsigned zone, std::string_view mask, std::string_view position) {
  tm_.set_zone(zone);
  tm_.mask_name = mask;
  tm_.mask_position = position;
  tm_.tmloadmask();
}

void Session::show_zone(unsigned zone) {
  tm_.set_zone(zone);
  tm_.tmshowmask();
}

void Session::close_zone(unsigned zone) {
  tm_.set_zone(zone);
  tm_.tmclosemask();
}

// --- values ---

void Session::put(unsigned zone, int field, std::string_view text) {
  tm_.set_zone(zone);
  tm_.field_name = field_name(field);
  tm_.value = text;
  tm_.tmputvalue();
}

void Session::show(unsigned zone, int field, std::string_view text) { show(zone, field_name(field), text); }

void Session::show(unsigned zone, const FieldName& name, std::string_view text) {
  tm_.set_zone(zone);
  tm_.field_name = name;
  tm_.value = text;
  tm_.tmshowvalue();
}

void Session::put_number(unsigned zone, int field, const Decimal& number) {
  put(zone, field, number_value(number).view());
}

void Session::show_number(unsigned zone, int field, const Decimal& number) {
  show(zone, field, number_value(number).view());
}

Value Session::get(unsigned zone, int field) {
  tm_.set_zone(zone);
  tm_.field_name = field_name(field);
  tm_.tmgetvalue();
  return tm_.value;
}

namespace {
std::array<const TwoDigits*, 3> parts(const TwoDigitDate& d) { return {&d.day, &d.month, &d.year}; }
}  // namespace

void Session::put_date(unsigned zone, int first_field, const TwoDigitDate& date) {
  int field = first_field;
  for (const TwoDigits* part : parts(date)) put_number(zone, field++, part->value());
}

void Session::show_date(unsigned zone, int first_field, const TwoDigitDate& date) {
  int field = first_field;
  for (const TwoDigits* part : parts(date)) show_number(zone, field++, part->value());
}

void Session::put_date_text(unsigned zone, int first_field, const TwoDigitDate& date) {
  int field = first_field;
  for (const TwoDigits* part : parts(date)) {
    const auto digits = part->digits();
    put(zone, field++, std::string_view(digits.data(), digits.size()));
  }
}

// --- entry and keys ---

namespace {
Input input_of(const forms::access::Termpr& tm) {
  Input in;
  in.key = tm.key();
  in.end = tm.end();
  in.event = tm.event();
  in.hit = tm.hit_object_name;
  in.value = tm.value;
  in.pointer = tm.pointer.view().substr(0, decltype(in.pointer)::size);
  return in;
}
}  // namespace

Input Session::enter(unsigned zone, int field, TypedAhead typed_ahead) {
  tm_.set_zone(zone);
  if (typed_ahead == TypedAhead::dropped) clear_keys();
  tm_.field_name = field_name(field);
  tm_.tmentryresume();
  return input_of(tm_);
}

Input Session::wait_key(unsigned zone, std::string_view timeout) {
  tm_.set_zone(zone);
  tm_.timeout = timeout;
  tm_.tmwaitkey();
  tm_.timeout = "0000";
  return input_of(tm_);
}

void Session::clear_keys() {
  if (engine_) engine_->fdclearkey(tm_.status.span());
}

void Session::show_screen() {
  if (engine_) engine_->fdshowscreen(tm_.status.span());
}

// --- other programs ---

namespace {
// A program as the user knows it: "rudavuvu" is RUDAVUVU, "pictoaid.dle" PICTOAID.
forms::access::Text<8> shown_program_name(std::string_view name) {
  forms::access::Text<8> shown(name.substr(0, name.find('.')));
  for (char& c : shown.bytes) c = platform::cp437::to_upper(c);
  return shown;
}
}  // namespace

void Session::call(std::string_view name, std::span<char> parameter) {
  const std::optional<int> result = machine_.programs().call(name, parameter);
  machine_.programs().cancel(name);
  if (result) {
    tm_.return_code = *result;
    return;
  }
  // Nothing of that name can be called: said as the layer says it of the help module.
  namespace messages = forms::access::messages;
  show_message(forms::access::joined<80>({messages::program_missing_before, shown_program_name(name).trimmed(),
                                          messages::program_missing_after})
                   .view());
  tm_.status = forms::status::refused;
}

void Session::refuse(const Refusal& refusal) {
  machine_.beep();
  show_message(refusal.message);
}

void Session::show_message(std::string_view message) {
  std::array<std::uint8_t, platform::video::screen_bytes> saved{};
  if (engine_) engine_->fdgetscreen(tm_.status.span(), saved);
  const bool saved_ok = tm_.ok();
  tm_.value = message;
  tm_.tmmessage();
  // The status line leaves row 25 blank in the colour of the moment: put back what was there.
  if (engine_ && saved_ok) engine_->fdputscreen(tm_.status.span(), saved);
}

}  // namespace contract
