// The entry of the window module.
#include "platform/frontends/window/module.h"

#include "platform/frontends/window/frontend.h"

namespace {

std::unique_ptr<platform::pc::FrontEnd> open_window(std::string& error) {
  return platform::frontends::window::WindowFrontEnd::open(error);
}

constexpr platform::frontends::window::WindowModule table{
    {platform::frontends::window::WindowModule::interface_version, sizeof(platform::frontends::window::WindowModule)},
    &open_window};

}  // namespace

// Unmangled and exported, so that it can be looked up by the name in module_entry. The table is
// static, so the pointer holds while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const platform::runtime::ModuleInterface* ordalis_window_module() {
  return &table;
}
