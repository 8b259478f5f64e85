/*
 * Serves the page over HTTP or HTTPS and gives each accepted WebSocket a process of its own.
 * Server::accept() hands a socket to an HttpSession, which answers requests until decide() grants
 * a run; then the stream moves into a RunSession, which passes messages between page and process.
 * Server counts sessions and keeps the process ids, first with their session, then as orphans
 * until they are reaped. All handlers run on the one thread inside io_.run(), so the shared state
 * needs no locks. At the end finish() cuts what is still open while Server exists.
 */
#include "platform/frontends/web/server.h"

#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "platform/frontends/terminal/session.h"
#include "platform/frontends/web/channel.h"
#include "platform/frontends/web/page_data.h"
#include "platform/frontends/web/protocol.h"
#include "platform/frontends/web/run_process.h"

namespace platform::frontends::web {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

constexpr int exit_usage = 2;
constexpr int exit_cannot_listen = 1;
constexpr auto request_time = 15s;  // for the TLS handshake and a request's header
constexpr auto kill_after = 1s;     // a run that does not end on SIGTERM
constexpr auto shutdown_time = 3s;  // the server waits this long for its runs
constexpr std::uint32_t header_limit = 8 * 1024;
constexpr int max_connections = 64;  // HTTP connections at once besides the runs
// Messages from a page: a burst of this many, then this many a second (keys repeat at
// 30 a second, the page sends the pointer at most once a frame). More are dropped.
constexpr double message_burst = 240;
constexpr double messages_per_second = 120;
constexpr std::string_view crashed_text = "Der Lauf von ORDALIS ist unerwartet beendet.";

// Base64 takes 4 characters for every 3 bytes begun, and EVP_EncodeBlock() adds a zero byte. The
// 32 bytes of SHA-256 need 4 * 11 + 1 = 45, and the resize leaves 44.
std::string base64_sha256(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Only the first occurrence is replaced; text without the mark comes back unchanged.
std::string replaced(std::string text, std::string_view mark, std::string_view by) {
  if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

// The page with its style and script in it, and the policy that allows exactly those.
struct Page {
  std::string html;
  std::string policy;
};
// A policy hash covers the whole text of its element, so the marks must stand in the page with no
// blank or line break around them. The style goes in first, so it must not contain the script's
// mark.
Page make_page() {
  const std::string style(page::style);
  const std::string script(page::script);
  Page p;
  p.html = replaced(replaced(std::string(page::html), "@STYLE@", style), "@SCRIPT@", script);
  p.policy = "default-src 'none'; script-src 'sha256-" + base64_sha256(script) + "'; style-src 'sha256-" +
             base64_sha256(style) +
             "'; connect-src 'self'; img-src 'self' data: blob:; base-uri 'none'; form-action 'none'; "
             "frame-ancestors 'none'";
  return p;
}

// Refills when asked instead of by a timer. An empty bucket holds 60 tokens after half a second
// and is full at 240 after two; fractions are kept.
class TokenBucket {
 public:
  bool take() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    // Moved on even when the answer is no, because the time up to now has been turned into tokens
    // already.
    last_ = now;
    tokens_ = std::min(message_burst, tokens_ + seconds * messages_per_second);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

 private:
  double tokens_ = message_burst;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

class Server;

// A connection the server can cut at its end, so that every handler finishes while
// the server is still there.
class Connection {
 public:
  virtual ~Connection() = default;
  // Closing the socket makes pending operations finish with an error; their handlers then let go
  // of the session.
  virtual void abort() = 0;
};

// What the server tells a run's session.
class RunLink {
 public:
  virtual ~RunLink() = default;
  // Called once the process has been waited for. The system may give its id to another process, so
  // it must not be signalled any more.
  virtual void run_reaped() = 0;
};

// Sessions keep themselves alive through the shared pointers in their pending handlers. The server
// holds only weak ones, so a session with nothing pending is destroyed, and its destructor puts
// the counts right.
class Server {
 public:
  Server(net::io_context& io, ServerConfig config) : io_(io), config_(std::move(config)), page_(make_page()) {}

  [[nodiscard]] const ServerConfig& config() const { return config_; }
  [[nodiscard]] const Page& page() const { return page_; }
  [[nodiscard]] net::io_context& io() { return io_; }
  [[nodiscard]] bool stopping() const { return stopping_; }

  // Runs at once: the sessions with a run or about to start one, and runs whose page is
  // gone that have not ended yet.
  [[nodiscard]] int runs() const { return sessions_ + static_cast<int>(orphans_.size()); }
  void session_opened() { ++sessions_; }
  void session_closed() {
    // During a shutdown this may be the last thing the server was waiting for.
    --sessions_;
    stop_if_done();
  }
  [[nodiscard]] bool connection_allowed() const { return connections_ < max_connections; }
  void connection_opened() { ++connections_; }
  void connection_closed() { --connections_; }
  void track(std::weak_ptr<Connection> c) {
    // Dropping dead entries at each addition keeps the list from growing with every connection
    // ever made.
    std::erase_if(open_, [](const auto& w) { return w.expired(); });
    open_.push_back(std::move(c));
  }

  void add_run(pid_t pid, std::weak_ptr<RunLink> link) { live_[pid] = std::move(link); }
  // The session is gone and the run is to end: SIGTERM now, SIGKILL if it is still there
  // a second later.
  void end_run(pid_t pid) {
    // An orphan still counts in runs() until it is reaped, so closing and reopening tabs does not
    // get past the limit.
    live_.erase(pid);
    // A process that is already gone will bring no further reap, and as an orphan it would never
    // be removed.
    if (!running(pid)) return;
    orphans_.insert(pid);
    // finish() is under way and no timer will be waited for, so the process is killed at once.
    if (finishing_) {
      ::kill(pid, SIGKILL);
      return;
    }
    ::kill(pid, SIGTERM);
    // The handler owns the timer; the list only lets finish() find and cancel it.
    auto timer = std::make_shared<net::steady_timer>(io_, kill_after);
    kill_timers_.push_back(timer);
    timer->async_wait([this, pid, timer](beast::error_code ec) {
      std::erase_if(kill_timers_, [&](const auto& w) { return w.expired() || w.lock() == timer; });
      // A cancelled timer kills nothing, and the look into orphans_ avoids signalling an id that
      // was reaped in the meantime.
      if (!ec && orphans_.contains(pid)) ::kill(pid, SIGKILL);
    });
  }

  int run(const std::string& line) {
    std::cout << line << std::endl;
    accept();
    wait_signals();
    wait_children();
    // Returns when stop_if_done() or the shutdown timer stops the loop.
    io_.run();
    finish();
    if (stop_signal_) {
      terminal::print_message(std::string("ORDALIS im Browser beendet (Signal ") +
                              (stop_signal_ == SIGINT    ? "SIGINT"
                               : stop_signal_ == SIGTERM ? "SIGTERM"
                                                         : "SIGHUP") +
                              ").");
    }
    return 0;
  }

  // Must succeed before port() and run() are used. Each step runs only while ec is clear, so the
  // message names the first failure.
  bool listen(std::string& error) {
    beast::error_code ec;
    const auto address = net::ip::make_address(config_.address.host, ec);
    if (ec) {
      error = "die Adresse " + config_.address.host + " ist ungültig";
      return false;
    }
    const tcp::endpoint endpoint(address, config_.address.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
      error =
          "auf " + url_authority(config_.address, config_.address.port) + " lässt sich nicht lauschen: " + ec.message();
      return false;
    }
    if (config_.tls) {
      tls_.emplace(ssl::context::tls_server);
      tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
      tls_->use_certificate_chain_file(config_.tls->first.string(), ec);
      if (ec) {
        error = "das TLS-Zertifikat " + config_.tls->first.string() + " lässt sich nicht laden: " + ec.message();
        return false;
      }
      tls_->use_private_key_file(config_.tls->second.string(), ssl::context::pem, ec);
      if (ec) {
        error = "der TLS-Schlüssel " + config_.tls->second.string() + " lässt sich nicht laden: " + ec.message();
        return false;
      }
    }
    return true;
  }

  // Asks the socket instead of the settings: if port 0 was bound, this is the one the system
  // chose.
  [[nodiscard]] std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  void accept();
  // The wait is not renewed. The first signal starts the shutdown; later ones are still caught by
  // the set and have no further effect.
  void wait_signals() {
    signals_.async_wait([this](beast::error_code ec, int sig) {
      if (ec) return;
      shutdown(sig);
    });
  }
  void wait_children() {
    children_.async_wait([this](beast::error_code ec, int) {
      if (ec) return;
      reap();
      wait_children();
    });
  }
  // Signal 0 only tests whether the process exists. A refusal for other reasons also means it
  // does, and one that ended but was not waited for still counts as running.
  [[nodiscard]] bool running(pid_t pid) const { return ::kill(pid, 0) == 0 || errno != ESRCH; }

  void reap() {
    int status = 0;
    // Several children that end close together may raise a single SIGCHLD, so this collects until
    // none is left.
    for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
      orphans_.erase(pid);
      if (const auto it = live_.find(pid); it != live_.end()) {
        // If this turns out to be the last pointer, the session is destroyed at the end of the
        // block and calls back into the server; its entry is gone from live_ by then.
        const auto link = it->second.lock();
        live_.erase(it);
        if (link) link->run_reaped();
      }
    }
    stop_if_done();
  }

  // Runs get SIGTERM while their sessions go on working, so that last messages can still reach the
  // pages. The loop stops as soon as everything has ended, or after shutdown_time with SIGKILL.
  void shutdown(int sig) {
    if (stopping_) return;
    stopping_ = true;
    stop_signal_ = sig;
    beast::error_code ec;
    acceptor_.close(ec);
    for (const auto& [pid, link] : live_) ::kill(pid, SIGTERM);
    for (const pid_t pid : orphans_) ::kill(pid, SIGTERM);
    shutdown_timer_.expires_after(shutdown_time);
    shutdown_timer_.async_wait([this](beast::error_code e) {
      if (e) return;
      for (const auto& [pid, link] : live_) ::kill(pid, SIGKILL);
      for (const pid_t pid : orphans_) ::kill(pid, SIGKILL);
      io_.stop();
    });
    stop_if_done();
  }

  // Every connection cut and every wait given up, and the handlers run to their end.
  void finish() {
    // Set before anything is cut: sessions destroyed below call end_run(), which must not start
    // new timers now.
    finishing_ = true;
    beast::error_code ec;
    acceptor_.close(ec);
    signals_.cancel(ec);
    children_.cancel(ec);
    shutdown_timer_.cancel();
    for (const auto& t : kill_timers_)
      if (const auto timer = t.lock()) timer->cancel();
    for (const auto& w : open_)
      if (const auto c = w.lock()) c->abort();
    // A stopped context returns from run() at once until it is restarted. This second run only
    // delivers the cancelled operations and ends when no work is left.
    io_.restart();
    io_.run();
    for (pid_t pid; (pid = ::waitpid(-1, nullptr, WNOHANG)) > 0;) {
    }
  }

  void stop_if_done() {
    // Sessions count as well as processes, because a session may still be writing its last message
    // after its run was reaped.
    if (stopping_ && live_.empty() && orphans_.empty() && sessions_ == 0) io_.stop();
  }

  // Only a reference: the context has to outlive the server and its timers, sockets and signal
  // sets.
  net::io_context& io_;
  ServerConfig config_;
  Page page_;
  tcp::acceptor acceptor_{io_};
  std::optional<ssl::context> tls_;
  // Signals are caught from construction on; one that comes before the wait begins is queued for
  // it.
  net::signal_set signals_{io_, SIGINT, SIGTERM, SIGHUP};
  net::signal_set children_{io_, SIGCHLD};
  net::steady_timer shutdown_timer_{io_};
  // A process id is here while a session answers for it and moves to orphans_ when the session
  // gives it up; reap() looks in both.
  std::map<pid_t, std::weak_ptr<RunLink>> live_;
  std::set<pid_t> orphans_;
  std::vector<std::weak_ptr<Connection>> open_;
  std::vector<std::weak_ptr<net::steady_timer>> kill_timers_;
  bool finishing_ = false;
  int sessions_ = 0;
  int connections_ = 0;
  bool stopping_ = false;
  int stop_signal_ = 0;
};

template <class Stream>
beast::tcp_stream& tcp_of(Stream& s) {
  // Strips TLS and WebSocket layers, so both sessions reach the deadline and the socket in the
  // same way.
  return beast::get_lowest_layer(s);
}

void set_common_headers(http::response<http::string_body>& res) {
  res.set(http::field::server, "ORDALIS");
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Referrer-Policy", "no-referrer");
  res.set("X-Frame-Options", "DENY");
}

// A WebSocket of the page and the run it started.
template <class Stream>
class RunSession final : public RunLink, public Connection, public std::enable_shared_from_this<RunSession<Stream>> {
 public:
  // Counted from construction, before the WebSocket handshake, so that the next request already
  // sees this run in the limit.
  RunSession(Server& server, Stream&& stream) : server_(server), ws_(std::move(stream)), channel_(server.io()) {
    server_.session_opened();
  }
  ~RunSession() override {
    close_channel();
    try {
      // Comes before session_closed(): the process must be among the orphans when that checks
      // whether the server may stop.
      if (pid_) server_.end_run(*pid_);  // its timer may not be had: then SIGTERM alone
    } catch (...) {
      // nothing more to do for a run whose page is gone
    }
    server_.session_closed();
  }
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  void abort() override {
    close_channel();
    beast::error_code ec;
    tcp_of(ws_).socket().close(ec);
  }

  void start(http::request<http::string_body> request) {
    server_.track(this->weak_from_this());
    // The WebSocket layer has its own time-outs from here on, and the deadline set for the request
    // must not cut a long session.
    tcp_of(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    // A larger message makes the read fail, which ends the session through page_gone().
    ws_.read_message_max(max_from_page_bytes);
    ws_.binary(true);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "ORDALIS"); }));
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->start_run();
    });
  }

  void run_reaped() override {
    // Without the id neither the destructor nor page_gone() signals a process that no longer
    // exists.
    pid_.reset();
    // What the run still sent is read to its end; then the page hears of the end.
  }

 private:
  void start_run() {
    if (server_.stopping()) return;
    int fds[2] = {-1, -1};
    // A packet socket keeps message boundaries, so one send is one message at the other end.
    // Close-on-exec keeps these descriptors out of runs started for other tabs.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
      say_ended("Kein Lauf möglich: " + std::string(std::strerror(errno)));
      return;
    }
    std::string error;
    // The run's end is closed here right after the start, whether it worked or not. Otherwise the
    // server itself would hold that end open and not notice when the run closes it.
    const auto pid = start_run_process(fds[1], error);
    ::close(fds[1]);
    if (!pid) {
      ::close(fds[0]);
      say_ended(error);
      return;
    }
    pid_ = *pid;
    // Registered before control returns to the loop. reap() is called only from there, so even a
    // run that ends at once is found.
    server_.add_run(*pid, this->weak_from_this());
    // From here on channel_ owns the descriptor and closes it.
    channel_.assign(fds[0]);
    channel_.non_blocking(true);
    read_page();
    wait_run();
  }

  std::optional<pid_t> start_run_process(int fd, std::string& error) {
    return platform::frontends::web::start_run(server_.config().program, fd, server_.config().run_environment, error);
  }

  void read_page() {
    ws_.async_read(from_page_,
                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->on_page_message(ec); });
  }

  void on_page_message(beast::error_code ec) {
    if (ec) {
      page_gone();
      return;
    }
    const auto data = from_page_.cdata();
    // The order matters: a text message costs no token. Messages over the rate are dropped while
    // the connection stays, and reading goes on after the run has ended so that the page's closing
    // is noticed.
    if (ws_.got_binary() && bucket_.take() && channel_.is_open()) {
      // Dropped when the run has not taken what came before: the page's input is bounded.
      [[maybe_unused]] const ssize_t n =
          ::send(channel_.native_handle(), data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    // The next read appends to the buffer, so without this old messages would be sent again in
    // front of new ones.
    from_page_.consume(from_page_.size());
    read_page();
  }

  // Asks only for readability; the message itself is fetched in on_run_readable(). The wait is
  // renewed after the write to the page is done, so a slow page holds the run back instead of
  // filling memory here.
  void wait_run() {
    channel_.async_wait(net::posix::stream_descriptor::wait_read,
                        [self = this->shared_from_this()](beast::error_code ec) { self->on_run_readable(ec); });
  }

  void on_run_readable(beast::error_code ec) {
    if (ec || !channel_.is_open()) return;
    Received r = receive_message(channel_.native_handle(), max_to_page_bytes);
    if (r.oversized) {
      // Not a run of this program: it ends.
      if (pid_) ::kill(*pid_, SIGKILL);
      run_gone();
      return;
    }
    if (r.closed) {
      run_gone();
      return;
    }
    // Reported as readable, yet nothing was there to take: wait again.
    if (!r.message) {
      wait_run();
      return;
    }
    // The run has said goodbye itself, so run_gone() adds no text about a crash.
    if (!r.message->empty() && static_cast<ToPage>((*r.message)[0]) == ToPage::ended) ended_sent_ = true;
    // The write only refers to these bytes, so they live in a member that stays untouched until
    // the handler runs. One write at a time is also what the WebSocket stream demands.
    to_page_ = std::move(*r.message);
    ws_.async_write(net::buffer(to_page_), [self = this->shared_from_this()](beast::error_code e, std::size_t) {
      if (e) {
        self->page_gone();
        return;
      }
      self->wait_run();
    });
  }

  // The run has ended (or will): the page hears it, then the WebSocket closes.
  void run_gone() {
    close_channel();
    if (ended_sent_) {
      close_page();
      return;
    }
    say_ended(std::string(crashed_text));
  }

  // Also used when no run could be started. The page gets the reason as an ordinary end message,
  // then the connection closes.
  void say_ended(const std::string& text) {
    ended_sent_ = true;
    to_page_ = encode_ended(text);
    ws_.async_write(net::buffer(to_page_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->close_page();
    });
  }

  void close_page() {
    // The empty handler has one task, to keep the session alive until the closing handshake is
    // over.
    ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {});
  }

  // A failed read and a failed write may both lead here. The second call finds the channel closed
  // and no id, and does nothing.
  void page_gone() {
    close_channel();
    if (pid_) {
      server_.end_run(*pid_);
      pid_.reset();
    }
  }

  void close_channel() {
    beast::error_code ec;
    if (channel_.is_open()) channel_.close(ec);
  }

  Server& server_;
  websocket::stream<Stream> ws_;
  net::posix::stream_descriptor channel_;
  std::optional<pid_t> pid_;
  beast::flat_buffer from_page_;
  std::string to_page_;
  TokenBucket bucket_;
  bool ended_sent_ = false;
};

