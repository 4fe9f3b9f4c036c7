// ImGui is precompiled with assert() enabled. An assertion inside it (a draw list that
// overflows its 16-bit indices, a broken Begin/End pairing) must fail the test run with the
// message, not dump core: this definition takes the place of the C library's handler.
#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn]] void __assert_fail(const char* expr, const char* file, unsigned int line, const char* func) {
    std::fprintf(stderr, "\nassertion failed: %s\n  at %s:%u (%s)\n", expr, file, line, func);
    std::fflush(stderr);
    std::_Exit(3);
}
