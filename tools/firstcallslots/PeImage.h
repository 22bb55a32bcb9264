#pragma once
// A Windows program file read from its bytes as the system's loader lays it out: the headers, the
// sections and what the file stores at an address of the loaded image. Both the 32-bit and the
// 64-bit format. Addresses are relative to the image's base unless a name says otherwise.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The bytes are no program file, or a read leaves what the file stores.
class PeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PeSection {
    std::string name;
    std::uint32_t address = 0;
    std::uint32_t memorySize = 0;
    std::uint32_t fileOffset = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t characteristics = 0;

    bool executable() const;
    bool writable() const;
    // Debug information and relocations: not kept once the program is loaded.
    bool discardable() const;
    // The part of the section that the file stores.
    std::uint32_t storedSize() const;
};

class PeImage {
public:
    explicit PeImage(std::vector<std::uint8_t> bytes);

    bool is64Bit() const { return is64Bit_; }
    std::size_t pointerSize() const { return is64Bit_ ? 8 : 4; }
    std::uint64_t imageBase() const { return imageBase_; }
    const std::vector<PeSection>& sections() const { return sections_; }

    // The section that holds address in memory; null when none does.
    const PeSection* sectionAt(std::uint32_t address) const;
    // True when the file stores count bytes from address on, all in one section.
    bool stores(std::uint32_t address, std::size_t count) const;
    // Where the file stores address; throws when it stores no byte there.
    std::size_t fileOffsetOf(std::uint32_t address) const;

    // Reads what the file stores at address (little-endian); throws when it does not store it.
    std::uint8_t byteAt(std::uint32_t address) const;
    std::uint16_t u16At(std::uint32_t address) const;
    std::uint32_t u32At(std::uint32_t address) const;
    std::uint64_t u64At(std::uint32_t address) const;
    // A 32-bit or 64-bit value, by the image's format.
    std::uint64_t pointerAt(std::uint32_t address) const;
    // A text ending in a zero byte, of at most maxLength bytes before it.
    std::string textAt(std::uint32_t address, std::size_t maxLength = 512) const;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::uint32_t fileU16(std::size_t offset) const;
    std::uint32_t fileU32(std::size_t offset) const;
    std::uint64_t fileU64(std::size_t offset) const;

    std::vector<std::uint8_t> bytes_;
    bool is64Bit_ = false;
    std::uint64_t imageBase_ = 0;
    std::vector<PeSection> sections_;
};

// Reads a whole file; throws PeFormatError when it cannot.
std::vector<std::uint8_t> readWholeFile(const std::string& path);
