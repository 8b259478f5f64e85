/*
 * Prepares and starts the process of one run. run_environment() filters the server's variables and
 * sets the display; start_run() takes that list, describes descriptors, signals and process group
 * in two posix_spawn objects and launches the program with them. The caller keeps its own copy of
 * the channel descriptor and must close it.
 */
#include "platform/frontends/web/run_process.h"

#include <fcntl.h>
#include <spawn.h>

#include <array>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/frontends/web/channel.h"

namespace platform::frontends::web {

namespace {
// The display is listed as well, although a run needs it: an inherited value is dropped so that
// the one appended later is the only one.
constexpr std::array<std::string_view, 6> server_only = {serve_setting,   token_file_setting, tls_cert_setting,
                                                         tls_key_setting, max_runs_setting,   display_setting_name};

// The size test comes first so that entry[name.size()] exists. The '=' stops longer names from
// matching: ORDALIS_SERVE_X=1 is not ORDALIS_SERVE.
bool named(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}
}  // namespace

std::vector<std::string> run_environment(const std::vector<std::string>& server_environment) {
  std::vector<std::string> env;
  for (const auto& e : server_environment) {
    bool keep = true;
    for (const auto name : server_only) keep = keep && !named(e, name) && e != std::string(name) + "=";
    if (keep) env.push_back(e);
  }
  env.push_back(std::string(display_setting_name) + "=" + browser_display);
  return env;
}

std::optional<pid_t> start_run(const std::string& program, int channel, const std::vector<std::string>& environment,
                               std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // These actions run in the order they are added. The closing of higher descriptors has to be
  // last, as it may close `channel` itself, which must be duplicated by then. Standard error is
  // not redirected.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, channel, run_channel_fd);
  posix_spawn_file_actions_addclosefrom_np(&actions, run_channel_fd + 1);
  // The server's signal handling is its own: the run starts with every signal at its
  // default and none blocked.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An exec resets caught signals by itself but leaves ignored ones ignored, and the server
  // ignores SIGPIPE.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Group 0 makes the new process the leader of a group with its own id.
  posix_spawnattr_setpgroup(&attr, 0);
  // The attributes set above count only if their flags are named here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv{const_cast<char*>("ordalis"), nullptr};
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  // The pointers refer to the strings in `environment`, which must stay unchanged until the spawn
  // returns.
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn() returns the error number instead of setting errno, so the text is made from rc.
  if (rc != 0) {
    error = "ORDALIS lässt sich nicht starten: " + std::string(std::strerror(rc));
    return std::nullopt;
  }
  return pid;
}

}  // namespace platform::frontends::web
