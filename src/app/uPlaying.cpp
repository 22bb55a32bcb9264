/*
 * Implements the playing rules that need no window: slider read-out texts, which hand each track
 * goes to, song file names, keypad keys, and scans of a song for its starting tempo and meter, its
 * sysex bytes and the channels a track uses. The functions keep no state of their own, and the
 * scanning ones only read the song and its tracks.
 */
#include "app/uPlaying.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kv {

// Only 1..12 get a "+", so KeyText(13) is "13" and KeyText(0) is "0".
std::string KeyText(std::int32_t Value) { return (Value >= 1 && Value <= 12 ? "+" : "") + std::to_string(Value); }

std::string SpeedRatioText(std::int32_t Position) { return std::to_string(Position) + "%"; }

std::string VolumeText(std::int32_t Position, std::int32_t Volume)
{
    // Position 64 of Volume 127 gives 50.39, printed as "50%"; the zero test keeps a Volume of 0
    // from dividing.
    const double percent = Volume == 0 ? 0.0 : 100.0 * Position / Volume;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", percent);
    return text;
}

TKVTrackHand HandForTrack(int TrackCount, int Track, TKVTrackHand Current)
{
    if (TrackCount == 2) return Track == 0 ? thRight : thLeft;
    if (TrackCount >= 3) {
        if (Track == 1) return thRight;
        if (Track == 2) return thLeft;
    }
    return Current;
}

bool IsSongFileName(const std::string& FileName)
{
    const std::size_t dot = FileName.rfind('.');
    // A separator after the last dot means the dot belongs to a directory, so "a.mid/song" fails,
    // and so does a name with no dot.
    if (dot == std::string::npos || FileName.find_first_of("\\/", dot) != std::string::npos) return false;
    std::string extension = FileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

std::uint16_t TranslateNumpadKey(std::uint16_t Key)
{
    // Maps the navigation key codes to the keypad digit codes: Clear (12) to 5 (101), PageUp (33)
    // to 9 (105), End (35) to 1 (97), Insert (45) to 0 (96), Delete (46) to the decimal point
    // (110).
    switch (Key) {
    case 12: return 101;
    case 33: return 105;
    case 34: return 99;
    case 35: return 97;
    case 36: return 103;
    case 37: return 100;
    case 38: return 104;
    case 39: return 102;
    case 40: return 98;
    case 45: return 96;
    case 46: return 110;
    default: return Key;
    }
}

TKVSongStart SongStart(const TKVMidiFile& Song)
{
    TKVSongStart start;
    for (int t = 0; t < Song.TrackCount(); ++t) {
        const TMyMidiTrack* track = Song.GetTrack(t);
        for (int i = 0; track != nullptr && i < track->TrackEventCount(); ++i) {
            const TKVMidiEvent& event = *track->GetEvent(i);
            // The scan of a track stops at its first event past tick 0, so only the events before
            // it count; a later track overwrites what an earlier one set.
            if (event.StartTime() > 0) break;
            if (event.Event() != 0xFF) continue;
            if (event.Data1() == 0x51) {
                // A tempo of 0 or not of three bytes has no speed; a quarter note of more than a
                // minute plays nowhere.
                if (!IsPlayableTempo(event.Letter())) continue;
                if (const std::int32_t bpm = TempoToBpm(event.Letter()); bpm > 0) start.Speed = bpm;
            } else if (event.Data1() == 0x58) {
                start.Meter = TimeSignatureToText(event.Letter());
            }
        }
    }
    return start;
}

std::string SysExMessage(const TKVMidiEvent& Event)
{
    if (Event.Event() == 0xF0) return std::string(1, '\xF0') + Event.Letter();
    return Event.Letter();
}

TKVChannels ChannelsOfTrack(const TMyMidiTrack& Track)
{
    TKVChannels channels{};
    // Starts from the channels the track already records as set, then adds every channel with a
    // note-on of velocity above 0, since a note-on of velocity 0 works as a note-off.
    for (int channel = 0; channel < 16; ++channel) channels[static_cast<std::size_t>(channel)] = Track.GetChannels(channel);
    for (int i = 0; i < Track.TrackEventCount(); ++i) {
        const TKVMidiEvent& event = *Track.GetEvent(i);
        if ((event.Event() & 0xF0) == 0x90 && event.Data2() != 0) channels[event.Event() & 0x0F] = true;
    }
    return channels;
}

} // namespace kv
