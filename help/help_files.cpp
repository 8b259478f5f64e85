/*
 * Turns a help request into reference keys and the two file objects, and shortens blank-padded
 * mask names for messages.
 */
#include "help/help_files.h"

#include <string>

namespace help {

namespace {
std::filesystem::path path_of(std::string_view name) { return std::filesystem::path(std::string(name)); }
}  // namespace

ReferenceKey ReferenceKey::of(const forms::access::HelpRequest& request, Level level) {
  ReferenceKey k;
  k.program = request.program.view();
  // Levels compare by number: Level::mask (2) copies program and mask and leaves field at its
  // initial value.
  if (level >= Level::mask) k.mask = request.mask.view();
  if (level >= Level::field) k.field = request.field.view();
  return k;
}

HelpFiles::HelpFiles(const forms::access::HelpRequest& request, int busy_timeout_ms)
    : references(path_of(request.reference.trimmed()), platform::runtime::help_reference_layout, busy_timeout_ms),
      library(path_of(request.library.trimmed()), platform::runtime::help_library_layout, busy_timeout_ms) {}

std::string_view shown_name(const Text<12>& name) {
  const std::string_view v = name.view();
  // Without such a pair find returns npos and the whole name stays, so an 11-character name keeps
  // its one trailing blank.
  return v.substr(0, v.find("  "));
}

}  // namespace help
