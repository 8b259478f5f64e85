/*
 * Lets C code call the C++ engine and machine through a table of plain functions. Apart from
 * t_find, each t_ function checks its pointers, gives them their types and makes the call inside
 * `guarded`, which stops exceptions at the boundary and leaves the first one with the EntryHost.
 * From then on `guarded` turns calls away, until the program calls rethrow_if_ended and the
 * exception goes on from there. The table carries the EntryHost's own address as its host pointer,
 * which is how a bare C call finds its way back to the engine. Look-up by name pairs fixed names
 * with the entries of the table it is given.
 */
#include "forms/engine/entry_table.h"

#include <array>
#include <cstring>

#include "forms/engine/rarevoz.h"
#include "platform/machine.h"

namespace forms {

namespace {

// Names have to differ within this length. fdshowform and fdshowfield just do, as "fdshowfo" and
// "fdshowfi"; a new name that shares its first eight characters with an earlier one in the list
// would never be found.
constexpr std::size_t short_name = 8;
// Screen images come as a bare pointer with no size, so the caller's buffer must have this many
// bytes.
constexpr std::size_t screen_size = 4000;

// The width comes from the template argument alone. Nothing can check it against the buffer, so
// each use must name the width the engine method declares, and the caller must supply that many
// characters.
template <std::size_t N>
Field<N> out(char* p) {
  return Field<N>(p, N);
}
template <std::size_t N>
In<N> in(const char* p) {
  return In<N>(p, N);
}
// A null mask becomes an empty one and its size is ignored, so a wrong size with a null pointer
// does no harm. This is why the entries with a mask leave it out of their `present` check: the
// engine gets the call and answers in the status.
MaskBytes mask_of(std::uint8_t* p, std::size_t n) { return p != nullptr ? MaskBytes(p, n) : MaskBytes{}; }

// A call with a missing field does nothing: there is no field to answer in.
template <class... P>
bool present(const P*... p) {
  // Each pointer has its own type in the pack, so void*, char* and const char* can be checked in
  // one call. The && stops at the first null.
  return ((p != nullptr) && ...);
}

// One entry for the module: nothing once the run has ended; whatever ends the run inside
// is kept for the program instead of unwinding through the module, which gets status "99".
template <class F>
int guarded(void* h, char* st, F&& f) {
  // `h` must be the table's `host`: it was stored as an EntryHost pointer, and the cast back is
  // right for that type only.
  auto& host = *static_cast<EntryHost*>(h);
  // Once the run has ended `f` is skipped, and control drops to the same answer as for a call that
  // has just failed.
  if (!host.ended()) {
    try {
      f(host.engine(), host.machine());
      // The status stays as the engine wrote it. ORDALIS_DONE says only that the call came back,
      // not that it succeeded.
      return ORDALIS_DONE;
    } catch (...) {
      // Any exception ends the run, not just the one meant for it: a std::bad_alloc from the
      // engine is kept and thrown again on the program's side in the same way.
      host.keep(std::current_exception());
    }
  }
  // Overwrites whatever status the engine had set before it was interrupted. `st` is null for the
  // entries that have no status field; their callers learn of the end from the return value alone.
  if (st != nullptr) st[0] = st[1] = '9';
  return ORDALIS_RUN_ENDED;
}

template <class F>
OrdalisEngineEntry generic(F f) {
  // Changes the pointer's type only. It must be cast back to the entry's own type before the call,
  // as calling through the generic type is undefined.
  return reinterpret_cast<OrdalisEngineEntry>(f);
}

using platform::Machine;

extern "C" {

// The pattern of the entries below. The null check comes before `guarded`, so a call with a
// missing field answers ORDALIS_DONE even after the run has ended, and leaves the status
// untouched.
int t_rarevoz(void* h, char* st, char* options) {
  if (!present(h, st, options)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.rarevoz(out<2>(st), out<4>(options)); });
}
int t_fdend(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdend(out<2>(st)); });
}
int t_fd2ndend(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fd2ndend(out<2>(st)); });
}
// Has no status field, so the null given to `guarded` keeps it from writing "99" anywhere.
int t_fdexp(void* h) {
  if (!present(h)) return ORDALIS_DONE;
  return guarded(h, nullptr, [&](Rarevoz& e, Machine&) { e.fdexp(); });
}
int t_fdsetbou(void* h, char* st, const char* bounds) {
  if (!present(h, st, bounds)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdsetbou(out<2>(st), in<4>(bounds)); });
}
int t_fdsetkey(void* h, char* st, const char* key, const char* ext, const char* function) {
  if (!present(h, st, key, ext, function)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdsetkey(out<2>(st), in<3>(key), in<1>(ext), in<3>(function)); });
}
int t_fdgetkey(void* h, char* st, const char* timeout, char* value, char* function, char* exit_code, char* pointer) {
  if (!present(h, st, timeout, value, function, exit_code, pointer)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdgetkey(out<2>(st), in<4>(timeout), out<1>(value), out<3>(function), out<3>(exit_code), out<4>(pointer));
  });
}
int t_fdclearkey(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdclearkey(out<2>(st)); });
}
int t_fdgetcolor(void* h, char* st, char* attribute) {
  if (!present(h, st, attribute)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdgetcolor(out<2>(st), out<1>(attribute)); });
}
int t_fdsetcolor(void* h, char* st, const char* attribute) {
  if (!present(h, st, attribute)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdsetcolor(out<2>(st), in<1>(attribute)); });
}
// `mask` is absent from the check on purpose, as mask_of accepts null; the same goes for the other
// entries that take a mask.
int t_fdputvalue(void* h, char* st, std::uint8_t* mask, std::size_t size, const char* value) {
  if (!present(h, st, value)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdputvalue(out<2>(st), mask_of(mask, size), in<80>(value)); });
}
int t_fdgetvalue(void* h, char* st, std::uint8_t* mask, std::size_t size, char* value) {
  if (!present(h, st, value)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdgetvalue(out<2>(st), mask_of(mask, size), out<80>(value)); });
}
int t_fdshowfield(void* h, char* st, std::uint8_t* mask, std::size_t size) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdshowfield(out<2>(st), mask_of(mask, size)); });
}
int t_fdbutdown(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size, const char* name) {
  if (!present(h, st, position, name)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdbutdown(out<2>(st), out<4>(position), mask_of(mask, size), in<256>(name));
  });
}
int t_fdfindsobj(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdfindsobj(out<2>(st)); });
}
int t_fdfindobject(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size, char* pointer, char* name,
                   char* kind, char* first, char* last, char* length, char* attribute) {
  if (!present(h, st, position, pointer, name, kind, first, last, length, attribute)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdfindobject(out<2>(st), out<4>(position), mask_of(mask, size), out<4>(pointer), out<256>(name), out<1>(kind),
                   out<4>(first), out<4>(last), out<4>(length), out<1>(attribute));
  });
}
int t_fdfindstart(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdfindstart(out<2>(st)); });
}
int t_fdfindnext(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size, char* name, char* kind) {
  if (!present(h, st, position, name, kind)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdfindnext(out<2>(st), out<4>(position), mask_of(mask, size), out<256>(name), out<1>(kind));
  });
}
// The input ends up waiting inside this call, so it is a likely place for the run to end. The
// output fields may then be partly filled, and only the status and return value count.
int t_fduserentry(void* h, char* st, const char* timeout, char* position, std::uint8_t* mask, std::size_t size,
                  const char* name, char* exit_code, char* pointer, char* entry_index, char* kind) {
  if (!present(h, st, timeout, position, name, exit_code, pointer, entry_index, kind)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fduserentry(out<2>(st), in<4>(timeout), out<4>(position), mask_of(mask, size), in<256>(name), out<3>(exit_code),
                  out<4>(pointer), out<2>(entry_index), out<1>(kind));
  });
}
int t_fdshowrest(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size) {
  if (!present(h, st, position)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdshowrest(out<2>(st), out<4>(position), mask_of(mask, size)); });
}
int t_fdshowform(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size) {
  if (!present(h, st, position)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdshowform(out<2>(st), out<4>(position), mask_of(mask, size)); });
}
int t_fdhidescreen(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdhidescreen(out<2>(st)); });
}
int t_fdshowscreen(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdshowscreen(out<2>(st)); });
}
int t_fdtestposition(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size, const char* pointer,
                     char* name, char* entry_index, char* kind) {
  if (!present(h, st, position, pointer, name, entry_index, kind)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdtestposition(out<2>(st), out<4>(position), mask_of(mask, size), in<4>(pointer), out<256>(name),
                     out<2>(entry_index), out<1>(kind));
  });
}
int t_fdchoice(void* h, char* st, const char* timeout, const char* definition, char* choice) {
  if (!present(h, st, timeout, definition, choice)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) {
    e.fdchoice(out<2>(st), in<4>(timeout), in<512>(definition), out<2>(choice));
  });
}
int t_fdgetscreen(void* h, char* st, std::uint8_t* image) {
  if (!present(h, st, image)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdgetscreen(out<2>(st), ScreenImage(image, screen_size)); });
}
int t_fdputscreen(void* h, char* st, const std::uint8_t* image) {
  if (!present(h, st, image)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdputscreen(out<2>(st), ConstScreenImage(image, screen_size)); });
}
int t_fdstartenv(void* h, char* st) {
  if (!present(h, st)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdstartenv(out<2>(st)); });
}
int t_fdreadenv(void* h, char* st, char* line) {
  if (!present(h, st, line)) return ORDALIS_DONE;
  return guarded(h, st, [&](Rarevoz& e, Machine&) { e.fdreadenv(out<2>(st), out<128>(line)); });
}

