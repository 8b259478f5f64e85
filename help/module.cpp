// The entry function of "pictoaid.dle": the caller's C entry table in, nothing but a
// return code out. No exception leaves the module: a run that ended while help waited
// unwinds to here and the caller, told by its own side of the table, ends it there.
#include <cstddef>
#include <span>

#include "forms/access/help_request.h"
#include "forms/access/module_calls.h"
#include "help/pictoaid.h"
#include "platform/runtime/programs.h"

namespace {

enum ModuleResult : int { helped = 0, no_caller = 1, caller_ended = 2, failed = 3 };

// How long a help file that another program holds is waited for. The tests that hold one
// load a build of the module that waits a moment only.
#ifdef ORDALIS_HELP_BUSY_TIMEOUT_MS
constexpr int busy_timeout_ms = ORDALIS_HELP_BUSY_TIMEOUT_MS;
#else
constexpr int busy_timeout_ms = platform::runtime::default_busy_timeout_ms;
#endif

}  // namespace

extern "C" int ordalis_module_call(const void* host, char* parameter, std::size_t size) noexcept;
// The loader calls it as this type.
[[maybe_unused]] static platform::runtime::ModuleEntry* const entry_type_check = &ordalis_module_call;

extern "C" __attribute__((visibility("default"))) int ordalis_module_call(const void* host, char* parameter,
                                                                          std::size_t size) noexcept {
  if (host == nullptr) return no_caller;
  try {
    forms::access::ModuleEngineCalls calls(*static_cast<const OrdalisEngineEntries*>(host));
    if (!calls.engine_loaded()) return no_caller;
    const auto request = forms::access::HelpRequest::from(parameter != nullptr ? std::span<const char>(parameter, size)
                                                                               : std::span<const char>{});
    help::pictoaid(calls, request, busy_timeout_ms);
    return helped;
  } catch (const forms::access::CallerRunEnded&) {
    return caller_ended;
  } catch (...) {
    return failed;
  }
}
