/*
 * Implements the window-free part of the on-screen piano: its settings, which keys are lit, and
 * the notes that MIDI input, computer keys and the mouse produce. Settings that change what a key
 * number means (octave, group, fixed mode) clear the lit keys. Fixed mode also rebuilds the key
 * map, whose offset depends on it. Lit keys live in FKeysList and FColorList behind
 * FCriticalSection. Notes played here go out through OnKeyboard, and each computer-key or mouse
 * press remembers what it sounded so that its release ends exactly that.
 */
#include "piano/kvPianoKeyboardCore.h"

#include "base/TFileStream.h"
#include "piano/kvPianoKeyLayout.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace kv {

namespace {

constexpr std::uint8_t NoteOn = 0x90;
constexpr std::uint8_t NoteOff = 0x80;
constexpr std::uint8_t Controller = 0xB0;
constexpr std::uint8_t AllNotesOff = 123;
constexpr std::uint8_t ReleaseVelocity = 64;

} // namespace

TKVPianoKeyboardCore::TKVPianoKeyboardCore()
{
    // The key map is built first. BuildColorMap then gives every key FPianoColor and clears the
    // lit keys.
    BuildNotesMap();
    BuildColorMap();
}

void TKVPianoKeyboardCore::SetPianoKeyWidth(std::uint16_t Value)
{
    // An equal value returns early, so setting the same width again neither resizes nor repaints.
    if (Value == FPianoKeyWidth) return;
    FPianoKeyWidth = Value;
    UpdateKeyboardSize();
    RepaintKeys();
}

void TKVPianoKeyboardCore::SetPianoKeyHeight(std::uint16_t Value)
{
    if (Value == FPianoKeyHeight) return;
    FPianoKeyHeight = Value;
    UpdateKeyboardSize();
    RepaintKeys();
}

void TKVPianoKeyboardCore::SetPianoLable(TKVKeyboardLabel Value)
{
    if (Value == FPianoLabel) return;
    FPianoLabel = Value;
    RepaintKeys();
}

void TKVPianoKeyboardCore::SetPianoColor(TColor Value)
{
    if (Value == FPianoColor) return;
    FPianoColor = Value;
    // Changing the colour also clears all lit keys, because BuildColorMap ends in ResetPianoKeys.
    BuildColorMap();
}

void TKVPianoKeyboardCore::SetPianoOctave(std::uint8_t Value)
{
    // The octave stays within 0..10 - Group, so with 6 octaves shown it is 0..4. A step down from
    // 0 arrives here as 255 and is refused. A change clears the lit keys because each key number
    // now stands for another note.
    if (Value > 10 - FPianoGroup) return;
    if (Value == FPianoOctave) return;
    FPianoOctave = Value;
    if (OnOctaveChanged) OnOctaveChanged(Value);
    ResetPianoKeys();
}

void TKVPianoKeyboardCore::SetPianoGroup(std::int32_t Value)
{
    if (Value > 10 - FPianoOctave) SetPianoOctave(static_cast<std::uint8_t>(FPianoOctave - 1));
    if (Value == FPianoGroup) return;
    FPianoGroup = Value;
    if (OnGroupChanged) OnGroupChanged(static_cast<std::uint8_t>(Value));
    ResetPianoKeys();
}

void TKVPianoKeyboardCore::SetPianoFixed(bool Value)
{
    // FPianoFixed is set first so that BuildNotesMap at the end uses the new mode's offset. Octave
    // 0 makes a key number equal its MIDI note in fixed mode. Free mode sets the group before the
    // octave so that octave 2 passes the 0..10 - Group check.
    FPianoFixed = Value;
    if (Value) {
        SetPianoOctave(0);
    } else {
        SetPianoGroup(6);
        SetPianoOctave(2);
    }
    ArrowsVisibleChanged(!Value);
    if (OnGroupChanged) OnGroupChanged(static_cast<std::uint8_t>(FPianoGroup));
    if (OnOctaveChanged) OnOctaveChanged(FPianoOctave);
    UpdateKeyboardSize();
    BuildNotesMap();
}

TKVPianoGeometry TKVPianoKeyboardCore::Geometry0() const
{
    TKVPianoGeometry geometry;
    geometry.KeyWidth = FPianoKeyWidth;
    geometry.KeyHeight = FPianoKeyHeight;
    geometry.Fixed = FPianoFixed;
    geometry.Group = FPianoGroup;
    return geometry;
}

TKVPianoGeometry TKVPianoKeyboardCore::Geometry() const
{
    TKVPianoGeometry geometry = Geometry0();
    geometry.PaintWidth = PaintBoxWidth();
    return geometry;
}

