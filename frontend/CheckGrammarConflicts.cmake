# Fails the build when the grammar's conflict counts change. The overlapping option permutations
# of the logical-drive commands make the grammar ambiguous, and the generator's default
# resolution (earlier rule wins a reduce/reduce, shift wins a shift/reduce) defines the accepted
# language; a new conflict would silently change which lines pass. A deterministic grammar
# cannot pin its reduce/reduce count in the grammar file itself, so the report is counted here.
file(STRINGS ${REPORT} states REGEX "^State [0-9]+ conflicts:")
set(sr 0)
set(rr 0)
foreach(line IN LISTS states)
  if(line MATCHES "([0-9]+) shift/reduce")
    math(EXPR sr "${sr} + ${CMAKE_MATCH_1}")
  endif()
  if(line MATCHES "([0-9]+) reduce/reduce")
    math(EXPR rr "${rr} + ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT sr EQUAL EXPECT_SR OR NOT rr EQUAL EXPECT_RR)
  message(FATAL_ERROR "command grammar: ${sr} shift/reduce and ${rr} reduce/reduce conflicts, "
                      "expected ${EXPECT_SR} and ${EXPECT_RR}")
endif()
file(TOUCH ${STAMP})
