// Who may use the server: the listening address, the token, the page's origin, the limit
// of runs; and what a run gets of the server's environment.
#include "platform/frontends/web/access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "platform/frontends/web/download_printer.h"
#include "platform/frontends/web/run_process.h"
#include "platform/testing/test_files.h"

namespace platform::frontends::web {
namespace {

TEST(Access, ListenAddresses) {
  struct Case {
    std::string_view text;
    std::optional<ListenAddress> want;
  };
  const Case cases[] = {
      {"127.0.0.1:8437", ListenAddress{"127.0.0.1", 8437, true}},
      {"127.1.2.3:0", ListenAddress{"127.1.2.3", 0, true}},
      {"localhost:80", ListenAddress{"127.0.0.1", 80, true}},
      {"[::1]:8437", ListenAddress{"::1", 8437, true}},
      {"0.0.0.0:8437", ListenAddress{"0.0.0.0", 8437, false}},
      {"192.168.1.5:443", ListenAddress{"192.168.1.5", 443, false}},
      {"[::]:8437", ListenAddress{"::", 8437, false}},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:84a", std::nullopt},
      {"::1:8437", std::nullopt},
      {"[::1]8437", std::nullopt},
      {"shop.example:8437", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so that a message left by an earlier refusal cannot upset the
    // check that error stays empty on success.
    std::string error;
    EXPECT_EQ(parse_listen_address(c.text, error), c.want) << c.text;
    EXPECT_EQ(error.empty(), c.want.has_value()) << c.text << ": " << error;
  }
  // The port comes from the second argument, not from the address: a listener asked for port 0 is
  // shown with the port it really got, here 40001. IPv6 gets its brackets back.
  EXPECT_EQ(url_authority({"::1", 0, true}, 8437), "[::1]:8437");
  EXPECT_EQ(url_authority({"127.0.0.1", 0, true}, 40001), "127.0.0.1:40001");
}

TEST(Access, TokensAreRandomAndComparedWhole) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string t = make_token();
    // Two lowercase hex digits stand for each random byte, hence twice token_bytes.
    EXPECT_EQ(t.size(), 2 * token_bytes);
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 20u);

  const std::string token = "0123456789abcdef0123";
  EXPECT_TRUE(same_token(token, token));
  // The near misses are an empty text, one character too few, one too many, a changed first
  // character, a changed last one, and the same digits in capitals. A comparison that stopped
  // early or ignored case would accept one of them.
  for (const std::string_view other : {"", "0123456789abcdef012", "0123456789abcdef01234", "1123456789abcdef0123",
                                       "0123456789abcdef0124", "0123456789ABCDEF0123"})
    EXPECT_FALSE(same_token(other, token)) << other;
  // Equal but empty texts do not match, so an empty token can't be met by a request that carries
  // none.
  EXPECT_FALSE(same_token("", ""));

  std::string error;
  // The line end is cut off before the characters are judged, as a token read from a file usually
  // brings one along.
  EXPECT_EQ(valid_token("abcdefghij-._~0123\n", error), "abcdefghij-._~0123");
  EXPECT_FALSE(valid_token("short", error));
  // Long enough, so it is the percent sign that gets it refused.
  EXPECT_FALSE(valid_token("abcdefghij0123456789%", error));
  EXPECT_FALSE(valid_token(std::string(max_token_length + 1, 'a'), error));

