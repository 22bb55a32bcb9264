#include "app/win/fKeyboard.h"

#include "app/uKeyButtons.h"
#include "app/uLanguage.h"
#include "app/uSettings.h"
#include "app/win/fMain.h"
#include "app/win/uLanguageWin.h"
#include "app/win/uProgram.h"
#include "app/win/uSettingsWrite.h"
#include "base/TIniFile.h"
#include "gui/win/FontHandle.h"
#include "gui/win/TApplication.h"
#include "piano/kvPianoKeyLayout.h"

#include <commdlg.h>

#include <algorithm>

#include <filesystem>

namespace kv {

TfrmKeyboard* frmKeyboard = nullptr;

namespace {

constexpr char KeyLastLayout[] = "LastLayout";
constexpr const char* NoteItems[] = {"", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The filter of the file dialogs: the "|"-separated pairs with NULs instead, ending in two.
std::wstring DialogFilter(const std::string& Filter)
{
    std::wstring wide = Utf8ToWide(Filter) + L'|';
    for (wchar_t& c : wide)
        if (c == L'|') c = L'\0';
    return wide + L'\0';
}

// Re-enables a button whatever way its command ends.
class TEnableAfter {
public:
    explicit TEnableAfter(TButton* Button) : FButton(Button) { FButton->SetEnabled(false); }
    ~TEnableAfter() { FButton->SetEnabled(true); }
    TEnableAfter(const TEnableAfter&) = delete;
    TEnableAfter& operator=(const TEnableAfter&) = delete;

private:
    TButton* FButton;
};

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption, std::int32_t Left,
                  std::int32_t Top)
{
    auto* label = new TLabel(Owner);
    label->SetName(Name);
    label->SetCaption(Caption);
    label->SetBounds(Left, Top, 62, 13);
    label->SetParent(Parent);
    return label;
}

TButton* MakeButton(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption, std::int32_t Left,
                    std::int32_t Top)
{
    auto* button = new TButton(Owner);
    button->SetName(Name);
    button->SetCaption(Caption);
    button->SetBounds(Left, Top, 54, 21);
    button->SetParent(Parent);
    return button;
}

// A key's name keeps this much room from its button's edges (the keys stand close together).
constexpr std::int32_t CaptionMargin = 4;
// A command's caption keeps this much room from each edge of its button.
constexpr std::int32_t CommandPadding = 8;
// Smaller type is hard to read on a key.
constexpr std::int32_t LeastKeyFontHeight = -9;

// A key name wider than its button: on two lines where the button is two keys high; else in
// smaller type, as long as it stays readable; else a name of two words on two lines, in the
// largest type in which both fit.
void FitKeyCaption(TButton& Button)
{
    const std::string caption = Button.Caption();
    const auto fits = [&Button](const std::string& Text) { return TextWidth(Button.Font(), Text) + CaptionMargin <= Button.Width(); };
    Button.SetWordWrap(false);
    if (fits(caption)) return;
    // Two keys high: the names' two words stand on two lines.
    if (Button.Height() > 21) {
        Button.SetWordWrap(true);
        return;
    }
    const std::int32_t original = Button.Font().Height();
    while (!fits(caption) && Button.Font().Height() < LeastKeyFontHeight) Button.Font().SetHeight(Button.Font().Height() + 1);
    const std::size_t space = caption.find(' ');
    if (fits(caption) || space == std::string::npos) return;
    const std::string first = caption.substr(0, space), rest = caption.substr(space + 1);
    Button.SetWordWrap(true);
    Button.Font().SetHeight(original);
    const auto twoLinesFit = [&] { return fits(first) && fits(rest) && 2 * TextLineHeight(Button.Font()) <= Button.Height(); };
    while (!twoLinesFit() && Button.Font().Height() < LeastKeyFontHeight) Button.Font().SetHeight(Button.Font().Height() + 1);
}

} // namespace

TfrmKeyboard::TfrmKeyboard(TComponent* AOwner, TfrmMain* Main, std::string SettingsFile)
    : TForm(AOwner), FMain(Main), FSettingsFile(std::move(SettingsFile))
{
    SetName("frmKeyboard");
    SetCaption("Keyboard");
    SetBorderStyle(bsDialog);
    SetClientSize(594, 236);
    Font().SetName("Tahoma");
    CenterOn(Main);
    ChooseLayoutFile = [this](bool Save) { return ChooseWithDialog(Save); };
    // The last layout plays from the start; the window shows it once made.
    LoadLastLayout();
    Language().HookLoadResString();
}

void TfrmKeyboard::HandleCreated()
{
    TForm::HandleCreated();
    if (FGroupBox1) return;
    // The labels fit their texts as their windows are made, so the controls are made with the
    // window, and the editing area is laid out once the translated texts stand.
    CreateControls();
    BuildKeyButtons();
    FillKeyList();
    TranslateComponent(this);
    ShowKeyNames();
    LayoutEditArea();
}

void TfrmKeyboard::ShowKeyNames()
{
    // The window's translation took each key's caption for a text of its own: the names the
    // picture was built with stand again.
    const TKeyLayout& table = BuiltInKeyLayout();
    for (int row = 0; row < KeyLayoutRows; ++row)
        FKeyButtons[static_cast<std::size_t>(row)]->SetCaption(ShownKeyName(KeyNameOf(table[static_cast<std::size_t>(row)])));
    FillKeyList();
}

std::string TfrmKeyboard::ShownKeyName(const std::string& Name)
{
    // Keys by the names the user's keyboard gives them: a German one has "Entf" where an English
    // one has "Del".
    return Language().TranslateString(Name);
}

TfrmKeyboard::~TfrmKeyboard()
{
    GuardedCall([this] { SaveLastLayout(); });
    Language().UnhookLoadResString();
    if (frmKeyboard == this) frmKeyboard = nullptr;
}

void TfrmKeyboard::CreateControls()
{
    FGroupBox1 = new TGroupBox(this);
    FGroupBox1->SetName("GroupBox1");
    FGroupBox1->SetBounds(353, 112, 230, 108);
    FGroupBox1->SetParent(this);
    FLabel1 = MakeLabel(this, FGroupBox1, "Label1", "Key Symbol:", 6, 20);
    FcbKeys = new TComboBox(this);
    FcbKeys->SetName("cbKeys");
    FcbKeys->SetBounds(70, 16, 96, 21);
    FcbKeys->SetParent(FGroupBox1);
    FLabel3 = MakeLabel(this, FGroupBox1, "Label3", "Octave:", 6, 48);
    FseOctave = new TSpinEdit(this);
    FseOctave->SetName("seOctave");
    FseOctave->SetBounds(70, 44, 40, 21);
    FseOctave->SetRange(0, 8);
    FseOctave->SetValue(0);
    FseOctave->SetParent(FGroupBox1);
    FLabel2 = MakeLabel(this, FGroupBox1, "Label2", "Note:", 6, 76);
    FcbNote = new TComboBox(this);
    FcbNote->SetName("cbNote");
    FcbNote->SetBounds(70, 72, 96, 21);
    for (const char* item : NoteItems) FcbNote->AddItem(item, 0);
    FcbNote->SetParent(FGroupBox1);

    // The commands stand in a column at the editing area's right.
    FBitBtn1 = MakeButton(this, FGroupBox1, "BitBtn1", "Apply", 170, 14);
    FBitBtn2 = MakeButton(this, FGroupBox1, "BitBtn2", "Load", 170, 37);
    FBitBtn3 = MakeButton(this, FGroupBox1, "BitBtn3", "Save", 170, 60);
    FBitBtn4 = MakeButton(this, FGroupBox1, "BitBtn4", "Close", 170, 83);
    FBitBtn1->SetEnabled(false);
    FBitBtn1->OnClick = [this](TObject*) { Apply(); };
    FBitBtn2->OnClick = [this](TObject*) { Load(); };
    FBitBtn3->OnClick = [this](TObject*) { Save(); };
    FBitBtn4->OnClick = [this](TObject*) { Close(); };
    FcbKeys->OnChange = [this](TObject*) { cbKeysChange(); };
    AttachFieldHandlers(true);
}

void TfrmKeyboard::LayoutEditArea()
{
    // The fields stand right of the widest label, the commands are as wide as their widest
    // caption and keep the area's right edge; the lists take the room between.
    std::int32_t labelsRight = 0;
    for (const TLabel* label : {FLabel1, FLabel2, FLabel3}) labelsRight = std::max(labelsRight, label->Left() + label->Width());
    std::int32_t buttonWidth = 54;
    for (TButton* button : {FBitBtn1, FBitBtn2, FBitBtn3, FBitBtn4})
        buttonWidth = std::max(buttonWidth, TextWidth(button->Font(), button->Caption()) + 2 * CommandPadding);
    const std::int32_t fieldsLeft = std::max(70, labelsRight + 4), buttonsLeft = 224 - buttonWidth;
    for (TButton* button : {FBitBtn1, FBitBtn2, FBitBtn3, FBitBtn4})
        button->SetBounds(buttonsLeft, button->Top(), buttonWidth, button->Height());
    for (TComboBox* list : {FcbKeys, FcbNote}) list->SetBounds(fieldsLeft, list->Top(), buttonsLeft - 4 - fieldsLeft, list->Height());
    FseOctave->SetBounds(fieldsLeft, FseOctave->Top(), FseOctave->Width(), FseOctave->Height());
}

void TfrmKeyboard::AttachFieldHandlers(bool Attached)
{
    const TNotifyEvent enableApply = [this](TObject*) { FBitBtn1->SetEnabled(true); };
    FcbNote->OnChange = Attached ? enableApply : nullptr;
    FseOctave->OnChange = Attached ? enableApply : nullptr;
}

void TfrmKeyboard::BuildKeyButtons()
{
    const TKeyLayout& table = BuiltInKeyLayout();
    for (int row = 0; row < KeyLayoutRows; ++row) {
        auto* button = new TButton(this);
        button->SetName("Btn" + std::to_string(row));
        button->SetCaption(ShownKeyName(KeyNameOf(table[static_cast<std::size_t>(row)])));
        button->SetTabStop(false);
        button->SetTag(table[static_cast<std::size_t>(row)].KeyCode);
        const TRect r = KeyButtonBounds(row);
        button->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        FitKeyCaption(*button);
        button->OnMouseDown = [this, button](TObject*, TMouseButton, TShiftState Shift, std::int32_t, std::int32_t) {
            std::uint16_t key = static_cast<std::uint16_t>(button->Tag());
            if (button->Tag() >= 0 && FMain) FMain->PianoKeyboard1->DoPianoKeyDown(button, key, Shift);
        };
        button->OnMouseUp = [this, button](TObject*, TMouseButton, TShiftState Shift, std::int32_t, std::int32_t) {
            std::uint16_t key = static_cast<std::uint16_t>(button->Tag());
            if (button->Tag() >= 0 && FMain) FMain->PianoKeyboard1->DoPianoKeyUp(button, key, Shift);
        };
        button->OnClick = [this, row](TObject*) {
            FcbKeys->SetItemIndex(row);
            cbKeysChange();
        };
        button->SetParent(this);
        FKeyButtons[static_cast<std::size_t>(row)] = button;
    }
}

void TfrmKeyboard::FillKeyList()
{
    // Without the window the list is filled when it is made.
    if (!FcbKeys) return;
    // The names may have changed with a loaded layout.
    FcbKeys->Clear();
    for (const TKeyLayoutRec& row : KeyLayout) FcbKeys->AddItem(ShownKeyName(KeyNameOf(row)), 0);
    FcbKeys->SetItemIndex(0);
    cbKeysChange();
}

void TfrmKeyboard::cbKeysChange()
{
    HandleNeeded();
    const int row = FcbKeys->ItemIndex();
    if (row < 0 || row >= KeyLayoutRows) return;
    const std::int32_t note = KeyLayout[static_cast<std::size_t>(row)].KeyNote;
    // Showing the key is no edit: Apply stays as it is.
    AttachFieldHandlers(false);
    FcbNote->SetItemIndex(note % 12 + 1);
    FseOctave->SetValue(note / 12);
    AttachFieldHandlers(true);
}

void TfrmKeyboard::Apply()
{
    HandleNeeded();
    const int row = FcbKeys->ItemIndex();
    if (row < 0 || row >= KeyLayoutRows) return;
    const int k = FcbNote->ItemIndex();
    const std::int32_t note = k <= 0 ? -1 : FseOctave->Value() * 12 + (k - 1);
    KeyLayout[static_cast<std::size_t>(row)].KeyNote = note;
    if (FMain) FMain->PianoKeyboard1->SetKeyNote(row, note);
    FBitBtn1->SetEnabled(false);
}

void TfrmKeyboard::Load()
{
    HandleNeeded();
    TEnableAfter enable(FBitBtn2);
    const std::string name = ChooseLayoutFile ? ChooseLayoutFile(false) : std::string();
    if (name.empty()) return;
    // A file that cannot be loaded changes nothing, not even the name kept for the next start.
    if (FMain) FMain->PianoKeyboard1->LoadFromFile(name);
    FLayoutFile = name;
    FillKeyList();
}

void TfrmKeyboard::Save()
{
    HandleNeeded();
    TEnableAfter enable(FBitBtn3);
    const std::string name = ChooseLayoutFile ? ChooseLayoutFile(true) : std::string();
    if (name.empty()) return;
    if (FMain) FMain->PianoKeyboard1->SaveToFile(name);
    FLayoutFile = name;
}

void TfrmKeyboard::LoadLastLayout()
{
    FLayoutFile = TIniFile(FSettingsFile).ReadString(SectionCommon, KeyLastLayout, "");
    if (FLayoutFile.empty() || !FMain) return;
    std::error_code error;
    const std::string path = InProgramFolder(ProgramFolder(), FLayoutFile);
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) return;
    try {
        FMain->PianoKeyboard1->LoadFromFile(path);
        FillKeyList();
    } catch (...) {
        // A last layout that cannot be loaded is reported once and forgotten: the built-in layout
        // stands, and the next start does not meet the file again.
        FLayoutFile.clear();
        Application()->HandleException(std::current_exception());
    }
}

void TfrmKeyboard::SaveLastLayout()
{
    WriteSettings(FSettingsFile, [this](TIniFile& Ini) { Ini.WriteString(SectionCommon, KeyLastLayout, FLayoutFile); });
}

std::string TfrmKeyboard::ChooseWithDialog(bool Save)
{
    std::wstring file(MAX_PATH, L'\0');
    const std::wstring filter = DialogFilter(ResStr(LayoutFileFilter));
    const std::wstring ext = Utf8ToWide(std::string(LayoutFileExt).substr(1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = ext.c_str();
    ofn.Flags = OFN_HIDEREADONLY | (Save ? 0 : OFN_FILEMUSTEXIST);
    const BOOL chosen = Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return {};
    file.resize(wcslen(file.c_str()));
    return WideToUtf8(file);
}

} // namespace kv
