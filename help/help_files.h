#pragma once
// The two files of the help module, indexed files of the run-time support:
//
//   help reference file ("ordaref.idd", tag HREF): 54-byte records keyed by the first
//   42 bytes, program (8), mask (12) and field (22), followed by the name of the help
//   mask (12). Which key parts are blank tells the level: program, mask or field.
//
//   help mask library ("ordahlp.frm", tag HLIB): records of 12 to 5008 bytes keyed by the
//   help mask's name (12), followed by the mask (up to 4996 bytes).
#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <type_traits>

#include "forms/access/fields.h"
#include "forms/access/help_request.h"
#include "platform/runtime/indexed_file.h"

namespace help {

using forms::access::Text;
using platform::runtime::FileStatus;

inline constexpr std::string_view reference_tag = "HREF";
inline constexpr std::string_view library_tag = "HLIB";

// The levels of a help reference, most general first.
enum class Level : std::uint8_t { program = 1, mask = 2, field = 3 };

struct ReferenceKey {
  Text<8> program{};
  Text<12> mask{};
  Text<22> field{};

  // The place help was asked for, with the parts below `level` blanked.
  [[nodiscard]] static ReferenceKey of(const forms::access::HelpRequest& request, Level level);
  [[nodiscard]] std::string_view bytes() const { return {program.bytes.data(), size}; }
  static constexpr std::size_t size = 42;
};
static_assert(std::is_standard_layout_v<ReferenceKey> && sizeof(ReferenceKey) == ReferenceKey::size);

struct ReferenceRecord {
  ReferenceKey key{};
  Text<12> help_mask{};

  static constexpr std::size_t size = 54;
  [[nodiscard]] std::string_view bytes() const { return {key.program.bytes.data(), size}; }
  [[nodiscard]] std::span<char, size> span() { return std::span<char, size>(key.program.bytes.data(), size); }
};
static_assert(std::is_standard_layout_v<ReferenceRecord> && sizeof(ReferenceRecord) == ReferenceRecord::size);
static_assert(platform::runtime::help_reference_layout.key_length == ReferenceKey::size &&
              platform::runtime::help_reference_layout.max_record == ReferenceRecord::size);

// A library record as read: the help mask's name, then the mask.
struct LibraryRecord {
  static constexpr std::size_t name_size = 12;
  static constexpr std::size_t max_size = platform::runtime::help_library_layout.max_record;  // 5008
  std::array<char, max_size> bytes{};
  std::size_t length = 0;  // of the record last read

  [[nodiscard]] std::span<const char> mask() const {
    return std::span<const char>(bytes).subspan(name_size, length > name_size ? length - name_size : 0);
  }
};

// Both files of one call, opened for reading and writing; a file another program holds
// is waited for up to `busy_timeout_ms`.
struct HelpFiles {
  HelpFiles(const forms::access::HelpRequest& request, int busy_timeout_ms);
  platform::runtime::IndexedFile references;
  platform::runtime::IndexedFile library;
};

// A help mask's name as messages show it: cut before its first pair of blanks.
[[nodiscard]] std::string_view shown_name(const Text<12>& name);

}  // namespace help
