/*
 * Binds a library's exports by name. load loads the file once and resolves every name given at
 * construction, entry looks those results up again, and unload frees the library, clears the
 * entries and deletes the file. JpegHelper converts images through one export. Mp3Helper drives
 * two players in the music library: player 0 plays background music after startMusic, and player 1
 * converts MP3 to WAV after beginConversions and startConversion. The caller polls
 * conversionFinished and calls endConversion, and shutDown ends any active player before
 * unloading.
 */
#include "installer/system/LibraryBinding.h"

#include "installer/system/FileSystem.h"
#include "installer/system/LibraryFileName.h"

#include <cstring>
#include <memory>

// entries_ matches exportNames_ index for index, all null until load.
LibraryBinding::LibraryBinding(std::initializer_list<const char*> exportNames)
    : exportNames_(exportNames), entries_(exportNames.size(), nullptr)
{
}

LibraryBinding::~LibraryBinding()
{
    unload();
}

bool LibraryBinding::load(const char* path)
{
    // A second load keeps the library already loaded, even when given another path.
    if (module_)
        return true;
    copyPath_.assignCStr(path);
    module_ = loadLibraryFile(path);
    if (!module_)
        return false;
    for (std::size_t i = 0; i < exportNames_.size(); ++i)
        entries_[i] = findLibraryExport(module_, exportNames_[i]);
    return true;
}

bool LibraryBinding::unload()
{
    if (!module_)
        return true;
    freeLibraryModule(module_);
    module_ = nullptr;
    // Entries are cleared so that entry returns null once the library is gone.
    entries_.assign(entries_.size(), nullptr);
    // The copy is deleted only after the module has been freed and its file is no longer in use.
    if (!copyPath_.empty())
        forceDelete(copyPath_.cStr());
    return true;
}

LibraryExport LibraryBinding::entry(const char* name) const
{
    // Linear search by name: with duplicate names the first one wins, and an unknown name gives
    // null.
    for (std::size_t i = 0; i < exportNames_.size(); ++i)
        if (std::strcmp(exportNames_[i], name) == 0)
            return entries_[i];
    return nullptr;
}

namespace {

#if defined(_WIN32)
// Lets the same function pointer type compile on platforms without the stdcall convention.
#define KV_LIBRARY_STDCALL __stdcall
#else
#define KV_LIBRARY_STDCALL
#endif

using JpegToBmp = int(KV_LIBRARY_STDCALL*)(const char* jpegPath, const char* bmpPath);

} // namespace

JpegHelper::JpegHelper() : LibraryBinding({"GetDllVersion", "Blit", "JPGToBMP", "JPGToBMPEx"}) {}

bool JpegHelper::load(const char* path)
{
    if (loaded())
        return true;
    // Reports success only when JPGToBMPEx resolved.
    return LibraryBinding::load(path) && entry("JPGToBMPEx") != nullptr;
}

bool JpegHelper::convertJpegToBmp(const char* jpegPath, const char* bmpPath) const
{
    const auto convert = reinterpret_cast<JpegToBmp>(entry("JPGToBMP"));
    if (!convert)
        return false;
    LibraryFiles files;
    // The names from files stay valid until files is destroyed at return, after the call.
    convert(files.input(jpegPath), files.output(bmpPath));
    // Its result is not looked at: the picture is there or the page image is left out.
    files.keep();
    return true;
}

Mp3Helper::Mp3Helper()
    : LibraryBinding({"MP3Close", "MP3DeInit", "MP3GetCurrentPos", "MP3GetLength", "MP3GetMPEG_Args", "MP3GetPlayer",
                      "MP3GetPlayerMode", "MP3Init", "MP3Open", "MP3Pause", "MP3Play", "MP3SetDevice",
                      "MP3SetExternalValues", "MP3SetPriority", "MP3Stop", "MP3Suspend", "MP3Resume"})
{
}

bool Mp3Helper::load(const char* path)
{
    if (loaded())
        return true;
    if (!LibraryBinding::load(path))
        return false;
    // Index 14 is MP3Stop in the constructor's list of 17 names, where MP3Close is 0 and MP3Resume
    // is 16; it is the one export allowed to be missing.
    constexpr std::size_t kStopIndex = 14;
    for (std::size_t i = 0; i < 17; ++i)
        if (i != kStopIndex && !entry(i))
            return false;
    return true;
}

PluginLibrary::PluginLibrary()
    : LibraryBinding({"AdvancedEntry", "EntryPoint0", "EntryPoint1", "EntryPoint1_5", "EntryPoint2", "EntryPoint3",
                      "EntryPoint4", "EntryPoint5", "EntryPoint6", "EntryPoint7", "EntryPoint8", "EntryPoint9",
                      "EntryPoint10", "EntryPoint11", "EntryPoint12", "EntryPoint13", "EntryPointCustom",
                      "SystemInformation", "OnMessage"})
{
}

