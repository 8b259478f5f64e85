#pragma once
// A program's help as a whole: its help mask sources and its reference source, compiled
// and checked together, ready to be written as the help mask library and the help
// reference file.
//
//   const auto set = helpfiles::compile_help(mask_sources, reference_source, ordamask::builtin_masks());
//   if (!set.ok()) std::cerr << set.error_text();
//
// Checked, beyond each help mask being sound (inspect()): names are unique; every link
// and every reference names a help mask of the set; every help mask is reached from a
// reference, directly or by links; every reference's mask and field exist among the
// built-in masks of its program (a reference without a program may name the mask of any
// program). Every problem names the file and the line.
#include <span>
#include <string>
#include <vector>

#include "forms/engine/mask.h"
#include "forms/maskc/maskc.h"
#include "tools/helpfiles/help_masks.h"
#include "tools/helpfiles/references.h"

namespace helpfiles {

struct SourceFile {
  std::string name;  // for the messages
  std::string text;
};

struct HelpSet {
  std::vector<HelpMask> masks;
  std::vector<Reference> references;
  std::vector<forms::maskc::Error> errors;
  [[nodiscard]] bool ok() const { return errors.empty(); }
  [[nodiscard]] std::string error_text() const;  // one message per line
};

[[nodiscard]] HelpSet compile_help(std::span<const SourceFile> mask_sources, const SourceFile& references,
                                   std::span<const forms::mask::NamedMask> programs);

}  // namespace helpfiles
