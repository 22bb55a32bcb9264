/*
 * Reverses an installation from its uninstall data in a fixed order: shared libraries are
 * released, files deleted, backups restored, folders removed, and finally registry values and
 * keys. Every step adds to one UndoOutcome: counters for what went, and notUndone for names that
 * could not be undone. With keepRegistryWhenFilesStay, the shortcuts and the registry are touched
 * only while the outcome is still complete. Names are decoded with systemName right before each
 * system call, and failures record the original byte names. The same registry view is used by
 * every step.
 */
#include "uninstaller/UninstallUndo.h"

#include "uninstaller/win/SystemText.h"

#include <windows.h>

namespace {

namespace reader = uninstall_reader;

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// True when the file is gone afterwards (also when it was gone before).
bool deleteFile(const std::wstring& path)
{
    if (!exists(path))
        return true;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Clearing the attributes first lets read-only and hidden files be deleted. A failed
    // DeleteFileW still counts as success when the file has gone anyway.
    return DeleteFileW(path.c_str()) != 0 || !exists(path);
}

void removeFile(const std::string& name, UndoOutcome& outcome)
{
    const std::wstring path = systemName(name);
    // Only a file that existed before is counted as removed; a missing file adds to neither list.
    const bool there = exists(path);
    if (!deleteFile(path))
        outcome.notUndone.push_back(name);
    else if (there)
        ++outcome.filesRemoved;
}

void unregisterLibrary(const std::wstring& path)
{
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library)
        return;
    using Entry = HRESULT(STDAPICALLTYPE*)();
    // The library's DllUnregisterServer is called only when it exports one, and its HRESULT is not
    // checked.
    if (auto unregister = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "DllUnregisterServer"))))
        unregister();
    FreeLibrary(library);
}

void releaseShared(const std::string& line, REGSAM view, UndoOutcome& outcome)
{
    // A line is "name" or "name|ctrl". The substring from the bar keeps the bar itself, so it is
    // compared with "|ctrl".
    const std::size_t bar = line.find('|');
    const std::string name = line.substr(0, bar);
    const bool registered = bar != std::string::npos && line.substr(bar) == "|ctrl";
    const std::wstring path = systemName(name);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                      KEY_READ | KEY_WRITE | view, &key) != ERROR_SUCCESS) {
        outcome.notUndone.push_back(name);
        return;
    }
    DWORD count = 0;
    DWORD size = sizeof(count);
    DWORD type = 0;
    // A missing count, or a value that is not a DWORD, is taken as 1, so the library is treated as
    // used by this installation alone.
    if (RegQueryValueExW(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        count = 1;
    // Example: a count of 3 becomes 2 and the file stays. A count of 1 deletes the value and then
    // the file, after unregistering the library when the line was marked ctrl.
    if (count > 1) {
        --count;
        if (RegSetValueExW(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count)) !=
            ERROR_SUCCESS)
            outcome.notUndone.push_back(name);
    } else {
        const LONG deleted = RegDeleteValueW(key, path.c_str());
        if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
            outcome.notUndone.push_back(name);
        if (registered)
            unregisterLibrary(path);
        removeFile(name, outcome);
    }
    RegCloseKey(key);
}

void restoreBackup(const std::string& line, UndoOutcome& outcome)
{
    // A line is "backup<TAB>name" with any further tab-separated fields ignored; a line without a
    // tab, or a backup that is gone, is skipped.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos)
        return;
    const std::wstring backup = systemName(line.substr(0, tab));
    // When there is no second tab, find returns npos and the length wraps past the end, so substr
    // takes the rest of the line.
    const std::string name = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    const std::wstring path = systemName(name);
    if (!exists(backup))
        return;
    // The backup keeps the file's attributes; copying over an existing file may not carry them.
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    // Clearing the target's attributes lets CopyFileW overwrite a read-only file.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileW(backup.c_str(), path.c_str(), FALSE)) {
        outcome.notUndone.push_back(name);
        return;
    }
    SetFileAttributesW(path.c_str(), attributes);
    // Whether the backup is deleted does not affect the count or the report.
    deleteFile(backup);
    ++outcome.backupsRestored;
}

void removeFolder(const std::string& name, UndoOutcome& outcome)
{
    const std::wstring path = systemName(name);
    if (!exists(path))
        return;
    if (RemoveDirectoryW(path.c_str())) {
        ++outcome.foldersRemoved;
        return;
    }
    // A folder that still holds what someone else put there stays; so does one that cannot be
    // listed: what it holds cannot be seen (the installation's own files went by their names).
    const std::wstring pattern = path + L"\\*";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // FindFirstFileW fails with ERROR_FILE_NOT_FOUND only when there is nothing to list. Any other
    // failure is treated as the folder holding something.
    bool holdsSomething = search == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring item = found.cFileName;
            holdsSomething = holdsSomething || (item != L"." && item != L"..");
        } while (!holdsSomething && FindNextFileW(search, &found));
        FindClose(search);
    }
    // Only a folder that seems empty yet would not go is reported; one that holds foreign items
    // stays without a report.
    if (!holdsSomething)
        outcome.notUndone.push_back(name);
}

