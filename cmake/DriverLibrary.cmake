# A driver library as unixODBC loads it: only the ODBC functions (and the DSN-setup entry points)
# exported through the version script, everything else hidden, symbols bound inside the library,
# never unloaded (threads of the layers may outlive dlclose otherwise), every symbol resolved at
# link time, and never linked against the driver manager. Built beside the message files.
# orvane_driver_library(<name> SOURCES sources... LIBS libs...)
set(ORVANE_DRIVER_EXPORTS ${PROJECT_SOURCE_DIR}/src/library/vazedezodbc.map)
function(orvane_driver_library name)
  cmake_parse_arguments(D "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${D_SOURCES})
  orvane_warnings(${name})
  # The ODBC layer's exports are reached only from outside, so the whole archive goes in.
  target_link_libraries(${name} PRIVATE ${D_LIBS} "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvane_odbc>")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${ORVANE_DRIVER_EXPORTS}" "LINKER:-Bsymbolic"
    "LINKER:-z,nodelete" "LINKER:--no-undefined")
  target_compile_options(${name} PRIVATE -fvisibility=hidden ${ORVANE_NO_GNU_UNIQUE})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${ORVANE_DRIVER_EXPORTS}
    LIBRARY_OUTPUT_DIRECTORY ${ORVANE_LIBRARY_DIR})
  add_dependencies(${name} orvane_messages)
endfunction()
