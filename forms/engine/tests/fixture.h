#pragma once
// Test fixture for the engine: a headless machine, one engine over it, fixed-width
// parameter fields and a small builder for masks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/mask.h"
#include "forms/engine/rarevoz.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"

namespace forms::testing {

// A parameter field of N bytes, blank-padded.
template <std::size_t N>
struct F {
  std::array<char, N> b{};
  F() { b.fill(' '); }
  F(std::string_view s) {  // NOLINT: fields are written as text in tests
    b.fill(' ');
    for (std::size_t i = 0; i < s.size() && i < N; ++i) b[i] = s[i];
  }
  std::span<char, N> operator*() { return b; }
  [[nodiscard]] std::string str() const { return {b.begin(), b.end()}; }
  // Without trailing blanks.
  [[nodiscard]] std::string trimmed() const {
    std::string s = str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// Mask bytes built record by record. Texts are UTF-8 in the source and CP437 in the mask.
class MaskBuilder {
 public:
  MaskBuilder(int height, int width, std::uint8_t flags = 0, std::uint8_t attr = 0x07,
              const mask::Frame& frame = mask::blank_frame) {
    b_ = {static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width), flags, attr};
    b_.insert(b_.end(), frame.begin(), frame.end());
  }
  MaskBuilder& colour(std::uint8_t a) { return raw({'F', a}); }
  MaskBuilder& text(int row, int col, std::string_view utf8) {
    const auto t = cp(utf8);
    head('0', row, col, t.size());
    return append(t);
  }
  MaskBuilder& entry(int row, int col, std::string_view name, std::string_view content, std::size_t length) {
    auto c = cp(content);
    c.resize(length, ' ');
    head('1', row, col, name.size());
    append(name);
    b_.push_back(static_cast<std::uint8_t>(length));
    return append(c);
  }
  MaskBuilder& numeric(int row, int col, std::string_view name, std::string_view content, std::uint8_t flags) {
    head('2', row, col, name.size());
    append(name);
    b_.push_back(static_cast<std::uint8_t>(content.size()));
    append(content);
    b_.push_back(flags);
    return *this;
  }
  // `content` holds I + 1 + D bytes ("     0,00" for I = 6, D = 2).
  MaskBuilder& decimal(int row, int col, std::string_view name, int int_digits, int dec_digits,
                       std::string_view content, std::uint8_t flags, char separator = ',') {
    head('3', row, col, name.size());
    append(name);
    b_.push_back(static_cast<std::uint8_t>(separator));
    b_.push_back(static_cast<std::uint8_t>(int_digits));
    b_.push_back(static_cast<std::uint8_t>(dec_digits));
    append(content);
    b_.push_back(flags);
    return *this;
  }
  MaskBuilder& check_box(int row, int col, std::string_view name, char state = 'N') { return choice(row, col, name, 0, state); }
  MaskBuilder& radio(int row, int col, std::string_view name, char state = 'N') { return choice(row, col, name, 1, state); }
  MaskBuilder& button(int row, int col, std::string_view key, std::string_view caption, std::uint8_t state = 0) {
    const auto c = cp(caption);
    head('T', row, col, key.size());
    append(key);
    b_.push_back(static_cast<std::uint8_t>(c.size()));
    append(c);
    b_.push_back(state);
    return *this;
  }
  MaskBuilder& box(int row, int col, int height, int width, const mask::Frame& frame, std::uint8_t flags) {
    b_.insert(b_.end(), {'B', static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col),
                         static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width)});
    b_.insert(b_.end(), frame.begin(), frame.end());
    b_.push_back(flags);
    return *this;
  }
  MaskBuilder& raw(std::initializer_list<std::uint8_t> bytes) {
    b_.insert(b_.end(), bytes);
    return *this;
  }
  // The mask with its end byte, blank-padded to `size` (like the mask buffer) when given.
  [[nodiscard]] std::vector<std::uint8_t> done(std::size_t size = 0) const {
    auto m = b_;
    m.push_back(' ');
    if (m.size() < size) m.resize(size, ' ');
    return m;
  }
  // Without the end byte: the mask runs to the end of its span.
  [[nodiscard]] std::vector<std::uint8_t> unterminated() const { return b_; }

 private:
  static std::string cp(std::string_view utf8) { return platform::cp437::from_utf8(utf8); }
  MaskBuilder& choice(int row, int col, std::string_view name, std::uint8_t kind, char state) {
    head('9', row, col, name.size());
    append(name);
    b_.push_back(kind);
    b_.push_back(static_cast<std::uint8_t>(state));
    return *this;
  }
  void head(char type, int row, int col, std::size_t n) {
    b_.insert(b_.end(), {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(row),
                         static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(n - 1)});
  }
  MaskBuilder& append(std::string_view s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<std::uint8_t> b_;
};

class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(platform::headless::Options o = {}) : h(std::move(o)), e(h.machine()) {}

  // Starts the engine; the status of rarevoz.
  std::string start(std::string_view options = "1010") {
    opts = F<4>(options);
    e.rarevoz(*st, *opts);
    return st.str();
  }
  std::string show(std::vector<std::uint8_t>& m, std::string_view at = "0101") {
    pos = F<4>(at);
    e.fdshowform(*st, *pos, m);
    return st.str();
  }
  // The next object of the search: its name ("" at the end).
  std::string next(std::vector<std::uint8_t>& m) {
    e.fdfindnext(*st, *pos, m, *name, *kind);
    return name.trimmed();
  }
  // Makes the named object current through the object search.
  void find(std::vector<std::uint8_t>& m, std::string_view object) {
    e.fdfindstart(*st);
    for (int i = 0; i < 100; ++i) {
      if (next(m) == object) return;
      if (st.str() != "00") break;
    }
    FAIL() << "no object " << object;
  }
  std::string get(std::vector<std::uint8_t>& m) {
    F<80> v;
    e.fdgetvalue(*st, m, *v);
    return v.trimmed();
  }
  void put(std::vector<std::uint8_t>& m, std::string_view value) {
    F<80> v(value);
    e.fdputvalue(*st, m, *v);
  }
  // fduserentry on the named object; the status.
  std::string entry(std::vector<std::uint8_t>& m, std::string_view object, std::string_view timeout = "0000") {
    F<256> n(object);
    F<4> t(timeout);
    e.fduserentry(*st, *t, *pos, m, *n, *exit_code, *pointer, *index, *kind);
    return st.str();
  }
  [[nodiscard]] static std::string content(const std::vector<std::uint8_t>& m, std::size_t offset, std::size_t n) {
    return platform::cp437::to_utf8(std::string_view(reinterpret_cast<const char*>(m.data()) + offset, n));
  }

  platform::headless::Headless h;
  Rarevoz e;
  F<2> st;
  F<4> opts{"1010"};
  F<4> pos{"0101"};
  F<256> name;
  F<1> kind;
  F<3> exit_code{"000"};
  F<4> pointer{"0000"};
  F<2> index{"00"};
};

}  // namespace forms::testing