namespace {

constexpr int kMusicPlayer = 0;
constexpr int kConversionPlayer = 1;
constexpr int kSoundOutput = 0;

// The music library's functions use the caller-cleans convention; a tested result is a byte.
using PlayerCall = int (*)(int player);
using PlayerSetting = int (*)(int player, int value);
using SetDevice = int (*)(int player, int device, const char* path);
using OpenFile = int (*)(int player, const char* path);
using Play = int (*)(int player, int, int, std::uint8_t* status);
using SetExternalValues = int (*)(int player, int, Mp3Helper::ConversionProgress progress, std::int32_t* counter);
constexpr int kWaveFile = 2;

bool succeeded(int result)
{
    // Only the low byte counts: 0x101 succeeds, 0x100 fails.
    return static_cast<std::uint8_t>(result) != 0;
}

} // namespace

Mp3Helper::~Mp3Helper()
{
    shutDown();
}

bool Mp3Helper::startMusic()
{
    const auto init = reinterpret_cast<PlayerCall>(entry("MP3Init"));
    const auto priority = reinterpret_cast<PlayerSetting>(entry("MP3SetPriority"));
    const auto device = reinterpret_cast<SetDevice>(entry("MP3SetDevice"));
    const auto open = reinterpret_cast<OpenFile>(entry("MP3Open"));
    const auto play = reinterpret_cast<Play>(entry("MP3Play"));
    if (!init || !priority || !device || !open || !play || musicPath.empty())
        return false;
    if (!succeeded(init(kMusicPlayer)))
        return false;
    // Set as soon as init succeeds, so that shutDown ends player 0 even when a later step fails.
    musicPlaying = true;
    priority(kMusicPlayer, 1);
    LibraryFiles files;
    if (!succeeded(device(kMusicPlayer, kSoundOutput, nullptr))
        || !succeeded(open(kMusicPlayer, files.input(ByteString(musicPath).cStr()))))
        return false;
    // Its result is not tested; from here on the library holds statusBytes[0].
    play(kMusicPlayer, 0, 0, &statusBytes[0]);
    return true;
}

void Mp3Helper::shutDown()
{
    if (loaded()) {
        if (const auto deinit = reinterpret_cast<PlayerCall>(entry("MP3DeInit"))) {
            // deinit runs before unload because its code is in the library; a player that was
            // never started is not ended.
            if (musicPlaying)
                deinit(kMusicPlayer);
            if (conversionRunning)
                deinit(kConversionPlayer);
        }
    }
    musicPlaying = false;
    conversionRunning = false;
    // The conversion's LibraryFiles are released before the library is unloaded.
    endConversion();
    unload();
}

void Mp3Helper::endConversion()
{
    conversionFiles_.reset();
}

std::uint8_t Mp3Helper::callPlayer(const char* exportName, int player) const
{
    const auto call = reinterpret_cast<PlayerCall>(entry(exportName));
    // 0 when the export is missing, which succeeded treats as failure.
    return call ? static_cast<std::uint8_t>(call(player)) : 0;
}

bool Mp3Helper::beginConversions(ConversionProgress progress)
{
    const auto externalValues = reinterpret_cast<SetExternalValues>(entry("MP3SetExternalValues"));
    if (!externalValues || !succeeded(callPlayer("MP3Init", kConversionPlayer)))
        return false;
    // Reset before it is lent, so the count the library keeps starts from zero.
    progressCounter = 0;
    externalValues(kConversionPlayer, 1, progress, &progressCounter);
    return true;
}

Mp3Helper::ConversionStart Mp3Helper::startConversion(const char* wavFile, const char* mp3File)
{
    const auto priority = reinterpret_cast<PlayerSetting>(entry("MP3SetPriority"));
    const auto device = reinterpret_cast<SetDevice>(entry("MP3SetDevice"));
    const auto open = reinterpret_cast<OpenFile>(entry("MP3Open"));
    const auto play = reinterpret_cast<Play>(entry("MP3Play"));
    // A previous conversion's files are released first, so any current folder it set is put back
    // before the new files choose theirs.
    endConversion();
    auto files = std::make_unique<LibraryFiles>();
    const char* wav = files->output(wavFile);
    const char* mp3 = files->input(mp3File);
    // On this failure and the next, files is destroyed without keep, which removes a WAV output
    // that did not exist before the call.
    if (!device || !succeeded(device(kConversionPlayer, kWaveFile, wav)))
        return ConversionStart::DeviceFailed;
    if (!open || !succeeded(open(kConversionPlayer, mp3)) || !priority || !play)
        return ConversionStart::OpenFailed;
    priority(kConversionPlayer, 1);
    // Once started, even a half file is the library's work: the rollback removes it by its name.
    files->keep();
    conversionFiles_ = std::move(files);
    wavPath.assignCStr(wavFile);
    // The library is given statusBytes[1] here; conversionFinished reads it.
    play(kConversionPlayer, 0, 0, &statusBytes[1]);
    conversionRunning = true;
    return ConversionStart::Started;
}
