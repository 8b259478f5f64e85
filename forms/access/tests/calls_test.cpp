// The layer's two kinds of engine calls: the engine called directly, and the caller's
// engine reached through the C entry table as a loaded module reaches it.
#include <gtest/gtest.h>

#include <string>

#include "forms/access/module_calls.h"
#include "forms/access/tests/fixture.h"
#include "forms/engine/entry_table.h"
#include "platform/pc/input.h"

namespace forms::access {
namespace {

using testing::mask;
using testing::Program;
namespace keys = platform::pc::keys;

std::vector<std::uint8_t> form() {
  return mask(R"(
    header height 8 width 30 flags 0x40 attribute 0x1f frame single
    entry 2,2 "F010" 10
    choice 3,2 "F020" check "N"
    button 4,12 "#F2" " F2 "
    end
  )");
}

// One entry with typing, a click on the check box and a click on the button; the codes,
// the value and the screen afterwards.
struct Outcome {
  std::string codes, value, screen;
};

Outcome run_entry(Program& p, Termpr& tm) {
  tm.set_zone(1);
  tm.mask_name = "form";
  tm.mask_position = "0510";
  tm.tmloadmask();
  tm.tmshowmask();
  p.h.type("Hilfe").click(7, 11);
  tm.field_name = "F010";
  tm.tmentry();
  Outcome o;
  o.codes = std::string(tm.key_number.view()) + "/" + std::string(tm.hit_object_name.trimmed());
  p.h.click(9, 23);
  for (int i = 0; i < 2; ++i) {  // the release of the first click, then the button
    tm.tmentry();
    o.codes += " " + std::string(tm.key_number.view());
  }
  o.value = tm.value.str();
  o.screen = p.h.screen();
  return o;
}

TEST(EngineCalls, TheLayerThroughTheEntryTableWorksAsWithTheEngineCalledDirectly) {
  Program direct({{"form", form()}});
  direct.tm.tmstart();
  const Outcome expected = run_entry(direct, direct.tm);
  EXPECT_EQ(expected.codes, "99/F020 98 09");
  EXPECT_EQ(expected.value, "Hilfe");

  // The table of this build, and one of an earlier build whose `find` knows the entry
  // points alone: there the layer makes the calls the named lookup stands for.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier table" : "this build's table");
    Program caller({{"form", form()}});
    caller.tm.tmstart();
    EntryHost host(caller.engine, caller.h.machine());
    OrdalisEngineEntries table = host.table();
    if (earlier)
      table.find = [](const OrdalisEngineEntries* t, const char* name) {
        return std::string_view(name) == "find_named" ? nullptr : find_entry(*t, name);
      };
    ModuleEngineCalls calls(table);
    Termpr module_layer(calls, caller.list);
    module_layer.tmstart();  // finds the caller's engine running
    EXPECT_EQ(module_layer.start_flag, ' ');
    const Outcome seen = run_entry(caller, module_layer);
    EXPECT_EQ(seen.codes, expected.codes);
    EXPECT_EQ(seen.value, expected.value);
    EXPECT_EQ(seen.screen, expected.screen);
    EXPECT_FALSE(host.ended());
  }
}

TEST(EngineCalls, ARunEndingInsideAnEntryTravelsAsAStatusAndIsRethrownOnTheCallersSide) {
  Program caller;
  caller.tm.tmstart();
  EntryHost host(caller.engine, caller.h.machine());
  const OrdalisEngineEntries& t = host.table();
  ModuleEngineCalls calls(t);
  Text<2> st;
  Text<1> value;
  Text<3> function, exit_code;
  Text<4> pointer;
  // The script is used up: the wait ends the run, which unwinds only the module's side.
  EXPECT_THROW(calls.fdgetkey(st.span(), Text<4>("0000").span(), value.span(), function.span(), exit_code.span(),
                              pointer.span()),
               CallerRunEnded);
  EXPECT_TRUE(host.ended());
  EXPECT_EQ(st, "99");
  // Later entries do nothing and say the same.
  char raw[2] = {'0', '0'};
  EXPECT_EQ(t.fdhidescreen(t.host, raw), ORDALIS_RUN_ENDED);
  EXPECT_EQ(std::string(raw, 2), "99");
  EXPECT_EQ(t.pause(t.host, 5), ORDALIS_RUN_ENDED);
  try {
    host.rethrow_if_ended();
    ADD_FAILURE() << "the end of the run was not rethrown";
  } catch (const platform::pc::RunEnded& e) {
    EXPECT_EQ(e.exit_code, platform::frontends::headless::script_exhausted_exit_code);
  }
}

TEST(EngineCalls, TheMachineThroughTheTable) {
  Program caller;
  caller.tm.tmstart();
  EntryHost host(caller.engine, caller.h.machine());
  ModuleEngineCalls calls(host.table());
  const std::int32_t before = calls.time_of_day_cs();
  EXPECT_EQ(before, caller.h.machine().time_of_day_cs());
  calls.pause(40);
  EXPECT_EQ(calls.time_of_day_cs(), before + 40);
  calls.console_line("Hilfe f\x81r alle");
  EXPECT_EQ(caller.h.machine().console().transcript(), "Hilfe f\x81r alle\r\n");
  caller.h.key(keys::character('j'));
  EXPECT_EQ(calls.console_read(), 'j');
  // A module calls no modules of its own, and cannot end its caller's run.
  Text<170> block;
  EXPECT_FALSE(calls.call_module("pictoaid.dle", block.span()));
  EXPECT_THROW(calls.end_run(3), CallerRunEnded);
  EXPECT_FALSE(host.ended());
}

TEST(EngineCalls, ATableShorterThanTheModuleNeedsCountsAsNoEngine) {
  Program caller;
  caller.tm.tmstart();
  EntryHost host(caller.engine, caller.h.machine());
  OrdalisEngineEntries old = host.table();
  old.size = offsetof(OrdalisEngineEntries, time_of_day);
  ModuleEngineCalls calls(old);
  EXPECT_FALSE(calls.engine_loaded());
  Text<2> st;
  calls.fdfindstart(st.span());
  EXPECT_EQ(st, "99");
}

}  // namespace
}  // namespace forms::access
