#pragma once
// Environment entries as the engine hands them out (fdreadenv): "NAME=value", up to 128
// characters. The name is the text before the first "=" (80 characters), the value the
// text after it up to a second "=" or the end (20 characters), upper-cased in code page
// 437; names keep their case.
#include <string_view>

#include "forms/access/fields.h"
#include "platform/runtime/cp437.h"

namespace forms::access {

struct Setting {
  Text<80> name;
  Text<20> value;
};

[[nodiscard]] constexpr Setting split_setting(std::string_view entry) {
  Setting s;
  const auto eq = entry.find('=');
  s.name = entry.substr(0, eq);
  if (eq != std::string_view::npos) {
    s.value = entry.substr(eq + 1, entry.find('=', eq + 1) - (eq + 1));
    for (char& c : s.value.bytes) c = platform::runtime::cp437::to_upper(c);
  }
  return s;
}

}  // namespace forms::access
