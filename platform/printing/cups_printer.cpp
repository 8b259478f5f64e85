/*
 * Talks to the CUPS scheduler over IPP to learn a queue's state and to hand over a page as a PDF
 * job, and puts every outcome into German text. A query first resolves an empty queue name to the
 * default queue and then reads that printer's attributes. Submission starts with the same query,
 * sends the document only when the queue is ready, and then asks once what became of the job. Each
 * top-level call opens one Connection, whose deadline covers all its requests. Failures are told
 * apart through the last error libcups keeps, so it has to be read before the next request
 * replaces it.
 */
#include "platform/printing/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/printing/paper.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/port.h"
#include "platform/runtime/interruption.h"

namespace platform::printing {
namespace {

namespace fs = platform::runtime::file_status;
using Answer = QueueState::Answer;

// Limits only the connection attempt. The deadline of the request budget is set before connecting,
// so this time counts against the 60 seconds as well.
constexpr int connect_timeout_ms = 5'000;
// For all requests of one status query or one job together.
constexpr auto request_budget = std::chrono::seconds(60);

// IPP enums of printer-state and job-state.
namespace ipp_printer {
constexpr int stopped = 5;
}
namespace ipp_job {
constexpr int pending = 3;
constexpr int held = 4;
constexpr int processing = 5;
constexpr int completed = 9;
}  // namespace ipp_job

struct Reason {
  std::string_view keyword;
  std::string_view text;
};
// Keywords stand here without a severity suffix, because reason_text strips "-error" and
// "-warning" before it looks them up.
constexpr std::array<Reason, 12> reason_texts{{
    {"media-empty", "Papier fehlt"},
    {"media-needed", "Papier fehlt"},
    {"media-jam", "Papierstau"},
    {"toner-empty", "Toner leer"},
    {"marker-supply-empty", "Toner oder Tinte leer"},
    {"door-open", "Klappe offen"},
    {"cover-open", "Abdeckung offen"},
    {"offline", "Drucker nicht verbunden"},
    {"connecting-to-device", "Verbindung zum Drucker wird aufgebaut"},
    {"shutdown", "Drucker abgeschaltet"},
    {"job-hold-until-specified", "bis zur Freigabe"},
    {"cups-held-for-authentication", "Anmeldung nötig"},
}};
static_assert(reason_texts.size() == 12);

struct HttpClose {
  void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
struct IppDelete {
  void operator()(ipp_t* i) const { ippDelete(i); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// Never a password prompt: libcups would ask on the terminal that ORDALIS is drawing on.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// One connection to the scheduler with its time budget. The waits inside libcups come
// back every second, so that the budget and a request to end the run are looked at.
class Connection {
 public:
  // The password callback is installed before the first contact with the scheduler. When the
  // connection fails, http_ stays null, no timeout handler is set, and query answers unreachable
  // without sending anything.
  Connection() : until_(std::chrono::steady_clock::now() + request_budget) {
    cupsSetPasswordCB2(no_password, nullptr);
    http_.reset(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connect_timeout_ms, nullptr));
    if (http_) httpSetTimeout(http_.get(), 1.0, go_on, this);
  }
  // libcups keeps the `this` pointer given to httpSetTimeout, so the object must stay at its
  // address for as long as the connection is open.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[nodiscard]] http_t* get() const { return http_.get(); }

 private:
  // Called by libcups when a wait has lasted one second: 1 waits for another second, 0 gives the
  // request up, which then fails like any other broken request.
  static int go_on(http_t*, void* self) {
    if (runtime::interruption::requested()) return 0;
    return std::chrono::steady_clock::now() < static_cast<Connection*>(self)->until_ ? 1 : 0;
  }

  std::chrono::steady_clock::time_point until_;
  Http http_;
};

// The name goes through the URI encoder, so a queue called "a b" becomes /printers/a%20b. The URI
// only names the printer object; the request itself travels over the connection that is already
// open.
std::string printer_uri(std::string_view queue) {
  std::array<char, HTTP_MAX_URI> uri{};
  const std::string name(queue);
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                   ippPort(), "/printers/%s", name.c_str());
  return uri.data();
}

// IPP_TAG_ZERO accepts an attribute of any type, so text and keyword attributes can both be read
// here. A missing attribute gives an empty vector, and values that are not strings are skipped.
std::vector<std::string> strings_of(ipp_t* response, const char* name) {
  std::vector<std::string> out;
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0; a != nullptr && i < ippGetCount(a); ++i) {
    if (const char* s = ippGetString(a, i, nullptr)) out.emplace_back(s);
  }
  return out;
}

// Callers pass 0 as `missing`, which equals none of the state constants above.
int integer_of(ipp_t* response, const char* name, int missing) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ENUM);
  return a != nullptr ? ippGetInteger(a, 0) : missing;
}

