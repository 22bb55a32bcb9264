// The uninstaller program that Korvanel's install package carries. The installer appends the
// installation's uninstall data to it; this program undoes what the data lists.
//   "/SILENT /NOREMOVE" (the installer's rollback, or its removal of a previous installation):
//   no window; the program file stays (its caller deletes it).
//   Run by a person (the Start menu's shortcut, or the system's list of installed programs): it
//   asks first, then removes everything and itself, and says what it removed.
//   "/SILENT" alone: everything and itself, without a window.
// Exit code 1 means everything the data lists was undone; 0 that it was not (declined, data
// unreadable, or something could not be removed). It writes no log.
//
// A running program cannot delete its own file, so the removal by a person runs from a copy in
// the temporary folder that the system deletes when it ends: the copy is opened delete-on-close
// and that handle is inherited by the copy's process alone. The first process waits until the
// copy has undone the installation, exits with its outcome, and the copy then deletes the
// installed program and the folders it leaves empty.
#include "uninstaller/UninstallDataReader.h"
#include "uninstaller/UninstallUndo.h"
#include "uninstaller/win/SystemText.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRemoved = 1;
constexpr int kNotRemoved = 0;

struct Options {
    bool silent = false;
    bool noRemove = false;
    // The installer that runs this program has asked the user already.
    bool confirmed = false;
    // Set in the temporary copy: the first process, its two outcome events, its program file.
    HANDLE firstProcess = nullptr;
    HANDLE removedEvent = nullptr;
    HANDLE notRemovedEvent = nullptr;
    std::wstring installedProgram;
};

HANDLE handleFrom(const wchar_t* text)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 10)));
}

std::wstring handleText(HANDLE handle)
{
    return std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
}

Options parseOptions()
{
    Options options;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return options;
    for (int i = 1; i < count; ++i) {
        const wchar_t* argument = arguments[i];
        if (lstrcmpiW(argument, L"/SILENT") == 0)
            options.silent = true;
        else if (lstrcmpiW(argument, L"/NOREMOVE") == 0)
            options.noRemove = true;
        else if (lstrcmpiW(argument, L"/CONFIRMED") == 0)
            options.confirmed = true;
        else if (lstrcmpiW(argument, L"/REMOVECOPY") == 0 && i + 4 < count) {
            options.firstProcess = handleFrom(arguments[i + 1]);
            options.removedEvent = handleFrom(arguments[i + 2]);
            options.notRemovedEvent = handleFrom(arguments[i + 3]);
            options.installedProgram = arguments[i + 4];
            i += 4;
        }
    }
    LocalFree(arguments);
    return options;
}

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string readWhole(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("the program file cannot be read");
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

std::wstring systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

constexpr std::uint32_t kCaptionText = 0;
constexpr std::uint32_t kQuestionText = 1;

// The package's own text where its data carries one.
std::wstring packageText(const uninstall_reader::Data& data, std::uint32_t k, const std::wstring& fallback)
{
    const std::string text = uninstall_reader::languageText(data, k);
    return text.empty() ? fallback : systemName(text);
}

std::wstring caption(const uninstall_reader::Data& data)
{
    return packageText(data, kCaptionText, systemName(data.product) + L" Uninstall");
}

constexpr std::uint32_t kRemovedText = 5;
constexpr std::uint32_t kGermanLanguage = 0x07;

// A text with a number: for one thing, and for any other number ("%d" stands for the number).
struct CountedText {
    const wchar_t* one;
    const wchar_t* other;
};

// A text about a list: for a list of one, and for a longer one.
struct ListText {
    const wchar_t* one;
    const wchar_t* several;
};

// The uninstaller's own words for what the package's texts do not say, in the setup's language:
// German when the setup spoke German, English otherwise. %s is the product's name.
struct OwnTexts {
    const wchar_t* removed;
    const wchar_t* notRemoved;
    // "Removed: " followed by the three counts, separated by ", ".
    const wchar_t* removedLead;
    CountedText files;
    CountedText folders;
    CountedText registryEntries;
    CountedText restored;
    ListText couldNotBeRemoved;
    const wchar_t* runAgain;
    ListText foldersKept;
};

const OwnTexts kEnglish{
    L"%s was removed from your computer.",
    L"%s was not removed completely.",
    L"Removed: ",
    {L"%d file", L"%d files"},
    {L"%d folder", L"%d folders"},
    {L"%d registry entry", L"%d registry entries"},
    {L"; %d replaced file restored", L"; %d replaced files restored"},
    {L"This could not be removed:", L"These could not be removed:"},
    L"Close the programs that use them and run the uninstaller again: it stays, with its shortcuts, and %s stays in "
    L"the list of installed programs until everything is removed.",
    {L"This folder stays, with the files in it that were not installed:",
     L"These folders stay, with the files in them that were not installed:"},
};

const OwnTexts kGerman{
    L"%s wurde von Ihrem Computer entfernt.",
    L"%s wurde nicht vollst\u00E4ndig entfernt.",
    L"Entfernt: ",
    {L"%d Datei", L"%d Dateien"},
    {L"%d Ordner", L"%d Ordner"},
    {L"%d Registrierungseintrag", L"%d Registrierungseintr\u00E4ge"},
    {L"; %d ersetzte Datei wiederhergestellt", L"; %d ersetzte Dateien wiederhergestellt"},
    {L"Dies konnte nicht entfernt werden:", L"Diese konnten nicht entfernt werden:"},
    L"Schlie\u00DFen Sie die Programme, die sie verwenden, und starten Sie die Deinstallation erneut: Sie bleibt mit "
    L"ihren Verkn\u00FCpfungen, und %s bleibt in der Liste der installierten Programme, bis alles entfernt ist.",
    {L"Dieser Ordner bleibt, mit den Dateien darin, die nicht installiert wurden:",
     L"Diese Ordner bleiben, mit den Dateien darin, die nicht installiert wurden:"},
};

const OwnTexts& ownTexts(const uninstall_reader::Data& data)
{
    return (uninstall_reader::languageId(data) & 0x3FF) == kGermanLanguage ? kGerman : kEnglish;
}

std::wstring formatted(const wchar_t* format, const std::wstring& product)
{
    std::wstring text = format;
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, product);
    return text;
}

