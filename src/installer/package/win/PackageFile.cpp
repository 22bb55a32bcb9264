/*
 * Reads the package from a Windows file. openPackageFile opens it read-only, shared with other
 * readers, takes its size once, and hands the handle to a PackageFile. That object closes the
 * handle when destroyed and cannot be copied. Reads remember where the file pointer stands, so a
 * read that continues the previous one skips the seek.
 */
#include "installer/package/PackageSource.h"
#include "installer/text/win/WideName.h"

#include <windows.h>

namespace {

class PackageFile final : public PackageSource {
public:
    PackageFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
    ~PackageFile() override { CloseHandle(handle_); }
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    std::uint64_t size() const override { return size_; }

protected:
    bool readInside(std::uint64_t offset, void* buffer, std::uint32_t count) const override
    {
        // The package is mostly read front to back: a read that goes on where the last one
        // ended needs no seek.
        if (offset != position_) {
            LARGE_INTEGER position{};
            position.QuadPart = static_cast<LONGLONG>(offset);
            if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) {
                // Marks the pointer's place as unknown, so the next read seeks first.
                position_ = kPositionUnknown;
                return false;
            }
        }
        DWORD got = 0;
        // A short read counts as failure: the caller gets all count bytes or false, and the
        // position is then unknown.
        const bool read = ReadFile(handle_, buffer, count, &got, nullptr) && got == count;
        position_ = read ? offset + count : kPositionUnknown;
        return read;
    }

private:
    static constexpr std::uint64_t kPositionUnknown = ~std::uint64_t{0};

    HANDLE handle_;
    std::uint64_t size_;
    // Where the file pointer stands after the last read.
    mutable std::uint64_t position_ = 0;
};

} // namespace

std::unique_ptr<PackageSource> openPackageFile(const char* path)
{
    if (!path)
        return nullptr;
    HANDLE handle = CreateFileW(WideName(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size{};
    // No PackageFile owns the handle yet, so it is closed here when the size cannot be read.
    if (!GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<PackageFile>(handle, static_cast<std::uint64_t>(size.QuadPart));
}
