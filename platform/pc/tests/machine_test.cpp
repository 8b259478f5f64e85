/*
 * Exercises the machine's parts from the side of a program: keyboard, mouse, clock, video, console
 * and program calls. Tests that need a whole machine build their own Headless front end, script
 * keys and clicks on it and then read them back through the drivers, so no state passes from one
 * test to the next. Time is virtual, which lets the waits be checked to the exact hundredth of a
 * second. The video adapter, program registry and module loader are tested on their own.
 */
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include "platform/frontends/headless/headless.h"

namespace platform::pc {

using runtime::Program;
namespace {

using frontends::headless::Headless;

TEST(Keyboard, KeysAndMouseEventsArriveInOrder) {
  Headless h;
  auto& m = h.machine();
  ASSERT_EQ(m.mouse().reset(), 0xFFFF);
  // The click arrives as two events, a press and a release, so two mouse reads lie between the two
  // keys.
  h.key(keys::character('a')).click(3, 5).key(keys::f(1));

  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  EXPECT_EQ(m.keyboard().check(), std::uint16_t{'a'});
  EXPECT_EQ(m.keyboard().read(), std::uint16_t{'a'});
  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  EXPECT_FALSE(m.keyboard().check());  // the press is in front of F1
  auto s = m.mouse().read();
  EXPECT_EQ(s.buttons, 1);
  // Column 5 starts at (5 - 1) * 8 = 32 and row 3 at (3 - 1) * 8 = 16.
  EXPECT_EQ(s.x, 4 * 8);
  EXPECT_EQ(s.y, 2 * 8);
  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  EXPECT_EQ(m.mouse().read().buttons, 0);
  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  // F1 has no character: the low byte is 0 and the scan code 3Bh stands in the high byte.
  EXPECT_EQ(m.keyboard().read(), std::uint16_t{0x3B << 8});
}

TEST(Mouse, AFinerPositionAndTheDevicesMotionReachTheDriver) {
  Headless h;
  auto& m = h.machine();
  ASSERT_EQ(m.mouse().reset(), 0xFFFF);
  m.mouse().motion();
  // Pixel 100, scan line 50 of the window: cell 4, 12; driver 88, 25.
  m.input().push(MouseEvent{MouseAction::move, 0, 4, 12, MouseDetail{88, 25, -7, 30}});
  m.input().push(MouseEvent{MouseAction::press, 1, 4, 12, MouseDetail{700, 250, 2, 0}});
  auto s = m.mouse().read();
  EXPECT_EQ(s.x, 88);
  EXPECT_EQ(s.y, 25);
  s = m.mouse().read();
  EXPECT_EQ(s.buttons, 1);
  EXPECT_EQ(s.x, 639);  // kept on the driver's screen
  EXPECT_EQ(s.y, 199);
  const auto motion = m.mouse().motion();
  // The device's own mickeys are summed, -7 + 2 across and 30 + 0 down; neither the jump in
  // position nor its clamping enters into them.
  EXPECT_EQ(motion.dx, -5);
  EXPECT_EQ(motion.dy, 30);
}

TEST(Keyboard, MouseEventsAreDroppedWithoutADriverReset) {
  Headless h;
  h.click(1, 1).key(keys::enter);
  auto& m = h.machine();
  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  ASSERT_TRUE(m.wait_for_input(std::nullopt));
  // No reset() was made, so the click in front must not hide Enter (scan code 1Ch, character 0Dh).
  EXPECT_EQ(m.keyboard().check(), std::uint16_t{0x1C0D});
}

TEST(Keyboard, ReadingInsTogglesTheInsertLockAndShowsHeldKeys) {
  Headless h;
  h.key(keys::ins).key(keys::shift_ins).key(keys::character('x'));
  auto& kb = h.machine().keyboard();
  kb.read();
  EXPECT_EQ(kb.shift_flags(), shift::insert_lock);
  kb.read();
  // The second Ins switches the lock off again, which leaves just the shift held with that key.
  EXPECT_EQ(kb.shift_flags(), shift::left_shift);
  kb.read();
  EXPECT_EQ(kb.shift_flags(), 0);
}

TEST(Machine, TimeOutsRunOnTheVirtualClockWithoutSleeping) {
  Headless h;
  auto& m = h.machine();
  const auto t0 = m.time_of_day_cs();
  EXPECT_FALSE(m.wait_for_input(50));
  EXPECT_EQ(m.time_of_day_cs() - t0, 50);
  h.after(30).key(keys::esc);
  EXPECT_FALSE(m.wait_for_input(20));  // 20 of the 30 pass, no key yet
  EXPECT_TRUE(m.wait_for_input(20));
  // 50 + 20 + 10: the second wait ends as soon as the key is due, not after its full 20.
  EXPECT_EQ(m.time_of_day_cs() - t0, 80);
  m.pause(100);
  EXPECT_EQ(m.time_of_day_cs() - t0, 180);
}

TEST(Machine, AUsedUpScriptEndsTheRun) {
  Headless h;
  // The script is empty, so no key could ever end this wait; the run has to be ended instead.
  auto ended = h.run([&] { h.machine().keyboard().read(); });
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exit_code, frontends::headless::script_exhausted_exit_code);
}

TEST(Machine, ClockCarriesOverMidnight) {
  Headless h{frontends::headless::Options{{2026, 12, 31, 23, 59, 59, 90}}};
  // 59.90 s plus 20 hundredths is 0.10 s past midnight, which carries through day, month and year.
  h.clock().advance(20);
  const LocalTime t = h.machine().now();
  EXPECT_EQ(date_yymmdd(t), "270101");
  EXPECT_EQ(time_hhmmsscc(t), "00000010");
}

TEST(Video, ModesAndPages) {
  VideoAdapter v;
  EXPECT_EQ(v.segment(), std::optional<std::uint16_t>{video::colour_segment});
  v.set_mode(video::mode_mono_text);
  EXPECT_EQ(v.segment(), std::optional<std::uint16_t>{video::mono_segment});
  v.set_mode(0x13);
  EXPECT_FALSE(v.segment());
  v.set_mode(3);
  v.set_cursor(1, {24, 79});
  // The cursor is 0-based, so {24, 79} is the last cell, read below as 25, 80. Just one of the
  // five characters fits.
  v.write_char_attr(1, 'Z', 0x4C, 5);  // stops at the end of the page
  EXPECT_EQ(v.char_at(1, 25, 80), 'Z');
  EXPECT_EQ(v.attr_at(1, 25, 80), 0x4C);
  // 80 * 25 cells of 2 bytes make 4000, so this is the first byte after the visible cells of page
  // 1.
  EXPECT_EQ(v.memory()[video::page_bytes + 4000], 0x20);  // past the screen bytes: untouched
  EXPECT_EQ(v.char_at(0, 25, 80), ' ');
}

TEST(Console, WritesAndScrolls) {
  Headless h;
  auto& con = h.machine().console();
  for (int i = 0; i < 26; ++i) con.write_line("Zeile " + std::to_string(i));
  EXPECT_EQ(h.text(1, 1, 7), "Zeile 2");
  EXPECT_EQ(h.text(24, 1, 8), "Zeile 25");
}

class Counter final : public Program {
 public:
  // The result counts the calls on this one object, so a 1 tells the test that a new object was
  // made.
  int call(std::span<char> p) override {
    if (!p.empty()) p[0] = 'X';
    return ++calls;
  }
  int calls = 0;
};

TEST(Programs, CallByNameKeepsDataUntilReleased) {
  ProgramRegistry reg;
  reg.add("RADEDU", [] { return std::make_unique<Counter>(); });
  char field[1] = {' '};
  EXPECT_EQ(reg.call("RADEDU", field), 1);
  EXPECT_EQ(field[0], 'X');
  EXPECT_EQ(reg.call("RADEDU"), 2);
  reg.cancel("RADEDU");
  // cancel() dropped the object, so the factory runs again and the count restarts.
  EXPECT_EQ(reg.call("RADEDU"), 1);
  // Names are matched with their case, and an unknown one gives nullopt.
  EXPECT_EQ(reg.call("radedu"), std::nullopt);
}

TEST(Programs, AMissingModuleCannotBeLoaded) {
  ModuleLoader loader{std::filesystem::temp_directory_path()};
  char block[170] = {};
  EXPECT_EQ(loader.call("pictoaid.dle", nullptr, block), std::nullopt);
  EXPECT_EQ(loader.call("../etc/passwd", nullptr, block), std::nullopt);
}

}  // namespace
}  // namespace platform::pc
