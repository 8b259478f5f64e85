#pragma once
// A terminating signal asks the run to end. The input wait sees that at once; an operation
// that blocks elsewhere (a write to a printer that takes nothing) watches for it too and
// gives up, so that the end is not held back until the operation's own time-out.
//
//   // the front end that catches the signals:
//   platform::runtime::interruption::arm();          // at set-up, with the signals blocked
//   platform::runtime::interruption::request();      // in the signal handler
//   // code that blocks: poll wake_fd() beside its own descriptor
//   if (platform::runtime::interruption::requested()) return ECANCELED;
//
// Signal dispositions belong to the process, so this state is process-wide, like the
// handlers that set it.
namespace platform::runtime::interruption {

// Creates the wake-up descriptor and clears an earlier request. Not async-signal-safe.
void arm();
// Closes the wake-up descriptor; requests are still noted.
void disarm();

// Async-signal-safe: notes the request and makes wake_fd() readable.
void request() noexcept;
[[nodiscard]] bool requested() noexcept;

// Readable once an end was requested; -1 while not armed.
[[nodiscard]] int wake_fd() noexcept;

}  // namespace platform::runtime::interruption
