// Calling the engine through its C entry table, as a loaded module does.
#include "forms/engine/entry_table.h"

#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

class EntryTable : public EngineTest {};

// The host wraps the fixture's engine e, so calls through the table act on the same engine and
// screen that the test inspects directly.
TEST_F(EntryTable, ModulesCallTheRunningEngineByName) {
  EntryHost host(e, h.machine());
  const OrdalisEngineEntries* t = &host.table();
  EXPECT_EQ(t->size, sizeof(OrdalisEngineEntries));
  // Starts as "xx" so that the "00" below can only have been written by the call.
  char status[2] = {'x', 'x'};
  char options[4] = {'1', '0', '1', '0'};
  // find gives an untyped entry, so it must be cast to the exact signature before the call;
  // t->host goes first each time.
  reinterpret_cast<OrdalisRarevoz>(t->find(t, "rarevoz"))(t->host, status, options);
  EXPECT_EQ(std::string(status, 2), "00");
  EXPECT_TRUE(e.initialised());

  auto m = mask_of(R"(
    header height 3 width 20
    colour 0x1e
    entry 2,3 "F010" 8 "Hilfe"
    end)");
  // Row 5, column 10 is where the form's cell 1,1 lands, so the entry at 2,3 appears at row 5+2-1
  // = 6, column 10+3-1 = 12.
  char position[4] = {'0', '5', '1', '0'};
  const auto show = reinterpret_cast<OrdalisFdShowForm>(t->find(t, "fdshowform"));
  ASSERT_EQ(show, reinterpret_cast<OrdalisFdShowForm>(t->fdshowform));
  show(t->host, status, position, m.data(), m.size());
  EXPECT_EQ(std::string(status, 2), "00");
  EXPECT_EQ(h.text(6, 12, 5), "Hilfe");

  // The engine's own table knows the names by their first 8 characters.
  F<256> n;
  F<1> k;
  F<2> idx("00");
  // Cell "0613" is one column right of the field's start at column 12, hence entry index "01".
  reinterpret_cast<OrdalisFdTestPosition>(t->find(t, "fdtestpo"))(t->host, status, position, m.data(), m.size(), "0613",
                                                                  n.b.data(), idx.b.data(), k.b.data());
  EXPECT_EQ(std::string(status, 2), "00");
  EXPECT_EQ(n.trimmed(), "F010");
  EXPECT_EQ(idx.str(), "01");

  F<80> v;
  t->fdgetvalue(t->host, status, m.data(), m.size(), v.b.data());
  EXPECT_EQ(v.trimmed(), "Hilfe");
  t->fdgetvalue(t->host, status, nullptr, 0, v.b.data());  // no mask: a bad record, nothing read
  EXPECT_EQ(std::string(status, 2), "02");

  EXPECT_EQ(t->find(t, "fdnothing"), nullptr);
  EXPECT_EQ(t->find(t, ""), nullptr);
  EXPECT_EQ(t->find(t, nullptr), nullptr);
  // The names go through std::string because find takes a zero-terminated string.
  for (std::string_view entry : {"fdend", "fd2ndend", "fdexp", "fdsetbou", "fdchoice", "fdreadenv", "fdfindobject"})
    EXPECT_NE(t->find(t, std::string(entry).c_str()), nullptr) << entry;
}

}  // namespace
}  // namespace forms::testing