  testing::TempDir dir;
  const auto file = dir / "token";
  // Only the first line counts as the token; the second is there to show that it is ignored.
  std::ofstream(file) << "s3cr3t-s3cr3t-s3cr3t\nmore\n";
  ::chmod(file.c_str(), 0644);
  // Mode 0644 lets group and others read the file, which is reason enough to refuse it whatever it
  // holds. The same file passes below once its mode is 0600.
  EXPECT_FALSE(read_token_file(file, error)) << "readable by others";
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(read_token_file(file, error), "s3cr3t-s3cr3t-s3cr3t") << error;
  EXPECT_FALSE(read_token_file(dir / "none", error));
}

TEST(Access, OnlyTheRightTokenFromTheServersOwnPageStartsARun) {
  const std::string token = "0123456789abcdef0123";
  const std::string run = "/run?token=" + token;
  const std::string page = "/?token=" + token;
  struct Case {
    std::string_view method;
    std::string target;
    std::optional<std::string_view> origin;
    bool upgrade;
    // Runs already going when the request arrives; decide is called below with a limit of 3, so 2
    // still leaves room and 3 does not.
    int runs;
    Answer want;
  };
  // The rows also fix which answer wins when several apply. An unknown path is not found with or
  // without a token, and a wrong token is reported before a foreign origin. The limit refuses the
  // page as well as the run. The token may follow other parameters and ends before "#", but its
  // name must be in lower case. The run path needs an upgrade and an origin: without the upgrade
  // it is not found, without the origin it counts as a foreign page.
  const Case cases[] = {
      {"GET", page, std::nullopt, false, 0, Answer::page},
      {"HEAD", page, std::nullopt, false, 0, Answer::page},
      {"GET", "/?lang=de&token=" + token + "#x", std::nullopt, false, 0, Answer::page},
      {"GET", "/", std::nullopt, false, 0, Answer::no_token},
      {"GET", "/?token=", std::nullopt, false, 0, Answer::no_token},
      {"GET", "/?token=" + token + "0", std::nullopt, false, 0, Answer::no_token},
      {"GET", "/?Token=" + token, std::nullopt, false, 0, Answer::no_token},
      {"GET", page, std::nullopt, false, 3, Answer::too_many_runs},
      {"POST", page, std::nullopt, false, 0, Answer::not_allowed},
      {"GET", "/ordalis.js", std::nullopt, false, 0, Answer::not_found},
      {"GET", "/../etc/passwd?token=" + token, std::nullopt, false, 0, Answer::not_found},
      {"GET", run, "http://127.0.0.1:8437", true, 0, Answer::start_run},
      {"GET", run, "https://127.0.0.1:8437", true, 2, Answer::start_run},
      {"GET", run, "HTTP://127.0.0.1:8437", true, 0, Answer::foreign_page},
      {"GET", run, "http://evil.example", true, 0, Answer::foreign_page},
      {"GET", run, "http://127.0.0.1:8438", true, 0, Answer::foreign_page},
      {"GET", run, "http://127.0.0.1:8437.evil.example", true, 0, Answer::foreign_page},
      {"GET", run, "null", true, 0, Answer::foreign_page},
      {"GET", run, std::nullopt, true, 0, Answer::foreign_page},
      {"GET", "/run?token=wrong", "http://evil.example", true, 0, Answer::no_token},
      {"GET", "/run", "http://127.0.0.1:8437", true, 0, Answer::no_token},
      {"GET", run, "http://127.0.0.1:8437", false, 0, Answer::not_found},
      {"GET", run, "http://127.0.0.1:8437", true, 3, Answer::too_many_runs},
  };
  for (const auto& c : cases) {
    // The host is the same for every case, so an origin matches only with exactly this host and
    // port; 8438 or a longer name that begins the same way is foreign.
    const Request r{c.method, c.target, "127.0.0.1:8437", c.origin, c.upgrade};
    EXPECT_EQ(decide(r, token, c.runs, 3), c.want) << c.method << " " << c.target << " " << c.origin.value_or("-");
  }
  // Behind a reverse proxy: the browser's https origin, the Host the proxy passes on.
  EXPECT_TRUE(same_origin("https://shop.example", "shop.example"));
  EXPECT_TRUE(same_origin("https://Shop.Example:8443", "shop.example:8443"));
  // A request without a host has nothing to compare with and counts as foreign.
  EXPECT_FALSE(same_origin("https://shop.example", ""));
  EXPECT_FALSE(same_origin("ws://shop.example", "shop.example"));

  EXPECT_EQ(http_status(Answer::no_token), 403u);
  EXPECT_EQ(http_status(Answer::too_many_runs), 503u);
  EXPECT_NE(refusal_page(Answer::too_many_runs, 3).find("Es laufen schon 3 Läufe"), std::string::npos);
}

TEST(Access, LimitsAndTheServingLine) {
  std::string error;
  EXPECT_EQ(parse_max_runs("", error), default_max_runs);
  EXPECT_EQ(parse_max_runs("1", error), 1);
  // Below the range, negative, above the range, not a number, and a number with a trailing space:
  // the whole text must be a number within the limits.
  for (const std::string_view bad : {"0", "-1", "201", "zehn", "5 "}) EXPECT_FALSE(parse_max_runs(bad, error)) << bad;
  // Without a token file the line is the only place to learn the token, so it is printed in full.
  // With a file, the line shows "…" and the path instead.
  EXPECT_EQ(serving_line(false, "127.0.0.1:8437", "abc", std::nullopt),
            "ORDALIS im Browser: http://127.0.0.1:8437/?token=abc");
  EXPECT_EQ(serving_line(true, "[::]:443", "abc", std::filesystem::path("/etc/ordalis/token")),
            "ORDALIS im Browser: https://[::]:443/?token=… (Zugangsschlüssel in /etc/ordalis/token)");
}

TEST(Access, ARunGetsTheServersSettingsButNotItsOwn) {
  const std::vector<std::string> server{
      "HOME=/home/verkauf",    "ORDALIS_PRINTER=lp",     "ORDALIS_SERVE=127.0.0.1:8437",
      "ORDALIS_TOKEN_FILE=/t", "ORDALIS_TLS_CERT=/c",    "ORDALIS_TLS_KEY=/k",
      "ORDALIS_MAX_RUNS=3",    "ORDALIS_DISPLAY=window", "ORDALIS_SERVEX=1"};
  // Settings are dropped by their whole name, which is why ORDALIS_SERVEX stays although it begins
  // like ORDALIS_SERVE. The old display value is removed and the browser one added at the end, so
  // the name does not appear twice. The rest keeps its order.
  EXPECT_EQ(run_environment(server), (std::vector<std::string>{"HOME=/home/verkauf", "ORDALIS_PRINTER=lp",
                                                               "ORDALIS_SERVEX=1", "ORDALIS_DISPLAY=browser"}));
  // Two conditions must hold: the display is the browser and no printer is named. An empty printer
  // setting counts as none.
  EXPECT_TRUE(prints_to_browser(std::vector<std::string>{"ORDALIS_DISPLAY=browser"}));
  EXPECT_TRUE(prints_to_browser(std::vector<std::string>{"ORDALIS_DISPLAY=browser", "ORDALIS_PRINTER="}));
  EXPECT_FALSE(prints_to_browser(std::vector<std::string>{"ORDALIS_DISPLAY=browser", "ORDALIS_PRINTER=lp"}));
  EXPECT_FALSE(prints_to_browser(std::vector<std::string>{"ORDALIS_DISPLAY=window"}));
}

TEST(Access, DownloadNames) {
  // Month and day are padded to two digits, so names of the same title sort by date.
  EXPECT_EQ(download_name("Vertrag K4711", 2026, 3, 5), "Vertrag-K4711-2026-03-05.pdf");
  EXPECT_EQ(download_name("Vertrag", 2026, 12, 31), "Vertrag-2026-12-31.pdf");
  // A row of unsuitable characters shrinks to one hyphen: " ../../" becomes "-" before the x, and
  // "/Ä" at the end leaves nothing beyond the hyphen before the date. No path separator gets into
  // the name.
  EXPECT_EQ(download_name("Vertrag ../../x/Ä", 2026, 12, 31), "Vertrag-x-2026-12-31.pdf");
  // An empty title falls back to "Vertrag", so the name does not begin with a hyphen.
  EXPECT_EQ(download_name("", 2026, 1, 2), "Vertrag-2026-01-02.pdf");
}

}  // namespace
}  // namespace platform::frontends::web
