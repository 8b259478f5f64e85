/*
 * Turns calls with typed arguments into settings of one shared Termpr object, followed by
 * operations on it. The variants that take a field number build the object name and pass on to the
 * variants that take a name. Call after call overwrites the layer's zone, field name and value, so
 * results are handed back as copies, and a caller that reads the layer directly must do so before
 * the next helper runs.
 */
#include "forms/access/form.h"

#include "forms/access/termpr.h"
#include "platform/runtime/number_form.h"

namespace forms::access {

namespace {
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr std::string_view no_time_out = "0000";
}  // namespace

// Only the last two decimal digits count: 12 gives "F120", and so does 112.
FieldName field_name(int number) {
  FieldName name;
  name[0] = 'F';
  name[1] = static_cast<char>('0' + (number / 10) % 10);
  name[2] = static_cast<char>('0' + number % 10);
  name[3] = '0';
  return name;
}

// With a limit of 20, "F120" gives 12, while "F000" and "F210" give nothing. The first and fourth
// characters are not looked at.
std::optional<int> field_number_of(const FieldName& name, int limit) {
  if (!is_digit(name[1]) || !is_digit(name[2])) return std::nullopt;
  const int n = (name[1] - '0') * 10 + (name[2] - '0');
  if (n < 1 || n > limit) return std::nullopt;
  return n;
}

Value number_value(const platform::runtime::Decimal& number) {
  const auto form = platform::runtime::to_number_form(number);
  return Value(std::string_view(form.data(), form.size()));
}

Input input_of(const Termpr& tm) {
  Input in;
  in.key = tm.key();
  in.end = tm.end();
  in.event = tm.event();
  in.hit = tm.hit_object_name;
  in.value = tm.value;
  in.pointer = tm.pointer.view().substr(0, decltype(in.pointer)::size);
  return in;
}

// --- zones ---

void Form::load(unsigned zone, std::string_view mask, std::string_view position) {
  tm_.set_zone(zone);
  tm_.mask_name = mask;
  tm_.mask_position = position;
  tm_.tmloadmask();
}

void Form::show_zone(unsigned zone) {
  tm_.set_zone(zone);
  tm_.tmshowmask();
}

void Form::close_zone(unsigned zone) {
  tm_.set_zone(zone);
  tm_.tmclosemask();
}

// --- values ---

void Form::put(unsigned zone, int field, std::string_view text) { put(zone, field_name(field), text); }

void Form::put(unsigned zone, const FieldName& name, std::string_view text) {
  tm_.set_zone(zone);
  tm_.field_name = name;
  tm_.value = text;
  tm_.tmputvalue();
}

void Form::show(unsigned zone, int field, std::string_view text) { show(zone, field_name(field), text); }

void Form::show(unsigned zone, const FieldName& name, std::string_view text) {
  tm_.set_zone(zone);
  tm_.field_name = name;
  tm_.value = text;
  tm_.tmshowvalue();
}

void Form::show_in(std::uint8_t attribute, unsigned zone, const FieldName& name, std::string_view text) {
  tm_.set_colour(attribute);
  // The colour switch belongs to the layer, not to this one call, so it is turned off again below;
  // otherwise later values would be shown with it still on.
  tm_.tmcoloron();
  show(zone, name, text);
  tm_.tmcoloroff();
}

void Form::put_number(unsigned zone, int field, const platform::runtime::Decimal& number) {
  put(zone, field, number_value(number).view());
}

void Form::show_number(unsigned zone, int field, const platform::runtime::Decimal& number) {
  show(zone, field, number_value(number).view());
}

Value Form::get(unsigned zone, int field) { return get(zone, field_name(field)); }

Value Form::get(unsigned zone, const FieldName& name) {
  tm_.set_zone(zone);
  tm_.field_name = name;
  tm_.tmgetvalue();
  return tm_.value;
}

// --- entry and keys ---

Input Form::enter(unsigned zone, int field, TypedAhead typed_ahead) {
  return enter(zone, field_name(field), typed_ahead);
}

Input Form::enter(unsigned zone, const FieldName& name, TypedAhead typed_ahead) {
  tm_.set_zone(zone);
  // Keys are dropped before the entry starts, so that it sees only what is typed from then on.
  if (typed_ahead == TypedAhead::dropped) clear_keys();
  tm_.field_name = name;
  // tmentry would call tmkeepentry first; resuming directly starts at the kept index, which is
  // "00" unless a click or keep_entry_place has set it.
  tm_.tmentryresume();
  return input_of(tm_);
}

Input Form::wait_key(unsigned zone, std::string_view timeout) {
  tm_.set_zone(zone);
  tm_.value.blank();  // a mouse event leaves no character behind
  tm_.timeout = timeout;
  tm_.tmwaitkey();
  // The time-out stays in the layer until changed, so it is put back here and does not carry over
  // into a following entry.
  tm_.timeout = no_time_out;
  return input_of(tm_);
}

void Form::clear_keys() { tm_.fd_clearkey(); }

void Form::show_screen() { tm_.fd_showscreen(); }

void Form::keep_entry_place() { tm_.tmkeepentry(); }

// --- the status line ---

void Form::message(std::string_view text) {
  // This replaces the layer's value, so an entered value must be read before a message is shown.
  tm_.value = text;
  tm_.tmmessage();
}

}  // namespace forms::access
