cmake_minimum_required(VERSION ${CMAKE_VERSION})

# Read by ctest (see ShardedTests.cmake): lists the tests of one binary and writes the rows of its
# shards. The row names are those gtest_discover_tests makes (GoogleTestAddTests.cmake of CMake
# 3.25), so that a row keeps its name, its history and its place in a filter.

# The argument as a ctest script reads it back whole.
function(_norvcli_quoted value out)
  if(value MATCHES "[^-./:a-zA-Z0-9_]")
    set(guard "=")
    while(value MATCHES "]${guard}]")
      string(APPEND guard "=")
    endwhile()
    set(${out} "[${guard}[${value}]${guard}]" PARENT_SCOPE)
  else()
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()

# Appends to SCRIPT the command NAME with the arguments given, each quoted. A function, not a
# macro: a macro's arguments are read again, and the backslashes of a regular expression with them.
function(_norvcli_command name)
  set(line "${name}(")
  foreach(arg ${ARGN})
    _norvcli_quoted("${arg}" quoted)
    string(APPEND line " ${quoted}")
  endforeach()
  set(script "${script}${line})\n" PARENT_SCOPE)
endfunction()

function(norvcli_add_sharded_tests)
  cmake_parse_arguments(
    "" ""
    "BINARY;WORKING_DIR;CTEST_FILE;SHARD_PREFIX;SHARD_SIZE;SECONDS;BASH;RUNNER;RESULTS;LOCKS;FIXTURE"
    "LAUNCHER;PROPERTIES" ${ARGN})

  execute_process(
    COMMAND ${_LAUNCHER} ${_BINARY} --gtest_list_tests
    WORKING_DIRECTORY ${_WORKING_DIR}
    TIMEOUT 120
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${_BINARY} failed (${result}):\n${output}")
  endif()

  # The names, as GoogleTestAddTests.cmake makes them: the suite and test as listed, a value
  # parameter's printed value in place of its index, a type parameter's type after the name.
  set(open_sb)
  set(close_sb)
  foreach(bracket "[" "]")
    if(output MATCHES "\\${bracket}")
      if(bracket STREQUAL "[")
        set(placeholder "__osb")
      else()
        set(placeholder "__csb")
      endif()
      while(output MATCHES "${placeholder}")
        string(APPEND placeholder "_")
      endwhile()
      string(REPLACE "${bracket}" "${placeholder}" output "${output}")
      if(bracket STREQUAL "[")
        set(open_sb "${placeholder}")
      else()
        set(close_sb "${placeholder}")
      endif()
    endif()
  endforeach()
  string(REPLACE [[;]] [[\;]] output "${output}")
  string(REPLACE "\n" ";" output "${output}")

  set(names)   # the row names
  set(filters) # the tests as GoogleTest names them
  set(disabled)
  foreach(line ${output})
    if(line MATCHES "gtest_main\\.cc")
      continue()
    elseif(line MATCHES "^  ")
      string(STRIP "${line}" test)
      if(test MATCHES "#")
        string(REGEX REPLACE "/[0-9]+[ #]+GetParam\\(\\) = " "/" pretty_test "${test}")
      else()
        string(REGEX REPLACE " +#.*" "" pretty_test "${test}")
      endif()
      string(REGEX REPLACE "^DISABLED_" "" pretty_test "${pretty_test}")
      string(REGEX REPLACE " +#.*" "" test "${test}")
      string(CONFIGURE "${name_template}" name)
      if(open_sb)
        string(REPLACE "${open_sb}" "[" name "${name}")
      endif()
      if(close_sb)
        string(REPLACE "${close_sb}" "]" name "${name}")
      endif()
      string(REPLACE ";" "\\;" name "${name}")
      list(APPEND names "${name}")
      list(APPEND filters "${suite}.${test}")
      if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
        list(APPEND disabled "${suite}.${test}")
      endif()
    elseif(NOT line STREQUAL "")
      string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
      if(line MATCHES "#")
        string(REGEX REPLACE "/.*" "" pretty_suite "${line}")
        string(REGEX REPLACE ".*/[0-9]+[ .#]+TypeParam = (.*)" "\\1" type_parameter "${line}")
        set(name_template "@pretty_suite@.@pretty_test@<@type_parameter@>")
      else()
        set(pretty_suite "${suite}")
        set(name_template "@pretty_suite@.@pretty_test@")
      endif()
      string(REGEX REPLACE "^DISABLED_" "" pretty_suite "${pretty_suite}")
    endif()
  endforeach()

  set(script "")
  set(runner ${_BASH} ${_RUNNER})
  set(options --binary=${_BINARY} --launcher=${_LAUNCHER} --results=${_RESULTS} --locks=${_LOCKS}
              --seconds=${_SECONDS})
  set(common WORKING_DIRECTORY ${_WORKING_DIR} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${_PROPERTIES})
  # A row that runs its test by itself: its start, then one test's limit.
  math(EXPR alone_timeout "2 * ${_SECONDS} + 60")

  # A disabled test keeps the row it had, which ctest does not run.
  set(enabled)
  list(LENGTH filters count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      list(GET filters ${index} filter)
      if(filter IN_LIST disabled)
        list(GET names ${index} name)
        _norvcli_command(add_test "${name}" ${_LAUNCHER} ${_BINARY} --gtest_filter=${filter}
                         --gtest_also_run_disabled_tests)
        _norvcli_command(set_tests_properties "${name}" PROPERTIES DISABLED TRUE ${common})
      else()
        list(APPEND enabled ${index})
      endif()
    endforeach()
  endif()

  # The tests are dealt out over the shards like cards, not cut into runs: the cases of one
  # parameterised test, which often cost alike, land in different shards, so that no shard gathers
  # the slowest ones and ends the run long after the others.
  list(LENGTH enabled enabled_count)
  math(EXPR shard_count "(${enabled_count} + ${_SHARD_SIZE} - 1) / ${_SHARD_SIZE}")
  set(shard_number 0)
  while(shard_number LESS shard_count)
    math(EXPR shard_number "${shard_number} + 1")
    set(shard)
    set(shard_names)
    math(EXPR at "${shard_number} - 1")
    while(at LESS enabled_count)
      list(GET enabled ${at} index)
      list(GET filters ${index} filter)
      list(GET names ${index} name)
      list(APPEND shard "${filter}")
      list(APPEND shard_names "${name}")
      math(EXPR at "${at} + ${shard_count}")
    endwhile()
    list(LENGTH shard size)
    set(shard_id ${_SHARD_PREFIX}.${shard_number})
    # The leader is named in the others' DEPENDS, a list: the first name that needs no escaping
    # there, if any.
    set(leader 0)
    set(at 0)
    foreach(name IN LISTS shard_names)
      if(NOT name MATCHES "[][;\\\\]")
        set(leader ${at})
        break()
      endif()
      math(EXPR at "${at} + 1")
    endforeach()
    list(GET shard_names ${leader} leader_name)
    # A shard's process may run one test's limit for each of its tests, and start once more.
    math(EXPR leader_timeout "(${size} + 1) * ${_SECONDS} + 60")
    set(at 0)
    foreach(name IN LISTS shard_names)
      list(GET shard ${at} filter)
      if(at EQUAL leader)
        _norvcli_command(add_test "${name}" ${runner} lead ${options} --shard=${shard_id} ${filter} ${shard})
        _norvcli_command(set_tests_properties "${name}" PROPERTIES ${common} FIXTURES_REQUIRED ${_FIXTURE}
                         TIMEOUT ${leader_timeout} COST ${size})
      else()
        _norvcli_command(add_test "${name}" ${runner} follow ${options} --shard=${shard_id} ${filter})
        _norvcli_command(set_tests_properties "${name}" PROPERTIES ${common} FIXTURES_REQUIRED ${_FIXTURE}
                         TIMEOUT ${alone_timeout} DEPENDS "${leader_name}")
      endif()
      math(EXPR at "${at} + 1")
    endforeach()
  endwhile()
  file(WRITE ${_CTEST_FILE} "${script}")
endfunction()
