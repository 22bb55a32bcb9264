// A test program that has run all its tests, written Google Test's passing summary, and not yet
// exited: the Wine wrapper's test kills it there, as Wine's server kills a program whose exit is
// slow.
#include <windows.h>

#include <cstdio>

int main()
{
    std::printf("[==========] Running 1 test from 1 test suite.\n[ RUN      ] Harness.Passes\n");
    std::printf("[       OK ] Harness.Passes (0 ms)\n[==========] 1 test from 1 test suite ran. (0 ms total)\n");
    std::printf("[  PASSED  ] 1 test.\n");
    std::fflush(nullptr);
    Sleep(INFINITE);
    return 0;
}
