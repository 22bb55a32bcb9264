#include "app/uRecordSettings.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/ResStr.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kv {

TRecordSettings RecordSettings;

std::int32_t IntOrPrevious(const std::string& Text, std::int32_t Previous)
{
    if (Text.empty()) return Previous;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(Text.c_str(), &end, 10);
    if (errno != 0 || end != Text.c_str() + Text.size() || std::isspace(static_cast<unsigned char>(Text[0])) ||
        value < INT32_MIN || value > INT32_MAX)
        return Previous;
    return static_cast<std::int32_t>(value);
}

void CheckRecordSettings(const TRecordSettings& Settings, const TKVMidiFile& Song)
{
    if (!Settings.NewFile) {
        if (Song.MidiHeader().PulsesPerQuarter <= 0)
            throw Exception(ResStr("The song has no pulses per quarter note; a track cannot be recorded into it."));
        return;
    }
    if (Settings.PPQ < MinRecordPPQ || Settings.PPQ > MaxRecordPPQ)
        throw Exception(Format(ResStr("Pulses per quarter note must lie within %d..%d, not %d."),
                               {MinRecordPPQ, MaxRecordPPQ, Settings.PPQ}));
    if (Settings.Speed < MinRecordSpeed || Settings.Speed > MaxRecordSpeed)
        throw Exception(Format(ResStr("Speed must lie within %d..%d, not %d."),
                               {MinRecordSpeed, MaxRecordSpeed, Settings.Speed}));
}

void PrepareRecordSong(TKVMidiFile& Song, const TRecordSettings& Settings)
{
    if (Settings.NewFile) {
        Song.ResetFile();
        Song.CreateTrack(RecordFileTrackName, -1, Settings.Speed, Settings.Meter, Settings.KeySignature);
        TMyMidiTrack* conductor = Song.GetTrack(0);
        conductor->PutCopyright();
        conductor->PutEndEvent();
    }
    Song.CreateTrack(Settings.TrackName, Settings.Channel & 0x0F, -1, "", "");
    // The song is written and read back before the take: its record track ends, as every track
    // of a sound file does. The take goes on after that end; closing the take moves it behind.
    Song.GetTrack(Song.TrackCount() - 1)->PutEndEvent();
    Song.CreateHeader(Settings.PPQ, Settings.NewFile);
    // A single-track file cannot hold a second track: the song becomes a synchronous one.
    TKVMidiHeader header = Song.MidiHeader();
    if (header.HeaderType == ftSingle && Song.TrackCount() > 1) {
        header.HeaderType = ftMultiSynch;
        Song.SetMidiHeader(header);
    }
}

void EndRecordTrack(TKVMidiFile& Song)
{
    TMyMidiTrack* track = Song.GetTrack(Song.TrackCount() - 1);
    if (track == nullptr) return;
    if (track->HasEndEvent()) {
        track->UpdateDeltaTime(); // puts the end last, on the take's last event
        Song.Watchers().EventsChanged(nullptr);
        return;
    }
    track->PutEndEvent();
}

namespace {

// A note-off for every note-on of the track that no note-off ends, at Tick or, when the track
// goes on later, at its last event.
void EndUnendedNotes(TMyMidiTrack& Track, std::int32_t Tick)
{
    std::vector<std::unique_ptr<TKVMidiEvent>> ends;
    for (int i = 0; i < Track.TrackEventCount(); ++i) {
        const TKVMidiEvent& event = *Track.GetEvent(i);
        if (event.EventType() != etOn || event.RelatedEvent() != nullptr) continue;
        auto off = std::make_unique<TKVMidiEvent>();
        off->SetEvent(static_cast<std::uint8_t>(0x80 | (event.Event() & 0x0F)));
        off->SetData1(event.Data1());
        off->SetStartTime(std::max(Tick, event.StartTime()));
        ends.push_back(std::move(off));
    }
    for (auto& off : ends) Track.AddEvent(std::move(off));
}

} // namespace

void WriteTakeSoFar(TKVMidiFile& Song, std::int32_t TakeTick)
{
    // The take is closed on a copy, made through the file's own bytes.
    TMemoryStream bytes;
    Song.WriteFile(bytes);
    TKVMidiFile closed(nullptr);
    closed.SetFileName(Song.FileName());
    closed.SetFileType(Song.FileType());
    closed.ReadFile(bytes);
    if (TMyMidiTrack* take = closed.GetTrack(closed.TrackCount() - 1)) {
        EndUnendedNotes(*take, TakeTick);
        // The take went on after the end its track was written with; reading may have put
        // another on its last event. The track keeps one, last, on the take's last event.
        std::vector<TKVMidiEvent*> ends;
        for (int i = 0; i < take->TrackEventCount(); ++i)
            if (take->GetEvent(i)->Event() == 0xFF && take->GetEvent(i)->Data1() == 0x2F) ends.push_back(take->GetEvent(i));
        take->DelEvents(ends);
        auto end = std::make_unique<TKVMidiEvent>();
        end->SetEvent(0xFF);
        end->SetData1(0x2F);
        take->AddEvent(std::move(end));
        take->UpdateDeltaTime();
    }
    closed.WriteFile();
}

} // namespace kv
