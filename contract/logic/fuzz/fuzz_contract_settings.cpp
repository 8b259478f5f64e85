// Contract text settings from arbitrary record bytes: no crash, the record survives a
// write and a read unchanged, and the printed page built with them keeps every row within
// 80 columns.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contract/logic/contract_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace contract;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TextSettings settings = from_record(bytes);
  const std::string line = record_line(settings);
  if (line.size() > settings_record_length || (!line.empty() && line.back() == ' ')) std::abort();
  if (!(from_record(line) == settings)) std::abort();

  Contract c = Contract::fresh({}, settings);
  c.data.delivery_type = static_cast<DeliveryType>(size == 0 ? 'T' : bytes.front());
  const std::string page = contract_page(c);
  std::size_t column = 0;
  for (const char ch : page) {
    if (ch == '\r' || ch == '\n' || ch == '\f') {
      column = 0;
    } else if (++column > page_width) {
      std::abort();
    }
  }
  return 0;
}
