#pragma once
// The windows as a user has them (the main window shown and placed, the fake with an input and
// an output), and songs written from track bodies in hexadecimal and opened through the main
// window: the fixture of the tests that read in the device log what the instrument hears.
#include "app/win/KorvanelWindowsFixture.h"
#include "midi/kvMidiFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kv::test {

class SongWindows : public KorvanelWindows {
public:
    // Records: the test writes the program's recording file (such suites run one at a time).
    SongWindows(const char* FolderPrefix, bool Records)
        : KorvanelWindows({.FolderPrefix = FolderPrefix, .Midi = TFakeMidi::KeysAndSynth, .Records = Records})
    {
    }
    void SetUp() override
    {
        KorvanelWindows::SetUp();
        main->SetBounds(100, 600, main->Width(), main->Height());
        main->Show();
        main->FormShow();
        Pump();
    }
    // A song of these tracks (each a body in hexadecimal) at 480 pulses per quarter note, opened.
    void OpenSong(const std::vector<std::string>& Tracks, int Format = 1)
    {
        std::string bytes = Header(Format, static_cast<int>(Tracks.size()), 480);
        for (const std::string& track : Tracks) bytes += Chunk("MTrk", Hex(track));
        const std::string path = (folder / "song.mid").string();
        std::ofstream(path, std::ios::binary) << bytes;
        main->OpenMidiFile(path);
        ASSERT_EQ(main->MidiFile1->FileName(), path);
    }
    int CountSent(std::uint32_t Message) const
    {
        const auto sent = fake->ShortsSent(0);
        return static_cast<int>(std::count(sent.begin(), sent.end(), Message));
    }
    // The roll shown, and painted once.
    void ShowRoll()
    {
        main->actPianoRoll->Execute();
        Pump();
        roll->PianoRoll1->PaintBox()->Repaint();
        Pump();
    }
};

} // namespace kv::test
