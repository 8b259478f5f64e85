#pragma once
// Walking a mask's records. Every walk is bounded by the mask span: a record running
// past the end, or an unknown type byte, is a bad record.
#include <cstddef>
#include <cstdint>
#include <span>

#include "forms/engine/mask.h"

namespace forms::detail {

using ConstMask = std::span<const std::uint8_t>;

struct Step {
  enum class Kind : std::uint8_t { record, end, bad };
  Kind kind = Kind::bad;
  mask::Record record{};
  [[nodiscard]] bool is_record() const { return kind == Kind::record; }
};

[[nodiscard]] inline Step step_at(ConstMask mask, std::size_t offset) {
  const auto r = mask::decode(mask, offset);
  if (!r) return {Step::Kind::bad, {}};
  if (r->type == mask::RecordType::end) return {Step::Kind::end, *r};
  return {Step::Kind::record, *r};
}

// Walks from `offset` to the end of the mask, calling `visit(record)` for each record
// (colour records included). `visit` returns true to stop early. Returns the step that
// ended the walk: the record `visit` stopped at, the end record, or a bad record.
template <class Visit>
Step walk(ConstMask mask, std::size_t offset, Visit&& visit) {
  for (;;) {
    Step s = step_at(mask, offset);
    if (!s.is_record() || visit(s.record)) return s;
    offset += s.record.size;
  }
}

// The mask header; nullopt when the mask is shorter than its header.
struct Header {
  std::uint8_t height = 0;
  std::uint8_t width = 0;
  std::uint8_t flags = 0;
  std::uint8_t attribute = 0;
  mask::Frame frame{};
};

[[nodiscard]] inline bool read_header(ConstMask mask, Header& h) {
  if (mask.size() < mask::header_size) return false;
  h.height = mask[mask::header::height];
  h.width = mask[mask::header::width];
  h.flags = mask[mask::header::flags];
  h.attribute = mask[mask::header::attribute];
  for (std::size_t i = 0; i < h.frame.size(); ++i) h.frame[i] = mask[mask::header::frame + i];
  return true;
}

[[nodiscard]] inline mask::Frame frame_at(ConstMask mask, std::size_t offset) {
  mask::Frame f = mask::blank_frame;
  for (std::size_t i = 0; i < f.size() && offset + i < mask.size(); ++i) f[i] = mask[offset + i];
  return f;
}

}  // namespace forms::detail