// Takes the table, not the host, and does not go through `guarded`, so names can still be looked
// up after the run has ended. strnlen stops after 256 characters if no NUL turns up.
OrdalisEngineEntry t_find(const OrdalisEngineEntries* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  return find_entry(*table, std::string_view(name, strnlen(name, 256)));
}

// The machine services have no status field, so the return value is the only sign that the run has
// ended. `*cs` is then left as it was.
int t_time_of_day(void* h, std::int32_t* cs) {
  if (!present(h, cs)) return ORDALIS_DONE;
  return guarded(h, nullptr, [&](Rarevoz&, Machine& m) { *cs = m.time_of_day_cs(); });
}
// A null text does nothing, even with size 0. The size sets the length, so the text needs no NUL.
int t_console_write(void* h, const char* text, std::size_t size) {
  if (!present(h, text)) return ORDALIS_DONE;
  return guarded(h, nullptr, [&](Rarevoz&, Machine& m) { m.console().write(std::string_view(text, size)); });
}
// `*c` is assigned only once the read has returned; if the run ends during the wait, it keeps its
// old value.
int t_console_read(void* h, unsigned char* c) {
  if (!present(h, c)) return ORDALIS_DONE;
  return guarded(h, nullptr, [&](Rarevoz&, Machine& m) { *c = m.console().read_char(); });
}
int t_pause(void* h, std::int64_t cs) {
  if (!present(h)) return ORDALIS_DONE;
  return guarded(h, nullptr, [&](Rarevoz&, Machine& m) { m.pause(cs); });
}

}  // extern "C"

