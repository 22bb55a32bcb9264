// The next-volume dialog from the installer's resources: its prompt, captions and answers.
#include "installer/wizard/win/NextVolumeDialog.h"

#include "installer/state/InstallerState.h"
#include "installer/system/FileSystem.h"
#include "installer/text/TempFolder.h"
#include "installer/text/win/WideName.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// onTimer finds the dialog by this caption, so it must equal gSetupTitle as set in the
// constructor.
const char* const kTitle = "Next volume test";

class NextVolumeDialog : public ::testing::Test {
protected:
    // Fills the texts the dialog reads: button captions at 1, 2 and 6, and the prompt parts 121 to
    // 124 that nextVolumePrompt joins with single blanks.
    NextVolumeDialog()
    {
        set(1, "Browse");
        set(2, "Cancel");
        set(6, "OK");
        set(121, "Please insert disk %d.");
        set(122, "Insert it into the drive.");
        set(123, "It must lie beside the setup.");
        set(124, "Then press OK.");
        gSetupTitle = ByteString(kTitle);
    }
    // Empties each text the constructor set, and the title, so later tests start without them.
    ~NextVolumeDialog() override
    {
        for (std::size_t i : {1, 2, 6, 121, 122, 123, 124})
            gLanguageTexts[i] = ByteString();
        gSetupTitle = ByteString();
    }
    static void set(std::size_t i, const char* text) { gLanguageTexts[i] = ByteString(text); }

    // Shows the dialog, reads what it shows and presses button.
    int showAndPress(ByteString& name, int button)
    {
        // Kept in statics because the timer callback is a plain function with no pointer to the
        // fixture.
        pressed = button;
        shownPrompt.clear();
        shownOk.clear();
        // A thread timer with no window: its WM_TIMER is dispatched by the dialog's modal loop on
        // this thread, so onTimer runs while showNextVolumeDialog is still blocked.
        SetTimer(nullptr, 0, 50, &onTimer);
        // 2 is the volume number, which the prompt shows as "disk 2".
        return showNextVolumeDialog(name, 2);
    }

    static inline int pressed = IDCANCEL;
    static inline std::string shownPrompt;
    static inline std::string shownOk;

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        // Until the dialog exists each tick returns and the timer fires again 50 ms later; once it
        // is found the timer is killed, so the button is pressed only once.
        HWND dialog = FindWindowA("#32770", kTitle);
        if (!dialog)
            return;
        KillTimer(nullptr, id);
        char text[512] = {};
        // The texts are read before the click is posted, because the dialog is gone once the click
        // is handled.
        GetDlgItemTextA(dialog, kNextVolumePromptId, text, sizeof(text));
        shownPrompt = text;
        GetDlgItemTextA(dialog, IDOK, text, sizeof(text));
        shownOk = text;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(pressed, BN_CLICKED), 0);
    }

    TempFolder folder_;
};

TEST_F(NextVolumeDialog, PromptIsComposedFromTheLanguageTexts)
{
    struct Case {
        const char* insert;
        bool fixed;
        const char* expected;
    } cases[] = {
        {"Please insert disk %d.", false, "Please insert disk 3. Insert it into the drive. Then press OK."},
        {"Please insert disk %d.", true, "Please insert disk 3. It must lie beside the setup. Then press OK."},
        {"Where is %s?", true, "Where is D:\\setup.003? It must lie beside the setup. Then press OK."},
    };
    // The fixed flag chooses text 123 (beside the setup) over 122 (the drive); %d in the insert
    // text takes the number and %s the path, as "Where is %s?" gives "Where is D:\setup.003?".
    for (const auto& c : cases) {
        set(121, c.insert);
        EXPECT_STREQ(nextVolumePrompt(ByteString("D:\\setup.003"), 3, c.fixed).cStr(), c.expected) << c.insert;
    }
    // No second blank when the drive text ends with one.
    set(121, "Please insert disk %d.");
    set(123, "Beside the setup. ");
    // Text 123 already ends in a blank here, and the result still has just one before "Then press
    // OK."
    EXPECT_STREQ(nextVolumePrompt(ByteString("x.003"), 3, true).cStr(), "Please insert disk 3. Beside the setup. Then press OK.");
}

TEST_F(NextVolumeDialog, CancelAnswersZeroAndOkNeedsTheFile)
{
    TempFolder folder;
    ByteString name(folder.file("setup.002").c_str());
    // Cancel answers 0 while the file does not exist yet.
    EXPECT_EQ(showAndPress(name, IDCANCEL), 0);
    EXPECT_EQ(shownOk, "OK");
    EXPECT_EQ(shownPrompt, "Please insert disk 2. It must lie beside the setup. Then press OK.");

    // Creating the volume file first is what lets OK be taken; name keeps the path it was given.
    std::ofstream(folder.file("setup.002")) << "volume";
    EXPECT_EQ(showAndPress(name, IDOK), 1);
    EXPECT_EQ(std::string(name.cStr()), folder.file("setup.002"));
}

