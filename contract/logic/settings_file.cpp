#include "contract/logic/settings_file.h"

#include "platform/pc/file_check.h"
#include "platform/runtime/file_errors.h"
#include "platform/runtime/file_size.h"
#include "platform/runtime/line_file.h"

namespace contract {

namespace {
namespace fs = platform::runtime::file_status;
using platform::runtime::FileStatus;

// A file that does not exist counts as empty, as a size query that finds nothing does.
bool missing_or_empty(const std::filesystem::path& file) {
  return platform::runtime::size_of_file(file).value_or(0) == 0;
}

std::string name_of(const std::filesystem::path& file) { return file.filename().string(); }
}  // namespace

FileStatus write_settings_file(const std::filesystem::path& file, const TextSettings& settings) {
  platform::runtime::LineSequentialFile f(file);
  if (const auto s = f.open_output(); s.permanent()) return s;
  const SettingsRecord record = to_record(settings);
  // Not closed after a failed write: the old file then keeps its content.
  if (const auto s = f.write({record.data(), record.size()}); s.permanent()) return s;
  if (const auto s = f.close(); s.permanent()) return s;
  return fs::success;
}

SettingsRead read_settings_file(const std::filesystem::path& file) {
  if (missing_or_empty(file)) {
    if (const auto s = write_settings_file(file, TextSettings::defaults()); s.permanent()) {
      return {TextSettings::defaults(), s};
    }
  }
  platform::runtime::LineSequentialFile f(file);
  SettingsRecord record;
  record.fill(' ');
  if (const auto s = f.open_input(); s.permanent()) return {from_record({}), s};
  // "04", a longer line, gives what fits; "10", a file emptied meanwhile, a blank record.
  const auto read = f.read(record);
  if (read.permanent()) return {from_record({}), read};
  if (read == fs::end_of_file) record.fill(' ');
  if (const auto s = f.close(); s.permanent()) return {from_record({}), s};
  return {from_record({record.data(), record.size()}), fs::success};
}

TextSettings load_text_settings(platform::pc::Machine& machine, const std::filesystem::path& file) {
  const SettingsRead r = read_settings_file(file);
  platform::pc::check_file(machine, name_of(file), r.status);
  return r.settings;
}

void save_text_settings(platform::pc::Machine& machine, const TextSettings& settings,
                        const std::filesystem::path& file) {
  platform::pc::check_file(machine, name_of(file), write_settings_file(file, settings));
}

}  // namespace contract
