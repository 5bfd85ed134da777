# One static library per layer: every .cpp below the folder belongs to it, so adding a source
# file needs no edit here. orvane_layer(<name> <dir> [SOURCES generated...] [DEPS libs...])
function(orvane_layer name dir)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(_sources OR L_SOURCES)
    add_library(${name} STATIC ${_sources} ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    orvane_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# One GoogleTest executable per layer from <dir>/*_test.cpp.
# orvane_unit_tests(<name> <dir> libs... [LABELS extra labels...] [THREAD_TESTS globs...])
# THREAD_TESTS names (as globs below <dir>) the files whose tests run threads: they build a second
# executable <name>_threads, which alone carries the label threads, so that the ThreadSanitizer
# configuration compiles only those test files. Without it the whole executable carries the labels.
function(orvane_unit_tests name dir)
  cmake_parse_arguments(T "" "" "LABELS;THREAD_TESTS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_labels ${T_LABELS})
  if(T_THREAD_TESTS)
    set(_thread_sources "")
    foreach(_glob ${T_THREAD_TESTS})
      file(GLOB _matched CONFIGURE_DEPENDS ${dir}/${_glob})
      if(NOT _matched)
        message(FATAL_ERROR "orvane_unit_tests(${name}): no test file matches ${_glob}")
      endif()
      list(APPEND _thread_sources ${_matched})
    endforeach()
    list(REMOVE_DUPLICATES _thread_sources)
    list(REMOVE_ITEM _sources ${_thread_sources})
    orvane_unit_test_executable(${name}_threads "${_thread_sources}" "${T_LABELS}" ${T_UNPARSED_ARGUMENTS})
    list(REMOVE_ITEM _labels threads)
  endif()
  orvane_unit_test_executable(${name} "${_sources}" "${_labels}" ${T_UNPARSED_ARGUMENTS})
endfunction()

function(orvane_unit_test_executable name sources labels)
  add_executable(${name} ${sources})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  orvane_test_precompiled_headers(${name})
  # The code under test keeps its optimisation; the test code itself compiles in about half the time
  # at -O1 instead of -O3, and nothing it checks depends on that (GCC takes the last -O).
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  # Test data is found from here: __FILE__ is relative when ccache rewrites paths to its base dir.
  target_compile_definitions(${name} PRIVATE ORVANE_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  orvane_discover_tests(${name} LABELS ${labels})
endfunction()

# The header nearly every test file reads, compiled once per test binary: GoogleTest's header
# (with the standard headers it includes) costs more to parse than most test files. Only headers
# from outside src/, so that an edit of our own headers rebuilds just the files that include them.
function(orvane_test_precompiled_headers name)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  # Read from a precompiled header, libstdc++'s inlined std::string::insert draws GCC 12's false
  # -Wstringop-overflow and -Warray-bounds (the fault of the -Wrestrict in cmake/Warnings.cmake).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-stringop-overflow -Wno-array-bounds)
  endif()
  # ccache caches a compilation that uses a precompiled header only when told to.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# A probe library (a module built from the layers) that the test binary <host> loads and unloads;
# the probe's path reaches the host as the macro DEFINE.
# orvane_probe_library(<host> <probe> <probe source> DEFINE <macro> LIBS libs...)
function(orvane_probe_library host probe source)
  cmake_parse_arguments(P "" "DEFINE" "LIBS" ${ARGN})
  add_library(${probe} MODULE ${source})
  orvane_warnings(${probe})
  target_link_libraries(${probe} PRIVATE ${P_LIBS})
  target_compile_definitions(${host} PRIVATE ${P_DEFINE}="$<TARGET_FILE:${probe}>")
  add_dependencies(${host} ${probe})
endfunction()

# A GoogleTest executable of its own that loads and unloads a probe library in one process.
# orvane_probe_test(<test> <test source> PROBE <probe> <probe source> DEFINE <macro> LIBS libs...
#                   [LABELS extra labels...])
function(orvane_probe_test name source)
  cmake_parse_arguments(P "" "DEFINE" "PROBE;LIBS;LABELS" ${ARGN})
  list(GET P_PROBE 0 _probe)
  list(GET P_PROBE 1 _probe_source)
  add_executable(${name} ${source})
  orvane_warnings(${name})
  # The test host keeps the system ICU loaded, as a real host does: ICU's own process-wide caches
  # are never freed (u_cleanup is never called), so an ICU unloaded with the probe would strand them.
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS} -Wl,--no-as-needed ICU::uc)
  orvane_probe_library(${name} ${_probe} ${_probe_source} DEFINE ${P_DEFINE} LIBS ${P_LIBS})
  orvane_discover_tests(${name} LABELS ${P_LABELS})
endfunction()
