// The event and header editor: what it shows, numbers typed in decimal or "$" hexadecimal, bad
// input refused with a message and nothing written, the header page, the list row refreshed after
// Apply (the first row too) and the roll's double click on a note opening it.
#include "app/uLanguage.h"
#include "app/win/EventListTestSupport.h"
#include "app/win/WindowPixels.h"
#include "app/win/fEdit.h"
#include "app/win/fEvent.h"
#include "app/win/fMain.h"
#include "app/win/fRoll.h"
#include "gui/win/TApplication.h"
#include "midi/kvMidiFileBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::FillSongOfEveryKind;

class EventEditorWindow : public ::testing::Test {
protected:
    // Runs before each test. The exception handler stores each message in errors, so refusals can
    // be checked as text and no message box stops the run. frmMain is set because other windows
    // reach the main window through that global.
    void SetUp() override
    {
        InitCommonControlClasses();
        Application()->OnException = [this](const std::string& m) { errors.push_back(m); };
        main = std::make_unique<TfrmMain>(nullptr);
        frmMain = main.get();
        FillSongOfEveryKind(*main->MidiFile1);
        song = main->MidiFile1;
    }
    void TearDown() override
    {
        // The editor goes first, while the song it was handed, which main's MidiFile1 supplies,
        // still exists.
        editor.reset();
        main.reset();
        Application()->OnException = nullptr;
    }
    // Returns the first event with this status and first data byte, searching tracks in order and
    // each track from its first event, or nullptr if there is none. The tests rely on
    // FillSongOfEveryKind holding one event of each pair they look up.
    TKVMidiEvent* Find(int Status, int Data1)
    {
        for (int t = 0; t < song->TrackCount(); ++t)
            for (int i = 0; i < song->GetTrack(t)->TrackEventCount(); ++i) {
                TKVMidiEvent* e = song->GetTrack(t)->GetEvent(i);
                if (e->Event() == Status && e->Data1() == Data1) return e;
            }
        return nullptr;
    }
    void Open(TKVMidiEvent* Event)
    {
        // Each call replaces the previous editor, so a loop over cases opens a fresh window for
        // every case. Passing nullptr opens it with no event.
        editor = std::make_unique<TfrmEdit>(nullptr, song);
        editor->SetMidiHeader(song->MidiHeader());
        editor->SetMidiEvent(Event);
        editor->Show();
    }
    // Apply as the button does it: a refused field reaches the application's handler.
    void ClickApply() { SendMessageW(editor->Button1->Handle(), BM_CLICK, 0, 0); }

    std::unique_ptr<TfrmMain> main;
    TKVMidiFile* song = nullptr;
    std::unique_ptr<TfrmEdit> editor;
    std::vector<std::string> errors;
};

TEST_F(EventEditorWindow, ShowsTheEventInDecimalAndTheMetaFieldByKind)
{
    struct Case {
        int status, data1;
        const char *event, *data1Text, *data2, *start;
        bool metaShown;
        const char *label, *value;
    };
    // Status 0x92 shows as "146" and 0x7F as "127", because fields are shown in decimal. Only the
    // tempo, time signature and text meta events show the extra labelled field; the 0x7F meta
    // event and the note hide it.
    const Case cases[] = {
        {0x92, 60, "146", "60", "100", "960", false, "", ""},
        {0xFF, 0x51, "255", "81", "0", "0", true, "Speed:", "120"},
        {0xFF, 0x58, "255", "88", "0", "0", true, "Time Signature:", "6/8"},
        {0xFF, 0x03, "255", "3", "0", "0", true, "Letter:", "Piano"},
        {0xFF, 0x7F, "255", "127", "0", "80", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string("/") + c.data1Text);
        Open(Find(c.status, c.data1));
        EXPECT_EQ(editor->Edit1->Text(), c.event);
        EXPECT_EQ(editor->Edit2->Text(), c.data1Text);
        EXPECT_EQ(editor->Edit3->Text(), c.data2);
        EXPECT_EQ(editor->Edit5->Text(), c.start);
        // The track field counts from 1, so track 1 of the song's two tracks shows 1 and the
        // maximum is 2.
        EXPECT_EQ(editor->SpinEdit1->Value(), 1);
        EXPECT_EQ(editor->SpinEdit1->MaxValue(), 2);
        EXPECT_EQ(IsWindowVisible(editor->editLetter->Handle()) != FALSE, c.metaShown);
        if (c.metaShown) {
            EXPECT_EQ(editor->lblLetter->Caption(), c.label);
            EXPECT_EQ(editor->editLetter->Text(), c.value);
        }
    }
    // These are checked on the last editor opened; index 1 is the event page.
    EXPECT_EQ(editor->Caption(), "Event");
    EXPECT_EQ(editor->ClientWidth(), 297);
    EXPECT_EQ(editor->ClientHeight(), 204);
    EXPECT_EQ(editor->PageControl1->ActivePageIndex(), 1);
}

TEST_F(EventEditorWindow, NumbersInDecimalOrHexadecimalAreWrittenAndTheNoteOffFollows)
{
    struct Case {
        const char *what, *event, *data1, *data2, *start;
        int wantEvent, wantData1, wantData2, wantStart, wantOffStart;
    };
    // The note keeps its length of 480 pulses: moved to 1200, its note-off goes to 1200 + 480 =
    // 1680. "$4B0" is 1200, "$3E" is 62 and "$7f" shows that lowercase hex digits are taken. 300
    // keeps its low byte, 300 & 0xFF = 44. In the last case, text that is not a number leaves each
    // field's old value: status 0x92, pitch 60, velocity 100, start 960.
    const Case cases[] = {
        {"decimal", "145", "62", "90", "1200", 0x91, 62, 90, 1200, 1680},
        {"hexadecimal", "$93", "$3E", "$7f", "$4B0", 0x93, 62, 127, 1200, 1680},
        {"low 8 bits of a number past a byte", "146", "300", "100", "960", 0x92, 44, 100, 960, 1440},
        {"text that is no number keeps the value", "x", "", "abc", "abc", 0x92, 60, 100, 960, 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The song is rebuilt for every case, so each case starts from the unedited note.
        FillSongOfEveryKind(*song);
        TKVMidiEvent* note = Find(0x92, 60);
        Open(note);
        editor->Edit1->SetText(c.event);
        editor->Edit2->SetText(c.data1);
        editor->Edit3->SetText(c.data2);
        editor->Edit5->SetText(c.start);
        ClickApply();
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(editor->Visible());
        EXPECT_EQ(note->Event(), c.wantEvent);
        EXPECT_EQ(note->Data1(), c.wantData1);
        EXPECT_EQ(note->Data2(), c.wantData2);
        EXPECT_EQ(note->StartTime(), c.wantStart);
        // The note-off follows the edit: same pitch and the shifted start.
        ASSERT_NE(note->RelatedEvent(), nullptr);
        EXPECT_EQ(note->RelatedEvent()->StartTime(), c.wantOffStart);
        EXPECT_EQ(note->RelatedEvent()->Data1(), c.wantData1);
    }
}

TEST_F(EventEditorWindow, ASpeedThatIsNoNumberIsRefusedWithAMessageAndNothingIsWritten)
{
    // The meta text is saved first so the test can show that the refused Apply wrote none of it.
    // The data byte and resolution typed along with it must not be written either.
    TKVMidiEvent* tempo = Find(0xFF, 0x51);
    const std::string letter = tempo->Letter();
    Open(tempo);
    editor->editLetter->SetText("fast");
    editor->Edit2->SetText("82");
    editor->LabeledEdit2->SetText("960");
    ClickApply();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fast"), std::string::npos) << errors[0];
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(tempo->Letter(), letter);
    EXPECT_EQ(tempo->Data1(), 0x51);
    EXPECT_EQ(song->MidiHeader().PulsesPerQuarter, 480);

    // 90 beats per minute: 666 666 microseconds per quarter.
    editor->editLetter->SetText("90");
    editor->Edit2->SetText("$51");
    ClickApply();
    EXPECT_EQ(errors.size(), 1u);
    // The second Apply succeeds: the error count stays at one, and the tempo bytes and the header
    // resolution typed at 227 are now written.
    EXPECT_EQ(tempo->Letter(), test::Bytes({0x0A, 0x2C, 0x2A}));
    EXPECT_EQ(song->MidiHeader().PulsesPerQuarter, 960);
}

// A value the file cannot hold is refused with a message, and neither the event nor the saved
// file changes; a value it can hold is saved as typed.
TEST_F(EventEditorWindow, AValueTheFileCannotHoldIsRefusedAndOneItCanIsSavedAsTyped)
{
    enum TField { Speed, Status, Data1, Data2 };
    struct Case {
        int status, data1; // the event edited
        TField field;
        const char* typed;
        const char* refusal; // empty: saved as typed
        const char* saved;   // the event's bytes in the saved file
    };
    // Speed 4 is saved as E4 E1 C0, that is 15 000 000 = 60 000 000 / 4 microseconds per quarter,
    // and 60 000 000 is saved as 1. Status $40 (64) is refused because it is not a status byte. In
    // "92 7F 64", 0x7F is the typed 127 and 0x64 the unchanged velocity 100.
    const Case cases[] = {
        {0xFF, 0x51, Speed, "1", "Speed must lie within 4..60000000, not 1.", ""},
        {0xFF, 0x51, Speed, "3", "Speed must lie within 4..60000000, not 3.", ""},
        {0xFF, 0x51, Speed, "4", "", "FF 51 03 E4 E1 C0"},
        {0xFF, 0x51, Speed, "60000000", "", "FF 51 03 00 00 01"},
        {0xFF, 0x51, Speed, "60000001", "Speed must lie within 4..60000000, not 60000001.", ""},
        {0xFF, 0x51, Speed, "70000000", "Speed must lie within 4..60000000, not 70000000.", ""},
        {0x92, 60, Data1, "127", "", "92 7F 64"},
        {0x92, 60, Data1, "128", "A data byte must lie within 0..127, not 128.", ""},
        {0x92, 60, Data1, "200", "A data byte must lie within 0..127, not 200.", ""},
        {0x92, 60, Data2, "200", "A data byte must lie within 0..127, not 200.", ""},
        {0x92, 60, Status, "$40", "The status byte must lie within 128..255, not 64.", ""},
        {0x92, 60, Status, "$80", "", "80 3C 64"},
    };
    // Writes the whole song to memory, so a refusal can be shown to leave every byte the file
    // would hold unchanged.
    const auto savedBytes = [this] {
        TMemoryStream stream;
        song->WriteFile(stream);
        return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case rebuilds the song and clears the messages so one case's result cannot leak
        // into the next.
        FillSongOfEveryKind(*song);
        errors.clear();
        TKVMidiEvent* event = Find(c.status, c.data1);
        ASSERT_NE(event, nullptr);
        const std::string before = savedBytes();
        const auto fieldsOf = [](const TKVMidiEvent& e) { return std::make_tuple(e.Event(), e.Data1(), e.Data2(), e.Letter()); };
        const auto was = fieldsOf(*event);
        Open(event);
        // This array is ordered like TField, so c.field indexes it directly.
        TEdit* const fields[] = {editor->editLetter, editor->Edit1, editor->Edit2, editor->Edit3};
        fields[c.field]->SetText(c.typed);
        ClickApply();
        if (*c.refusal != '\0') {
            EXPECT_EQ(errors, std::vector<std::string>{c.refusal});
            EXPECT_TRUE(editor->Visible());
            EXPECT_EQ(fieldsOf(*event), was);
            EXPECT_EQ(savedBytes(), before);
            continue;
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_FALSE(editor->Visible());
        EXPECT_NE(savedBytes().find(test::Hex(c.saved)), std::string::npos) << c.saved;
    }
}

// A tempo the editor cannot show as a speed (0, or not three bytes) shows an empty field; Apply
// with nothing changed leaves it as it is, as it does a tempo whose speed the field rounds.
TEST_F(EventEditorWindow, ApplyWithNothingChangedLeavesATempoAsItIs)
{
    struct Case {
        const char* what;
        std::string letter;
        const char* shown;
    };
    // 0 and a two-byte tempo show an empty field. 500001 microseconds shows as the rounded 119. In
    // every case Apply must write back exactly the bytes that were set, not a value recomputed
    // from the field.
    const Case cases[] = {
        {"a tempo of 0", test::Bytes({0, 0, 0}), ""},
        {"a tempo of two bytes", test::Bytes({0x07, 0xA1}), ""},
        {"500001 microseconds", test::Bytes({0x07, 0xA1, 0x21}), "119"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillSongOfEveryKind(*song);
        TKVMidiEvent* tempo = Find(0xFF, 0x51);
        tempo->SetLetter(c.letter);
        Open(tempo);
        EXPECT_EQ(editor->editLetter->Text(), c.shown);
        ClickApply();
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
        EXPECT_FALSE(editor->Visible());
        EXPECT_EQ(tempo->Letter(), c.letter);
    }
}

TEST_F(EventEditorWindow, TheHeaderPageWritesTheHeaderOnly)
{
    editor = std::make_unique<TfrmEdit>(nullptr, song);
    editor->SetMidiHeader(song->MidiHeader());
    editor->PageControl1->SetActivePageIndex(0);
    editor->Show();
    // Item 1 is the header type of the two-track song built by FillSongOfEveryKind. The track
    // count is read-only because it follows from the song, not from the header.
    EXPECT_EQ(editor->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(editor->LabeledEdit1->Text(), "2");
    EXPECT_TRUE(editor->LabeledEdit1->ReadOnly());
    EXPECT_EQ(editor->LabeledEdit2->Text(), "480");
    test::SaveScreenshot(test::CaptureClient(editor->Handle()), "header_editor");
    // The read-only track count stands on the info background, the resolution on the window's.
    const auto background = [](TEdit* edit) {
        const test::WindowPixels shot = test::CaptureClient(edit->Handle());
        return shot.At(shot.Width - 3, shot.Height / 2);
    };
    EXPECT_EQ(background(editor->LabeledEdit1), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(background(editor->LabeledEdit2), GetSysColor(COLOR_WINDOW));

    struct Case {
        int type;
        const char* ppq;
        int wantType, wantPpq;
        bool refused;
    };
    // The cases run in order on one editor and one song, so each starts from the header the
    // previous case left. A refused case must leave type 1 and 192 pulses from the second case.
    // "$3C0" is 960, and 40000 is past the 32767 that 15 bits hold. In every case the track count
    // stays 2.
    const Case cases[] = {
        {2, "$3C0", 2, 960, false},
        {1, "192", 1, 192, false},
        {1, "many", 1, 192, false}, // no number: the current value
        {1, "0", 1, 192, true},     // a song needs a resolution
        {1, "40000", 1, 192, true}, // the file keeps 15 bits
        {0, "96", 1, 192, true},    // a single-track file holds one track, the song two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppq);
        errors.clear();
        editor->Show();
        editor->RadioGroup1->SetItemIndex(c.type);
        editor->LabeledEdit2->SetText(c.ppq);
        ClickApply();
        EXPECT_EQ(!errors.empty(), c.refused);
        EXPECT_EQ(static_cast<int>(song->MidiHeader().HeaderType), c.wantType);
        EXPECT_EQ(song->MidiHeader().PulsesPerQuarter, c.wantPpq);
        EXPECT_EQ(song->MidiHeader().NumberTracks, 2);
    }
}

// Called once for each child window of the tab page. It skips edit controls, whose text is a
// number rather than a caption, and windows with no text. Text longer than the buffers is cut off.
BOOL CALLBACK CollectCaption(HWND Wnd, LPARAM Texts)
{
    wchar_t kind[32] = {}, text[128] = {};
    GetClassNameW(Wnd, kind, 32);
    GetWindowTextW(Wnd, text, 128);
    if (lstrcmpiW(kind, L"Edit") != 0 && text[0]) reinterpret_cast<std::vector<std::string>*>(Texts)->push_back(WideToUtf8(text));
    return TRUE;
}

// The texts a user reads on the header page: its tab, every caption on it (numbers in fields
// aside) and the two commands.
std::vector<std::string> HeaderPageTexts(TfrmEdit& Editor)
{
    // The tab and the two buttons are read directly because they are not children of the tab page.
    std::vector<std::string> texts{Editor.TabSheet1->Caption(), Editor.Button1->Caption(), Editor.Button2->Caption()};
    EnumChildWindows(Editor.TabSheet1->Handle(), CollectCaption, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

TEST_F(EventEditorWindow, EveryTextOfTheHeaderPageIsTranslated)
{
    // Both language passes open the editor with no event, so the same set of windows is enumerated
    // in the same order and the lists can be compared item by item.
    Open(nullptr);
    const std::vector<std::string> english = HeaderPageTexts(*editor);
    editor.reset();
    ASSERT_TRUE(Language().Load(std::string("Z:") + KV_PACKAGE_SOURCE_DIR + "/de_DE.lng"));
    Open(nullptr);
    const std::vector<std::string> german = HeaderPageTexts(*editor);
    editor.reset();
    // The language is cleared before the assertions, so a failing size check cannot leave German
    // loaded for later tests.
    Language().Clear();
    ASSERT_EQ(german.size(), english.size());
    EXPECT_GE(english.size(), 9u); // tab, header type and its three kinds, two labels, two commands
    for (std::size_t i = 0; i < english.size(); ++i) EXPECT_NE(german[i], english[i]) << english[i];
}

TEST_F(EventEditorWindow, MovingANoteToAnotherTrackTakesItsNoteOffAlong)
{
    TKVMidiEvent* note = Find(0x92, 60);
    Open(note);
    EXPECT_FALSE(editor->SpinEdit1->ReadOnly());
    editor->SpinEdit1->SetValue(2);
    ClickApply();
    EXPECT_EQ(note->Track(), 1);
    EXPECT_EQ(note->RelatedEvent()->Track(), 1);
    // Track 0 held 15 events and track 1 held 3. Both the note-on and its note-off move, so track
    // 1 now holds 5 and track 0 holds 13.
    EXPECT_EQ(song->GetTrack(1)->TrackEventCount(), 5);
    EXPECT_EQ(song->GetTrack(0)->TrackEventCount(), 13);
}

TEST_F(EventEditorWindow, AOneTrackSongHasAReadOnlyTrackField)
{
    // Builds a song of one track with a single controller event, so the track field has no other
    // track to choose.
    song->ResetFile();
    auto track = std::make_unique<TMyMidiTrack>();
    track->AddEvent(test::ListEvent(0xB0, 7, 90, 0));
    song->SetTrack(std::move(track));
    song->CreateHeader(96, true);
    Open(Find(0xB0, 7));
    EXPECT_TRUE(editor->SpinEdit1->ReadOnly());
}

TEST_F(EventEditorWindow, ApplyFromTheListShowsTheNewValuesInTheEditedRowTheFirstIncluded)
{
    // The list is opened through the main window's action and filled before rows are selected, so
    // a late fill cannot clear the selection.
    main->actMidiEvent->Execute();
    ASSERT_NE(frmEvent, nullptr);
    test::WaitForTheFillAfterShowing(*frmEvent);
    for (int row : {0, 5}) {
        SCOPED_TRACE(row);
        // Exactly one row is selected: row 0 checks the first row, and row 5 checks a row further
        // down.
        for (int r = 0; r < frmEvent->RowCount(); ++r) frmEvent->ListView1->SetSelected(r, r == row);
        bool opened = false;
        // The action is queued before the press because the editor opens modally: Button2 does not
        // return until the action has pressed Apply, which closes the editor and clears frmEdit.
        test::RunInMessageLoop([&] {
            ASSERT_NE(frmEdit, nullptr);
            opened = frmEdit->MidiEvent() == frmEvent->GetMidiEvent(row);
            frmEdit->Edit3->SetText("$22");
            test::Press(frmEdit->Button1);
        });
        test::Press(frmEvent->Button2);
        EXPECT_TRUE(opened);
        EXPECT_EQ(frmEdit, nullptr);
        EXPECT_EQ(frmEvent->GetMidiEvent(row)->Data2(), 0x22);
        // Column 7 is Data2, shown in hexadecimal after the refresh.
        EXPECT_EQ(frmEvent->ListView1->CellText(row, 7), "0x22");
    }
    // Header without a row: the header page, no event.
    for (int r = 0; r < frmEvent->RowCount(); ++r) frmEvent->ListView1->SetSelected(r, false);
    int page = -1;
    bool withEvent = true;
    test::RunInMessageLoop([&] {
        page = frmEdit->PageControl1->ActivePageIndex();
        withEvent = frmEdit->MidiEvent() != nullptr;
        test::SaveScreenshot(test::CaptureClient(frmEdit->Handle()), "editor_from_list");
        test::Press(frmEdit->Button2);
    });
    test::Press(frmEvent->Button1);
    EXPECT_EQ(page, 0);
    EXPECT_FALSE(withEvent);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EventEditorWindow, DoubleClickingANoteInTheRollOpensTheEditorOnIt)
{
    // The settings file name includes the process id, so parallel runs do not share it. It is
    // removed after the roll is destroyed.
    const std::string settings = (fs::temp_directory_path() / ("kv_edroll_" + std::to_string(GetCurrentProcessId()) + ".ini")).string();
    {
        TfrmRoll roll(nullptr, frmMain, settings);
        // frmRoll is set only while roll exists and is set back to nullptr before roll is
        // destroyed, so the global never points to a destroyed window.
        frmRoll = &roll;
        roll.PianoRoll1->SetMidiFile(song);
        TKVMidiEvent* note = Find(0x90, 64);
        roll.PianoRoll1->SelectNote(note);
        roll.PianoRoll1->PaintBoxDblClick();
        TKVMidiEvent* edited = nullptr;
        std::string pitch;
        test::RunInMessageLoop([&] {
            edited = frmEdit->MidiEvent();
            pitch = frmEdit->Edit2->Text();
            test::SaveScreenshot(test::CaptureClient(frmEdit->Handle()), "editor_from_roll");
            frmEdit->Edit2->SetText("65");
            test::Press(frmEdit->Button1);
        });
        // Messages are pumped until the queued action has run, for at most 6000 rounds of 10 ms,
        // in case the editor opens from a later message rather than inside PaintBoxDblClick.
        for (int i = 0; i < 6000 && !edited; ++i) {
            Application()->ProcessMessages();
            Sleep(10);
        }
        EXPECT_EQ(edited, note);
        EXPECT_EQ(pitch, "64");
        EXPECT_EQ(note->Data1(), 65);
        EXPECT_EQ(frmEdit, nullptr);
        frmRoll = nullptr;
    }
    std::error_code ignored;
    fs::remove(settings, ignored);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
