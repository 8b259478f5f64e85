#pragma once
// The page the server hands out, built into the program from platform/web/page/: the
// HTML with the marks "@STYLE@" and "@SCRIPT@" where its style and its script go in.
#include <string_view>

namespace platform::web::page {

extern const std::string_view html;
extern const std::string_view style;
extern const std::string_view script;

}  // namespace platform::web::page
