# Warnings apply to our own targets only (generated protobuf and bison sources get their own flags).
set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(ORVANE_WERROR)
  list(APPEND ORVANE_WARNINGS -Werror)
endif()

function(orvane_warnings target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
endfunction()
