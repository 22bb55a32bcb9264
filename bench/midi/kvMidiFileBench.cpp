// Reading and writing songs: the largest MIDI file of the installed packages and a generated
// file of one million events.
#include "kvMidiCorpus.h"

#include "midi/kvMidiFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Keeps the first file of the greatest size, so ties go to the earlier listed one; an empty corpus
// returns an empty string, which LoadLargest turns into a skipped benchmark.
std::string LargestCorpusFile()
{
    std::string largest;
    std::uintmax_t largestSize = 0;
    for (const std::string& file : kv::bench::CorpusFiles()) {
        const std::uintmax_t size = std::filesystem::file_size(file);
        if (size > largestSize) {
            largest = file;
            largestSize = size;
        }
    }
    return largest;
}

// Sixteen tracks of notes, each note an on and an off event: Events events in all.
void GenerateSong(kv::TMemoryStream& stream, int Events)
{
    kv::TKVMidiFile song(nullptr);
    song.SetMidiHeader({kv::ftMultiSynch, 16, 480});
    for (int t = 0; t < 16; ++t) {
        auto track = std::make_unique<kv::TMyMidiTrack>();
        // Events / 32 rounds down: 1,000,000 gives 31,250 on/off pairs per track, and 16 × 31,250
        // × 2 is exactly 1,000,000 events; any remainder of a count not divisible by 32 is lost.
        for (int i = 0; i < Events / 32; ++i) {
            for (int status : {0x90, 0x80}) {
                auto event = std::make_unique<kv::TKVMidiEvent>();
                event->SetEvent(static_cast<std::uint8_t>(status + t));
                event->SetData1(static_cast<std::uint8_t>(36 + (i * 7 + t) % 60));
                event->SetData2(status == 0x90 ? 100 : 0);
                // These are delta times: each note-on comes 10 ticks after the previous off, and
                // each note lasts 110 ticks, so every note takes 120 ticks.
                event->SetDeltaTime(status == 0x90 ? 10 : 110);
                track->PutEvent(std::move(event));
            }
        }
        song.SetTrack(std::move(track));
    }
    song.WriteFile(stream);
}

int EventCount(const kv::TKVMidiFile& song)
{
    int count = 0;
    for (int t = 0; t < song.TrackCount(); ++t) count += song.GetTrack(t)->TrackEventCount();
    return count;
}

// Each iteration reads the stream into a new song, so making and destroying the song are timed
// with the read; events holds the last count, which sets the per-item rate.
void Read(benchmark::State& state, kv::TMemoryStream& stream)
{
    int events = 0;
    for (auto _ : state) {
        kv::TKVMidiFile song(nullptr);
        song.ReadFile(stream);
        events = EventCount(song);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * stream.Size());
    state.SetItemsProcessed(state.iterations() * events);
    state.counters["events"] = events;
}

// The song is read once, before the loop, so only writing is timed; the items rate uses the event
// count taken from that single read.
void Write(benchmark::State& state, kv::TMemoryStream& stream)
{
    kv::TKVMidiFile song(nullptr);
    song.ReadFile(stream);
    const int events = EventCount(song);
    kv::TMemoryStream written;
    for (auto _ : state) {
        song.WriteFile(written);
        benchmark::DoNotOptimize(written.Memory());
    }
    state.SetBytesProcessed(state.iterations() * written.Size());
    state.SetItemsProcessed(state.iterations() * events);
}

// Loads the largest corpus file into Stream and labels the result with its path; on false the
// benchmark is already marked skipped, and callers must not enter the timed loop.
bool LoadLargest(benchmark::State& state, kv::TMemoryStream& stream)
{
    const std::string file = LargestCorpusFile();
    if (file.empty()) {
        state.SkipWithError("no MIDI files installed: run scripts/setup");
        return false;
    }
    stream.LoadFromFile(file);
    state.SetLabel(file);
    return true;
}

void BM_ReadLargestCorpusFile(benchmark::State& state)
{
    kv::TMemoryStream stream;
    if (LoadLargest(state, stream)) Read(state, stream);
}

void BM_WriteLargestCorpusFile(benchmark::State& state)
{
    kv::TMemoryStream stream;
    if (LoadLargest(state, stream)) Write(state, stream);
}

// The million-event song is built before Read, so generating it stays outside the timed loop.
void BM_ReadMillionEvents(benchmark::State& state)
{
    kv::TMemoryStream stream;
    GenerateSong(stream, 1000000);
    Read(state, stream);
}

void BM_WriteMillionEvents(benchmark::State& state)
{
    kv::TMemoryStream stream;
    GenerateSong(stream, 1000000);
    Write(state, stream);
}

// Each benchmark reports in milliseconds; the bytes and items rates come from the counts that Read
// and Write set.
BENCHMARK(BM_ReadLargestCorpusFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLargestCorpusFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMillionEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMillionEvents)->Unit(benchmark::kMillisecond);

} // namespace
