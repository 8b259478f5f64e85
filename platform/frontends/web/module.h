#pragma once
// The browser front end as a module of its own ("web.so" beside the program's other
// modules): the server (HTTP, WebSocket and TLS) and the front end of a run. Only
// `ordalis --serve` and the runs it starts load it, so a start in the terminal or in
// the window loads none of its libraries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/frontend.h"
#include "platform/runtime/module_library.h"

namespace platform::frontends::web {

using pc::FrontEnd;
using runtime::ModuleInterface;

inline constexpr const char* module_file = "web.so";
inline constexpr const char* module_entry = "ordalis_web_module";

// The server's settings as given (empty: not given).
struct ServeSettings {
  std::string address;                   // ORDALIS_SERVE
  std::string token_file;                // ORDALIS_TOKEN_FILE
  std::string tls_cert;                  // ORDALIS_TLS_CERT
  std::string tls_key;                   // ORDALIS_TLS_KEY
  std::string max_runs;                  // ORDALIS_MAX_RUNS
  std::string program;                   // the executable that a run starts
  std::vector<std::string> environment;  // the server's, from which a run's is made
};

struct WebModule : ModuleInterface {
  // Raised whenever the table or the classes it hands over (FrontEnd and what it uses,
  // ServeSettings) change, so that a web module of another build is refused.
  static constexpr std::uint32_t interface_version = 1;
  // Serves until SIGINT, SIGTERM or SIGHUP and returns the exit code (2 for settings it
  // cannot use, 1 when it cannot listen); its messages go to standard error, the line
  // with the address to standard output.
  int (*serve)(const ServeSettings& settings);
  // The front end of a run on the channel `fd` (channel.h).
  std::unique_ptr<FrontEnd> (*open_run)(int fd);
};

}  // namespace platform::frontends::web
