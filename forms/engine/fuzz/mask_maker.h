#pragma once
// Builds masks for the engine fuzzer out of fuzz input: mostly well-formed records with
// random contents (so that drawing, search and entry get deep), now and then a record
// cut short, an unknown type byte or plain random bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace forms::fuzz {

struct MadeMask {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> names;  // the object names, for fduserentry and fdbutdown
};

[[nodiscard]] MadeMask make_mask(FuzzedDataProvider& in);

// The records of a mask as (offset, type, size), up to its end or a bad record; the
// engine never changes them, only field contents and choice states.
struct RecordShape {
  std::size_t offset;
  std::uint8_t type;
  std::size_t size;
  friend bool operator==(const RecordShape&, const RecordShape&) = default;
};
[[nodiscard]] std::vector<RecordShape> shape(const std::vector<std::uint8_t>& mask);

}  // namespace forms::fuzz
