# The message files: built from the key table of each layer (src/<layer>/messages.txt) into
# ${ORVANE_LIBRARY_DIR}/en-US/<file>.xml, the folder the driver library is built into and looked up
# beside, and installed beside the library. ORVANE_MESSAGE_TABLES lists the tables.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVANE_LIBRARY_DIR ${CMAKE_BINARY_DIR}/lib CACHE PATH "Where the driver library and its message files are built")
file(GLOB ORVANE_MESSAGE_TABLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/messages.txt)
set(_orvane_messages_stamp ${CMAKE_BINARY_DIR}/messages.stamp)
add_custom_command(
  OUTPUT ${_orvane_messages_stamp}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/message_files.py generate ${ORVANE_LIBRARY_DIR}
          ${ORVANE_MESSAGE_TABLES}
  COMMAND ${CMAKE_COMMAND} -E touch ${_orvane_messages_stamp}
  DEPENDS ${ORVANE_MESSAGE_TABLES} ${PROJECT_SOURCE_DIR}/scripts/message_files.py
  COMMENT "Message files from the key tables")
add_custom_target(orvane_messages ALL DEPENDS ${_orvane_messages_stamp})
install(DIRECTORY ${ORVANE_LIBRARY_DIR}/en-US DESTINATION ${ORVANE_DRIVER_INSTALL_DIR})
