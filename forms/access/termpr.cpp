// Start and end, the zone number check, messages and waits.
#include "forms/access/termpr.h"

#include "forms/access/engine_calls.h"
#include "forms/access/keys.h"
#include "forms/access/messages.h"
#include "platform/runtime/cp437.h"

namespace forms::access {

namespace {
constexpr std::string_view delay_running = "00";
constexpr std::string_view delay_elapsed = "01";
constexpr std::uint8_t message_attribute = 0x4C;  // light red on red
// A scan of one mask never returns more objects than a mask buffer can hold records.
constexpr int max_scan_steps = static_cast<int>(mask_buffer_size);
}  // namespace

Termpr::Termpr(EngineCalls& calls, std::span<const mask::NamedMask> masks, LayerSetup setup)
    : calls_(calls), masks_(masks), setup_(setup), status_line_(masks::access::statuszeile) {
  blank(mask);
}

std::optional<std::size_t> Termpr::zone_index() const {
  if (!zone_number.is_number()) return std::nullopt;
  const unsigned n = zone_number.number();
  if (n < 1 || n > zone_count) return std::nullopt;
  return n - 1;
}

void Termpr::refuse_zone() {
  set_key(KeyNumber::esc);
  show(messages::zone_range);
  status = status::refused;
}

bool Termpr::zone_valid(std::size_t& index) {
  const auto z = zone_index();
  if (!z) {
    refuse_zone();
    return false;
  }
  index = *z;
  return true;
}

bool Termpr::zone_check() {
  status = status::ok;
  if (!zone_index()) {
    refuse_zone();
    return false;
  }
  if (zone_number == last_zone_) return true;
  fd_findstart();  // another mask is about to be scanned
  last_zone_ = zone_number;
  return true;
}

const ZoneEntry& Termpr::zone(unsigned number) const {
  static const ZoneEntry none{};
  return number >= 1 && number <= zone_count ? zones_.entry(number - 1) : none;
}

void Termpr::set_zone_position(unsigned number, const Text<4>& pos) {
  if (number >= 1 && number <= zone_count) zones_.set_position(number - 1, pos);
}

bool Termpr::fetch(std::size_t zone) {
  if (zones_.fetch(zone, mask)) return true;
  show(messages::zone_empty);
  return false;
}

void Termpr::write_back(std::size_t zone) {
  if (!zones_.write_back(zone, mask)) show(messages::zone_empty);
}

bool Termpr::take(std::size_t zone) {
  if (in_buffer()) return true;
  if (!fetch(zone)) return false;
  position = zones_.entry(zone).position;
  return true;
}

void Termpr::give_back(std::size_t zone) {
  if (!in_buffer()) write_back(zone);
}

// --- messages ---

void Termpr::show(std::string_view message) {
  value = message;
  tmmessage();
}

void Termpr::tmmessage() {
  // In the mask buffer workspace the position field is where the mask stands: it is
  // the mask's again once the message is gone.
  struct KeptPosition {
    Termpr& tm;
    Text<4> kept;
    ~KeptPosition() {
      if (tm.in_buffer()) tm.position = kept;
    }
  } keep{*this, position};
  last_zone_ = no_scanned_zone;
  position = status_line_position;
  const MaskBytes line(status_line_);
  fd_findstart();
  bool found = false;
  for (int i = 0; i < max_scan_steps && ok(); ++i) {
    fd_findnext(line);
    if (ok() && object_name == "tmline") {
      found = true;
      break;
    }
  }
  if (!found) {
    // The engine cannot show it: the plain console, and one key to go on.
    calls_.console_line(value.trimmed());
    calls_.console_read();
    return;
  }
  Text<20> saved_colour;
  fd_getcolor(saved_colour.first<1>());
  const char attribute[1] = {static_cast<char>(message_attribute)};
  fd_setcolor(attribute);
  value_field = value;
  fd_putvalue(line);
  fd_showfield(line);
  do {
    fd_getkey();
  } while (status == status::time_out);
  value.blank();
  fd_setcolor(saved_colour.first<1>());
  value_field = value;
  fd_putvalue(line);
  fd_showfield(line);
}

void Termpr::tmengineerror() {
  show(joined<80>({messages::engine_error, status.view(), "/", field_name.view()}).view());
}

// --- start and end ---

void Termpr::tmstart() {
  zones_.clear_all();
  zone_number = "01";
  last_zone_ = no_scanned_zone;  // whatever the scan stood on belongs to another mask now
  fd_findstart();
  if (ok()) return;  // another program of the run started the engine
  start_flag = 'J';
  options[0] = '0';
  if (!calls_.engine_loaded()) {
    calls_.console_line(messages::engine_missing);
    calls_.end_run(return_code);
  }
  fd_rarevoz();
  if (!ok()) {
    tmengineerror();
    return;
  }
  options[0] = '1';
  read_environment();
  fd_rarevoz();
  if (!ok()) {
    // Direct output is not possible in this video mode: go on through the BIOS.
    tmengineerror();
    options[0] = '0';
    fd_rarevoz();
  }
  timeout = "0000";
  register_keys();
}

void Termpr::tmreadenvironment(const std::function<void(const Setting&)>& apply) {
  fd_startenv();
  Text<128> line;
  // The engine ends the walk at the end of the environment; the bound only guards it.
  for (int i = 0; i < max_scan_steps && ok(); ++i) {
    fd_readenv(line.span());
    if (!ok()) break;
    apply(split_setting(line.view()));
  }
}

void Termpr::read_environment() {
  tmreadenvironment([&](const Setting& s) {
    if (s.name == "FDDISP") {
      if (s.value == "BIOS") options[0] = '0';
      if (s.value == "COMPATIBLE") options[0] = '1';
    } else if (s.name == "FDGRAPH") {
      if (s.value == "FALSE") options[3] = '0';
      if (s.value == "TRUE") options[3] = '1';
    }
  });
}

void Termpr::register_keys() {
  for (const auto& r : keys::registrations) {
    function_code.set_number(r.code);
    flag[0] = r.extended ? 'j' : 'n';
    exit_code.set_number(keys::exit_function_base + number(r.key_number));
    fd_setkey();
  }
}

void Termpr::tmend() {
  // Without the mask library mode there is no exit handler to withdraw and no file to close.
  if (start_flag == 'J') fd_end();
}

// --- waits ---

void Termpr::tmdelaystart() {
  delay_start_cs_ = calls_.time_of_day_cs();
  delay_flag = delay_running;
}

void Termpr::tmdelaycheck() {
  const std::int32_t now = calls_.time_of_day_cs();
  // A reading before the start means midnight has passed: the wait is over.
  if (now < delay_start_cs_ || std::int64_t{now} - delay_cs > delay_start_cs_) delay_flag = delay_elapsed;
}

void Termpr::tmdelaywait() {
  tmdelaycheck();
  while (delay_flag != delay_elapsed) {
    const std::int64_t rest = std::int64_t{delay_start_cs_} + delay_cs + 1 - calls_.time_of_day_cs();
    calls_.pause(rest > 0 ? rest : 1);
    tmdelaycheck();
  }
}

void Termpr::pause_after_hiding() {
  // More than 5 hundredths.
  calls_.pause(6);
}

}  // namespace forms::access
