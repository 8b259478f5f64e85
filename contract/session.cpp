#include "contract/session.h"

#include <array>
#include <utility>

#include "forms/access/messages.h"
#include "platform/pc/machine.h"
#include "platform/runtime/cp437.h"

namespace contract {

namespace {
// The help library and reference file of the contract application.
constexpr std::string_view help_library = "ordahlp.frm";
constexpr std::string_view help_reference = "ordaref.idd";
}  // namespace

Session::Session(platform::pc::Machine& machine, forms::Rarevoz* engine, std::filesystem::path settings_file)
    : Form(tm_),
      machine_(machine),
      calls_(machine, engine),
      tm_(calls_, masks_.all()),
      settings_file_(std::move(settings_file)) {
  tm_.help.library = help_library;
  tm_.help.reference = help_reference;
}

TwoDigitDate Session::today() const { return TwoDigitDate::from(machine_.now()); }

// --- dates ---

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

// --- other programs ---

namespace {
// A program as the user knows it: "rudavuvu" is RUDAVUVU, "pictoaid.dle" PICTOAID.
forms::access::Text<8> shown_program_name(std::string_view name) {
  forms::access::Text<8> shown(name.substr(0, name.find('.')));
  for (char& c : shown.bytes) c = platform::runtime::cp437::to_upper(c);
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

void Session::show_message(std::string_view text) {
  std::array<std::uint8_t, platform::pc::video::screen_bytes> saved{};
  if (calls_.engine_loaded()) calls_.fdgetscreen(tm_.status.span(), saved);
  const bool saved_ok = tm_.ok();
  Form::message(text);
  // The status line leaves row 25 blank in the colour of the moment: put back what was there.
  if (calls_.engine_loaded() && saved_ok) calls_.fdputscreen(tm_.status.span(), saved);
}

}  // namespace contract
