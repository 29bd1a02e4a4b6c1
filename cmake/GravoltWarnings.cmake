# Our own code builds with warnings as errors; third-party headers are included as system headers.
# Every target of ours goes through gravolt_warnings, which also gives it the shared build-speed
# settings of GravoltBuildSpeed.cmake.
function(gravolt_warnings target)
  _gravolt_pch_kind(${target} kind)
  # A shared header serves only compilations with the same options: not a plug-in (hidden
  # symbols), nor a target with options of its own (a fuzzer's instrumentation).
  get_target_property(type ${target} TYPE)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(own_options ${target} COMPILE_OPTIONS)
  _gravolt_compile_flags(${target} ${kind})
  if(GRAVOLT_PCH AND NOT type STREQUAL "MODULE_LIBRARY" AND NOT visibility AND NOT own_options)
    _gravolt_pch_donor(${kind} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
  if(GRAVOLT_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GRAVOLT_UNITY_BATCH})
    # In a batch every source is an included file, so GCC would take a class of one source that
    # holds a type of that source's anonymous namespace for a header's ODR hazard.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# A library of one folder: every .cpp of the folder (ui/ excluded), linked with the given targets.
function(gravolt_library name)
  cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  gravolt_warnings(${name})
endfunction()

# A test program: the given sources, GoogleTest main, discovered into ctest.
function(gravolt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main Qt6::Core)
  gravolt_warnings(${name})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  # Labels are set from a file of their own: passed through PROPERTIES, a list of labels loses
  # every label after the first.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  # A program left unbuilt stands in ctest as one failing test; labelled too, a label filter
  # that leaves the program out leaves that test out as well.
  file(WRITE "${labels_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "else()\n"
    "  set_tests_properties(${name}_NOT_BUILT PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  # The programs without windows (label "ui"), for a sanitized run that has no time for windows.
  if(NOT "ui" IN_LIST ARG_LABELS)
    if(NOT TARGET gravolt_logic_tests)
      add_custom_target(gravolt_logic_tests)
    endif()
    add_dependencies(gravolt_logic_tests ${name})
  endif()
endfunction()
