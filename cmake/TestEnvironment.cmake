# Every test runs without the variables of a user's shell that the driver and its libraries read
# (tests/user_variables.txt: proxies, Kerberos, OpenSSL, unixODBC, the driver's registry folder,
# the display...): ctest unsets them for the test's process, so that no test passes or fails by
# what the shell that runs ctest holds. A variable a test sets itself (ENVIRONMENT) stays.
set(ORVANE_USER_VARIABLES_FILE ${PROJECT_SOURCE_DIR}/tests/user_variables.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVANE_USER_VARIABLES_FILE})
file(STRINGS ${ORVANE_USER_VARIABLES_FILE} _lines)
set(ORVANE_USER_VARIABLES "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(STRIP "${_line}" _line)
  if(_line)
    list(APPEND ORVANE_USER_VARIABLES ${_line})
  endif()
endforeach()

# The ENVIRONMENT_MODIFICATION entries that unset each listed variable but those named in keep.
function(orvane_unset_user_variables out keep)
  set(_entries "")
  foreach(_name IN LISTS ORVANE_USER_VARIABLES)
    if(NOT _name IN_LIST keep)
      list(APPEND _entries "${_name}=unset:")
    endif()
  endforeach()
  set(${out} "${_entries}" PARENT_SCOPE)
endfunction()

# orvane_own_environment(<test>...): tests registered with add_test run without the listed
# variables but those each sets in its ENVIRONMENT property (call it after that is set).
function(orvane_own_environment)
  foreach(_test IN LISTS ARGN)
    get_property(_settings TEST ${_test} PROPERTY ENVIRONMENT)
    set(_own "")
    foreach(_setting IN LISTS _settings)
      string(REGEX REPLACE "=.*" "" _name "${_setting}")
      list(APPEND _own ${_name})
    endforeach()
    orvane_unset_user_variables(_unset "${_own}")
    set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${_unset})
  endforeach()
endfunction()

# orvane_discover_tests(<target> [LABELS extra labels...]): the GoogleTest cases of a test binary,
# each a test labelled unit (and the extra labels) that runs without the listed variables.
# gtest_discover_tests hands its PROPERTIES on as one flat list, so a property whose value is a
# list (several labels, the variables to unset) is set by a script that runs after the discovered
# tests load.
function(orvane_discover_tests name)
  cmake_parse_arguments(D "" "" "LABELS" ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
  set(_labels unit ${D_LABELS})
  orvane_unset_user_variables(_unset "")
  set(_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${_script} "foreach(_test IN LISTS ${name}_TESTS)\n"
                        "  set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"${_labels}\"\n"
                        "    ENVIRONMENT_MODIFICATION \"${_unset}\")\n"
                        "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
  # The ThreadSanitizer configuration builds only what the target thread_checks gathers.
  if("threads" IN_LIST D_LABELS)
    if(NOT TARGET thread_checks)
      add_custom_target(thread_checks)
    endif()
    add_dependencies(thread_checks ${name})
  endif()
endfunction()
