/*
 * Asks the user for the next volume of a multi-volume package in a modal wide-character dialog.
 * showNextVolumeDialog puts the caller's name pointer and the volume number into a stack
 * NextVolumeRequest, which the dialog procedure stores in DWLP_USER at WM_INITDIALOG. initialise
 * sets the texts, ejects a CD tray and builds the prompt. onCommand ends the dialog with 1 when OK
 * finds the named file or Browse picks one, whose path is written back into the caller's name;
 * Cancel or an exception ends it with 0.
 */
#include "installer/wizard/win/NextVolumeDialog.h"

#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/DriveRoot.h"
#include "installer/system/FileSystem.h"
#include "installer/system/win/WindowLibraries.h"
#include "installer/text/SystemNames.h"
#include "installer/text/Utf8.h"
#include "installer/text/win/TextConversion.h"
#include "installer/text/win/WideName.h"

#include <windows.h>
#include <winioctl.h>

#include <array>
#include <string>

namespace {

constexpr std::size_t kOkText = 6, kBrowseText = 1, kCancelText = 2;
constexpr std::size_t kInsertVolumeText = 121, kRemovableDriveText = 122, kFixedDriveText = 123;
constexpr std::size_t kPressOkText = 124, kVolumeMissingText = 125, kBrowseTitleText = 126;
constexpr DWORD kBrowseFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

struct NextVolumeRequest {
    ByteString* name;
    std::int32_t number;
};

// Zero-pads to at least three digits: 7 gives "007", 42 gives "042", and 1234 stays "1234".
ByteString threeDigits(std::int32_t number)
{
    ByteString digits;
    digits.format("%d", number);
    while (digits.length() < 3)
        digits.insertChar('0', 0);
    return digits;
}

UINT driveTypeOf(const ByteString& name)
{
    ByteString copy = name;
    return GetDriveTypeW(WideName(driveRootOf(copy.cStr())));
}

// Opens the tray of a CD-ROM drive so that the user can change discs: the volume is dismounted
// and its media lock released first. Failures leave the disc where it is.
void ejectDisc(const ByteString& name)
{
    ByteString copy = name;
    const std::string root = driveRootOf(copy.cStr());
    // Only a root whose second character is a colon, such as "E:\", is ejected, through the device
    // name "\\.\E:".
    if (root.size() < 2 || root[1] != ':')
        return;
    const std::string device = std::string("\\\\.\\") + root[0] + ":";
    HANDLE volume = CreateFileW(WideName(device), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE)
        return;
    DWORD bytes = 0;
    DeviceIoControl(volume, FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &bytes, nullptr);
    PREVENT_MEDIA_REMOVAL allowRemoval{};
    allowRemoval.PreventMediaRemoval = FALSE;
    DeviceIoControl(volume, IOCTL_STORAGE_MEDIA_REMOVAL, &allowRemoval, sizeof(allowRemoval), nullptr, 0, &bytes, nullptr);
    DeviceIoControl(volume, IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &bytes, nullptr);
    CloseHandle(volume);
}

void setButtonText(HWND dialog, int id, std::size_t textIndex)
{
    // Without a language set the resource's own captions stay.
    if (!gLanguageTexts[textIndex].empty())
        setDlgItemTextUtf8(dialog, id, gLanguageTexts[textIndex].cStr());
}

void initialise(HWND dialog, const NextVolumeRequest& request)
{
    // The request pointer is stored before anything else so that onCommand can find it; commands
    // arriving earlier see null and are ignored.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&request));
    setButtonText(dialog, IDOK, kOkText);
    setButtonText(dialog, kNextVolumeBrowseId, kBrowseText);
    setButtonText(dialog, IDCANCEL, kCancelText);
    // Fixed and network drives get the fixed-drive wording; every other type, including removable
    // and unknown, gets the removable one.
    const UINT driveType = driveTypeOf(*request.name);
    if (driveType == DRIVE_CDROM)
        ejectDisc(*request.name);
    setWindowTextUtf8(dialog, gSetupTitle.cStr());
    const ByteString shownName = *request.name;
    ByteString prompt = nextVolumePrompt(shownName, request.number, driveType == DRIVE_FIXED || driveType == DRIVE_REMOTE);
    setDlgItemTextUtf8(dialog, kNextVolumePromptId, prompt.cStr());
}

bool browse(HWND dialog, NextVolumeRequest& request)
{
    ByteString digits = threeDigits(request.number);
    ByteString filter;
    filter.format("Dravell Installer package #%d (*.%s)", request.number, digits.cStr());
    // The filter is description, NUL, pattern, NUL, NUL, and the double NUL ends the list; for
    // example, number 3 gives the pattern "*.003".
    filter.appendChar(0);
    filter.appendCStr("*.");
    filter.append(digits);
    filter.appendChar(0);
    filter.appendChar(0);
    // The filter's NULs convert unit by unit.
    const std::u16string wideFilter = nameToUtf16(reinterpret_cast<const char*>(filter.data()), filter.length());
    std::array<wchar_t, MAX_PATH> path{};
    lstrcpynW(path.data(), WideName(*request.name), MAX_PATH);
    const ByteString title = gLanguageTexts[kBrowseTitleText];
    const WideName wideTitle = title.empty() ? WideName(static_cast<const char*>(nullptr)) : WideName(title);

    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = dialog;
    open.lpstrFilter = reinterpret_cast<const wchar_t*>(wideFilter.c_str());
    open.nFilterIndex = 1;
    open.lpstrFile = path.data();
    open.nMaxFile = MAX_PATH;
    open.lpstrTitle = wideTitle;
    // The chosen file must exist, so a picked name needs no fileExists check before the dialog
    // ends.
    open.Flags = kBrowseFlags;
    // Cancel or a failed dialog leaves the name unchanged and the volume dialog open.
    if (!showOpenFileDialog(open))
        return false;
    *request.name = utf8FromWide(path.data());
    return true;
}

void onCommand(HWND dialog, int id)
{
    auto* request = reinterpret_cast<NextVolumeRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!request)
        return;
    switch (id) {
    case IDOK:
        // OK checks the current name each time; a missing file keeps the dialog open behind the
        // warning.
        if (fileExists(request->name->cStr()))
            EndDialog(dialog, 1);
        else
            messageBox(dialog, gLanguageTexts[kVolumeMissingText].cStr(), gSetupTitle.cStr(), MB_OK | MB_ICONWARNING);
        break;
    case kNextVolumeBrowseId:
        if (browse(dialog, *request))
            EndDialog(dialog, 1);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK nextVolumeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (message) {
        case WM_INITDIALOG:
            initialise(dialog, *reinterpret_cast<NextVolumeRequest*>(lParam));
            return TRUE;
        case WM_COMMAND:
            onCommand(dialog, LOWORD(wParam));
            // Every command is reported as handled, including ids the switch ignores.
            return TRUE;
        default:
            return FALSE;
        }
    } catch (...) {
        // Nothing may leave a dialog procedure: a failure counts as Cancel.
        EndDialog(dialog, 0);
        return TRUE;
    }
}

} // namespace

