/*
 * Turns file failures into a status, a German line for the user and an exit code. An errno value
 * becomes a status first; message and exit code are then worked out from a status, independently
 * of each other. No state is kept between calls: the texts are constants.
 */
#include "platform/runtime/file_errors.h"

#include <array>
#include <cerrno>

#include "platform/runtime/cp437.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;

struct Meaning {
  FileStatus status;
  std::string_view text;
};

// The texts are UTF-8 as written in the source, so they join a message without conversion. The
// literals last for the whole run, which keeps the returned views usable.
constexpr std::array<Meaning, 20> meanings{{
    {fs::success, "erfolgreich"},
    {fs::record_length, "Satz zu lang, gekürzt gelesen"},
    {fs::optional_absent, "Datei nicht vorhanden"},
    {fs::end_of_file, "Dateiende erreicht"},
    {fs::key_sequence, "Schlüsselfolge falsch"},
    {fs::duplicate_key, "Schlüssel schon vorhanden"},
    {fs::not_found, "Satz nicht gefunden"},
    {fs::permanent_error, "Ein-/Ausgabefehler oder keine gültige Datei"},
    {fs::disk_full, "Datenträger voll"},
    {fs::file_absent, "Datei nicht gefunden"},
    {fs::permission_denied, "Zugriff verweigert"},
    {fs::attribute_conflict, "Dateiaufbau passt nicht zum Programm"},
    {fs::already_open, "Datei ist schon geöffnet"},
    {fs::not_open, "Datei ist nicht geöffnet"},
    {fs::no_prior_read, "kein Satz vorher gelesen"},
    {fs::bad_record_length, "unzulässige Satzlänge"},
    {fs::read_after_end, "Lesen nach dem Dateiende"},
    {fs::not_open_input, "Datei nicht zum Lesen geöffnet"},
    {fs::not_open_output, "Datei nicht zum Schreiben geöffnet"},
    {fs::not_open_io, "Datei nicht zum Ändern geöffnet"},
}};
static_assert(meanings.size() == 20);

constexpr Meaning locked_meaning{file_locked, "Datei wird von einem anderen Programm benutzt"};

}  // namespace

// Call it only after a failure: 0 falls to the default and gives permanent_error. The caller picks
// `absent`, which also covers a path that leads through something other than a directory.
FileStatus status_for_errno(int err, FileStatus absent) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return fs::disk_full;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return fs::permission_denied;
    case ENOENT:
    case ENOTDIR: return absent;
    default: return fs::permanent_error;
  }
}

std::string_view status_meaning(FileStatus status) {
  if (status == locked_meaning.status) return locked_meaning.text;
  for (const auto& m : meanings) {
    if (m.status == status) return m.text;
  }
  return status.permanent() ? "dauerhafter Dateifehler" : "unbekannter Dateistatus";
}

std::string file_error_message(std::string_view file, FileStatus status) {
  std::string message = "Dateifehler ";
  // The status bytes and the name go through the code page, so no control byte reaches
  // the terminal.
  message += cp437::to_utf8(status.text());
  message += " bei Datei ";
  // The name is taken as code page 437 bytes; in a UTF-8 name an ü would show as two glyphs.
  message += cp437::to_utf8(file);
  message += ": ";
  message += status_meaning(status);
  return message;
}

int file_error_exit_code(FileStatus status) {
  const char a = status.code[0], b = status.code[1];
  // '3' and '5' give 35; '2' and '2', or a letter in either place, give 30. Results lie in 30 to
  // 99, clear of the codes 0 to 2 in command_line.h.
  if (a < '3' || a > '9' || b < '0' || b > '9') return 30;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace platform::runtime
