#pragma once
// A run of ORDALIS for one tab: the program itself started anew as a process of its own,
// in the server's folder, with the server's settings, its display set to the browser and
// its end of the channel at run_channel_fd. It gets nothing else of the server: standard
// input and output are /dev/null, no other descriptor is passed on (the sockets of other
// tabs stay the server's), and the server's own settings (its address, token file, TLS
// files, limit) are left out of its environment. It is the leader of a process group of
// its own, so that a Ctrl-C in the server's terminal goes to the server, which ends the
// runs itself.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::frontends::web {

// The settings the server reads and a run does not get.
inline constexpr const char* serve_setting = "ORDALIS_SERVE";
inline constexpr const char* token_file_setting = "ORDALIS_TOKEN_FILE";
inline constexpr const char* tls_cert_setting = "ORDALIS_TLS_CERT";
inline constexpr const char* tls_key_setting = "ORDALIS_TLS_KEY";
inline constexpr const char* max_runs_setting = "ORDALIS_MAX_RUNS";
inline constexpr const char* display_setting_name = "ORDALIS_DISPLAY";
inline constexpr const char* browser_display = "browser";

// The environment of a run made from the server's ("NAME=value" strings).
[[nodiscard]] std::vector<std::string> run_environment(const std::vector<std::string>& server_environment);

// Starts `program` with the channel end `channel` as run_channel_fd; the process id, or
// nullopt with a German message in `error`.
[[nodiscard]] std::optional<pid_t> start_run(const std::string& program, int channel,
                                             const std::vector<std::string>& environment, std::string& error);

}  // namespace platform::frontends::web
