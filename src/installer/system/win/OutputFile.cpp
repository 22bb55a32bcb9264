#include "installer/system/OutputFile.h"

#include "installer/text/win/WideName.h"

#include <windows.h>

namespace {

FILETIME asFileTime(std::uint64_t value)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

class Win32OutputFile final : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
    ~Win32OutputFile() override { CloseHandle(handle_); }
    Win32OutputFile(const Win32OutputFile&) = delete;
    Win32OutputFile& operator=(const Win32OutputFile&) = delete;

    bool write(const void* bytes, std::uint32_t count) override
    {
        DWORD written = 0;
        return count == 0 || (WriteFile(handle_, bytes, count, &written, nullptr) && written == count);
    }

    bool setTimes(const std::uint64_t* creation, const std::uint64_t* lastWrite) override
    {
        const FILETIME created = creation ? asFileTime(*creation) : FILETIME{};
        const FILETIME written = lastWrite ? asFileTime(*lastWrite) : FILETIME{};
        return SetFileTime(handle_, creation ? &created : nullptr, nullptr, lastWrite ? &written : nullptr) != 0;
    }

    std::optional<std::uint32_t> attributes() override
    {
        // Only the basic information: the whole of it would ask for the volume's as well, which
        // Wine fetches from its mount manager, another process.
        FILE_BASIC_INFO information{};
        if (!GetFileInformationByHandleEx(handle_, FileBasicInfo, &information, sizeof(information)))
            return std::nullopt;
        return information.FileAttributes;
    }

    bool setAttributes(std::uint32_t attributes) override
    {
        // Zero times leave the file's times as they are; zero attributes would too.
        FILE_BASIC_INFO information{};
        information.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
        return SetFileInformationByHandle(handle_, FileBasicInfo, &information, sizeof(information)) != 0;
    }

private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<OutputFile> createOutputFile(const char* path)
{
    if (!path)
        return nullptr;
    // Reading its attributes through the handle needs the right to.
    HANDLE handle = CreateFileW(WideName(path), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<Win32OutputFile>(handle);
}
