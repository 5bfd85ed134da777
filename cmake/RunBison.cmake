# cmake -DBISON=... -DGRAMMAR=... -DOUT_DIR=... -DEXPECTED_REDUCES=n -P RunBison.cmake
file(MAKE_DIRECTORY ${OUT_DIR})
set(report ${OUT_DIR}/PSGrammar.output)
execute_process(
  COMMAND ${BISON} -Wall -Werror --report=solved --report-file=${report}
          -o ${OUT_DIR}/PSGrammar.cpp --header=${OUT_DIR}/PSGrammar.hpp ${GRAMMAR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bison failed on ${GRAMMAR}")
endif()
file(STRINGS ${report} reduces REGEX "resolved as reduce")
file(STRINGS ${report} others REGEX "resolved as (shift|an error)")
list(LENGTH reduces reduceCount)
list(LENGTH others otherCount)
if(NOT reduceCount EQUAL EXPECTED_REDUCES OR NOT otherCount EQUAL 0)
  message(FATAL_ERROR "the grammar decides ${reduceCount} conflicts by reducing and ${otherCount} otherwise "
                      "through precedence; expected ${EXPECTED_REDUCES} and 0")
endif()
