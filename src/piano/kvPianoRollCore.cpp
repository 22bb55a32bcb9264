#include "piano/kvPianoRollCore.h"

#include "base/Exceptions.h"
#include "midi/kvMidiCommon.h"
#include "midi/kvMidiTicks.h"
#include "piano/kvPaintCommonGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace kv {

namespace {

// Upper bound, in beats, for FHorzMax: the horizontal position counts whole beats, not ticks.
constexpr std::int32_t InitialHorzMax = 16777216;
// The step, in beats, by which a scrub drag past either side of the notes area scrolls the view on
// each mouse move.
constexpr std::int32_t HorzSmallChange = 1;

// The end of the bar of a note-on that no note-off ends: where its track ends it, or, where that
// is not after its start, a 32nd note after it, so that the note can be seen and taken.
std::int32_t UnendedBarEnd(std::int32_t Start, std::int32_t End, std::int32_t PulsesPerQuarter)
{
    if (End > Start) return End;
    // One eighth of a quarter, never under one tick: at 480 pulses per quarter a note-on at 1000
    // with no later end gets 1060; at 4 pulses per quarter 4 / 8 is 0, so it gets 1001.
    const std::int64_t shortest = std::max(1, PulsesPerQuarter / 8);
    // The sum is made in 64 bits and held at the largest 32-bit tick, so a note-on near the end of
    // the tick range cannot wrap to a negative end.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Start} + shortest, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SaturatedTicks(std::int64_t Ticks)
{
    // Holds a 64-bit tick sum at the largest 32-bit tick; callers here pass sums already held at 0
    // or above.
    return static_cast<std::int32_t>(std::min<std::int64_t>(Ticks, std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t PitchWithin(std::int32_t Pitch)
{
    // Keeps a moved pitch inside the MIDI range 0..127: 130 becomes 127 and -3 becomes 0.
    return static_cast<std::uint8_t>(std::clamp(Pitch, 0, 127));
}

} // namespace

// The insert template starts as a default-made event; PaintBoxMouseUp gives it a length whenever
// its length is not positive.
TKVPianoRollCore::TKVPianoRollCore() : FLastNoteRef(std::make_unique<TKVMidiEvent>()) {}

std::unique_ptr<TKVMidiEvent> TKVPianoRollCore::CopyOf(const TKVMidiEvent& Event)
{
    // Assign copies the event's fields into the new event, which the caller then owns.
    auto copy = std::make_unique<TKVMidiEvent>();
    copy->Assign(Event);
    // A copy must not reach into the song: the event it points at may be freed.
    copy->SetRelatedEvent(nullptr);
    return copy;
}

std::unique_ptr<TKVMidiEvent> TKVPianoRollCore::NoteOffFor(const TKVMidiEvent& On)
{
    // A paired note-on sounds off with a copy of its real note-off, so the reported event survives
    // the song's event being freed.
    if (On.RelatedEvent() != nullptr) return CopyOf(*On.RelatedEvent());
    auto off = std::make_unique<TKVMidiEvent>();
    off->SetTrack(On.Track());
    // MIDI note-off status on the note-on's channel: a note-on with status 0x93 gives 0x83. The
    // off velocity is left as a new event has it.
    off->SetEvent(static_cast<std::uint8_t>(0x80 | (On.Event() & 0x0F)));
    off->SetData1(On.Data1());
    return off;
}

void TKVPianoRollCore::Report(TKVMidiEvent* Event)
{
    // Events are reported only with a handler set; callers may pass the get() of an empty pointer,
    // which reports nothing.
    if (OnMidiEvent && Event != nullptr) OnMidiEvent(Event);
}

// --- song -----------------------------------------------------------------------------------

bool TKVPianoRollCore::SongReady() const
{
    // At least one pulse per quarter is required, since tick and beat conversions and
    // UnendedBarEnd divide or scale by it.
    return FMidiFile != nullptr && FMidiFile->FileReady() && FMidiFile->MidiHeader().PulsesPerQuarter >= 1;
}

std::int32_t TKVPianoRollCore::PulsesPerQuarter() const
{
    // Zero without a ready song; Geometry passes this on, and the beat conversions below answer 0
    // in that case.
    return SongReady() ? FMidiFile->MidiHeader().PulsesPerQuarter : 0;
}

void TKVPianoRollCore::SetMidiFile(TKVMidiFile* Value)
{
    // Selection and sounding notes are let go first, while their pointers still belong to the old
    // song and its note-offs can still be reported.
    ClearSelection();
    ReleaseSoundingNotes();
    // The old song's watch ends before the new one begins, so notices from the old song no longer
    // reach this roll.
    FSongWatch.Reset();
    FMidiFile = Value;
    if (Value != nullptr) FSongWatch = Value->Watchers().Watch([this](const TKVSongEdit& Edit) { SongEdited(Edit); });
    // The list holds the song's own events: it is never kept across a change of song.
    FMidiEventList.clear();
    FUnendedEnds.clear();
    NotesChanged();
    // The cursor goes to -1 before the rebuild; when it is already -1 SetCurrentTime does nothing.
    SetCurrentTime(-1);
    RebuildEventList();
    UpdateScrollRanges();
}

void TKVPianoRollCore::SongEdited(const TKVSongEdit& Edit)
{
    // Freeing notices arrive before the events are deleted (DeleteFromTracks sends them first), so
    // pointers are dropped while they are still valid.
    switch (Edit.Change) {
    case scEventsFreeing:
    case scTracksFreeing: LetGoOf(Edit); break;
    case scEventsChanged:
        RebuildEventList();
        // The roll's own moves keep the view where it is; other edits may change the song's range.
        if (Edit.Source != this) UpdateScrollRanges();
        InvalidateRoll();
        break;
    case scTracksReplaced:
        // Replaced tracks invalidate the cursor, the list and the range together, so all three are
        // reset, and the view rescales whatever the source.
        SetCurrentTime(-1);
        RebuildEventList();
        UpdateScrollRanges();
        break;
    }
}

// After a freeing notice the list stays empty until the next rebuild, so no paint or lookup can
// reach a freed event in between.
void TKVPianoRollCore::LetGoOf(const TKVSongEdit& Edit)
{
    // The list must not keep the freed events, even for a moment.
    FMidiEventList.clear();
    FUnendedEnds.clear();
    NotesChanged();
    // Freed tracks may hold any note, so the whole selection and every sounding note are dropped
    // without checking each.
    if (Edit.Change == scTracksFreeing) {
        ClearSelection();
        ReleaseSoundingNotes();
        return;
    }
    // SelectedNotes returns a copy, so DeselectNote can erase from the real list while this loop
    // runs.
    for (TKVMidiEvent* note : SelectedNotes())
        if (Edit.Frees(note)) DeselectNote(note);
    if (Edit.Frees(FAuditionNote)) EndAudition();
    // LitNotes is a copy too; ForgetLitNote reports the stored note-off copy, which is not one of
    // the events being freed.
    for (TKVMidiEvent* note : LitNotes())
        if (Edit.Frees(note)) ForgetLitNote(note);
}

// Entries are appended track by track in event order, so a track's event i sits at first + i in
// FMidiEventList; the unended indices below rely on that.
void TKVPianoRollCore::RebuildEventList()
{
    FMidiEventList.clear();
    FUnendedEnds.clear();
    NotesChanged();
    // Without a ready song the list stays empty and no unended end is kept.
    if (!SongReady()) return;
    std::vector<int> unended;
    for (int t = 0; t < FMidiFile->TrackCount(); ++t) {
        const TMyMidiTrack* track = FMidiFile->GetTrack(t);
        const std::size_t first = FMidiEventList.size();
        unended.clear();
        for (int i = 0; i < track->TrackEventCount(); ++i) {
            TKVMidiEvent* event = track->GetEvent(i);
            FMidiEventList.push_back({event, t});
            // Track-local indices of note-ons that no note-off pairs; only these need a measured
            // end.
            if (event->EventType() == etOn && event->RelatedEvent() == nullptr) unended.push_back(i);
        }
        if (unended.empty()) continue;
        // Measured again at every rebuild: an edit may strike or release the key elsewhere.
        const std::vector<std::int32_t> ends = track->EndsOfUnendedNotes(unended);
        for (std::size_t n = 0; n < unended.size(); ++n) {
            TEntry& entry = FMidiEventList[first + static_cast<std::size_t>(unended[n])];
            // The end is stored both in the entry, for painting, and in FUnendedEnds, for
            // NoteEnd's lookup by event pointer.
            entry.UnendedEnd = UnendedBarEnd(entry.Event->StartTime(), ends[n], PulsesPerQuarter());
            FUnendedEnds[entry.Event] = entry.UnendedEnd;
        }
    }
}

// A paired note ends where its note-off starts; an unended one ends where the last rebuild
// measured it; any other event, or a note-on not in the last rebuild, has no end, and callers
// treat that as "not a drawable note".
std::optional<std::int32_t> TKVPianoRollCore::NoteEnd(const TKVMidiEvent* On) const
{
    if (On == nullptr || On->EventType() != etOn) return std::nullopt;
    if (On->RelatedEvent() != nullptr) return On->RelatedEvent()->StartTime();
    const auto found = FUnendedEnds.find(On);
    if (found == FUnendedEnds.end()) return std::nullopt;
    return found->second;
}

std::int32_t TKVPianoRollCore::BeatsToTicks(double Beats) const
{
    return SongReady() ? kv::BeatsToTicks(PulsesPerQuarter(), Beats) : 0;
}

double TKVPianoRollCore::TicksToBeats(std::int32_t Ticks) const
{
    return SongReady() ? kv::TicksToBeats(PulsesPerQuarter(), Ticks) : 0.0;
}

// --- properties -----------------------------------------------------------------------------

void TKVPianoRollCore::SetInfoText(const std::string& Value)
{
    // Repaints only on a real change of the text.
    if (Value == FInfoText) return;
    FInfoText = Value;
    InvalidateRoll();
}

void TKVPianoRollCore::SetPlayMode(TPlayMode Value)
{
    if (Value == FPlayMode) return;
    FPlayMode = Value;
    // A change of mode drops the selection and every lit note, reporting their note-offs, so
    // nothing chosen or sounding in one mode carries into the next.
    ClearSelection();
    ClearIndications();
    InvalidateRoll();
}

void TKVPianoRollCore::SetQuarterNoteWidth(std::int32_t Value)
{
    // Clamped before the comparison, so a value that clamps to the current width does nothing.
    Value = std::clamp(Value, RollMinQuarterWidth, RollMaxQuarterWidth);
    if (Value == FQuarterNoteWidth) return;
    FQuarterNoteWidth = Value;
    ZoomChanged();
    UpdateScrollRanges();
}

void TKVPianoRollCore::SetQuarterNoteHeight(std::int32_t Value)
{
    // Same clamping rule as the width, within the height bounds.
    Value = std::clamp(Value, RollMinQuarterHeight, RollMaxQuarterHeight);
    if (Value == FQuarterNoteHeight) return;
    FQuarterNoteHeight = Value;
    ZoomChanged();
    UpdateScrollRanges();
}

std::int32_t TKVPianoRollCore::PitchRange() const
{
    if (FMidiFile == nullptr) return RollMinPitchRange;
    // Counted from the song's lowest to highest note inclusive: high 72 and low 60 give 13 rows,
    // raised to RollMinPitchRange when fewer.
    const std::int32_t range = std::int32_t{FMidiFile->GetHighNote()} - FMidiFile->GetLowNote() + 1;
    return std::max(RollMinPitchRange, range);
}

std::int32_t TKVPianoRollCore::AutoRectHeight() const
{
    const TKVPianoRollGeometry g = Geometry();
    const TRect ruler = g.RulerRect(), info = g.InfoRect();
    // The height at which every pitch row of the song fits: ruler, one row per pitch, info strip
    // and scroll bar.
    return RectHeight(ruler) + PitchRange() * NoteRectHeight() + RectHeight(info) + RollScrollBarSize;
}

void TKVPianoRollCore::SetNotePosition(std::int32_t Value)
{
    // The comparison is made before clamping, so an out-of-range value is clamped and applied even
    // when it clamps to the current row.
    if (Value == FNotePosition) return;
    FNotePosition = ClampValue(Value, 0, RollLastRow);
    // Recorded as the user's chosen row, so FitScrollRanges keeps it on top instead of moving the
    // highest note there.
    FVertChosen = FNotePosition;
    SetVertPosition(FNotePosition);
}

void TKVPianoRollCore::SetHorzPosition(std::int32_t Value)
{
    // Kept within 0..FHorzMax; scroll bars and roll are refreshed only on a real change.
    Value = std::clamp(Value, 0, FHorzMax);
    if (Value == FHorzPosition) return;
    FHorzPosition = Value;
    ScrollBarsChanged();
    InvalidateRoll();
}

void TKVPianoRollCore::SetVertPosition(std::int32_t Value)
{
    // Kept within 0..FVertMax, with the same refresh rule as the horizontal position.
    Value = std::clamp(Value, 0, FVertMax);
    if (Value == FVertPosition) return;
    FVertPosition = Value;
    ScrollBarsChanged();
    InvalidateRoll();
}

void TKVPianoRollCore::ScrollBarScrolled(bool Vertical, std::int32_t Position)
{
    if (Vertical) {
        SetVertPosition(Position);
        // Only a vertical scroll records a chosen row; a horizontal scroll leaves the row choice
        // as it was.
        FVertChosen = FVertPosition;
    } else {
        SetHorzPosition(Position);
    }
    // FNotePosition follows the vertical position after either kind of scroll.
    FNotePosition = FVertPosition;
    InvalidateRoll();
}

void TKVPianoRollCore::MouseWheel(bool Down)
{
    // One row per wheel notch; down raises the position, showing lower rows.
    SetVertPosition(FVertPosition + (Down ? 1 : -1));
    FVertChosen = FVertPosition;
    InvalidateRoll();
}

void TKVPianoRollCore::ResetZoom()
{
    const std::int32_t notesHeight = RectHeight(Geometry().NotesRect());
    // The row height that fits PitchRange rows into the notes area: with 400 pixels and a range of
    // 38, 400 / 38 is 10, less 2 is 8, then clamped by SetQuarterNoteHeight.
    SetQuarterNoteHeight(notesHeight / PitchRange() - 2);
    SetQuarterNoteWidth(RollDefaultQuarterWidth);
    // Called again to drop any chosen row, so the highest note returns to the top at the new zoom.
    UpdateScrollRanges();
}

void TKVPianoRollCore::SetPaintBoxSize(std::int32_t Width, std::int32_t Height)
{
    if (Width == FWidth && Height == FHeight) return;
    FWidth = Width;
    FHeight = Height;
    // Ranges made for another size would hide the song: a roll made shorter after its song was
    // set kept a position that showed only rows above the song's notes.
    FitScrollRanges();
}

TKVPianoRollGeometry TKVPianoRollCore::Geometry() const
{
    // A snapshot of the current size, zoom and positions; a copy held across a change no longer
    // matches the roll.
    TKVPianoRollGeometry g;
    g.Width = FWidth;
    g.Height = FHeight;
    g.QuarterNoteWidth = FQuarterNoteWidth;
    g.QuarterNoteHeight = FQuarterNoteHeight;
    g.PulsesPerQuarter = PulsesPerQuarter();
    g.HorzPosition = FHorzPosition;
    g.VertPosition = FVertPosition;
    return g;
}

TRect TKVPianoRollCore::GetNoteRect(const TKVMidiEvent* Event) const
{
    const std::optional<std::int32_t> end = NoteEnd(Event);
    // Events with no end, such as note-offs or notes unknown to the last rebuild, get an empty
    // rectangle.
    if (!end) return {};
    return Geometry().NoteRect(Event->StartTime(), *end, Event->Data1());
}

void TKVPianoRollCore::UpdateScrollRanges()
{
    if (FMidiFile == nullptr) return;
    // Forgetting the chosen row sends the song's highest note to the top row again; without a
    // ready song the choice is kept.
    if (SongReady()) FVertChosen = -1;
    FitScrollRanges();
}

void TKVPianoRollCore::FitScrollRanges()
{
    if (FMidiFile == nullptr) return;
    const TKVPianoRollGeometry g = Geometry();
    if (SongReady()) {
        // Rows that do not fit the notes area: with RollRowCount rows and 40 fitting, the last
        // position is RollRowCount - 40, and 0 when all fit.
        FVertMax = std::max(0, RollRowCount - RectHeight(g.NotesRect()) / g.RowPitch());
        // The song's highest note moves to the top row, or the row the user chose stays there, as
        // far as the range allows.
        const std::int32_t wanted = FVertChosen < 0 ? RollLastRow - FMidiFile->GetHighNote() : FVertChosen;
        FVertPosition = std::clamp(wanted, 0, FVertMax);
    }
    // The last position shows the song's end in the middle of the notes area.
    const std::int64_t endTicks = std::int64_t{FMidiFile->MidiLength()} - g.PixelsToTicks(RectWidth(g.NotesRect()) / 2);
    const double beats = TicksToBeats(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(endTicks, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    // Example: a 9600-tick song with half the notes area worth 960 ticks ends at 8640 ticks, which
    // at 480 pulses per quarter is 18 beats, so FHorzMax is 18; a song shorter than half the area
    // gives a negative end, held at 0.
    FHorzMax = static_cast<std::int32_t>(std::clamp(std::ceil(beats), 0.0, double{InitialHorzMax}));
    // The current position is pulled into the new range rather than reset.
    FHorzPosition = std::clamp(FHorzPosition, 0, FHorzMax);
    ScrollBarsChanged();
    InvalidateRoll();
}

// --- play cursor and lighting ---------------------------------------------------------------

void TKVPianoRollCore::SetCurrentTime(std::int32_t Value)
{
    if (Value == FCurrentTime) return;
    // A time set here is the owner's cursor; SetScrubTime marks the user's.
    FCurrentTime = Value;
    FCursorPlacedByUser = false;
    // The beat at the right edge of the view: with an 800-pixel notes area, quarter width 40 and
    // position 10, 800 / 40 + 10 is 30.
    const double last = static_cast<double>(RectWidth(Geometry().NotesRect())) / FQuarterNoteWidth + FHorzPosition;
    const double cursor = TicksToBeats(Value);
    // A cursor off either side of the view scrolls it so the cursor's whole beat is at the left: a
    // cursor at 31.5 beats with the edge at 30 sets position 31.
    if (cursor > last || FHorzPosition > cursor) SetHorzPosition(static_cast<std::int32_t>(std::trunc(cursor)));
    // Notes the cursor has left stop sounding before the cursor is repainted.
    ReleaseLitNotesAwayFrom(FCurrentTime);
    InvalidateCursor();
}

void TKVPianoRollCore::ReleaseLitNote(std::size_t Index)
{
    std::unique_ptr<TKVMidiEvent> off;
    {
        std::lock_guard lock(FCriticalSection);
        // An index past the list is ignored.
        if (Index >= FIndicationNoteList.size()) return;
        off = std::move(FIndicationNoteList[Index].OffCopy);
        FIndicationNoteList.erase(FIndicationNoteList.begin() + static_cast<std::ptrdiff_t>(Index));
    }
    Report(off.get());
}

void TKVPianoRollCore::ReleaseLitNotesAwayFrom(std::int32_t Time)
{
    // Walks from the back so that erasing an entry does not shift the ones still to visit.
    for (std::size_t i = FIndicationNoteList.size(); i-- > 0;) {
        // Skips indexes past the list if it has shrunk since the loop began.
        if (i >= FIndicationNoteList.size()) continue;
        const TKVMidiEvent* on = FIndicationNoteList[i].On;
        const std::optional<std::int32_t> end = NoteEnd(on);
        // A note whose end can no longer be found is released too, as is one the time lies outside
        // of.
        if (!end || !ValueInRange(Time, on->StartTime(), *end)) ReleaseLitNote(i);
    }
}

void TKVPianoRollCore::LightNote(const TKVRollNote& Note)
{
    // A note already lit is not lit again, so a note under the cursor on every paint sounds once.
    if (std::any_of(FIndicationNoteList.begin(), FIndicationNoteList.end(),
                    [&](const TLitNote& l) { return l.On == Note.On; }))
        return;
    {
        std::lock_guard lock(FCriticalSection);
        // The note-off copy is made now, while the note-on is known to be in the song, and
        // reported at release.
        FIndicationNoteList.push_back({Note.On, NoteOffFor(*Note.On)});
    }
    Report(Note.On);
}

void TKVPianoRollCore::ClearIndications()
{
    // Clearing also hands the cursor back to the owner; each note is released from the last,
    // reporting its note-off.
    FCursorPlacedByUser = false;
    while (!FIndicationNoteList.empty()) ReleaseLitNote(FIndicationNoteList.size() - 1);
}

void TKVPianoRollCore::ForgetLitNote(const TKVMidiEvent* Event)
{
    // Stops at the first match; LightNote never adds a note twice.
    for (std::size_t i = 0; i < FIndicationNoteList.size(); ++i)
        if (FIndicationNoteList[i].On == Event) {
            ReleaseLitNote(i);
            return;
        }
}

std::vector<TKVMidiEvent*> TKVPianoRollCore::LitNotes()
{
    // The copy lets callers walk the lit notes while releases change the list.
    std::lock_guard lock(FCriticalSection);
    std::vector<TKVMidiEvent*> notes;
    for (const auto& lit : FIndicationNoteList) notes.push_back(lit.On);
    return notes;
}

void TKVPianoRollCore::Clear()
{
    ClearSelection();
    ClearIndications();
}

void TKVPianoRollCore::ReleaseSoundingNotes()
{
    // Everything that may still sound is silenced: the audition and every lit note, each with its
    // note-off.
    EndAudition();
    ClearIndications();
}

// --- audition -------------------------------------------------------------------------------

void TKVPianoRollCore::StartAudition(TKVMidiEvent* Event)
{
    // Any earlier audition ends first, so at most one note is auditioned.
    EndAudition();
    // Only note-ons with an end can be auditioned; others leave nothing sounding.
    if (!NoteEnd(Event)) return;
    FAuditionNote = Event;
    FAuditionOff = NoteOffFor(*Event);
    Report(Event);
}

void TKVPianoRollCore::EndAudition()
{
    // With no audition running FAuditionOff is empty and nothing is reported; the pointer is moved
    // out first, so a second call finds it empty.
    FAuditionNote = nullptr;
    const std::unique_ptr<TKVMidiEvent> off = std::move(FAuditionOff);
    Report(off.get());
}

// The template's track, channel and length are what the next inserted note copies.
void TKVPianoRollCore::TakeTemplate(const TKVMidiEvent& Event)
{
    FLastNoteRef = CopyOf(Event);
    // A note that no note-off ends is as long as the roll draws it.
    if (Event.RelatedEvent() == nullptr)
        if (const std::optional<std::int32_t> end = NoteEnd(&Event))
            FLastNoteRef->SetTimeLength(SubTicks(*end, Event.StartTime()));
}

// --- selection ------------------------------------------------------------------------------

bool TKVPianoRollCore::AddToSelection(TKVMidiEvent* Event)
{
    // Returns whether the list changed, so callers raise OnSelectionChange only on a real change;
    // a note already selected is not added twice.
    std::lock_guard lock(FCriticalSection);
    if (std::find(FSelectNoteList.begin(), FSelectNoteList.end(), Event) != FSelectNoteList.end()) return false;
    FSelectNoteList.push_back(Event);
    return true;
}

bool TKVPianoRollCore::RemoveFromSelection(TKVMidiEvent* Event)
{
    std::lock_guard lock(FCriticalSection);
    auto it = std::find(FSelectNoteList.begin(), FSelectNoteList.end(), Event);
    if (it == FSelectNoteList.end()) return false;
    FSelectNoteList.erase(it);
    return true;
}

void TKVPianoRollCore::SelectNote(TKVMidiEvent* Event)
{
    KV_ASSERT(Event != nullptr, "Assertion failure");
    if (AddToSelection(Event) && OnSelectionChange)
        OnSelectionChange(static_cast<std::int32_t>(FSelectNoteList.size()), Event);
}

void TKVPianoRollCore::DeselectNote(TKVMidiEvent* Event)
{
    KV_ASSERT(Event != nullptr, "Assertion failure");
    if (RemoveFromSelection(Event) && OnSelectionChange)
        OnSelectionChange(static_cast<std::int32_t>(FSelectNoteList.size()), Event);
}

void TKVPianoRollCore::ClearSelection()
{
    // Clearing also drops the rubber band, and OnSelectionChange fires with 0 and null even when
    // nothing was selected.
    FSelectMouseRect = {};
    FSelectNoteList.clear();
    if (OnSelectionChange) OnSelectionChange(0, nullptr);
}

std::vector<TKVMidiEvent*> TKVPianoRollCore::SelectedNotes()
{
    std::lock_guard lock(FCriticalSection);
    return FSelectNoteList;
}

// With the button up the selection follows the pointer: only the hovered note stays selected.
// While a band exists, notes with a corner in it are selected; that test runs second, so when both
// apply the band decides.
void TKVPianoRollCore::UpdateHoverSelection(TKVMidiEvent* Event, const TRect& NoteRect, bool Hovered)
{
    if (!FMouseDownL) {
        if (Hovered)
            SelectNote(Event);
        else
            DeselectNote(Event);
    }
    if (!IsRectEmpty(FSelectMouseRect)) {
        if (AnyCornerInRect(NoteRect, FSelectMouseRect))
            SelectNote(Event);
        else
            DeselectNote(Event);
    }
}

void TKVPianoRollCore::SetPointerShape(TRollPointerShape Shape)
{
    // Listeners are told only on a real change of shape.
    if (Shape == FPointerShape) return;
    FPointerShape = Shape;
    PointerShapeChanged();
}

void TKVPianoRollCore::ChooseMoveType(const TPoint& P)
{
    // With nothing selected and the button up, a drag draws a band.
    if (FSelectNoteList.empty() && !FMouseDownL) {
        SetPointerShape(rpDefault);
        FMoveType = mtSelect;
    }
    // While the button is down the move type chosen at the press holds for the whole drag.
    if (FMouseDownL) return;
    for (TKVMidiEvent* note : SelectedNotes()) {
        const TRect r = GetNoteRect(note);
        if (IsRectEmpty(r)) continue;
        // Within 2 pixels of a selected note's right edge a drag sets its length; inside it, a
        // drag moves it. The last selected note that matches decides, and with none matching the
        // previous type stays.
        if (PointNearSegment(P, {r.Right, r.Top}, {r.Right, r.Bottom}, 2)) {
            SetPointerShape(rpSizeWE);
            FMoveType = mtLength;
        } else if (PtInRect(r, P)) {
            SetPointerShape(rpHand);
            FMoveType = mtPosition;
        }
    }
}

// --- painting decisions ---------------------------------------------------------------------

std::vector<TKVRollNote> TKVPianoRollCore::VisibleNotes() const
{
    if (!SongReady()) return {};
    const TKVPianoRollGeometry g = Geometry();
    // The window runs from the view's first tick over as many ticks as the notes area shows.
    const std::int64_t first = g.StartTicks();
    return VisibleNotes(first, first + g.VisibleTicks());
}

std::vector<TKVRollNote> TKVPianoRollCore::VisibleNotes(std::int64_t From, std::int64_t To) const
{
    std::vector<TKVRollNote> notes;
    if (!SongReady()) return notes;
    const TKVPianoRollGeometry g = Geometry();
    const TRect area = g.NotesRect();
    if (IsRectEmpty(area)) return notes;
    const std::int64_t first = g.StartTicks();
    const std::int64_t last = first + g.VisibleTicks();
    // The index is rebuilt only when marked stale, on the first query after the list changed.
    if (FNoteIndexStale) {
        FNoteIndex.Rebuild(FMidiEventList);
        FNoteIndexStale = false;
    }
    for (const std::size_t position : FNoteIndex.Meeting(From, To)) {
        // Positions past the list are skipped.
        if (position >= FMidiEventList.size()) continue;
        const TEntry& entry = FMidiEventList[position];
        const TKVMidiEvent& on = *entry.Event;
        const std::optional<std::int32_t> end = RollNoteEnd(entry);
        if (!end) continue;
        // The test is on ticks, before any rectangle is made.
        if (on.StartTime() > last || *end < first) continue;
        if (on.StartTime() > To || *end < From) continue;
        notes.push_back({entry.Event, on.RelatedEvent(), entry.TrackIndex, g.NoteRect(on.StartTime(), *end, on.Data1()), *end});
    }
    return notes;
}

std::vector<TRect> TKVPianoRollCore::VisibleNoteRectsAt(std::int32_t Time) const
{
    std::vector<TRect> rects;
    if (!SongReady()) return rects;
    const TKVPianoRollGeometry g = Geometry();
    if (IsRectEmpty(g.NotesRect())) return rects;
    const std::int64_t first = g.StartTicks();
    const std::int64_t last = first + g.VisibleTicks();
    // A time outside the view has no visible bars, so no index lookup is made.
    if (Time < first || Time > last) return rects;
    if (FNoteIndexStale) {
        FNoteIndex.Rebuild(FMidiEventList);
        FNoteIndexStale = false;
    }
    for (const std::size_t position : FNoteIndex.Meeting(Time, Time)) {
        if (position >= FMidiEventList.size()) continue;
        const TEntry& entry = FMidiEventList[position];
        const TKVMidiEvent& on = *entry.Event;
        const std::optional<std::int32_t> end = RollNoteEnd(entry);
        // Only bars that the time lies within are returned, among the index's candidates.
        if (!end || !ValueInRange(Time, on.StartTime(), *end)) continue;
        rects.push_back(g.NoteRect(on.StartTime(), *end, on.Data1()));
    }
    return rects;
}

const TKVMidiEvent* TKVPianoRollCore::TopmostNoteAt(const std::vector<TKVRollNote>& Notes, const TPoint& P)
{
    // The notes are drawn in this order: where bars overlap (a key struck again while it sounds,
    // the same note in two tracks), the last one is seen.
    const auto under = std::find_if(Notes.rbegin(), Notes.rend(), [&](const TKVRollNote& Note) { return PtInRect(Note.Rect, P); });
    return under == Notes.rend() ? nullptr : under->On;
}

std::vector<TKVRollNote> TKVPianoRollCore::PaintPass()
{
    // Without a song the pass still runs, over an empty window, so play-mode releases still
    // happen.
    if (!SongReady()) return PaintPass(0, 0);
    const TKVPianoRollGeometry g = Geometry();
    const std::int64_t first = g.StartTicks();
    return PaintPass(first, first + g.VisibleTicks());
}

std::vector<TKVRollNote> TKVPianoRollCore::PaintPass(std::int64_t From, std::int64_t To)
{
    if (FPlayMode == pmPlay) {
        // Releasing before lighting means every note still lit lies under the cursor.
        ReleaseLitNotesAwayFrom(FCurrentTime);
        // The notes still lit all lie under the cursor: only the notes under it can light up.
        for (const TKVRollNote& note : VisibleNotes(FCurrentTime, FCurrentTime)) LightNote(note);
        // In play mode the pass returns the notes meeting From..To.
        return VisibleNotes(From, To);
    }
    // Other modes work on the whole view: the topmost note under the pointer is selected and the
    // rest are deselected, then the move type is chosen from the new selection.
    std::vector<TKVRollNote> notes = VisibleNotes();
    const TPoint p = PointerPosition();
    const TKVMidiEvent* hovered = TopmostNoteAt(notes, p);
    for (const TKVRollNote& note : notes) UpdateHoverSelection(note.On, note.Rect, note.On == hovered);
    ChooseMoveType(p);
    return notes;
}

// --- edits ----------------------------------------------------------------------------------

TMyMidiTrack* TKVPianoRollCore::TrackHolding(const TKVMidiEvent* Event) const
{
    // Found by a linear search of the event list; an event not in the list, for instance while it
    // is empty after a freeing notice, has no track.
    if (FMidiFile == nullptr) return nullptr;
    for (const TEntry& entry : FMidiEventList)
        if (entry.Event == Event) return FMidiFile->GetTrack(entry.TrackIndex);
    return nullptr;
}

void TKVPianoRollCore::TrackChanged(TMyMidiTrack* Track, bool Rebuild)
{
    NotesChanged();
    // Within a batch each track is gathered once and the rescale wish is ORed, all to be done in
    // FinishBatch; outside one, the track is re-timed and the watchers are told at once.
    if (FBatch) {
        if (std::find(FBatchTracks.begin(), FBatchTracks.end(), Track) == FBatchTracks.end())
            FBatchTracks.push_back(Track);
        FBatchRebuild = FBatchRebuild || Rebuild;
        return;
    }
    Track->UpdateDeltaTime();
    EditDone(Rebuild);
}

void TKVPianoRollCore::FinishBatch()
{
    FBatch = false;
    // Each touched track has its delta times updated once, however many of its notes moved.
    for (TMyMidiTrack* track : FBatchTracks) track->UpdateDeltaTime();
    const bool touched = !FBatchTracks.empty();
    FBatchTracks.clear();
    const bool rescale = std::exchange(FBatchRebuild, false);
    // Watchers are told only when something changed, and the view rescales when any edit in the
    // batch asked for it.
    if (touched) EditDone(rescale);
}

void TKVPianoRollCore::EditDone(bool Rescale)
{
    // The player, the event list and the roll's own list follow the re-sorted tracks.
    if (FMidiFile != nullptr) FMidiFile->Watchers().EventsChanged(this);
    if (Rescale) UpdateScrollRanges();
}

void TKVPianoRollCore::DeleteFromTracks(const std::vector<std::vector<TKVMidiEvent*>>& ByTrack)
{
    // ByTrack is indexed by track; each note-on is announced with its paired note-off.
    std::vector<const TKVMidiEvent*> freed;
    for (const auto& notes : ByTrack)
        for (const TKVMidiEvent* note : notes) {
            freed.push_back(note);
            if (note->RelatedEvent() != nullptr) freed.push_back(note->RelatedEvent());
        }
    if (freed.empty()) return;
    // The freeing notice goes out before any deletion, so every holder, this roll included through
    // LetGoOf, drops its pointers while they are still valid.
    FMidiFile->Watchers().EventsFreeing(freed, this);
    for (std::size_t t = 0; t < ByTrack.size(); ++t) {
        if (ByTrack[t].empty()) continue;
        TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
        track->DelEvents(ByTrack[t]);
        track->UpdateDeltaTime();
    }
    // Deleting always refits the range, since the song's length or pitch span may shrink.
    EditDone(true);
}

void TKVPianoRollCore::InsertNote(std::uint8_t Track, std::uint8_t Channel, std::int32_t X, std::int32_t Y,
                                  std::int32_t Length)
{
    if (!SongReady() || FMidiFile->TrackCount() == 0) return;
    const TKVPianoRollGeometry g = Geometry();
    // Rows above pitch 127 or below 0 give an out-of-range pitch and nothing is inserted.
    const std::int32_t pitch = g.PitchOfY(Y);
    if (pitch < 0 || pitch > 127) return; // the rows above pitch 127 hold no notes
    // A track number past the song goes to its last track: track 5 in a three-track song becomes
    // track 2.
    const int trackIndex = std::min<int>(Track, FMidiFile->TrackCount() - 1);
    TMyMidiTrack* track = FMidiFile->GetTrack(trackIndex);
    // A click left of the first tick starts the note at tick 0.
    const std::int32_t start = std::max(0, g.TimeOfX(X));

    auto on = std::make_unique<TKVMidiEvent>();
    auto off = std::make_unique<TKVMidiEvent>();
    on->SetTrack(static_cast<std::uint8_t>(trackIndex));
    // MIDI note-on status on the template's channel: channel 3 gives 0x93, and its note-off below
    // 0x83.
    on->SetEvent(static_cast<std::uint8_t>(0x90 + (Channel & 0x0F)));
    on->SetData1(static_cast<std::uint8_t>(pitch));
    on->SetData2(RollInsertVelocity);
    on->SetStartTime(start);
    on->SetTimeLength(Length);
    off->SetTrack(static_cast<std::uint8_t>(trackIndex));
    off->SetEvent(static_cast<std::uint8_t>(0x80 + (Channel & 0x0F)));
    off->SetData1(static_cast<std::uint8_t>(pitch));
    off->SetData2(RollInsertOffVelocity);
    // The note-off's time is held at the largest 32-bit tick rather than wrapping.
    off->SetStartTime(static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{start} + Length, std::numeric_limits<std::int32_t>::max())));
    // The pointer is taken before ownership moves to the track.
    TKVMidiEvent* inserted = on.get();
    track->AddEvent(std::move(on), std::move(off));
    TakeTemplate(*inserted);
    // A new note may lengthen the song or widen its pitch span, so the range is refitted.
    TrackChanged(track, true);
}

std::int32_t TKVPianoRollCore::RowsWithinRange(std::int32_t Rows) const
{
    // The whole selection moves by the same rows, limited so that no note leaves 0..127.
    for (const TKVMidiEvent* note : FSelectNoteList) {
        // Example: pitches 60 and 120 with Rows 10 give min(10, 67, 7) = 7; Rows -70 with pitch 60
        // gives -60.
        Rows = std::min(Rows, 127 - std::int32_t{note->Data1()});
        Rows = std::max(Rows, -std::int32_t{note->Data1()});
    }
    return Rows;
}

void TKVPianoRollCore::MoveNote(TKVMidiEvent* Event, TMoveType Kind, std::int32_t X, std::int32_t Y)
{
    // At least one pixel per row, so a zero row height cannot divide by zero.
    const std::int32_t p = std::max(1, NoteRectHeight());
    // Rows count upward from the press point and truncate toward zero: with 10-pixel rows, moving
    // up 25 pixels gives 2 rows.
    MoveNoteBy(Event, Kind, PixelsToTicks(std::int64_t{X} - FOldPoint.X), (FOldPoint.Y - Y) / p);
}

void TKVPianoRollCore::MoveNoteBy(TKVMidiEvent* Event, TMoveType Kind, std::int32_t Ticks, std::int32_t Rows)
{
    if (Event == nullptr) return;
    TKVMidiEvent* off = Event->RelatedEvent();
    const std::optional<std::int32_t> end = NoteEnd(Event);
    if (Kind == mtPosition) {
        // A moved note leaves the selection; an auditioned one stops sounding before its pitch
        // changes.
        RemoveFromSelection(Event);
        if (Event == FAuditionNote) EndAudition(); // the audition ends at the old pitch
    }
    TMyMidiTrack* track = TrackHolding(Event);
    // The end and track are read before any change; a note with neither is left as it is.
    if (!end || track == nullptr) return;
    // Example: start 100, end 220 and Ticks -150 give start 0 and end max(0 + RollMinNoteLength,
    // 70).
    const std::int64_t newStart = std::max<std::int64_t>(0, std::int64_t{Event->StartTime()} + Ticks);
    const std::int64_t newEnd = std::max(newStart + RollMinNoteLength, std::int64_t{*end} + Ticks);
    const std::uint8_t pitch = PitchWithin(std::int32_t{Event->Data1()} + Rows);
    if (off == nullptr) {
        // A note that no note-off ends moves as its note-on alone; its end is measured again
        // where it lands. Stretched, it gets a note-off of its own, and is a note like any other.
        if (Kind == mtPosition) {
            Event->SetData1(pitch);
            Event->SetStartTime(SaturatedTicks(newStart));
        } else if (Kind == mtLength) {
            // The new note-off falls at least RollMinNoteLength after the unchanged start.
            EndUnendedNote(Event, *track, SaturatedTicks(std::max(std::int64_t{Event->StartTime()} + RollMinNoteLength, newEnd)));
            return;
        }
        // No rebuild is asked for: the note-on's new place gets its end measured again when the
        // list is rebuilt.
        TrackChanged(track, false);
        return;
    }
    if (Kind == mtPosition) {
        Event->SetData1(pitch);
        off->SetData1(pitch);
        Event->SetStartTime(SaturatedTicks(newStart));
        off->SetStartTime(std::max(off->StartTime(), SaturatedTicks(newEnd)));
    } else if (Kind == mtLength) {
        // A length drag moves only the note-off, never to less than RollMinNoteLength after the
        // start.
        off->SetStartTime(SaturatedTicks(std::max(std::int64_t{Event->StartTime()} + RollMinNoteLength, newEnd)));
    }
    // The note-on's stored length is taken again from the pair.
    Event->SetTimeLength(SubTicks(off->StartTime(), Event->StartTime()));
    TrackChanged(track, false);
}

void TKVPianoRollCore::EndUnendedNote(TKVMidiEvent* Event, TMyMidiTrack& Track, std::int32_t End)
{
    // The note-off uses the note-on's track, channel and pitch, at the given tick.
    auto off = std::make_unique<TKVMidiEvent>();
    off->SetTrack(Event->Track());
    off->SetEvent(static_cast<std::uint8_t>(0x80 | (Event->Event() & 0x0F)));
    off->SetData1(Event->Data1());
    off->SetData2(RollInsertOffVelocity);
    off->SetStartTime(End);
    off->SetTimeLength(TKVMidiEvent::PairedOffMarker);
    TKVMidiEvent* made = off.get();
    Track.AddEvent(std::move(off));
    // The note-on is paired with the new note-off, so from now on NoteEnd reads the note-off's
    // time.
    Event->SetRelatedEvent(made);
    Event->SetTimeLength(SubTicks(End, Event->StartTime()));
    // An event more: the list and the song's range follow.
    TrackChanged(&Track, true);
}

void TKVPianoRollCore::DeleteNote(TKVMidiEvent* Event)
{
    if (Event == nullptr) return;
    // A null event deletes nothing; any other goes through DeleteNotes, which first finds its
    // track.
    DeleteNotes({Event});
}

// --- mouse ----------------------------------------------------------------------------------

void TKVPianoRollCore::SetScrubTime(std::int32_t X)
{
    // Notes lit under the owner's cursor are lit again under the user's, so that they are reported
    // as the user's.
    if (!FCursorPlacedByUser) ClearIndications();
    FCurrentTime = Geometry().TimeOfX(X);
    FCursorPlacedByUser = true;
    // Notes the scrubbed cursor has left stop; the next play-mode paint lights those under it.
    ReleaseLitNotesAwayFrom(FCurrentTime);
}

void TKVPianoRollCore::PaintBoxMouseDown(TMouseButton Button, TShiftState, std::int32_t X, std::int32_t Y)
{
    // The pointer position is read from FLastMouse, so it is stored before anything else.
    FLastMouse = {X, Y};
    const TPoint p = PointerPosition();
    if (Button == mbRight) {
        FMouseDownR = true;
        // A right press drops the selection; a right release in insert mode may then delete a
        // single note.
        ClearSelection();
        InvalidateRoll();
        return;
    }
    if (Button != mbLeft) return;
    FMouseDownL = true;
    // The press point is where the drag deltas of ApplyRelease and the band are measured from.
    FOldPoint = p;
    const TRect notesArea = Geometry().NotesRect();
    if (FSelectNoteList.size() == 1) {
        TKVMidiEvent* note = FSelectNoteList.front();
        TakeTemplate(*note);
        // A single selected note becomes the insert template and sounds, unless the press is to
        // set its length.
        if (FMoveType != mtLength) StartAudition(note);
    }
    if (!FSelectNoteList.empty() && PtInRect(notesArea, p)) {
        // With a selection, a press in the notes area keeps the pointer there until EndDrag frees
        // it.
        ConfineAndCapture(notesArea);
        FConfined = true;
    }
    // A press outside the existing band starts afresh with no selection.
    if (!IsRectEmpty(FSelectMouseRect) && !PtInRect(FSelectMouseRect, p)) ClearSelection();
    // With nothing selected, the press places the user's cursor.
    if (FSelectNoteList.empty()) SetScrubTime(X);
    InvalidateRoll();
}

void TKVPianoRollCore::PaintBoxMouseMove(TShiftState, std::int32_t X, std::int32_t Y)
{
    FLastMouse = {X, Y};
    if (PaintBoxHasCapture()) {
        const TPoint p = PointerPosition();
        const TKVPianoRollGeometry g = Geometry();
        const TRect notesArea = g.NotesRect();
        // In play mode a captured drag scrubs the cursor over the notes or keys, and scrolls a
        // step each move while the pointer is past either side.
        if (FPlayMode == pmPlay) {
            if (PtInRect(notesArea, p) || PtInRect(g.KeyColumnRect(), p)) SetScrubTime(X);
            if (p.X > notesArea.Right) SetHorzPosition(FHorzPosition + HorzSmallChange);
            if (p.X < notesArea.Left) SetHorzPosition(FHorzPosition - HorzSmallChange);
        }
        // The band runs from the press point to the pointer, kept to the notes area.
        if (FMoveType == mtSelect) FSelectMouseRect = BandRect(FOldPoint, p, notesArea);
    }
    InvalidateRoll();
}

void TKVPianoRollCore::ApplyRelease(std::int32_t X, std::int32_t Y)
{
    // The copy is worked on, since moves and deletes change the selection.
    const std::vector<TKVMidiEvent*> selection = SelectedNotes();
    if (selection.empty()) return;
    if (FPlayMode == pmDelete) {
        // Delete mode removes the selection in reverse order.
        DeleteNotes({selection.rbegin(), selection.rend()});
    } else if (FPlayMode == pmEdit || FPlayMode == pmInsert) {
        const std::int32_t p = std::max(1, NoteRectHeight());
        // Deltas are computed once for the whole selection, and the rows are limited so that no
        // selected note leaves 0..127.
        const std::int32_t ticks = PixelsToTicks(std::int64_t{X} - FOldPoint.X);
        const std::int32_t rows = RowsWithinRange((FOldPoint.Y - Y) / p);
        // The moves are batched so that each track is re-timed and the watchers told once; on an
        // exception the batch is still finished before it is passed on.
        FBatch = true;
        try {
            for (auto it = selection.rbegin(); it != selection.rend(); ++it) MoveNoteBy(*it, FMoveType, ticks, rows);
        } catch (...) {
            FinishBatch();
            throw;
        }
        FinishBatch();
    }
    // Position moves take notes out of the selection; a single note left becomes the template.
    if (FSelectNoteList.size() == 1) TakeTemplate(*FSelectNoteList.front());
}

void TKVPianoRollCore::DeleteNotes(const std::vector<TKVMidiEvent*>& Notes)
{
    if (FMidiFile == nullptr) return;
    std::unordered_map<const TKVMidiEvent*, std::int32_t> holder;
    // Maps each event in the list to its track, so each note is deleted from the track that holds
    // it.
    for (const TEntry& entry : FMidiEventList) holder.emplace(entry.Event, entry.TrackIndex);
    std::vector<std::vector<TKVMidiEvent*>> byTrack(static_cast<std::size_t>(FMidiFile->TrackCount()));
    for (TKVMidiEvent* note : Notes) {
        // A note the song no longer holds is only let go of.
        RemoveFromSelection(note);
        const auto found = holder.find(note);
        // Only notes found in a track of the song are deleted.
        if (found != holder.end() && found->second < FMidiFile->TrackCount())
            byTrack[static_cast<std::size_t>(found->second)].push_back(note);
    }
    DeleteFromTracks(byTrack);
}

void TKVPianoRollCore::PaintBoxMouseUp(TMouseButton Button, TShiftState, std::int32_t X, std::int32_t Y)
{
    FLastMouse = {X, Y};
    const TPoint p = PointerPosition();
    if (Button == mbRight) {
        // In insert mode a right click deletes the one selected note.
        if (FPlayMode == pmInsert && FSelectNoteList.size() == 1) DeleteNote(FSelectNoteList.front());
        FMouseDownR = false;
        InvalidateRoll();
        return;
    }
    if (Button != mbLeft) return;
    try {
        if (FSelectNoteList.empty()) {
            // An insert needs nothing selected, no movement since the press, and a release inside
            // the notes area.
            if (FPlayMode == pmInsert && p == FOldPoint && PtInRect(Geometry().NotesRect(), p)) {
                // A template without a positive length gets RollDefaultQuarterWidth pixels' worth
                // of ticks at the current zoom.
                if (FLastNoteRef->TimeLength() <= 0) FLastNoteRef->SetTimeLength(PixelsToTicks(RollDefaultQuarterWidth));
                InsertNote(FLastNoteRef->Track(), FLastNoteRef->Event() & 0x0F, X, Y, FLastNoteRef->TimeLength());
            }
        } else {
            ApplyRelease(X, Y);
        }
    } catch (...) {
        // The drag ends even when the edit throws, so the pointer is never left confined or a note
        // left sounding.
        EndDrag();
        throw;
    }
    EndDrag();
}

void TKVPianoRollCore::EndDrag()
{
    // Wherever the button is released, nothing stays sounding, confined or captured. The notes a
    // press put under the user's cursor end with it; the next paint lights them again as the
    // cursor's, which sound no more.
    const bool scrubbed = FMouseDownL && FPlayMode == pmPlay && FCursorPlacedByUser;
    FMouseDownL = false;
    if (FConfined) {
        FConfined = false;
        // Undoes ConfineAndCapture only when the press made it.
        FreeAndRelease();
    }
    if (scrubbed) ClearIndications();
    InvalidateRoll();
    EndAudition();
}

void TKVPianoRollCore::PaintBoxDblClick()
{
    // The double-clicked note is passed only when exactly one is selected; the selection is
    // cleared either way.
    if (FSelectNoteList.size() == 1 && OnDblClickNote) OnDblClickNote(FSelectNoteList.front());
    ClearSelection();
}

void TKVPianoRollCore::MouseCaptureLost()
{
    // Only a loss during a press matters; it ends the drag like a release but applies no edit.
    if (!FMouseDownL && !FMouseDownR) return;
    FMouseDownR = false;
    EndDrag();
}

} // namespace kv
