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

# GNU-unique symbols (inline variables, template statics) keep a shared library loaded after its
# last dlclose. The option that turns them off is GCC's; clang emits no such symbols.
set(ORVANE_NO_GNU_UNIQUE "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ORVANE_NO_GNU_UNIQUE -fno-gnu-unique)
endif()