std::wstring counted(const CountedText& text, int number)
{
    std::wstring said = number == 1 ? text.one : text.other;
    const std::size_t at = said.find(L"%d");
    if (at != std::wstring::npos)
        said.replace(at, 2, std::to_wstring(number));
    return said;
}

const wchar_t* listed(const ListText& text, std::size_t count)
{
    return count == 1 ? text.one : text.several;
}

// A path as it compares with another: whole, in its long form, lower case, without a final
// backslash.
std::wstring comparablePath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    if (full.empty())
        full = path;
    std::wstring longForm(full.size() + MAX_PATH, L'\0');
    length = GetLongPathNameW(full.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (length > 0 && length < longForm.size()) {
        longForm.resize(length);
        full = longForm;
    }
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    if (!full.empty())
        CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

// True when everything in folder is among going (comparable paths). A folder that cannot be
// listed may hold anything: it is not known to hold only what goes.
bool holdsOnly(const std::wstring& folder, const std::set<std::wstring>& going)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool only = true;
    do {
        const std::wstring item = found.cFileName;
        if (item != L"." && item != L"..")
            only = going.count(comparablePath(folder + L"\\" + item)) != 0;
    } while (only && FindNextFileW(search, &found));
    FindClose(search);
    return only;
}

// What goes once this uninstaller is done, after its last box: this program file (it is the
// caller's to delete when it does not remove itself), and when it removes itself, each folder of
// the installation that then holds nothing else. Counted is what this uninstaller removes.
struct GoingAfterTheBox {
    std::set<std::wstring> paths;
    int files = 0;
    int folders = 0;
};

GoingAfterTheBox goingAfterTheBox(const uninstall_reader::Data& data, const std::wstring& program, bool removesItself)
{
    GoingAfterTheBox going;
    going.paths.insert(comparablePath(program));
    if (!removesItself)
        return going;
    if (GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES)
        going.files = 1;
    // In the order the removal takes them, newest first.
    for (const std::string& folder : data.section("Directories:")) {
        const std::wstring path = systemName(folder);
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && holdsOnly(path, going.paths)) {
            going.paths.insert(comparablePath(path));
            ++going.folders;
        }
    }
    return going;
}

