/*
 * Forwards the EngineCalls interface to the run's engine and machine. An entry point wraps its
 * engine call in a lambda and hands it to call, which runs it when there is an engine and
 * otherwise writes the refusing status, so those null checks stand in one place. find_named and
 * call_module check for themselves, because they return a result and still have work to do without
 * an engine. The clock, console, pause and end of run go straight to the machine and do not depend
 * on the engine.
 */
#include "forms/access/direct_calls.h"

#include "forms/engine/entry_table.h"
#include "platform/machine.h"

namespace forms::access {

namespace {
constexpr std::string_view no_engine = status::refused;
}

// Runs f once on the engine, or not at all when there is none. The lambdas capture their arguments
// by reference, which holds because f has finished when call returns; f must not be stored for
// later.
template <class F>
void DirectEngineCalls::call(Status st, F&& f) {
  if (!engine_) {
    // Only the status is written. The entry point's output fields keep what they had, so a caller
    // must look at the status before reading them.
    std::copy(no_engine.begin(), no_engine.end(), st.begin());
    return;
  }
  f(*engine_);
}

void DirectEngineCalls::rarevoz(Status st, Field<4> options) {
  call(st, [&](Rarevoz& e) { e.rarevoz(st, options); });
}
void DirectEngineCalls::fdend(Status st) {
  call(st, [&](Rarevoz& e) { e.fdend(st); });
}
void DirectEngineCalls::fdsetkey(Status st, In<3> key, In<1> extended, In<3> function) {
  call(st, [&](Rarevoz& e) { e.fdsetkey(st, key, extended, function); });
}
void DirectEngineCalls::fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code,
                                 Field<4> pointer) {
  call(st, [&](Rarevoz& e) { e.fdgetkey(st, timeout, value, function, exit_code, pointer); });
}
void DirectEngineCalls::fdclearkey(Status st) {
  call(st, [&](Rarevoz& e) { e.fdclearkey(st); });
}
void DirectEngineCalls::fdgetcolor(Status st, Field<1> attribute) {
  call(st, [&](Rarevoz& e) { e.fdgetcolor(st, attribute); });
}
void DirectEngineCalls::fdsetcolor(Status st, In<1> attribute) {
  call(st, [&](Rarevoz& e) { e.fdsetcolor(st, attribute); });
}
void DirectEngineCalls::fdputvalue(Status st, MaskBytes mask, In<80> value) {
  call(st, [&](Rarevoz& e) { e.fdputvalue(st, mask, value); });
}
void DirectEngineCalls::fdgetvalue(Status st, MaskBytes mask, Field<80> value) {
  call(st, [&](Rarevoz& e) { e.fdgetvalue(st, mask, value); });
}
void DirectEngineCalls::fdshowfield(Status st, MaskBytes mask) {
  call(st, [&](Rarevoz& e) { e.fdshowfield(st, mask); });
}
void DirectEngineCalls::fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name) {
  call(st, [&](Rarevoz& e) { e.fdbutdown(st, position, mask, name); });
}
void DirectEngineCalls::fdshowrest(Status st, Field<4> position, MaskBytes mask) {
  call(st, [&](Rarevoz& e) { e.fdshowrest(st, position, mask); });
}
void DirectEngineCalls::fdshowform(Status st, Field<4> position, MaskBytes mask) {
  call(st, [&](Rarevoz& e) { e.fdshowform(st, position, mask); });
}
void DirectEngineCalls::fdhidescreen(Status st) {
  call(st, [&](Rarevoz& e) { e.fdhidescreen(st); });
}
void DirectEngineCalls::fdshowscreen(Status st) {
  call(st, [&](Rarevoz& e) { e.fdshowscreen(st); });
}
void DirectEngineCalls::fdfindstart(Status st) {
  call(st, [&](Rarevoz& e) { e.fdfindstart(st); });
}
void DirectEngineCalls::fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind) {
  call(st, [&](Rarevoz& e) { e.fdfindnext(st, position, mask, name, kind); });
}
// With an engine the whole search is one engine call. The qualified base call bypasses this
// override, which would otherwise call itself without end. The base version then meets the
// refusing fdfindnext above: with steps 10 and restarts 2 it calls fdfindnext three times and
// fdfindstart twice, then returns false.
bool DirectEngineCalls::find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name,
                                   Field<1> kind, int steps, int restarts) {
  if (!engine_) return EngineCalls::find_named(st, position, mask, wanted, name, kind, steps, restarts);
  return engine_->find_named(st, position, mask, wanted, name, kind, steps, restarts);
}
void DirectEngineCalls::fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                                       Field<2> entry_index, Field<1> kind) {
  call(st, [&](Rarevoz& e) { e.fdtestposition(st, position, mask, pointer, name, entry_index, kind); });
}
void DirectEngineCalls::fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name,
                                    Field<3> exit_code, Field<4> pointer, Field<2> entry_index, Field<1> kind) {
  call(st,
       [&](Rarevoz& e) { e.fduserentry(st, timeout, position, mask, name, exit_code, pointer, entry_index, kind); });
}
void DirectEngineCalls::fdgetscreen(Status st, ScreenImage image) {
  call(st, [&](Rarevoz& e) { e.fdgetscreen(st, image); });
}
void DirectEngineCalls::fdputscreen(Status st, ConstScreenImage image) {
  call(st, [&](Rarevoz& e) { e.fdputscreen(st, image); });
}
void DirectEngineCalls::fdstartenv(Status st) {
  call(st, [&](Rarevoz& e) { e.fdstartenv(st); });
}
void DirectEngineCalls::fdreadenv(Status st, Field<128> line) {
  call(st, [&](Rarevoz& e) { e.fdreadenv(st, line); });
}

std::int32_t DirectEngineCalls::time_of_day_cs() { return machine_.time_of_day_cs(); }
void DirectEngineCalls::console_line(std::string_view cp437) { machine_.console().write_line(cp437); }
std::uint8_t DirectEngineCalls::console_read() { return machine_.console().read_char(); }
void DirectEngineCalls::pause(std::int64_t cs) { machine_.pause(cs); }
void DirectEngineCalls::end_run(int exit_code) { machine_.end_run(exit_code); }

bool DirectEngineCalls::call_module(std::string_view file_name, std::span<char> parameter) {
  // Without an engine the module is still called, but with a null entry table.
  if (!engine_) return machine_.modules().call(file_name, nullptr, parameter).has_value();
  // host has to outlive the module call, since the module is given the address of its table.
  EntryHost host(*engine_, machine_);
  const auto called = machine_.modules().call(file_name, &host.table(), parameter);
  // Must come before the return, so that an ended run does not go on with the module's result.
  host.rethrow_if_ended();  // the run ended while the module waited
  return called.has_value();
}

}  // namespace forms::access
