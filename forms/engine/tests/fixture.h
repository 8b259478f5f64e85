#pragma once
// Test fixture for the engine: a headless machine, one engine over it, fixed-width
// parameter fields and masks compiled from their source text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/mask.h"
#include "forms/engine/rarevoz.h"
#include "forms/maskc/maskc.h"
#include "platform/frontends/headless/headless.h"
#include "platform/runtime/cp437.h"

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

// A fixture mask from its source text (tools/README.md).
[[nodiscard]] inline std::vector<std::uint8_t> mask_of(std::string_view source, std::size_t max_text = 80) {
  return maskc::compile_or_die(source, {.max_text = max_text});
}

// printf-style text, for sources with values from case tables.
template <class... A>
[[nodiscard]] std::string format(const char* f, A... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(platform::frontends::headless::Options o = {}) : h(std::move(o)), e(h.machine()) {}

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
    return platform::runtime::cp437::to_utf8(std::string_view(reinterpret_cast<const char*>(m.data()) + offset, n));
  }

  platform::frontends::headless::Headless h;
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
