// Reading and pairing the real songs of the installed packages, each repeated to weigh at least
// 1 MB, beside its floor: a bare pass over the same bytes that walks every chunk and decodes every
// delta time, status and length, and keeps nothing. Beside both, the floor with the one thing a
// song cannot do without: an event object per event, made in memory used again for every song and
// filled with what the walk decoded; what the reader costs beyond it is its own. Run them in one
// process and compare their times (--benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true).
#include "kvMidiCorpus.h"

#include "base/TMemoryStream.h"
#include "midi/kvMidiEvent.h"
#include "midi/kvMidiFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSongWeight = 1u << 20;

bool ReadVarLen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4 && p != end; ++i) {
        const std::uint8_t byte = *p++;
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

std::uint32_t ReadBigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Calls Visit(eventStart, delta, status, metaType, length) for each event of a track body; false
// when the body ends inside an event or a data byte stands where no running status exists.
template <typename Visit>
bool WalkTrack(const std::uint8_t* p, const std::uint8_t* end, Visit&& visit)
{
    std::uint8_t running = 0;
    while (p < end) {
        const std::uint8_t* start = p;
        std::uint32_t delta = 0, length = 0;
        if (!ReadVarLen(p, end, delta) || p == end) return false;
        std::uint8_t status = *p;
        std::uint8_t metaType = 0;
        if (status & 0x80)
            ++p;
        else if (running != 0)
            status = running;
        else
            return false;
        if (status < 0xF0) {
            running = status;
            length = (status & 0xE0) == 0xC0 ? 1 : 2;
        } else if (status == 0xFF) {
            if (p == end) return false;
            metaType = *p++;
            if (!ReadVarLen(p, end, length)) return false;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!ReadVarLen(p, end, length)) return false;
        }
        if (length > static_cast<std::size_t>(end - p)) return false;
        visit(start, delta, status, metaType, length);
        p += length;
    }
    return true;
}

// Calls Chunk(id, body, bodyEnd) for each chunk after the header; false on a cut chunk.
template <typename Chunk>
bool WalkChunks(const Bytes& song, Chunk&& chunk)
{
    const std::uint8_t* p = song.data();
    const std::uint8_t* const end = p + song.size();
    while (end - p >= 8) {
        const std::uint32_t length = ReadBigEndian32(p + 4);
        if (length > static_cast<std::size_t>(end - p - 8)) return false;
        chunk(p, p + 8, p + 8 + length);
        p += 8 + length;
    }
    return p == end;
}

bool IsTrack(const std::uint8_t* id)
{
    return id[0] == 'M' && id[1] == 'T' && id[2] == 'r' && id[3] == 'k';
}

struct FloorResult {
    std::size_t events = 0;
    std::uint32_t sum = 0;
};

// The floor: every chunk walked, every event's delta time, status and length decoded.
FloorResult WalkSong(const Bytes& song)
{
    FloorResult result;
    WalkChunks(song, [&](const std::uint8_t* id, const std::uint8_t* body, const std::uint8_t* end) {
        if (!IsTrack(id)) return;
        WalkTrack(body, end, [&](const std::uint8_t*, std::uint32_t delta, std::uint8_t status, std::uint8_t, std::uint32_t length) {
            ++result.events;
            result.sum += delta + status + length;
        });
    });
    return result;
}

void AppendBigEndian32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The song with the events of each track before its end event repeated until the file weighs at
// least kSongWeight bytes; each repetition starts with its own status byte, as the song does.
Bytes RepeatedSong(const Bytes& song)
{
    const std::size_t copies = (kSongWeight + song.size() - 1) / song.size();
    Bytes out;
    out.reserve(song.size() * copies + 64);
    WalkChunks(song, [&](const std::uint8_t* id, const std::uint8_t* body, const std::uint8_t* end) {
        const std::uint8_t* endEvent = end;
        if (IsTrack(id))
            WalkTrack(body, end, [&](const std::uint8_t* start, std::uint32_t, std::uint8_t status, std::uint8_t type, std::uint32_t) {
                if (status == 0xFF && type == 0x2F && endEvent == end) endEvent = start;
            });
        const std::size_t repeated = endEvent == end ? 1 : copies;
        out.insert(out.end(), id, id + 4);
        AppendBigEndian32(out, static_cast<std::uint32_t>((endEvent - body) * repeated + (end - endEvent)));
        for (std::size_t i = 0; i < repeated; ++i) out.insert(out.end(), body, endEvent);
        out.insert(out.end(), endEvent, end);
    });
    // The header chunk (the first) was copied once, as every chunk without an end event is.
    return out;
}

