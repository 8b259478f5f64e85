/*
 * Forwards engine and machine calls to the caller through a table of C function pointers, handing
 * each entry the table's host pointer first. Engine calls run through call(), which reports a
 * missing entry in the status field; machine calls have no such field, so they test for their
 * entry themselves and fall back to a default or do nothing. Both paths turn the answer
 * ORDALIS_RUN_ENDED into a CallerRunEnded exception. The table is held by reference and must
 * outlive the object.
 */
#include "forms/access/table_calls.h"

#include <algorithm>

namespace forms::access {

namespace {
constexpr std::string_view no_engine = status::refused;

// Only the address crosses the table, so the width in In<N> or Field<N> is lost: an entry must
// count on exactly that many characters and expect no terminating zero. Masks vary in length and
// therefore pass their size as well.
const char* in(std::span<const char> s) { return s.data(); }
char* out(std::span<char> s) { return s.data(); }
}  // namespace

// The table states its own size. A longer one is accepted, so entries may be added at its end; a
// shorter one is turned down as a whole.
TableEngineCalls::TableEngineCalls(const OrdalisEngineEntries& table)
    : t_(table), complete_(table.size >= sizeof(OrdalisEngineEntries)) {}

// Puts host and status in front of the arguments, so fdputvalue becomes entry(host, st, mask,
// size, value). Without an entry only the status is written and the output fields keep what they
// held. Apart from the end of the run the return value is ignored, since the engine's result
// stands in st.
template <class Entry, class... A>
void TableEngineCalls::call(Status st, Entry entry, A... args) {
  if (!complete_ || entry == nullptr) {
    std::copy(no_engine.begin(), no_engine.end(), st.begin());
    return;
  }
  // The throw comes after the C entry has returned, so no exception unwinds through the caller's
  // frames.
  if (entry(t_.host, st.data(), args...) == ORDALIS_RUN_ENDED) throw CallerRunEnded{};
}

void TableEngineCalls::rarevoz(Status st, Field<4> options) { call(st, t_.rarevoz, out(options)); }
void TableEngineCalls::fdend(Status st) { call(st, t_.fdend); }
void TableEngineCalls::fdsetkey(Status st, In<3> key, In<1> extended, In<3> function) {
  call(st, t_.fdsetkey, in(key), in(extended), in(function));
}
void TableEngineCalls::fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code,
                                Field<4> pointer) {
  call(st, t_.fdgetkey, in(timeout), out(value), out(function), out(exit_code), out(pointer));
}
void TableEngineCalls::fdclearkey(Status st) { call(st, t_.fdclearkey); }
void TableEngineCalls::fdgetcolor(Status st, Field<1> attribute) { call(st, t_.fdgetcolor, out(attribute)); }
void TableEngineCalls::fdsetcolor(Status st, In<1> attribute) { call(st, t_.fdsetcolor, in(attribute)); }
void TableEngineCalls::fdputvalue(Status st, MaskBytes mask, In<80> value) {
  call(st, t_.fdputvalue, mask.data(), mask.size(), in(value));
}
void TableEngineCalls::fdgetvalue(Status st, MaskBytes mask, Field<80> value) {
  call(st, t_.fdgetvalue, mask.data(), mask.size(), out(value));
}
void TableEngineCalls::fdshowfield(Status st, MaskBytes mask) { call(st, t_.fdshowfield, mask.data(), mask.size()); }
void TableEngineCalls::fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name) {
  call(st, t_.fdbutdown, out(position), mask.data(), mask.size(), in(name));
}
void TableEngineCalls::fdshowrest(Status st, Field<4> position, MaskBytes mask) {
  call(st, t_.fdshowrest, out(position), mask.data(), mask.size());
}
void TableEngineCalls::fdshowform(Status st, Field<4> position, MaskBytes mask) {
  call(st, t_.fdshowform, out(position), mask.data(), mask.size());
}
void TableEngineCalls::fdhidescreen(Status st) { call(st, t_.fdhidescreen); }
void TableEngineCalls::fdshowscreen(Status st) { call(st, t_.fdshowscreen); }
void TableEngineCalls::fdfindstart(Status st) { call(st, t_.fdfindstart); }
void TableEngineCalls::fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind) {
  call(st, t_.fdfindnext, out(position), mask.data(), mask.size(), out(name), out(kind));
}
// The pointer position is an input here, whereas fdgetkey and fduserentry fill it in.
void TableEngineCalls::fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                                      Field<2> entry_index, Field<1> kind) {
  call(st, t_.fdtestposition, out(position), mask.data(), mask.size(), in(pointer), out(name), out(entry_index),
       out(kind));
}
void TableEngineCalls::fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name,
                                   Field<3> exit_code, Field<4> pointer, Field<2> entry_index, Field<1> kind) {
  call(st, t_.fduserentry, in(timeout), out(position), mask.data(), mask.size(), in(name), out(exit_code), out(pointer),
       out(entry_index), out(kind));
}
// The image goes without a size, so both sides must agree on its extent.
void TableEngineCalls::fdgetscreen(Status st, ScreenImage image) { call(st, t_.fdgetscreen, image.data()); }
void TableEngineCalls::fdputscreen(Status st, ConstScreenImage image) { call(st, t_.fdputscreen, image.data()); }
void TableEngineCalls::fdstartenv(Status st) { call(st, t_.fdstartenv); }
void TableEngineCalls::fdreadenv(Status st, Field<128> line) { call(st, t_.fdreadenv, out(line)); }

namespace {
// The machine's entries have no status field: they answer with their result alone.
void checked(int result) {
  if (result == ORDALIS_RUN_ENDED) throw CallerRunEnded{};
}
}  // namespace

// Gives 0 when the table has no clock entry.
std::int32_t TableEngineCalls::time_of_day_cs() {
  std::int32_t cs = 0;
  if (complete_ && t_.time_of_day) checked(t_.time_of_day(t_.host, &cs));
  return cs;
}

// The length is passed because a string_view need not end in a zero. Text and line end are two
// calls, and the run can end at either.
void TableEngineCalls::console_line(std::string_view cp437) {
  if (!complete_ || !t_.console_write) return;
  checked(t_.console_write(t_.host, cp437.data(), cp437.size()));
  checked(t_.console_write(t_.host, "\r\n", 2));
}

// Without the entry it answers 0 at once instead of waiting for a key.
std::uint8_t TableEngineCalls::console_read() {
  unsigned char c = 0;
  if (complete_ && t_.console_read) checked(t_.console_read(t_.host, &c));
  return c;
}

void TableEngineCalls::pause(std::int64_t cs) {
  if (complete_ && t_.pause) checked(t_.pause(t_.host, cs));
}

// The exit code is dropped. tmstart relies on this not returning when engine_loaded() is false, or
// it would go on to start the engine.
void TableEngineCalls::end_run(int) { throw CallerRunEnded{}; }

bool TableEngineCalls::call_module(std::string_view, std::span<char>) { return false; }

}  // namespace forms::access
