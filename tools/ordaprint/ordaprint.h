#pragma once
// ordaprint: a saved printer stream (LPT1.PRN) as a PDF, exactly as ORDALIS prints it to
// a PDF target.
//
//   ordaprint LPT1.PRN vertrag.pdf      ordaprint - vertrag.pdf < LPT1.PRN
//   ordaprint LPT1.PRN - | lp           ("-": standard input or standard output)
//
// Messages are German, on standard error; the PDF never goes to a terminal.
#include <iosfwd>
#include <span>
#include <string_view>

namespace ordaprint {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // unreadable stream, no page, fonts missing, PDF not written,
                                       // the output is the stream itself (also through a link)
inline constexpr int exit_usage = 2;   // bad arguments

// A stream larger than this is refused before it is read completely.
inline constexpr std::size_t max_stream_bytes = 16 * 1024 * 1024;

// The text of --help.
inline constexpr std::string_view usage_text =
    "Aufruf: ordaprint DRUCKDATEI AUSGABE.pdf\n"
    "Macht aus einem gespeicherten Ausdruck von ORDALIS dasselbe PDF, das ORDALIS druckt.\n"
    "\n"
    "  DRUCKDATEI   ein gespeicherter Ausdruck (zum Beispiel LPT1.PRN), - für die Standardeingabe\n"
    "  AUSGABE.pdf  die PDF-Datei, die entsteht, - für die Standardausgabe (nie ein Terminal)\n"
    "  -h, --help   diese Hilfe\n"
    "  --version    Version und Build\n"
    "\n"
    "Rückgabewert: 0 geschrieben, 1 gescheitert, 2 falscher Aufruf. Mehr dazu: man ordaprint\n";

struct Io {
  std::istream& in;   // for "-" as the stream
  std::ostream& out;  // for "-" as the PDF
  std::ostream& err;
  bool out_is_terminal = false;
};

// `args`: the two names, the options taken (tools/ordaprint/main.cpp).
int run(std::span<const std::string_view> args, Io io);

}  // namespace ordaprint
