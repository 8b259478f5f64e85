#pragma once
// The end of the run on a permanent file error, as the run-time support ends it:
//
//   platform::pc::check_file(machine, "VERTRAG.DAT", file.close());
//
// A status of class 3 or above ends the run through Machine::end_run with the message
//   Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert
// (UTF-8, for the terminal after it has been restored) and the exit code
// runtime::file_error_exit_code(status), so that a calling script can tell the cause.
// Classes 0 to 2 return to the caller unchanged.
#include <string_view>

#include "platform/runtime/file_status.h"

namespace platform::pc {

class Machine;

// Ends the run for a permanent error (class 3 and above); otherwise returns `status`.
runtime::FileStatus check_file(Machine& machine, std::string_view file, runtime::FileStatus status);

}  // namespace platform::pc
