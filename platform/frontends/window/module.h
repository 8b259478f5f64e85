#pragma once
// The window front end as a module of its own ("window.so" beside the program's other
// modules), so that only a run in the window loads SDL2.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/frontend.h"
#include "platform/runtime/module_library.h"

namespace platform::frontends::window {

using pc::FrontEnd;
using runtime::ModuleInterface;

inline constexpr const char* module_file = "window.so";
inline constexpr const char* module_entry = "ordalis_window_module";

struct WindowModule : ModuleInterface {
  // Raised whenever the table or the classes it hands over (FrontEnd and what it uses)
  // change, so that a window module of another build is refused.
  static constexpr std::uint32_t interface_version = 1;
  // Opens the window; nullptr with a German message in `error` when there is no display.
  std::unique_ptr<FrontEnd> (*open)(std::string& error);
};

}  // namespace platform::frontends::window