// The names are string literals, so the views stay valid after the array is gone.
struct Named {
  std::string_view name;
  OrdalisEngineEntry entry;
};

// Built from the table passed in, so a look-up returns that table's entries. A new entry needs a
// line here and a higher entry_point_count: too many lines do not compile, while too few leave
// blank names that no look-up matches. The machine services and `find` itself are not listed and
// can be reached only as fields.
std::array<Named, entry_point_count> names_of(const OrdalisEngineEntries& t) {
  return {{
      {"rarevoz", generic(t.rarevoz)},           {"fdend", generic(t.fdend)},
      {"fd2ndend", generic(t.fd2ndend)},         {"fdexp", generic(t.fdexp)},
      {"fdsetbou", generic(t.fdsetbou)},         {"fdsetkey", generic(t.fdsetkey)},
      {"fdgetkey", generic(t.fdgetkey)},         {"fdgetcolor", generic(t.fdgetcolor)},
      {"fdsetcolor", generic(t.fdsetcolor)},     {"fdputvalue", generic(t.fdputvalue)},
      {"fdgetvalue", generic(t.fdgetvalue)},     {"fdshowfield", generic(t.fdshowfield)},
      {"fdbutdown", generic(t.fdbutdown)},       {"fdclearkey", generic(t.fdclearkey)},
      {"fdfindsobj", generic(t.fdfindsobj)},     {"fdfindobject", generic(t.fdfindobject)},
      {"fdfindstart", generic(t.fdfindstart)},   {"fdfindnext", generic(t.fdfindnext)},
      {"fduserentry", generic(t.fduserentry)},   {"fdshowrest", generic(t.fdshowrest)},
      {"fdshowform", generic(t.fdshowform)},     {"fdhidescreen", generic(t.fdhidescreen)},
      {"fdshowscreen", generic(t.fdshowscreen)}, {"fdtestposition", generic(t.fdtestposition)},
      {"fdchoice", generic(t.fdchoice)},         {"fdgetscreen", generic(t.fdgetscreen)},
      {"fdputscreen", generic(t.fdputscreen)},   {"fdstartenv", generic(t.fdstartenv)},
      {"fdreadenv", generic(t.fdreadenv)},
  }};
}

}  // namespace

