#pragma once
// A CUPS scheduler of the test's own: cupsd started in the foreground with its own
// configuration, spool, state, log and socket in a fresh temporary folder and a TCP port
// of its own, so that parallel runs never meet. Its queues have a backend that writes
// each job's document to OUT/<queue>.pdf and its format to OUT/<queue>.format. libcups
// in this process talks only to it, for as long as the object lives, also once it is
// stopped: CUPS_SERVER and cupsSetServer name its socket, CUPS_SERVERROOT a folder whose
// client.conf names it too and which holds no lpoptions, and LPDEST and PRINTER are unset,
// so that neither the machine's own scheduler nor its default printer is ever reached.
// The destructor stops the scheduler, waits for it, and puts the environment back.
//
//   CupsScheduler cups({"vertrieb", "lager"});
//   ORDALIS_NEED_SCHEDULER(cups);           // skips where it cannot run, fails where it should

//   ... print to "vertrieb" ...
//   auto pdf = cups.job_document("vertrieb");
//
// It needs root (the scheduler's backends change users) and Debian's cups-daemon.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/test_files.h"

#define ORDALIS_NEED_SCHEDULER(cups)      \
  if (!(cups).skip_reason().empty()) {    \
    GTEST_SKIP() << (cups).skip_reason(); \
  }                                       \
  ASSERT_TRUE((cups).running()) << (cups).failure()

namespace platform::testing {

class CupsScheduler {
 public:
  static constexpr const char* cupsd = "/usr/sbin/cupsd";
  static constexpr const char* cups_exec = "/usr/lib/cups/daemon/cups-exec";

