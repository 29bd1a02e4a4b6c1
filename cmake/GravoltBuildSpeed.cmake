# What makes a build from scratch affordable on a two-core machine: line tables instead of full
# debug information, test code at -O0, a faster linker, shared precompiled headers and unity
# batches. docs/build-times.md keeps the measurements behind each choice.

option(GRAVOLT_PCH "Precompile the heavy Qt and GoogleTest headers once per kind of target" ON)
option(GRAVOLT_UNITY "Compile each target's sources in batches" ON)
set(GRAVOLT_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# Backtraces, gdb's "bt" and the sanitizers' reports need functions and lines only; full debug
# information costs a quarter of the compile time.
foreach(config DEBUG RELWITHDEBINFO)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config}
                       "${CMAKE_CXX_FLAGS_${config}}")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_${config}
                       "${CMAKE_C_FLAGS_${config}}")
endforeach()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold GRAVOLT_HAVE_MOLD)
if(GRAVOLT_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# ccache accepts precompiled headers only when told to; its default would miss on every file.
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
endif()

# Which precompiled header a target shares: test programs, windows or the layers without windows.
function(_gravolt_pch_kind target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "GTest::gtest")
    set(${out} Tests PARENT_SCOPE)
  elseif(links MATCHES "Qt6::Widgets|gravolt_uikit|_ui(;|$)")
    set(${out} Widgets PARENT_SCOPE)
  else()
    set(${out} Core PARENT_SCOPE)
  endif()
endfunction()

# One target per kind compiles the header; the others of that kind reuse it, which needs the
# same compile options on both sides, hence the same gravolt_warnings and optimisation here.
function(_gravolt_pch_donor kind out)
  set(donor gravolt_pch_${kind})
  if(NOT TARGET ${donor})
    set(source "${CMAKE_BINARY_DIR}/pch/${kind}.cpp")
    if(NOT EXISTS "${source}")
      file(WRITE "${source}" "")
    endif()
    add_library(${donor} OBJECT "${source}")
    # GCC takes a header compiled with a macro defined only where that macro is defined too, so
    # the donor sees the Qt modules' folders but not their QT_*_LIB macros: a test of the logic
    # may reuse the windows' header.
    target_link_libraries(${donor} PRIVATE Qt6::Core)
    if(NOT kind STREQUAL "Core")
      target_include_directories(${donor} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    if(kind STREQUAL "Tests")
      target_link_libraries(${donor} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${donor} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h")
    _gravolt_compile_flags(${donor} ${kind})
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

function(_gravolt_compile_flags target kind)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # Test code is thin glue around the libraries under test; optimising it buys nothing.
  if(kind STREQUAL "Tests")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(GRAVOLT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(GRAVOLT_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()
