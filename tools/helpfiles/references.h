#pragma once
// Help references: which help mask the help module shows for a program, one of its
// masks, or one field of a mask. As records of the help reference file (54 bytes: the
// program 8, the mask 12, the field 22 and the help mask 12, blank-padded; the first 42
// bytes are the key) and as a readable source, one reference per line:
//
//   # program  mask      field   help mask
//   ORDALIS    -         -       programm     # program level
//   ORDALIS    ordalis   -       anschrift    # mask level
//   ORDALIS    ordalis   F070    lieferadr    # field level
//
// "-" stands for a blank part. Words may also be quoted ("ordalis"); "#" starts a
// comment. Errors name the file, the line and the reason, and every line is checked.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/maskc/maskc.h"

namespace helpfiles {

inline constexpr std::size_t program_width = 8;
inline constexpr std::size_t mask_width = 12;
inline constexpr std::size_t field_width = 22;
inline constexpr std::size_t help_mask_width = 12;
inline constexpr std::size_t reference_key_size = program_width + mask_width + field_width;
inline constexpr std::size_t reference_size = reference_key_size + help_mask_width;
static_assert(reference_key_size == 42 && reference_size == 54);

enum class Level { program = 1, mask = 2, field = 3 };

struct Reference {
  std::string program;  // each part without its trailing blanks; empty = blank
  std::string mask;
  std::string field;
  std::string help_mask;
  int line = 0;  // in the source it came from

  // The most specific part that is set; nullopt when all three are blank (a key the
  // help module never reads).
  [[nodiscard]] std::optional<Level> level() const;
  [[nodiscard]] std::string key() const;     // 42 bytes
  [[nodiscard]] std::string record() const;  // 54 bytes
  // "ORDALIS ordalis F070" with "-" for the blank parts.
  [[nodiscard]] std::string place() const;
  static Reference from_record(std::string_view record);
};

// Why the parts cannot make a reference (too long, control characters, blank
// throughout, a help mask name missing); empty when they can. Without `help_mask` only
// the place is checked.
[[nodiscard]] std::string reference_problem(const Reference& r, bool help_mask = true);

struct ReferenceSource {
  std::vector<Reference> references;
  std::vector<forms::maskc::Error> errors;
  [[nodiscard]] bool ok() const { return errors.empty(); }
};

// Parses a reference source. Two references of the same place are an error.
[[nodiscard]] ReferenceSource parse_references(std::string_view text, std::string_view file);

// References as source lines in columns, as parse_references reads them.
[[nodiscard]] std::string reference_lines(const std::vector<Reference>& refs);

}  // namespace helpfiles
