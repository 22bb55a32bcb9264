#include "FirstCallSlots.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// A delay-import descriptor: eight 32-bit fields.
constexpr std::uint32_t kDescriptorSize = 32;
constexpr std::uint32_t kAddressesRelativeToImage = 1;
// The "jmp [slot]" that the program calls, before the loader part of the stub.
constexpr std::uint32_t kJumpThroughSlotSize = 6;
// How far into a library's shared part its descriptor is named.
constexpr std::uint32_t kSharedPartReach = 48;

std::uint32_t relative(std::uint32_t from, std::uint32_t displacement)
{
    return from + displacement; // wraps as the processor's own addition does
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool endsWithDll(const std::string& name)
{
    return name.size() >= 5 && lowerCase(name.substr(name.size() - 4)) == ".dll";
}

std::optional<std::string> libraryNameAt(const PeImage& image, std::uint32_t address)
{
    if (!image.stores(address, 1))
        return std::nullopt;
    try {
        const std::string name = image.textAt(address, 260);
        const bool printable = std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
        if (printable && endsWithDll(name))
            return name;
    } catch (const PeFormatError&) {
    }
    return std::nullopt;
}

// The descriptor at address, when the record there has a descriptor's layout.
std::optional<FirstCallLibrary> descriptorAt(const PeImage& image, std::uint32_t address)
{
    if (image.u32At(address) != kAddressesRelativeToImage)
        return std::nullopt;
    const std::uint32_t nameAddress = image.u32At(address + 4);
    const std::uint32_t moduleHandle = image.u32At(address + 8);
    const std::uint32_t slotTable = image.u32At(address + 12);
    const std::uint32_t nameTable = image.u32At(address + 16);
    const PeSection* handleSection = image.sectionAt(moduleHandle);
    if (!handleSection || !handleSection->writable() || !image.sectionAt(slotTable) || !image.stores(nameTable, 4))
        return std::nullopt;
    const std::optional<std::string> name = libraryNameAt(image, nameAddress);
    if (!name)
        return std::nullopt;
    FirstCallLibrary library;
    library.name = *name;
    library.descriptor = address;
    return library;
}

std::string functionName(const PeImage& image, std::uint64_t entry)
{
    const std::uint64_t byNumber = image.is64Bit() ? std::uint64_t(1) << 63 : std::uint64_t(1) << 31;
    if (entry & byNumber)
        return "#" + std::to_string(entry & 0xffff);
    // A hint of two bytes, then the name.
    return image.textAt(std::uint32_t(entry) + 2);
}

// The image address that a value stored in the file names; none when it lies below the image.
std::optional<std::uint32_t> imageAddressOf(const PeImage& image, std::uint64_t value)
{
    if (value < image.imageBase() || value - image.imageBase() > 0xffffffffu)
        return std::nullopt;
    return std::uint32_t(value - image.imageBase());
}

bool bytesAre(const PeImage& image, std::uint32_t address, std::initializer_list<std::uint8_t> expected)
{
    if (!image.stores(address, expected.size()))
        return false;
    std::uint32_t at = address;
    for (const std::uint8_t byte : expected)
        if (image.byteAt(at++) != byte)
            return false;
    return true;
}

// Where a 32-bit operand at operand names: an absolute address (32-bit images) or one relative to
// the end of the instruction (64-bit images).
std::optional<std::uint32_t> operandTarget(const PeImage& image, std::uint32_t operand, std::uint32_t instructionEnd)
{
    const std::uint32_t value = image.u32At(operand);
    if (image.is64Bit())
        return relative(instructionEnd, value);
    return imageAddressOf(image, value);
}

// Does the shared part at address hand descriptor to the loader? 32-bit: push ecx, push edx,
// push eax, push offset descriptor. 64-bit: within its first instructions, lea rcx, [descriptor].
bool sharedPartNames(const PeImage& image, std::uint32_t address, std::uint32_t descriptor)
{
    if (!image.is64Bit())
        return bytesAre(image, address, {0x51, 0x52, 0x50, 0x68}) && operandTarget(image, address + 4, 0) == descriptor;
    for (std::uint32_t at = address; at < address + kSharedPartReach; ++at)
        if (bytesAre(image, at, {0x48, 0x8d, 0x0d}) && operandTarget(image, at + 3, at + 7) == descriptor)
            return true;
    return false;
}

// Why a first call through the slot goes wrong; empty when the slot starts at its own stub.
std::string slotFault(const PeImage& image, const FirstCallLibrary& library, const FirstCallSlot& slot)
{
    if (slot.initialValue == 0)
        return "its slot starts at 0: the first call jumps to address 0 (the function was called through its "
               "import declaration, and the 32-bit linker left its stub out)";
    const std::optional<std::uint32_t> start = imageAddressOf(image, slot.initialValue);
    const PeSection* section = start ? image.sectionAt(*start) : nullptr;
    if (!section || !section->executable())
        return "its slot points outside the program's code";
    // The loader part: 32-bit mov eax, offset slot; 64-bit lea rax, [slot]; then jmp shared part.
    const std::uint32_t loader = *start;
    const std::uint32_t loadEnd = image.is64Bit() ? loader + 7 : loader + 5;
    const bool loadsSlot = image.is64Bit() ? bytesAre(image, loader, {0x48, 0x8d, 0x05}) &&
                                                 operandTarget(image, loader + 3, loadEnd) == slot.address
                                           : bytesAre(image, loader, {0xb8}) &&
                                                 operandTarget(image, loader + 1, loadEnd) == slot.address;
    if (!loadsSlot || !bytesAre(image, loadEnd, {0xe9}))
        return "its slot points outside its stub: not at a loader part that binds this slot";
    const std::uint32_t jumpThrough = loader - kJumpThroughSlotSize;
    if (!bytesAre(image, jumpThrough, {0xff, 0x25}) ||
        operandTarget(image, jumpThrough + 2, loader) != slot.address)
        return "its slot points outside its stub: the loader part follows no jump through this slot";
    const std::uint32_t sharedPart = relative(loadEnd + 5, image.u32At(loadEnd + 1));
    if (!sharedPartNames(image, sharedPart, library.descriptor))
        return "its stub hands the slot to the loader of another library";
    return "";
}

void readSlots(const PeImage& image, FirstCallLibrary& library)
{
    const std::uint32_t slotTable = image.u32At(library.descriptor + 12);
    const std::uint32_t nameTable = image.u32At(library.descriptor + 16);
    const auto step = std::uint32_t(image.pointerSize());
    for (std::uint32_t index = 0;; ++index) {
        const std::uint64_t entry = image.pointerAt(nameTable + index * step);
        if (entry == 0)
            return;
        FirstCallSlot slot;
        slot.function = functionName(image, entry);
        slot.address = slotTable + index * step;
        slot.initialValue = image.pointerAt(slot.address);
        slot.fault = slotFault(image, library, slot);
        library.slots.push_back(slot);
    }
}

} // namespace

