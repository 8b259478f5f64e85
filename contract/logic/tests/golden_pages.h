/*
 * Turns hand-written page listings into the exact bytes of a printed page, and holds two such
 * listings. The pages stay readable UTF-8 until a test passes them to page_bytes, which gives
 * CP437 text with real control bytes. Since the result is compared byte for byte, each blank
 * inside a row counts. The figures of the full page depend on one another: 10000,00 + 43,46 +
 * 2146,96 gives 12190,42 net, 15% of that is 1828,56, the sum is 14018,98, and 30% of it is the
 * down payment of 4.205,69. A changed position therefore changes all the rows below it that carry
 * sums.
 */
#pragma once
// Printed pages written by hand: the empty contract and a full one, as the contract page
// tests compare them byte for byte and the PDF tests render them.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/cp437.h"

namespace contract::testing_values {

// A page as readable text: UTF-8, one printed row per source line, each ending in its
// explicit terminator <CR><LF>, <CR> (overprint) or <FF> (page eject); the source line
// breaks themselves are not part of the page.
inline std::string page_bytes(std::string_view golden) {
  // No name here is the beginning of another, so the order of the table does not affect which one
  // matches.
  constexpr std::array<std::pair<std::string_view, char>, 3> tokens{{{"<CR>", '\r'}, {"<LF>", '\n'}, {"<FF>", '\f'}}};
  // `text` gathers the UTF-8 bytes since the last token; `out` holds finished page bytes, already
  // in CP437.
  std::string out, text;
  // Conversion works on whole runs of text, never on single bytes: "ü" is two bytes in UTF-8, and
  // neither means anything alone. "Müller<CR><LF>" is converted as one run and becomes M, 0x81, l,
  // l, e, r, followed by 0x0D and 0x0A.
  const auto flush = [&] {
    out += platform::runtime::cp437::from_utf8(text);
    // Emptied here so that the next flush does not put the same run on the page twice.
    text.clear();
  };
  // Each pass takes at least one byte off the front, either a source line break, a token or one
  // byte of text, so the loop ends. Only the local view shrinks; the listing itself is untouched.
  while (!golden.empty()) {
    // Drops the source line breaks, including the one right after the opening R"( of a page, which
    // would otherwise start the page with a stray line feed. The pending text is not flushed, so a
    // row split over two source lines would be joined. A UTF-8 sequence cannot contain this byte,
    // so no character is torn apart.
    if (golden.front() == '\n') {
      golden.remove_prefix(1);
      continue;
    }
    bool token = false;
    for (const auto& [name, byte] : tokens) {
      // The whole token has to match. A "<" that begins none of the three is printed as an
      // ordinary character.
      if (golden.starts_with(name)) {
        // The text before the token must reach the page first; otherwise the control byte would
        // stand ahead of its own row. Between <CR> and <LF> the run is empty.
        flush();
        out += byte;
        golden.remove_prefix(name.size());
        token = true;
        break;
      }
    }
    // Needed because a token may have been the last thing in the listing: the view would then be
    // empty, and calling front() on it is undefined.
    if (!token) {
      // Takes one byte, not one character; the rest of a multi-byte character follows in the next
      // passes, before any flush can happen.
      text += golden.front();
      golden.remove_prefix(1);
    }
  }
  // Text after the last token has nothing else to flush it. Both pages here end in <FF>, so this
  // matters for listings that stop without a terminator.
  flush();
  return out;
}

// 05.03.26, the default text settings, nothing entered.
inline constexpr std::string_view empty_page = R"(
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
   O R D A L I S P L A N<CR>   O R D A L I S P L A N<CR><LF>
<CR><LF>
   Kdnr.:                                         Auftragsdatum: 05.03.2026<CR><LF>
   ------------------------------------------------------------------------<CR><LF>
                                                    Menge E.-Preis G.-Preis<CR><LF>
                                                          netto    netto<CR><LF>
   ------------------------------------------------------------------------<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
                                                              -------------<CR><LF>
   Nettokaufpreis                                             DM       0,00<CR><LF>
   + 15% MWSt.                                                DM       0,00<CR><LF>
                                                              -------------<CR><LF>
   Bruttokaufpreis                                            DM       0,00<CR><LF>
                                                              =============<CR><LF>
<CR><LF>
   30% Anzahlung, DM      0,00, sind bei Auftragserteilung fällig.<CR><LF>
   Für eine Anzahlung von 50% erhalten Sie  5% Skonto<CR><LF>
   auf den Nettoauftragswert.<CR><LF>
   Anzahlung DM      0,00 am 05.03.2026 erhalten.<CR><LF>
   Der Restbetrag ist zahlbar bei Lieferung.<CR><LF>
   Eigentumsvorbehalt bis zur vollständigen Lieferung.<CR><LF>
   Die umstehenden Lieferungs- u. Zahlungsbedingungen<CR><LF>
   erkenne ich durch meine Unterschrift an.            ────────────────────<CR><LF>
                                                           Unterschrift<CR><LF>
   Termin ca.  0 Wochen<FF>
)";

// A buyer with a delivery address, four positions, switch 2 off (full_contract() of the
// contract page tests).
inline constexpr std::string_view full_page = R"(
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
   Herrn<CR><LF>
   Dr. Hans Müller<CR><LF>
   Lindenstraße 12<CR><LF>
<CR><LF>
   80331  München<CR><LF>
<CR><LF>
                                                  Lieferanschrift:<CR>                                                  Lieferanschrift:<CR><LF>
                                                  Frau<CR><LF>
                                                  Erika Müller<CR><LF>
                                                  Am Hang 3<CR><LF>
                                                  82319  Starnberg<CR><LF>
                                                  Tel: 089 123456<CR><LF>
<CR><LF>
<CR><LF>
   O R D A L I S P L A N<CR>   O R D A L I S P L A N<CR><LF>
<CR><LF>
   Kdnr.: K4711                                   Auftragsdatum: 05.03.2026<CR><LF>
   ------------------------------------------------------------------------<CR><LF>
                                                    Menge E.-Preis G.-Preis<CR><LF>
                                                          netto    netto<CR><LF>
   ------------------------------------------------------------------------<CR><LF>
   Einbauküche Modell Korfu                          1,00 10000,00 10000,00<CR><LF>
   Lieferung und Montage<CR><LF>
   Stuhl Buche                                       2,50    17,38    43,46<CR><LF>
   Tisch                                             2,00  1073,48  2146,96<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
<CR><LF>
                                                              -------------<CR><LF>
   Nettokaufpreis                                             DM   12190,42<CR><LF>
   + 15% MWSt.                                                DM    1828,56<CR><LF>
                                                              -------------<CR><LF>
   Bruttokaufpreis                                            DM   14018,98<CR><LF>
                                                              =============<CR><LF>
<CR><LF>
   30% Anzahlung, DM  4.205,69, sind bei Auftragserteilung fällig.<CR><LF>
   Skonto nach Vereinbarung.<CR><LF>
   auf den Nettoauftragswert.<CR><LF>
   Anzahlung DM  4.205,69 am 28.12.1999 erhalten.<CR><LF>
   Der Restbetrag ist zahlbar bei Lieferung.<CR><LF>
   Eigentumsvorbehalt bis zur vollständigen Lieferung.<CR><LF>
   Die umstehenden Lieferungs- u. Zahlungsbedingungen<CR><LF>
   erkenne ich durch meine Unterschrift an.            ────────────────────<CR><LF>
                                                           Unterschrift<CR><LF>
   Fixtermin 01.06.26<FF>
)";

}  // namespace contract::testing_values
