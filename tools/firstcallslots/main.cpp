// first-call-slots: checks a program that binds system libraries at their first call (see
// FirstCallCheck.h). Prints each such library with the number of its functions, then each library
// of the command line that the program names without a first-call descriptor or does not use, and
// each slot whose first call goes wrong. Exit code 0 when every library of the command line that
// the program names has its descriptor and every slot starts at its own stub, 1 when not or when
// the program binds no library at its first call, 2 when the file cannot be read.
//   first-call-slots <program file> <library that must be bound at its first call>...
#include "FirstCallCheck.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first-call-slots <program file> <library that must be bound at its first call>...\n");
        return 2;
    }
    const char* program = argv[1];
    const std::vector<std::string> required(argv + 2, argv + argc);
    try {
        const PeImage image(readWholeFile(program));
        const FirstCallReport report = checkFirstCallSlots(program, image, required);
        for (const std::string& line : report.lines)
            std::printf("%s\n", line.c_str());
        return report.exitCode;
    } catch (const PeFormatError& error) {
        std::printf("first-call-slots: %s: %s\n", program, error.what());
        return 2;
    }
}
