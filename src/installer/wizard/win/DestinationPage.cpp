// The destination page: the installation folder, typed or browsed, checked before it is kept.
#include "installer/state/InstallerState.h"
#include "installer/system/FreeSpace.h"
#include "installer/text/win/WideName.h"
#include "installer/wizard/FolderChoice.h"
#include "installer/wizard/FolderTextChecks.h"
#include "installer/wizard/win/PageDialogs.h"
#include "installer/wizard/win/StandardPage.h"
#include "installer/wizard/win/StandardPages.h"

namespace {

// Item ids of the Browse button and the folder edit box on the page template.
constexpr std::int32_t kBrowseButton = 4;
constexpr std::int32_t kFolderEdit = 10;
// Language text index of the not-enough-space message, the only problem text formatted with the
// drive root.
constexpr std::size_t kTooLittleSpaceText = 82;
// The free bytes available to the installer's user.
constexpr int kFreeToCaller = 1;

// Maps the Windows drive type of root to DriveKind; any type not listed, such as CD-ROM or RAM
// disk, becomes Other.
DriveKind driveKind(const ByteString& root)
{
    ByteString copy(root);
    switch (GetDriveTypeW(WideName(copy.cStr()))) {
    case DRIVE_NO_ROOT_DIR: return DriveKind::NoRoot;
    case DRIVE_UNKNOWN: return DriveKind::Unknown;
    case DRIVE_REMOVABLE: return DriveKind::Removable;
    case DRIVE_FIXED: return DriveKind::Fixed;
    case DRIVE_REMOTE: return DriveKind::Remote;
    default: return DriveKind::Other;
    }
}

class DestinationPage : public StandardPage {
public:
    DestinationPage() : StandardPage(72) {}

private:
    void initPage() override
    {
        setItemLanguageText(kBrowseButton, 1);
        // The edit box accepts at most kDestinationEditRoom characters.
        if (HWND edit = item(kFolderEdit))
            SendMessageW(edit, EM_LIMITTEXT, kDestinationEditRoom, 0);
        setItemText(kFolderEdit, gPackageToc.installDir);
        setItemText(30, formattedLanguageText(73, gPackageToc.productName));
        setItemText(31, formattedLanguageText(74, gPackageToc.fileNameSafeProductName));
        setItemLanguageText(32, 75);
    }

    // The edit box's current text, or empty when the edit box is missing.
    ByteString typed() const { return item(kFolderEdit) ? controlText(item(kFolderEdit)) : ByteString(); }

    bool pageCommand(std::int32_t id, std::int32_t code, LPARAM) override
    {
        // Only a click notification (code 0) from Browse is handled.
        if (id != kBrowseButton || code != 0)
            return false;
        // The browse dialog starts from the typed folder and is given the bytes required; an empty
        // result leaves the edit box as it is.
        const ByteString folder = pageBrowse(window, gLanguageTexts[72], typed(), gPackageToc.bytesRequired);
        if (!folder.empty())
            setItemText(kFolderEdit,
                        browsedDestination(folder, gPackageToc.fileNameSafeProductId,
                                           (gInstallerContext.optionWord & kOptionNoProductFolder) == 0));
        return true;
    }

    bool leaveForward() override
    {
        const ByteString path = typed();
        DriveQueries drives;
        drives.kind = driveKind;
        drives.freeBytes = [](const ByteString& root) {
            ByteString copy(root);
            return getFreeSpace(copy.cStr(), kFreeToCaller);
        };
        // Free space is recorded even when the check fails, so a later visit to the components
        // page shows this drive's space.
        const DestinationCheck check = checkDestination(path, gPackageToc.bytesRequired, drives);
        if (check.freeBytes)
            gPackageToc.freeSpace = *check.freeBytes;
        if (check.problem != 0) {
            ByteString text;
            // A too-long path has its own text, with a built-in text used when the language text
            // is empty.
            if (check.problem == kDestinationTooLong)
                text = gLanguageTexts[kDestinationTooLongTextIndex].empty() ? ByteString(kDestinationTooLongText)
                                                                              : gLanguageTexts[kDestinationTooLongTextIndex];
            else if (check.problem == kTooLittleSpaceText)
                text = formattedLanguageText(check.problem, check.root);
            else
                text = gLanguageTexts[check.problem];
            // After any problem the user stays on the page and installDir is not changed.
            pageMessage(window, text, MB_OK | MB_ICONWARNING);
            return false;
        }
        // The path is stored in the form keptDestination gives it.
        gPackageToc.installDir = keptDestination(path);
        return true;
    }

    // Back keeps the typed text unchecked, so the page shows it again on return.
    void leaveBack() override { gPackageToc.installDir = typed(); }
};

} // namespace

std::unique_ptr<TemplatePage> makeDestinationPage()
{
    return std::make_unique<DestinationPage>();
}
