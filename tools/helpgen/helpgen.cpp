// Build-time generator of a program's help: compiles its help mask sources and its
// reference source, checks them together (helpfiles::compile_help) against the built-in
// masks, and writes the help mask library and the help reference file. Every problem is
// reported with the file and the line, and nothing is written while there is one. The
// same sources always give the same bytes.
//
//   ordalis_helpgen --library build/bin/ordahlp.frm --references build/bin/ordaref.idd
//                   --refs ordalis.ref programm.mask anschrift.mask ...
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/helpfiles/files.h"
#include "tools/helpfiles/help_set.h"
#include "tools/ordamask/ordamask.h"

namespace {

struct Arguments {
  std::string library, references, refs;
  std::vector<std::string> sources;
};

bool parse(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* into = nullptr;
    if (arg == "--library") into = &a.library;
    if (arg == "--references") into = &a.references;
    if (arg == "--refs") into = &a.refs;
    if (into != nullptr) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else {
      a.sources.push_back(arg);
    }
  }
  return !a.library.empty() && !a.references.empty() && !a.refs.empty() && !a.sources.empty();
}

bool read_source(const std::string& path, helpfiles::SourceFile& source) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  source = {path, s.str()};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (!parse(argc, argv, a)) {
    std::cerr << "usage: ordalis_helpgen --library OUT.frm --references OUT.idd --refs REFS.ref SOURCE.mask...\n";
    return 2;
  }
  bool readable = true;
  std::vector<helpfiles::SourceFile> sources(a.sources.size());
  for (std::size_t i = 0; i < a.sources.size(); ++i) readable &= read_source(a.sources[i], sources[i]);
  helpfiles::SourceFile refs;
  readable &= read_source(a.refs, refs);
  if (!readable) return 1;

  const auto builtin = ordamask::builtin_masks();
  const auto set = helpfiles::compile_help(sources, refs, builtin);
  if (!set.ok()) {
    std::cerr << set.error_text();
    return 1;
  }
  if (const auto s = helpfiles::write_new_library(a.library, set.masks); !s.ok()) {
    std::cerr << a.library
              << ": cannot be written: " << helpfiles::status_reason(s, platform::runtime::help_library_layout) << "\n";
    return 1;
  }
  if (const auto s = helpfiles::write_new_references(a.references, set.references); !s.ok()) {
    std::cerr << a.references
              << ": cannot be written: " << helpfiles::status_reason(s, platform::runtime::help_reference_layout)
              << "\n";
    return 1;
  }
  return 0;
}