// A shortcut: the Start menu's way to the program and to its uninstaller.
bool isShortcut(const std::string& name)
{
    // The comparison ignores case and needs more than four characters, so a name of just ".lnk" is
    // not a shortcut.
    return name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0;
}

bool keyIsEmpty(HKEY key)
{
    DWORD subkeys = 0;
    DWORD values = 0;
    // A failed query counts as not empty, so the key is kept.
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

bool gone(LONG result) { return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND; }

void deleteValue(HKEY key, const std::string& path, const reader::Value& value, UndoOutcome& outcome)
{
    // Only values whose flags have bit 1 set were created by the installation and are deleted.
    if (!(value.flags & 1))
        return;
    const LONG result = RegDeleteValueW(key, systemName(value.name).c_str());
    if (result == ERROR_SUCCESS)
        ++outcome.registryEntriesRemoved;
    else if (!gone(result))
        outcome.notUndone.push_back(path + "|" + value.name);
}

void undoKey(HKEY parent, const std::string& parentPath, const reader::Key& node, REGSAM view, UndoOutcome& outcome)
{
    // The path is built for reports only, e.g. "HKEY_CURRENT_USER\Software\X"; the calls use the
    // opened parent handle and the bare name.
    const std::string path = parentPath + "\\" + node.name;
    const std::wstring name = systemName(node.name);
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE | view, &key);
    if (opened != ERROR_SUCCESS) {
        if (!gone(opened))
            outcome.notUndone.push_back(path);
        return;
    }
    for (const reader::Value& value : node.values)
        deleteValue(key, path, value, outcome);
    for (const reader::Key& child : node.keys)
        undoKey(key, path, child, view, outcome);
    // Emptiness is read after the values and children are undone, so a key emptied by this pass
    // can go as well.
    const bool empty = keyIsEmpty(key);
    RegCloseKey(key);
    // Bit 1 marks a key the installation created; bit 8 deletes it with everything under it,
    // whatever it holds.
    if (!(node.flags & 1))
        return;
    LONG result = ERROR_SUCCESS;
    if (node.flags & 8) {
        // The tree goes with the key itself; what is left of it is deleted after.
        result = RegDeleteTreeW(parent, name.c_str());
        // A not-found answer to the follow-up delete still counts as success; any other failure is
        // reported as access denied.
        if (result == ERROR_SUCCESS && !gone(RegDeleteKeyExW(parent, name.c_str(), view, 0)))
            result = ERROR_ACCESS_DENIED;
    } else if (empty)
        result = RegDeleteKeyExW(parent, name.c_str(), view, 0);
    else
        return; // it holds what someone else put there
    if (result == ERROR_SUCCESS)
        ++outcome.registryEntriesRemoved;
    else if (!gone(result))
        outcome.notUndone.push_back(path);
}

void undoRegistry(const reader::Data& data, REGSAM view, UndoOutcome& outcome)
{
    const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    const char* const rootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
    // The roots are matched by position, and at most four are read.
    for (std::size_t i = 0; i < data.roots.size() && i < 4; ++i) {
        for (const reader::Value& value : data.roots[i].values)
            deleteValue(roots[i], rootNames[i], value, outcome);
        for (const reader::Key& key : data.roots[i].keys)
            undoKey(roots[i], rootNames[i], key, view, outcome);
    }
}

} // namespace

UndoOutcome undoUninstallData(const reader::Data& data, bool keepRegistryWhenFilesStay)
{
    UndoOutcome outcome;
    // A version string longer than three characters that ends in 'a' selects the 64-bit registry
    // view for every registry call; otherwise the flag is 0.
    const REGSAM view = data.version.size() > 3 && data.version.back() == 'a' ? KEY_WOW64_64KEY : 0;
    for (const std::string& line : data.section("Shared:"))
        releaseShared(line, view, outcome);
    // The shortcuts go last, and only when everything else went: an uninstallation that has to
    // be run again leaves the ways to start it (and the program) where the user finds them.
    for (const std::string& file : data.section("Files:"))
        if (!keepRegistryWhenFilesStay || !isShortcut(file))
            removeFile(file, outcome);
    if (keepRegistryWhenFilesStay) {
        // The check comes after the shared libraries and the other files, so a shortcut goes only
        // when nothing before it failed.
        if (outcome.complete()) {
            for (const std::string& file : data.section("Files:"))
                if (isShortcut(file))
                    removeFile(file, outcome);
        } else {
            outcome.shortcutsKept = true;
        }
    }
    for (const std::string& line : data.section("Backups:"))
        restoreBackup(line, outcome);
    for (const std::string& folder : data.section("Directories:"))
        removeFolder(folder, outcome);
    // When something stayed, the registry entries are left in place as well.
    if (keepRegistryWhenFilesStay && !outcome.complete()) {
        outcome.registryKept = true;
        return outcome;
    }
    undoRegistry(data, view, outcome);
    return outcome;
}