// --- pressed keys ---------------------------------------------------------------------------

void TKVPianoKeyboardCore::PressPianoKey(std::uint8_t Key, TColor AColor)
{
    if (Key >= PianoKeyCount) return;
    {
        std::lock_guard lock(FCriticalSection);
        // A key that is already lit keeps its place in the list and its first colour.
        if (std::find(FKeysList.begin(), FKeysList.end(), Key) == FKeysList.end()) {
            FKeysList.push_back(Key);
            FColorList[Key] = AColor;
        }
    }
    // The hook runs only after the lock is released.
    InvalidateKey(Key);
}

void TKVPianoKeyboardCore::ReleasePianoKey(std::uint8_t Key)
{
    if (Key >= PianoKeyCount) return;
    {
        std::lock_guard lock(FCriticalSection);
        auto found = std::find(FKeysList.begin(), FKeysList.end(), Key);
        if (found != FKeysList.end()) {
            FKeysList.erase(found);
            FColorList[Key] = FPianoColor;
        }
    }
    InvalidateKey(Key);
}

void TKVPianoKeyboardCore::ResetPianoKeys()
{
    {
        std::lock_guard lock(FCriticalSection);
        // Colours are left as they are, and the next press sets its key's colour again.
        FKeysList.clear();
    }
    InvalidateKeys();
}

void TKVPianoKeyboardCore::BuildColorMap()
{
    {
        std::lock_guard lock(FCriticalSection);
        FColorList.fill(FPianoColor);
    }
    ResetPianoKeys();
}

bool TKVPianoKeyboardCore::KeyPressed(std::uint8_t Key, TColor* Color)
{
    std::lock_guard lock(FCriticalSection);
    const bool pressed = std::find(FKeysList.begin(), FKeysList.end(), Key) != FKeysList.end();
    // Color is written only for a lit key, so nullptr can be passed to ask only whether a key is
    // lit.
    if (pressed && Color) *Color = FColorList[Key];
    return pressed;
}

std::vector<std::uint8_t> TKVPianoKeyboardCore::PressedKeys()
{
    std::lock_guard lock(FCriticalSection);
    // A copy taken under the lock, in the order the keys were pressed.
    return FKeysList;
}

// --- notes in and out -----------------------------------------------------------------------

void TKVPianoKeyboardCore::DoMidiShort(std::uint8_t Event, std::uint8_t data1, std::uint8_t data2, TColor AColor)
{
    // Turns the note into a key number. In fixed mode the octave is 0, so the key equals the note.
    // In free mode at octave 2, note 60 becomes key 36. The channel nibble is masked off below.
    const auto key = static_cast<std::uint8_t>(data1 - 12 * FPianoOctave);
    switch (Event & 0xF0) {
    case NoteOff:
        ReleasePianoKey(key);
        break;
    case NoteOn:
        PressPianoKey(key, AColor);
        // A note-on with velocity 0 counts as a note-off, as MIDI allows: the key is lit and
        // released at once.
        if (data2 == 0) ReleasePianoKey(key);
        break;
    case Controller:
        if (data1 == AllNotesOff) ResetPianoKeys();
        break;
    default:
        break;
    }
}

void TKVPianoKeyboardCore::DoMidiShort(std::uint8_t Event, std::uint8_t data1, std::uint8_t data2)
{
    DoMidiShort(Event, data1, data2, FPianoColor);
}

void TKVPianoKeyboardCore::PlayPianoKey(bool Down, std::int32_t Key)
{
    // Example: octave 2 and key 36 give note 60. The checks come before any lighting, so a refused
    // key neither lights nor reaches OnKeyboard.
    const std::int32_t note = 12 * FPianoOctave + Key;
    if (Key < 0 || Key >= PianoKeyCount || note > 127) return;
    if (Down) {
        PressPianoKey(static_cast<std::uint8_t>(Key), FPianoColor);
        // The intensity is capped at 127, the highest MIDI velocity. A release is always sent with
        // velocity 64.
        if (OnKeyboard) OnKeyboard(NoteOn, static_cast<std::uint8_t>(note), std::min<std::uint8_t>(FPianoIntensity, 127));
    } else {
        ReleasePianoKey(static_cast<std::uint8_t>(Key));
        if (OnKeyboard) OnKeyboard(NoteOff, static_cast<std::uint8_t>(note), ReleaseVelocity);
    }
}

// --- computer keys --------------------------------------------------------------------------

void TKVPianoKeyboardCore::PlayComputerKey(std::uint16_t VirtualKey, std::int32_t Key)
{
    // operator[] creates the entry on the first press, and a key number is recorded only once
    // however often the key repeats.
    std::vector<std::int32_t>& held = FComputerKeysDown[VirtualKey];
    if (std::find(held.begin(), held.end(), Key) == held.end()) held.push_back(Key);
    PlayPianoKey(true, Key);
}

