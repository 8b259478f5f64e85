#include "bench/terminal/program_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench::terminal {

namespace {

std::int64_t now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

constexpr int quiet_ms = 2;  // silent this long and waiting for a key: done

// The environment of the program: this one's, with TERM set and COLORTERM taken out.
std::vector<std::string> environment(const std::string& term) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("TERM=") && !v.starts_with("COLORTERM=")) env.emplace_back(v);
  }
  env.push_back("TERM=" + term);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProgramRun::ProgramRun(const std::filesystem::path& binary, const std::string& term, Expect first,
                       const std::vector<std::string>& wrapper) {
  char dir_template[] = "/tmp/ordalis-bench-run-XXXXXX";
  if (::mkdtemp(dir_template) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = dir_template;
  if (!wrapper.empty()) give_up_ms_ *= 12;
  // Everything the child needs is made here: between fork() and exec() a process of
  // several threads may only make system calls.
  std::vector<std::string> args = wrapper;
  args.push_back(binary.string());
  std::vector<std::string> env = environment(term);
  const std::vector<char*> argv = pointers(args);
  const std::vector<char*> envp = pointers(env);
  winsize ws{25, 80, 0, 0};
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ::close(master_);
    if (::login_tty(slave_) != 0) ::_exit(126);
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (::clock_getcpuclockid(pid_, &clock_) != 0) throw std::runtime_error("clock_getcpuclockid");
  settle(first);
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::int64_t ProgramRun::cpu_ns() const {
  timespec ts{};
  if (::clock_gettime(clock_, &ts) != 0) return 0;
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool ProgramRun::pump(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  std::array<char, 65536> buf{};
  const ssize_t n = ::read(master_, buf.data(), buf.size());
  if (n <= 0) return false;
  bytes_out_ += static_cast<std::size_t>(n);
  terminal_.feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
  const std::string answers = terminal_.take_answers();
  // A lost answer leaves the program's question unanswered, as a terminal that does not
  // know it would.
  const ssize_t sent = answers.empty() ? 0 : ::write(master_, answers.data(), answers.size());
  (void)sent;
  return true;
}

// Blocked in poll() without a time-out with nothing left unread: the program waits for
// the next key. (A poll with a time-out is a pause or a lone ESC still being decided, and
// a key it has not read yet is still to come: not idle yet.)
bool ProgramRun::waiting_for_input() const {
  int unread = 0;
  if (::ioctl(slave_, FIONREAD, &unread) != 0 || unread > 0) return false;
  std::ifstream f("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  std::string fds, nfds, timeout;
  if (!(f >> number >> fds >> nfds >> timeout)) return false;
  constexpr long poll_call = 7, ppoll_call = 271;
  return (number == poll_call && timeout == "0xffffffff") || (number == ppoll_call && timeout == "0x0");
}

// Looks at the program as little as possible, so as not to disturb what is measured. It
// has answered the key when the terminal shows the expected screen (or anything came,
// with nothing expected), and is done when it has written nothing for a moment and waits
// in poll() for input.
void ProgramRun::settle(const Expect& expect) {
  const std::int64_t give_up = now_ms() + give_up_ms_;
  auto answered = [&] {
    return expect.screen != nullptr ? terminal_.visible_differences(*expect.screen, expect.profile).empty()
                                    : bytes_out_ > bytes_before_;
  };
  while (now_ms() < give_up) {
    if (pump(quiet_ms)) continue;
    if (answered() && waiting_for_input()) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the program ended (status " + std::to_string(status) + ")");
    }
  }
  throw std::runtime_error(expect.screen != nullptr ? "the terminal does not show the recorded screen: " +
                                                          terminal_.visible_differences(*expect.screen, expect.profile)
                                                    : std::string("the program does not come to rest"));
}

void ProgramRun::finish() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const std::int64_t give_up = now_ms() + give_up_ms_;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) != pid_) {
    if (now_ms() > give_up) throw std::runtime_error("the program does not end on SIGTERM");
    pump(quiet_ms);  // what it writes on its way out
  }
  pid_ = -1;
}

void ProgramRun::key(std::string_view bytes, Expect expect) {
  bytes_before_ = bytes_out_;
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("write to the terminal");
  settle(expect);
}

}  // namespace bench::terminal
