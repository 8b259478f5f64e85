// The entry of the window module.
#include "platform/window/module.h"

#include "platform/window/frontend.h"

namespace {

std::unique_ptr<platform::FrontEnd> open_window(std::string& error) {
  return platform::window::WindowFrontEnd::open(error);
}

constexpr platform::window::WindowModule table{
    {platform::window::WindowModule::interface_version, sizeof(platform::window::WindowModule)}, &open_window};

}  // namespace

// C linkage keeps the name unmangled, so that it matches module_entry; the table has static
// storage, so the pointer holds while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const platform::ModuleInterface* ordalis_window_module() {
  return &table;
}
