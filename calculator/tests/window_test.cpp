// The calculator window on a headless machine: the caller's screen under it, keys,
// clicks, pressed buttons, moving, dragging, the help window and the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator/radedu.h"
#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"

namespace calculator {
namespace {

namespace keys = platform::pc::keys;
using Image = std::array<std::uint8_t, platform::pc::video::screen_bytes>;
using Origin = std::pair<int, int>;

constexpr int window_rows = 18, window_cols = 38;
constexpr Origin home{5, 22};

// Key buttons of the mask "radedu": name, mask position and width (the caption is on
// the middle row).
struct Button {
  std::string_view name;
  int row, col, width;
};
constexpr std::array<Button, 13> buttons{{
    {"hilfe", 1, 27, 6},
    {"ende", 1, 33, 5},
    {"C", 6, 19, 5},
    {"MR", 9, 31, 6},
    {"M+", 15, 31, 6},
    {"7", 6, 3, 5},
    {"8", 6, 8, 5},
    {"1", 12, 3, 5},
    {"2", 12, 8, 5},
    {"+", 15, 25, 5},
    {"=", 15, 15, 9},
    {"\xFB", 9, 19, 5},
    {"%", 12, 19, 5},
}};

const Button& button(std::string_view name) {
  for (const Button& b : buttons)
    if (b.name == name) return b;
  ADD_FAILURE() << "no button " << name;
  return buttons[0];
}

// `utf8` right-aligned in the 21 cells of the display.
std::string blanks_then(std::string_view utf8) {
  const auto cells = static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  return std::string(cells < 21 ? 21 - cells : 0, ' ') + std::string(utf8);
}

// A run as ORDALIS has it: the engine started by the main program's layer, its screen
// under the calculator, the calculator registered under both names.
struct Session {
  explicit Session(bool caller_starts_engine = true) {
    register_radedu(h.machine().programs(), h.machine(), engine);
    if (caller_starts_engine) caller.tmstart();
    // Every cell differs from its neighbours in character and colour.
    for (std::size_t i = 0; i < caller_screen.size(); i += 2) {
      caller_screen[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
      caller_screen[i + 1] = static_cast<std::uint8_t>(0x10 + (i / 2) % 7);
    }
    auto page = h.machine().video().page(0);
    std::copy(caller_screen.begin(), caller_screen.end(), page.begin());
  }

  // F6: the calculator called and released, as the main program does it. True when it
  // returned; false when the script was used up while it waited.
  bool call(std::string_view name = "RADEDU") {
    const auto ended = h.run([&] {
      h.machine().programs().call(name);
      h.machine().programs().cancel(name);
    });
    return !ended.has_value();
  }

  // The script then ends at the first wait that would time out: the screen is what the
  // user sees while the calculator waits.
  void no_idle_time() { h.front_end().idle_budget_cs = 0; }

  [[nodiscard]] Image visible() {
    const auto& v = h.machine().video();
    const auto page = v.page(v.active_page());
    Image img{};
    std::copy_n(page.begin(), img.size(), img.begin());
    return img;
  }

  // The window's origin, found by its title; {0, 0} when it is not on the screen.
  [[nodiscard]] Origin origin() const {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 71; ++c)
        if (h.text(r, c, 10) == "Calculator") return {r, c - 9};
    return {0, 0};
  }

  // Every character outside the window at `o` is the caller's (the window's shadow
  // keeps the characters it darkens).
  [[nodiscard]] ::testing::AssertionResult caller_around(Origin o) {
    const Image now = visible();
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        if (r >= o.first && r < o.first + window_rows && c >= o.second && c < o.second + window_cols) continue;
        const std::size_t i = static_cast<std::size_t>((r - 1) * 80 + c - 1) * 2;
        if (now[i] != caller_screen[i]) return ::testing::AssertionFailure() << "cell " << r << "," << c << " changed";
      }
    return ::testing::AssertionSuccess();
  }

  [[nodiscard]] std::string display(Origin o = home) const { return h.text(o.first + 3, o.second + 3, 21); }
  [[nodiscard]] std::uint8_t display_attr(Origin o = home) const { return h.attr(o.first + 3, o.second + 23); }
  [[nodiscard]] std::string indicator(Origin o = home) const { return h.text(o.first + 2, o.second + 3, 2); }
  [[nodiscard]] std::string memory_mark(Origin o = home) const { return h.text(o.first + 2, o.second + 23, 1); }

  // The attributes of a button's three rows: raised and pressed differ in their edges.
  [[nodiscard]] std::string look(std::string_view name, Origin o = home) const {
    const Button& b = button(name);
    std::string s;
    for (int r = 0; r < 3; ++r) s += h.attrs(o.first + b.row - 1 + r, o.second + b.col - 1, b.width) + " | ";
    return s;
  }

  Session& click(std::string_view name, Origin o = home) {
    const Button& b = button(name);
    h.click(o.first + b.row, o.second + b.col + 1);
    return *this;
  }

