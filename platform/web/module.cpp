// The entry of the web module.
#include "platform/web/module.h"

#include "platform/web/run_front_end.h"
#include "platform/web/server.h"

namespace {

int serve(const platform::web::ServeSettings& settings) { return platform::web::serve(settings); }

std::unique_ptr<platform::FrontEnd> open_run(int fd) { return std::make_unique<platform::web::RunFrontEnd>(fd); }

// The version and the size of this table stand in the part that callers get through the
// ModuleInterface pointer, so they can be compared before either function pointer is used.
constexpr platform::web::WebModule table{
    {platform::web::WebModule::interface_version, sizeof(platform::web::WebModule)}, &serve, &open_run};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleInterface* ordalis_web_module() {
  return &table;
}
