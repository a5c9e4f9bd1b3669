#ifndef NORVCLI_TESTS_SHARDREPORT_H
#define NORVCLI_TESTS_SHARDREPORT_H

// The test binaries run their tests in shards, many tests to a process (tests/support/shard-run.sh),
// and yet each test stays a ctest row of its own that shows only its own output. The runner asks
// for that with options on the command line, never through the environment: a test that runs
// another test of its own binary as a child (ChildRun.h) passes its environment on, and the child
// must neither write the shard's results nor be stopped by the shard's time limit.
//
//   --norvcli_results=DIR   each test's output (from its [ RUN ] line to its result line, with
//                           all it and its children printed) goes to DIR/NAME.out, and its verdict
//                           (passed, failed or skipped) to DIR/NAME.rc once it has ended; NAME is
//                           the test's full name with '/' written as '~'
//   --norvcli_test_seconds=N  with the above: a test still running after N seconds (default 300)
//                           stops the process, with a line saying so in its output; the runner
//                           goes on with the tests after it in a new process

namespace clitest {

// Takes the options above out of ARGC/ARGV, so that GoogleTest never sees them, and remembers
// them for installShardReport.
void takeShardOptions(int* argc, char** argv);

// After InitGoogleTest: reports each test as the options asked, when they were given.
void installShardReport();

} // namespace clitest

#endif
