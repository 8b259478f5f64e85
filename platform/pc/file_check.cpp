#include "platform/pc/file_check.h"

#include "platform/pc/machine.h"
#include "platform/runtime/file_errors.h"

namespace platform::pc {

runtime::FileStatus check_file(Machine& machine, std::string_view file, runtime::FileStatus status) {
  if (status.permanent()) {
    // A write that gave up because the run is asked to end ends it as that asks, not as a
    // file error.
    machine.end_if_pending();
    machine.end_run(runtime::file_error_exit_code(status), runtime::file_error_message(file, status));
  }
  return status;
}

}  // namespace platform::pc
