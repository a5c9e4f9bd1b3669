// Sanitizer builds run under qemu-i386 user emulation, where LeakSanitizer cannot follow the
// process's threads and never finishes at exit. Every program of the build (NorvCli, norvemu, the
// test binaries, also when a test harness starts them without ctest's environment) links core, so
// the default lives here; ASAN_OPTIONS still overrides it. The allocation operators answer null on
// exhaustion instead of throwing, so the sanitizer's allocator must answer null too.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }
