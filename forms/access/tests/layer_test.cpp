// Start and end, masks in zones, values, redraws and messages, on the headless machine
// with the real engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/access/tests/fixture.h"
#include "platform/pc/input.h"

namespace forms::access {
namespace {

using platform::frontends::headless::Options;
using testing::filler;
using testing::Held;
using testing::mask;
using testing::Program;
using testing::seen_attr;
using testing::seen_row;
namespace keys = platform::pc::keys;

// Shown at "0301", this puts F010 at row 3, column 7 of the screen and F020 one row below; the
// tests read both from offset 6 of the row.
std::vector<std::uint8_t> form() {
  return mask(R"(
    header height 5 width 30
    colour 0x1f
    text 1,1 "Name:"
    entry 1,7 "F010" 12 "Anfang"
    entry 2,7 "F020" 12
    end
  )");
}

Options with_environment(std::vector<std::string> env) {
  Options o;
  o.environment = std::move(env);
  return o;
}

// --- start and end ---

TEST(Start, EngineOptionsComeFromTheEnvironmentWithUpperCasedValues) {
  struct Case {
    std::vector<std::string> env;
    char display;
    char graphic;
  };
  // Only values are upper-cased: "bios" counts, but the name "fddisp" is not recognised. A second
  // '=' ends the value, so "BIOS=egal" is still BIOS, while the leading blank in " FALSE" stops it
  // from matching. A name without '=' leaves the default '1'.
  for (const Case& c :
       {Case{{"FDDISP=bios", "FDGRAPH=False"}, '0', '0'}, Case{{"fddisp=BIOS", "fdgraph=FALSE"}, '1', '1'},
        Case{{"FDDISP=COMPATIBLE", "FDGRAPH=TRUE"}, '1', '1'}, Case{{"FDDISP=BIOS=egal", "FDGRAPH= FALSE"}, '0', '1'},
        Case{{"PATH=/bin", "FDDISP", "FDGRAPH=falsch"}, '1', '1'}}) {
    Program p({}, with_environment(c.env));
    p.tm.tmstart();
    EXPECT_TRUE(p.tm.ok()) << c.env[0];
    EXPECT_EQ(p.tm.start_flag, 'J');
    EXPECT_EQ(p.tm.options[0], c.display) << c.env[0];
    EXPECT_EQ(p.tm.options[3], c.graphic) << c.env[0];
    EXPECT_TRUE(p.engine.initialised());
  }
}

TEST(Start, AProgramCalledLaterWorksWithTheRunningEngineAndDoesNotEndIt) {
  Program p;
  p.tm.tmstart();
  // A second layer on the same engine, as a called program has. Its start flag stays blank because
  // the engine was already running, and so its tmend leaves the engine up; the layer whose flag is
  // 'J' ends it.
  Termpr called(p.calls, p.list);
  // A value other than "01", to show that tmstart resets the zone even when it does not start the
  // engine.
  called.zone_number = "05";
  called.tmstart();
  EXPECT_EQ(called.start_flag, ' ');
  EXPECT_EQ(called.zone_number, "01");
  called.tmend();
  EXPECT_TRUE(p.engine.initialised());
  p.tm.tmend();
  EXPECT_FALSE(p.engine.initialised());
}

TEST(Start, WithoutAnEngineTheRunEndsWithTheReturnCode) {
  platform::frontends::headless::Headless h;
  // The null engine stands for one that could not be loaded. tmstart then ends the run, which
  // h.run catches and hands back with the exit code.
  ProgramEngineCalls calls(h.machine(), nullptr);
  Termpr tm(calls, {});
  tm.return_code = 7;
  const auto ended = h.run([&] { tm.tmstart(); });
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exit_code, 7);
  EXPECT_NE(h.machine().console().transcript().find("RAREVOZ nicht ladbar!"), std::string::npos);
}

TEST(Start, TmendWithoutAStartIsHarmless) {
  Program p;
  p.tm.tmend();
  EXPECT_FALSE(p.engine.initialised());
}

// --- masks in zones ---

TEST(Masks, TenMasksOf819BytesFitAndReloadingAZoneAppendsIt) {
  // The filler adds an end-of-mask blank that the zone's length does not count, hence 819 and not
  // 820.
  Program p({{"m819", filler(819)}});
  p.tm.mask_name = "m819";
  for (unsigned z = 1; z <= 10; ++z) {
    p.tm.set_zone(z);
    p.tm.tmloadmask();
    EXPECT_EQ(p.tm.zone(z).start, 1 + 819 * (z - 1)) << z;
    EXPECT_EQ(p.tm.zone(z).length, 819);
  }
  // The end is one past the last byte: zone 10 starts at 1 + 819 * 9 = 7372, and 7372 + 819 =
  // 8191.
  EXPECT_EQ(p.tm.zone(10).end(), 8191u);
  p.tm.set_zone(3);
  p.tm.tmloadmask();
  // Reloading takes the old bytes of zone 3 out first, so later zones move down by 819: zone 4
  // from 2458 to 1639, zone 10 from 7372 to 6553. The mask then goes in behind them at 7372.
  EXPECT_EQ(p.tm.zone(3).start, 7372);
  EXPECT_EQ(p.tm.zone(4).start, 1639);
  EXPECT_EQ(p.tm.zone(10).start, 1 + 819 * 8);
  // The engine is not started here, so a refusal would have been written to the console.
  EXPECT_TRUE(p.h.machine().console().transcript().empty());
}

TEST(Masks, RefusedMasksAreReportedOnTheStatusLineAndLeaveTheZoneEmpty) {
  struct Case {
    std::string name;
    std::string message;
  };
  // The first mask has 4096 bytes and fits once but not twice; the second is nothing but blanks
  // and so has no content.
  Program p({{"gross", filler(4096, false)}, {"leer", std::vector<std::uint8_t>(30, ' ')}});
  p.tm.tmstart();
  p.tm.set_zone(1);
  p.tm.mask_name = "gross";
  p.tm.tmloadmask();
  ASSERT_EQ(p.tm.zone(1).length, 4096);
  for (const Case& c : {Case{"gross", "TERMPR: Pufferüberlauf. Maske nicht ladbar!"},
                        Case{"leer", "TERMPR: Maske ungültig!"}, Case{"fehlt", "Maske: 'fehlt' nicht gefunden"}}) {
    // Each message waits for a key. The script must hold one beforehand, and script_done below
    // shows that the message took it.
    p.h.key(keys::character('x'));
    p.tm.set_zone(2);
    p.tm.mask_name = c.name;
    p.tm.mask_position = "0303";
    p.tm.tmloadmask();
    EXPECT_EQ(seen_row(p.h, 25), c.message) << c.name;
    // Text and attribute come from the frame shown during the wait, since the message is gone from
    // the page by now.
    EXPECT_EQ(seen_attr(p.h, 25, 1), 0x4C) << c.name;
    EXPECT_TRUE(p.h.front_end().script_done()) << c.name;
    EXPECT_TRUE(p.tm.zone(2).empty()) << c.name;
    // Name and position are kept all the same.
    EXPECT_EQ(p.tm.zone(2).name, c.name);
    EXPECT_EQ(p.tm.zone(2).position, "0303");
    EXPECT_TRUE(p.tm.value.is_blank());
  }
  EXPECT_EQ(p.tm.zone(1).start, 1);
}

TEST(Masks, AMaskThatDoesNotFitIsShownAtTheCorrectedPositionWhichTheZoneKeeps) {
  Program p({{"hoch", mask(R"(
    header height 10 width 20 flags 0x40 attribute 0x30
    text 1,1 "oben"
    end
  )")}});
  p.tm.tmstart();
  p.show(1, "hoch", "2001");
  EXPECT_TRUE(p.tm.ok());
  // Ten rows from row 20 would reach row 29. The last start that fits 25 rows is 25 - 10 + 1 = 16,
  // and the column stays.
  EXPECT_EQ(p.tm.zone(1).position, "1601");
  EXPECT_EQ(p.h.page_row(0, 16).substr(0, 4), "oben");
}

TEST(Masks, ClosingAZoneRedrawsTheOthersInZoneOrder) {
  Program p({{"grund", mask(R"(
                header height 24 width 80 flags 0x40
                text 5,5 "unten"
                text 10,5 "links"
                end
              )")},
             {"fenster", mask(R"(
                header height 3 width 20 flags 0x40 attribute 0x70
                text 2,2 "zwei"
                end
              )")},
             {"drei", mask(R"(
                header height 3 width 10 flags 0x40 attribute 0x70
                text 2,2 "drei"
                end
              )")}});
  p.tm.tmstart();
  // The first mask fills the screen and the other two lie over its texts. Zone 3 is shown before
  // zone 2, so the order of showing differs from the zone order.
  p.show(1, "grund", "0101");
  p.show(3, "drei", "0402");
  p.show(2, "fenster", "0902");
  ASSERT_EQ(p.h.page_row(0, 10).substr(0, 8), "  zwei  ");

  p.tm.set_zone(2);
  p.tm.tmclosemask();
  EXPECT_EQ(p.h.page_row(0, 10).substr(0, 9), "    links");
  // Zone 3 is drawn after zone 1, over its text.
  EXPECT_EQ(p.h.page_row(0, 5).substr(0, 9), "  drei   ");
  EXPECT_TRUE(p.tm.zone(2).name.is_blank());
  // Closing blanks the name but keeps the mask's bytes in the pool; the length is the compiled
  // size less the end blank. The zone number must also survive the redraw of the other zones.
  EXPECT_EQ(p.tm.zone(2).length, p.held[1].bytes.size() - 1);
  EXPECT_EQ(p.tm.zone_number, "02");
}

// --- values ---

TEST(Values, PutGetAndShowByFieldName) {
  Program p({{"form", form()}});
  p.tm.tmstart();
  p.show(1, "form", "0301");
  p.tm.field_name = "F020";
  // The value holds code page 437 bytes, where 0x81 is the letter ü.
  p.tm.value = "M\x81ller";
  p.tm.tmputvalue();
  EXPECT_TRUE(p.tm.ok());
  EXPECT_EQ(p.h.page_row(0, 4).substr(6, 12), "            ");  // not shown yet
  // Blanked so that the next check can only pass if the value really comes back from the mask.
  p.tm.value.blank();
  p.tm.tmgetvalue();
  EXPECT_EQ(p.tm.value, "M\x81ller");

  p.tm.field_name = "F010";
  p.tm.tmgetvalue();
  EXPECT_EQ(p.tm.value, "Anfang");
  p.tm.value = "Schmidt";
  // The colour set here replaces the mask's own 0x1f for the value shown while tmcoloron is in
  // force.
  p.tm.set_colour(0x4E);
  p.tm.tmcoloron();
  p.tm.tmshowvalue();
  EXPECT_TRUE(p.tm.ok());
  EXPECT_EQ(p.h.page_row(0, 3).substr(6, 12), "Schmidt     ");
  EXPECT_EQ(p.h.machine().video().attr_at(0, 3, 7), 0x4E);
  p.tm.tmcoloroff();
}

TEST(Values, AFieldNotInTheMaskIsAnEngineErrorWithStatus99) {
  Program p({{"form", form()}});
  p.tm.tmstart();
  p.show(1, "form", "0301");
  // Answers the error message that the next failing call puts on the status line; without it the
  // wait would use up the script and end the run.
  p.h.key(keys::enter);
  p.tm.field_name = "F999";
  p.tm.value = "x";
  p.tm.tmshowvalue();
  EXPECT_EQ(p.tm.status, "99");
  EXPECT_EQ(seen_row(p.h, 25), "RAREVOZ ERROR: 05/F999");
  p.h.key(keys::enter);
  // A leftover value, to show that a failed read blanks it and does not pass old text off as the
  // field's.
  p.tm.value = "alt";
  p.tm.tmgetvalue();
  EXPECT_EQ(p.tm.status, "99");
  EXPECT_TRUE(p.tm.value.is_blank());
}

// --- the zone number ---

TEST(ZoneNumber, OutsideOneToTenIsRefusedByEveryOperation) {
  using Op = void (Termpr::*)();
  const std::vector<std::pair<const char*, Op>> ops = {
      {"tmloadmask", &Termpr::tmloadmask}, {"tmshowmask", &Termpr::tmshowmask}, {"tmshowvalue", &Termpr::tmshowvalue},
      {"tmputvalue", &Termpr::tmputvalue}, {"tmgetvalue", &Termpr::tmgetvalue}, {"tmclosemask", &Termpr::tmclosemask},
      {"tmentry", &Termpr::tmentry},       {"tmwaitkey", &Termpr::tmwaitkey},   {"tmpointer", &Termpr::tmpointer}};
  Program p({{"form", form()}});
  p.tm.tmstart();
  p.show(1, "form", "0101");
  // A copy of the whole pool, compared at the end to show that no refused operation changed a
  // zone.
  const ZonePool before = p.tm.zones();
  // Besides numbers out of range, "1 " and "-1" cover zone texts that are not two digits.
  for (const char* zone : {"11", "00", "99", "1 ", "-1"}) {
    for (const auto& [name, op] : ops) {
      // One key for the message alone. An entry or key wait that went on after the refusal would
      // find the script empty and end the run.
      p.h.key(keys::character('x'));
      p.tm.zone_number = zone;
      p.tm.mask_name = "form";
      p.tm.field_name = "F010";
      (p.tm.*op)();
      EXPECT_EQ(p.tm.status, "99") << name << " " << zone;
      EXPECT_EQ(p.tm.key_number, "01") << name << " " << zone;
      EXPECT_EQ(seen_row(p.h, 25), "TERMPR: Zonenbereich überschritten!") << name << " " << zone;
      EXPECT_TRUE(p.h.front_end().script_done()) << name << " " << zone;
    }
  }
  // zone() counts from 1, entry() from 0.
  for (unsigned z = 1; z <= zone_count; ++z) EXPECT_EQ(p.tm.zone(z), before.entry(z - 1)) << z;
}

// --- messages ---

TEST(Messages, TheStatusLineWaitsThroughTimeOutsForAKey) {
  Program p({{"form", form()}});
  p.tm.tmstart();
  p.show(1, "form", "0101");
  // The time-out of 10 hundredths passes several times before the first key arrives after 95, and
  // the message must stay up through all of them.
  p.tm.timeout = "0010";
  p.h.after(95).key(keys::character('x')).key(keys::character('y'));
  const auto t0 = p.h.machine().time_of_day_cs();
  p.tm.value = "Hallo";
  p.tm.tmmessage();
  EXPECT_GE(p.h.machine().time_of_day_cs() - t0, 95);
  EXPECT_EQ(seen_row(p.h, 25), "Hallo");
  EXPECT_TRUE(p.tm.value.is_blank());
  // The page is read after the call and is blank again, while seen_row above shows the frame from
  // during the wait.
  EXPECT_EQ(p.h.page_row(0, 25), std::string(80, ' '));
  // Only the first key was taken.
  p.tm.timeout = "0000";
  p.tm.tmwaitkey();
  EXPECT_EQ(p.tm.value[0], 'y');
}

TEST(Messages, GoToThePlainConsoleWhenTheEngineCannotShowThem) {
  Program p({{"form", form()}});
  // The engine was never started, so the message goes to the console, yet it still waits for this
  // key.
  p.h.key(keys::character('x'));
  p.tm.zone_number = "12";
  p.tm.tmshowmask();
  EXPECT_EQ(p.tm.status, "99");
  // The literal is split because the 'b' and 'e' that follow are hex digits and would be read as
  // part of the \x81 escape.
  EXPECT_EQ(p.h.machine().console().transcript(),
            "TERMPR: Zonenbereich \x81"
            "berschritten!\r\n");
  EXPECT_TRUE(p.h.front_end().script_done());
}

// --- waits ---

TEST(Delay, ElapsesAfterMoreThanTheWaitLengthAndAtMidnight) {
  Program p;
  p.tm.delay_cs = 30;
  p.tm.tmdelaystart();
  // Exactly 30 hundredths is not yet enough; the flag turns to "01" at 31. The waiting form below
  // therefore also takes 31.
  p.h.clock().advance(30);
  p.tm.tmdelaycheck();
  EXPECT_EQ(p.tm.delay_flag, "00");
  p.h.clock().advance(1);
  p.tm.tmdelaycheck();
  EXPECT_EQ(p.tm.delay_flag, "01");

  p.tm.tmdelaystart();
  const auto t0 = p.h.clock().monotonic_cs();
  p.tm.tmdelaywait();
  EXPECT_EQ(p.tm.delay_flag, "01");
  EXPECT_EQ(p.h.clock().monotonic_cs() - t0, 31);

  p.h.clock().set_local_time({2026, 12, 20, 23, 59, 59, 95});
  p.tm.tmdelaystart();
  // Only 7 hundredths have passed, fewer than the 30 asked for, but the time of day is now lower
  // than at the start. That counts as elapsed, so a wait cannot hang over midnight.
  p.h.clock().set_local_time({2026, 12, 21, 0, 0, 0, 2});
  p.tm.tmdelaycheck();
  EXPECT_EQ(p.tm.delay_flag, "01");
}

}  // namespace
}  // namespace forms::access