// The name is copied before cupsFreeDests releases the memory it points into. An empty result
// means that no default was found or that asking failed; query tells the two apart by the last
// error.
std::string default_queue(http_t* http) {
  cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) return {};
  std::string name = dest->name != nullptr ? dest->name : "";
  cupsFreeDests(1, dest);
  return name;
}

// Get-Printer-Attributes for the state; nullopt when the queue does not exist.
std::optional<QueueState> printer_state(http_t* http, std::string_view queue) {
  // cupsDoRequest frees the request itself, so it stays a raw pointer; an owning Ipp here would
  // free it twice. Only the response is owned.
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(queue).c_str());
  static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                       "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  const Ipp response(cupsDoRequest(http, request, "/"));
  QueueState state{Answer::ready, std::string(queue), {}};
  // The successful IPP status codes tested here end at IPP_STATUS_OK_CONFLICTING, so anything
  // above it is a failure. Only "not found" means that the queue does not exist; all other
  // failures count as an unreachable scheduler.
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    state.answer = Answer::unreachable;
    return state;
  }
  const auto message = strings_of(response.get(), "printer-state-message");
  state.reasons =
      reason_text(message.empty() ? "" : message.front(), strings_of(response.get(), "printer-state-reasons"));
  ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // Stopped is tested first, so a queue that is both stopped and rejecting jobs reports stopped. A
  // missing printer-state or printer-is-accepting-jobs attribute leaves the answer at ready.
  if (integer_of(response.get(), "printer-state", 0) == ipp_printer::stopped) {
    state.answer = Answer::stopped;
  } else if (accepting != nullptr && ippGetBoolean(accepting, 0) == 0) {
    state.answer = Answer::rejecting;
  }
  return state;
}

// The returned state carries the resolved name, which submit_pdf then uses for the job. The name
// stays empty only when no default queue could be determined.
QueueState query(http_t* http, std::string_view queue) {
  if (http == nullptr) return {Answer::unreachable, std::string(queue), {}};
  std::string name(queue);
  if (name.empty()) {
    name = default_queue(http);
    if (name.empty()) {
      const bool unreachable = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
      return {unreachable ? Answer::unreachable : Answer::no_default, {}, {}};
    }
  }
  if (auto state = printer_state(http, name)) return *std::move(state);
  return {Answer::unknown, name, {}};
}

std::string in_quotes(std::string_view queue) { return "\"" + std::string(queue) + "\""; }

std::string with_reasons(const std::string& text, const std::string& reasons) {
  return reasons.empty() ? text : text + ": " + reasons;
}

// What CUPS did with the job: "" when it is printing or printed, else why not.
std::string job_problem(http_t* http, std::string_view queue, int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(queue).c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const wanted[] = {"job-state", "job-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const Ipp response(cupsDoRequest(http, request, "/"));
  const std::string job_name = "Auftrag " + std::to_string(job) + " an Drucker " + in_quotes(queue);
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    return job_name + ": Zustand unbekannt (" + std::string(cupsLastErrorString()) + ")";
  }
  const int state = integer_of(response.get(), "job-state", 0);
  const auto reasons = reason_text("", strings_of(response.get(), "job-state-reasons"));
  if (state == ipp_job::held) return with_reasons(job_name + " wird zurückgehalten", reasons);
  if (state == ipp_job::completed) return {};
  // Held and completed are dealt with above, so this catches the remaining states, such as
  // cancelled (7) or aborted (8), and also 0 when the response had no job-state.
  if (state != ipp_job::pending && state != ipp_job::processing) {
    return with_reasons(job_name + " wurde nicht gedruckt", reasons);
  }
  // Waiting or printing: only a stopped queue keeps it from coming out.
  const auto printer = printer_state(http, queue);
  // If this second query fails or no longer finds the queue, the job still counts as on its way;
  // only a definite stopped answer makes it a problem.
  if (printer && printer->answer == Answer::stopped) {
    return with_reasons(job_name + " wartet, Drucker angehalten", printer->reasons);
  }
  return {};
}

}  // namespace

