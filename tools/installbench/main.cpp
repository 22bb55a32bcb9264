// install-throughput <DravellInstaller.exe> <work folder> [--keep]
//   1. 200 files, 72 MB in all (mixed sizes, half compressible, half not): a silent install of a
//      package carrying them, timed against copying the same files with CopyFileA, and against
//      the bare extraction of the same members (each member's file made, then ReadFile, inflate,
//      CRC-32 and WriteFile, as the installer must at the least), both in this program's process;
//   2. one 64 MB member: the installer's member extraction timed against a bare loop of
//      ReadFile, inflate, CRC-32 and WriteFile over the same bytes.
// Prints each round's times and ratios, the best of the rounds and the installer's peak working set.
// With --keep it builds the packages and the files to copy, times nothing and leaves them in the
// work folder, for profiling the programs one by one.
#include "PackageBuilder.h"

#include "installer/package/FileRecord.h"
#include "installer/package/MemberExtraction.h"
#include "installer/package/PackageLocate.h"
#include "installer/package/PackageReader.h"
#include "installer/package/VolumeState.h"
#include "installer/state/InstallerState.h"

#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Bytes content(std::size_t size, std::uint32_t seed, bool compressible)
{
    Bytes bytes(size);
    std::uint32_t state = seed;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = compressible ? static_cast<std::uint8_t>("abcdefgh \n"[(state >> 16) % 10]) : static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// 200 sizes summing to 72 MB: ten large files, many small ones, the last one the rest.
std::vector<std::size_t> fileSizes()
{
    const std::size_t total = 72u << 20;
    std::vector<std::size_t> sizes;
    std::size_t used = 0;
    for (std::size_t i = 0; i < 199; ++i) {
        const std::size_t size = i % 20 == 0 ? (7u << 19) : 100000 + (i * 7919) % 150000;
        sizes.push_back(size);
        used += size;
    }
    sizes.push_back(total - used);
    return sizes;
}

struct ProcessResult {
    DWORD exitCode = 0;
    double seconds = 0;
    std::optional<SIZE_T> peakWorkingSet; // none when the system could not say
};

ProcessResult runProcess(const std::string& commandLine)
{
    ProcessResult result;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return result;
    WaitForSingleObject(process.hProcess, INFINITE);
    result.seconds = secondsSince(start);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters)))
        result.peakWorkingSet = counters.PeakWorkingSetSize;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// The plain copy: every file of the source folder to the target folder.
int copyFolder(const fs::path& source, const fs::path& target)
{
    for (const auto& item : fs::directory_iterator(source))
        if (!CopyFileA(item.path().string().c_str(), (target / item.path().filename()).string().c_str(), FALSE))
            return 1;
    return 0;
}

