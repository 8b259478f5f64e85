#pragma once
// Help masks: the masks the help module shows, and what makes one sound. A help mask is a
// window with an entry field "pos" whose value is the position RRCC the window is shown
// at, a "move" object to drag it by, and links: every other named object names the help
// mask shown when it is clicked or when the single character that is its value is typed
// (a key button "rechner" with the entry field "rechner" = "R" over its caption).
//
//   const auto look = helpfiles::inspect(bytes);
//   for (const auto& problem : look.problems) std::cerr << problem << "\n";
//   for (const auto& link : look.links) ...   // link.target, link.letter
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace helpfiles {

// A library record holds the 12-byte name and up to 4996 bytes of mask; the help module
// shows the first 4096 of them (its mask buffer), so a sound help mask is no longer.
inline constexpr std::size_t max_record_mask = 4996;
inline constexpr std::size_t max_help_mask = 4096;
inline constexpr std::size_t library_name_width = 12;

// The key buttons the help module gives a meaning to ("#ESC" ends help).
inline constexpr std::string_view help_keys[] = {"#ESC", "#TAB", "#F1", "#F2", "#F3", "#F4", "#F5"};

struct HelpMask {
  std::string name;  // up to 12 characters, code page 437
  std::vector<std::uint8_t> bytes;
};

struct Link {
  std::string target;  // the help mask it shows
  char letter = 0;     // the character that chooses it, upper-cased; 0 when only a click does
};

struct Inspection {
  std::optional<std::string> position;  // the first four characters of "pos"
  bool movable = false;                 // has a "move" object
  std::vector<Link> links;              // in mask order, each target once
  std::vector<std::string> problems;    // empty for a sound help mask
};

[[nodiscard]] Inspection inspect(std::span<const std::uint8_t> mask);

// Why `name` cannot name a help mask (empty, too long, blanks or control characters);
// empty when it can.
[[nodiscard]] std::string name_problem(std::string_view name);

// The links of `look` whose help mask is not among `names`.
[[nodiscard]] std::vector<std::string> missing_targets(const Inspection& look, const std::set<std::string>& names);

// The library record of a help mask: the name blank-padded to 12, then the mask.
[[nodiscard]] std::string library_record(const HelpMask& m);

}  // namespace helpfiles
