#pragma once
// The functions a program binds at their first call (its delay-import tables) and where each of
// their slots starts. The toolchain's first-call import libraries give every function a stub that
// the program calls: "jmp [slot]", then the loader part that the slot starts at, which hands this
// slot to the library's shared part, and that hands the library's descriptor to the system-library
// loader. The first call thus loads the library and writes the function's address into the slot.
//
// A function called through its import declaration (__declspec(dllimport), the system headers'
// usual one) is called through its slot alone: the 32-bit linker then leaves its stub out, the slot
// starts at 0, and the first call jumps to address 0. A program is sound when every slot starts at
// the loader part of its own stub, and that part loads the slot's own library.
#include "PeImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct FirstCallSlot {
    // The function's name, or "#<ordinal>" for a function bound by its number.
    std::string function;
    std::uint32_t address = 0;
    // The value the file stores in the slot: an address in the loaded image.
    std::uint64_t initialValue = 0;
    // Why the first call through the slot goes wrong; empty when it starts at its own stub.
    std::string fault;
};

struct FirstCallLibrary {
    std::string name;
    // Where its descriptor lies.
    std::uint32_t descriptor = 0;
    std::vector<FirstCallSlot> slots;
};

// The libraries the image binds at their first call, in the order of their descriptors. The
// linker names no descriptor in the image's headers: they are found where they lie, as records of
// their layout (attributes 1: addresses relative to the image; the name of a ".dll"; the module
// handle in a writable section; name and slot tables in the image). Throws PeFormatError when the
// tables of a descriptor found so leave the file.
std::vector<FirstCallLibrary> readFirstCallLibraries(const PeImage& image);

// The faults of all slots, one line each ("<library> <function>: <fault>").
std::vector<std::string> firstCallFaults(const std::vector<FirstCallLibrary>& libraries);

// A library that the program must bind at its first call, as the image holds it.
struct RequiredLibrary {
    enum class State {
        // A descriptor found names it.
        Bound,
        // The image names the library, but no descriptor found does: its slots were never
        // checked. A damaged descriptor is not found, and a library loaded at start has none.
        WithoutDescriptor,
        // The image names no such library: the program calls none of its functions.
        Unused,
    };
    // "<name>.dll" in lower case.
    std::string name;
    State state = State::Unused;
};

// The state of each library of required (names with or without ".dll", in any letter case). The
// image names a library where it holds the library's file name as a whole text ending in a zero
// byte, in any letter case, in a section that is kept once the program is loaded.
std::vector<RequiredLibrary> requiredLibraries(const PeImage& image, const std::vector<FirstCallLibrary>& libraries,
                                               const std::vector<std::string>& required);