std::vector<FirstCallLibrary> readFirstCallLibraries(const PeImage& image)
{
    std::vector<FirstCallLibrary> libraries;
    for (const PeSection& section : image.sections()) {
        if (section.discardable() || section.storedSize() < kDescriptorSize)
            continue;
        const std::uint8_t* stored = image.bytes().data() + section.fileOffset;
        for (std::uint32_t offset = 0; offset + kDescriptorSize <= section.storedSize(); offset += 4) {
            // Most records fail at their first field: it is read here without the image's look-ups.
            if (stored[offset] != kAddressesRelativeToImage || stored[offset + 1] || stored[offset + 2] || stored[offset + 3])
                continue;
            std::optional<FirstCallLibrary> library = descriptorAt(image, section.address + offset);
            if (!library)
                continue;
            readSlots(image, *library);
            libraries.push_back(std::move(*library));
            offset += kDescriptorSize - 4;
        }
    }
    return libraries;
}

std::vector<std::string> firstCallFaults(const std::vector<FirstCallLibrary>& libraries)
{
    std::vector<std::string> faults;
    for (const FirstCallLibrary& library : libraries)
        for (const FirstCallSlot& slot : library.slots)
            if (!slot.fault.empty())
                faults.push_back(library.name + " " + slot.function + ": " + slot.fault);
    return faults;
}

namespace {

// Could byte be part of a longer name or a path that ends in the name after it?
bool continuesAName(std::uint8_t byte)
{
    return std::isalnum(byte) || byte == '_' || byte == '-' || byte == '.' || byte == '\\' || byte == '/' || byte == ':';
}

bool imageNamesLibrary(const PeImage& image, const std::string& fileName)
{
    const std::string wanted = fileName + '\0';
    const auto sameLetter = [](std::uint8_t stored, char wantedChar) { return std::tolower(stored) == wantedChar; };
    for (const PeSection& section : image.sections()) {
        if (section.discardable())
            continue;
        const auto begin = image.bytes().begin() + std::ptrdiff_t(section.fileOffset);
        const auto end = begin + std::ptrdiff_t(section.storedSize());
        for (auto at = begin; (at = std::search(at, end, wanted.begin(), wanted.end(), sameLetter)) != end; ++at)
            if (at == begin || !continuesAName(*(at - 1)))
                return true;
    }
    return false;
}

} // namespace

std::vector<RequiredLibrary> requiredLibraries(const PeImage& image, const std::vector<FirstCallLibrary>& libraries,
                                               const std::vector<std::string>& required)
{
    std::vector<RequiredLibrary> states;
    for (const std::string& given : required) {
        RequiredLibrary library;
        library.name = lowerCase(endsWithDll(given) ? given : given + ".dll");
        const bool bound = std::any_of(libraries.begin(), libraries.end(),
                                       [&](const FirstCallLibrary& found) { return lowerCase(found.name) == library.name; });
        if (bound)
            library.state = RequiredLibrary::State::Bound;
        else if (imageNamesLibrary(image, library.name))
            library.state = RequiredLibrary::State::WithoutDescriptor;
        states.push_back(library);
    }
    return states;
}
