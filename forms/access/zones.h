#pragma once
// The zones of one program: 10 numbered mask slots in an 8192-byte pool. Masks are kept
// without their trailing blanks, back to back from offset 1; storing appends behind the
// highest end, releasing a zone closes its gap at once, so the pool never has holes.
//
// Offsets are 1-based as the zone table keeps them; start 0 marks an empty zone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "forms/access/fields.h"
#include "forms/engine/mask.h"

namespace forms::access {

inline constexpr std::size_t zone_count = 10;
inline constexpr std::uint16_t pool_size = 8192;
inline constexpr std::size_t mask_buffer_size = forms::mask::buffer_size;  // 4096

using MaskBuffer = std::array<std::uint8_t, mask_buffer_size>;

struct ZoneEntry {
  std::uint16_t start = 0;   // 1-based offset in the pool; 0 = empty
  std::uint16_t length = 0;  // bytes stored (trailing blanks removed)
  Text<4> position{"0000"};  // RRCC
  Text<12> name{};           // blank = not shown by redraws

  [[nodiscard]] constexpr bool empty() const { return start == 0; }
  [[nodiscard]] constexpr std::uint32_t end() const { return std::uint32_t{start} + length; }
  void clear() { *this = ZoneEntry{}; }
  friend bool operator==(const ZoneEntry&, const ZoneEntry&) = default;
};

// Blank the whole buffer.
void blank(MaskBuffer& buffer);
[[nodiscard]] bool all_blank(const MaskBuffer& buffer);

class ZonePool {
 public:
  enum class StoreResult : std::uint8_t { stored, invalid_mask, overflow };

  // Zone indexes are 0..9 (zone number - 1); callers check the number before.
  [[nodiscard]] const ZoneEntry& entry(std::size_t zone) const { return zones_.at(zone); }
  // Start and length only change through store and release, so they always lie inside
  // the pool; name and position are the caller's.
  void set_name(std::size_t zone, const Text<12>& name) { zones_.at(zone).name = name; }
  void set_position(std::size_t zone, const Text<4>& position) { zones_.at(zone).position = position; }
  [[nodiscard]] std::span<const std::uint8_t, pool_size> pool() const { return pool_; }

  void clear_all();

  // Appends the buffer's mask behind the highest end: without its trailing blanks, but
  // with all of its records up to the end-of-records byte. An all-blank buffer is refused
  // and nothing changes; a mask that does not fit clears the entry.
  StoreResult store(std::size_t zone, const MaskBuffer& buffer);
  // Clears the entry and moves every block above it down to close the gap. The blocks
  // travel through `buffer`, whose content is lost.
  void release(std::size_t zone, MaskBuffer& buffer);
  // The zone's mask into the buffer, the rest blank. false (buffer blank) for an empty zone.
  bool fetch(std::size_t zone, MaskBuffer& buffer) const;
  // The buffer's first `length` bytes back into the zone (the engine changed values).
  // false for an empty zone.
  bool write_back(std::size_t zone, const MaskBuffer& buffer);

 private:
  std::array<ZoneEntry, zone_count> zones_{};
  std::array<std::uint8_t, pool_size> pool_{};
};

}  // namespace forms::access
