#include "platform/printing/printer_target.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/printing/port.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/file_errors.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/safe_open.h"

namespace platform::printing {

using runtime::check_links;
using runtime::check_owner;
using runtime::Kinds;
using runtime::NewFile;
using runtime::open_existing;
using runtime::status_for_errno;
using runtime::status_meaning;
namespace {

bool is_device_name(const std::filesystem::path& path) {
  const auto text = path.lexically_normal().string();
  return text.rfind("/dev/", 0) == 0;
}

bool directory_writable(const std::filesystem::path& file) {
  return ::faccessat(AT_FDCWD, runtime::posix::directory_of(file).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The status for a target that could not be opened for writing.
std::uint8_t status_for_open_error(const std::filesystem::path& target, int err) {
  switch (err) {
    case ENOENT:
      // Nothing there yet: a file is made when the directory takes one; a device is absent.
      if (is_device_name(target)) return printer_status::time_out;
      return directory_writable(target) ? printer_status::ready : printer_status::io_error;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENOTDIR:
    case ELOOP: return printer_status::io_error;
    default:  // EBUSY, ENXIO, ENODEV, EIO: nobody answers
      return printer_status::time_out;
  }
}

// The controlling terminal from /proc/self/stat (field 7, tty_nr), if there is one.
std::optional<dev_t> controlling_terminal() {
  std::ifstream in("/proc/self/stat");
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto end_of_name = all.rfind(')');
  if (end_of_name == std::string::npos) return std::nullopt;
  std::istringstream fields(all.substr(end_of_name + 1));
  std::string state;
  long long ppid = 0, pgrp = 0, session = 0, tty_nr = 0;
  if (!(fields >> state >> ppid >> pgrp >> session >> tty_nr) || tty_nr <= 0) return std::nullopt;
  const auto nr = static_cast<unsigned long long>(tty_nr);
  return makedev((nr >> 8) & 0xFFF, (nr & 0xFF) | ((nr >> 12) & 0xFFF00));
}

// The value of ORDALIS_PRINTER in the environment ("NAME=value" strings), when it is set
// and not empty.
std::optional<std::string_view> setting_in(std::span<const std::string> environment) {
  const std::string_view name = printer_variable;
  for (const auto& entry : environment) {
    const std::string_view e = entry;
    if (e.size() > name.size() && e.substr(0, name.size()) == name && e[name.size()] == '=') {
      const auto value = e.substr(name.size() + 1);
      if (!value.empty()) return value;
    }
  }
  return std::nullopt;
}

// A message for the status line: UTF-8 to code page 437, at most one line.
std::string status_line(std::string_view utf8) {
  constexpr std::size_t columns = 80;
  std::string text = runtime::cp437::from_utf8(utf8);
  if (text.size() > columns) text.resize(columns);
  return text;
}

// Whether a pipe or device kept open still takes data: a pipe whose reader left reports
// an error to its writer.
bool still_there(int fd) {
  pollfd p{fd, 0, 0};
  return ::poll(&p, 1, 0) == 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

std::vector<dev_t> own_terminals() {
  constexpr unsigned tty_major = 5, console_major = 4;
  std::vector<dev_t> own{makedev(tty_major, 0)};  // /dev/tty
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat st {};
    if (::isatty(fd) && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) own.push_back(st.st_rdev);
  }
  if (const auto ctty = controlling_terminal()) own.push_back(*ctty);
  // On a virtual console, the current console (/dev/tty0) and /dev/console show on it too.
  if (std::any_of(own.begin(), own.end(), [](dev_t d) { return major(d) == console_major && minor(d) > 0; })) {
    own.push_back(makedev(console_major, 0));
    own.push_back(makedev(tty_major, 1));
  }
  return own;
}

std::filesystem::path printer_path(std::span<const std::string> environment) {
  const auto given = setting_in(environment);
  return given ? std::filesystem::path(*given) : std::filesystem::path(default_printer_file);
}

PrinterSetting printer_setting(std::span<const std::string> environment) {
  using Kind = PrinterSetting::Kind;
  const auto given = setting_in(environment);
  std::string value(given.value_or(default_printer_file));
  const auto after = [&value](std::string_view prefix) { return value.substr(prefix.size()); };
  if (value == "lp") return {Kind::queue, {}};
  if (value.starts_with("lp:")) return {Kind::queue, after("lp:")};
  if (value.starts_with("pdf:")) return {Kind::pdf, after("pdf:")};
  return {Kind::file, std::move(value), given.has_value()};
}

PrinterProbe probe_printer(const std::filesystem::path& target, Devices devices, std::span<const dev_t> own) {
  PrinterProbe probe;
  // Opened as the page would be (a planted link or file is refused), written to never.
  // A pipe or device that is no printer is not even opened.
  auto f = open_existing(target, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                         devices == Devices::taken ? Kinds::any : Kinds::regular);
  if (!f) {
    const int err = errno;
    probe.status = status_for_open_error(target, err);
    if (err == EINVAL) {
      probe.status = printer_status::io_error;
      probe.why = status_line("Keine Datei; ein Gerät oder eine Pipe nur mit ORDALIS_PRINTER: " + target.string());
    } else if (err == EACCES && (check_owner(target) == EACCES || check_links(target) == EACCES)) {
      probe.why = status_line("Gehört einem anderen Konto, nicht benutzt: " + target.string());
    }
    return probe;
  }
  if (S_ISREG(f->st.st_mode)) {
    probe.status = printer_status::ready;
    return probe;
  }
  // The program's own terminal would get the raw page, escape bytes and all, on its screen.
  if (S_ISCHR(f->st.st_mode) && std::find(own.begin(), own.end(), f->st.st_rdev) != own.end()) return probe;
  probe.status = printer_status::ready;
  probe.device = std::move(f->fd);
  return probe;
}

PrinterProbe retest_printer(const std::filesystem::path& target, Devices devices, runtime::posix::Fd held) {
  if (held.valid() && still_there(held.get())) {
    PrinterProbe probe;
    probe.status = printer_status::ready;
    probe.device = std::move(held);
    return probe;
  }
  (void)held.close();
  return probe_printer(target, devices);
}

std::uint8_t PrinterTarget::status() {
  PrinterProbe probe = retest_printer(target_, devices_, std::move(held_));
  held_ = std::move(probe.device);
  notice_ = std::move(probe.why);
  return probe.status;
}

FileStatus PrinterTarget::open() {
  if (out_.is_open()) return runtime::file_status::already_open;
  notice_.clear();
  if (held_.valid()) return out_.open_device(std::move(held_));
  if (is_device_name(target_) && !runtime::posix::stat_of(target_)) return status_for_errno(ENOENT);
  return out_.open(target_, devices_, NewFile::personal);
}

FileStatus PrinterTarget::write(std::span<const std::uint8_t> bytes) { return explained(out_.write(bytes)); }

FileStatus PrinterTarget::close() { return explained(out_.close()); }

FileStatus PrinterTarget::explained(FileStatus status) {
  const int err = out_.device_error();
  // A run asked to end ends as that asks; a file's errors are the file's.
  if (status.ok() || err == 0 || err == ECANCELED) return status;
  const std::string name = target_.string();
  switch (err) {
    case EPIPE: notice_ = status_line("Seite nicht ganz gedruckt, der Leser ist fort: " + name); break;
    case ETIMEDOUT: notice_ = status_line("Seite nicht ganz gedruckt, eine Minute ohne Annahme: " + name); break;
    default:
      notice_ = status_line("Seite nicht ganz gedruckt (" + std::string(status_meaning(status)) + "): " + name);
      break;
  }
  return status;
}

}  // namespace platform::printing
