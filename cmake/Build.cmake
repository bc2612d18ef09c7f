# Build cost: debug information, the optimisation level of test code, the linker, the compiler cache,
# precompiled headers and unity batches. tools/build_cost.py reads what a build cost from ninja's log.

# Debug information: full (-g), lines (-g1: file and line in backtraces and the debugger, no variables) or none.
set(PUGIL_DEBUG_INFO "lines" CACHE STRING "Debug information: full, lines or none")
set_property(CACHE PUGIL_DEBUG_INFO PROPERTY STRINGS full lines none)
# Test programs' own sources; the libraries they test keep the build type's level.
set(PUGIL_TEST_OPTIMIZE "-O1" CACHE STRING "Optimisation of the test programs' own sources")
set(PUGIL_LINKER "auto" CACHE STRING "Linker: auto (lld when installed), lld, mold or default")
option(PUGIL_PCH "Precompiled headers for the host libraries and the test programs" ON)
option(PUGIL_UNITY_TESTS "Test programs in unity batches" ON)
set(PUGIL_SANITIZE "" CACHE STRING "Sanitizers, for example address,undefined (own build folder)")

if(PUGIL_DEBUG_INFO STREQUAL "full")
  set(pugil_g "-g")
elseif(PUGIL_DEBUG_INFO STREQUAL "lines")
  set(pugil_g "-g1")
elseif(PUGIL_DEBUG_INFO STREQUAL "none")
  set(pugil_g "")
else()
  message(FATAL_ERROR "PUGIL_DEBUG_INFO is full, lines or none, not \"${PUGIL_DEBUG_INFO}\"")
endif()
foreach(lang C CXX)
  foreach(config DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " flags "${CMAKE_${lang}_FLAGS_${config}}")
    string(STRIP "${flags} ${pugil_g}" flags)
    set(CMAKE_${lang}_FLAGS_${config} "${flags}")
  endforeach()
endforeach()

set(pugil_linker "")
if(PUGIL_LINKER STREQUAL "auto")
  find_program(PUGIL_LLD ld.lld)
  if(PUGIL_LLD)
    set(pugil_linker lld)
  endif()
elseif(PUGIL_LINKER MATCHES "^(lld|mold)$")
  set(pugil_linker ${PUGIL_LINKER})
elseif(NOT PUGIL_LINKER STREQUAL "default")
  message(FATAL_ERROR "PUGIL_LINKER is auto, lld, mold or default, not \"${PUGIL_LINKER}\"")
endif()
if(pugil_linker)
  add_link_options(-fuse-ld=${pugil_linker})
endif()

if(PUGIL_SANITIZE)
  # The sanitizers' checks make g++ see values as maybe uninitialised where they are not.
  add_compile_options(-fsanitize=${PUGIL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all
                      -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=${PUGIL_SANITIZE})
endif()

# ccache: precompiled headers are cached only when ccache ignores their defines and time stamps.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(pugil_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${pugil_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${pugil_launcher})
endif()

# Headers that nearly every host source parses: the standard library's common ones, spdlog and Dear ImGui.
set(PUGIL_STD_PCH <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <functional> <map> <memory> <mutex> <optional> <string> <string_view> <system_error> <utility> <vector>)
set(PUGIL_HOST_PCH ${PUGIL_STD_PCH} <fmt/format.h> <spdlog/spdlog.h> <spdlog/sinks/base_sink.h> <imgui.h>)

# Precompiled headers for a target: the headers, or REUSE_FROM and the target that owns them. g++ 12 loses the
# system-header mark of what a precompiled header brings in, so its bounds checks on inlined standard-library code
# (std::string's operator+ above all) turn into false warnings; with precompiled headers those checks are off
# (the sanitizer build checks bounds at run time).
function(pugil_pch target)
  if(PUGIL_PCH)
    if(ARGV1 STREQUAL "REUSE_FROM")
      target_precompile_headers(${target} ${ARGN})
    else()
      target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                             -Wno-restrict)
    endif()
  endif()
endfunction()

# Precompiled headers of a host library.
function(pugil_host_pch target)
  pugil_pch(${target} ${PUGIL_HOST_PCH})
endfunction()
