// The executable ORDALIS: the contract application in the user's terminal (or with
// --window in a window of its own, or with --serve in browser tabs, a run each), printing to
// the target ORDALIS_PRINTER names (the file "LPT1.PRN" when it is not set; "pdf:PATH"
// and "lp" / "lp:QUEUE" for a PDF file or a CUPS queue), with the help module and the
// help files it is shipped with (beside it, or installed). The window and the PDF and
// CUPS targets are modules of their own, loaded only by a run that needs them. A run in
// the browser prints to a PDF download unless a target is named.
//
// Each option stands for a setting and is given to the run as that setting, so that the
// engine, the help module and the printer find it where they look for the setting.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "contract/logic/contract_page.h"
#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/display.h"
#include "platform/pc/machine.h"
#include "platform/printing/printer_choice.h"
#include "platform/printing/printer_target.h"
#include "platform/runtime/build_info.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/shipped_files.h"

namespace {

namespace cl = platform::runtime::command_line;

constexpr std::string_view usage =
    "Aufruf: ordalis [OPTION]...\n"
    "Entwirft, berechnet und druckt einen Kaufvertrag nach dem anderen: Anschrift, bis zu\n"
    "15 Positionen, Vertragsdaten und Vertragstext auf Bildschirmmasken im Terminal oder\n"
    "in einem eigenen Fenster.\n"
    "F1 zeigt die Hilfe, F6 den Rechner, ALT-X beendet. VERTRAG.DAT, LPT1.PRN und die\n"
    "Hilfedateien ordahlp.frm und ordaref.idd liegen im aktuellen Ordner.\n"
    "\n"
    "Jede Option gilt für diesen Lauf statt der Einstellung in Klammern:\n"
    "      --printer=ZIEL           wohin der Vertrag gedruckt wird: eine Datei, ein Gerät,\n"
    "                               pdf:DATEI, lp oder lp:WARTESCHLANGE (ORDALIS_PRINTER;\n"
    "                               sonst LPT1.PRN)\n"
    "      --video=bios|compatible  Bildschirmausgabe über das Video-BIOS oder direkt in den\n"
    "                               Bildspeicher (FDDISP; sonst compatible)\n"
    "      --graphic=true|false     Ankreuz- und Optionsfelder als Grafik, wo der Bildschirm\n"
    "                               sie zeigen kann (FDGRAPH; sonst true)\n"
    "      --developer              Entwicklermodus der Hilfe: F1 ordnet Hilfemasken zu\n"
    "                               (FDHELP=ON)\n"
    "      --window                 in einem eigenen Fenster, wie ein VGA-Bildschirm\n"
    "                               (ORDALIS_DISPLAY=window)\n"
    "      --terminal               im Terminal (ORDALIS_DISPLAY=terminal; so ohne Angabe)\n"
    "      --serve[=ADRESSE:PORT]   im Browser: lauscht auf ADRESSE:PORT (ORDALIS_SERVE; sonst\n"
    "                               127.0.0.1:8437), jeder Tab bekommt seinen eigenen Lauf;\n"
    "                               gedruckt wird ein PDF zum Herunterladen\n"
    "      --token-file=DATEI       Zugangsschlüssel aus DATEI statt eines neuen\n"
    "                               (ORDALIS_TOKEN_FILE)\n"
    "      --tls-cert=DATEI         TLS-Zertifikat (PEM) für HTTPS; nötig außerhalb von\n"
    "                               127.0.0.1 (ORDALIS_TLS_CERT)\n"
    "      --tls-key=DATEI          sein privater Schlüssel (ORDALIS_TLS_KEY)\n"
    "      --max-runs=ANZAHL        höchstens so viele Läufe zugleich (ORDALIS_MAX_RUNS;\n"
    "                               sonst 10)\n"
    "  -h, --help                   diese Hilfe zeigen\n"
    "      --version                Version und Build zeigen\n"
    "\n"
    "Rückgabewert: 0 nach ALT-X, 1 ohne Terminal (mit --window: ohne Fenster), 2 bei\n"
    "falschem Aufruf, sonst der Dateistatus eines Dateifehlers (zum Beispiel 34:\n"
    "Datenträger voll).\n"
    "Mehr dazu: man ordalis\n";

constexpr std::string_view video_choices[] = {"bios", "compatible"};
constexpr std::string_view graphic_choices[] = {"true", "false"};

constexpr cl::OptionSpec options[] = {
    {.name = "--printer", .value = "ZIEL"},
    {.name = "--video", .value = "bios oder compatible", .choices = video_choices},
    {.name = "--graphic", .value = "true oder false", .choices = graphic_choices},
    {.name = "--developer"},
    {.name = "--window"},
    {.name = "--terminal"},
    {.name = "--serve", .value = "ADRESSE:PORT", .value_optional = true},
    {.name = "--token-file", .value = "DATEI"},
    {.name = "--tls-cert", .value = "DATEI"},
    {.name = "--tls-key", .value = "DATEI"},
    {.name = "--max-runs", .value = "ANZAHL"},
};

// The setting each option stands for. The engine's settings take their values in upper
// case; the printer target is a path, kept as given.
struct Setting {
  std::string_view option;
  const char* variable;
  const char*
      fixed_value;  // for an option without a value (or without its optional value); nullptr: the option's value
  bool upper_case;
};
constexpr Setting settings[] = {
    {"--printer", platform::printing::printer_variable, nullptr, false},
    {"--video", "FDDISP", nullptr, true},
    {"--graphic", "FDGRAPH", nullptr, true},
    {"--developer", "FDHELP", "ON", false},
    {"--window", platform::frontends::display_setting.data(), "window", false},
    {"--terminal", platform::frontends::display_setting.data(), "terminal", false},
    {"--serve", platform::frontends::serve_setting, platform::frontends::default_listen_address.data(), false},
    {"--token-file", platform::frontends::token_file_setting, nullptr, false},
    {"--tls-cert", platform::frontends::tls_cert_setting, nullptr, false},
    {"--tls-key", platform::frontends::tls_key_setting, nullptr, false},
    {"--max-runs", platform::frontends::max_runs_setting, nullptr, false},
};
static_assert(std::size(settings) == std::size(options));

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void apply(const cl::Given& given) {
  for (const auto& s : settings) {
    if (s.option != given.name) continue;
    const std::string value = s.fixed_value && given.value.empty() ? std::string(s.fixed_value)
                              : s.upper_case                       ? upper(given.value)
                                                                   : std::string(given.value);
    ::setenv(s.variable, value.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cl::Program program{.name = "ordalis", .version = platform::runtime::build::version(), .usage = usage};
  const auto parsed = cl::parse(args, program, options, cl::Operands::none, std::cout, std::cerr);
  if (parsed.exit_code) return *parsed.exit_code;
  for (const auto& given : parsed.options) apply(given);

  const auto environment = platform::pc::process_environment();
  const auto printer = platform::frontends::make_run_printer(environment, contract::printed_title);
  const int code = platform::frontends::run_on_display(
      [](platform::pc::Machine& machine) {
        forms::Rarevoz engine(machine);
        contract::register_called_programs(machine, engine);
        return contract::run_ordalis(machine, &engine, contract::installed_options());
      },
      *printer);
  return code;
}
