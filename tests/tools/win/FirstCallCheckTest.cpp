// The whole check with the build's list of the libraries to bind at their first call: the
// installer as built passes, and a copy in which one library's descriptor can no longer be found
// (its attributes zeroed, a slot of it at 0) fails, naming that library. A listed library that a
// program does not use passes; one that it loads at start fails.
#include "FirstCallCheck.h"
#include "FirstCallSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> requiredLibraries()
{
    std::vector<std::string> names;
    std::istringstream list(FIRST_CALL_LIBRARIES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

PeImage programImage(const char* path)
{
    return PeImage(readWholeFile(std::string("Z:") + path));
}

const PeImage& builtInstaller()
{
    static const PeImage image = programImage(DRAVELL_INSTALLER_EXE);
    return image;
}

void writeLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t size)
{
    for (std::size_t index = 0; index < size; ++index)
        bytes.at(offset + index) = std::uint8_t(value >> (8 * index));
}

bool holds(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace

TEST(FirstCallCheck, TheInstallerAsBuiltBindsEachListedLibraryWithSoundSlots)
{
    ASSERT_GE(requiredLibraries().size(), 2u);

    const FirstCallReport report = checkFirstCallSlots("setup.exe", builtInstaller(), requiredLibraries());

    EXPECT_EQ(report.exitCode, 0);
    ASSERT_FALSE(report.lines.empty());
    EXPECT_TRUE(holds({report.lines.back()}, "slots starts at its own stub")) << report.lines.back();
}

TEST(FirstCallCheck, ALibraryWhoseDescriptorIsNotFoundFailsTheCheckByName)
{
    const PeImage& image = builtInstaller();
    const std::vector<FirstCallLibrary> libraries = readFirstCallLibraries(image);
    for (const FirstCallLibrary& library : libraries) {
        SCOPED_TRACE(library.name);
        ASSERT_FALSE(library.slots.empty());
        std::vector<std::uint8_t> damaged = image.bytes();
        writeLittleEndian(damaged, image.fileOffsetOf(library.descriptor), 0, 4);
        writeLittleEndian(damaged, image.fileOffsetOf(library.slots[0].address), 0, image.pointerSize());

        const FirstCallReport report = checkFirstCallSlots("setup.exe", PeImage(damaged), requiredLibraries());

        EXPECT_EQ(report.exitCode, 1);
        EXPECT_TRUE(holds(report.lines, "setup.exe: " + library.name +
                                            " must be bound at its first call, but no first-call descriptor of it "
                                            "was found: its slots were not checked"));
        EXPECT_FALSE(holds(report.lines, "slots starts at its own stub"));
    }
    // Every library of the list was among those damaged in turn.
    for (const std::string& name : requiredLibraries())
        EXPECT_TRUE(std::any_of(libraries.begin(), libraries.end(),
                                [&](const FirstCallLibrary& library) { return library.name == name + ".dll"; }))
            << name;
}

TEST(FirstCallCheck, AListedLibraryThatTheProgramNeverCallsIsReportedAsUnused)
{
    // The small program calls the window library alone.
    const FirstCallReport report = checkFirstCallSlots("small.exe", programImage(THROUGH_STUB_EXE), requiredLibraries());

    EXPECT_EQ(report.exitCode, 0);
    for (const std::string& name : requiredLibraries()) {
        if (name == "user32")
            continue;
        EXPECT_TRUE(holds(report.lines, "small.exe: " + name + ".dll is not used: the program names no such library"))
            << name;
    }
}

TEST(FirstCallCheck, AListedLibraryThatTheProgramLoadsAtStartHasNoDescriptor)
{
    const FirstCallReport report = checkFirstCallSlots("small.exe", programImage(THROUGH_STUB_EXE), {"user32", "KERNEL32"});

    EXPECT_EQ(report.exitCode, 1);
    EXPECT_TRUE(holds(report.lines, "small.exe: kernel32.dll must be bound at its first call, but no first-call "
                                    "descriptor of it was found: its slots were not checked"));
}
