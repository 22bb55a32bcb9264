/*
 * Host version of output files over stdio. createOutputFile opens the path for binary writing,
 * emptying any existing file. The object closes the stream in its destructor. Last-write times go
 * through futimens on the stream's descriptor. Attributes are read and set through fstat and
 * fchmod, on that same descriptor.
 */
#include "installer/system/OutputFile.h"
#include "installer/system/host/HostFileTimes.h"

#include <sys/stat.h>

#include <cstdio>

// Native stand-in over stdio: read-only maps to the owner's write permission; hidden, archive
// and creation times do not exist here.

namespace {

constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kNormal = 0x80;

class StdioOutputFile final : public OutputFile {
public:
    explicit StdioOutputFile(std::FILE* file) : file_(file) {}
    ~StdioOutputFile() override { std::fclose(file_); }
    StdioOutputFile(const StdioOutputFile&) = delete;
    StdioOutputFile& operator=(const StdioOutputFile&) = delete;

    bool write(const void* bytes, std::uint32_t count) override
    {
        // Flushed after every write, so a failed write is reported by this call rather than by a
        // later one.
        return count == 0 || (std::fwrite(bytes, 1, count, file_) == count && std::fflush(file_) == 0);
    }

    bool setTimes(const std::uint64_t*, const std::uint64_t* lastWrite) override
    {
        if (!lastWrite)
            return true;
        const auto times = lastWriteOnly(*lastWrite);
        // Flushed first: buffered bytes written out after futimens would move the last-write time
        // again.
        return std::fflush(file_) == 0 && ::futimens(fileno(file_), times.data()) == 0;
    }

    std::optional<std::uint32_t> attributes() override
    {
        struct stat status{};
        if (::fstat(fileno(file_), &status) != 0)
            return std::nullopt;
        // A file the owner cannot write reads as read-only (0x1), any other file as normal (0x80),
        // never as both.
        return (status.st_mode & S_IWUSR) == 0 ? kReadOnly : kNormal;
    }

    bool setAttributes(std::uint32_t attributes) override
    {
        struct stat status{};
        if (::fstat(fileno(file_), &status) != 0)
            return false;
        // Only the owner's write bit changes. The 07777 mask keeps the permission, setuid, setgid
        // and sticky bits and drops the file-type bits that st_mode also holds.
        const mode_t mode = (attributes & kReadOnly) ? (status.st_mode & ~S_IWUSR) : (status.st_mode | S_IWUSR);
        return ::fchmod(fileno(file_), mode & 07777) == 0;
    }

private:
    std::FILE* file_;
};

} // namespace

std::unique_ptr<OutputFile> createOutputFile(const char* path)
{
    // A null path gives a null result, as a failed open does.
    std::FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return nullptr;
    return std::make_unique<StdioOutputFile>(file);
}
