# Writes the page, its style and its script into a C++ source (cmake -P, at build time):
#   -DHTML=... -DSTYLE=... -DSCRIPT=... -DOUTPUT=page_data.cpp
function(embed var file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  math(EXPR size "${length} / 2")
  set(${out} "constexpr unsigned char ${var}_bytes[] = {\n${bytes}};\nstatic_assert(sizeof ${var}_bytes == ${size});\n" PARENT_SCOPE)
endfunction()
embed(html ${HTML} html_code)
embed(style ${STYLE} style_code)
embed(script ${SCRIPT} script_code)
file(WRITE ${OUTPUT}.new "// Generated from platform/frontends/web/page/ at build time; do not edit.
#include \"platform/frontends/web/page_data.h\"

namespace platform::frontends::web::page {
namespace {
${html_code}${style_code}${script_code}}  // namespace

const std::string_view html{reinterpret_cast<const char*>(html_bytes), sizeof html_bytes};
const std::string_view style{reinterpret_cast<const char*>(style_bytes), sizeof style_bytes};
const std::string_view script{reinterpret_cast<const char*>(script_bytes), sizeof script_bytes};

}  // namespace platform::frontends::web::page
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
