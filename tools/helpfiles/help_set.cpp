/*
 * Compiles the help mask sources and the reference source into one HelpSet, gathering errors
 * instead of stopping at the first. Masks come first, then the links between them, then the
 * references, because each step looks names up in what the step before collected. The last step
 * walks the links from the referenced masks to find those nobody can reach. A caller must ask ok()
 * before using the masks and references, since they are filled in even when there are errors.
 */
#include "tools/helpfiles/help_set.h"

#include <deque>
#include <map>
#include <set>

#include "platform/runtime/cp437.h"

namespace helpfiles {
namespace {

std::string utf8(std::string_view cp437) { return platform::runtime::cp437::to_utf8(cp437); }

// The object names of a built-in mask.
std::set<std::string, std::less<>> objects_of(std::span<const std::uint8_t> m) {
  std::set<std::string, std::less<>> names;
  // Each record's size leads to the next one. The loop has no condition of its own: it ends at the
  // end record or at the first offset that does not decode, and then returns the names found so
  // far.
  for (std::size_t offset = forms::mask::first_record;;) {
    const auto r = forms::mask::decode(m, offset);
    if (!r || r->type == forms::mask::RecordType::end) return names;
    if (r->is_object()) names.emplace(forms::mask::name(m, *r));
    offset += r->size;
  }
}

// Why the reference's place is none the program has; empty when it is one.
std::string place_problem(const Reference& ref, std::span<const forms::mask::NamedMask> programs) {
  // A blank part counts as found from the start, so only the parts that are set have to be
  // matched.
  bool program_known = ref.program.empty(), mask_found = ref.mask.empty(), field_found = ref.field.empty();
  for (const auto& m : programs) {
    // With a blank program the masks of all programs are searched; otherwise only those of the
    // named one.
    if (!ref.program.empty() && m.program != ref.program) continue;
    program_known = true;
    if (ref.mask.empty() || m.name != ref.mask) continue;
    mask_found = true;
    if (!ref.field.empty() && objects_of(m.bytes).contains(ref.field)) field_found = true;
  }
  if (!program_known) return "no program " + utf8(ref.program) + " has built-in masks";
  if (!mask_found) {
    return "the mask '" + utf8(ref.mask) + "' is not one of " +
           (ref.program.empty() ? std::string("the built-in masks") : utf8(ref.program) + "'s masks");
  }
  // A field without a mask ends here too, because the loop skips the field test when the mask is
  // blank.
  if (!field_found) return "the mask '" + utf8(ref.mask) + "' has no field '" + utf8(ref.field) + "'";
  return {};
}

}  // namespace

std::string HelpSet::error_text() const {
  std::string text;
  for (const auto& e : errors) text += e.message() + "\n";
  return text;
}

HelpSet compile_help(std::span<const SourceFile> mask_sources, const SourceFile& references,
                     std::span<const forms::mask::NamedMask> programs) {
  HelpSet set;
  const auto error = [&](const std::string& file, int line, std::string reason) {
    set.errors.push_back({file, line, std::move(reason)});
  };
  struct Known {
    Inspection look;
    std::string file;
    int line = 0;
  };
  // Position i here and in set.masks must mean the same mask, so both vectors grow together and a
  // rejected mask enters neither.
  std::vector<Known> known;                  // beside set.masks
  std::map<std::string, std::size_t> index;  // name -> position in set.masks
  for (const auto& source : mask_sources) {
    auto compiled = forms::maskc::compile(source.text, source.name);
    set.errors.insert(set.errors.end(), compiled.errors.begin(), compiled.errors.end());
    for (auto& m : compiled.masks) {
      if (const auto p = name_problem(m.name); !p.empty()) {
        error(source.name, m.line, p);
        continue;
      }
      if (const auto seen = index.find(m.name); seen != index.end()) {
        const Known& first = known[seen->second];
        error(source.name, m.line,
              "a second help mask '" + utf8(m.name) + "' (the first is in " + first.file + ":" +
                  std::to_string(first.line) + ")");
        continue;
      }
      auto look = inspect(m.bytes);
      for (const auto& p : look.problems) error(source.name, m.line, "help mask '" + utf8(m.name) + "': " + p);
      // The position is taken before the push_back: the first mask gets 0, the second 1.
      index.emplace(m.name, set.masks.size());
      set.masks.push_back({m.name, std::move(m.bytes)});
      known.push_back({std::move(look), source.name, m.line});
    }
  }
  // Links are checked only now, when all sources are compiled, so a mask may link to one in a
  // later file.
  std::set<std::string> names;
  for (const auto& m : set.masks) names.insert(m.name);
  for (std::size_t i = 0; i < set.masks.size(); ++i) {
    for (const auto& missing : missing_targets(known[i].look, names)) {
      error(known[i].file, known[i].line,
            "help mask '" + utf8(set.masks[i].name) + "': the link \"" + utf8(missing) + "\" names no help mask");
    }
  }

  auto refs = parse_references(references.text, references.name);
  set.errors.insert(set.errors.end(), refs.errors.begin(), refs.errors.end());
  std::deque<std::string> reach;
  for (const auto& r : refs.references) {
    if (!names.contains(r.help_mask)) {
      error(references.name, r.line, "the help mask '" + utf8(r.help_mask) + "' is in none of the help mask sources");
    }
    if (const auto p = place_problem(r, programs); !p.empty()) error(references.name, r.line, p);
    reach.push_back(r.help_mask);
  }
  // Every help mask can be reached: by a reference, or by links from one that can.
  std::set<std::string> reached;
  while (!reach.empty()) {
    const std::string name = reach.front();
    reach.pop_front();
    const auto it = index.find(name);
    // A name already reached is skipped, which ends the walk when masks link in a circle: with a
    // -> b -> a, the second a is dropped. Names that are in no source fall out here as well; they
    // were reported above.
    if (it == index.end() || !reached.insert(name).second) continue;
    for (const auto& l : known[it->second].look.links) reach.push_back(l.target);
  }
  for (std::size_t i = 0; i < set.masks.size(); ++i) {
    if (!reached.contains(set.masks[i].name)) {
      error(known[i].file, known[i].line,
            "help mask '" + utf8(set.masks[i].name) + "' is neither referenced nor linked from one that is");
    }
  }
  set.references = std::move(refs.references);
  return set;
}

}  // namespace helpfiles
