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
    FSilencedChannels.clear();
    if (Value != nullptr) FSongWatch = Value->Watchers().Watch([this](const TKVSongEdit& Edit) { SongEdited(Edit); });
}

void TKVMidiPlayer::SongEdited(const TKVSongEdit& Edit)
{
    if (Edit.Change == scEventsFreeing || Edit.Change == scTracksFreeing) EndFreedNotes(Edit);
    if (Edit.Change == scTracksReplaced) FSilencedChannels.clear();
    if (Edit.Change == scEventsChanged || Edit.Change == scTracksReplaced) KeepPlace();
}

void TKVMidiPlayer::EndFreedNotes(const TKVSongEdit& Edit)
{
    // A note whose note-on is removed stops now: its note-off, removed with it or not, would end
    // it only by chance. Paused or stopped, the outputs were silenced already.
    for (std::size_t i = FSoundingNotes.size(); i-- > 0;) {
        const TSoundingNote note = FSoundingNotes[i];
        if (Edit.Change == scEventsFreeing && !Edit.Frees(note.On)) continue;
        FSoundingNotes.erase(FSoundingNotes.begin() + static_cast<std::ptrdiff_t>(i));
        if (FStatus == stPlaying) HandOutNoteOff(note);
    }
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
        FSoundingNotes.push_back({TrackIndex, channel, Event.Data1(), &Event, Event.RelatedEvent()});
    } else if (IsNoteOff(Event)) {
        const auto sameKey = [&](const TSoundingNote& n) {
            return n.Track == TrackIndex && n.Channel == channel && n.Pitch == Event.Data1();
        };
        // The note this note-off belongs to, else the first of its key: one note-off ends one note.
        auto found = std::find_if(FSoundingNotes.begin(), FSoundingNotes.end(),
                                  [&](const TSoundingNote& n) { return sameKey(n) && n.Off == &Event; });
        if (found == FSoundingNotes.end()) found = std::find_if(FSoundingNotes.begin(), FSoundingNotes.end(), sameKey);
        if (found != FSoundingNotes.end()) FSoundingNotes.erase(found);
    }
}

void TKVMidiPlayer::EndNotesWithoutOff()
{
    // A note that was moved or re-pitched, or whose note-off was deleted or moved before the
    // place already played, would sound on: it ends at the pitch it sounds.
    for (std::size_t i = FSoundingNotes.size(); i-- > 0;) {
        const TSoundingNote note = FSoundingNotes[i];
        if (StillSounds(note)) continue;
        FSoundingNotes.erase(FSoundingNotes.begin() + static_cast<std::ptrdiff_t>(i));
        HandOutNoteOff(note);
    }
}

bool TKVMidiPlayer::StillSounds(const TSoundingNote& Note) const
{
    const TMyMidiTrack* track = FMidiFile->GetTrack(Note.Track);
    if (track == nullptr) return false;
    const auto isKey = [&](const TKVMidiEvent& Event) {
        return (Event.Event() & 0x0F) == Note.Channel && Event.Data1() == Note.Pitch;
    };
    // Its note-on is still before the place, as it was played.
    int on = 0;
    while (on < track->TrackTime() && track->GetEvent(on) != Note.On) ++on;
    if (on == track->TrackTime() || !IsNoteOn(*Note.On) || !isKey(*Note.On)) return false;
    // Its own note-off lies ahead, unchanged; a note-on without one is ended by the next note-off
    // of its key.
    const TKVMidiEvent* off = Note.On->RelatedEvent();
    for (int e = track->TrackTime(); e < track->TrackEventCount(); ++e) {
        const TKVMidiEvent& event = *track->GetEvent(e);
        const bool endsIt = IsNoteOff(event) && isKey(event);
        if (&event == off) return endsIt;
        if (off == nullptr && endsIt) return true;
    }
    return false;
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

bool TKVMidiPlayer::PedalHeldByPlayingTrack(std::uint8_t Channel) const
{
    for (std::size_t t = 0; t < FPedals.size(); ++t) {
        const TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
        if (track != nullptr && ChannelPlays(static_cast<int>(t), *track, Channel) && FPedals[t][Channel] != 0) return true;
    }
    return false;
}

void TKVMidiPlayer::SetChannelSilenced(int Track, std::uint8_t Channel, bool Value)
{
    if (Track < 0 || Channel > 15) return;
    if (static_cast<std::size_t>(Track) >= FSilencedChannels.size()) {
        if (!Value) return;
        FSilencedChannels.resize(static_cast<std::size_t>(Track) + 1);
    }
    FSilencedChannels[static_cast<std::size_t>(Track)][Channel] = Value;
}

bool TKVMidiPlayer::ChannelSilenced(int Track, std::uint8_t Channel) const
{
    return Track >= 0 && static_cast<std::size_t>(Track) < FSilencedChannels.size() && Channel <= 15 &&
           FSilencedChannels[static_cast<std::size_t>(Track)][Channel];
}

bool TKVMidiPlayer::ChannelPlays(int TrackIndex, const TMyMidiTrack& Track, std::uint8_t Channel) const
{
    return Track.Active() && !ChannelSilenced(TrackIndex, Channel);
}

bool TKVMidiPlayer::TrackPlays(int TrackIndex, const TMyMidiTrack& Track, const TKVMidiEvent& Event) const
{
    // Meta and system messages belong to no channel.
    const bool channelMessage = Event.Event() >= 0x80 && Event.Event() < 0xF0;
    return channelMessage ? ChannelPlays(TrackIndex, Track, Event.Event() & 0x0F) : Track.Active();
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
        if (track == nullptr) continue;
        for (std::uint8_t channel = 0; channel < 16; ++channel)
            if (FPedals[t][channel] != 0 && ChannelPlays(static_cast<int>(t), *track, channel))
                HandOutController(static_cast<int>(t), channel, SustainController, FPedals[t][channel]);
    }
}

void TKVMidiPlayer::EndInactiveTracks()
{
    if (FMidiFile == nullptr || FStatus != stPlaying) return;
    for (std::size_t i = 0; i < FSoundingNotes.size();) {
        const TSoundingNote note = FSoundingNotes[i];
        const TMyMidiTrack* track = FMidiFile->GetTrack(note.Track);
        if (track != nullptr && ChannelPlays(note.Track, *track, note.Channel)) {
            ++i;
            continue;
        }
        FSoundingNotes.erase(FSoundingNotes.begin() + static_cast<std::ptrdiff_t>(i));
        HandOutNoteOff(note);
    }
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        if (PedalHeldByPlayingTrack(channel)) continue;
        for (std::size_t t = 0; t < FPedals.size(); ++t) {
            const TMyMidiTrack* track = FMidiFile->GetTrack(static_cast<int>(t));
            if (track == nullptr || ChannelPlays(static_cast<int>(t), *track, channel) || FPedals[t][channel] == 0) continue;
            HandOutController(static_cast<int>(t), channel, SustainController, 0);
            break;
        }
    }
}

} // namespace kv
