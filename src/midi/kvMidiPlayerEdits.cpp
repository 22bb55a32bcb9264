// The player in a song that is edited while it plays (it walks each track by index, and an edit
// re-sorts tracks under it), and the notes and pedals it leaves sounding when tracks are switched
// off or the outputs silenced.
#include "midi/kvMidiPlayer.h"

#include <algorithm>

namespace kv {

namespace {

bool IsNoteOn(const TKVMidiEvent& Event) { return (Event.Event() & 0xF0) == 0x90 && Event.Data2() != 0; }

bool IsNoteOff(const TKVMidiEvent& Event)
{
    return (Event.Event() & 0xF0) == 0x80 || ((Event.Event() & 0xF0) == 0x90 && Event.Data2() == 0);
}

constexpr std::uint8_t SustainController = 64;

} // namespace

void TKVMidiPlayer::SetMidiFile(TKVMidiFile* Value)
{
    FSongWatch.Reset();
    FMidiFile = Value;
    FSoundingNotes.clear();
    if (Value != nullptr) FSongWatch = Value->Watchers().Watch([this](const TKVSongEdit& Edit) { SongEdited(Edit); });
}

void TKVMidiPlayer::SongEdited(const TKVSongEdit& Edit)
{
    if (Edit.Change == scEventsChanged || Edit.Change == scTracksReplaced) KeepPlace();
}

void TKVMidiPlayer::KeepPlace()
{
    // Paused, the player chases the song again when it continues; recording, the last track's
    // TrackTime is its running time, not an index.
    if (FMidiFile == nullptr || FStatus != stPlaying) return;
    // Every event before FDueBefore was handed out; a track is sorted by time, so they lead it.
    for (int t = 0; t < FMidiFile->TrackCount(); ++t) {
        TMyMidiTrack& track = *FMidiFile->GetTrack(t);
        int next = 0;
        while (next < track.TrackEventCount() && track.GetEvent(next)->StartTime() < FDueBefore) ++next;
        track.SetTrackTime(next);
    }
    EndNotesWithoutOff();
}

void TKVMidiPlayer::NoteHandedOut(int TrackIndex, const TKVMidiEvent& Event)
{
    const auto channel = static_cast<std::uint8_t>(Event.Event() & 0x0F);
    if (IsNoteOn(Event)) {
        FSoundingNotes.push_back({TrackIndex, channel, Event.Data1()});
    } else if (IsNoteOff(Event)) {
        const auto found = std::find_if(FSoundingNotes.begin(), FSoundingNotes.end(), [&](const TSoundingNote& n) {
            return n.Track == TrackIndex && n.Channel == channel && n.Pitch == Event.Data1();
        });
        if (found != FSoundingNotes.end()) FSoundingNotes.erase(found);
    }
}

void TKVMidiPlayer::EndNotesWithoutOff()
{
    // A note whose note-off was deleted, or moved before the place already played, would sound on.
    for (std::size_t i = FSoundingNotes.size(); i-- > 0;) {
        const TSoundingNote note = FSoundingNotes[i];
        const TMyMidiTrack* track = FMidiFile->GetTrack(note.Track);
        bool offAhead = false;
        for (int e = track != nullptr ? track->TrackTime() : 0; track != nullptr && e < track->TrackEventCount() && !offAhead; ++e) {
            const TKVMidiEvent& event = *track->GetEvent(e);
            offAhead = IsNoteOff(event) && (event.Event() & 0x0F) == note.Channel && event.Data1() == note.Pitch;
        }
        if (offAhead) continue;
        FSoundingNotes.erase(FSoundingNotes.begin() + static_cast<std::ptrdiff_t>(i));
        HandOutNoteOff(note);
    }
}

void TKVMidiPlayer::HandOutNoteOff(const TSoundingNote& Note)
{
    if (!OnMidiEvent) return;
    TKVMidiEvent off;
    off.SetTrack(static_cast<std::uint8_t>(Note.Track));
    off.SetEvent(static_cast<std::uint8_t>(0x80 | Note.Channel));
    off.SetData1(Note.Pitch);
    OnMidiEvent(&off);
}

void TKVMidiPlayer::FollowPedal(int TrackIndex, const TKVMidiEvent& Event)
{
    if ((Event.Event() & 0xF0) != 0xB0 || Event.Data1() != SustainController || TrackIndex < 0) return;
    // Tracks added since the last chase start with the pedal up.
    if (static_cast<std::size_t>(TrackIndex) >= FPedals.size()) FPedals.resize(static_cast<std::size_t>(TrackIndex) + 1);
    FPedals[static_cast<std::size_t>(TrackIndex)][Event.Event() & 0x0F] = Event.Data2();
}

bool TKVMidiPlayer::PedalHeldByActiveTrack(std::uint8_t Channel) const
{
    for (std::size_t t = 0; t < FPedals.size(); ++t) {
        const TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
        if (track != nullptr && track->Active() && FPedals[t][Channel] != 0) return true;
    }
    return false;
}

void TKVMidiPlayer::HandOutController(int TrackIndex, std::uint8_t Channel, std::uint8_t Controller, std::uint8_t Value)
{
    if (!OnMidiEvent) return;
    TKVMidiEvent event;
    event.SetTrack(static_cast<std::uint8_t>(TrackIndex));
    event.SetEvent(static_cast<std::uint8_t>(0xB0 | Channel));
    event.SetData1(Controller);
    event.SetData2(Value);
    OnMidiEvent(&event);
}

void TKVMidiPlayer::SoundPedals()
{
    if (FMidiFile == nullptr || FStatus != stPlaying) return;
    for (std::size_t t = 0; t < FPedals.size(); ++t) {
        const TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
        if (track == nullptr || !track->Active()) continue;
        for (std::uint8_t channel = 0; channel < 16; ++channel)
            if (FPedals[t][channel] != 0) HandOutController(static_cast<int>(t), channel, SustainController, FPedals[t][channel]);
    }
}

void TKVMidiPlayer::EndInactiveTracks()
{
    if (FMidiFile == nullptr || FStatus != stPlaying) return;
    for (std::size_t i = 0; i < FSoundingNotes.size();) {
        const TSoundingNote note = FSoundingNotes[i];
        const TMyMidiTrack* track = FMidiFile->GetTrack(note.Track);
        if (track != nullptr && track->Active()) {
            ++i;
            continue;
        }
        FSoundingNotes.erase(FSoundingNotes.begin() + static_cast<std::ptrdiff_t>(i));
        HandOutNoteOff(note);
    }
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        if (PedalHeldByActiveTrack(channel)) continue;
        for (std::size_t t = 0; t < FPedals.size(); ++t) {
            const TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
            if (track == nullptr || track->Active() || FPedals[t][channel] == 0) continue;
            HandOutController(static_cast<int>(t), channel, SustainController, 0);
            break;
        }
    }
}

} // namespace kv
