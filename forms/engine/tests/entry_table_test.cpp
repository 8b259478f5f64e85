// Calling the engine through its C entry table, as a loaded module does.
#include "forms/engine/entry_table.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

// The table as the modules of earlier builds were compiled against it, written out: the
// table made from the list of entry points must be the same, type for type and place for
// place.
namespace earlier {
using U8 = std::uint8_t;
using Size = std::size_t;
// A module has the member positions compiled in, so a member that moves would make it call the
// wrong function. extern "C" gives the pointers C language linkage, which the standard counts as
// part of a function's type. Masks travel as an address and a size, because C has no span.
extern "C" struct Entries {
  Size size;
  void* host;
  int (*rarevoz)(void*, char* status, char* options);
  int (*fdend)(void*, char* status);
  int (*fd2ndend)(void*, char* status);
  int (*fdexp)(void*);
  int (*fdsetbou)(void*, char* status, const char* bounds);
  int (*fdsetkey)(void*, char* status, const char* key, const char* extended, const char* function);
  int (*fdgetkey)(void*, char* status, const char* timeout, char* value, char* function, char* exit_code,
                  char* pointer);
  int (*fdgetcolor)(void*, char* status, char* attribute);
  int (*fdsetcolor)(void*, char* status, const char* attribute);
  int (*fdputvalue)(void*, char* status, U8* mask, Size mask_size, const char* value);
  int (*fdgetvalue)(void*, char* status, U8* mask, Size mask_size, char* value);
  int (*fdshowfield)(void*, char* status, U8* mask, Size mask_size);
  int (*fdbutdown)(void*, char* status, char* position, U8* mask, Size mask_size, const char* name);
  int (*fdclearkey)(void*, char* status);
  int (*fdfindsobj)(void*, char* status);
  int (*fdfindobject)(void*, char* status, char* position, U8* mask, Size mask_size, char* pointer, char* name,
                      char* kind, char* first_index, char* last_index, char* length, char* attribute);
  int (*fdfindstart)(void*, char* status);
  int (*fdfindnext)(void*, char* status, char* position, U8* mask, Size mask_size, char* name, char* kind);
  int (*fduserentry)(void*, char* status, const char* timeout, char* position, U8* mask, Size mask_size,
                     const char* name, char* exit_code, char* pointer, char* entry_index, char* kind);
  int (*fdshowrest)(void*, char* status, char* position, U8* mask, Size mask_size);
  int (*fdshowform)(void*, char* status, char* position, U8* mask, Size mask_size);
  int (*fdhidescreen)(void*, char* status);
  int (*fdshowscreen)(void*, char* status);
  int (*fdtestposition)(void*, char* status, char* position, U8* mask, Size mask_size, const char* pointer, char* name,
                        char* entry_index, char* kind);
  int (*fdchoice)(void*, char* status, const char* timeout, const char* definition, char* choice);
  int (*fdgetscreen)(void*, char* status, U8* image);
  int (*fdputscreen)(void*, char* status, const U8* image);
  int (*fdstartenv)(void*, char* status);
  int (*fdreadenv)(void*, char* status, char* line);
  // find takes the table itself, not the host pointer that the other functions take first.
  OrdalisEngineEntry (*find)(const OrdalisEngineEntries* table, const char* name);
  int (*time_of_day)(void*, std::int32_t* hundredths);
  int (*console_write)(void*, const char* text, Size size);
  int (*console_read)(void*, unsigned char* character);
  int (*pause)(void*, std::int64_t hundredths);
};
}  // namespace earlier

// Checks place and type, since neither is enough alone: fdend and fd2ndend have the same type, so
// their offsets alone would give away a swap. With 8-byte pointers and sizes, size is at 0, host
// at 8, rarevoz at 16 and fdend at 24.
#define ORDALIS_AS_EARLIER(member)                                                                              \
  static_assert(offsetof(OrdalisEngineEntries, member) == offsetof(earlier::Entries, member) &&                 \
                    std::is_same_v<decltype(OrdalisEngineEntries::member), decltype(earlier::Entries::member)>, \
                #member " is not where or what it was");
// The list of entry points hands four arguments to the macro it is given; this adapter keeps the
// name and drops the rest.
#define ORDALIS_ENTRY_AS_EARLIER(name, c_type, parameters, names) ORDALIS_AS_EARLIER(name)
// Members outside the list are named by hand. The comparison of sizes at the end catches what the
// checks by member cannot, a member added behind the last one.
ORDALIS_AS_EARLIER(size)
ORDALIS_AS_EARLIER(host)
ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENTRY_AS_EARLIER)
ORDALIS_AS_EARLIER(find)
ORDALIS_AS_EARLIER(time_of_day)
ORDALIS_AS_EARLIER(console_write)
ORDALIS_AS_EARLIER(console_read)
ORDALIS_AS_EARLIER(pause)
static_assert(sizeof(OrdalisEngineEntries) == sizeof(earlier::Entries));
#undef ORDALIS_ENTRY_AS_EARLIER
#undef ORDALIS_AS_EARLIER

class EntryTable : public EngineTest {};

TEST_F(EntryTable, ModulesCallTheRunningEngineByName) {
  EntryHost host(e, h.machine());
  const OrdalisEngineEntries* t = &host.table();
  EXPECT_EQ(t->size, sizeof(OrdalisEngineEntries));
  // Status, options and position cross the C interface as fixed-width fields without a closing
  // null, so a std::string has to be built with the length given.
  char status[2] = {'x', 'x'};
  char options[4] = {'1', '0', '1', '0'};
  // find returns one general pointer type whatever the name, so the caller must cast it to the
  // right signature before calling. e.initialised() then shows that the call reached the engine of
  // this test.
  reinterpret_cast<OrdalisRarevoz>(t->find(t, "rarevoz"))(t->host, status, options);
  EXPECT_EQ(std::string(status, 2), "00");
  EXPECT_TRUE(e.initialised());

  auto m = mask_of(R"(
    header height 3 width 20
    colour 0x1e
    entry 2,3 "F010" 8 "Hilfe"
    end)");
  char position[4] = {'0', '5', '1', '0'};
  const auto show = reinterpret_cast<OrdalisFdShowForm>(t->find(t, "fdshowform"));
  ASSERT_EQ(show, reinterpret_cast<OrdalisFdShowForm>(t->fdshowform));
  show(t->host, status, position, m.data(), m.size());
  EXPECT_EQ(std::string(status, 2), "00");
  // The window starts at row 5, column 10, so the entry at 2,3 is drawn at row 5+2-1 = 6, column
  // 10+3-1 = 12.
  EXPECT_EQ(h.text(6, 12, 5), "Hilfe");

  // The engine's own table knows the names by their first 8 characters.
  F<256> n;
  F<1> k;
  F<2> idx("00");
  // The field starts at column 12, so the pointer at row 6, column 13 is on its second character,
  // and the index, counted from 0, is 01. "fdtestpo" is the 8-character form of fdtestposition.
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

  // A name that is unknown, empty or null gives a null pointer, so a caller can test for an entry
  // before using it.
  EXPECT_EQ(t->find(t, "fdnothing"), nullptr);
  EXPECT_EQ(t->find(t, ""), nullptr);
  EXPECT_EQ(t->find(t, nullptr), nullptr);
  for (std::string_view entry :
       {"fdend", "fd2ndend", "fdexp", "fdsetbou", "fdchoice", "fdreadenv", "fdfindobject", "find_named"})
    EXPECT_NE(t->find(t, std::string(entry).c_str()), nullptr) << entry;
}

}  // namespace
}  // namespace forms::testing
