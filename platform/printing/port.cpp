/*
 * Collects what is written between open() and close() as one page in memory, and answers calls out
 * of that order with a file status.
 */
#include "platform/printing/port.h"

namespace platform::printing {

FileStatus MemoryPrinter::open() {
  if (open_) return runtime::file_status::already_open;
  open_ = true;
  current_.clear();
  return runtime::file_status::success;
}

FileStatus MemoryPrinter::write(std::span<const std::uint8_t> bytes) {
  if (!open_) return runtime::file_status::not_open_output;
  current_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return runtime::file_status::success;
}

FileStatus MemoryPrinter::close() {
  if (!open_) return runtime::file_status::not_open;
  open_ = false;
  // A page closed without any write is kept as an empty string.
  pages_.push_back(current_);
  current_.clear();
  return runtime::file_status::success;
}

}  // namespace platform::printing
