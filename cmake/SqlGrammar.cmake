# The SQL parser is generated from its grammar by Debian's bison into the build folder. The
# grammar declares its shift/reduce conflicts with %expect, so bison fails when their number
# changes; RunBison.cmake also checks the conflicts the grammar decides by precedence.
# orvane_sql_grammar(<out-var> <grammar.y> <conflicts resolved as reduce>)
find_program(BISON_EXECUTABLE bison REQUIRED)

function(orvane_sql_grammar out grammar reduces)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/sqlengine)
  set(outputs ${dir}/PSGrammar.cpp ${dir}/PSGrammar.hpp)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DBISON=${BISON_EXECUTABLE} -DGRAMMAR=${grammar} -DOUT_DIR=${dir}
            -DEXPECTED_REDUCES=${reduces} -P ${PROJECT_SOURCE_DIR}/cmake/RunBison.cmake
    DEPENDS ${grammar} ${PROJECT_SOURCE_DIR}/cmake/RunBison.cmake
    COMMENT "Generating the SQL parser"
    VERBATIM)
  # Generated code is not held to our warning flags.
  set_source_files_properties(${dir}/PSGrammar.cpp PROPERTIES COMPILE_OPTIONS "-w")
  set(${out} ${outputs} PARENT_SCOPE)
endfunction()
