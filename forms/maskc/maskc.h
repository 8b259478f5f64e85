#pragma once
// The mask compiler: mask source text (tools/README.md) to the exact mask bytes of
// forms/engine/mask.h, and back to source text for listings.
//
//   const auto bytes = forms::maskc::compile_or_die(R"(
//     header height 5 width 20 flags 0x40 attribute 0x1f frame single
//     colour 0x1e
//     text 2,3 "Name:"
//     entry 2,9 "F010" 10
//     end
//   )");
//
// compile() never throws and never stops at the first error: every bad line is reported
// with the file, the line and the reason, and the rest of the source is still checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/mask.h"

namespace forms::maskc {

inline constexpr std::size_t max_mask_name = 12;
inline constexpr std::size_t max_text = 80;  // what the engine draws of one text record

struct Error {
  std::string file;
  int line = 0;  // 1-based; 0 when the error belongs to no line
  std::string reason;

  [[nodiscard]] std::string message() const;  // "file:line: reason"
};

struct CompiledMask {
  std::string name;                          // blank for the one mask of a fixture without `mask`
  std::vector<std::uint8_t> bytes;           // header, records and the end-of-mask byte
  std::optional<std::size_t> declared_size;  // from `mask NAME size N`
  int line = 0;                              // where the mask begins
};

struct Options {
  // Longest text record accepted. The format itself holds 256 characters; engine tests
  // that need an over-long text raise this.
  std::size_t max_text = maskc::max_text;
  // Every mask must declare its size (the build-time generator asks for this).
  bool require_size = false;
};

struct Compilation {
  std::vector<CompiledMask> masks;
  std::vector<Error> errors;

  [[nodiscard]] bool ok() const { return errors.empty(); }
  [[nodiscard]] std::string error_text() const;  // one message per line
};

[[nodiscard]] Compilation compile(std::string_view source, std::string_view file = "<mask>",
                                  const Options& options = {});

// For tests and fixtures: compiles a source that holds exactly one mask and returns its
// bytes; on any error prints the messages to stderr and aborts the process.
[[nodiscard]] std::vector<std::uint8_t> compile_or_die(std::string_view source, const Options& options = {});

// The same mask in a 4096-byte mask buffer, blank behind the mask, as the access layer
// holds it after loading.
using MaskBuffer = std::array<std::uint8_t, mask::buffer_size>;
[[nodiscard]] MaskBuffer mask_buffer_or_die(std::string_view source, const Options& options = {});

// Source text of a mask's bytes, one record per line with its offset as a comment. A
// sound mask lists as a source that compiles back to the same bytes; a corrupt one is
// listed up to the bad record, with the reason and the remaining bytes as `raw` lines.
[[nodiscard]] std::string listing(std::span<const std::uint8_t> bytes, std::string_view name = {});

// The source form of CP437 bytes as a quoted text ("─"*38, escapes for quote, backslash
// and the codes whose glyph would not read back to them).
[[nodiscard]] std::string quoted(std::string_view s);

}  // namespace forms::maskc
