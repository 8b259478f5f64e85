#include "platform/printing/paper.h"

#include <algorithm>

namespace platform::printing {

void Cell::strike(std::uint8_t code) {
  for (std::size_t i = 0; i < count; ++i) {
    if (codes[i] == code) {
      bold = static_cast<std::uint8_t>(bold | (1U << i));
      return;
    }
  }
  if (count < max_strikes) codes[count++] = code;
}

bool Sheet::blank() const {
  return std::all_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.empty(); });
}

namespace {

// The print head over continuous paper. Line and column may run beyond the sheet; the
// paper moves on only when the next character is struck (or a form feed ejects it), so
// that line ends and blanks at the end of a sheet do not start another.
class Carriage {
 public:
  explicit Carriage(Printout& out) : out_(out) { out_.sheets.emplace_back(); }

  // False once the printout is full.
  bool take(std::uint8_t code) {
    switch (code) {
      case control::carriage_return: column_ = 0; return true;
      case control::line_feed:
      case control::vertical_tab:
        column_ = 0;
        line_ = std::min(line_ + 1, max_position);
        return true;
      case control::form_feed: return eject();
      case control::backspace:
        if (column_ > 0) --column_;
        return true;
      case control::tab:
        column_ = std::min((column_ / paper::tab_width + 1) * paper::tab_width, max_position);
        return true;
      default: break;
    }
    if (!inks(code)) {
      if (code == ' ' || code == 0xFF) column_ = std::min(column_ + 1, max_position);
      return true;
    }
    if (column_ >= paper::columns) {
      line_ = std::min(line_ + column_ / paper::columns, max_position);
      column_ %= paper::columns;
    }
    while (line_ >= paper::lines) {
      line_ -= paper::lines;
      if (!eject_keeping_place()) return false;
    }
    if (out_.sheets.size() > paper::max_sheets) return refuse();
    out_.sheets.back().at(line_, column_).strike(code);
    ++column_;
    return true;
  }

  // The end of the stream: a last sheet without ink is not printed.
  void finish() {
    if (out_.sheets.back().blank()) out_.sheets.pop_back();
  }

 private:
  // Far enough for every sheet the printout may hold; keeps the counters bounded.
  static constexpr int max_position = paper::lines * static_cast<int>(paper::max_sheets + 1);

  bool eject() {
    line_ = 0;
    column_ = 0;
    return eject_keeping_place();
  }
  // The sheet after the last one allowed is taken only to see whether anything comes
  // on it.
  bool eject_keeping_place() {
    if (out_.sheets.size() > paper::max_sheets) return refuse();
    out_.sheets.emplace_back();
    return true;
  }
  bool refuse() {
    out_.too_many_sheets = true;
    out_.sheets.resize(paper::max_sheets);
    return false;
  }

  Printout& out_;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace

Printout print_stream(std::span<const std::uint8_t> stream) {
  Printout out;
  Carriage carriage(out);
  for (const std::uint8_t code : stream) {
    if (!carriage.take(code)) return out;
  }
  carriage.finish();
  return out;
}

}  // namespace platform::printing
