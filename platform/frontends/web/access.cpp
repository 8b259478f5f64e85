/*
 * Holds the access rules of the web front end as functions that keep no state between calls. At
 * the start, the listen address, the limit of runs and the token are parsed or made, and a bad
 * setting comes back as nullopt with a German error text. For a request, decide() splits the
 * target, checks the token and origin and yields an Answer. http_status() and refusal_page() turn
 * that Answer into the response. The caller counts the runs and passes the number in.
 */
#include "platform/frontends/web/access.h"

#include <arpa/inet.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

#include "platform/runtime/command_line.h"

namespace platform::frontends::web {

namespace {

constexpr std::string_view localhost = "localhost";

bool token_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Changes ASCII letters only, independent of the locale, which is enough for host names.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string in_quotes(std::string_view s) { return "„" + runtime::command_line::shown(s) + "“"; }

}  // namespace

// Splits the text into host and port, checks the port, then tries the host as localhost, IPv4 and
// IPv6 in turn. "[::1]:8437" gives host "::1" without the brackets and port 8437; url_authority()
// puts the brackets back.
std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error) {
  const auto bad = [&](std::string_view why) {
    error = in_quotes(text) + " ist keine Adresse zum Lauschen (" + std::string(why) + ")";
    return std::nullopt;
  };
  std::string_view host;
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return bad("IPv6 als [ADRESSE]:PORT");
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return bad("ADRESSE:PORT, zum Beispiel 127.0.0.1:8437");
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // The split was at the last colon, so "::1:80" leaves "::1" as host. Without brackets it is
    // unclear where such an address ends, so it is refused.
    if (host.find(':') != std::string_view::npos) return bad("IPv6 als [ADRESSE]:PORT");
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses "80x", the range check 65536, and ec reports numbers too large for the
  // type. Port 0 is allowed.
  if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value > 65535)
    return bad("der Port ist eine Zahl von 0 bis 65535");
  ListenAddress a;
  a.port = static_cast<std::uint16_t>(value);
  // The name is not looked up: it stands for the IPv4 loopback address.
  if (same_ignoring_case(host, localhost)) {
    a.host = "127.0.0.1";
    a.loopback = true;
    return a;
  }
  // inet_pton needs a terminated string, which a view into the text is not.
  const std::string h(host);
  std::array<unsigned char, 16> raw{};
  if (::inet_pton(AF_INET, h.c_str(), raw.data()) == 1) {
    a.host = h;
    a.loopback = raw[0] == 127;
    return a;
  }
  if (::inet_pton(AF_INET6, h.c_str(), raw.data()) == 1) {
    a.host = h;
    constexpr std::array<unsigned char, 16> ipv6_loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    a.loopback = raw == ipv6_loopback;
    return a;
  }
  return bad("eine IPv4- oder IPv6-Adresse oder localhost");
}

// The port is an argument of its own and address.port is not used, so a caller listening on port 0
// can pass the port actually in use.
std::string url_authority(const ListenAddress& address, std::uint16_t port) {
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(port);
}

std::optional<int> parse_max_runs(std::string_view text, std::string& error) {
  if (text.empty()) return default_max_runs;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > highest_max_runs) {
    error = in_quotes(text) + " ist keine Zahl von 1 bis " + std::to_string(highest_max_runs) + " (Läufe zugleich)";
    return std::nullopt;
  }
  return value;
}

// Each random byte becomes two hex digits, for example 0xA7 becomes "a7". If the system gives no
// random bytes the result is empty, and same_token() matches nothing against an empty token.
std::string make_token() {
  std::array<unsigned char, token_bytes> raw{};
  std::size_t got = 0;
  // getrandom may be interrupted or return fewer bytes than asked for, so the rest is fetched in
  // further rounds.
  while (got < raw.size()) {
    const ssize_t n = ::getrandom(raw.data() + got, raw.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  constexpr std::string_view hex = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : raw) {
    token.push_back(hex[b >> 4]);
    token.push_back(hex[b & 0x0F]);
  }
  return token;
}

std::optional<std::string> valid_token(std::string_view line, std::string& error) {
  // The order matters: a line ending in "\r\n" loses both characters only if '\n' goes first.
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() < min_token_length || line.size() > max_token_length) {
    error = "der Zugangsschlüssel muss " + std::to_string(min_token_length) + " bis " +
            std::to_string(max_token_length) + " Zeichen lang sein";
    return std::nullopt;
  }
  // These characters need no escaping in a URL. serving_line() inserts the token as it is, and
  // parse_target() does no percent-decoding, so a wider set would break the match.
  if (!std::all_of(line.begin(), line.end(), token_character)) {
    error = "der Zugangsschlüssel darf nur Buchstaben, Ziffern und - . _ ~ enthalten";
    return std::nullopt;
  }
  return std::string(line);
}

std::optional<std::string> read_token_file(const std::filesystem::path& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "die Schlüsseldatei " + in_quotes(path.string()) + " fehlt";
    return std::nullopt;
  }
  // Any permission bit for group or others is enough to refuse the file: 0600 passes, 0640 does
  // not.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    error = "die Schlüsseldatei " + in_quotes(path.string()) + " ist für andere lesbar (chmod 600)";
    return std::nullopt;
  }
  std::ifstream in(path);
  std::string line;
  // Only the first line counts; whatever follows it is ignored.
  if (!in || !std::getline(in, line)) {
    error = "die Schlüsseldatei " + in_quotes(path.string()) + " ist nicht lesbar";
    return std::nullopt;
  }
  auto token = valid_token(line, error);
  if (!token) error = in_quotes(path.string()) + ": " + error;
  return token;
}

