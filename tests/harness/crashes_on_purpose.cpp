// A test program that writes through a null pointer, as a faulty test would: before it writes
// anything, in the middle of a test, or after Google Test's summary said that every test passed.
// The Wine wrapper's test checks that such a crash fails at once and is named.
//   crashes_on_purpose.exe before-any-output|during-a-test|after-the-summary
#include <cstdio>
#include <cstring>

namespace {

void writeThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* when = argc > 1 ? argv[1] : "before-any-output";
    if (std::strcmp(when, "during-a-test") == 0) {
        std::printf("[==========] Running 1 test from 1 test suite.\n[ RUN      ] Harness.Crashes\n");
    } else if (std::strcmp(when, "after-the-summary") == 0) {
        std::printf("[==========] Running 1 test from 1 test suite.\n[ RUN      ] Harness.Passes\n");
        std::printf("[       OK ] Harness.Passes (0 ms)\n[==========] 1 test from 1 test suite ran. (0 ms total)\n");
        std::printf("[  PASSED  ] 1 test.\n");
    }
    std::fflush(nullptr);
    writeThroughNull();
    return 0;
}
