#pragma once
// The whole contract of the printing tests: how it is typed in, and its page as the
// printer receives it, written by hand.
#include <initializer_list>
#include <string>
#include <string_view>

#include "contract/tests/fixture.h"

namespace contract::testing {

struct At {
  int column;  // from 1
  std::string_view text;
};

// A printed row: the texts at their columns, trailing blanks dropped.
inline std::string row(std::initializer_list<At> parts) {
  std::string s;
  for (const At& p : parts) {
    const auto from = static_cast<std::size_t>(p.column - 1);
    if (s.size() < from + p.text.size()) s.resize(from + p.text.size(), ' ');
    s.replace(from, p.text.size(), p.text);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
inline std::string line(std::initializer_list<At> parts) { return row(parts) + "\r\n"; }
inline std::string bold(std::initializer_list<At> parts) { return row(parts) + "\r" + row(parts) + "\r\n"; }
inline std::string blank_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

inline const std::string rule(72, '-');
inline const std::string short_rule(13, '-');

// The contract of EnterAndPrint: everything above the delivery date line.
inline std::string golden_page_head() {
  std::string p = blank_lines(10);
  p += line({{4, "Herrn"}});
  p += line({{4, "Hans M\x81ller"}});
  p += line({{4,
              "Hauptstra\xE1"
              "e 5"}});
  p += blank_lines(1);
  p += line({{4, "12345"}, {11, "Musterstadt"}});
  p += blank_lines(1);
  // The delivery block: the delivery address with the buyer's telephone number.
  p += bold({{51, "Lieferanschrift:"}});
  p += line({{51, "Firma"}});
  p += line({{51, "M\x81ller & Sohn"}});
  p += line({{51, "Lagerweg 1"}});
  p += line({{51, "54321"}, {58, "Lagerstadt"}});
  p += line({{51, "Tel:"}, {56, "0123/45678"}});
  p += blank_lines(2);
  p += bold({{4, "O R D A L I S P L A N"}});
  p += blank_lines(1);
  p += line({{4, "Kdnr.:"},
             {11, "K4711"},
             {51, "Auftragsdatum:"},
             {66, "05"},
             {68, "."},
             {69, "03"},
             {71, ".20"},
             {74, "26"}});
  p += line({{4, rule}});
  p += line({{53, "Menge E.-Preis G.-Preis"}});
  p += line({{59, "netto"}, {68, "netto"}});
  p += line({{4, rule}});
  // The positions: a text-only row for the one without a price, then 12 empty rows.
  p += line({{4, "Lieferung frei Haus"}});
  p += line({{4, "Schrank Eiche"}, {52, "  2,00"}, {59, " 1000,00"}, {68, " 2000,00"}});
  p += line({{4, "Tisch"}, {52, "  2,50"}, {59, "   17,38"}, {68, "   43,46"}});
  p += blank_lines(12);
  p += line({{63, short_rule}});
  p += line({{4, "Nettokaufpreis"}, {63, "DM"}, {67, "  2043,46"}});
  p += line({{4, "+ 15% MWSt."}, {63, "DM"}, {67, "   306,52"}});
  p += line({{63, short_rule}});
  p += line({{4, "Bruttokaufpreis"}, {63, "DM"}, {67, "  2349,98"}});
  p += line({{63, "============="}});
  p += blank_lines(1);
  // Switch 1: the down payment sentence with 33 % of the gross total.
  p += line({{4, "33"}, {6, "% Anzahlung, DM"}, {22, "   775,49"}, {31, ", sind bei Auftragserteilung f\x84llig."}});
  // Switch 2 off: text line 2 instead of the discount sentence.
  p += line({{4, "Skonto nach Vereinbarung."}});
  p += line({{4, "auf den Nettoauftragswert."}});
  p += line({{4, "Anzahlung DM"},
             {17, "   775,49"},
             {27, "am"},
             {30, "20"},
             {32, "."},
             {33, "12"},
             {35, ".20"},
             {38, "26"},
             {41, "erhalten."}});
  p += line({{4, "Der Restbetrag ist zahlbar bei Lieferung."}});
  p += line({{4, "Eigentumsvorbehalt bis zur vollst\x84ndigen Lieferung."}});
  p += line({{4, "Die umstehenden Lieferungs- u. Zahlungsbedingungen"}});
  p += line({{4, "erkenne ich durch meine Unterschrift an."}, {56, std::string(20, '\xC4')}});
  p += line({{60, "Unterschrift"}});
  return p;
}

// The buyer, the delivery address, five positions of which two go again (ESC in the
// editor, DEL), one inserted at the top; then the contract data screen.
inline void enter_contract(OrdalisRun& r) {
  auto& h = r.title();
  for (const std::string_view f : {"Herrn", "Hans Müller", "Hauptstraße 5", "12345", "Musterstadt", "0123/45678",
                                   "Firma", "Müller & Sohn", "Lagerweg 1", "54321"}) {
    h.type(f).key(keys::enter);
  }
  h.type("Lagerstadt").key(keys::tab);  // the editor opens at once
  r.position("Schrank Eiche", "2", "1150");
  h.key(keys::enter);
  h.type("Tisch").key(keys::enter).key(keys::ctrl_home).type("2,5").key(keys::enter).type("19,99").key(keys::enter);
  h.key(keys::enter).type("Weg damit").key(keys::esc);
  h.keys({keys::page_up, keys::ins}).type("Lieferung frei Haus").key(keys::tab);
  h.keys({keys::page_down, keys::enter});
  r.position("Stuhl", "4", "50");
  h.keys({keys::up, keys::del});
}

// Then the contract data, each delivery type once (Termin last), and the text screen:
// 33 % down payment, the discount sentence off, text line 2.
inline void enter_contract_data(OrdalisRun& r) {
  auto& h = r.h;
  h.key(keys::tab).type("K4711").key(keys::enter);
  h.key(keys::ctrl_home).type("5").key(keys::enter).key(keys::ctrl_home).type("3").key(keys::enter);
  h.keys({keys::enter, keys::enter, keys::enter, keys::enter, keys::enter});  // year .. down payment date
  h.key(keys::alt_f(2)).key(keys::enter).type("1").key(keys::enter).type("6").key(keys::enter).type("27");
  h.key(keys::alt_f(3)).key(keys::enter).type("Abruf im Mai");
  h.key(keys::alt_f(1)).key(keys::enter).type("6").key(keys::enter);
  h.keys({keys::f(10), keys::enter, keys::ctrl_home}).type("33").key(keys::enter);
  h.keys({keys::enter, keys::space, keys::enter, keys::enter, keys::enter}).type("Skonto nach Vereinbarung.");
  h.key(keys::tab);
}

}  // namespace contract::testing
