// The engine entry points as the layer calls them, with its own parameter fields. Without
// an engine every call answers status "99", the layer's own "not done".
#include "forms/access/termpr.h"
#include "forms/engine/rarevoz.h"

namespace forms::access {

template <class F>
void Termpr::engine_call(F&& f) {
  if (!engine_) {
    status = status::refused;
    return;
  }
  f(*engine_);
}

void Termpr::fd_rarevoz() {
  engine_call([&](Rarevoz& e) { e.rarevoz(status.span(), options.span()); });
}
void Termpr::fd_findstart() {
  engine_call([&](Rarevoz& e) { e.fdfindstart(status.span()); });
}
void Termpr::fd_findnext(MaskBytes m) {
  engine_call(
      [&](Rarevoz& e) { e.fdfindnext(status.span(), position.span(), m, object_name.span(), kind.first<1>()); });
}
void Termpr::fd_showform(MaskBytes m) {
  engine_call([&](Rarevoz& e) { e.fdshowform(status.span(), position.span(), m); });
}
void Termpr::fd_putvalue(MaskBytes m) {
  engine_call([&](Rarevoz& e) { e.fdputvalue(status.span(), m, value_field.span()); });
}
void Termpr::fd_getvalue(MaskBytes m) {
  engine_call([&](Rarevoz& e) { e.fdgetvalue(status.span(), m, value_field.span()); });
}
void Termpr::fd_showfield(MaskBytes m) {
  engine_call([&](Rarevoz& e) { e.fdshowfield(status.span(), m); });
}
void Termpr::fd_setcolor(std::span<const char, 1> attribute) {
  engine_call([&](Rarevoz& e) { e.fdsetcolor(status.span(), attribute); });
}
void Termpr::fd_getcolor(std::span<char, 1> attribute) {
  engine_call([&](Rarevoz& e) { e.fdgetcolor(status.span(), attribute); });
}
void Termpr::fd_userentry() {
  engine_call([&](Rarevoz& e) {
    e.fduserentry(status.span(), timeout.span(), position.span(), mask, object_name.span(), exit_code.span(),
                  pointer.first<4>(), entry_index.span(), kind.first<1>());
  });
}
void Termpr::fd_getkey() {
  engine_call([&](Rarevoz& e) {
    e.fdgetkey(status.span(), timeout.span(), value.first<1>(), function_code.span(), exit_code.span(),
               pointer.first<4>());
  });
}
// The keyboard code travels in the function code field, the function code in the exit
// code field.
void Termpr::fd_setkey() {
  engine_call([&](Rarevoz& e) { e.fdsetkey(status.span(), function_code.span(), flag.span(), exit_code.span()); });
}
void Termpr::fd_testposition() {
  engine_call([&](Rarevoz& e) {
    e.fdtestposition(status.span(), position.span(), mask, pointer.first<4>(), object_name.span(), entry_index.span(),
                     kind.first<1>());
  });
}
void Termpr::fd_butdown() {
  engine_call([&](Rarevoz& e) { e.fdbutdown(status.span(), position.span(), mask, object_name.span()); });
}
void Termpr::fd_hidescreen() {
  engine_call([&](Rarevoz& e) { e.fdhidescreen(status.span()); });
}
void Termpr::fd_showrest() {
  engine_call([&](Rarevoz& e) { e.fdshowrest(status.span(), position.span(), mask); });
}
void Termpr::fd_showscreen() {
  engine_call([&](Rarevoz& e) { e.fdshowscreen(status.span()); });
}
void Termpr::fd_startenv() {
  engine_call([&](Rarevoz& e) { e.fdstartenv(status.span()); });
}
void Termpr::fd_readenv(std::span<char, 128> line) {
  engine_call([&](Rarevoz& e) { e.fdreadenv(status.span(), line); });
}
void Termpr::fd_end() {
  engine_call([&](Rarevoz& e) { e.fdend(status.span()); });
}

}  // namespace forms::access
