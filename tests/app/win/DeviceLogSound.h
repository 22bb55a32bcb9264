#pragma once
// What an instrument connected to output 0 still sounds after the calls in a fake device's log,
// as a General MIDI synthesiser behaves: a note sounds from its note-on while its key is down,
// and after its note-off (or an All Notes Off) for as long as the sustain pedal of its channel is
// down; letting the pedal up ends the notes it held; All Sound Off ends every note of its
// channel; a reset of the output ends every note and lets every pedal up.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv::test {

struct TDeviceSound {
    std::vector<std::string> Notes; // "<note-on status> <pitch>" in hexadecimal, in the order struck
    std::vector<int> PedalsDown;    // channels whose sustain pedal is down
};

inline std::uint32_t PackedShort(int status, int data1, int data2)
{
    return static_cast<std::uint32_t>(status + data1 * 0x100 + data2 * 0x10000);
}

inline TDeviceSound SoundAfter(const std::vector<std::string>& Log)
{
    struct TNote {
        int Channel, Pitch;
        bool KeyDown;
    };
    const std::string shortCall = "midiOutShortMsg(0, $";
    std::vector<TNote> notes;
    bool pedal[16] = {};
    const auto release = [&](int channel, auto which) {
        for (TNote& n : notes)
            if (n.Channel == channel && which(n)) n.KeyDown = false;
        std::erase_if(notes, [&](const TNote& n) { return !n.KeyDown && !pedal[n.Channel]; });
    };
    for (const std::string& line : Log) {
        if (line.size() < 4 || line.compare(line.size() - 4, 4, " = 0") != 0) continue; // failed calls sent nothing
        if (line.rfind("midiOutReset(0)", 0) == 0) {
            notes.clear();
            for (bool& p : pedal) p = false;
            continue;
        }
        if (line.rfind(shortCall, 0) != 0) continue;
        const auto message = static_cast<std::uint32_t>(std::stoul(line.substr(shortCall.size(), 8), nullptr, 16));
        const int status = message & 0xFF, data1 = (message >> 8) & 0xFF, data2 = (message >> 16) & 0xFF;
        const int channel = status & 0x0F, kind = status & 0xF0;
        if (kind == 0x90 && data2 > 0) {
            notes.push_back({channel, data1, true});
        } else if (kind == 0x80 || kind == 0x90) {
            bool first = true; // one note-off ends one note
            release(channel, [&](const TNote& n) {
                const bool match = first && n.KeyDown && n.Pitch == data1;
                if (match) first = false;
                return match;
            });
        } else if (kind == 0xB0 && data1 == 64) {
            pedal[channel] = data2 >= 64;
            release(channel, [](const TNote&) { return false; });
        } else if (kind == 0xB0 && data1 == 123) {
            release(channel, [](const TNote&) { return true; });
        } else if (kind == 0xB0 && data1 == 120) {
            std::erase_if(notes, [&](const TNote& n) { return n.Channel == channel; });
        }
    }
    TDeviceSound sound;
    for (const TNote& n : notes) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X %02X", 0x90 + n.Channel, n.Pitch);
        sound.Notes.push_back(text);
    }
    for (int channel = 0; channel < 16; ++channel)
        if (pedal[channel]) sound.PedalsDown.push_back(channel);
    return sound;
}

} // namespace kv::test
