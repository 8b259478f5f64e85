#include "platform/frontends/terminal/small_window.h"

#include <array>

#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {

namespace {

// The message from its whole form down to one that fits a single cell.
constexpr std::array<std::string_view, 4> forms = {too_small_message, "Fenster zu klein", "zu klein", "!"};
static_assert(forms.size() == 4 && forms.front() == too_small_message);

// The text split into characters (UTF-8 sequences); an invalid byte counts as one.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto d = runtime::cp437::decode_utf8(text);
    const std::size_t n = d ? d->used : 1;
    out.push_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace

std::vector<std::string> wrap_to_window(std::string_view text, int rows, int cols) {
  std::vector<std::string> lines;
  if (rows < 1 || cols < 1) return lines;
  std::string line;
  int width = 0;
  auto end_line = [&] {
    lines.push_back(line);
    line.clear();
    width = 0;
  };
  const auto chars = characters(text);
  for (std::size_t i = 0; i < chars.size();) {
    if (chars[i] == " ") {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && chars[end] != " ") ++end;
    const int word = static_cast<int>(end - i);
    if (width > 0 && width + 1 + word > cols) end_line();
    if (width > 0) {
      line += ' ';
      ++width;
    }
    for (; i < end; ++i) {  // a word wider than the window is broken at its edge
      if (width == cols) end_line();
      line += chars[i];
      ++width;
    }
  }
  if (width > 0) end_line();
  if (static_cast<int>(lines.size()) > rows) lines.clear();
  return lines;
}

std::vector<std::string> too_small_lines(int rows, int cols) {
  for (const auto form : forms) {
    auto lines = wrap_to_window(form, rows, cols);
    if (!lines.empty()) return lines;
  }
  return {};
}

}  // namespace platform::frontends::terminal
