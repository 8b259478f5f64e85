// ordamask help ... and ordamask ref ...: a help author's work on the help mask library
// and the help reference file, without the developer mode of the help module.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>

#include "forms/maskc/maskc.h"
#include "platform/runtime/cp437.h"
#include "tools/helpfiles/files.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {

namespace {

namespace fs = platform::runtime::file_status;
using helpfiles::HelpMask;
using helpfiles::Reference;
using platform::runtime::FileStatus;

// A source of exactly this size is still accepted.
constexpr std::uintmax_t max_source_bytes = 1024 * 1024;
constexpr std::string_view blank_part = "-";

std::string utf8(std::string_view cp437) { return platform::runtime::cp437::to_utf8(cp437); }

// A name from the command line (UTF-8) in code page 437; nullopt when a character has
// no code there.
std::optional<std::string> cp437_name(std::string_view arg) {
  // The conversion is undone and compared with the argument, since a character without a code does
  // not come back as it was.
  std::string cp = platform::runtime::cp437::from_utf8(arg);
  if (platform::runtime::cp437::to_utf8(cp) != arg) return std::nullopt;
  return cp;
}

// One command's files and messages: every refusal names the file and the reason.
class Command {
 public:
  Command(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Returns the exit code, so that a caller can print the reason and leave in one statement.
  int refuse(std::string_view file, const std::string& reason) {
    err_ << "ordamask: " << file << ": " << reason << "\n";
    return exit_failed;
  }
  // Prints like refuse() but gives no exit code: a warning leaves the result of the command as it
  // is.
  void warn(std::string_view file, const std::string& reason) {
    err_ << "ordamask: " << file << ": " << reason << "\n";
  }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Opens for reading (`create` false) or for reading and writing, creating a missing
  // file when `create`.
  bool open(platform::runtime::IndexedFile& f, std::string_view file, bool writable, bool create) {
    // `create` matters only together with `writable`; a file opened for reading is never created
    // here.
    const FileStatus s = !writable ? f.open_input() : create ? helpfiles::open_or_create(f) : f.open_io();
    if (s.ok()) return true;
    refuse(file, "cannot be opened: " + helpfiles::status_reason(s, f.layout()));
    return false;
  }
  // A failed close makes the whole command fail, even when its records were accepted before.
  int close(platform::runtime::IndexedFile& f, std::string_view file) {
    const FileStatus s = f.close();
    if (s.ok()) return exit_ok;
    return refuse(file, "cannot be closed: " + helpfiles::status_reason(s, f.layout()));
  }

 private:
  // Both streams belong to the caller and must outlive the Command.
  std::ostream& out_;
  std::ostream& err_;
};

// The reason is already printed when this returns false, so callers add no message of their own.
bool read_masks(Command& c, platform::runtime::IndexedFile& lib, std::string_view file, std::vector<HelpMask>& masks) {
  const FileStatus s = helpfiles::read_library(lib, masks);
  if (s.ok()) return true;
  c.refuse(file, "cannot be read: " + helpfiles::status_reason(s, lib.layout()));
  return false;
}

std::set<std::string> names_of(const std::vector<HelpMask>& masks) {
  std::set<std::string> names;
  for (const auto& m : masks) names.insert(m.name);
  return names;
}

// --- help list ---

int help_list(Command& c, std::string_view file) {
  platform::runtime::IndexedFile lib{std::string(file), platform::runtime::help_library_layout};
  if (!c.open(lib, file, false, false)) return exit_failed;
  std::vector<HelpMask> masks;
  if (!read_masks(c, lib, file, masks)) return exit_failed;
  // The listing needs only the masks in memory, so the library is closed before the first line is
  // printed.
  if (const int closed = c.close(lib, file); closed != exit_ok) return closed;

  const auto names = names_of(masks);
  // One faulty mask makes the exit code exit_failed, but the listing still runs to the end and
  // shows the problems of every mask.
  bool sound = true;
  c.out() << "# " << file << ": " << masks.size() << (masks.size() == 1 ? " help mask\n" : " help masks\n");
  for (const auto& m : masks) {
    const auto look = helpfiles::inspect(m.bytes);
    c.out() << std::left << std::setw(13) << utf8(m.name) << std::right << std::setw(5) << m.bytes.size() << "  at "
            << (look.position ? utf8(*look.position) : std::string("----"));
    if (!look.links.empty()) {
      c.out() << "  links";
      for (std::size_t i = 0; i < look.links.size(); ++i) {
        const auto& l = look.links[i];
        // A letter of 0 means the link has none, and only the target is shown. A link with letter
        // A to anschrift and one without a letter to lieferadr give "links A anschrift,
        // lieferadr".
        c.out() << (i == 0 ? " " : ", ") << (l.letter != 0 ? utf8(std::string(1, l.letter)) + " " : "")
                << utf8(l.target);
      }
    }
    c.out() << "\n";
    // A copy, because the links without a target are added to it: inspect() sees one mask alone
    // and cannot know the other names in the library.
    auto problems = look.problems;
    for (const auto& missing : helpfiles::missing_targets(look, names)) {
      problems.push_back("the link \"" + utf8(missing) + "\" names no help mask of this library");
    }
    for (const auto& p : problems) c.out() << "    problem: " << p << "\n";
    sound &= problems.empty();
  }
  return sound ? exit_ok : exit_failed;
}

// --- help add, help replace ---

bool read_source(Command& c, std::string_view path, std::string& text) {
  const std::filesystem::path p{std::string(path)};
  std::error_code ec;
  // The error_code overloads report a failure in `ec` instead of throwing, so a bad path ends in a
  // message. A directory exists but is no regular file and gives "not a file".
  if (!std::filesystem::is_regular_file(p, ec)) {
    c.refuse(path, ec || !std::filesystem::exists(p, ec) ? "no such file" : "not a file");
    return false;
  }
  // On failure file_size returns the largest possible value, so the size test is true as well; the
  // message therefore looks at `ec` first to tell the two cases apart.
  if (std::filesystem::file_size(p, ec) > max_source_bytes || ec) {
    c.refuse(path, ec ? "cannot be read" : "too large for a mask source (more than 1 MiB)");
    return false;
  }
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // A file that could not be opened leaves `in` failed. An empty file marks only `s` as failed, so
  // it passes as an empty text and is left to the compiler.
  if (!in) {
    c.refuse(path, "cannot be read");
    return false;
  }
  text = s.str();
  return true;
}

// The source's masks, compiled and checked; nothing when one of them has a problem.
std::optional<std::vector<HelpMask>> compile_source(Command& c, std::string_view path) {
  std::string text;
  if (!read_source(c, path, text)) return std::nullopt;
  const auto compiled = forms::maskc::compile(text, path);
  if (!compiled.ok()) {
    // The compiler's messages come first, then one line saying that nothing was stored.
    c.err() << compiled.error_text();
    c.refuse(path, "not stored: the source has errors");
    return std::nullopt;
  }
  if (compiled.masks.empty()) {
    c.refuse(path, "holds no mask");
    return std::nullopt;
  }
  std::vector<HelpMask> masks;
  bool sound = true;
  // Holds only names that passed the two tests before it, so an empty or unfit name is reported
  // once for what it is and not also as a duplicate.
  std::set<std::string> seen;
  for (const auto& m : compiled.masks) {
    const std::string at = std::string(path) + ":" + std::to_string(m.line);
    std::vector<std::string> problems;
    if (m.name.empty()) {
      problems.emplace_back("a help mask needs a name ('mask NAME')");
    } else if (const auto p = helpfiles::name_problem(m.name); !p.empty()) {
      problems.push_back(p);
    } else if (!seen.insert(m.name).second) {
      problems.push_back("a second help mask '" + utf8(m.name) + "' in this source");
    }
    // Runs even when the name was refused, so the author sees the problems of name and content in
    // one go.
    for (const auto& p : helpfiles::inspect(m.bytes).problems) problems.push_back(p);
    for (const auto& p : problems) {
      c.err() << at << ": help mask '" << utf8(m.name) << "': " << p << "\n";
      sound = false;
    }
    // Faulty masks are added too, but that does no harm to the result: the list is dropped below
    // as soon as `sound` is false.
    masks.push_back({m.name, m.bytes});
  }
  if (!sound) {
    c.refuse(path, "not stored: a help mask has problems");
    return std::nullopt;
  }
  return masks;
}

int help_store(Command& c, std::string_view file, std::string_view source, bool replace) {
  // The source is compiled before the library is opened, so a faulty source neither changes a
  // library nor creates an empty one.
  const auto masks = compile_source(c, source);
  if (!masks) return exit_failed;
  platform::runtime::IndexedFile lib{std::string(file), platform::runtime::help_library_layout};
  // Only add may create the library; replace needs one that exists.
  if (!c.open(lib, file, true, !replace)) return exit_failed;

  // All names are checked before anything is written.
  std::string record(platform::runtime::help_library_layout.max_record, ' ');
  for (const auto& m : *masks) {
    const auto r = lib.read(m.name, record);
    // Only whether the name is stored matters here, not the bytes read, so record_length counts as
    // found too.
    const bool there = r.status.ok() || r.status == fs::record_length;
    // A status other than found or not found says nothing about the name, so the command stops
    // instead of taking it for a new one.
    if (!there && r.status != fs::not_found) {
      c.refuse(file, "cannot be read: " + helpfiles::status_reason(r.status, lib.layout()));
      return exit_failed;
    }
    if (there && !replace) {
      c.refuse(file, "help mask '" + utf8(m.name) + "' is there already (help replace changes it)");
      return exit_failed;
    }
    if (!there && replace) {
      c.refuse(file, "no help mask '" + utf8(m.name) + "' to replace (help add stores a new one)");
      return exit_failed;
    }
  }
  // If a write fails here, the masks before it stay stored; the "stored" and "replaced" lines
  // printed so far show which ones.
  for (const auto& m : *masks) {
    const std::string rec = helpfiles::library_record(m);
    const FileStatus s = replace ? lib.rewrite(rec) : lib.write(rec);
    if (!s.ok()) {
      c.refuse(file, "help mask '" + utf8(m.name) + "' not stored: " + helpfiles::status_reason(s, lib.layout()));
      return exit_failed;
    }
    c.out() << (replace ? "replaced " : "stored ") << utf8(m.name) << " (" << m.bytes.size() << " bytes)\n";
  }
  // Read back after all the writes, so that masks of the same source which link to each other find
  // their targets.
  std::vector<HelpMask> all;
  if (read_masks(c, lib, file, all)) {
    const auto names = names_of(all);
    for (const auto& m : *masks) {
      for (const auto& missing : helpfiles::missing_targets(helpfiles::inspect(m.bytes), names)) {
        // A warning and not a refusal, because two masks that link to each other may come from two
        // sources, and one of them has to be stored first. Only the masks just stored are looked
        // at; help list checks the whole library.
        c.warn(file, "warning: help mask '" + utf8(m.name) + "' links to \"" + utf8(missing) +
                         "\", which is not in this library yet");
      }
    }
  }
  return c.close(lib, file);
}

// --- help remove ---

int help_remove(Command& c, std::string_view file, std::string_view arg) {
  const auto name = cp437_name(arg);
  // An argument that cannot be a help mask name is refused before the library is opened. The test
  // for a value must come first, since *name is valid only when there is one.
  if (!name || !helpfiles::name_problem(*name).empty()) {
    return c.refuse(file, "'" + std::string(arg) + "' is not a help mask name");
  }
  platform::runtime::IndexedFile lib{std::string(file), platform::runtime::help_library_layout};
  if (!c.open(lib, file, true, false)) return exit_failed;
  const FileStatus s = lib.erase(*name);
  // A missing mask gets its own message; other failures below show the reason given by the file
  // status.
  if (s == fs::not_found) {
    (void)lib.close();
    return c.refuse(file, "no help mask '" + std::string(arg) + "'");
  }
  if (!s.ok()) {
    (void)lib.close();
    return c.refuse(file,
                    "help mask '" + std::string(arg) + "' not removed: " + helpfiles::status_reason(s, lib.layout()));
  }
  c.out() << "removed " << arg << "\n";
  // The mask is already gone from the library when it is read again, so a link it had to itself
  // causes no warning.
  std::vector<HelpMask> all;
  if (read_masks(c, lib, file, all)) {
    for (const auto& m : all) {
      for (const auto& l : helpfiles::inspect(m.bytes).links) {
        // Both sides are in code page 437, so the bytes can be compared directly; the argument as
        // typed is UTF-8 and would not match a name with an umlaut. The mask stays removed
        // whatever is found here.
        if (l.target == *name) c.warn(file, "warning: help mask '" + utf8(m.name) + "' still links to it");
      }
    }
  }
  return c.close(lib, file);
}

// --- ref list, ref add, ref remove ---

int ref_list(Command& c, std::string_view file) {
  platform::runtime::IndexedFile refs{std::string(file), platform::runtime::help_reference_layout};
  if (!c.open(refs, file, false, false)) return exit_failed;
  std::vector<Reference> all;
  const FileStatus s = helpfiles::read_references(refs, all);
  if (!s.ok()) {
    (void)refs.close();
    return c.refuse(file, "cannot be read: " + helpfiles::status_reason(s, refs.layout()));
  }
  // The heading starts with "#", which is a comment in a reference source, so the output has the
  // form that parse_references reads.
  c.out() << "# " << file << ": " << all.size() << (all.size() == 1 ? " reference" : " references")
          << " (program, mask, field, help mask; - for a blank part)\n"
          << helpfiles::reference_lines(all);
  return c.close(refs, file);
}

// PROGRAM MASK FIELD [HELPMASK] from the command line; "-" or "" for a blank part.
std::optional<Reference> reference_of(Command& c, std::string_view file, std::span<const std::string_view> parts) {
  std::vector<std::string> cp;
  for (const auto p : parts) {
    const auto name = cp437_name(p);
    if (!name) {
      c.refuse(file, "'" + std::string(p) + "' holds a character without a code in code page 437");
      return std::nullopt;
    }
    // Both "-" and an empty argument end up as an empty part. Quotes do not help here as they do
    // in a source file: the shell removes them, so "-" is blank either way.
    cp.push_back(p == blank_part ? std::string() : *name);
  }
  // Three parts, as ref remove passes them, get an empty help mask here, so the four indexes below
  // are valid.
  cp.resize(4);
  const Reference r{cp[0], cp[1], cp[2], cp[3], 0};
  // The number of parts decides whether a help mask is required. With four, a "-" in the last
  // place is refused as a missing help mask name; with three, only the place is checked.
  if (const auto p = helpfiles::reference_problem(r, parts.size() == 4); !p.empty()) {
    c.refuse(file, "no reference for " + r.place() + ": " + p);
    return std::nullopt;
  }
  return r;
}

int ref_add(Command& c, std::string_view file, std::span<const std::string_view> parts) {
  const auto r = reference_of(c, file, parts);
  if (!r) return exit_failed;
  platform::runtime::IndexedFile refs{std::string(file), platform::runtime::help_reference_layout};
  // The file is opened after the reference has passed its checks, so a refused one does not leave
  // a new, empty file behind.
  if (!c.open(refs, file, true, true)) return exit_failed;
  const FileStatus s = refs.write(r->record());
  // The key is program, mask and field without the help mask, so a place can have one reference
  // only. A second one is refused even when it names the same help mask.
  if (s == fs::duplicate_key) {
    // The stored record is fetched to tell the user where the place leads now. The buffer has the
    // full 54 bytes, and from_record takes the help mask from offset 42.
    std::string record(helpfiles::reference_size, ' ');
    (void)refs.read(r->key(), record);
    (void)refs.close();
    return c.refuse(file, "there is a reference for " + r->place() + " already, to '" +
                              utf8(Reference::from_record(record).help_mask) + "' (ref remove takes it away)");
  }
  if (!s.ok()) {
    (void)refs.close();
    return c.refuse(file, "reference not stored: " + helpfiles::status_reason(s, refs.layout()));
  }
  c.out() << "stored " << r->place() << " -> " << utf8(r->help_mask) << "\n";
  return c.close(refs, file);
}

int ref_remove(Command& c, std::string_view file, std::span<const std::string_view> parts) {
  const auto r = reference_of(c, file, parts);
  if (!r) return exit_failed;
  platform::runtime::IndexedFile refs{std::string(file), platform::runtime::help_reference_layout};
  if (!c.open(refs, file, true, false)) return exit_failed;
  // The 42 bytes of the key are enough to find the record, so the user need not know which help
  // mask it names.
  const FileStatus s = refs.erase(r->key());
  if (s == fs::not_found) {
    (void)refs.close();
    return c.refuse(file, "no reference for " + r->place());
  }
  if (!s.ok()) {
    (void)refs.close();
    return c.refuse(file, "reference not removed: " + helpfiles::status_reason(s, refs.layout()));
  }
  c.out() << "removed " << r->place() << "\n";
  return c.close(refs, file);
}

}  // namespace

// args[0] is the subcommand and is counted too: list with its file makes 2, add with file and
// source makes 3.
int help_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  Command c(out, err);
  const std::string_view sub = args.empty() ? std::string_view{} : args[0];
  if (sub == "list" && args.size() == 2) return help_list(c, args[1]);
  if ((sub == "add" || sub == "replace") && args.size() == 3) return help_store(c, args[1], args[2], sub == "replace");
  if (sub == "remove" && args.size() == 3) return help_remove(c, args[1], args[2]);
  // Reached by a known subcommand with the wrong number of arguments, so the message can speak of
  // the number and not of an unknown command.
  if (sub == "list" || sub == "add" || sub == "replace" || sub == "remove") {
    return usage_error(err, "help " + std::string(sub) + ": falsche Zahl von Argumenten");
  }
  // No arguments at all also end here, with an empty name.
  return usage_error(err, "help: unbekannter Befehl " + quoted(sub) + " (list, add, replace oder remove)");
}

int ref_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  Command c(out, err);
  const std::string_view sub = args.empty() ? std::string_view{} : args[0];
  if (sub == "list" && args.size() == 2) return ref_list(c, args[1]);
  // Six are the subcommand, the file and four names; remove has five, as it takes no help mask.
  // subspan(2) passes on just the names, and reference_of tells the two commands apart by their
  // number.
  if (sub == "add" && args.size() == 6) return ref_add(c, args[1], args.subspan(2));
  if (sub == "remove" && args.size() == 5) return ref_remove(c, args[1], args.subspan(2));
  if (sub == "list" || sub == "add" || sub == "remove") {
    return usage_error(err, "ref " + std::string(sub) + ": falsche Zahl von Argumenten");
  }
  return usage_error(err, "ref: unbekannter Befehl " + quoted(sub) + " (list, add oder remove)");
}

}  // namespace ordamask
