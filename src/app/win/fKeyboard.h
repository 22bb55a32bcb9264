#pragma once
// The window "Keyboard": the computer keys as 74 buttons that play the note their key plays and
// select it for editing, the note and octave of the selected key, Apply, and layout files loaded
// and saved. It edits the program's key layout through the main window's on-screen piano, whose
// rule it shares: a key's number is relative to the piano's base, as the table and files keep it.
// Made at start (loading the last layout into the piano), shown by the Keyboard action, hidden when
// closed; it keeps the last layout's name in [Common] LastLayout. Its window and controls are made
// when first needed (shown, or a control asked for), which keeps them off the program's start.
#include "gui/win/TButton.h"
#include "gui/win/TComboBox.h"
#include "gui/win/TForm.h"
#include "gui/win/TGroupBox.h"
#include "gui/win/TLabel.h"
#include "gui/win/TSpinEdit.h"

#include <array>
#include <functional>
#include <string>

namespace kv {

class TfrmMain;

constexpr char LayoutFileFilter[] = "Tavrona Keyboard Layer File (*.kbl)|*.kbl|All File (*.*)|*.*";
constexpr char LayoutFileExt[] = ".kbl";

class TfrmKeyboard : public TForm {
public:
    TfrmKeyboard(TComponent* AOwner, TfrmMain* Main, std::string SettingsFile);
    ~TfrmKeyboard() override;
    std::string ClassName() const override { return "TfrmKeyboard"; }

    void BuildKeyButtons();
    void FillKeyList();
    void LoadLastLayout();
    void SaveLastLayout();
    // The selected key's note and octave are shown; Apply keeps its state.
    void cbKeysChange();
    void Apply();
    void Load();
    void Save();
    const std::string& LayoutFile() const { return FLayoutFile; }

    // Chooses a layout file to open (Save false) or to save; empty when cancelled. The system's
    // file dialogs unless replaced.
    std::function<std::string(bool Save)> ChooseLayoutFile;

    // The controls, their windows made first.
    const std::array<TButton*, 74>& KeyButtons() { return HandleNeeded(), FKeyButtons; }
    TGroupBox* GroupBox1() { return HandleNeeded(), FGroupBox1; }
    TLabel* Label1() { return HandleNeeded(), FLabel1; }
    TLabel* Label2() { return HandleNeeded(), FLabel2; }
    TLabel* Label3() { return HandleNeeded(), FLabel3; }
    TComboBox* cbKeys() { return HandleNeeded(), FcbKeys; }
    TComboBox* cbNote() { return HandleNeeded(), FcbNote; }
    TSpinEdit* seOctave() { return HandleNeeded(), FseOctave; }
    TButton* BitBtn1() { return HandleNeeded(), FBitBtn1; }
    TButton* BitBtn2() { return HandleNeeded(), FBitBtn2; }
    TButton* BitBtn3() { return HandleNeeded(), FBitBtn3; }
    TButton* BitBtn4() { return HandleNeeded(), FBitBtn4; }

protected:
    // The controls are made with the window, then translated and laid out for their texts.
    void HandleCreated() override;

private:
    void CreateControls();
    // The key picture and list show the key names as the user's keyboard names the keys.
    void ShowKeyNames();
    // How the picture and the list show a key's name.
    static std::string ShownKeyName(const std::string& Name);
    void AttachFieldHandlers(bool Attached);
    // Places the editing area's fields and commands for the width of their texts.
    void LayoutEditArea();
    std::string ChooseWithDialog(bool Save);

    TfrmMain* FMain;
    std::string FSettingsFile;
    std::string FLayoutFile;
    std::array<TButton*, 74> FKeyButtons{};
    TGroupBox* FGroupBox1 = nullptr;
    TLabel *FLabel1 = nullptr, *FLabel2 = nullptr, *FLabel3 = nullptr;
    TComboBox *FcbKeys = nullptr, *FcbNote = nullptr;
    TSpinEdit* FseOctave = nullptr;
    TButton *FBitBtn1 = nullptr, *FBitBtn2 = nullptr, *FBitBtn3 = nullptr, *FBitBtn4 = nullptr;
};

extern TfrmKeyboard* frmKeyboard;

} // namespace kv
