/*
 * Gives ANSI-path libraries a name that reaches a file, even when its path holds characters
 * outside the ANSI code page. The names tried, in order: the path in the code page, its system
 * short name, then the leaf relative to a changed current folder. When the leaf is still out of
 * reach, a temporary ASCII-named link or copy stands beside the file. LibraryFiles records what it
 * changed, and its destructor undoes it: it restores the folder and deletes temporary inputs. Each
 * output is either moved into place (when kept_) or removed when this run created it.
 */
#include "installer/system/LibraryFileName.h"

#include "installer/text/win/WideName.h"

#include <windows.h>

#include <string>

namespace {

// The text in the ANSI code page; false when a character has no place in it.
bool ansiExactly(const wchar_t* wide, ByteString& out)
{
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS makes a missing character set lost instead of turning into a
    // look-alike. With a length of -1, the size counts the closing NUL.
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lost);
    if (bytes <= 0)
        return false;
    std::string text(static_cast<std::size_t>(bytes), '\0');
    lost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, text.data(), bytes, nullptr, &lost);
    out.assignCStr(text.c_str());
    return !lost;
}

std::wstring systemShortName(const std::wstring& path)
{
    wchar_t shortName[MAX_PATH + 1] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small, so that name counts as none.
    return length > 0 && length < MAX_PATH ? std::wstring(shortName) : std::wstring();
}

// Replaced through setShortNameQuery; passing null there brings the system query back.
ShortNameQuery gShortName = systemShortName;

// The name in the code page or the short one; false when neither reaches the file.
bool reachingName(const wchar_t* wide, bool libraryWrites, ByteString& name)
{
    if (ansiExactly(wide, name))
        return true;
    // The system gives short names only for existing files. A file the library will write is
    // created first, so its short name can be asked for; OPEN_ALWAYS leaves an existing file as it
    // is.
    if (libraryWrites) {
        const HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    const std::wstring shortName = gShortName(wide);
    ByteString shortAnsi;
    if (!shortName.empty() && ansiExactly(shortName.c_str(), shortAnsi)) {
        name = shortAnsi;
        return true;
    }
    return false;
}

std::string utf8Of(const wchar_t* wide)
{
    return std::string(ByteString(utf8FromWide(wide)).cStr());
}

// A name in folder (ending in a backslash) that nothing has: "dxw" and a number, with extension.
std::wstring freeAsciiName(const std::wstring& folder, const std::wstring& extension)
{
    for (DWORD n = GetTickCount();; ++n) {
        const std::wstring name = L"dxw" + std::to_wstring(n) + extension;
        if (GetFileAttributesW((folder + name).c_str()) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
}

} // namespace

void setShortNameQuery(ShortNameQuery query)
{
    gShortName = query ? query : systemShortName;
}

ByteString libraryFileName(const char* path, bool libraryWrites)
{
    const WideName wide(path ? path : "");
    ByteString name;
    if (reachingName(wide, libraryWrites, name))
        return name;
    // Nothing reaches the file, so the lossy code-page text is returned anyway.
    ansiExactly(wide, name);
    return name;
}

std::string LibraryFiles::nameInFolder(const std::string& path, bool libraryWrites, std::string& temporary)
{
    const std::wstring wide = WideName(path.c_str()).get();
    const std::size_t slash = wide.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return std::string();
    const std::wstring folder = wide.substr(0, slash + 1);
    const std::wstring leaf = wide.substr(slash + 1);
    // Only one current folder exists. The first call moves it to the file's folder and keeps the
    // old one for the destructor. Later calls succeed only for files in that same folder.
    if (folder_.empty()) {
        wchar_t previous[MAX_PATH + 1] = {};
        const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
        // A current folder of MAX_PATH or more could not be restored later, so that case gives up.
        if (length == 0 || length >= MAX_PATH || !SetCurrentDirectoryW(folder.c_str()))
            return std::string();
        previousFolder_ = previous;
        folder_ = utf8Of(folder.c_str());
    } else if (folder_ != utf8Of(folder.c_str())) {
        return std::string();
    }
    ByteString leafAnsi;
    if (ansiExactly(leaf.c_str(), leafAnsi))
        return leafAnsi.cStr();
    // The file's own name is out of the code page's reach too: a temporary ASCII one beside it.
    const std::size_t dot = leaf.find_last_of(L'.');
    // The extension is kept: a leaf ending in ".dll" gets a name like dxw1234.dll.
    const std::wstring name = freeAsciiName(folder, dot == std::wstring::npos ? std::wstring() : leaf.substr(dot));
    // An input is reached through a hard link, or else through a copy that never overwrites. An
    // output gets no file here: the library writes the temporary name, and the destructor moves it
    // over the real path.
    if (!libraryWrites && !CreateHardLinkW((folder + name).c_str(), wide.c_str(), nullptr)
        && !CopyFileW(wide.c_str(), (folder + name).c_str(), TRUE))
        return std::string();
    // temporary keeps the full path for the destructor. The caller gets only the leaf, which
    // resolves against the new current folder.
    temporary = utf8Of((folder + name).c_str());
    return utf8Of(name.c_str());
}

const char* LibraryFiles::input(const char* path)
{
    const std::string given = path ? path : "";
    ByteString name;
    if (reachingName(WideName(given.c_str()), false, name))
        return names_.emplace_back(name.cStr()).c_str();
    std::string temporary;
    std::string inFolder = nameInFolder(given, false, temporary);
    if (!temporary.empty())
        inputLinks_.push_back(temporary);
    if (inFolder.empty())
        inFolder = libraryFileName(given.c_str(), false).cStr();
    return names_.emplace_back(inFolder).c_str();
}

const char* LibraryFiles::output(const char* path)
{
    Output output;
    output.path = path ? path : "";
    const WideName wide(output.path.c_str());
    // Checked before reachingName can create the file. This way the destructor deletes only
    // outputs this run created.
    output.existedBefore = GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
    ByteString name;
    std::string given;
    if (reachingName(wide, true, name)) {
        given = name.cStr();
    } else {
        given = nameInFolder(output.path, true, output.temporary);
        if (given.empty())
            given = libraryFileName(output.path.c_str(), false).cStr();
    }
    outputs_.push_back(output);
    return names_.emplace_back(given).c_str();
}

LibraryFiles::~LibraryFiles()
{
    if (!previousFolder_.empty())
        SetCurrentDirectoryW(previousFolder_.c_str());
    for (const std::string& link : inputLinks_)
        DeleteFileW(WideName(link.c_str()));
    for (const Output& output : outputs_) {
        const WideName own(output.path.c_str());
        // When kept, a temporary output replaces the real path. Otherwise the temporary is
        // deleted, and so is the real path when it was new.
        if (kept_) {
            if (!output.temporary.empty())
                MoveFileExW(WideName(output.temporary.c_str()), own, MOVEFILE_REPLACE_EXISTING);
            continue;
        }
        if (!output.temporary.empty())
            DeleteFileW(WideName(output.temporary.c_str()));
        if (!output.existedBefore)
            DeleteFileW(own);
    }
}