// Gathers every visible window of the dialog class without stopping early, so the next-volume
// dialog and the file dialog it opens can both be found.
BOOL CALLBACK collectDialog(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The dialogs this thread shows, top-level and visible.
std::vector<HWND> shownDialogs()
{
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

std::wstring windowText(HWND window)
{
    // Sized to the reported length plus the terminator, then cut to the count GetWindowTextW
    // really copied.
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

// Reads the next-volume dialog's caption and prompt, presses Browse, types the path into the file
// dialog's name box and presses its OK. Each step waits for its dialog; the guard cancels what is
// shown when the dialogs never come.
struct BrowseWalk {
    // Static because the timer callback takes no context; the test resets step and ticks before
    // each run.
    static inline std::wstring typedPath;
    static inline std::wstring caption;
    static inline std::wstring prompt;
    static inline int step = 0;
    static inline int ticks = 0;

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        // At 50 ms a tick, 1200 ticks is about a minute; then every shown dialog is cancelled so
        // the modal loops end and the test fails on its step check rather than waiting forever.
        if (++ticks > 1200) {
            KillTimer(nullptr, id);
            for (HWND dialog : shownDialogs())
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        for (HWND dialog : shownDialogs()) {
            // The next-volume dialog is known by having both its prompt and its Browse control; on
            // step 1 any other shown dialog is taken for the file dialog.
            const bool nextVolume = GetDlgItem(dialog, kNextVolumePromptId) && GetDlgItem(dialog, kNextVolumeBrowseId);
            if (step == 0 && nextVolume) {
                caption = windowText(dialog);
                prompt = windowText(GetDlgItem(dialog, kNextVolumePromptId));
                step = 1;
                // Step 1 starts once Browse is posted; later ticks look for the file dialog it
                // opens.
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kNextVolumeBrowseId, BN_CLICKED), 0);
                return;
            }
            if (step == 1 && !nextVolume) {
                // The file name box: the combo box of the newer dialog, the edit of the older one.
                constexpr int kNameCombo = 0x47C, kNameEdit = 0x480;
                // Both ids are tried because a given file dialog has only one of them; GetDlgItem
                // gives null for the other and it is skipped.
                for (const int box : {kNameCombo, kNameEdit})
                    if (const HWND name = GetDlgItem(dialog, box))
                        SetWindowTextW(name, typedPath.c_str());
                step = 2;
                // No further press is posted: the test expects the next-volume dialog to end with
                // 1 once the file dialog's OK names an existing file.
                KillTimer(nullptr, id);
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
        }
    }
};

} // namespace

// Characters outside the system's code page in the setup's title, in the volume's path and in the
// path typed into the file dialog: each is shown and taken as it is, and the chosen file opens.
TEST_F(NextVolumeDialog, ShowsAndTakesNamesOutsideTheCodePage)
{
    TempFolder folder;
    // The folder mixes Latin-1, Cyrillic, a music sign and Han, so no single ANSI code page holds
    // the whole path.
    const std::filesystem::path volumes = folder.path() / L"T\u00F6ne \u0416 \u266A \u97F3";
    std::filesystem::create_directories(volumes);
    const std::wstring expected = (volumes / L"setup.002").wstring();
    // The typed file has another name, with a character outside the basic plane; it is created so
    // that the chosen file exists.
    const std::wstring typed = (volumes / L"\u0414\u0438\u0441\u043A \U0001F600 2.002").wstring();
    const HANDLE file = CreateFileW(typed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The title is given in UTF-8; the caption check then shows it reaches the window as UTF-16
    // and not through the ANSI code page.
    gSetupTitle = utf8FromWide(L"Setup \u0416 \u266A \u97F3");
    set(121, "Where is %s?");
    set(126, "Find the next disk");

    BrowseWalk::typedPath = typed;
    BrowseWalk::step = 0;
    BrowseWalk::ticks = 0;
    // Set before the dialog is shown, since showNextVolumeDialog does not return until the walk
    // has ended.
    SetTimer(nullptr, 0, 50, &BrowseWalk::onTimer);
    ByteString name = utf8FromWide(expected.c_str());
    const int answer = showNextVolumeDialog(name, 2);

    EXPECT_EQ(BrowseWalk::caption, L"Setup \u0416 \u266A \u97F3");
    EXPECT_EQ(BrowseWalk::prompt, L"Where is " + expected + L"? It must lie beside the setup. Then press OK.");
    // Step 2 proves the walk reached the file dialog; a timed-out walk stops the test here, before
    // the answer is judged.
    ASSERT_EQ(BrowseWalk::step, 2);
    EXPECT_EQ(answer, 1);
    // name now holds the typed path in UTF-8, in place of the expected one.
    EXPECT_STREQ(name.cStr(), utf8FromWide(typed.c_str()).cStr());
    EXPECT_TRUE(fileExists(name.cStr()));
}
