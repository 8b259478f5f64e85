#pragma once
// The masks ORDALIS holds, as the program's own copy of the compiled masks. The title
// bars of the address and contract data screens carry the fixed text ".19" in front of
// the two-digit year of today's date; the program writes the century that belongs to
// the year into its copy before the masks are loaded (".20" for 00-68), so that the
// masks keep their size and layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/engine/mask.h"
#include "masks/contract.h"

namespace contract {

// Where the century text stands in the title bars (mask row and column).
inline constexpr std::uint8_t century_row = 2;
inline constexpr std::uint8_t century_col = 73;
inline constexpr std::size_t century_width = 3;  // ".19"

// Writes `prefix` (3 characters) over the text record at `row`, `col` that holds a
// century prefix (".19" or ".20"). False when the mask has no such text.
bool set_century_text(std::span<std::uint8_t> bytes, std::uint8_t row, std::uint8_t col, std::string_view prefix);

class ProgramMasks {
 public:
  ProgramMasks();
  ProgramMasks(const ProgramMasks&) = delete;
  ProgramMasks& operator=(const ProgramMasks&) = delete;

  // The century text of both title bars.
  void set_century(std::string_view prefix);

  [[nodiscard]] std::span<const forms::mask::NamedMask> all() const { return named_; }

 private:
  std::array<std::uint8_t, masks::contract::size::ordalis> address_ = masks::contract::ordalis;
  std::array<std::uint8_t, masks::contract::size::ordalis2> data_ = masks::contract::ordalis2;
  std::array<forms::mask::NamedMask, masks::contract::count> named_{};
};

}  // namespace contract
