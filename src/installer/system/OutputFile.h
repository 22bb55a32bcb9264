#pragma once
// A file created (or emptied) for writing, closed when the object goes. Paths are in the ANSI
// code page on Windows. Its times and attributes can be set through it before it is closed,
// without opening the file again by its name.
#include <cstdint>
#include <memory>
#include <optional>

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // True when all count bytes were written.
    virtual bool write(const void* bytes, std::uint32_t count) = 0;
    // FILETIME values; null leaves that time as it is. Set after the last write, they stay.
    virtual bool setTimes(const std::uint64_t* creation, const std::uint64_t* lastWrite) = 0;
    // The system's attribute bits (read-only 0x1, hidden 0x2, archive 0x20, normal 0x80).
    virtual std::optional<std::uint32_t> attributes() = 0;
    virtual bool setAttributes(std::uint32_t attributes) = 0;
};

// Null when the file cannot be created.
std::unique_ptr<OutputFile> createOutputFile(const char* path);