// The folders kept for the user's files, as they will be once this uninstaller is done.
std::vector<std::string> foldersKeptForTheUser(const UndoOutcome& outcome, const std::set<std::wstring>& going)
{
    std::vector<std::string> kept;
    for (const std::string& folder : outcome.keptFolders) {
        const std::wstring path = systemName(folder);
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && going.count(comparablePath(path)) == 0 &&
            !holdsOnly(path, going))
            kept.push_back(folder);
    }
    return kept;
}

void appendList(std::wstring& text, const std::vector<std::string>& items)
{
    std::size_t shown = 0;
    for (const std::string& item : items) {
        if (++shown > 20) {
            text += L"\n...";
            break;
        }
        text += L"\n" + systemName(item);
    }
}

// program: this uninstaller's installed program file; removesItself: it goes, with the folders
// it leaves empty, once the outcome is shown; they are counted with what the undoing removed.
std::wstring outcomeText(const uninstall_reader::Data& data, const UndoOutcome& outcome, const std::wstring& program,
                         bool removesItself)
{
    const OwnTexts& own = ownTexts(data);
    const std::wstring product = systemName(data.product);
    // Only a complete undoing goes on to remove the uninstaller and its folders.
    const GoingAfterTheBox going = goingAfterTheBox(data, program, removesItself && outcome.complete());
    std::wstring text = outcome.complete() ? packageText(data, kRemovedText, formatted(own.removed, product))
                                           : formatted(own.notRemoved, product);
    text += L"\n\n";
    text += own.removedLead + counted(own.files, outcome.filesRemoved + going.files) + L", " +
            counted(own.folders, outcome.foldersRemoved + going.folders) + L", " +
            counted(own.registryEntries, outcome.registryEntriesRemoved);
    if (outcome.backupsRestored > 0)
        text += counted(own.restored, outcome.backupsRestored);
    text += L".";
    if (!outcome.complete()) {
        text += L"\n\n";
        text += listed(own.couldNotBeRemoved, outcome.notUndone.size());
        appendList(text, outcome.notUndone);
        if (outcome.registryKept)
            text += L"\n\n" + formatted(own.runAgain, product);
        return text;
    }
    const std::vector<std::string> kept = foldersKeptForTheUser(outcome, going.paths);
    if (!kept.empty()) {
        text += L"\n\n";
        text += listed(own.foldersKept, kept.size());
        appendList(text, kept);
    }
    return text;
}