  platform::frontends::headless::Headless h;
  forms::Rarevoz engine{h.machine()};
  forms::access::ProgramEngineCalls calls{h.machine(), &engine};
  forms::access::Termpr caller{calls, {}};
  Image caller_screen{};
};

// A button as the window draws it when it opens.
std::string raised(std::string_view name) {
  Session s;
  s.call();
  return s.look(name);
}

TEST(Window, OpensAtRowFiveColumnTwentyTwoOverTheCallersScreen) {
  Session s;
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.origin(), home);
  EXPECT_EQ(s.display(), blanks_then("0"));
  EXPECT_EQ(s.indicator(), "  ");
  EXPECT_EQ(s.memory_mark(), " ");
  EXPECT_TRUE(s.caller_around(home));
}

TEST(Window, EscReturnsAfterTheButtonWaitWithTheCallersScreenBack) {
  Session s;
  s.h.type("12+3=").key(keys::esc);
  EXPECT_TRUE(s.call());
  EXPECT_EQ(s.h.machine().video().active_page(), 0);
  EXPECT_EQ(s.visible(), s.caller_screen);
  EXPECT_TRUE(s.engine.initialised());  // the caller's engine keeps running
}

TEST(Window, EscWaitsForTheButtonWhileEndReturnsAtOnce) {
  Session esc;
  esc.h.key(keys::esc);
  const std::int64_t esc_start = esc.h.clock().monotonic_cs();
  EXPECT_TRUE(esc.call());
  EXPECT_GT(esc.h.clock().monotonic_cs() - esc_start, 30);

  Session end;
  end.click("ende");
  const std::int64_t end_start = end.h.clock().monotonic_cs();
  EXPECT_TRUE(end.call());
  EXPECT_LT(end.h.clock().monotonic_cs() - end_start, 30);
  EXPECT_EQ(end.visible(), end.caller_screen);
}

TEST(Window, EndsTheEngineOnlyWhenItStartedIt) {
  Session s(false);
  s.h.key(keys::esc);
  EXPECT_TRUE(s.call());
  EXPECT_FALSE(s.engine.initialised());
  EXPECT_EQ(s.visible(), s.caller_screen);
}

TEST(Window, TypedKeysCalculate) {
  struct Case {
    std::string_view typed;
    std::string_view display, indicator;
    std::uint8_t attribute;  // of the display: inverse for a result just worked out
  };
  for (const Case& c : {
           Case{"12,5", "12,5", "  ", 0x8e}, Case{"200+10p", "220", "% ", 0x70}, Case{"200-10P", "180", "% ", 0x70},
           Case{"9w", "3", "√ ", 0x70}, Case{"5+3c", "0", "C ", 0x8e}, Case{"7/0=", "7", "= ", 0x70},
           Case{"5-8=*2=", "-6", "= ", 0x70}, Case{"2+3+", "5", "+ ", 0x8e},
           Case{"9999999999*10=", "Numerischer Überlauf!", "  ", 0x8e}, Case{"5-8=W", "Ungültige Eingabe!", "  ", 0x8e},
           Case{"12x#", "12", "  ", 0x8e},  // other characters are ignored
       }) {
    Session s;
    s.h.type(c.typed);
    EXPECT_FALSE(s.call());
    EXPECT_EQ(s.display(), blanks_then(c.display)) << c.typed;
    EXPECT_EQ(s.indicator(), c.indicator) << c.typed;
    EXPECT_EQ(s.display_attr(), c.attribute) << c.typed;
  }
  Session enter;  // Enter is "="
  enter.h.type("2+3").key(keys::enter);
  EXPECT_FALSE(enter.call());
  EXPECT_EQ(enter.display(), blanks_then("5"));
  EXPECT_EQ(enter.indicator(), "= ");
}

TEST(Window, ClickedButtonsActLikeKeys) {
  Session s;
  for (const std::string_view b : {"1", "+", "2", "=", "M+", "C", "MR"}) s.click(b);
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.display(), blanks_then("3"));
  EXPECT_EQ(s.indicator(), "MR");
  EXPECT_EQ(s.memory_mark(), "M");
}

TEST(Window, MemoryKeys) {
  Session s;
  s.h.type("5+3").key(keys::f(8));  // M+
  s.h.type("2").key(keys::f(7));    // M-: 6 in the memory
  s.h.type("C").key(keys::f(6));    // MR
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.display(), blanks_then("6"));
  EXPECT_EQ(s.memory_mark(), "M");

  Session cleared;
  cleared.h.type("4").key(keys::f(8)).key(keys::f(5));  // M+, MC
  EXPECT_FALSE(cleared.call());
  EXPECT_EQ(cleared.indicator(), "MC");
  EXPECT_EQ(cleared.memory_mark(), " ");
  EXPECT_EQ(cleared.display(), blanks_then("4"));
}

TEST(Window, ButtonIsDrawnPressedUntilTheNextKey) {
  const std::string seven = raised("7"), eight = raised("8");
  Session s;
  s.no_idle_time();
  s.h.type("78");
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.look("7"), seven);
  EXPECT_NE(s.look("8"), eight);
  EXPECT_EQ(s.display(), blanks_then("78"));
}

