// The engine entry points as the layer calls them, with its own parameter fields.
#include "forms/access/engine_calls.h"
#include "forms/access/termpr.h"

namespace forms::access {

void Termpr::fd_rarevoz() { calls_.rarevoz(status.span(), options.span()); }
void Termpr::fd_findstart() { calls_.fdfindstart(status.span()); }
// The found object's name replaces object_name, so a caller that needs it later copies it, as
// tmhotkey does.
void Termpr::fd_findnext(MaskBytes m) {
  calls_.fdfindnext(status.span(), position.span(), m, object_name.span(), kind.first<1>());
}
void Termpr::fd_showform(MaskBytes m) { calls_.fdshowform(status.span(), position.span(), m); }
void Termpr::fd_putvalue(MaskBytes m) { calls_.fdputvalue(status.span(), m, value_field.span()); }
// The engine fills value_field, not value; tmentryresume checks the status before it copies the
// one into the other.
void Termpr::fd_getvalue(MaskBytes m) { calls_.fdgetvalue(status.span(), m, value_field.span()); }
void Termpr::fd_showfield(MaskBytes m) { calls_.fdshowfield(status.span(), m); }
void Termpr::fd_setcolor(std::span<const char, 1> attribute) { calls_.fdsetcolor(status.span(), attribute); }
void Termpr::fd_getcolor(std::span<char, 1> attribute) { calls_.fdgetcolor(status.span(), attribute); }
// Works on the mask member, so the zone's mask must be in it first; tmentryresume sees to that
// with take. object_name names the field to start on. entry_index goes in as the place to start
// at, and the click handling reads it again afterwards.
void Termpr::fd_userentry() {
  calls_.fduserentry(status.span(), timeout.span(), position.span(), mask, object_name.span(), exit_code.span(),
                     pointer.first<4>(), entry_index.span(), kind.first<1>());
}
// Only the first character of value is handed over, so the rest keeps its old text unless the
// caller blanks it, as Form::wait_key does.
void Termpr::fd_getkey() {
  calls_.fdgetkey(status.span(), timeout.span(), value.first<1>(), function_code.span(), exit_code.span(),
                  pointer.first<4>());
}
// The keyboard code travels in the function code field, the function code in the exit
// code field.
void Termpr::fd_setkey() { calls_.fdsetkey(status.span(), function_code.span(), flag.span(), exit_code.span()); }
// object_name is an output here: the field name that tmpointer put there gives way to the object
// under the pointer, which tmpointer then copies to hit_object_name.
void Termpr::fd_testposition() {
  calls_.fdtestposition(status.span(), position.span(), mask, pointer.first<4>(), object_name.span(),
                        entry_index.span(), kind.first<1>());
}
void Termpr::fd_butdown() { calls_.fdbutdown(status.span(), position.span(), mask, object_name.span()); }
void Termpr::fd_hidescreen() { calls_.fdhidescreen(status.span()); }
void Termpr::fd_showrest() { calls_.fdshowrest(status.span(), position.span(), mask); }
void Termpr::fd_showscreen() { calls_.fdshowscreen(status.span()); }
void Termpr::fd_startenv() { calls_.fdstartenv(status.span()); }
void Termpr::fd_readenv(std::span<char, 128> line) { calls_.fdreadenv(status.span(), line); }
void Termpr::fd_end() { calls_.fdend(status.span()); }
void Termpr::fd_clearkey() { calls_.fdclearkey(status.span()); }
void Termpr::fd_getscreen(ScreenImage image) { calls_.fdgetscreen(status.span(), image); }
void Termpr::fd_putscreen(ConstScreenImage image) { calls_.fdputscreen(status.span(), image); }

}  // namespace forms::access
