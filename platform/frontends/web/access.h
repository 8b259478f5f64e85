#pragma once
// Who may use the server, decided from the request alone: the access token, the page's
// origin, the address it listens on, the number of runs. No I/O here apart from the
// token's making and its file; everything a browser sends passes through these functions.
//
//   const auto answer = decide({.method = "GET", .target = target, .host = host, .origin = origin,
//                               .upgrade = true}, token, runs, limit);
//   if (answer == Answer::start_run) ...
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::frontends::web {

inline constexpr std::string_view default_listen_address = "127.0.0.1:8437";
inline constexpr int default_max_runs = 10;
inline constexpr int highest_max_runs = 200;
inline constexpr std::size_t token_bytes = 24;       // 192 bits from the kernel
inline constexpr std::size_t min_token_length = 16;  // of a token given in a file
inline constexpr std::size_t max_token_length = 256;

// Where the server listens: a numeric IPv4 or IPv6 address (IPv6 in brackets) or
// "localhost", and a port (0: any free one).
struct ListenAddress {
  std::string host;  // as the socket takes it: "127.0.0.1", "::1"
  std::uint16_t port = 0;
  bool loopback = false;  // 127.0.0.0/8 or ::1: only this machine reaches it
  friend bool operator==(const ListenAddress&, const ListenAddress&) = default;
};
// nullopt with a German message in `error` for a value that is not such an address.
[[nodiscard]] std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error);
// The address as it appears in a URL: "127.0.0.1:8437", "[::1]:8437".
[[nodiscard]] std::string url_authority(const ListenAddress& address, std::uint16_t port);

// The limit of runs at once from its setting (empty: the default); nullopt with a German
// message for anything but a number from 1 to highest_max_runs.
[[nodiscard]] std::optional<int> parse_max_runs(std::string_view text, std::string& error);

// A fresh token: token_bytes from getrandom(), as lower-case hex. Empty when the kernel
// gives none (the server then does not start).
[[nodiscard]] std::string make_token();
// A token as given in a file: its first line, without the line end. nullopt with a German
// message when it is shorter than min_token_length, longer than max_token_length, holds
// anything but letters, digits and "-._~", or the file can be read by others.
[[nodiscard]] std::optional<std::string> read_token_file(const std::filesystem::path& path, std::string& error);
[[nodiscard]] std::optional<std::string> valid_token(std::string_view line, std::string& error);

// Whether `given` is `token`, in a time that does not depend on where they differ.
[[nodiscard]] bool same_token(std::string_view given, std::string_view token);

// The parts of a request target the server looks at: "/run?token=abc" -> "/run", "abc".
struct Target {
  std::string_view path;
  std::optional<std::string_view> token;
};
[[nodiscard]] Target parse_target(std::string_view target);

// Whether a page at `origin` (the WebSocket request's Origin header) is the server's own
// page, reached by the browser as `host` (its Host header): "http://" or "https://" and
// the same host and port. Behind a reverse proxy that passes the Host on, the scheme the
// browser used may differ from the server's own.
[[nodiscard]] bool same_origin(std::string_view origin, std::string_view host);

struct Request {
  std::string_view method;
  std::string_view target;
  std::string_view host;
  std::optional<std::string_view> origin;
  bool upgrade = false;  // a WebSocket handshake
};

enum class Answer : std::uint8_t {
  page,           // 200: the page
  start_run,      // 101: the WebSocket, and a run for it
  no_token,       // 403: the token is missing or wrong
  foreign_page,   // 403: a WebSocket from a page of another origin (or none)
  too_many_runs,  // 503: the limit of runs at once is reached
  not_found,      // 404
  not_allowed,    // 405: anything but GET (and HEAD for the page)
};
[[nodiscard]] Answer decide(const Request& request, std::string_view token, int runs, int max_runs);

// The German page for a refusal; the HTTP status of an answer.
[[nodiscard]] std::string refusal_page(Answer answer, int max_runs);
[[nodiscard]] unsigned http_status(Answer answer);

// The German line the server prints once it listens.
[[nodiscard]] std::string serving_line(bool tls, const std::string& authority, std::string_view token,
                                       const std::optional<std::filesystem::path>& token_file);

}  // namespace platform::frontends::web