void TKVPianoKeyboardCore::DoPianoKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift)
{
    const std::int32_t n = KeyToNote(Key);
    // A code with no note (-1) is ignored.
    if (n == -1) return;
    // Ctrl and Shift are kept for a release that comes without a recorded press. Example: a key
    // mapped to 36, pressed with Ctrl and Shift, plays 37 and 49.
    FCtrlDown = (Shift & ssCtrl) != 0;
    PlayComputerKey(Key, n + (FCtrlDown ? 1 : 0));
    FShiftDown = (Shift & ssShift) != 0;
    if (FShiftDown) PlayComputerKey(Key, n + 12 + (FCtrlDown ? 1 : 0));
}

void TKVPianoKeyboardCore::DoPianoKeyUp(TObject*, std::uint16_t& Key, TShiftState)
{
    const std::int32_t n = KeyToNote(Key);
    if (n == -1) return;
    auto held = FComputerKeysDown.find(Key);
    if (held != FComputerKeysDown.end()) {
        // The keys are moved out and the entry erased before any release, so the computer key is
        // no longer listed when OnKeyboard runs.
        const std::vector<std::int32_t> keys = std::move(held->second);
        FComputerKeysDown.erase(held);
        for (std::int32_t key : keys) PlayPianoKey(false, key);
        return;
    }
    // A release without a press we saw (the key went down elsewhere): the last press's modifiers.
    PlayPianoKey(false, n + (FCtrlDown ? 1 : 0));
    if (FShiftDown) PlayPianoKey(false, n + 12 + (FCtrlDown ? 1 : 0));
}

std::vector<std::uint16_t> TKVPianoKeyboardCore::ComputerKeysDown() const
{
    std::vector<std::uint16_t> keys;
    for (const auto& [key, notes] : FComputerKeysDown) keys.push_back(key);
    return keys;
}

// --- key maps -------------------------------------------------------------------------------

std::int32_t TKVPianoKeyboardCore::KeyToNote(std::uint16_t VirtualKey) const
{
    // Codes 222 and above have no note.
    return VirtualKey < PianoVirtualKeyCount ? FKeyToNoteList[VirtualKey] : -1;
}

std::string TKVPianoKeyboardCore::NoteToName(std::int32_t Key) const
{
    // An index outside the names list gives an empty string. NoteToName2 holds a second key's name
    // for the same note.
    return Key >= 0 && Key < static_cast<std::int32_t>(FNoteToNameList.size()) ? FNoteToNameList[Key] : std::string();
}

std::string TKVPianoKeyboardCore::NoteToName2(std::int32_t Key) const
{
    return Key >= 0 && Key < static_cast<std::int32_t>(FNoteToNameList2.size()) ? FNoteToNameList2[Key] : std::string();
}

void TKVPianoKeyboardCore::BuildNotesMap()
{
    const std::int32_t offset = KeyMapOffset();
    FKeyToNoteList.fill(-1);
    for (const TKeyLayoutRec& row : KeyLayout) {
        const auto code = static_cast<std::uint32_t>(row.KeyCode);
        // Fixed mode adds 24 to each layout note, and a note of -1 stays -1, so that key plays
        // nothing. Codes are taken unsigned, so a negative code falls outside the map and is
        // skipped.
        if (code < PianoVirtualKeyCount) FKeyToNoteList[code] = row.KeyNote == -1 ? -1 : row.KeyNote + offset;
    }
    // The names lists cover key numbers 0 up to offset + KeyLayoutRows - 1, and only notes
    // 0..KeyLayoutRows - 1 get a name. The first row naming a note fills the first list, and later
    // rows fill the second, the last such row winning.
    FNoteToNameList.assign(offset + KeyLayoutRows, std::string());
    FNoteToNameList2.assign(offset + KeyLayoutRows, std::string());
    for (const TKeyLayoutRec& row : KeyLayout) {
        if (row.KeyNote < 0 || row.KeyNote >= KeyLayoutRows) continue;
        const std::int32_t index = row.KeyNote + offset;
        if (FNoteToNameList[index].empty())
            FNoteToNameList[index] = KeyNameOf(row);
        else
            FNoteToNameList2[index] = KeyNameOf(row);
    }
    // Recorded computer-key presses and lit keys are dropped, because their key numbers may now
    // mean other notes.
    FComputerKeysDown.clear();
    ResetPianoKeys();
}

