/*
 * Moves help masks and references between memory and their indexed files. Reading runs one shared
 * loop that hands each record to a callback, which decodes it and appends it to the caller's
 * vector. Writing turns the values into record strings, sorts them by key and passes them to one
 * shared routine that fills a temporary file and renames it over the target. Failures travel back
 * as a FileStatus, which status_reason can put into words for a message.
 */
#include "tools/helpfiles/files.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/runtime/file_errors.h"

namespace helpfiles {
namespace {

namespace fs = platform::runtime::file_status;

// Reads every record in key order into `take(record, length)`.
template <class Take>
FileStatus read_all(platform::runtime::IndexedFile& file, std::size_t max_record, Take&& take) {
  if (const auto s = file.start(); !s.ok()) return s;
  // One buffer serves for every record, so `take` must copy what it wants to keep; the next read
  // overwrites the view.
  std::string record(max_record, ' ');
  for (;;) {
    const auto r = file.read_next(record);
    // Reaching the end is the normal way out and counts as success; after another failure the
    // records already taken stay with the caller.
    if (r.status == fs::end_of_file) return fs::success;
    if (!r.status.ok()) return r.status;
    take(std::string_view(record).substr(0, std::min(r.length, record.size())));
  }
}

// The records into a new file beside `path`, which then takes its place.
template <class Records>
FileStatus write_new(const std::filesystem::path& path, const platform::runtime::IndexedLayout& layout,
                     const Records& records) {
  // A name in the same directory keeps the rename on one file system; "ordahlp.frm" is built as
  // ".ordahlp.frm.new".
  const std::filesystem::path temp = path.parent_path() / ("." + path.filename().string() + ".new");
  ::unlink(temp.c_str());
  FileStatus status;
  {
    platform::runtime::IndexedFile file(temp, layout);
    status = file.open_output();
    for (const std::string& r : records) {
      if (status.ok()) status = file.write(r);
    }
    // An opened file is closed even after a failed write, but the close status counts only if
    // nothing failed before it.
    if (const auto closed = file.is_open() ? file.close() : fs::success; status.ok()) status = closed;
  }
  if (status.ok() && ::rename(temp.c_str(), path.c_str()) != 0) status = platform::runtime::status_for_errno(errno);
  // On failure only the temporary file goes; whatever stood at `path` before is still there.
  if (!status.ok()) ::unlink(temp.c_str());
  return status;
}

}  // namespace

FileStatus read_library(platform::runtime::IndexedFile& library, std::vector<HelpMask>& masks) {
  return read_all(library, platform::runtime::help_library_layout.max_record, [&](std::string_view r) {
    std::string name(r.substr(0, library_name_width));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A record shorter than the name gives an empty mask; without the min, substr would throw.
    const auto mask = r.substr(std::min(r.size(), library_name_width));
    masks.push_back({std::move(name), {mask.begin(), mask.end()}});
  });
}

FileStatus read_references(platform::runtime::IndexedFile& references, std::vector<Reference>& refs) {
  return read_all(references, platform::runtime::help_reference_layout.max_record,
                  [&](std::string_view r) { refs.push_back(Reference::from_record(r)); });
}

FileStatus write_new_library(const std::filesystem::path& path, const std::vector<HelpMask>& masks) {
  std::vector<std::string> records;
  records.reserve(masks.size());
  for (const auto& m : masks) records.push_back(library_record(m));
  // library_record pads each name to 12 bytes, so the mask bytes behind it play no part in the
  // order.
  std::sort(records.begin(), records.end(),
            [](const std::string& a, const std::string& b) { return a.compare(0, 12, b, 0, 12) < 0; });
  return write_new(path, platform::runtime::help_library_layout, records);
}

FileStatus write_new_references(const std::filesystem::path& path, const std::vector<Reference>& refs) {
  std::vector<std::string> records;
  records.reserve(refs.size());
  for (const auto& r : refs) records.push_back(r.record());
  std::sort(records.begin(), records.end());  // the key comes first; keys are unique
  return write_new(path, platform::runtime::help_reference_layout, records);
}

FileStatus open_or_create(platform::runtime::IndexedFile& file) {
  auto status = file.open_io();
  // Any status but an absent file, success included, goes straight back to the caller.
  if (status != fs::file_absent) return status;
  // Only a file that is not there is created: anything else in its place stays.
  status = file.open_output();
  if (status.ok()) status = file.close();
  return status.ok() ? file.open_io() : status;
}

std::string status_reason(FileStatus status, const platform::runtime::IndexedLayout& layout) {
  const bool library = layout == platform::runtime::help_library_layout;
  if (status == fs::file_absent) return "no such file";
  if (status == fs::permanent_error) {
    return std::string(library ? "not a help mask library" : "not a help reference file") +
           " (another kind of file, or damaged)";
  }
  if (status == fs::attribute_conflict) {
    return std::string("an indexed file with other records") +
           (library ? " (a help reference file?)" : " (a help mask library?)");
  }
  if (status == fs::permission_denied) return "no permission to read and write it";
  if (status == platform::runtime::file_locked) return "in use by another program";
  if (status == fs::disk_full) return "the disk is full";
  return "file status " + std::string(status.text());
}

}  // namespace helpfiles
