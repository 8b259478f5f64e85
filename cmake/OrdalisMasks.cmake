# ordalis_masks(TARGET lib PROGRAM NAME NAMESPACE ns SOURCES a.mask ...)
#
# Compiles a program's mask sources (format in tools/README.md) at build time into a
# static library. Its header <masks/ns.h> (under ${PROJECT_BINARY_DIR}/generated, which is
# on every target's include path) declares each mask as
#   extern const std::array<std::uint8_t, N> name;   // "druck-fehl" -> druck_fehl
# in namespace masks::ns, and masks::ns::all() lists every mask of the program in source
# order as forms::mask::NamedMask. A mask whose size differs from the one its source
# declares stops the build with the file, the line and the reason.
function(ordalis_masks)
  cmake_parse_arguments(A "" "TARGET;PROGRAM;NAMESPACE" "SOURCES" ${ARGN})
  foreach(required TARGET PROGRAM NAMESPACE SOURCES)
    if(NOT A_${required})
      message(FATAL_ERROR "ordalis_masks: ${required} is missing")
    endif()
  endforeach()
  set(header ${PROJECT_BINARY_DIR}/generated/masks/${A_NAMESPACE}.h)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/masks_${A_NAMESPACE}.cpp)
  set(inputs "")
  foreach(s IN LISTS A_SOURCES)
    get_filename_component(abs ${s} ABSOLUTE)
    list(APPEND inputs ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ordalis_maskgen --program ${A_PROGRAM} --namespace ${A_NAMESPACE}
            --header ${header} --source ${source} ${inputs}
    DEPENDS ordalis_maskgen ${inputs}
    COMMENT "Compiling the masks of ${A_PROGRAM}"
    VERBATIM)
  ordalis_library(${A_TARGET} SOURCES ${source} ${header} LIBS ordalis_mask_format)
  # The generated files alone, for the target ordalis_generated (clang-tidy needs the
  # headers, not the build).
  add_custom_target(${A_TARGET}_generated DEPENDS ${header} ${source})
  add_dependencies(${A_TARGET} ${A_TARGET}_generated)  # one rule runs the generator, never two at once
  set_property(GLOBAL APPEND PROPERTY ORDALIS_GENERATED_TARGETS ${A_TARGET}_generated)
endfunction()
