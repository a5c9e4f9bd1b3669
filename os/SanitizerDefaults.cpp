// The sanitizer build looks for memory errors and undefined behaviour; leak checking is no rule of
// the suite (the build began as an i386 one under qemu-i386, where LeakSanitizer never finished at
// exit), so it stays off. Every program of the build (NorvCli, norvemu, the test binaries, also
// when a test harness starts them without ctest's environment) links the OS seam, so the default
// lives here; ASAN_OPTIONS still overrides it. The allocation operators answer null on exhaustion
// instead of throwing, so the sanitizer's allocator must answer null too.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }
