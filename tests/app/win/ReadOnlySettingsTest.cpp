// A settings file that cannot be written: the user hears of it once, naming the file, and every
// window still opens, closes and ends as it does with a writable file.
#include "app/win/KorvanelWindowsFixture.h"
#include "app/win/fKeyboard.h"
#include "gui/win/TApplication.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace kv {
namespace {

class ReadOnlySettings : public test::KorvanelWindows {
protected:
    ReadOnlySettings() : KorvanelWindows({.FolderPrefix = "kv_readonly_", .Midi = test::TFakeMidi::Synth}) {}
    void SetUp() override
    {
        KorvanelWindows::SetUp();
        std::ofstream(settings) << "[PianoRoll]\r\nShowRoll=0\r\n";
        ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(settings).c_str(), FILE_ATTRIBUTE_READONLY));
        // Another reader holds it and lets no one write: a user who may write every file (as
        // root under Wine) may not write this one either.
        holder = CreateFileW(Utf8ToWide(settings).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        main->Show();
        main->FormShow();
        Pump();
    }
    void TearDown() override
    {
        Release();
        SetFileAttributesW(Utf8ToWide(settings).c_str(), FILE_ATTRIBUTE_NORMAL);
        KorvanelWindows::TearDown();
    }
    void Release()
    {
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        holder = INVALID_HANDLE_VALUE;
    }
    HANDLE holder = INVALID_HANDLE_VALUE;
    std::string Contents() const
    {
        std::ifstream in(settings, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ReadOnlySettings, AreReportedOnceAndEveryWindowStillOpens)
{
    const std::string before = Contents();
    for (int time = 0; time < 3; ++time) {
        main->actPianoRoll->Execute();
        Pump();
        EXPECT_TRUE(roll->Visible()) << "opening " << time + 1;
        EXPECT_TRUE(IsWindowVisible(roll->Handle()));
        roll->Close();
        Pump();
        EXPECT_FALSE(roll->Visible());
    }
    auto keyboard = std::make_unique<TfrmKeyboard>(nullptr, frmMain, settings);
    frmKeyboard = keyboard.get();
    main->actKeyboard->Execute();
    main->actOptions->Execute();
    Pump();
    EXPECT_TRUE(keyboard->Visible());
    EXPECT_TRUE(options->Visible());
    options->Close();
    options->clbOutput->SetChecked(0, true);
    main->MidiDevices1->OpenMidiOut(0);
    // At the end each window writes what it keeps; the options window still closes the outputs.
    keyboard.reset();
    frmKeyboard = nullptr;
    roll.reset();
    frmRoll = nullptr;
    options.reset();
    EXPECT_GE(fake->CountCalls("midiOutClose"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("Unable to write to"), 0u) << errors[0];
    EXPECT_NE(errors[0].find(settings), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Settings will not be kept."), std::string::npos) << errors[0];
    EXPECT_EQ(Contents(), before);
}

// The roll that meets the file first is in its place, shown, sized and fitted beside the event
// list, when the user is told: the report does not come before the window the user asked for.
TEST_F(ReadOnlySettings, AreReportedOnceTheRollStandsInItsPlace)
{
    main->actMidiEvent->Execute();
    Pump();
    bool rollShown = false;
    RECT rollAtReport{};
    Application()->OnException = [&](const std::string& Message) {
        errors.push_back(Message);
        rollShown = IsWindowVisible(roll->Handle()) != FALSE;
        GetWindowRect(roll->Handle(), &rollAtReport);
    };
    main->actPianoRoll->Execute();
    Pump();
    RECT placed{};
    GetWindowRect(roll->Handle(), &placed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Settings will not be kept."), std::string::npos) << errors[0];
    EXPECT_TRUE(rollShown);
    EXPECT_TRUE(EqualRect(&rollAtReport, &placed));
}

TEST_F(ReadOnlySettings, AWritableFileIsWrittenWithoutAWord)
{
    Release();
    SetFileAttributesW(Utf8ToWide(settings).c_str(), FILE_ATTRIBUTE_NORMAL);
    main->actPianoRoll->Execute();
    Pump();
    EXPECT_TRUE(roll->Visible());
    EXPECT_NE(Contents().find("ShowRoll=1"), std::string::npos);
    roll->Close();
    Pump();
    EXPECT_NE(Contents().find("ShowRoll=0"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