void TKVPianoKeyboardCore::SetKeyNote(std::int32_t Index, std::int32_t Note)
{
    if (Index < 0 || Index >= KeyLayoutRows) return;
    TKeyLayoutRec& row = KeyLayout[Index];
    row.KeyNote = Note;
    const auto code = static_cast<std::uint32_t>(row.KeyCode);
    // Updates only this one map entry; the name lists stay as BuildNotesMap left them.
    if (code < PianoVirtualKeyCount) FKeyToNoteList[code] = Note == -1 ? -1 : Note + KeyMapOffset();
}

void TKVPianoKeyboardCore::SaveToFile(const std::string& FileName)
{
    const std::vector<std::uint8_t> bytes = KeyLayoutToBytes(KeyLayout);
    // fmCreate replaces any file of that name.
    TFileStream file(FileName, TFileMode::fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    file.Flush();
}

void TKVPianoKeyboardCore::LoadFromFile(const std::string& FileName)
{
    std::error_code error;
    // The error_code overload keeps a failing check from throwing, and such a failure is treated
    // like a missing file.
    if (!std::filesystem::exists(std::filesystem::u8path(FileName), error)) return;
    std::vector<std::uint8_t> bytes(KeyLayoutFileSize);
    std::int64_t read = 0;
    {
        TFileStream file(FileName, TFileMode::fmOpenRead);
        // At most one layout's bytes are read. A shorter file gives a smaller count, which
        // KeyLayoutFromBytes refuses.
        read = file.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    // KeyLayout is assigned only when parsing returns, so a refused file leaves it untouched.
    KeyLayout = KeyLayoutFromBytes(bytes.data(), static_cast<std::size_t>(read), FileName);
    // Every row's code, names included, takes the loaded layout: no key keeps a note or a label
    // of the layout before.
    BuildNotesMap();
}

// --- mouse ----------------------------------------------------------------------------------

void TKVPianoKeyboardCore::ReleaseHeldMouseKey()
{
    if (FMouseOldKey == -1) return;
    const std::int32_t key = FMouseOldKey;
    FMouseOldKey = -1;
    PlayPianoKey(false, key);
}

void TKVPianoKeyboardCore::PaintBoxMouseDown(TMouseButton Button, TShiftState, std::int32_t X, std::int32_t Y)
{
    if (Button != mbLeft) return;
    // A key still held from an earlier press, such as one whose button-up never came, ends first.
    ReleaseHeldMouseKey();
    const TKVPianoGeometry geometry = Geometry();
    const TRect area = geometry.KeysArea();
    if (!PtInRect(area, PointerPosition(X, Y))) return;
    // The cursor is confined as soon as a press lands in the keys area, even where no key lies.
    // Only the button-up or the loss of capture frees it.
    ConfineAndCapture(area);
    FMouseConfined = true;
    const std::int32_t key = geometry.KeyAtPoint(X, Y);
    if (key == -1) return;
    PlayPianoKey(true, key);
    FMouseOldKey = key;
}

void TKVPianoKeyboardCore::PaintBoxMouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y)
{
    // Dragging plays only while the paint box has the capture, the left button is down and a key
    // is held. Moving over a gap or over the same key changes nothing.
    if (!PaintBoxHasCapture() || !(Shift & ssLeft) || FMouseOldKey == -1) return;
    const std::int32_t key = Geometry().KeyAtPoint(X, Y);
    if (key == -1 || key == FMouseOldKey) return;
    PlayPianoKey(false, FMouseOldKey);
    PlayPianoKey(true, key);
    FMouseOldKey = key;
}

void TKVPianoKeyboardCore::PaintBoxMouseUp(TMouseButton Button, TShiftState, std::int32_t, std::int32_t)
{
    if (Button != mbLeft) return;
    // Wherever the button comes up, the note the mouse holds ends and the mouse is set free.
    ReleaseHeldMouseKey();
    // FMouseConfined makes FreeAndRelease run only once for each confinement.
    if (!FMouseConfined) return;
    FMouseConfined = false;
    FreeAndRelease();
}

void TKVPianoKeyboardCore::MouseCaptureLost()
{
    ReleaseHeldMouseKey();
    if (!FMouseConfined) return;
    FMouseConfined = false;
    FreeAndRelease();
}

// --- octave arrows --------------------------------------------------------------------------

void TKVPianoKeyboardCore::OctaveArrowClick(bool Up)
{
    // At the lowest or highest octave SetPianoOctave refuses the step, and OnOctaveChanged still
    // reports the octave as it stands.
    SetPianoOctave(static_cast<std::uint8_t>(Up ? FPianoOctave + 1 : FPianoOctave - 1));
    if (OnOctaveChanged) OnOctaveChanged(FPianoOctave);
}

} // namespace kv