TEST(Window, ButtonComesUpAfterThirtyHundredthsWithoutAKey) {
  const std::string seven = raised("7");
  Session pressed;
  pressed.no_idle_time();
  pressed.h.type("7");
  EXPECT_FALSE(pressed.call());
  EXPECT_NE(pressed.look("7"), seven);

  Session later;
  later.h.front_end().idle_budget_cs = 31;  // the button wait runs out, then the script ends
  later.h.type("7");
  EXPECT_FALSE(later.call());
  EXPECT_EQ(later.look("7"), seven);
}

TEST(Window, KeysPressTheButtonsTheyStandFor) {
  struct Case {
    platform::pc::KeyStroke key;
    std::string_view pressed, not_pressed;
  };
  for (const Case& c : {Case{keys::f(6), "MR", "hilfe"}, Case{keys::f(8), "M+", "MR"}, Case{keys::enter, "=", "+"},
                        Case{keys::typing("w")[0], "\xFB", "%"}, Case{keys::typing("p")[0], "%", "\xFB"},
                        Case{keys::typing("c")[0], "C", "M+"}}) {
    const std::string up = raised(c.pressed), other = raised(c.not_pressed);
    Session s;
    s.no_idle_time();
    s.h.key(c.key);
    EXPECT_FALSE(s.call());
    EXPECT_NE(s.look(c.pressed), up) << c.pressed;
    EXPECT_EQ(s.look(c.not_pressed), other) << c.pressed;
  }
}

TEST(Window, MovesByKeysWithinItsLimits) {
  struct Case {
    platform::pc::KeyStroke key;
    int times;
    Origin at;
  };
  for (const Case& c : {
           Case{keys::f(3), 1, {4, 22}}, Case{keys::f(3), 6, {1, 22}},  // stops at row 1
           Case{keys::f(4), 2, {7, 22}},
           Case{keys::f(4), 6, {8, 22}},  // rows 9 and 10 do not fit: the engine keeps it at row 8
           Case{keys::f(9), 1, {5, 21}}, Case{keys::f(9), 25, {5, 1}},      // stops at column 1
           Case{keys::f(10), 13, {5, 35}}, Case{keys::f(10), 20, {5, 35}},  // stops at column 35
       }) {
    Session s;
    s.h.type("42");
    for (int i = 0; i < c.times; ++i) s.h.key(c.key);
    EXPECT_FALSE(s.call());
    EXPECT_EQ(s.origin(), c.at) << c.times << " times";
    EXPECT_EQ(s.display(c.at), blanks_then("42"));
    EXPECT_TRUE(s.caller_around(c.at));
  }
}

TEST(Window, HelpWindowOverTheCalculatorAndBack) {
  Session help;
  help.h.type("12").key(keys::f(1));
  EXPECT_FALSE(help.call());
  EXPECT_EQ(help.h.text(6, 29, 28), "Die Funktionen des Rechners:");
  EXPECT_EQ(help.h.text(11, 24, 39), "\"F5\"          =>  Löschen des Speichers");
  EXPECT_EQ(help.h.text(22, 38, 11), "ESC:Abbruch");  // caption row of the button at 17,16

  Session back;
  back.h.type("12").key(keys::f(1)).type("7");  // any key closes the help window
  EXPECT_FALSE(back.call());
  EXPECT_EQ(back.display(), blanks_then("12"));
  EXPECT_EQ(back.origin(), home);
  EXPECT_TRUE(back.caller_around(home));

  Session clicked;
  clicked.click("hilfe");
  EXPECT_FALSE(clicked.call());
  EXPECT_EQ(clicked.h.text(6, 29, 28), "Die Funktionen des Rechners:");
}

TEST(Window, HelpFollowsTheWindow) {
  Session s;
  s.h.keys({keys::f(3), keys::f(3), keys::f(9), keys::f(1)});
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.h.text(4, 28, 28), "Die Funktionen des Rechners:");
}

TEST(Window, DragsByItsHandle) {
  Session s;
  s.h.type("42").press(5, 23).move(6, 30).move(3, 10).release(3, 10);
  EXPECT_FALSE(s.call());
  EXPECT_EQ(s.origin(), Origin(3, 10));
  EXPECT_EQ(s.display({3, 10}), blanks_then("42"));
  EXPECT_TRUE(s.caller_around({3, 10}));

  // Holding the pointer still for more than 5 hundredths ends the drag.
  Session still;
  still.h.press(5, 23).move(3, 10).after(12).move(7, 30).release(7, 30);
  EXPECT_FALSE(still.call());
  EXPECT_EQ(still.origin(), Origin(3, 10));
}

TEST(Window, EveryCallStartsAfresh) {
  Session s;
  s.h.type("5").key(keys::f(8)).key(keys::f(4)).key(keys::f(10)).key(keys::esc);
  EXPECT_TRUE(s.call("RADEDU"));
  for (const std::string_view name : program_names) {
    s.h.key(keys::f(6));  // MR: the memory is empty again
    EXPECT_FALSE(s.call(name)) << name;
    EXPECT_EQ(s.origin(), home) << name;
    EXPECT_EQ(s.display(), blanks_then("0")) << name;
    EXPECT_EQ(s.memory_mark(), " ") << name;
  }
}

}  // namespace
}  // namespace calculator
