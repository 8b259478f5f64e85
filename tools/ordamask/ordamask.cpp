/*
 * Picks a command by the first argument and runs it with results on `out` and messages on `err`.
 * For dump, show and render, the name goes through load, which tries the built-in masks, then
 * LIBRARY:NAME, then a plain file, and returns one Loaded that looks the same to the three
 * commands whatever its source. load has written its own message when it returns nothing, so run
 * then just gives back exit_failed. Pictures from render and from a saved screen end in the same
 * helper.
 */
#include "tools/ordamask/ordamask.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>

#include "forms/engine/rarevoz.h"
#include "forms/maskc/maskc.h"
#include "masks/access.h"
#include "masks/calculator.h"
#include "masks/contract.h"
#include "masks/help.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/cp437.h"
#include "tools/helpfiles/files.h"

namespace ordamask {

namespace {

// A mask file read for show or render is at most this long (a mask fits in 4096 bytes;
// a longer file is listed with the rest as raw bytes).
constexpr std::uintmax_t max_file_bytes = 64 * 1024;

// A mask with where it came from. Just one of `name` and `file` is filled: built-in and library
// masks carry a name for the listing, a plain file its path for the heading of show.
struct Loaded {
  std::vector<std::uint8_t> bytes;
  std::string name;  // blank for a file
  std::string file;
  std::string position = "0101";  // where render draws it without RRCC: a help mask at its "pos"
};

// Checks the form alone: 0522 passes, 522 and 05a2 do not. Whether the row and column exist on the
// screen is not looked at, so 9999 passes too.
bool is_position(std::string_view s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A help mask of a library, named LIBRARY:NAME; nullopt (and no message) when `name`
// is not of that form or the library is no file.
std::optional<std::optional<Loaded>> load_from_library(std::string_view name, std::ostream& err) {
  // The last colon separates the mask, so a library path may itself hold colons: a:b.frm:zahlen is
  // mask zahlen in a:b.frm.
  const auto colon = name.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string file(name.substr(0, colon));
  // The argument is UTF-8 and the library's keys are in code page 437, so a name with an umlaut
  // would not be found without the conversion.
  const std::string mask = platform::runtime::cp437::from_utf8(name.substr(colon + 1));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  platform::runtime::IndexedFile lib(file, platform::runtime::help_library_layout);
  if (const auto s = lib.open_input(); !s.ok()) {
    err << "ordamask: " << file << ": cannot be opened: " << helpfiles::status_reason(s, lib.layout()) << "\n";
    // An outer value holding an empty inner one: the name did mean a library, the error is already
    // written, and load must not go on to try a file.
    return std::optional<Loaded>{};
  }
  std::string record(platform::runtime::help_library_layout.max_record, ' ');
  const auto r = lib.read(mask, record);
  (void)lib.close();
  if (!r.status.ok()) {
    err << "ordamask: " << file << ": "
        << (r.status == platform::runtime::file_status::not_found
                ? "no help mask '" + std::string(name.substr(colon + 1)) + "'"
                : "cannot be read: " + helpfiles::status_reason(r.status, lib.layout()))
        << "\n";
    return std::optional<Loaded>{};
  }
  // A record shorter than its name field is taken as ending there; otherwise the end of the range
  // below would lie before its start. Such a record gives a mask of no bytes.
  const std::size_t length = std::max(r.length, helpfiles::library_name_width);
  Loaded loaded{{record.begin() + helpfiles::library_name_width, record.begin() + static_cast<std::ptrdiff_t>(length)},
                std::string(mask),
                {}};
  // A "pos" that is missing or not four digits leaves the default 0101.
  if (const auto pos = helpfiles::inspect(loaded.bytes).position; pos && is_position(*pos)) loaded.position = *pos;
  return loaded;
}

// `allow_file` governs plain files alone; a library mask is found either way, so dump accepts
// LIBRARY:NAME but calls a file name an unknown mask.
std::optional<Loaded> load(std::string_view name, bool allow_file, std::ostream& err) {
  for (const auto& m : builtin_masks()) {
    // Built-in names come first and hide a file of the same name in the current directory.
    if (m.name == name) return Loaded{{m.bytes.begin(), m.bytes.end()}, std::string(m.name), {}};
  }
  if (auto member = load_from_library(name, err)) return std::move(*member);
  const std::filesystem::path path{std::string(name)};
  std::error_code ec;
  if (allow_file && std::filesystem::is_regular_file(path, ec)) {
    const auto size = std::filesystem::file_size(path, ec);
    // On an error file_size returns the largest value of its type, so the size test would hold as
    // well; `ec` decides which message is true.
    if (ec || size > max_file_bytes) {
      err << "ordamask: " << name << ": " << (ec ? "cannot be read" : "too large for a mask (more than 64 KiB)")
          << "\n";
      return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      err << "ordamask: " << name << ": cannot be read\n";
      return std::nullopt;
    }
    return Loaded{std::move(bytes), {}, std::string(name)};
  }
  err << "ordamask: unknown mask '" << name << "' (ordamask list shows the built-in masks)\n";
  return std::nullopt;
}

int list(std::ostream& out) {
  for (const auto& m : builtin_masks()) {
    // setw lasts for one item, so the size after the two padded columns is written without
    // padding, while a name wider than its column is not cut.
    out << std::left << std::setw(9) << m.program << std::setw(13) << m.name << m.bytes.size() << "\n";
  }
  return exit_ok;
}

int dump(const Loaded& m, std::ostream& out) {
  out.write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(m.bytes.size()));
  return out ? exit_ok : exit_failed;
}

int show(const Loaded& m, std::ostream& out) {
  if (!m.file.empty()) out << "# " << m.file << ", " << m.bytes.size() << " bytes\n";
  // The heading above is for files, which have no name to pass here; the name of a built-in or
  // library mask goes into the listing itself.
  out << forms::maskc::listing(m.bytes, m.name);
  return exit_ok;
}

int picture(std::span<const std::uint8_t, platform::pc::video::screen_bytes> cells, std::string_view file,
            std::ostream& err) {
  std::string error;
  if (write_screen_png(cells, std::filesystem::path{std::string(file)}, error)) return exit_ok;
  err << "ordamask: " << error << "\n";
  return exit_failed;
}

// Options may come in any order, and a later RRCC or --png replaces an earlier one. --png takes
// the next argument as it is, even one that starts with a dash; as the last argument it ends as an
// unknown option.
int draw(const Loaded& m, std::span<const std::string_view> options, std::ostream& out, std::ostream& err) {
  std::string_view position = m.position;
  bool ansi = false;
  std::string_view png;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const auto o = options[i];
    if (o == "--ansi") {
      ansi = true;
    } else if (o == "--png" && i + 1 < options.size()) {
      png = options[++i];
    } else if (is_position(o)) {
      position = o;
    } else if (o.starts_with("-")) {
      return usage_error(err, "unbekannte Option " + quoted(o));
    } else {
      return usage_error(
          err, "ungültiges Argument " + quoted(o) + " (eine Position RRCC wie 0522, --ansi oder --png DATEI)");
    }
  }
  // render copies at most 4096 bytes into the engine's buffer, so a longer file, which load
  // accepts up to 64 KiB, would be cut without notice and drawn in part.
  if (m.bytes.size() > forms::mask::buffer_size) {
    err << "ordamask: the mask is " << m.bytes.size() << " bytes long, more than a mask buffer holds (4096)\n";
    return exit_failed;
  }
  const auto r = render(m.bytes, position, ansi);
  // The screen is written before the status is judged, so after an engine error the user still
  // sees what was drawn; the PNG is written on success alone.
  out << r.screen;
  if (r.position != position)
    err << "ordamask: the mask does not fit at " << position << "; drawn at " << r.position << "\n";
  if (r.status != forms::status::ok.view()) {
    err << "ordamask: the engine reported status " << r.status << "\n";
    return exit_failed;
  }
  if (!png.empty()) return picture(r.cells, png, err);
  return exit_ok;
}

// `ordamask png SCREEN OUT.png`: a screen image of exactly 4000 bytes.
int screen_png(std::string_view screen, std::string_view file, std::ostream& err) {
  std::ifstream in(std::filesystem::path{std::string(screen)}, std::ios::binary);
  std::array<std::uint8_t, platform::pc::video::screen_bytes> cells{};
  in.read(reinterpret_cast<char*>(cells.data()), static_cast<std::streamsize>(cells.size()));
  // A short or unreadable file fails the read of 4000 bytes; a longer one passes it, and is caught
  // by peek finding byte 4001.
  if (!in || in.peek() != std::char_traits<char>::eof()) {
    err << "ordamask: " << screen << ": not a screen image of " << cells.size() << " bytes\n";
    return exit_failed;
  }
  return picture(cells, file, err);
}

}  // namespace