// The initialisers go by position and must follow the order of the struct's fields. Several
// neighbours share a type, such as fdend and fd2ndend, so swapping them would compile and call the
// wrong method. The table holds `this`, so the host must stay at its address while a module uses
// the table; the deleted copy operations help keep it there.
EntryHost::EntryHost(Rarevoz& engine, platform::Machine& machine)
    : engine_(engine),
      machine_(machine),
      table_{
          sizeof(OrdalisEngineEntries),
          this,
          t_rarevoz,
          t_fdend,
          t_fd2ndend,
          t_fdexp,
          t_fdsetbou,
          t_fdsetkey,
          t_fdgetkey,
          t_fdgetcolor,
          t_fdsetcolor,
          t_fdputvalue,
          t_fdgetvalue,
          t_fdshowfield,
          t_fdbutdown,
          t_fdclearkey,
          t_fdfindsobj,
          t_fdfindobject,
          t_fdfindstart,
          t_fdfindnext,
          t_fduserentry,
          t_fdshowrest,
          t_fdshowform,
          t_fdhidescreen,
          t_fdshowscreen,
          t_fdtestposition,
          t_fdchoice,
          t_fdgetscreen,
          t_fdputscreen,
          t_fdstartenv,
          t_fdreadenv,
          t_find,
          t_time_of_day,
          t_console_write,
          t_console_read,
          t_pause,
      } {}

void EntryHost::rethrow_if_ended() {
  // The exception is not cleared: the host stays ended, and a second call throws it again.
  if (ended_) std::rethrow_exception(ended_);
}

OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name) {
  // Both sides are cut to eight characters and must then be equal, case included. "fdshowform2" is
  // cut to "fdshowfo" and finds fdshowform, but "fdshow" finds nothing, as a shorter name is not
  // taken as a prefix.
  const auto key = name.substr(0, short_name);
  if (key.empty()) return nullptr;
  // The temporary array lives until the loop ends, and the entry is returned by value, so nothing
  // refers to it afterwards.
  for (const auto& n : names_of(table))
    if (n.name.substr(0, short_name) == key) return n.entry;
  return nullptr;
}

}  // namespace forms
