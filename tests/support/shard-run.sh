#!/usr/bin/env bash
# One ctest row of a test binary whose tests run in shards (cmake/ShardedTests.cmake): many tests
# to a process, since under the i386 launcher each start of a test binary translates its start-up
# and the registration of all its tests again, and still one row per test that shows that test's
# own output and verdict.
#
#   shard-run.sh lead   OPTIONS TEST SHARD-TESTS...
#       runs every test of the shard (TEST among them) in the order given, then reports TEST,
#       the row's own;
#   shard-run.sh follow OPTIONS TEST
#       reports TEST from the run of its shard's leader (the row DEPENDS on it), or, when the
#       leader has not run it in this ctest run (a row selected alone), runs TEST by itself.
#
# OPTIONS: --binary=PATH --launcher=PROGRAM (empty: none) --results=DIR --locks=DIR --shard=NAME
#          --seconds=N (the time limit of one test)
#
# The binary writes each test's output and verdict into the results directory (ShardReport.h);
# ctest empties it before each run, so no verdict of an earlier run is taken for this one. A test
# that ends its process (a crash, an abort, the time limit) has an output and no verdict: it
# fails, with a note, and the tests after it run on in a new process.
set -u

role=$1
shift
binary='' launcher='' results='' locks='' shard='' seconds=300 process_fault=''
while [ $# -gt 0 ]; do
  case $1 in
    --binary=*) binary=${1#*=} ;;
    --launcher=*) launcher=${1#*=} ;;
    --results=*) results=${1#*=} ;;
    --locks=*) locks=${1#*=} ;;
    --shard=*) shard=${1#*=} ;;
    --seconds=*) seconds=${1#*=} ;;
    *) break ;;
  esac
  shift
done
own=$1
shift
# The shard's process group is not ctest's: an interrupted run ends it as well.
shard_group=''
trap '[ -n "$shard_group" ] && kill -KILL -- "-$shard_group" 2>/dev/null; exit 130' INT TERM

# Sets result to where the binary keeps TEST's output (.out) and verdict (.rc). Most rows only
# print a result: they start no process they can do without, each start costs tens of ms here.
result_of() {
  result=$results/${1//\//\~}
}

# Ends a test that has an output but no verdict, saying how its process ended.
record_end_of_process() {
  local result=$1 status=$2 how
  if [ "$status" -gt 128 ]; then
    how="was ended by signal $((status - 128)) ($(kill -l "$((status - 128))" 2>/dev/null || echo '?'))"
  elif [ "$status" = 124 ]; then
    how="was stopped by the time limit"
  else
    how="exited with status $status"
  fi
  printf '\n[  FAILED  ] the test process %s during this test; the tests after it in its shard run in a new process\n' \
    "$how" >>"$result.out"
  echo failed >"$result.rc"
}

# Fails a TEST that its process never ran, with what the process printed (LOG).
record_not_run() {
  local result status=$2 log=$3
  result_of "$1"
  { printf '[  FAILED  ] %s did not run: its test process (status %s) printed:\n' "$1" "$status"
    cat "$log"; } >"$result.out"
  echo failed >"$result.rc"
}

# Runs the TESTS given in as few processes as it takes; the output of the processes outside any
# test (GoogleTest's header and summary, anything printed at start or exit) goes to LOG. Sets
# process_fault to a note when a process ended badly outside any test.
run_tests() {
  local log=$1
  shift
  local pending=("$@") next started ended failed status test result filter verdict
  local launch=()
  [ -n "$launcher" ] && launch=("$launcher")
  process_fault=''
  : >"$log"
  while [ ${#pending[@]} -gt 0 ]; do
    filter=$(IFS=:; echo "${pending[*]}")
    # timeout puts the process in a group of its own, so that whatever its tests leave running is
    # ended with it; its own limit only backs up the binary's per-test limit.
    timeout --kill-after=10 $(((${#pending[@]} + 1) * seconds)) "${launch[@]}" "$binary" --gtest_filter="$filter" \
      --norvcli_results="$results" --norvcli_test_seconds="$seconds" </dev/null >>"$log" 2>&1 &
    shard_group=$!
    # (The shell's own line about a job that a signal ended would stand in the row's output.)
    wait "$shard_group" 2>/dev/null
    status=$?
    kill -KILL -- "-$shard_group" 2>/dev/null
    shard_group=
    next=() started=0 ended=0 failed=0
    for test in "${pending[@]}"; do
      result_of "$test"
      if [ -e "$result.rc" ]; then
        ended=1
        read -r verdict <"$result.rc"
        [ "$verdict" = failed ] && failed=1
      elif [ -e "$result.out" ]; then
        record_end_of_process "$result" "$status"
        started=1
      else
        next+=("$test")
      fi
    done
    if [ "$started" = 1 ]; then
      pending=("${next[@]}")
      continue
    fi
    if [ ${#next[@]} = 0 ] && [ "$status" != 0 ] && [ "$failed" = 0 ]; then
      process_fault="the test process exited with status $status outside any test"
    elif [ ${#next[@]} -gt 0 ] && [ "$ended" = 1 ] && [ "$status" != 0 ]; then
      # The process ended between two tests: the next one had not started, the rest may.
      record_not_run "${next[0]}" "$status" "$log"
      next=("${next[@]:1}")
    elif [ ${#next[@]} -gt 0 ]; then
      # A process that runs none of the tests asked for will not run them the next time either.
      for test in "${next[@]}"; do
        record_not_run "$test" "$status" "$log"
      done
      next=()
    fi
    pending=("${next[@]}")
  done
}

# Prints TEST's output and ends with its verdict.
report() {
  local result verdict lines=()
  result_of "$1"
  # Read by the shell itself: a cat would be one more process start for each of the suite's rows.
  mapfile -t lines <"$result.out"
  [ ${#lines[@]} -gt 0 ] && printf '%s\n' "${lines[@]}"
  read -r verdict <"$result.rc"
  case $verdict in
    passed | skipped) return 0 ;;
    *) return 1 ;;
  esac
}

case $role in
  lead)
    mkdir -p "$results" "$locks"
    # Held by the test process as well: a follower waits for it even when ctest has ended this
    # row's shell, and the next run's leader does not start while it still writes.
    exec 9>"$locks/$shard.lock"
    flock -x 9
    run_tests "$results/$shard.log" "$@"
    exec 9>&-
    report "$own"
    verdict=$?
    if [ -n "$process_fault" ]; then
      printf '\n[  FAILED  ] shard %s: %s; it printed:\n' "$shard" "$process_fault"
      cat "$results/$shard.log"
      verdict=1
    fi
    exit $verdict
    ;;
  follow)
    result_of "$own"
    if [ ! -e "$result.rc" ]; then
      # A verdict is final once it exists; without one, the leader's process may still be at work
      # after ctest ended the leader's row.
      mkdir -p "$results" "$locks"
      exec 9>"$locks/$shard.lock"
      flock -s 9
      exec 9>&-
    fi
    if [ ! -e "$result.rc" ]; then
      run_tests "$result.log" "$own"
      [ -n "$process_fault" ] && cat "$result.log"
    fi
    report "$own"
    verdict=$?
    [ -n "$process_fault" ] && verdict=1
    exit $verdict
    ;;
  *)
    echo "shard-run.sh: unknown role '$role'" >&2
    exit 2
    ;;
esac
