/*
 * Implements InstallFileSystem over POSIX calls and std::filesystem, with errors taken from
 * std::error_code or return codes and turned into false or an empty optional. systemFileSystem
 * hands out a single function-local instance, so all its callers share one object.
 */
#include "installer/install/InstallFileSystem.h"

#include "installer/system/DirectoryCreation.h"
#include "installer/system/host/HostFileTimes.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

// Native stand-in over POSIX: read-only maps to the owner's write permission; hidden, archive,
// creation times, version resources and locks do not exist here. Paths keep their backslashes
// as plain characters: native tests use "/" paths.

namespace fs = std::filesystem;

namespace {


class HostFileSystem final : public InstallFileSystem {
public:
    // An empty path counts as absent; a failed check also reads as absent.
    bool exists(const std::string& path) override
    {
        std::error_code error;
        return !path.empty() && fs::exists(path, error);
    }
    std::optional<std::uint32_t> attributes(const std::string& path) override
    {
        struct stat status{};
        if (::stat(path.c_str(), &status) != 0)
            return std::nullopt;
        // Only the owner's write bit is read, so the result is either read-only or normal.
        const bool readOnly = (status.st_mode & S_IWUSR) == 0;
        return readOnly ? kAttributeReadOnly : kAttributeNormal;
    }
    bool setAttributes(const std::string& path, std::uint32_t attributes) override
    {
        std::error_code error;
        // Only the owner's write bit changes; other attribute bits are ignored.
        fs::permissions(path, fs::perms::owner_write,
                        (attributes & kAttributeReadOnly) ? fs::perm_options::remove : fs::perm_options::add, error);
        return !error;
    }
    bool move(const std::string& from, const std::string& to) override
    {
        // Refused when the target exists, since fs::rename on POSIX would replace it.
        if (exists(to))
            return false;
        std::error_code error;
        fs::rename(from, to, error);
        return !error;
    }
    bool remove(const std::string& path) override
    {
        std::error_code error;
        fs::remove(path, error);
        // Success means the path is gone afterwards, so removing a missing path succeeds.
        return !exists(path);
    }
    bool copy(const std::string& from, const std::string& to) override
    {
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        return !error;
    }
    bool createEmpty(const std::string& path) override { return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::trunc)); }
    bool inUse(const std::string&) override { return false; }
    bool deleteAtRestart(const std::string&) override { return false; }
    bool setTimes(const std::string& path, const std::uint64_t*, const std::uint64_t* lastWrite) override
    {
        // The creation time is ignored; with no last-write time nothing is touched and the call
        // succeeds.
        if (!lastWrite)
            return true;
        const auto times = lastWriteOnly(*lastWrite);
        // Flags 0: a symbolic link is followed.
        return ::utimensat(AT_FDCWD, path.c_str(), times.data(), 0) == 0;
    }
    std::optional<std::uint64_t> lastWriteTime(const std::string& path) override
    {
        struct stat status{};
        if (::stat(path.c_str(), &status) != 0)
            return std::nullopt;
        return fileTimeOf(status.st_mtim);
    }
    std::optional<std::uint64_t> creationTime(const std::string& path) override { return lastWriteTime(path); }
    FileVersionFacts version(const std::string&) override { return {}; }
    std::string languageName(std::uint16_t language) override { return "language " + std::to_string(language); }
    // Builds the path one component at a time, creating each missing folder and recording it; for
    // /tmp/a/b with /tmp present it creates /tmp/a, then /tmp/a/b. It stops at the first failure,
    // with the folders already made still recorded. The second argument is ignored.
    bool createFolders(const std::string& folder, bool) override
    {
        fs::path built;
        for (const auto& part : fs::path(folder)) {
            built /= part;
            std::error_code error;
            if (fs::is_directory(built, error))
                continue;
            if (!fs::create_directory(built, error))
                return false;
            recordCreatedFolder(built.string().c_str());
        }
        return true;
    }
    ProbeResult probeCreate(const std::string& path) override
    {
        // O_EXCL makes an existing file fail with a code other than EACCES, so it is reported as
        // OtherError and left untouched; a file this call made is closed and removed.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
            return errno == EACCES ? ProbeResult::AccessDenied : ProbeResult::OtherError;
        ::close(fd);
        ::unlink(path.c_str());
        return ProbeResult::Created;
    }
    std::uint32_t tickCount() override
    {
        using namespace std::chrono;
        // Milliseconds of the steady clock cut to 32 bits, so the count wraps about every 49.7
        // days.
        return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

} // namespace

InstallFileSystem& systemFileSystem()
{
    static HostFileSystem fileSystem;
    return fileSystem;
}