// Differences are collected in diff instead of returning at the first one, so the time taken does
// not show how many leading bytes were right. Missing bytes of a short input count as 0, and the
// differing length has already set a bit.
bool same_token(std::string_view given, std::string_view token) {
  // Every byte of the token is looked at, whatever is given.
  unsigned diff = given.size() == token.size() ? 0u : 1u;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const auto g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
    diff |= g ^ static_cast<unsigned char>(token[i]);
  }
  return diff == 0 && !token.empty();
}

// "/run?token=abc&x=1" gives path "/run" and token "abc". If the token is given twice, the last
// one wins; without a "token=" pair it stays unset, which differs from an empty one.
Target parse_target(std::string_view target) {
  Target t;
  const auto question = target.find('?');
  t.path = target.substr(0, question);
  if (question == std::string_view::npos) return t;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (pair.starts_with("token=")) t.token = pair.substr(6);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return t;
}

bool same_origin(std::string_view origin, std::string_view host) {
  std::string_view rest;
  if (origin.starts_with("http://")) {
    rest = origin.substr(7);
  } else if (origin.starts_with("https://")) {
    rest = origin.substr(8);
  } else {
    return false;
  }
  return !rest.empty() && !host.empty() && same_ignoring_case(rest, host);
}

// The order of the checks decides which refusal is sent. The token comes before the limit of runs,
// so a caller without it gets no_token even when the server is full.
Answer decide(const Request& r, std::string_view token, int runs, int max_runs) {
  const Target t = parse_target(r.target);
  const bool page = t.path == "/";
  const bool run = t.path == "/run";
  if (!page && !run) return Answer::not_found;
  // HEAD is accepted for the page alone, and not together with an upgrade.
  if (r.method != "GET" && !(page && r.method == "HEAD" && !r.upgrade)) return Answer::not_allowed;
  if (!t.token || !same_token(*t.token, token)) return Answer::no_token;
  if (run) {
    if (!r.upgrade) return Answer::not_found;
    // Browsers let a page open a WebSocket to another host, so the token alone is not enough here.
    // A request without an origin is refused as well.
    if (!r.origin || !same_origin(*r.origin, r.host)) return Answer::foreign_page;
  }
  // This holds for the page too: with a limit of 3 and 3 runs going, the user gets the explanation
  // instead of a page whose run would be refused.
  if (runs >= max_runs) return Answer::too_many_runs;
  return run ? Answer::start_run : Answer::page;
}

unsigned http_status(Answer answer) {
  switch (answer) {
    case Answer::page: return 200;
    case Answer::start_run: return 101;
    case Answer::no_token:
    case Answer::foreign_page: return 403;
    case Answer::too_many_runs: return 503;
    case Answer::not_found: return 404;
    case Answer::not_allowed: return 405;
  }
  // Reached only by a value outside the enumeration.
  return 500;
}

// Gives an empty string for the two answers that are not refusals. The texts go into the HTML
// unescaped, which works because they are fixed apart from a number; text from a request would
// have to be escaped first.
std::string refusal_page(Answer answer, int max_runs) {
  std::string title;
  std::string text;
  switch (answer) {
    case Answer::no_token:
      title = "Kein Zugang";
      text =
          "Diese Adresse braucht den Zugangsschlüssel. Öffnen Sie die vollständige Adresse, die "
          "„ordalis --serve“ beim Start gezeigt hat (mit ?token=…).";
      break;
    case Answer::foreign_page:
      title = "Kein Zugang";
      text = "ORDALIS läuft nur in der eigenen Seite des Servers, nicht in einer fremden.";
      break;
    case Answer::too_many_runs:
      title = "Zu viele Läufe";
      text = "Es laufen schon " + std::to_string(max_runs) +
             " Läufe von ORDALIS, mehr sind zugleich nicht erlaubt. Schließen Sie einen anderen Tab und laden Sie "
             "diese Seite dann neu.";
      break;
    case Answer::not_found:
      title = "Nicht gefunden";
      text = "Diese Adresse gibt es hier nicht.";
      break;
    case Answer::not_allowed:
      title = "Nicht erlaubt";
      text = "Diese Anfrage nimmt der Server nicht an.";
      break;
    case Answer::page:
    case Answer::start_run: return {};
  }
  return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>ORDALIS – " + title +
         "</title></head><body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n";
}

std::string serving_line(bool tls, const std::string& authority, std::string_view token,
                         const std::optional<std::filesystem::path>& token_file) {
  const std::string url = std::string(tls ? "https://" : "http://") + authority + "/";
  // With a token file the line names the file and leaves the token out; otherwise the complete
  // address is shown, ready to open.
  if (token_file) return "ORDALIS im Browser: " + url + "?token=… (Zugangsschlüssel in " + token_file->string() + ")";
  return "ORDALIS im Browser: " + url + "?token=" + std::string(token);
}

}  // namespace platform::frontends::web
