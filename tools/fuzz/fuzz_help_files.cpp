// Fuzzes what a help author's files are read with: bytes taken as a library record's
// mask are inspected (as `ordamask help list` does with every record), and bytes taken
// as a reference source are parsed, every reference read back from its record and the
// listing parsed again to the same records.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tools/helpfiles/help_masks.h"
#include "tools/helpfiles/references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto look = helpfiles::inspect(bytes);
  for (const auto& l : look.links) {
    if (l.target.empty() || l.target.size() > helpfiles::library_name_width) std::abort();
  }

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto refs = helpfiles::parse_references(text, "fuzz.ref");
  for (const auto& r : refs.references) {
    if (r.record().size() != helpfiles::reference_size) std::abort();
    if (helpfiles::Reference::from_record(r.record()).record() != r.record()) std::abort();
  }
  const auto again = helpfiles::parse_references(helpfiles::reference_lines(refs.references), "listed");
  if (!again.ok() || again.references.size() != refs.references.size()) std::abort();
  for (std::size_t i = 0; i < again.references.size(); ++i) {
    if (again.references[i].record() != refs.references[i].record()) std::abort();
  }
  return 0;
}
