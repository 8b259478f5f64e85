#pragma once
// The help request block: the one parameter of the help module "pictoaid.dle". The
// caller owns it; the help module only reads it.
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "forms/access/fields.h"

namespace forms::access {

// The file name the layer loads the help module by, beside the program's other modules.
inline constexpr std::string_view help_module = "pictoaid.dle";

struct HelpRequest {
  Text<64> library{"helplib.frm"};    // help mask library; blank = F1 is not handled by the layer
  Text<64> reference{"helpref.idd"};  // help reference file
  Text<8> program{};                  // calling program
  Text<12> mask{};                    // mask on which help was asked for
  Text<22> field{};                   // current field; blank for help without a field

  static constexpr std::size_t size = 170;

  // The block as the 170 bytes handed to the module.
  [[nodiscard]] std::span<char, size> bytes() { return std::span<char, size>(reinterpret_cast<char*>(this), size); }
  // The block read back from those bytes (a shorter parameter leaves the rest blank).
  [[nodiscard]] static HelpRequest from(std::span<const char> bytes);
};
static_assert(std::is_standard_layout_v<HelpRequest> && sizeof(HelpRequest) == HelpRequest::size);
static_assert(offsetof(HelpRequest, reference) == 64 && offsetof(HelpRequest, program) == 128 &&
              offsetof(HelpRequest, mask) == 136 && offsetof(HelpRequest, field) == 148);

inline HelpRequest HelpRequest::from(std::span<const char> bytes) {
  HelpRequest r{Text<64>{}, Text<64>{}, {}, {}, {}};
  auto out = r.bytes();
  for (std::size_t i = 0; i < size && i < bytes.size(); ++i) out[i] = bytes[i];
  return r;
}

}  // namespace forms::access