// The bare loop: ReadFile, inflate (gzip wrapper), CRC-32, WriteFile.
bool bareInflate(const std::string& package, std::uint64_t offset, std::uint64_t storedSize, const std::string& output)
{
    HANDLE in = CreateFileA(package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileA(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    SetFilePointerEx(in, at, nullptr, FILE_BEGIN);
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    std::vector<std::uint8_t> input(0x8000), decoded(0x8000);
    uLong crc = crc32(0, nullptr, 0);
    int status = Z_OK;
    std::uint64_t left = storedSize;
    while (status != Z_STREAM_END && left > 0) {
        DWORD got = 0;
        ReadFile(in, input.data(), static_cast<DWORD>(std::min<std::uint64_t>(input.size(), left)), &got, nullptr);
        if (got == 0)
            break;
        left -= got;
        z.next_in = input.data();
        z.avail_in = got;
        while (z.avail_in > 0 && status != Z_STREAM_END) {
            z.next_out = decoded.data();
            z.avail_out = static_cast<uInt>(decoded.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                break;
            const DWORD produced = static_cast<DWORD>(decoded.size() - z.avail_out);
            crc = crc32(crc, decoded.data(), produced);
            DWORD written = 0;
            WriteFile(out, decoded.data(), produced, &written, nullptr);
        }
    }
    inflateEnd(&z);
    CloseHandle(in);
    CloseHandle(out);
    return status == Z_STREAM_END && crc != 0;
}

// The members of a package, as the bare extraction takes them: one line each, the member's
// offset, its stored size and the file's path below the installation folder.
void writeMemberList(const fs::path& setup, const fs::path& list)
{
    gPackagePath.assignCStr(setup.string().c_str());
    if (locatePackage() != kLocateOk)
        return;
    const std::uint32_t count = startPackedFiles();
    FILE* out = std::fopen(list.string().c_str(), "w");
    if (!out)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            skipMember();
        FileRecord record;
        std::uint32_t conditionLength = 0;
        if (readFileRecord(record, conditionLength) != kFileRecordRead)
            break;
        std::string name = ByteString(record.name).cStr();
        const std::string installDir = "<InstallDir>\\";
        if (name.rfind(installDir, 0) == 0)
            name.erase(0, installDir.size());
        std::fprintf(out, "%llu %u %s\n", static_cast<unsigned long long>(gVolumeState.position), record.storedSize,
                     name.c_str());
    }
    std::fclose(out);
}

// The bare extraction: every listed member of the package into its file below the target.
int extractMembers(const std::string& package, const std::string& list, const fs::path& target)
{
    FILE* in = std::fopen(list.c_str(), "r");
    if (!in)
        return 1;
    unsigned long long offset = 0;
    unsigned storedSize = 0;
    char name[MAX_PATH] = {};
    int result = 0;
    while (std::fscanf(in, "%llu %u %259s", &offset, &storedSize, name) == 3) {
        const fs::path file = target / name;
        CreateDirectoryA(file.parent_path().string().c_str(), nullptr);
        if (!bareInflate(package, offset, storedSize, file.string()))
            result = 1;
    }
    std::fclose(in);
    return result;
}

// Keeps the best (shortest) of the rounds.
void keepBest(ProcessResult& best, const ProcessResult& run, int round)
{
    if (round == 0 || run.seconds < best.seconds)
        best = run;
}

// Returns false when only the files are to be made (--keep).
bool installVersusCopy(const std::string& installer, const std::string& self, const fs::path& work, bool keep)
{
    const fs::path source = work / "source", installed = work / "installed", copied = work / "copied",
                   extracted = work / "extracted";
    fs::remove_all(work);
    fs::create_directories(source);
    fs::create_directories(copied);
    nlohmann::json files = nlohmann::json::array();
    std::size_t total = 0, index = 0;
    for (std::size_t size : fileSizes()) {
        const std::string name = "file" + std::to_string(index) + ".bin";
        writeWholeFile((source / name).string(), content(size, static_cast<std::uint32_t>(index), index % 2 == 0));
        files.push_back({{"name", "<InstallDir>\\" + std::string(index % 4 == 0 ? "sub\\" : "") + name},
                         {"file", (source / name).string()}});
        total += size;
        ++index;
    }
    nlohmann::json description;
    description["toc"]["settings"]["installDir"] = installed.string();
    description["files"] = files;
    const fs::path setup = work / "setup.exe";
    writePackageFiles(setup.string(), buildPackage(readWholeFile(installer), description));
    const fs::path members = work / "members.txt";
    writeMemberList(setup, members);

    // What a silent run costs without files: process start, locating and reading the package.
    nlohmann::json empty = description;
    empty["files"] = nlohmann::json::array();
    const fs::path emptySetup = work / "empty.exe";
    writePackageFiles(emptySetup.string(), buildPackage(readWholeFile(installer), empty));
    const fs::path emptyFolder = work / "empty";
    fs::create_directories(emptyFolder);
    if (keep)
        return false;
    // The best of three runs each; every run starts a process of its own. The copy program
    // without files is the start of the bare extraction too: the same program.
    ProcessResult baseline, install, copy, copyBaseline, bare;
    std::optional<SIZE_T> peak;
    const std::string quotedSelf = "\"" + self + "\"";
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(installed);
        fs::remove_all(copied);
        fs::remove_all(extracted);
        fs::create_directories(copied);
        fs::create_directories(extracted);
        const ProcessResult b = runProcess("\"" + emptySetup.string() + "\" /SILENT");
        const ProcessResult i = runProcess("\"" + setup.string() + "\" /SILENT");
        const ProcessResult c = runProcess(quotedSelf + " --copy \"" + source.string() + "\" \"" + copied.string() + "\"");
        const ProcessResult cb = runProcess(quotedSelf + " --copy \"" + emptyFolder.string() + "\" \"" + copied.string() + "\"");
        const ProcessResult e = runProcess(quotedSelf + " --extract \"" + setup.string() + "\" \"" + members.string() +
                                           "\" \"" + extracted.string() + "\"");
        std::printf("round %d: silent install %.3f s, without files %.3f s; copy %.3f s, without files %.3f s; "
                    "bare extraction %.3f s%s; install / copy %.2f, without the starts %.2f; install / bare "
                    "extraction %.2f; bare extraction / copy %.2f\n",
                    round + 1, i.seconds, b.seconds, c.seconds, cb.seconds, e.seconds, e.exitCode == 0 ? "" : " (failed)",
                    i.seconds / c.seconds, (i.seconds - b.seconds) / (c.seconds - cb.seconds), i.seconds / e.seconds,
                    e.seconds / c.seconds);
        if (i.peakWorkingSet) peak = std::max(peak.value_or(0), *i.peakWorkingSet);
        keepBest(baseline, b, round);
        keepBest(install, i, round);
        keepBest(copy, c, round);
        keepBest(copyBaseline, cb, round);
        keepBest(bare, e, round);
    }

    std::printf("files: %zu, bytes: %zu\n", fileSizes().size(), total);
    if (peak)
        std::printf("silent install: %.3f s (exit code %lu, peak working set %.1f MB)\n", install.seconds,
                    install.exitCode, *peak / 1048576.0);
    else
        std::printf("silent install: %.3f s (exit code %lu, peak working set not measured: "
                    "GetProcessMemoryInfo failed in every round)\n",
                    install.seconds, install.exitCode);
    std::printf("silent run of the same installer without files: %.3f s\n", baseline.seconds);
    std::printf("copy program (CopyFileA, own process): %.3f s\n", copy.seconds);
    std::printf("copy program without files: %.3f s\n", copyBaseline.seconds);
    std::printf("bare extraction of the same members (own process): %.3f s\n", bare.seconds);
    std::printf("install / copy: %.2f; without the start of each program: %.2f\n", install.seconds / copy.seconds,
                (install.seconds - baseline.seconds) / (copy.seconds - copyBaseline.seconds));
    std::printf("install / bare extraction: %.2f; without the start of each program: %.2f\n",
                install.seconds / bare.seconds, (install.seconds - baseline.seconds) / (bare.seconds - copyBaseline.seconds));
    std::printf("bare extraction / copy: %.2f\n", bare.seconds / copy.seconds);
    return true;
}

void extractionVersusInflate(const std::string& installer, const fs::path& work)
{
    fs::create_directories(work);
    const Bytes member = content(64u << 20, 99, true);
    // Half of it incompressible, so the inflate does real work both ways.
    Bytes mixed = member;
    const Bytes noise = content(32u << 20, 7, false);
    std::copy(noise.begin(), noise.end(), mixed.begin());
    const fs::path memberFile = work / "member.bin";
    writeWholeFile(memberFile.string(), mixed);
    nlohmann::json description;
    description["files"] = {{{"name", "member.bin"}, {"file", memberFile.string()}}};
    const fs::path setup = work / "one_member.exe";
    writePackageFiles(setup.string(), buildPackage(readWholeFile(installer), description));

    gPackagePath.assignCStr(setup.string().c_str());
    if (locatePackage() != kLocateOk || startPackedFiles() != 1)
        return;
    FileRecord record;
    std::uint32_t conditionLength = 0;
    readFileRecord(record, conditionLength);
    const std::uint64_t offset = gVolumeState.position;

    // Three rounds, each the extraction and then the bare loop.
    for (int round = 0; round < 3; ++round) {
        const auto installerStart = Clock::now();
        const int result = extractMember(setup.string().c_str(), (work / "by_installer.bin").string().c_str(),
                                         static_cast<std::uint32_t>(offset), 0);
        const double installerSeconds = secondsSince(installerStart);
        const auto bareStart = Clock::now();
        const bool bare = bareInflate(setup.string(), offset, record.storedSize, (work / "by_loop.bin").string());
        const double bareSeconds = secondsSince(bareStart);
        std::printf("round %d: 64 MB member (%u bytes stored): extraction %.3f s (result %d), bare inflate loop %.3f s "
                    "(%s); extraction / bare loop: %.2f\n",
                    round + 1, record.storedSize, installerSeconds, result, bareSeconds, bare ? "ok" : "failed",
                    installerSeconds / bareSeconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--copy")
        return copyFolder(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--extract")
        return extractMembers(argv[2], argv[3], argv[4]);
    const bool keep = argc == 4 && std::string(argv[3]) == "--keep";
    if (argc != 3 && !keep) {
        std::fprintf(stderr, "usage: install-throughput <DravellInstaller.exe> <work folder> [--keep]\n");
        return 2;
    }
    const fs::path work(argv[2]);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!installVersusCopy(argv[1], self, work / "files", keep))
        return 0;
    extractionVersusInflate(argv[1], work / "member");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
