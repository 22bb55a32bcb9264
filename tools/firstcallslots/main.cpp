// first-call-slots: checks the slots of the functions a program binds at their first call (see
// FirstCallSlots.h). Prints each such library with the number of its functions, then each slot
// whose first call goes wrong. Exit code 0 when every slot starts at its own stub, 1 when one does
// not or when the program binds no library at its first call, 2 when the file cannot be read.
#include "FirstCallSlots.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: first-call-slots <program file>\n");
        return 2;
    }
    const char* program = argv[1];
    try {
        const PeImage image(readWholeFile(program));
        const std::vector<FirstCallLibrary> libraries = readFirstCallLibraries(image);
        if (libraries.empty()) {
            std::printf("first-call-slots: %s binds no library at its first call\n", program);
            return 1;
        }
        std::size_t slots = 0;
        for (const FirstCallLibrary& library : libraries) {
            std::printf("first-call-slots: %s: %s, %zu functions\n", program, library.name.c_str(), library.slots.size());
            slots += library.slots.size();
        }
        const std::vector<std::string> faults = firstCallFaults(libraries);
        for (const std::string& fault : faults)
            std::printf("first-call-slots: %s: %s\n", program, fault.c_str());
        if (!faults.empty())
            return 1;
        std::printf("first-call-slots: %s: each of the %zu slots starts at its own stub\n", program, slots);
        return 0;
    } catch (const PeFormatError& error) {
        std::printf("first-call-slots: %s: %s\n", program, error.what());
        return 2;
    }
}
