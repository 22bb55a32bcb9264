/*
 * Parses a Windows program file held in memory. The constructor checks the MZ and PE signatures,
 * then uses the optional header's magic to choose the 32-bit or 64-bit layout and the image base.
 * It also builds the section list, rejecting any section whose stored bytes run past the file.
 * Reads by address go through sectionAt to find the section, stores to check that the file holds
 * the bytes, and fileOffsetOf to map them into bytes_. fileU16 is the one bounds-checked file
 * read, and the wider reads are built from it.
 */
#include "PeImage.h"

#include <fstream>

namespace {

constexpr std::uint32_t kSectionCode = 0x00000020;
constexpr std::uint32_t kSectionDiscardable = 0x02000000;
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kSectionWrite = 0x80000000;

constexpr std::uint16_t kOptionalHeader32 = 0x10b;
constexpr std::uint16_t kOptionalHeader64 = 0x20b;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;

} // namespace

bool PeSection::executable() const
{
    return (characteristics & (kSectionExecute | kSectionCode)) != 0;
}

bool PeSection::writable() const
{
    return (characteristics & kSectionWrite) != 0;
}

bool PeSection::discardable() const
{
    return (characteristics & kSectionDiscardable) != 0;
}

std::uint32_t PeSection::storedSize() const
{
    // A zero memory size counts as unknown. Otherwise the smaller size wins: memorySize 0x100 with
    // fileSize 0x200 gives 0x100, and memorySize 0x300 with fileSize 0x200 gives 0x200.
    return memorySize != 0 && memorySize < fileSize ? memorySize : fileSize;
}

std::uint32_t PeImage::fileU16(std::size_t offset) const
{
    // Written as a subtraction so that offset + 2 cannot overflow; offset equal to the size passes
    // the first test and fails the second.
    if (offset > bytes_.size() || bytes_.size() - offset < 2)
        throw PeFormatError("the file ends inside its headers");
    return std::uint32_t(bytes_[offset]) | std::uint32_t(bytes_[offset + 1]) << 8;
}

std::uint32_t PeImage::fileU32(std::size_t offset) const
{
    // Both halves are bounds-checked, so a value that starts inside the file but ends past it
    // throws from the second read.
    return fileU16(offset) | fileU16(offset + 2) << 16;
}

std::uint64_t PeImage::fileU64(std::size_t offset) const
{
    return std::uint64_t(fileU32(offset)) | std::uint64_t(fileU32(offset + 4)) << 32;
}

PeImage::PeImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes))
{
    if (fileU16(0) != 0x5a4d) // "MZ"
        throw PeFormatError("no program file: it lacks the MZ header");
    // The PE header's offset is stored at 0x3c.
    const std::size_t peHeader = fileU32(0x3c);
    if (fileU32(peHeader) != 0x00004550) // "PE\0\0"
        throw PeFormatError("no program file: it lacks the PE signature");
    const std::size_t fileHeader = peHeader + 4;
    const std::uint32_t sectionCount = fileU16(fileHeader + 2);
    const std::uint32_t optionalHeaderSize = fileU16(fileHeader + 16);
    const std::size_t optionalHeader = fileHeader + kFileHeaderSize;
    const std::uint32_t magic = fileU16(optionalHeader);
    if (magic == kOptionalHeader32) {
        is64Bit_ = false;
        // In the 32-bit layout a 32-bit field sits at 24, so the base comes at 28; the 64-bit
        // layout puts an 8-byte base at 24.
        imageBase_ = fileU32(optionalHeader + 28);
    } else if (magic == kOptionalHeader64) {
        is64Bit_ = true;
        imageBase_ = fileU64(optionalHeader + 24);
    } else {
        throw PeFormatError("no 32-bit or 64-bit program file: optional header of an unknown kind");
    }
    // Uses the size the header declares, not a fixed size for its magic.
    const std::size_t sectionTable = optionalHeader + optionalHeaderSize;
    for (std::uint32_t index = 0; index < sectionCount; ++index) {
        const std::size_t header = sectionTable + index * kSectionHeaderSize;
        // Throws before the loop below indexes bytes_ without checks.
        fileU32(header + kSectionHeaderSize - 4); // the whole header is in the file
        PeSection section;
        // Names fill at most 8 bytes; one of exactly 8 bytes has no zero byte.
        for (std::size_t at = header; at < header + 8 && bytes_[at] != 0; ++at)
            section.name += char(bytes_[at]);
        section.memorySize = fileU32(header + 8);
        section.address = fileU32(header + 12);
        section.fileSize = fileU32(header + 16);
        section.fileOffset = fileU32(header + 20);
        section.characteristics = fileU32(header + 36);
        if (section.fileOffset > bytes_.size() || bytes_.size() - section.fileOffset < section.fileSize)
            throw PeFormatError("section " + section.name + " lies past the end of the file");
        sections_.push_back(section);
    }
}

