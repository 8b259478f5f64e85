#pragma once
// The server of `ordalis --serve`: it listens for browsers, hands out the page, and for
// each WebSocket of the page starts a run of ORDALIS (run_process.h) and carries the
// messages between the two (protocol.h), one WebSocket message a channel packet. Who
// may do what is decided in access.h; HTTP, WebSocket and TLS are Boost.Beast's and
// OpenSSL's.
//
// A tab closed (its WebSocket gone) ends its run: the channel is closed and SIGTERM
// sent, SIGKILL a second later if the run is still there. A run that ends closes the
// WebSocket after its last message; a run that ends without one (it crashed) leaves its
// page a German message from the server. SIGINT, SIGTERM and SIGHUP end every run the
// same way and then the server.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontends/web/access.h"
#include "platform/frontends/web/module.h"

namespace platform::frontends::web {

struct ServerConfig {
  ListenAddress address;
  std::string token;
  std::optional<std::filesystem::path> token_file;
  std::optional<std::pair<std::filesystem::path, std::filesystem::path>> tls;  // certificate, key
  int max_runs = default_max_runs;
  std::string program;
  std::vector<std::string> run_environment;
};

// The settings as the server takes them, the token read or made; nullopt with a German
// message in `error` (an unknown address, plain HTTP off the loopback, half a TLS
// setting, a bad token file or limit).
[[nodiscard]] std::optional<ServerConfig> server_config(const ServeSettings& settings, std::string& error);

// Serves until a terminating signal; the exit code.
int serve(const ServeSettings& settings);

}  // namespace platform::frontends::web
