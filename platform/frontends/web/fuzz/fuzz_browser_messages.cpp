// Everything a browser can send: a message of the page through the run's decoder and key
// translation into the machine's input, and a request's target, Host and Origin through
// the server's access rules.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/frontends/web/access.h"
#include "platform/frontends/web/run_front_end.h"
#include "platform/pc/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  static platform::frontends::web::RunFrontEnd front_end(-1);
  platform::pc::InputQueue queue;
  front_end.take(bytes, queue);

  // The same bytes as a request: target, Host and Origin split at the first two NULs.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto first = text.find('\0');
  const auto second = first == std::string_view::npos ? first : text.find('\0', first + 1);
  const std::string_view target = text.substr(0, first);
  const std::string_view host =
      first == std::string_view::npos ? std::string_view() : text.substr(first + 1, second - first - 1);
  const std::string_view origin = second == std::string_view::npos ? std::string_view() : text.substr(second + 1);
  for (const bool upgrade : {false, true}) {
    (void)platform::frontends::web::decide(
        {.method = "GET", .target = target, .host = host, .origin = origin, .upgrade = upgrade}, "0123456789abcdef0123",
        0, 1);
  }
  std::string error;
  (void)platform::frontends::web::parse_listen_address(text, error);
  (void)platform::frontends::web::valid_token(text, error);
  return 0;
}
