# Warnings apply to our own targets only (generated protobuf and bison sources get their own flags).
set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# GCC 12 reports -Wrestrict inside libstdc++'s own std::string::insert when optimising
# (a false positive of that compiler); our code gains nothing from the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORVANE_WARNINGS -Wno-restrict)
endif()
if(ORVANE_WERROR)
  list(APPEND ORVANE_WARNINGS -Werror)
endif()

function(orvane_warnings target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
endfunction()
