#pragma once
// For the PDF tests: the PDF read back with the poppler tools (pdftotext, pdffonts,
// pdfinfo, pdftoppm), run without a shell, and rendered pages compared with a reference
// image.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/pdf_document.h"
#include "platform/runtime/cp437.h"

namespace platform::testing {

using printing::release_font_caches;

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `argv` (found on PATH) with `extra_env` added to the environment, standard input
// from /dev/null.
inline ToolRun run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {}) {
  ToolRun r;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return r;
  if (::pipe2(err, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (const auto& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&r.out, &r.err};
  int open = spawned == 0 ? 2 : 0;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (spawned != 0) return r;
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Fontconfig keeps its configuration until it is released: released after the last test,
// so that the leak checker sees nothing left.
class ReleaseFontCaches final : public ::testing::Environment {
 public:
  void TearDown() override { release_font_caches(); }
};
inline ::testing::Environment* const release_font_caches_at_end =
    ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

inline bool have_poppler() { return run_tool({"pdfinfo", "-v"}).exit_code == 0; }

#define ORDALIS_SKIP_WITHOUT_POPPLER()                                                 \
  if (!::platform::testing::have_poppler()) {                                          \
    GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdftoppm) are not installed"; \
  }                                                                                    \
  static_assert(true)

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The rows of a printed page (code page 437 bytes) as they stand on the paper, UTF-8: a
// row printed over itself counts once, line ends and the page eject are left out. Only
// for pages whose rows are printed over with themselves (bold) or not at all.
inline std::vector<std::string> printed_rows(std::string_view page) {
  std::vector<std::string> rows;
  while (!page.empty()) {
    auto row = page.substr(0, page.find_first_of("\n\f"));
    page.remove_prefix(std::min(page.size(), row.size() + 1));
    if (row.ends_with('\r')) row.remove_suffix(1);
    if (const auto cr = row.rfind('\r'); cr != std::string_view::npos) row.remove_prefix(cr + 1);
    rows.push_back(runtime::cp437::to_utf8(row));
  }
  return rows;
}

// What pdftotext must find of a page: the rows with text, with the left margin of ten
// columns, and the lines (1-66) they stand on.
struct ExpectedText {
  std::vector<std::string> rows;
  std::set<int> lines;
};
inline ExpectedText expected_text(std::string_view page) {
  ExpectedText e;
  const auto rows = printed_rows(page);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find_first_not_of(' ') == std::string::npos) continue;
    e.rows.push_back(std::string(10, ' ') + rows[i]);
    e.lines.insert(static_cast<int>(i) + 1);
  }
  return e;
}

// pdftotext -layout at the grid's pitch: each page's rows that hold text, in order, each
// with the ten columns of the left margin in front.
inline std::vector<std::string> layout_rows(const std::filesystem::path& pdf, int page) {
  const auto p = std::to_string(page);
  const auto run = run_tool({"pdftotext", "-layout", "-fixed", "6", "-f", p, "-l", p, pdf.string(), "-"});
  std::vector<std::string> rows;
  for (auto& line : lines_of(run.out)) {
    if (!line.empty() && line.back() == '\f') line.pop_back();
    if (line.find_first_not_of(' ') != std::string::npos) rows.push_back(line);
  }
  return rows;
}

// The grid lines (1-66) on which pdftotext finds text on the page.
inline std::set<int> text_line_numbers(const std::filesystem::path& pdf, int page) {
  const auto p = std::to_string(page);
  const auto run = run_tool({"pdftotext", "-tsv", "-f", p, "-l", p, pdf.string(), "-"});
  std::set<int> numbers;
  for (const auto& line : lines_of(run.out)) {
    // level page par block line word left top width height conf text
    std::istringstream fields(line);
    std::string level, page_num, par, block, line_num, word, left, top;
    fields >> level >> page_num >> par >> block >> line_num >> word >> left >> top;
    if (level != "4") continue;
    numbers.insert(
        static_cast<int>(std::lround((std::stod(top) - printing::sheet::top_pt) / printing::sheet::line_pt)) + 1);
  }
  return numbers;
}

// The value of one line of pdfinfo ("Title:", "Pages:", ...), blanks trimmed.
inline std::string pdf_info(const std::filesystem::path& pdf, std::string_view key) {
  for (const auto& line : lines_of(run_tool({"pdfinfo", pdf.string()}).out)) {
    if (line.starts_with(key)) {
      const auto value = line.find_first_not_of(' ', key.size());
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return {};
}

struct ImageDifference {
  bool same_size = false;
  long differing = 0;  // pixels whose grey differs by more than a quarter of the range
  long pixels = 0;
};

// Compares two PNG files pixel by pixel (the green channel stands for grey).
inline ImageDifference compare_png(const std::filesystem::path& a, const std::filesystem::path& b) {
  ImageDifference d;
  cairo_surface_t* x = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* y = cairo_image_surface_create_from_png(b.c_str());
  if (cairo_surface_status(x) == CAIRO_STATUS_SUCCESS && cairo_surface_status(y) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(x) == cairo_image_surface_get_width(y) &&
      cairo_image_surface_get_height(x) == cairo_image_surface_get_height(y)) {
    d.same_size = true;
    cairo_surface_flush(x);
    cairo_surface_flush(y);
    const int w = cairo_image_surface_get_width(x);
    const int h = cairo_image_surface_get_height(x);
    const auto pixel = [](cairo_surface_t* s, int row, int col) {
      const unsigned char* p = cairo_image_surface_get_data(s) + row * cairo_image_surface_get_stride(s);
      std::uint32_t v = 0;
      std::memcpy(&v, p + 4 * col, 4);
      return static_cast<int>((v >> 8) & 0xFF);
    };
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        if (std::abs(pixel(x, row, col) - pixel(y, row, col)) > 64) ++d.differing;
      }
    }
    d.pixels = static_cast<long>(w) * h;
  }
  cairo_surface_destroy(x);
  cairo_surface_destroy(y);
  return d;
}

}  // namespace platform::testing
