// Must not compile: the euro sign has no code in code page 437.
#include "platform/runtime/cp437.h"

using namespace platform::runtime::cp437::literals;
constexpr std::string_view price = "Preis in €"_cp437;
