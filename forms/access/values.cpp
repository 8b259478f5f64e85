// Masks into zones, showing and closing them, values of named fields.
#include <algorithm>

#include "forms/access/engine_calls.h"
#include "forms/access/messages.h"
#include "forms/access/termpr.h"

namespace forms::access {

namespace {
constexpr int max_scan_steps = static_cast<int>(mask_buffer_size);
}  // namespace

bool Termpr::copy_mask(const Text<12>& name) {
  const auto m = std::find_if(masks_.begin(), masks_.end(),
                              [&](const mask::NamedMask& nm) { return name == Text<12>(nm.name).view(); });
  if (m == masks_.end()) {
    show(joined<80>({messages::mask_missing_before, name.trimmed(), messages::mask_missing_after}).view());
    return false;
  }
  if (m->bytes.size() > mask_buffer_size) {
    show(messages::pool_overflow);
    return false;
  }
  blank(mask);
  std::copy(m->bytes.begin(), m->bytes.end(), mask.begin());
  return true;
}

std::optional<std::size_t> Termpr::fetch_current() {
  if (!zone_check()) return std::nullopt;
  const std::size_t z = *zone_index();
  if (!take(z)) {
    status = status::refused;
    return std::nullopt;
  }
  return z;
}

void Termpr::tmloadmask() {
  if (in_buffer()) {
    if (copy_mask(mask_name)) position = mask_position;
    return;
  }
  std::size_t z = 0;
  if (!zone_valid(z)) return;
  if (!zones_.entry(z).empty()) zones_.release(z, mask);
  if (copy_mask(mask_name)) {
    switch (zones_.store(z, mask)) {
      case ZonePool::StoreResult::stored: break;
      case ZonePool::StoreResult::invalid_mask: show(messages::mask_invalid); break;
      case ZonePool::StoreResult::overflow: show(messages::pool_overflow); break;
    }
  }
  // Name and position are kept also for a refused mask.
  zones_.set_name(z, mask_name);
  zones_.set_position(z, mask_position);
  // The zone holds another mask now: the engine's scan must start afresh.
  if (zone_number == last_zone_) last_zone_ = no_scanned_zone;
}

void Termpr::tmshowmask() {
  const auto z = fetch_current();
  if (!z) return;
  fd_showform(mask);
  if (ok()) return;
  // The engine has corrected the position so that the mask fits.
  fd_showform(mask);
  if (!in_buffer()) zones_.set_position(*z, position);
  if (!ok()) {
    tmengineerror();
    status = status::refused;
  }
}

bool Termpr::tmfindfield() {
  Text<256> wanted;
  wanted = field_name.view();
  // From the search position on, starting again from the first record at most twice.
  if (calls_.find_named(status.span(), position.span(), mask, wanted.span(), object_name.span(), kind.first<1>(),
                        3 * max_scan_steps, 2))
    return true;
  tmengineerror();
  status = status::refused;
  return false;
}

void Termpr::tmshowvalue() {
  const auto z = fetch_current();
  if (!z || !tmfindfield()) return;
  if (colour_switch == '1') fd_setcolor(colour.first<1>());
  value_field = value;
  fd_putvalue(mask);
  if (ok()) fd_showfield(mask);
  const Text<2> result = status;
  give_back(*z);
  if (result != status::ok) {
    status = result;
    tmengineerror();
    status = status::refused;
  }
}

void Termpr::tmputvalue() {
  const auto z = fetch_current();
  if (!z || !tmfindfield()) return;
  value_field = value;
  fd_putvalue(mask);
  const Text<2> result = status;
  give_back(*z);
  status = result;
}

void Termpr::tmgetvalue() {
  if (!fetch_current()) {
    if (zone_index()) value.blank();  // an empty zone has no value; a bad zone number leaves it
    return;
  }
  if (!tmfindfield()) {
    value.blank();
    return;
  }
  fd_getvalue(mask);
  if (ok()) {
    value = value_field;
  } else {
    value.blank();  // never another object's value
  }
}

void Termpr::tmclosemask() {
  std::size_t z = 0;
  if (!zone_valid(z)) return;
  zones_.set_name(z, Text<12>{});  // the data stays until the zone is loaded again
  tmredraw();
}

void Termpr::tmredraw() {
  fd_hidescreen();
  if (ok()) pause_after_hiding();
  position = status_line_position;
  fd_showform(MaskBytes(status_line_));
  if (!ok()) tmengineerror();
  const Text<2> current = zone_number;
  for (unsigned n = 1; n <= zone_count; ++n) {
    if (zones_.entry(n - 1).name.is_blank()) continue;
    set_zone(n);
    tmshowmask();
  }
  zone_number = current;
  if (const auto z = zone_index()) {
    fetch(*z);
    position = zones_.entry(*z).position;
  }
}

}  // namespace forms::access
