#include "forms/engine/entry_table.h"

#include <array>
#include <cstring>

#include "forms/engine/rarevoz.h"

namespace forms {

namespace {

constexpr std::size_t short_name = 8;

Rarevoz& engine_of(void* e) { return *static_cast<Rarevoz*>(e); }

template <std::size_t N>
Field<N> out(char* p) {
  return Field<N>(p, N);
}
template <std::size_t N>
In<N> in(const char* p) {
  return In<N>(p, N);
}
MaskBytes mask_of(std::uint8_t* p, std::size_t n) { return p != nullptr ? MaskBytes(p, n) : MaskBytes{}; }

// A call with a missing field does nothing: there is no field to answer in.
template <class... P>
bool present(const P*... p) {
  return ((p != nullptr) && ...);
}

template <class F>
OrdalisEngineEntry generic(F f) {
  return reinterpret_cast<OrdalisEngineEntry>(f);
}

extern "C" {

void t_rarevoz(void* e, char* st, char* options) {
  if (present(e, st, options)) engine_of(e).rarevoz(out<2>(st), out<4>(options));
}
void t_fdend(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdend(out<2>(st));
}
void t_fd2ndend(void* e, char* st) {
  if (present(e, st)) engine_of(e).fd2ndend(out<2>(st));
}
void t_fdexp(void* e) {
  if (present(e)) engine_of(e).fdexp();
}
void t_fdsetbou(void* e, char* st, const char* bounds) {
  if (present(e, st, bounds)) engine_of(e).fdsetbou(out<2>(st), in<4>(bounds));
}
void t_fdsetkey(void* e, char* st, const char* key, const char* ext, const char* function) {
  if (present(e, st, key, ext, function)) engine_of(e).fdsetkey(out<2>(st), in<3>(key), in<1>(ext), in<3>(function));
}
void t_fdgetkey(void* e, char* st, const char* timeout, char* value, char* function, char* exit_code, char* pointer) {
  if (present(e, st, timeout, value, function, exit_code, pointer))
    engine_of(e).fdgetkey(out<2>(st), in<4>(timeout), out<1>(value), out<3>(function), out<3>(exit_code),
                          out<4>(pointer));
}
void t_fdclearkey(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdclearkey(out<2>(st));
}
void t_fdgetcolor(void* e, char* st, char* attribute) {
  if (present(e, st, attribute)) engine_of(e).fdgetcolor(out<2>(st), out<1>(attribute));
}
void t_fdsetcolor(void* e, char* st, const char* attribute) {
  if (present(e, st, attribute)) engine_of(e).fdsetcolor(out<2>(st), in<1>(attribute));
}
void t_fdputvalue(void* e, char* st, std::uint8_t* mask, std::size_t size, const char* value) {
  if (present(e, st, value)) engine_of(e).fdputvalue(out<2>(st), mask_of(mask, size), in<80>(value));
}
void t_fdgetvalue(void* e, char* st, std::uint8_t* mask, std::size_t size, char* value) {
  if (present(e, st, value)) engine_of(e).fdgetvalue(out<2>(st), mask_of(mask, size), out<80>(value));
}
void t_fdshowfield(void* e, char* st, std::uint8_t* mask, std::size_t size) {
  if (present(e, st)) engine_of(e).fdshowfield(out<2>(st), mask_of(mask, size));
}
void t_fdbutdown(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size, const char* name) {
  if (present(e, st, position, name))
    engine_of(e).fdbutdown(out<2>(st), out<4>(position), mask_of(mask, size), in<256>(name));
}
void t_fdfindsobj(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdfindsobj(out<2>(st));
}
void t_fdfindobject(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size, char* pointer, char* name,
                    char* kind, char* first, char* last, char* length, char* attribute) {
  if (present(e, st, position, pointer, name, kind, first, last, length, attribute))
    engine_of(e).fdfindobject(out<2>(st), out<4>(position), mask_of(mask, size), out<4>(pointer), out<256>(name),
                              out<1>(kind), out<4>(first), out<4>(last), out<4>(length), out<1>(attribute));
}
void t_fdfindstart(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdfindstart(out<2>(st));
}
void t_fdfindnext(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size, char* name, char* kind) {
  if (present(e, st, position, name, kind))
    engine_of(e).fdfindnext(out<2>(st), out<4>(position), mask_of(mask, size), out<256>(name), out<1>(kind));
}
void t_fduserentry(void* e, char* st, const char* timeout, char* position, std::uint8_t* mask, std::size_t size,
                   const char* name, char* exit_code, char* pointer, char* entry_index, char* kind) {
  if (present(e, st, timeout, position, name, exit_code, pointer, entry_index, kind))
    engine_of(e).fduserentry(out<2>(st), in<4>(timeout), out<4>(position), mask_of(mask, size), in<256>(name),
                             out<3>(exit_code), out<4>(pointer), out<2>(entry_index), out<1>(kind));
}
void t_fdshowrest(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size) {
  if (present(e, st, position)) engine_of(e).fdshowrest(out<2>(st), out<4>(position), mask_of(mask, size));
}
void t_fdshowform(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size) {
  if (present(e, st, position)) engine_of(e).fdshowform(out<2>(st), out<4>(position), mask_of(mask, size));
}
void t_fdhidescreen(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdhidescreen(out<2>(st));
}
void t_fdshowscreen(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdshowscreen(out<2>(st));
}
void t_fdtestposition(void* e, char* st, char* position, std::uint8_t* mask, std::size_t size, const char* pointer,
                      char* name, char* entry_index, char* kind) {
  if (present(e, st, position, pointer, name, entry_index, kind))
    engine_of(e).fdtestposition(out<2>(st), out<4>(position), mask_of(mask, size), in<4>(pointer), out<256>(name),
                                out<2>(entry_index), out<1>(kind));
}
void t_fdchoice(void* e, char* st, const char* timeout, const char* definition, char* choice) {
  if (present(e, st, timeout, definition, choice))
    engine_of(e).fdchoice(out<2>(st), in<4>(timeout), in<512>(definition), out<2>(choice));
}
void t_fdgetscreen(void* e, char* st, std::uint8_t* image) {
  if (present(e, st, image)) engine_of(e).fdgetscreen(out<2>(st), ScreenImage(image, 4000));
}
void t_fdputscreen(void* e, char* st, const std::uint8_t* image) {
  if (present(e, st, image)) engine_of(e).fdputscreen(out<2>(st), ConstScreenImage(image, 4000));
}
void t_fdstartenv(void* e, char* st) {
  if (present(e, st)) engine_of(e).fdstartenv(out<2>(st));
}
void t_fdreadenv(void* e, char* st, char* line) {
  if (present(e, st, line)) engine_of(e).fdreadenv(out<2>(st), out<128>(line));
}

OrdalisEngineEntry t_find(const OrdalisEngineEntries* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  return find_entry(*table, std::string_view(name, strnlen(name, 256)));
}

}  // extern "C"

struct Named {
  std::string_view name;
  OrdalisEngineEntry entry;
};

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

OrdalisEngineEntries entry_table(Rarevoz& engine) {
  return OrdalisEngineEntries{
      &engine,      t_rarevoz,      t_fdend,        t_fd2ndend,       t_fdexp,      t_fdsetbou,    t_fdsetkey,
      t_fdgetkey,   t_fdgetcolor,   t_fdsetcolor,   t_fdputvalue,     t_fdgetvalue, t_fdshowfield, t_fdbutdown,
      t_fdclearkey, t_fdfindsobj,   t_fdfindobject, t_fdfindstart,    t_fdfindnext, t_fduserentry, t_fdshowrest,
      t_fdshowform, t_fdhidescreen, t_fdshowscreen, t_fdtestposition, t_fdchoice,   t_fdgetscreen, t_fdputscreen,
      t_fdstartenv, t_fdreadenv,    t_find,
  };
}

OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name) {
  const auto key = name.substr(0, short_name);
  if (key.empty()) return nullptr;
  for (const auto& n : names_of(table))
    if (n.name.substr(0, short_name) == key) return n.entry;
  return nullptr;
}

}  // namespace forms
