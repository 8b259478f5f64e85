#pragma once
// The screens of ORDALIS. They are nested calls: the address screen calls the positions
// list, the list calls the contract data screen, that screen calls the contract text
// screen and printing. Each returns when the user goes back one level, or with
// Flow::end_program when ALT-X or ALT-F4 ends the program from wherever it is.
#include "contract/session.h"

namespace contract {

// The address screen (zone 01), shown with field 01; its loop until the end of the program.
void address_screen(Session& s);
// TAB on the address screen: the positions list (zone 02) until ESC or the end.
Flow positions_list(Session& s);

// How the position editor was left.
enum class EditorEnd : std::uint8_t { committed, cancelled, end_program };
// The position editor (zone 05) on the current position.
EditorEnd position_editor(Session& s);

// TAB on the positions list: the contract data screen (zone 03) until ESC or the end.
Flow contract_data_screen(Session& s);
// F10 on the contract data screen: the contract text screen (zone 04).
Flow contract_text_screen(Session& s);
// F4 on the contract data screen: the printer test and the page on LPT1.
void print_contract(Session& s);

// The end of the program: the maker window over the title picture.
void maker_window(Session& s);

// The address, contract data and contract text screens: their zone, last field number
// and the highest field number a click may choose.
struct FormScreen {
  unsigned zone;
  int last_field;
  int click_limit;
};

// The keys these screens treat alike: a click on an object that is not a key button (the
// entry stays where it was when the object is blank or the current field, otherwise a
// field 01..click limit becomes current), F6 (the calculator, then the screen again) and
// the field navigation. False for any other key.
bool form_key(Session& s, const FormScreen& screen, const Input& in, int& field);

// The proposed down payment for the current gross total and `percentage`; nullopt when it
// would not fit into its field. The screens then propose nothing: the field keeps what it
// had, without a message (only printing refuses such a contract, and only while the down
// payment sentence is printed).
std::optional<Amount> proposed_down_payment(const Session& s, const Percent& percentage);

}  // namespace contract
