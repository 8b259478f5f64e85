#include "forms/access/zones.h"

#include <algorithm>
#include <cstring>

namespace forms::access {

void blank(MaskBuffer& buffer) { buffer.fill(' '); }

bool all_blank(const MaskBuffer& buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == ' '; });
}

namespace {

// Where the mask's end-of-records byte stands, when its records can be walked; a record
// whose content ends in blanks (an empty last field) must be stored whole, or what is
// later entered into it would not fit back into the zone.
std::size_t records_end(const MaskBuffer& buffer) {
  std::size_t at = mask::first_record;
  while (at < buffer.size()) {
    const auto r = mask::decode(buffer, at);
    if (!r) return 0;
    if (r->type == mask::RecordType::end) return at;
    at += r->size;
  }
  return 0;
}

}  // namespace

void ZonePool::clear_all() {
  for (auto& z : zones_) z.clear();
}

ZonePool::StoreResult ZonePool::store(std::size_t zone, const MaskBuffer& buffer) {
  if (all_blank(buffer)) return StoreResult::invalid_mask;
  std::uint32_t start = 1;
  for (const auto& z : zones_) start = std::max(start, z.end());
  // Without the trailing blanks, but never shorter than the records.
  const auto last = std::find_if(buffer.rbegin(), buffer.rend(), [](std::uint8_t b) { return b != ' '; });
  const auto length = static_cast<std::uint32_t>(
      std::max<std::size_t>(static_cast<std::size_t>(buffer.rend() - last), records_end(buffer)));
  ZoneEntry& e = zones_.at(zone);
  // The end offset (one behind the last byte) may reach the pool size, not pass it.
  if (start + length > pool_size) {
    e.clear();
    return StoreResult::overflow;
  }
  e.start = static_cast<std::uint16_t>(start);
  e.length = static_cast<std::uint16_t>(length);
  std::copy_n(buffer.begin(), length, pool_.begin() + (start - 1));
  return StoreResult::stored;
}

void ZonePool::release(std::size_t zone, MaskBuffer& buffer) {
  ZoneEntry& freed = zones_.at(zone);
  std::uint32_t gap_start = freed.start;
  std::uint32_t gap_end = freed.end();
  freed.clear();
  if (gap_start == 0 || gap_end == gap_start) return;
  // Every block moves at most once, since the gap only moves up.
  for (std::size_t moves = 0; moves < zone_count; ++moves) {
    auto next = std::find_if(zones_.begin(), zones_.end(), [&](const ZoneEntry& z) { return z.start == gap_end; });
    if (next == zones_.end()) break;
    const std::uint16_t n = next->length;
    std::copy_n(pool_.begin() + (gap_end - 1), n, buffer.begin());
    std::copy_n(buffer.begin(), n, pool_.begin() + (gap_start - 1));
    next->start = static_cast<std::uint16_t>(gap_start);
    gap_start += n;
    gap_end += n;
  }
}

bool ZonePool::fetch(std::size_t zone, MaskBuffer& buffer) const {
  const ZoneEntry& e = zones_.at(zone);
  if (e.empty()) {
    blank(buffer);
    return false;
  }
  // The mask, then blanks up to the end of the buffer; mostly they are there already
  // from the last mask fetched, and reading them is cheaper than writing them again.
  std::copy_n(pool_.begin() + (e.start - 1), e.length, buffer.begin());
  static constexpr MaskBuffer blanks = [] {
    MaskBuffer b{};
    b.fill(' ');
    return b;
  }();
  const std::size_t tail = buffer.size() - e.length;
  if (std::memcmp(buffer.data() + e.length, blanks.data(), tail) != 0)
    std::fill(buffer.begin() + e.length, buffer.end(), ' ');
  return true;
}

bool ZonePool::write_back(std::size_t zone, const MaskBuffer& buffer) {
  const ZoneEntry& e = zones_.at(zone);
  if (e.empty()) return false;
  std::copy_n(buffer.begin(), e.length, pool_.begin() + (e.start - 1));
  return true;
}

}  // namespace forms::access
