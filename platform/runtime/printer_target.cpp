#include "platform/runtime/printer_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"

namespace runtime {
namespace {

bool is_device_name(const std::filesystem::path& path) {
  const auto text = path.lexically_normal().string();
  return text.rfind("/dev/", 0) == 0;
}

bool directory_writable(const std::filesystem::path& file) {
  return ::faccessat(AT_FDCWD, posix::directory_of(file).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::uint8_t device_status(const std::filesystem::path& device) {
  posix::Fd fd(posix::open_retry(device.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.valid()) return printer_byte::ready;
  switch (errno) {
    case EACCES:
    case EPERM:
    case EROFS: return printer_byte::cannot_write;
    default:  // EBUSY, ENXIO, ENODEV, ENOENT, EIO: nobody answers
      return printer_byte::unavailable;
  }
}

}  // namespace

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

std::uint8_t probe_printer(const std::filesystem::path& target) {
  const auto resolved = posix::resolve_links(target);
  if (!resolved) return printer_byte::cannot_write;
  const auto st = posix::stat_of(*resolved);
  if (!st) {
    if (errno != ENOENT) return printer_byte::cannot_write;
    if (is_device_name(*resolved)) return printer_byte::unavailable;
    return directory_writable(*resolved) ? printer_byte::ready : printer_byte::cannot_write;
  }
  if (S_ISDIR(st->st_mode)) return printer_byte::cannot_write;
  if (!S_ISREG(st->st_mode)) return device_status(*resolved);
  if (probe_writable(*resolved, *st) != 0 || !directory_writable(*resolved)) return printer_byte::cannot_write;
  return printer_byte::ready;
}

FileStatus PrinterTarget::open() {
  if (out_.is_open()) return platform::file_status::already_open;
  const auto resolved = posix::resolve_links(target_);
  if (resolved && is_device_name(*resolved) && !posix::stat_of(*resolved)) return status_for_errno(ENOENT);
  return out_.open(target_);
}

}  // namespace runtime