ByteString nextVolumePrompt(const ByteString& volumeName, std::int32_t volumeNumber, bool fixedOrNetworkDrive)
{
    ByteString insert = gLanguageTexts[kInsertVolumeText];
    ByteString name = volumeName;
    ByteString prompt;
    // A language text containing "%s" is formatted with the volume name, and any other with the
    // number; for example, "Insert disk %d" and 2 give "Insert disk 2".
    if (insert.find("%s") >= 0)
        prompt.format(insert.cStr(), name.cStr());
    else
        prompt.format(insert.cStr(), volumeNumber);
    prompt.appendChar(' ');
    prompt.append(gLanguageTexts[fixedOrNetworkDrive ? kFixedDriveText : kRemovableDriveText]);
    // A space is added only when the drive text doesn't already end in one. "Insert disk 2 " plus
    // "Then." gains a space before the OK text, while an empty drive text adds none.
    if (prompt.empty() || prompt.at(prompt.length() - 1) != ' ')
        prompt.appendChar(' ');
    prompt.append(gLanguageTexts[kPressOkText]);
    return prompt;
}

int showNextVolumeDialog(ByteString& volumeName, std::int32_t volumeNumber)
{
    NextVolumeRequest request{&volumeName, volumeNumber};
    HWND owner = GetActiveWindow();
    // With no active window, the main installer window owns the dialog.
    if (!owner)
        owner = static_cast<HWND>(gMainInstaller.mainWindow);
    // A wide dialog: its caption and prompt keep every character of the setup's title and the
    // volume's path, whatever the system's code page.
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kNextVolumeDialogId), owner,
                                           nextVolumeProc, reinterpret_cast<LPARAM>(&request));
    // Any other result, including -1 from a failed DialogBoxParamW, counts as 0.
    return result == 1 ? 1 : 0;
}
