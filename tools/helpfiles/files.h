#pragma once
// The help mask library and the help reference file as the run-time's indexed files:
// read whole, and written whole as new files.
//
//   platform::runtime::IndexedFile lib("ordahlp.frm", platform::runtime::help_library_layout);
//   std::vector<helpfiles::HelpMask> masks;
//   if (lib.open_input().ok() && helpfiles::read_library(lib, masks).ok()) ...
//
//   helpfiles::write_new_library("build/bin/ordahlp.frm", masks);  // in key order
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/indexed_file.h"
#include "tools/helpfiles/help_masks.h"
#include "tools/helpfiles/references.h"

namespace helpfiles {

using platform::runtime::FileStatus;

// Every record, in key order. The files must be open for reading.
FileStatus read_library(platform::runtime::IndexedFile& library, std::vector<HelpMask>& masks);
FileStatus read_references(platform::runtime::IndexedFile& references, std::vector<Reference>& refs);

// A new file holding exactly these records, written in key order so that the same
// records always give the same bytes. It is built under a temporary name beside `path`
// and renamed over it only when complete.
FileStatus write_new_library(const std::filesystem::path& path, const std::vector<HelpMask>& masks);
FileStatus write_new_references(const std::filesystem::path& path, const std::vector<Reference>& refs);

// Opens for reading and writing, creating the file empty when it does not exist.
FileStatus open_or_create(platform::runtime::IndexedFile& file);

// What a file status says about a help file, for a message: "no such file", "not a help
// mask library (another kind of file, or damaged)", ...
[[nodiscard]] std::string status_reason(FileStatus status, const platform::runtime::IndexedLayout& layout);

}  // namespace helpfiles
