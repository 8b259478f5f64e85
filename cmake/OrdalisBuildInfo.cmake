# Writes the version line of the programs (cmake -P, at every build): the project's version
# and the build, "1.4 (Build 3a9f8d0 vom 21.12.2026)" from the checked-out commit, with
# ", geändert" when the working tree differs from it; ORDALIS_BUILD, when given, names the
# build instead. The file is rewritten only when the line changes, so that an unchanged
# build compiles nothing.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=.../build_info.cpp -DVERSION=1.4 [-DBUILD=...] -P OrdalisBuildInfo.cmake
if(NOT BUILD)
  find_program(GIT git)
  set(BUILD "ohne Versionsverwaltung")
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%cd --date=format:%d.%m.%Y
        OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(BUILD "${commit} vom ${date}")
      if(changes)
        string(APPEND BUILD ", geändert")
      endif()
    endif()
  endif()
endif()
string(REPLACE "\\" "\\\\" BUILD "${BUILD}")
string(REPLACE "\"" "\\\"" BUILD "${BUILD}")
set(content "// Generated at build time by cmake/OrdalisBuildInfo.cmake.
#include \"platform/runtime/build_info.h\"

std::string_view platform::runtime::build::version() { return \"${VERSION} (Build ${BUILD})\"; }
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
