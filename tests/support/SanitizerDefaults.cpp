// Test binaries are also run without ctest's environment (test discovery lists them with a bare
// environment). Under qemu-i386 the leak checker never finishes, so discovery would time out;
// and the product's allocator is meant to answer null, which AddressSanitizer would abort on.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:allocator_may_return_null=1";
}
