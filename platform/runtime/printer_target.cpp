#include "platform/runtime/printer_target.h"

#include <fcntl.h>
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

#include "platform/runtime/file_errors.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/safe_open.h"

namespace runtime {
namespace {

bool is_device_name(const std::filesystem::path& path) {
  const auto text = path.lexically_normal().string();
  return text.rfind("/dev/", 0) == 0;
}

bool directory_writable(const std::filesystem::path& file) {
  return ::faccessat(AT_FDCWD, posix::directory_of(file).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The status for a target that could not be opened for writing.
std::uint8_t status_for_open_error(const std::filesystem::path& target, int err) {
  switch (err) {
    case ENOENT:
      // Nothing there yet: a file is made when the directory takes one; a device is absent.
      if (is_device_name(target)) return printer_byte::unavailable;
      return directory_writable(target) ? printer_byte::ready : printer_byte::cannot_write;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENOTDIR:
    case ELOOP: return printer_byte::cannot_write;
    default:  // EBUSY, ENXIO, ENODEV, EIO: nobody answers
      return printer_byte::unavailable;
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
  const std::string_view name = printer_variable;
  for (const auto& entry : environment) {
    const std::string_view e = entry;
    if (e.size() > name.size() && e.substr(0, name.size()) == name && e[name.size()] == '=') {
      const auto value = e.substr(name.size() + 1);
      if (!value.empty()) return std::filesystem::path(value);
    }
  }
  return default_printer_file;
}

PrinterSetting printer_setting(std::span<const std::string> environment) {
  using Kind = PrinterSetting::Kind;
  std::string value = printer_path(environment).string();
  const auto after = [&value](std::string_view prefix) { return value.substr(prefix.size()); };
  if (value == "lp") return {Kind::queue, {}};
  if (value.starts_with("lp:")) return {Kind::queue, after("lp:")};
  if (value.starts_with("pdf:")) return {Kind::pdf, after("pdf:")};
  return {Kind::file, std::move(value)};
}

std::uint8_t probe_printer(const std::filesystem::path& target, std::span<const dev_t> own) {
  // Opened as the page would be (a planted link is refused), written to never.
  const auto f = open_existing(target, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (!f) return status_for_open_error(target, errno);
  // The program's own terminal would get the raw page, escape bytes and all, on its screen.
  if (S_ISCHR(f->st.st_mode) && std::find(own.begin(), own.end(), f->st.st_rdev) != own.end()) {
    return printer_byte::cannot_write;
  }
  return printer_byte::ready;
}

FileStatus PrinterTarget::open() {
  if (out_.is_open()) return platform::file_status::already_open;
  if (is_device_name(target_) && !posix::stat_of(target_)) return status_for_errno(ENOENT);
  return out_.open(target_);
}

}  // namespace runtime
