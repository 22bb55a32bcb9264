// A test program that has run all its tests, written Google Test's passing summary, and not yet
// exited: the Wine wrapper's test kills it there, as Wine's server kills a program whose exit is
// slow. Given "exits", it exits there with status 0, as a passing test program does.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::printf("[==========] Running 1 test from 1 test suite.\n[ RUN      ] Harness.Passes\n");
    std::printf("[       OK ] Harness.Passes (0 ms)\n[==========] 1 test from 1 test suite ran. (0 ms total)\n");
    std::printf("[  PASSED  ] 1 test.\n");
    std::fflush(nullptr);
    if (argc > 1 && std::strcmp(argv[1], "exits") == 0)
        return 0;
    Sleep(INFINITE);
    return 0;
}