std::vector<forms::mask::NamedMask> builtin_masks() {
  std::vector<forms::mask::NamedMask> all;
  // The order here is the order of the list command and of the search in load, where the first
  // mask of a given name wins.
  for (const auto list : {masks::access::all(), masks::contract::all(), masks::calculator::all(), masks::help::all()}) {
    all.insert(all.end(), list.begin(), list.end());
  }
  return all;
}

int usage_error(std::ostream& err, std::string_view reason) {
  return platform::runtime::command_line::usage_error({.name = "ordamask", .usage = usage_text}, reason, err);
}

std::string quoted(std::string_view argument) { return "„" + platform::runtime::command_line::shown(argument) + "“"; }

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage_error(err, "ein Befehl fehlt");
  const std::string_view command = args[0];
  // help with further arguments is the library command, help alone prints the usage. ref has no
  // such second meaning and goes on even without arguments.
  if (command == "help" && args.size() > 1) return help_command(args.subspan(1), out, err);
  if (command == "ref") return ref_command(args.subspan(1), out, err);
  if (command == "help") {
    out << usage_text;
    return exit_ok;
  }
  if (command == "list") {
    if (args.size() != 1) return usage_error(err, "list nimmt keine Argumente");
    return list(out);
  }
  if (command == "png") {
    if (args.size() != 3) return usage_error(err, "png braucht ein Bildschirmabbild und die Bilddatei");
    return screen_png(args[1], args[2], err);
  }
  const bool takes_name = command == "dump" || command == "show" || command == "render";
  if (!takes_name) return usage_error(err, "unbekannter Befehl " + quoted(command));
  // The count includes the command: dump and show take exactly two arguments, render two or more,
  // the rest being checked by draw.
  if (args.size() < 2 || (command != "render" && args.size() != 2)) {
    return usage_error(err, std::string(command) + " braucht einen Maskennamen");
  }
  // The mask is loaded before the options of render are read, so an unknown mask with a bad option
  // gives exit_failed, not exit_usage.
  const auto mask = load(args[1], command != "dump", err);
  if (!mask) return exit_failed;
  if (command == "dump") return dump(*mask, out);
  if (command == "show") return show(*mask, out);
  return draw(*mask, args.subspan(2), out, err);
}

}  // namespace ordamask