// One HTTP connection until it asks for the page, is refused, or becomes a run's
// WebSocket.
template <class Stream>
class HttpSession final : public Connection, public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Server& server, Stream&& stream) : server_(server), stream_(std::move(stream)) {
    server_.connection_opened();
  }
  // Runs as well after the stream went to a RunSession, so running tabs do not use up
  // max_connections.
  ~HttpSession() override { server_.connection_closed(); }
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void abort() override {
    beast::error_code ec;
    tcp_of(stream_).socket().close(ec);
  }

  void start() {
    server_.track(this->weak_from_this());
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      read_request();
    } else {
      // This deadline covers the handshake alone; read_request() sets a new one for the request.
      tcp_of(stream_).expires_after(request_time);
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (!ec) self->read_request();
      });
    }
  }

 private:
  void read_request() {
    // A parser reads a single message, so a connection kept alive needs a new one each time. The
    // buffer stays, as it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(header_limit);
    // A request with a body ends in an error, and the connection is dropped without an answer.
    parser_->body_limit(0);
    tcp_of(stream_).expires_after(request_time);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->on_request(ec); });
  }

  void on_request(beast::error_code ec) {
    if (ec) return;  // the connection closes with the session
    auto request = parser_->release();
    const auto origin = request.find(http::field::origin);
    // These views point into `request`, which must not be moved or changed before decide() has
    // returned. A missing Origin header is passed on as nullopt, distinct from an empty one.
    const Request r{.method = std::string_view(request.method_string()),
                    .target = std::string_view(request.target()),
                    .host = std::string_view(request[http::field::host]),
                    .origin = origin == request.end() ? std::nullopt : std::optional<std::string_view>(origin->value()),
                    .upgrade = websocket::is_upgrade(request)};
    const int limit = server_.config().max_runs;
    // While the server stops, even the page itself is refused.
    const Answer answer =
        server_.stopping() ? Answer::too_many_runs : decide(r, server_.config().token, server_.runs(), limit);
    if (answer == Answer::start_run) {
      // The stream belongs to the new session from here. This one starts nothing more and ends
      // with the handler.
      std::make_shared<RunSession<Stream>>(server_, std::move(stream_))->start(std::move(request));
      return;
    }
    auto res = std::make_shared<http::response<http::string_body>>();
    res->version(request.version());
    res->result(http_status(answer));
    set_common_headers(*res);
    if (answer == Answer::page) {
      res->set(http::field::content_type, "text/html; charset=utf-8");
      res->set("Content-Security-Policy", server_.page().policy);
      res->body() = request.method() == http::verb::head ? std::string() : server_.page().html;
      res->keep_alive(request.keep_alive());
    } else {
      res->set(http::field::content_type, "text/html; charset=utf-8");
      res->set("Content-Security-Policy", "default-src 'none'");
      res->body() = refusal_page(answer, limit);
      res->keep_alive(false);
    }
    res->prepare_payload();
    // The write only refers to the response, so the handler holds it until the write is done.
    http::async_write(stream_, *res, [self = this->shared_from_this(), res](beast::error_code e, std::size_t) {
      if (!e && res->keep_alive())
        self->read_request();
      else
        self->close();
    });
  }

  // Ends only the sending side, so the answer just written still gets out; the socket closes when
  // the session is destroyed.
  void close() {
    beast::error_code ec;
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    } else {
      tcp_of(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
    }
  }

  Server& server_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

