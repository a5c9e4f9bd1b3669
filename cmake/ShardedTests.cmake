# The tests of a GoogleTest binary as ctest rows, one per test under the name gtest_discover_tests
# gives it, run in shards of NORVCLI_TEST_SHARD_SIZE tests per process: where the i386 programs
# run under qemu-i386 each start of a test binary costs about a second, so a process per test
# spent most of the suite's time starting.
#
# The first row of a shard (its leader) runs the shard's process and reports its own test; the
# shard's other rows DEPENDS on it and report theirs from what the process left
# (tests/support/shard-run.sh, tests/support/ShardReport.h). A row selected without its leader
# runs its test by itself. The results directory is emptied by a fixture row that every row
# requires, so that no verdict of an earlier ctest run is reported as this run's.
#
# Like gtest_discover_tests in PRE_TEST mode, the test list is read from the binary when ctest
# starts, whenever the binary is newer than the list.

# 24 by measurement: the 236 tests of a unit binary took 32 s of CPU in shards of 8, 18 s in shards
# of 24, 16 s of 64 and 13 s in one process: each start costs some 0.6 s. Larger shards save a few
# seconds more and lengthen the longest row, which the rest of its shard waits for.
set(NORVCLI_TEST_SHARD_SIZE 24 CACHE STRING "Most tests of one test binary run in one process")
set(NORVCLI_TEST_SECONDS 300 CACHE STRING "Time limit of one test in a shard's process")

find_program(NORVCLI_BASH bash REQUIRED)
set(_norvcli_shard_add_script ${CMAKE_CURRENT_LIST_DIR}/ShardedTestsAdd.cmake)

# norvcli_sharded_tests(TARGET [PROPERTIES NAME VALUE...]): the properties are set on every row.
function(norvcli_sharded_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 "" "" "" "PROPERTIES")
  set(results ${CMAKE_CURRENT_BINARY_DIR}/shard-results)
  set(locks ${CMAKE_CURRENT_BINARY_DIR}/shard-locks)
  set(fixture norvcli_shard_results)
  if(NOT TEST norvcli_shard_results_reset)
    add_test(NAME norvcli_shard_results_reset COMMAND ${CMAKE_COMMAND} -E rm -rf ${results})
    set_tests_properties(norvcli_shard_results_reset PROPERTIES FIXTURES_SETUP ${fixture})
  endif()

  get_property(launcher TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_shards_include.cmake)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_shards_tests.cmake)
  set(binary $<TARGET_FILE:${target}>)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[${binary}]==])
  if(NOT EXISTS [==[${ctest_file}]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[${binary}]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[${_norvcli_shard_add_script}]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${_norvcli_shard_add_script}]==])
    norvcli_add_sharded_tests(
      BINARY [==[${binary}]==]
      LAUNCHER [==[${launcher}]==]
      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      CTEST_FILE [==[${ctest_file}]==]
      SHARD_PREFIX [==[${target}]==]
      SHARD_SIZE [==[${NORVCLI_TEST_SHARD_SIZE}]==]
      SECONDS [==[${NORVCLI_TEST_SECONDS}]==]
      BASH [==[${NORVCLI_BASH}]==]
      RUNNER [==[${CMAKE_SOURCE_DIR}/tests/support/shard-run.sh]==]
      RESULTS [==[${results}]==]
      LOCKS [==[${locks}]==]
      FIXTURE [==[${fixture}]==]
      PROPERTIES [==[${_PROPERTIES}]==]
    )
  endif()
  include([==[${ctest_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