const PeSection* PeImage::sectionAt(std::uint32_t address) const
{
    for (const PeSection& section : sections_) {
        // Sections are searched in table order, and the first that covers address wins.
        const std::uint32_t size = section.memorySize ? section.memorySize : section.fileSize;
        if (address >= section.address && address - section.address < size)
            return &section;
    }
    return nullptr;
}

bool PeImage::stores(std::uint32_t address, std::size_t count) const
{
    const PeSection* section = sectionAt(address);
    // The first test keeps the subtraction from wrapping. With the section at 0x1000 and
    // storedSize 0x200, address 0x1300 gives 0x300 > 0x200, so it returns false.
    return section && address - section->address <= section->storedSize() &&
           section->storedSize() - (address - section->address) >= count;
}

std::size_t PeImage::fileOffsetOf(std::uint32_t address) const
{
    if (!stores(address, 1))
        throw PeFormatError("the file stores nothing at address " + std::to_string(address));
    const PeSection* section = sectionAt(address);
    return std::size_t(section->fileOffset) + (address - section->address);
}

std::uint8_t PeImage::byteAt(std::uint32_t address) const
{
    return bytes_[fileOffsetOf(address)];
}

std::uint16_t PeImage::u16At(std::uint32_t address) const
{
    if (!stores(address, 2))
        throw PeFormatError("the file stores nothing at address " + std::to_string(address));
    // stores checks all the bytes; fileOffsetOf only checks the first.
    return std::uint16_t(fileU16(fileOffsetOf(address)));
}

std::uint32_t PeImage::u32At(std::uint32_t address) const
{
    if (!stores(address, 4))
        throw PeFormatError("the file stores nothing at address " + std::to_string(address));
    return fileU32(fileOffsetOf(address));
}

std::uint64_t PeImage::u64At(std::uint32_t address) const
{
    if (!stores(address, 8))
        throw PeFormatError("the file stores nothing at address " + std::to_string(address));
    return fileU64(fileOffsetOf(address));
}

std::uint64_t PeImage::pointerAt(std::uint32_t address) const
{
    return is64Bit_ ? u64At(address) : u32At(address);
}

std::string PeImage::textAt(std::uint32_t address, std::size_t maxLength) const
{
    std::string text;
    for (;;) {
        // Each byte is read through byteAt, so a text running past the stored bytes throws. The
        // zero byte is tested before the length, so a text of exactly maxLength bytes is accepted.
        const std::uint8_t byte = byteAt(address + std::uint32_t(text.size()));
        if (byte == 0)
            return text;
        if (text.size() == maxLength)
            throw PeFormatError("no text ends within " + std::to_string(maxLength) + " bytes");
        text += char(byte);
    }
}

std::vector<std::uint8_t> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        throw PeFormatError("cannot open " + path);
    const std::streamoff size = file.tellg();
    // Opened at the end, tellg gives the size; a negative result leaves the vector empty and
    // throws below.
    std::vector<std::uint8_t> bytes(size > 0 ? std::size_t(size) : 0);
    file.seekg(0);
    if (size < 0 || !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw PeFormatError("cannot read " + path);
    return bytes;
}
