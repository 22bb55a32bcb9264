// Reading a song from a Standard MIDI File.
#include "midi/kvMidiFile.h"

#include "base/Format.h"
#include "base/ResStr.h"
#include "midi/kvMidiChunkReader.h"
#include "midi/kvMidiFileError.h"
#include "midi/kvMidiNotePairing.h"
#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace kv {

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t SysExStatus = 0xF0;
constexpr std::uint8_t SysExEscapeStatus = 0xF7;
constexpr std::uint8_t MetaEndOfTrack = 0x2F;
constexpr std::uint8_t MetaTempo = 0x51;
constexpr std::uint32_t HeaderDataSize = 6; // format, number of tracks, division

// A chunk that is not a track is passed over when its length fits in the file. A second header
// (the start of another song) and bytes that are no chunk end the reading quietly.
bool PassOverForeignChunk(TMidiChunkReader& File, const std::string& Id)
{
    if (Id == "MThd" || File.Remaining() < 4) return false;
    const std::uint32_t length = File.ReadBigEndian(4);
    if (length > File.Remaining()) return false;
    File.Skip(length, riBytes);
    return true;
}

bool HasTwoDataBytes(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0;
    return kind != 0xC0 && kind != 0xD0;
}

} // namespace

void TKVMidiFile::ReadFile()
{
    TMemoryStream stream;
    stream.LoadFromFile(FFileName);
    try {
        ReadFile(stream);
    } catch (const EMidiFileError& error) {
        throw EMidiFileError(Format(ResStr("Cannot read \"%s\": %s"), {FFileName, error.Message()}));
    }
}

void TKVMidiFile::ReadFile(TMemoryStream& Stream)
{
    FWatchers.TracksFreeing(this);
    FMidiTrack = nullptr;
    FTrackList.Clear();
    FReadFaults.clear();
    FLowNote = 255;
    FHighNote = 0;
    try {
        if (FFileType == feMidi) {
            TMidiChunkReader file(Stream.Memory(), static_cast<std::size_t>(Stream.Size()), 0);
            ReadHeader(file);
            const std::size_t tracksStart = file.FileOffset();
            while (!file.AtEnd() && ReadTrack(file)) {
            }
            // A song of no track would open as a song that plays nothing, for ever.
            if (TrackCount() == 0)
                throw EMidiFileError(Format(ResStr("the file holds no track (at byte %u of the file)."), {tracksStart}));
        } else {
            ReadOve();
        }
    } catch (...) {
        FWatchers.TracksReplaced(this);
        throw;
    }
    FileDone();
    FWatchers.TracksReplaced(this);
}

void TKVMidiFile::FileDone()
{
    FFileReady = true;
    if (OnFileModified) OnFileModified(false);
}

void TKVMidiFile::ReadHeader(TMidiChunkReader& File)
{
    // Told as every other reading error is: where in the file (and, by ReadFile, which file).
    const auto invalidHeader = [](std::size_t Offset) {
        return EMidiFileError(Format(ResStr("%s (at byte %u of the file)."), {ResStr("Invalid midi header!"), Offset}));
    };
    const std::size_t size = File.Remaining();
    if (size < 4 || File.ReadBytes(4, riBytes) != "MThd") throw invalidHeader(0);
    if (File.Remaining() < 4 + HeaderDataSize) throw invalidHeader(size);
    const std::uint32_t length = File.ReadBigEndian(4);
    // A shorter header would take the first bytes of the next chunk for its fields.
    if (length < HeaderDataSize)
        throw EMidiFileError(Format(ResStr("%s Its length is %u bytes, less than the 6 of format, number of tracks and "
                                           "division (at byte 4 of the file)."),
                                    {ResStr("Invalid midi header!"), length}));
    const std::uint32_t format = File.ReadBigEndian(2);
    FMidiHeader.NumberTracks = static_cast<std::int32_t>(File.ReadBigEndian(2));
    FMidiHeader.PulsesPerQuarter = static_cast<std::int32_t>(File.ReadBigEndian(2));
    if (format <= ftMultiAsynch) FMidiHeader.HeaderType = static_cast<TKVHeaderType>(format);
    // A longer header carries fields of later versions of the format; they are passed over.
    if (length > HeaderDataSize) {
        if (length - HeaderDataSize > File.Remaining()) throw invalidHeader(4);
        File.Skip(length - HeaderDataSize, riBytes);
    }
}

bool TKVMidiFile::ReadTrack(TMidiChunkReader& File)
{
    const std::string id = File.ReadBytes(static_cast<std::uint32_t>(std::min<std::size_t>(4, File.Remaining())), riBytes);
    if (id != "MTrk") return PassOverForeignChunk(File, id);
    const int number = TrackCount() + 1;
    const std::uint32_t length = File.ReadBigEndian(4);
    const TMidiChunkReader body = File.ReadChunk(length, number);

    const std::size_t faultsBefore = FReadFaults.size();
    const std::uint8_t lowNoteBefore = FLowNote;
    const std::uint8_t highNoteBefore = FHighNote;
    std::size_t afterInnerEnd = 0;
    try {
        ReadTrackBody(body, AppendReadTrack(length), afterInnerEnd);
    } catch (const EMidiFileError&) {
        if (afterInnerEnd == 0) throw;
        // What follows the last end-of-track read in this chunk is not whole events: a padding or
        // an event cut off, which other programs pass over. The track ends at that end: it is read
        // again up to there, so that nothing after it stays in the song.
        FReadFaults.resize(faultsBefore);
        FLowNote = lowNoteBefore;
        FHighNote = highNoteBefore;
        FMidiTrack = nullptr;
        FTrackList.Delete(TrackCount() - 1);
        std::size_t innerEndOfTheCut = 0;
        ReadTrackBody(body.CutAt(afterInnerEnd), AppendReadTrack(length), innerEndOfTheCut);
        FReadFaults.push_back({rfBytesAfterEndOfTrack, TrackCount() - 1, afterInnerEnd});
    }
    return true;
}

