#pragma once
// The page the server hands out, built into the program from platform/frontends/web/page/: the
// HTML with the marks "@STYLE@" and "@SCRIPT@" where its style and its script go in.
#include <string_view>

namespace platform::frontends::web::page {

extern const std::string_view html;
extern const std::string_view style;
extern const std::string_view script;

}  // namespace platform::frontends::web::page
