/*
 * Reads a whole printer stream into memory, renders it as a PDF in memory, and only then touches
 * the output. The two readers return a Read whose `error` is empty on success, and run turns any
 * error text into one message and exit_failed. Refusals that need no rendering come first: the
 * argument count, empty names, a terminal as output, and an output that is the input file itself.
 * Nothing is opened for writing until the PDF exists, so a bad stream leaves an existing output
 * file as it was.
 */
#include "tools/ordaprint/ordaprint.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "contract/logic/contract_page.h"
#include "platform/printing/paper.h"
#include "platform/printing/pdf_document.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/file_errors.h"
#include "platform/runtime/output_file.h"
#include "platform/runtime/posix.h"

namespace ordaprint {
namespace {

namespace fs = platform::runtime::file_status;

struct Read {
  std::string bytes;
  std::string error;                // empty when read
  // Stays empty for standard input, and is_the_input then answers false.
  std::optional<struct stat> file;  // what was read, when it was a named file
};

Read failure(std::string why) {
  Read r;
  r.error = std::move(why);
  return r;
}

Read too_large() { return failure("größer als " + std::to_string(max_stream_bytes / (1024 * 1024)) + " MB"); }

Read read_stream(std::istream& in) {
  Read r;
  std::string chunk(64 * 1024, '\0');
  // The last block is usually short: read then fails but gcount tells what arrived. 100000 bytes
  // come as 65536, then 34464 with the stream failed, and the third read yields 0 and ends the
  // loop.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    r.bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Exactly 16777216 bytes still pass. Testing after each block keeps an endless input from
    // filling the memory.
    if (r.bytes.size() > max_stream_bytes) return too_large();
  }
  if (in.bad()) r.error = "Lesefehler";
  return r;
}

Read read_file(const std::string& path) {
  const auto meaning = [](int err) {
    return std::string(platform::runtime::status_meaning(platform::runtime::status_for_errno(err, fs::file_absent)));
  };
  platform::runtime::posix::Fd fd(platform::runtime::posix::open_retry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return failure(meaning(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failure(meaning(errno));
  // Opening a directory for reading succeeds and just the later read fails, so it is named here.
  if (S_ISDIR(st.st_mode)) return failure("ist ein Verzeichnis");
  Read r;
  r.file = st;
  std::string chunk(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    // A signal interrupted the read before any byte came; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(meaning(errno));
    // An empty file counts as read, without an error; rendering decides what becomes of it.
    if (n == 0) return r;
    r.bytes.append(chunk.data(), static_cast<std::size_t>(n));
    if (r.bytes.size() > max_stream_bytes) return too_large();
  }
}

// Whether the output names the very file that was read (also through a link or as
// another hard link of it), which the PDF would replace.
bool is_the_input(const std::string& path, const Read& stream) {
  const auto out = platform::runtime::posix::stat_of(path);
  // Device and inode together identify a file, whatever the path. An output that does not exist
  // yet has neither and cannot be the input.
  return stream.file && out && out->st_dev == stream.file->st_dev && out->st_ino == stream.file->st_ino;
}

// Returns an empty string on success, else the reason with the status code in parentheses.
std::string write_file(const std::string& path, const std::string& pdf) {
  const auto folder = platform::runtime::posix::directory_of(path);
  if (!platform::runtime::posix::stat_of(folder)) return "Ordner nicht gefunden";
  platform::runtime::OutputFile out;
  auto status = out.open(path, platform::runtime::Devices::taken, platform::runtime::NewFile::personal);
  if (status.ok()) status = out.write(pdf);
  if (status.ok()) {
    // The status of close counts too, since a write error may show up only then; a failed open or
    // write goes to abort instead.
    status = out.close();
  } else {
    out.abort();
  }
  if (status.ok()) return {};
  return std::string(platform::runtime::status_meaning(status)) + " (" + std::string(status.text()) + ")";
}

int fail(Io& io, std::string_view name, std::string_view why) {
  io.err << "ordaprint: " << platform::runtime::command_line::shown(name) << ": " << why << "\n";
  return exit_failed;
}

int usage_error(Io& io, std::string_view why) {
  return platform::runtime::command_line::usage_error({.name = "ordaprint", .usage = usage_text}, why, io.err);
}

}  // namespace

int run(std::span<const std::string_view> args, Io io) {
  if (args.size() != 2) return usage_error(io, "zwei Namen erwartet: DRUCKDATEI und AUSGABE.pdf");
  const std::string_view from = args[0];
  const std::string_view to = args[1];
  if (from.empty() || to.empty()) return usage_error(io, "leerer Dateiname");
  // Tested before the stream is read, so that the user is not first asked for input on standard
  // input.
  if (to == "-" && io.out_is_terminal) {
    return fail(io, "-",
                "ein PDF wird nicht auf das Terminal geschrieben: eine Ausgabedatei nennen oder die Ausgabe umleiten");
  }

  const Read stream = from == "-" ? read_stream(io.in) : read_file(std::string(from));
  const std::string_view stream_name = from == "-" ? "Standardeingabe" : from;
  if (!stream.error.empty()) return fail(io, stream_name, stream.error);
  // Must come before write_file, which would replace the stream with its own PDF.
  if (to != "-" && is_the_input(std::string(to), stream)) {
    return fail(io, to,
                "ist dieselbe Datei wie " + platform::runtime::command_line::shown(from) + ", nichts geschrieben");
  }

  // A view into `stream.bytes`, not a copy; `stream` has to live until the rendering is done.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(stream.bytes.data()), stream.bytes.size());
  const platform::printing::Pdf pdf =
      platform::printing::render_pdf(platform::printing::print_stream(bytes), {contract::printed_title(stream.bytes)});
  if (!pdf.ok()) return fail(io, stream_name, pdf.error);

  if (to == "-") {
    io.out.write(pdf.bytes.data(), static_cast<std::streamsize>(pdf.bytes.size()));
    // Without the flush an error in the buffered rest, such as a full disk, would come after the
    // exit code was chosen.
    io.out.flush();
    if (!io.out) return fail(io, "Standardausgabe", "Schreibfehler");
    return exit_ok;
  }
  if (const auto error = write_file(std::string(to), pdf.bytes); !error.empty()) return fail(io, to, error);
  return exit_ok;
}

}  // namespace ordaprint
