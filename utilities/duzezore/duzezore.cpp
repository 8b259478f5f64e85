#include "utilities/duzezore/duzezore.h"

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace utilities {

namespace {

class Duzezore final : public platform::runtime::Program {
 public:
  explicit Duzezore(platform::printing::PrinterPort& printer) : printer_(printer) {}

  // The printer BIOS call: interrupt 17h with AH = 02h (read the printer status) and
  // DX = 0000h (port 0, LPT1); the status comes back in AH. The machine's printer port
  // is that port and answers with status().
  int call(std::span<char> parameter) override {
    const std::uint8_t ah = printer_.status();
    if (!parameter.empty()) parameter[0] = static_cast<char>(ah);
    return 0;
  }

 private:
  platform::printing::PrinterPort& printer_;
};

}  // namespace

std::unique_ptr<platform::runtime::Program> make_duzezore(platform::printing::PrinterPort& printer) {
  return std::make_unique<Duzezore>(printer);
}

void register_duzezore(platform::pc::Machine& machine) {
  machine.programs().add(std::string(duzezore_name), [&machine] { return make_duzezore(machine.printer()); });
}

}  // namespace utilities
