// Fuzzes the mask compiler both ways. Bytes taken as a mask are listed and the listing
// compiled again: when it compiles, it must give the mask's bytes up to its end record.
// Bytes taken as source text are compiled, and every mask that comes out must list and
// compile back to itself.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "forms/engine/mask.h"
#include "forms/maskc/maskc.h"

namespace {

forms::maskc::Options wide() {
  forms::maskc::Options o;
  o.max_text = forms::mask::max_name;  // the listing keeps over-long texts as they are
  return o;
}

// Offset of the end record that the engine's walk reaches, if any.
std::optional<std::size_t> end_record(std::span<const std::uint8_t> b) {
  if (b.size() < forms::mask::header_size) return std::nullopt;
  std::size_t offset = forms::mask::first_record;
  while (const auto r = forms::mask::decode(b, offset)) {
    if (r->type == forms::mask::RecordType::end) return offset;
    offset += r->size;
  }
  return std::nullopt;
}

void listed_back(std::span<const std::uint8_t> b) {
  const auto again = forms::maskc::compile(forms::maskc::listing(b, "fuzz"), "listing", wide());
  const auto end = end_record(b);
  if (!again.ok()) return;  // headers and digits outside the source's ranges do not list back
  if (!end || again.masks.size() != 1) {
    std::fprintf(stderr, "a listing without a sound mask compiled\n");
    std::abort();
  }
  const auto& got = again.masks[0].bytes;
  if (got.size() != *end + 1 || !std::equal(got.begin(), got.end(), b.begin())) {
    std::fprintf(stderr, "listing did not compile back to the mask\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    listed_back(rest);
  } else {
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    const auto c = forms::maskc::compile(text, "fuzz", wide());
    for (const auto& m : c.masks) listed_back(m.bytes);
  }
  return 0;
}