// The copy's part once the first process has ended: the installed program and the folders that
// are now empty go.
void removeInstalledProgram(const Options& options, const uninstall_reader::Data& data)
{
    WaitForSingleObject(options.firstProcess, INFINITE);
    // The system may hold the ended program's file for a moment after its process ended.
    for (int attempt = 0; attempt < 50; ++attempt) {
        SetFileAttributesW(options.installedProgram.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(options.installedProgram.c_str()) ||
            GetFileAttributesW(options.installedProgram.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(100);
    }
    for (const std::string& folder : data.section("Directories:"))
        RemoveDirectoryW(systemName(folder).c_str());
}

// Starts the temporary copy that does the removal; kRemoved or kNotRemoved as it reports.
int removeFromCopy(const std::wstring& self, const uninstall_reader::Data& data, bool silent)
{
    wchar_t temp[MAX_PATH + 1] = {};
    wchar_t copy[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH, temp) == 0 || GetTempFileNameW(temp, L"kvu", 0, copy) == 0 ||
        !CopyFileW(self.c_str(), copy, FALSE)) {
        const DWORD error = GetLastError();
        DeleteFileW(copy);
        if (!silent)
            MessageBoxW(nullptr,
                        (L"The uninstaller could not copy itself to the temporary folder \"" + std::wstring(temp) +
                         L"\": " + systemMessage(error) + L"\n\nNothing was removed.").c_str(),
                        caption(data).c_str(), MB_OK | MB_ICONERROR);
        return kNotRemoved;
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Whoever closes the last handle of this one deletes the copy: the copy's own process.
    HANDLE deleteOnClose = CreateFileW(copy, DELETE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherited,
                                       OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    HANDLE removed = CreateEventW(&inherited, TRUE, FALSE, nullptr);
    HANDLE notRemoved = CreateEventW(&inherited, TRUE, FALSE, nullptr);
    HANDLE me = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &me, SYNCHRONIZE, TRUE, 0);
    std::wstring command = L"\"" + std::wstring(copy) + L"\"" + (silent ? L" /SILENT" : L"") + L" /REMOVECOPY " +
                           handleText(me) + L" " + handleText(removed) + L" " + handleText(notRemoved) + L" \"" + self +
                           L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const bool started = deleteOnClose != INVALID_HANDLE_VALUE && removed && notRemoved && me &&
                         CreateProcessW(copy, command.data(), nullptr, nullptr, TRUE, 0, nullptr, temp, &startup, &process);
    const DWORD error = GetLastError();
    if (deleteOnClose != INVALID_HANDLE_VALUE)
        CloseHandle(deleteOnClose);
    if (me)
        CloseHandle(me);
    int result = kNotRemoved;
    if (!started) {
        DeleteFileW(copy);
        if (!silent)
            MessageBoxW(nullptr, (L"The uninstaller could not start its copy \"" + std::wstring(copy) + L"\": " +
                              systemMessage(error) + L"\n\nNothing was removed.").c_str(),
                    caption(data).c_str(), MB_OK | MB_ICONERROR);
    } else {
        const HANDLE waitFor[] = {removed, notRemoved, process.hProcess};
        if (WaitForMultipleObjects(3, waitFor, FALSE, INFINITE) == WAIT_OBJECT_0)
            result = kRemoved;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    if (removed)
        CloseHandle(removed);
    if (notRemoved)
        CloseHandle(notRemoved);
    return result;
}

int run()
{
    const Options options = parseOptions();
    const std::wstring self = ownPath();
    uninstall_reader::Data data;
    try {
        data = uninstall_reader::parseUninstallerFile(readWhole(self));
    } catch (const std::exception& error) {
        if (!options.silent)
            MessageBoxW(nullptr,
                        (L"The uninstall data in \"" + self + L"\" cannot be read (" + systemName(error.what()) +
                         L"). Nothing was removed.").c_str(),
                        L"Uninstall", MB_OK | MB_ICONERROR);
        if (options.notRemovedEvent)
            SetEvent(options.notRemovedEvent);
        return kNotRemoved;
    }
    const auto undoAndSay = [&] {
        // A rollback (the installer deletes this program afterwards) undoes all it can; a removal
        // that leaves files keeps what lets the user try again.
        const UndoOutcome outcome = undoUninstallData(data, !options.noRemove);
        if (!options.silent)
            MessageBoxW(nullptr,
                        outcomeText(data, outcome, options.firstProcess ? options.installedProgram : self,
                                    options.firstProcess != nullptr)
                            .c_str(),
                        caption(data).c_str(),
                        MB_OK | (outcome.complete() ? MB_ICONINFORMATION : MB_ICONWARNING));
        return outcome.complete();
    };
    if (options.firstProcess) {
        const bool complete = undoAndSay();
        SetEvent(complete ? options.removedEvent : options.notRemovedEvent);
        if (complete)
            removeInstalledProgram(options, data);
        return complete ? kRemoved : kNotRemoved;
    }
    if (!options.silent && !options.confirmed) {
        const std::wstring product = systemName(data.product);
        const std::wstring question = packageText(
            data, kQuestionText, L"Do you want to remove " + product + L" and all of its components from your computer?");
        if (MessageBoxW(nullptr, question.c_str(), caption(data).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
            IDYES)
            return kNotRemoved;
    }
    if (options.noRemove)
        return undoAndSay() ? kRemoved : kNotRemoved;
    return removeFromCopy(self, data, options.silent);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // The entry point restricted the library search before the C runtime started: no library comes
    // from this program's folder (the installation's, or the temporary folder), nor do the system
    // libraries it binds at their first call and what they import.
    try {
        return run();
    } catch (...) {
        return kNotRemoved;
    }
}
