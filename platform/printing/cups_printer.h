#pragma once
// "lp" and "lp:QUEUE": each page as a PDF on a CUPS print queue, through libcups (never
// the code page 437 bytes themselves: a queue's text filter would print them wrongly).
//
// status() asks the scheduler about the queue:
//   90h  the queue exists, is not stopped and accepts jobs
//   08h  I/O error, not selected: no such queue, no default queue, the queue is stopped
//        or rejects jobs (the notice says which, with the printer's state reasons)
//   01h  time-out: the scheduler does not answer
// close() makes the PDF, hands it over as one job and asks CUPS what became of it: the
// page counts as printed only when CUPS accepted the job and neither holds it nor keeps
// it on a stopped queue; otherwise close() fails with a notice.
//
// The scheduler is the one libcups finds (CUPS_SERVER, client.conf, the local socket).
// Requests never ask for a password (no prompt on the terminal); they give up after a
// minute, and within a second when the run is asked to end (a terminating signal).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/printing/targets.h"

namespace platform::printing {

struct QueueState {
  enum class Answer : std::uint8_t { ready, unreachable, no_default, unknown, stopped, rejecting };
  Answer answer = Answer::unreachable;
  std::string queue;    // its name; the default queue's name when it was asked for
  std::string reasons;  // German: the printer's state message and reasons, "" when none
};

// The state of `queue` (empty: the default queue).
[[nodiscard]] QueueState query_queue(std::string_view queue);

// The printer BIOS status byte and the status line text for a state.
[[nodiscard]] std::uint8_t status_byte(const QueueState& state);
[[nodiscard]] std::string describe(const QueueState& state);  // UTF-8, "" when ready

// printer-state-message and printer-state-reasons as German text: the message when
// there is one, else the reasons ("media-jam-error" -> "Papierstau"; unknown keywords as
// they are; "none", "paused" and "...-report" left out).
[[nodiscard]] std::string reason_text(std::string_view message, std::span<const std::string> reasons);

struct Submission {
  int job = 0;          // the job id, 0 when CUPS did not accept the job
  std::string problem;  // UTF-8: why the page is not printed, "" when it is on its way
};

// One job with one PDF document on `queue` (empty: the default queue).
[[nodiscard]] Submission submit_pdf(std::string_view queue, std::string_view title, std::string_view pdf);

class CupsPrinter final : public PrinterPort {
 public:
  CupsPrinter(std::string queue, TitleOf title_of) : queue_(std::move(queue)), title_of_(std::move(title_of)) {}

  [[nodiscard]] std::uint8_t status() override;
  runtime::FileStatus open() override { return page_.open(); }
  runtime::FileStatus write(std::span<const std::uint8_t> bytes) override { return page_.write(bytes); }
  runtime::FileStatus close() override;
  [[nodiscard]] std::string notice() const override { return notice_; }

  [[nodiscard]] int last_job() const { return last_job_; }

 private:
  std::string queue_;
  TitleOf title_of_;
  CollectedPage page_;
  std::string notice_;
  int last_job_ = 0;
};

}  // namespace platform::printing
