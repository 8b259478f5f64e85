/*
 * Turns a screen's cells into text and compares that text with a stored file, or rewrites the file
 * when asked to. check formats the cells, then either writes the result or reads the stored text
 * and passes both to differences. That function splits the texts into lines, finds each grid by
 * its heading and prints the rows beside each other. The grid names therefore serve both the
 * writing and the reading side, and changing one makes the stored files out of date.
 */
#include "platform/frontends/headless/golden.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/runtime/cp437.h"

namespace platform::frontends::headless::golden {

namespace {

constexpr std::string_view bar = "|";
// The order matters: grid_row takes the first entry as the characters and the second as the
// foreground, and treats what is left as the background.
constexpr std::array<std::string_view, 3> grids = {"characters", "foreground", "background"};
constexpr std::string_view hex_digits = "0123456789abcdef";
constexpr std::string_view update_variable = "ORDALIS_UPDATE_GOLDEN";
constexpr std::string_view source_variable = "ORDALIS_SOURCE_DIR";
constexpr std::string_view regenerate = "make golden";

// Row and col count from 0; part 0 is the character, part 1 the attribute. Row 1, col 2, part 1 is
// byte (80 + 2) * 2 + 1 = 165.
std::uint8_t cell_byte(Cells cells, int row, int col, int part) {
  return cells[static_cast<std::size_t>(row * pc::video::cols + col) * 2 + static_cast<std::size_t>(part)];
}

// One row of one grid, between bars.
std::string grid_row(Cells cells, std::string_view grid, int row) {
  std::string line(bar);
  for (int col = 0; col < pc::video::cols; ++col) {
    if (grid == grids[0]) {
      runtime::cp437::append_utf8(line, runtime::cp437::to_unicode(cell_byte(cells, row, col, 0)));
    } else {
      const std::uint8_t a = cell_byte(cells, row, col, 1);
      // Attribute 0x1e gives "e" in the foreground grid and "1" in the background grid.
      line += hex_digits[grid == grids[1] ? a & 0x0F : a >> 4];
    }
  }
  return line += bar;
}

// The lines are views into `text`, which must outlive them. A final newline adds no empty line:
// "a\nb\n" gives two lines, while an empty line in the middle is kept.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return lines;
}

// The rows of the grid headed `grid` in a file's lines; missing rows are empty.
std::vector<std::string_view> grid_lines(const std::vector<std::string_view>& lines, std::string_view grid) {
  std::vector<std::string_view> rows(pc::video::rows);
  const auto head = std::find(lines.begin(), lines.end(), grid);
  for (std::size_t r = 0; head != lines.end() && r < rows.size(); ++r) {
    const auto at = head + 1 + static_cast<std::ptrdiff_t>(r);
    // A file cut short ends the loop here and leaves the remaining rows empty. The heading is at
    // most the last line, so head + 1 is at most the end and the loop stops before stepping past
    // it.
    if (at >= lines.end()) break;
    rows[r] = *at;
  }
  return rows;
}

// Cells a line is wide on a terminal (UTF-8 glyphs count one each).
std::size_t width(std::string_view line) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "ü" with its two bytes
  // counts once.
  return static_cast<std::size_t>(
      std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string side_by_side(std::string_view grid, const std::vector<std::string_view>& expected,
                         const std::vector<std::string_view>& actual) {
  constexpr std::size_t margin = 5;                    // "25 ! "
  constexpr std::size_t column = pc::video::cols + 2;  // a row between its bars
  std::string out = std::string(grid) + " (! marks the rows that differ)\n";
  // "actual" starts at 5 + 8 + 76 = 89 characters, the same place as the right-hand rows: 5 + 82 +
  // 2.
  out += std::string(margin, ' ') + "expected" + std::string(column + 2 - 8, ' ') + "actual\n";
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const bool same = expected[r] == actual[r];
    const std::string number = std::to_string(r + 1);
    out += std::string(2 - std::min<std::size_t>(number.size(), 2), ' ') + number + (same ? "   " : " ! ");
    out += expected[r];
    // The sizes are unsigned, so a row wider than the column must not be subtracted. A missing row
    // has width 0 and is filled with 82 blanks.
    out += std::string(column > width(expected[r]) ? column - width(expected[r]) : 0, ' ');
    out += "  ";
    out += actual[r];
    out += '\n';
  }
  return out;
}

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets the fail state of `text`, but str() still returns the empty string, so it
  // counts as a file that differs and not as a missing one.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string format(std::string_view title, Cells cells) {
  std::string out = "# " + std::string(title) + "\n# " + std::string(regenerate) + " writes this file anew\n";
  for (const std::string_view grid : grids) {
    out += grid;
    out += '\n';
    for (int row = 0; row < pc::video::rows; ++row) out += grid_row(cells, grid, row) + "\n";
  }
  return out;
}

std::optional<std::string> differences(std::string_view expected, std::string_view actual) {
  if (expected == actual) return std::nullopt;
  const auto want = lines_of(expected);
  const auto got = lines_of(actual);
  std::string report;
  for (const std::string_view grid : grids) {
    const auto e = grid_lines(want, grid);
    const auto a = grid_lines(got, grid);
    if (e != a) report += side_by_side(grid, e, a);
  }
  // The grids agree, so the difference lies outside their rows. What precedes the first grid name
  // in the expected text is shown, or the whole text if that name is not in it.
  if (report.empty()) report = "the headings differ:\n" + std::string(expected.substr(0, expected.find(grids[0])));
  return report;
}

Check check(std::string_view relative_path, std::string_view title, Cells cells) {
  // Tests run by CTest get the source tree in the environment; a test binary run by hand
  // falls back to the tree it was built from.
  const char* source = std::getenv(std::string(source_variable).c_str());
  if (!source) source = ORDALIS_BUILT_FROM;
  const std::filesystem::path path = std::filesystem::path(source) / std::string(relative_path);
  const std::string actual = format(title, cells);
  const char* update = std::getenv(std::string(update_variable).c_str());
  // Only the exact value "1" writes; any other value compares as usual.
  if (update && std::string_view(update) == "1") {
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made leaves the stream
    // below unopened, and the test of `out` reports that.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    if (!out) return {false, "cannot write " + path.string()};
    return {true, {}};
  }
  const auto expected = read_text(path);
  if (!expected) {
    return {false, "no golden file " + path.string() + " (" + std::string(regenerate) + " writes it; review it)"};
  }
  if (const auto diff = differences(*expected, actual)) {
    return {false, std::string(relative_path) + " differs (" + std::string(regenerate) +
                       " writes it anew once the change is intended):\n" + *diff};
  }
  return {true, {}};
}

}  // namespace platform::frontends::headless::golden
