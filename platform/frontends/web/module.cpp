// The entry of the web module.
#include "platform/frontends/web/module.h"

#include "platform/frontends/web/run_front_end.h"
#include "platform/frontends/web/server.h"

namespace {

// The qualified name calls the server's function, not this one again.
int serve(const platform::frontends::web::ServeSettings& settings) { return platform::frontends::web::serve(settings); }

std::unique_ptr<platform::pc::FrontEnd> open_run(int fd) {
  return std::make_unique<platform::frontends::web::RunFrontEnd>(fd);
}

// Filled by position: the base's version and size, then the functions in WebModule's order.
constexpr platform::frontends::web::WebModule table{
    {platform::frontends::web::WebModule::interface_version, sizeof(platform::frontends::web::WebModule)},
    &serve,
    &open_run};

}  // namespace

// C linkage keeps the symbol's name unmangled, so it can be looked up as module_entry.
extern "C" __attribute__((visibility("default"))) const platform::runtime::ModuleInterface* ordalis_web_module() {
  return &table;
}
