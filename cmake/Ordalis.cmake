# Shared build settings: warnings as errors, sanitizers, test and fuzz helpers.

add_library(ordalis_options INTERFACE)
target_include_directories(ordalis_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_options(ordalis_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough -Werror)
# Functions and data in sections of their own, so that a shared module linked from the
# static libraries keeps only what it uses (--gc-sections).
target_compile_options(ordalis_options INTERFACE -ffunction-sections -fdata-sections)

# The hardening Debian builds its packages with (dpkg-buildflags, hardening=+all), for
# every program, module and test: format strings checked, stack canaries, relocations
# read-only and bound at the start, position-independent executables, and the checked
# string and memory functions (_FORTIFY_SOURCE) where the compiler knows a buffer's size.
# Those need optimisation, and the sanitizers check every access themselves, which the
# checked functions would partly bypass: so not in Debug and not in the sanitizer and fuzz
# builds. A build whose flags choose a level of their own keeps it.
include(CheckPIESupported)
check_pie_supported()
target_compile_options(ordalis_options INTERFACE -Wformat -Wformat-security -fstack-protector-strong)
target_link_options(ordalis_options INTERFACE -Wl,-z,relro -Wl,-z,now)
if(NOT ORDALIS_SANITIZE AND NOT ORDALIS_FUZZ AND NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  target_compile_definitions(ordalis_options INTERFACE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
if(ORDALIS_SANITIZE)
  target_compile_options(ordalis_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(ordalis_options INTERFACE -fsanitize=address,undefined)
endif()
if(ORDALIS_FUZZ)
  target_compile_options(ordalis_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(ordalis_options INTERFACE -fsanitize=address,undefined)
endif()

# ordalis_library(NAME SOURCES... [LIBS ...])
function(ordalis_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ordalis_options ${A_LIBS})
endfunction()

# ordalis_test(NAME SOURCES... [LIBS ...]): a GoogleTest binary registered with CTest.
function(ordalis_test name)
  if(ORDALIS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ordalis_options ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORDALIS_TEST_DIR})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${ORDALIS_TEST_DIR}
    # One value per property: a list would be split when the tests are discovered.
    PROPERTIES ENVIRONMENT "ORDALIS_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "ORDALIS_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin")
endfunction()

# ordalis_fuzzer(NAME SOURCES... [LIBS ...]): a libFuzzer binary, built only with ORDALIS_FUZZ.
function(ordalis_fuzzer name)
  if(NOT ORDALIS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ordalis_options ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# ordalis_program_module(NAME FILE BASENAME PROGRAM EXECUTABLE SOURCES... [LIBS ...]): the
# module BASENAME.so beside the programs, which EXECUTABLE loads at run time. It takes the
# platform from the executable (ENABLE_EXPORTS there), so it is linked without it; after
# both are built, every symbol the module leaves open must be one the executable exports
# (scripts/check-module-symbols.sh), so that a gap stops the build instead of the load.
function(ordalis_program_module name)
  if(ORDALIS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "FILE;PROGRAM" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ordalis_options ${A_LIBS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_FILE} PREFIX "" SUFFIX ".so")
  target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,--as-needed)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.symbols-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-module-symbols.sh $<TARGET_FILE:${name}> $<TARGET_FILE:${A_PROGRAM}>
            ${stamp}
    DEPENDS ${name} ${A_PROGRAM} ${PROJECT_SOURCE_DIR}/scripts/check-module-symbols.sh
    COMMENT "What ${A_FILE}.so takes from ${A_PROGRAM}"
    VERBATIM)
  add_custom_target(${name}_symbols ALL DEPENDS ${stamp})
  # The executable is defined later: it depends on the module once the whole tree is read.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL add_dependencies [[${A_PROGRAM}]] [[${name}]])")
endfunction()
