#pragma once
// "VERTRAG.DAT", the only file the contract application keeps: one line holding the
// record of the contract text settings (text_settings.h), written without its trailing
// blanks and ended by CR LF, read back padded with blanks to 730 characters.
//
// At start a missing or empty file is created with the default settings first. A save
// writes the new record completely beside the old file and only then puts it in the old
// one's place, so that a program killed or a disk filling up in the middle of a save
// leaves the old settings as they were.
//
//   contract.text.settings = load_text_settings(machine);   // at start
//   save_text_settings(machine, contract.text.settings);    // "Setzen"
//
// A line longer than the record gives its first 730 characters; bytes of any value are
// taken as they are (a percentage digit that is not a digit counts as 0). Permanent file
// errors (status class 3 and above) end the run with the run-time's file error report.
#include <filesystem>
#include <string_view>

#include "contract/logic/text_settings.h"
#include "platform/runtime/file_status.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc

namespace contract {

inline constexpr std::string_view settings_file_name = "VERTRAG.DAT";

struct SettingsRead {
  TextSettings settings;
  platform::runtime::FileStatus status;  // success, or the permanent error the reading stopped at
};

// The settings of the file, which is created with the default settings when it is
// missing or empty.
[[nodiscard]] SettingsRead read_settings_file(const std::filesystem::path& file);
// Replaces the file's record. On a permanent error the old file stays as it was.
[[nodiscard]] platform::runtime::FileStatus write_settings_file(const std::filesystem::path& file,
                                                                const TextSettings& settings);

// The same for the run: a permanent error ends it.
[[nodiscard]] TextSettings load_text_settings(platform::pc::Machine& machine,
                                              const std::filesystem::path& file = settings_file_name);
void save_text_settings(platform::pc::Machine& machine, const TextSettings& settings,
                        const std::filesystem::path& file = settings_file_name);

}  // namespace contract