struct Corpus {
    std::vector<std::unique_ptr<kv::TMemoryStream>> songs;
    std::vector<Bytes> bytes;
    std::int64_t totalBytes = 0;
};

const Corpus& RepeatedCorpus()
{
    static const Corpus corpus = [] {
        Corpus c;
        for (const std::string& file : kv::bench::CorpusFiles()) {
            kv::TMemoryStream original;
            original.LoadFromFile(file);
            const Bytes song(original.Memory(), original.Memory() + original.Size());
            if (song.empty()) continue;
            Bytes repeated = RepeatedSong(song);
            auto stream = std::make_unique<kv::TMemoryStream>();
            stream->Write(repeated.data(), static_cast<std::int64_t>(repeated.size()));
            c.totalBytes += static_cast<std::int64_t>(repeated.size());
            c.songs.push_back(std::move(stream));
            c.bytes.push_back(std::move(repeated));
        }
        return c;
    }();
    return corpus;
}

bool CorpusReady(benchmark::State& state, const Corpus& corpus)
{
    if (!corpus.songs.empty()) return true;
    state.SkipWithError("no MIDI files installed: run scripts/setup");
    return false;
}

void BM_CorpusReadAndPair(benchmark::State& state)
{
    const Corpus& corpus = RepeatedCorpus();
    if (!CorpusReady(state, corpus)) return;
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        for (const auto& stream : corpus.songs) {
            kv::TKVMidiFile song(nullptr);
            song.ReadFile(*stream);
            for (int t = 0; t < song.TrackCount(); ++t) events += song.GetTrack(t)->TrackEventCount();
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
    state.counters["songs"] = static_cast<double>(corpus.songs.size());
    state.counters["events"] = static_cast<double>(events);
}

void BM_CorpusFloorWalk(benchmark::State& state)
{
    const Corpus& corpus = RepeatedCorpus();
    if (!CorpusReady(state, corpus)) return;
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        std::uint32_t sum = 0;
        for (const Bytes& song : corpus.bytes) {
            const FloorResult result = WalkSong(song);
            events += result.events;
            sum += result.sum;
        }
        benchmark::DoNotOptimize(events);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
    state.counters["songs"] = static_cast<double>(corpus.bytes.size());
    state.counters["events"] = static_cast<double>(events);
}

// The memory for the events of the largest song, used again for each song.
struct alignas(kv::TKVMidiEvent) EventSlot {
    std::byte bytes[sizeof(kv::TKVMidiEvent)];
};

// The floor's walk, with an event object made for each event and filled with its track, delta
// time, status and start, then ended once the song is done. Slots holds a place for every event
// of the song.
std::size_t MakeEvents(const Bytes& song, std::vector<EventSlot>& slots)
{
    std::size_t made = 0;
    std::uint8_t track = 0;
    WalkChunks(song, [&](const std::uint8_t* id, const std::uint8_t* body, const std::uint8_t* end) {
        if (!IsTrack(id)) return;
        std::uint32_t start = 0;
        WalkTrack(body, end, [&](const std::uint8_t*, std::uint32_t delta, std::uint8_t status, std::uint8_t, std::uint32_t) {
            auto* event = ::new (&slots[made++]) kv::TKVMidiEvent();
            start += delta;
            event->SetTrack(track);
            event->SetDeltaTime(static_cast<std::int32_t>(delta));
            event->SetEvent(status);
            event->SetStartTime(static_cast<std::int32_t>(start));
        });
        ++track;
    });
    for (std::size_t i = 0; i < made; ++i) std::launder(reinterpret_cast<kv::TKVMidiEvent*>(&slots[i]))->~TKVMidiEvent();
    return made;
}

void BM_CorpusFloorWithEvents(benchmark::State& state)
{
    const Corpus& corpus = RepeatedCorpus();
    if (!CorpusReady(state, corpus)) return;
    std::size_t largest = 0;
    for (const Bytes& song : corpus.bytes) largest = std::max(largest, WalkSong(song).events);
    std::vector<EventSlot> slots(largest);
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        for (const Bytes& song : corpus.bytes) events += MakeEvents(song, slots);
        benchmark::DoNotOptimize(events);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
    state.counters["songs"] = static_cast<double>(corpus.bytes.size());
    state.counters["events"] = static_cast<double>(events);
}

BENCHMARK(BM_CorpusReadAndPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusFloorWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusFloorWithEvents)->Unit(benchmark::kMillisecond);

} // namespace
