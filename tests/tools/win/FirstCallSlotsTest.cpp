// The slots of the functions bound at their first call, read from real programs of this build: a
// program built so that a slot starts at 0 is caught, and so is each fault planted in a copy of the
// installer.
#include "FirstCallSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> programBytes(const char* path)
{
    return readWholeFile(std::string("Z:") + path);
}

std::vector<std::string> faultsOf(const std::vector<std::uint8_t>& bytes)
{
    return firstCallFaults(readFirstCallLibraries(PeImage(bytes)));
}

std::vector<std::string> libraryNames(const std::vector<FirstCallLibrary>& libraries)
{
    std::vector<std::string> names;
    for (const FirstCallLibrary& library : libraries)
        names.push_back(library.name);
    return names;
}

void writeLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t size)
{
    for (std::size_t index = 0; index < size; ++index)
        bytes.at(offset + index) = std::uint8_t(value >> (8 * index));
}

} // namespace

TEST(FirstCallSlots, ThroughTheImportDeclarationTheThirtyTwoBitSlotsStartAtZero)
{
    const std::vector<FirstCallLibrary> libraries =
        readFirstCallLibraries(PeImage(programBytes(THROUGH_IMPORT_DECLARATION_EXE)));

    ASSERT_EQ(libraryNames(libraries), std::vector<std::string>{"user32.dll"});
    if (sizeof(void*) == 4) {
        // The 32-bit linker leaves out the stub of a function called through its slot alone.
        const std::string zero = "its slot starts at 0: the first call jumps to address 0 (the function was called "
                                 "through its import declaration, and the 32-bit linker left its stub out)";
        EXPECT_EQ(firstCallFaults(libraries),
                  (std::vector<std::string>{"user32.dll GetDesktopWindow: " + zero, "user32.dll MessageBeep: " + zero}));
    } else {
        // The 64-bit linker takes the stub in with the slot.
        EXPECT_EQ(firstCallFaults(libraries), std::vector<std::string>{});
    }
}

TEST(FirstCallSlots, ThroughTheStubEverySlotStartsAtItsStub)
{
    const std::vector<FirstCallLibrary> libraries = readFirstCallLibraries(PeImage(programBytes(THROUGH_STUB_EXE)));

    ASSERT_EQ(libraryNames(libraries), std::vector<std::string>{"user32.dll"});
    ASSERT_EQ(libraries[0].slots.size(), 2u);
    EXPECT_EQ(firstCallFaults(libraries), std::vector<std::string>{});
}

// Each case plants one fault in a copy of the installer, in the slot of the first function of the
// first library, or in its stub.
struct PlantedFault {
    const char* name;
    const char* fault;
    std::function<void(const PeImage&, const FirstCallLibrary&, std::vector<std::uint8_t>&)> plant;
};

class PlantedInTheInstaller : public ::testing::TestWithParam<PlantedFault> {};

namespace {

// The installer as built, read once for all cases.
struct ReadProgram {
    PeImage image;
    std::vector<FirstCallLibrary> libraries;
};

const ReadProgram& installer()
{
    static const ReadProgram read = [] {
        PeImage image(programBytes(DRAVELL_INSTALLER_EXE));
        std::vector<FirstCallLibrary> libraries = readFirstCallLibraries(image);
        return ReadProgram{std::move(image), std::move(libraries)};
    }();
    return read;
}

} // namespace

TEST_P(PlantedInTheInstaller, IsNamedWithItsFunction)
{
    const PeImage& image = installer().image;
    const std::vector<FirstCallLibrary>& libraries = installer().libraries;
    ASSERT_GE(libraries.size(), 2u);
    ASSERT_EQ(firstCallFaults(libraries), std::vector<std::string>{});
    const FirstCallLibrary& library = libraries[0];
    ASSERT_GE(library.slots.size(), 2u);

    std::vector<std::uint8_t> planted = image.bytes();
    GetParam().plant(image, library, planted);

    EXPECT_EQ(faultsOf(planted),
              std::vector<std::string>{library.name + " " + library.slots[0].function + ": " + GetParam().fault});
}

namespace {

// Stores value in the first slot of library.
void setFirstSlot(const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes,
                  std::uint64_t value)
{
    writeLittleEndian(bytes, image.fileOffsetOf(library.slots[0].address), value, image.pointerSize());
}

// The loader part of the first slot's stub ends in "jmp <shared part>": where its displacement lies.
std::uint32_t sharedPartJump(const PeImage& image, const FirstCallLibrary& library)
{
    const auto loader = std::uint32_t(library.slots[0].initialValue - image.imageBase());
    return loader + (image.is64Bit() ? 7 : 5);
}

const PlantedFault kPlantedFaults[] = {
    {"SlotStartsAtZero",
     "its slot starts at 0: the first call jumps to address 0 (the function was called through its import "
     "declaration, and the 32-bit linker left its stub out)",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         setFirstSlot(image, library, bytes, 0);
     }},
    {"SlotPointsAtData", "its slot points outside the program's code",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         setFirstSlot(image, library, bytes, image.imageBase() + library.slots[0].address);
     }},
    {"SlotPointsBelowTheImage", "its slot points outside the program's code",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         setFirstSlot(image, library, bytes, image.imageBase() - 0x1000);
     }},
    {"SlotPointsAtAnotherFunctionsStub", "its slot points outside its stub: not at a loader part that binds this slot",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         setFirstSlot(image, library, bytes, library.slots[1].initialValue);
     }},
    // The first call would jump through the slot to itself for ever.
    {"SlotPointsAtTheJumpThroughItself", "its slot points outside its stub: not at a loader part that binds this slot",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         setFirstSlot(image, library, bytes, library.slots[0].initialValue - 6);
     }},
    {"StubLoadsAnotherLibrary", "its stub hands the slot to the loader of another library",
     [](const PeImage& image, const FirstCallLibrary& library, std::vector<std::uint8_t>& bytes) {
         const std::uint32_t jump = sharedPartJump(image, library);
         const std::uint32_t otherJump = sharedPartJump(image, installer().libraries[1]);
         const std::uint32_t otherSharedPart = otherJump + 5 + image.u32At(otherJump + 1);
         writeLittleEndian(bytes, image.fileOffsetOf(jump + 1), otherSharedPart - (jump + 5), 4);
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Faults, PlantedInTheInstaller, ::testing::ValuesIn(kPlantedFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& info) { return std::string(info.param.name); });