// Defined down here because it needs the complete session types. A connection over the limit gets
// no answer: its socket is closed when the handler returns, and accepting goes on.
void Server::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (!stopping_ && acceptor_.is_open()) accept();
      return;
    }
    if (!stopping_ && connection_allowed()) {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      if (tls_) {
        std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
            *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_))
            ->start();
      } else {
        std::make_shared<HttpSession<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)))->start();
      }
    }
    if (!stopping_) accept();
  });
}

}  // namespace

// The checks run in order, and the first that fails leaves its message in `error`.
std::optional<ServerConfig> server_config(const ServeSettings& s, std::string& error) {
  ServerConfig c;
  const auto address = parse_listen_address(s.address.empty() ? default_listen_address : s.address, error);
  if (!address) return std::nullopt;
  c.address = *address;
  // True when exactly one of the two files was given.
  if (s.tls_cert.empty() != s.tls_key.empty()) {
    error = "TLS braucht beides, --tls-cert und --tls-key";
    return std::nullopt;
  }
  if (!s.tls_cert.empty()) c.tls.emplace(s.tls_cert, s.tls_key);
  // An address beyond this machine is accepted only with TLS, since the access token would
  // otherwise cross the network in the clear.
  if (!c.address.loopback && !c.tls) {
    error = url_authority(c.address, c.address.port) +
            " ist von anderen Rechnern erreichbar: dort nur verschlüsselt, mit --tls-cert und --tls-key (oder hinter "
            "einem Reverse Proxy mit HTTPS, der ORDALIS auf 127.0.0.1 erreicht)";
    return std::nullopt;
  }
  const auto max_runs = parse_max_runs(s.max_runs, error);
  if (!max_runs) return std::nullopt;
  c.max_runs = *max_runs;
  if (!s.token_file.empty()) {
    auto token = read_token_file(s.token_file, error);
    if (!token) return std::nullopt;
    c.token = std::move(*token);
    c.token_file = s.token_file;
  } else {
    c.token = make_token();
    // An empty token means the random source failed; the server does not start with it.
    if (c.token.empty()) {
      error = "der Kern gibt keine Zufallszahlen für den Zugangsschlüssel";
      return std::nullopt;
    }
  }
  c.program = s.program;
  c.run_environment = run_environment(s.environment);
  return c;
}

int serve(const ServeSettings& settings) {
  std::string error;
  auto config = server_config(settings, error);
  if (!config) {
    terminal::print_message("ordalis: " + error);
    return exit_usage;
  }
  ::signal(SIGPIPE, SIG_IGN);
  // Declared before the server, so it is destroyed after it.
  net::io_context io(1);
  Server server(io, std::move(*config));
  if (!server.listen(error)) {
    terminal::print_message("ordalis: " + error);
    return exit_cannot_listen;
  }
  // Read back from the server, because the local `config` has been moved from.
  const auto& c = server.config();
  return server.run(serving_line(c.tls.has_value(), url_authority(c.address, server.port()), c.token, c.token_file));
}

}  // namespace platform::frontends::web
