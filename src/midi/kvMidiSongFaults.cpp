/*
 * Turns what a read song carries into sentences for the user. SongReadFaults checks the header's
 * track count and format against the tracks found, asks SongTimingFault whether the division can
 * be turned into time, then words the reader's recorded faults through ReadFaultText, at most
 * MostReadFaultsTold of them. SongReadFaultsMessage puts those sentences, one per line, under a
 * heading naming the file. Every text goes through ResStr and Format, so the numbers are filled
 * into templates in the program's language.
 */
#include "midi/kvMidiSongFaults.h"

#include "base/Format.h"
#include "base/ResStr.h"
#include "midi/kvMidiFile.h"

namespace kv {

namespace {

// The top bit of the division marks SMPTE time: the high byte is minus the frames per second,
// the low byte the ticks per frame.
constexpr std::int32_t SmpteDivisionBit = 0x8000;

// A damaged file may hold a fault at every event: the message names the first ones.
constexpr std::size_t MostReadFaultsTold = 10;

// One sentence per fault kind: what was found, and what the reader did with it. Tracks are shown
// counting from 1, while TKVReadFault counts from 0.
std::string ReadFaultText(const TKVReadFault& Fault)
{
    const std::size_t offset = Fault.Offset;
    switch (Fault.Kind) {
    case rfNoEndOfTrack:
        return Format(ResStr("Track %d does not end with an end-of-track event (at byte %u of the file): it ends at its last event."),
                      {Fault.Track + 1, offset});
    case rfZeroTempo:
        return Format(ResStr("Track %d sets a tempo of 0 (at byte %u of the file): it is passed over, the tempo before it holds."),
                      {Fault.Track + 1, offset});
    case rfEndOfTrackInside:
        return Format(ResStr("Track %d has an end-of-track event before its last event (at byte %u of the file): it is passed over, the track ends after its last event."),
                      {Fault.Track + 1, offset});
    case rfMisshapenTempo:
        return Format(ResStr("Track %d sets a tempo whose data are not 3 bytes (at byte %u of the file): it is passed over, the tempo before it holds."),
                      {Fault.Track + 1, offset});
    case rfBytesAfterEndOfTrack:
        return Format(ResStr("Track %d holds bytes after its end-of-track event that are not whole events (at byte %u of the file): they are passed over, the track ends at that end-of-track event."),
                      {Fault.Track + 1, offset});
    }
    // Reached only for a Kind outside the enumerators handled above, which yields an empty text.
    return {};
}

} // namespace

std::string SongTimingFault(const TKVMidiHeader& Header)
{
    const std::int32_t division = Header.PulsesPerQuarter;
    // Zero and negative divisions are caught here first, so the SMPTE test below only sees
    // positive values.
    if (division <= 0) return Format(ResStr("its pulses per quarter note are %d."), {division});
    // Only a value that fits in 16 bits with bit 15 set is read as SMPTE: for example 0xE728 gives
    // 256 - 0xE7 = 25 frames per second and 0x28 = 40 ticks per frame.
    if ((division & SmpteDivisionBit) != 0 && division <= 0xFFFF) {
        const int frames = 256 - ((division >> 8) & 0xFF);
        const int ticks = division & 0xFF;
        return Format(ResStr("its time is counted in SMPTE frames (%d frames per second, %d ticks per frame)."),
                      {frames, ticks});
    }
    return {};
}

std::vector<std::string> SongReadFaults(const TKVMidiFile& Song)
{
    std::vector<std::string> faults;
    const TKVMidiHeader& header = Song.MidiHeader();
    // Only fewer tracks than the header declares is reported; more tracks than declared is not
    // told here.
    if (header.NumberTracks > Song.TrackCount())
        faults.push_back(Format(ResStr("Its header declares %d tracks, the file holds %d: the tracks found were opened."),
                                {header.NumberTracks, Song.TrackCount()}));
    if (header.HeaderType == ftSingle && Song.TrackCount() > 1)
        faults.push_back(Format(ResStr("Its header makes it a single-track song (format 0), the file holds %d tracks: all were opened."),
                                {Song.TrackCount()}));
    const std::string timing = SongTimingFault(header);
    if (!timing.empty()) faults.push_back(Format(ResStr("It cannot be played: %s"), {timing}));
    const std::vector<TKVReadFault>& read = Song.ReadFaults();
    // With 13 read faults, the first 10 are worded one by one and the summary below counts the
    // remaining 3.
    for (std::size_t i = 0; i < read.size() && i < MostReadFaultsTold; ++i) faults.push_back(ReadFaultText(read[i]));
    if (read.size() > MostReadFaultsTold)
        faults.push_back(Format(ResStr("... and %u more such faults."), {read.size() - MostReadFaultsTold}));
    return faults;
}

std::string SongReadFaultsMessage(const TKVMidiFile& Song)
{
    const std::vector<std::string> faults = SongReadFaults(Song);
    if (faults.empty()) return {};
    // The heading is built only when some fault exists, so a sound song yields an empty message.
    std::string message = Format(ResStr("The song \"%s\" was opened, but it is damaged."), {Song.FileName()});
    for (const std::string& fault : faults) message += "\n" + fault;
    return message;
}

} // namespace kv
