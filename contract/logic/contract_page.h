#pragma once
// The printed contract: one page for a line printer, as a byte stream in code page 437.
// Every row is an 80-column record sent without its trailing blanks and ended by CR LF;
// a bold row is sent twice, the first time ended by CR only, so that the printer prints
// it over itself; the last row is ended by a form feed, which ejects the page.
//
// The page, from the top: ten blank rows, the buyer's address, the delivery block (the
// delivery address when it has a name, else the buyer's telephone number), the title in
// bold, customer number and contract date, the position table (15 rows, 16 when all 15
// positions are used), the net, VAT and gross totals, and the contract text block chosen
// by the four switches of the text settings.
#include <optional>
#include <string>
#include <string_view>

#include "contract/logic/contract.h"
#include "platform/printing/port.h"
#include "platform/runtime/file_status.h"

namespace contract {

inline constexpr std::size_t page_width = 80;

[[nodiscard]] std::string contract_page(const Address& address, const PositionTable& positions,
                                        const ContractData& data, const TextSettings& settings);
[[nodiscard]] inline std::string contract_page(const Contract& c) {
  return contract_page(c.address, c.positions, c.data, c.text.settings);
}

// Why the contract cannot be printed: the down payment due that the page states would
// not fit 5+2. nullopt when it can.
[[nodiscard]] std::optional<Refusal> print_refusal(const PositionTable& positions, const TextSettings& settings);

// The title of a printed page for a PDF or a print queue, UTF-8: "Vertrag" and the
// customer number of the row "Kdnr.:" ("Vertrag K4711"), "Vertrag" alone when the page
// has none.
[[nodiscard]] std::string printed_title(std::string_view page);

// Hands the page to an open printer.
platform::runtime::FileStatus write_page(platform::printing::PrinterPort& printer, std::string_view page);

}  // namespace contract