TMyMidiTrack& TKVMidiFile::AppendReadTrack(std::uint32_t Length)
{
    auto owned = std::make_unique<TMyMidiTrack>();
    TMyMidiTrack& track = *owned;
    track.SetTrackModified(OnFileModified);
    SetTrack(std::move(owned));
    track.SetTrackIndex(TrackCount() - 1);
    // Most events take three bytes or more: a delta time and two data bytes after a running status.
    track.ReserveEvents(static_cast<int>(std::min<std::uint32_t>(Length / 3, INT32_MAX)));
    return track;
}

void TKVMidiFile::ReadTrackBody(TMidiChunkReader Body, TMyMidiTrack& Track, std::size_t& AfterInnerEnd)
{
    TKVNotePairing pairing;
    ReadEvents(Body, Track, pairing, AfterInnerEnd);
    EndTrackAtLastEvent(Track, pairing, Body.FileOffset());
    Track.FinishPairing(pairing);
}

// Running status: a byte below $80 where a status may stand repeats the last channel status.
// Meta and system events leave it as it was.
void TKVMidiFile::ReadEvents(TMidiChunkReader& Body, TMyMidiTrack& Track, TKVNotePairing& Pairing, std::size_t& AfterInnerEnd)
{
    const auto trackByte = static_cast<std::uint8_t>(Track.TrackIndex());
    std::uint8_t runningStatus = 0;
    // The delta time of an end-of-track dropped before the track's last event, which the next
    // event takes on.
    std::int32_t droppedDelta = 0;
    // The note range in locals while the track is read: the song's fields would be written back
    // to memory after every event.
    std::uint8_t lowNote = FLowNote;
    std::uint8_t highNote = FHighNote;
    try {
        while (!Body.AtEnd()) {
            auto event = std::make_unique<TKVMidiEvent>();
            event->SetTrack(trackByte);
            event->SetDeltaTime(AddTicks(std::exchange(droppedDelta, 0), static_cast<std::int32_t>(Body.ReadVarLen())));
            std::uint8_t status = Body.PeekByte();
            if (status >= 0x80)
                Body.ReadByte();
            else if (runningStatus != 0)
                status = runningStatus;
            else
                Body.FailNoStatus(status);
            event->SetEvent(status);

            if (status == MetaStatus) {
                const std::size_t statusOffset = Body.FileOffset() - 1;
                event->SetData1(Body.ReadByte());
                event->SetLetter(Body.ReadBytes(Body.ReadVarLen(), riMetaData));
                if (event->Data1() == MetaTempo && IsZeroTempo(event->Letter()))
                    FReadFaults.push_back({rfZeroTempo, Track.TrackIndex(), statusOffset});
                else if (event->Data1() == MetaTempo && !IsPlayableTempo(event->Letter()))
                    FReadFaults.push_back({rfMisshapenTempo, Track.TrackIndex(), statusOffset});
                if (event->Data1() == MetaEndOfTrack && !Body.AtEnd()) {
                    // An end before the track's last event would stop the song there, or, passed
                    // over, be written back where other readers stop. It goes; the events after it
                    // keep their times, and the track gets its end after its last event.
                    droppedDelta = AddTicks(droppedDelta, event->DeltaTime());
                    FReadFaults.push_back({rfEndOfTrackInside, Track.TrackIndex(), statusOffset});
                    AfterInnerEnd = Body.FileOffset();
                    continue;
                }
            } else if (status == SysExStatus || status == SysExEscapeStatus) {
                event->SetLetter(Body.ReadBytes(Body.ReadVarLen(), riSysExData));
            } else if (status < 0xF0) {
                runningStatus = status;
                const std::uint8_t data1 = Body.ReadDataByte();
                event->SetData1(data1);
                if (HasTwoDataBytes(status)) event->SetData2(Body.ReadDataByte());
                const std::uint8_t kind = status & 0xF0;
                if (kind == 0x80 || kind == 0x90) {
                    lowNote = std::min(lowNote, data1);
                    highNote = std::max(highNote, data1);
                }
            }
            TKVMidiEvent& put = *Track.PutEvent(std::move(event));
            Pairing.Meet(put, Track.TrackEventCount() - 1);
        }
    } catch (...) {
        FLowNote = lowNote;
        FHighNote = highNote;
        throw;
    }
    FLowNote = lowNote;
    FHighNote = highNote;
}

// The song ends where its last event is: without an end there, the player would play on for ever.
// A track without events has nothing to end.
void TKVMidiFile::EndTrackAtLastEvent(TMyMidiTrack& Track, TKVNotePairing& Pairing, std::size_t ChunkEnd)
{
    const TKVMidiEvent* last = Track.GetLastEvent();
    if (last == nullptr || (last->Event() == MetaStatus && last->Data1() == MetaEndOfTrack)) return;
    auto end = std::make_unique<TKVMidiEvent>();
    end->SetTrack(static_cast<std::uint8_t>(Track.TrackIndex()));
    end->SetEvent(MetaStatus);
    end->SetData1(MetaEndOfTrack);
    Pairing.Meet(*Track.PutEvent(std::move(end)), Track.TrackEventCount() - 1);
    FReadFaults.push_back({rfNoEndOfTrack, Track.TrackIndex(), ChunkEnd});
}

} // namespace kv