// For example, "media-empty-error", "media-needed" and "door-open-warning" without a message give
// "Papier fehlt, Klappe offen": the suffixes are cut, both media keywords map to the same text,
// and the second one is dropped.
std::string reason_text(std::string_view message, std::span<const std::string> reasons) {
  if (!message.empty()) return std::string(message);
  std::string text;
  for (std::string_view r : reasons) {
    if (r == "none" || r == "paused" || r.ends_with("-report")) continue;
    // Only the local view gets shorter, the caller's string stays as it is. A keyword without
    // either suffix passes through unchanged.
    for (const std::string_view suffix : {"-error", "-warning"}) {
      if (r.ends_with(suffix)) r.remove_suffix(suffix.size());
    }
    std::string_view shown = r;
    for (const Reason& known : reason_texts) {
      if (known.keyword == r) shown = known.text;
    }
    if (text.find(shown) != std::string::npos) continue;  // media-empty and media-needed together
    if (!text.empty()) text += ", ";
    text += shown;
  }
  return text;
}

QueueState query_queue(std::string_view queue) {
  const Connection http;
  return query(http.get(), queue);
}

// The switch has no default label, so a compiler can warn when a new Answer is not handled. The
// four cases that break share the I/O error byte; describe is what tells them apart.
std::uint8_t status_byte(const QueueState& state) {
  switch (state.answer) {
    case Answer::ready: return printer_status::ready;
    case Answer::unreachable: return printer_status::time_out;
    case Answer::no_default:
    case Answer::unknown:
    case Answer::stopped:
    case Answer::rejecting: break;
  }
  return printer_status::io_error;
}

std::string describe(const QueueState& state) {
  switch (state.answer) {
    case Answer::ready: return {};
    case Answer::unreachable: return "Druckdienst CUPS antwortet nicht";
    case Answer::no_default: return "Kein Standarddrucker eingerichtet: ORDALIS_PRINTER=lp:NAME setzen";
    case Answer::unknown: return "Drucker " + in_quotes(state.queue) + " ist nicht eingerichtet";
    case Answer::stopped: return with_reasons("Drucker " + in_quotes(state.queue) + " ist angehalten", state.reasons);
    case Answer::rejecting:
      return with_reasons("Drucker " + in_quotes(state.queue) + " nimmt keine Aufträge an", state.reasons);
  }
  return {};
}

// The query, the transfer and the look at the job share one connection and therefore one 60-second
// budget. Nothing is created on the queue unless it answered ready.
Submission submit_pdf(std::string_view queue, std::string_view title, std::string_view pdf) {
  const Connection http;
  const QueueState state = query(http.get(), queue);
  if (state.answer != Answer::ready) return {0, describe(state)};
  const std::string& name = state.queue;
  const std::string title_text(title);
  // The message is built before the cancel request, because that request would replace the error
  // text of libcups. Cancelling keeps a half-transferred job from staying on the queue; job 0
  // means that none was created.
  const auto refused = [&](int job) {
    Submission s{0, "Drucker " + in_quotes(name) + " nimmt den Auftrag nicht an: " + cupsLastErrorString()};
    if (job != 0) cupsCancelJob2(http.get(), name.c_str(), job, 1);
    return s;
  };
  const int job = cupsCreateJob(http.get(), name.c_str(), title_text.c_str(), 0, nullptr);
  if (job == 0) return refused(0);
  // The order is fixed by libcups: start, data, finish. The first two report HTTP 100 (continue)
  // while the transfer is going well, the last one an IPP status. The || stops at the first
  // failure, so no later step runs on a broken transfer.
  if (cupsStartDocument(http.get(), name.c_str(), job, "Vertrag.pdf", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE ||
      cupsFinishDocument(http.get(), name.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    return refused(job);
  }
  // The job id is returned even with a problem text, since CUPS has accepted the job by then; it
  // may be held, for instance.
  return {job, job_problem(http.get(), name, job)};
}

std::uint8_t CupsPrinter::status() {
  const QueueState state = query_queue(queue_);
  notice_ = status_line_text(describe(state));
  return status_byte(state);
}

// Without a page to take, the notice and job number of the previous page remain. Otherwise both
// are reset first, so a page that fails in rendering leaves last_job_ at 0. A job that was
// accepted but is held or waits on a stopped queue returns permanent_error with last_job_ set.
runtime::FileStatus CupsPrinter::close() {
  std::string page;
  if (!page_.take(page)) return fs::not_open;
  notice_.clear();
  last_job_ = 0;
  // Only a view into `page`, which therefore has to live until the PDF is rendered.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size());
  const std::string title = title_of_ ? title_of_(page) : std::string();
  const Pdf pdf = render_pdf(print_stream(bytes), {title});
  if (!pdf.ok()) {
    notice_ = status_line_text(pdf.error);
    return fs::permanent_error;
  }
  const Submission s = submit_pdf(queue_, title, pdf.bytes);
  last_job_ = s.job;
  if (!s.problem.empty()) {
    notice_ = status_line_text(s.problem);
    return fs::permanent_error;
  }
  return fs::success;
}

}  // namespace platform::printing