  explicit CupsScheduler(std::vector<std::string> queues, const std::string& default_queue = {})
      : queues_(std::move(queues)) {
    namespace fs = std::filesystem;
    const fs::path root = dir_.path();
    fs::create_directories(root / "conf");
    // Before any other libcups call: it reads CUPS_SERVERROOT once.
    write(root / "conf/client.conf", "ServerName " + socket() + "\n", 0644);
    client_env_.set("CUPS_SERVERROOT", (root / "conf").string());
    client_env_.set("CUPS_SERVER", socket());
    client_env_.unset("LPDEST");
    client_env_.unset("PRINTER");
    cupsSetServer(socket().c_str());
    if (::geteuid() != 0) {
      skip_ = "the CUPS scheduler is started only as root (its backends change users)";
      return;
    }
    if (::access(cupsd, X_OK) != 0 || ::access(cups_exec, X_OK) != 0) {
      skip_ = "Debian's cups-daemon is not installed (no /usr/sbin/cupsd)";
      return;
    }
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend", "bin/daemon", "out"}) {
      fs::create_directories(root / sub);
    }
    fs::create_symlink(cups_exec, root / "bin/daemon/cups-exec");
    write(root / "bin/backend/ordalis-test", backend_script, 0700);
    write(root / "conf/printers.conf", printers_conf(default_queue), 0600);
    write(root / "conf/cups-files.conf", files_conf(), 0644);
    for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) {
      port_ = free_port();
      write(root / "conf/cupsd.conf", cupsd_conf(), 0644);
      start();
    }
    if (pid_ <= 0) failure_ = "cupsd did not start: " + tail_of_log();
  }

  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;
  ~CupsScheduler() {
    stop();
    cupsSetServer(nullptr);
  }

  [[nodiscard]] bool running() const { return pid_ > 0; }
  // Why the scheduler cannot run here (not root, not installed): the test is skipped.
  [[nodiscard]] const std::string& skip_reason() const { return skip_; }
  // Why it did not start although it could: the test fails.
  [[nodiscard]] const std::string& failure() const { return failure_; }
  [[nodiscard]] std::string socket() const { return (dir_.path() / "cups.sock").string(); }
  [[nodiscard]] const std::filesystem::path& folder() const { return dir_.path(); }

  // The document of the queue's last job as the backend wrote it, waited for (the
  // backend runs after the job is accepted).
  [[nodiscard]] std::optional<std::string> job_document(
      const std::string& queue, std::chrono::milliseconds wait = std::chrono::seconds(10)) const {
    const auto file = dir_.path() / "out" / (queue + ".pdf");
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (std::filesystem::exists(file)) return read_file(file);
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // The document format CUPS handed the backend ("application/pdf").
  [[nodiscard]] std::string job_format(const std::string& queue) const {
    auto text = read_file(dir_.path() / "out" / (queue + ".format"));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Administration as cupsdisable, cupsenable, cupsreject and lpadmin do it.
  bool pause(const std::string& queue, const std::string& message) {
    return admin(IPP_OP_PAUSE_PRINTER, queue, message);
  }
  bool resume(const std::string& queue) { return admin(IPP_OP_RESUME_PRINTER, queue, {}); }
  bool reject(const std::string& queue, const std::string& message) {
    return admin(IPP_OP_CUPS_REJECT_JOBS, queue, message);
  }
  // New jobs are held until released.
  bool hold_new_jobs(const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    add_uri(request, queue);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "job-hold-until-default", nullptr, "indefinite");
    return done(request);
  }

  // Stops the scheduler (SIGTERM, then SIGKILL after 10 s) and reaps it. libcups goes on
  // asking its socket, where nobody answers any more.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!reaped_within(std::chrono::seconds(10))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  // Processes whose command line names the scheduler's folder (the scheduler, its
  // backends): none once it is stopped.
  [[nodiscard]] std::vector<int> processes_left() const {
    std::vector<int> found;
    const std::string mark = dir_.path().string();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* e = ::readdir(proc)) {
      const int pid = std::atoi(e->d_name);
      if (pid <= 0 || pid == ::getpid()) continue;
      std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline", std::ios::binary);
      const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (cmdline.find(mark) != std::string::npos) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
  }

 private:
  static constexpr const char* backend_script =
      "#!/bin/sh\n"
      "# Test backend: the job's document into the file the device URI names.\n"
      "[ $# -eq 0 ] && { echo 'direct ordalis-test \"Unknown\" \"ORDALIS test\"'; exit 0; }\n"
      "out=${DEVICE_URI#ordalis-test:}\n"
      "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi || exit 1\n"
      "printf '%s\\n' \"$CONTENT_TYPE\" > \"${out%.pdf}.format\"\n"
      "mv \"$out.part\" \"$out\"\n";

  static void write(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    write_file(file, text);
    ::chmod(file.c_str(), mode);
  }

  static int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
  }

  std::string cupsd_conf() const {
    return "Listen " + socket() + "\nListen 127.0.0.1:" + std::to_string(port_) +
           "\n"
           "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\nErrorPolicy stop-printer\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
  }

  std::string files_conf() const {
    const std::string d = dir_.path().string();
    return "ServerRoot " + d + "/conf\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nTempDir " + d +
           "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nErrorLog " + d + "/log/error_log\nAccessLog " +
           d + "/log/access_log\nPageLog " + d + "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n";
  }

  std::string printers_conf(const std::string& default_queue) const {
    std::string text;
    for (const auto& q : queues_) {
      text += (q == default_queue ? "<DefaultPrinter " : "<Printer ") + q + ">\n";
      text += "Info ORDALIS test queue\nDeviceURI ordalis-test:" + (dir_.path() / "out" / (q + ".pdf")).string() +
              "\nState Idle\nAccepting Yes\nShared No\n";
      text += q == default_queue ? "</DefaultPrinter>\n" : "</Printer>\n";
    }
    return text;
  }

  void start() {
    const std::string conf = (dir_.path() / "conf/cupsd.conf").string();
    const std::string files = (dir_.path() / "conf/cups-files.conf").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(cupsd, cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) return;
    pid_ = pid;
    // Up once it answers on its socket.
    for (int i = 0; i < 200; ++i) {
      if (answers()) return;
      if (reaped_within(std::chrono::milliseconds(50))) break;
    }
    stop();
  }

  [[nodiscard]] bool answers() const {
    http_t* http =
        httpConnect2(socket().c_str(), port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 500, nullptr);
    if (http == nullptr) return false;
    httpClose(http);
    return true;
  }

  bool reaped_within(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

  [[nodiscard]] std::string tail_of_log() const {
    const auto log = read_file(dir_.path() / "log/error_log");
    return log.size() > 600 ? log.substr(log.size() - 600) : log;
  }

  void add_uri(ipp_t* request, const std::string& queue) const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", port_, "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  }

  bool admin(ipp_op_t op, const std::string& queue, const std::string& message) {
    ipp_t* request = ippNewRequest(op);
    add_uri(request, queue);
    if (!message.empty()) {
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_TEXT, "printer-state-message", nullptr, message.c_str());
    }
    return done(request);
  }

  bool done(ipp_t* request) const {
    http_t* http =
        httpConnect2(socket().c_str(), port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (http == nullptr) {
      ippDelete(request);
      return false;
    }
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    const bool ok = cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    httpClose(http);
    return ok;
  }

  // Environment variables set or unset for the object's life, and put back after it.
  class EnvironmentChanges {
   public:
    EnvironmentChanges() = default;
    EnvironmentChanges(const EnvironmentChanges&) = delete;
    EnvironmentChanges& operator=(const EnvironmentChanges&) = delete;
    ~EnvironmentChanges() {
      for (const auto& [name, value] : saved_) {
        if (value) {
          ::setenv(name.c_str(), value->c_str(), 1);
        } else {
          ::unsetenv(name.c_str());
        }
      }
    }
    void set(const std::string& name, const std::string& value) {
      save(name);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
      save(name);
      ::unsetenv(name.c_str());
    }

   private:
    // The value before the first change of a name is the one put back.
    void save(const std::string& name) {
      for (const auto& entry : saved_) {
        if (entry.first == name) return;
      }
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  };

  TempDir dir_;
  EnvironmentChanges client_env_;
  std::vector<std::string> queues_;
  std::string skip_;
  std::string failure_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace platform::testing
