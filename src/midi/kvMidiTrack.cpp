/*
 * Holds one track's events in an owned list and keeps the links between them consistent. A file
 * reader appends with PutEvent, which advances the running track time, and an editor uses
 * AddEvent; neither sorts, so UpdateDeltaTime must run afterwards to order the list by start time
 * and rederive delta times. DelEvent and DelEvents clear every link that points at a removed
 * event, so no remaining note-on refers to an event the track no longer holds. Meta text events
 * feed the track's text fields as they are put.
 */
#include "midi/kvMidiTrack.h"

#include "base/Exceptions.h"
#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace kv {

std::string CopyrightNotice = "Recorded with Korvanel";

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t MetaEndOfTrack = 0x2F;

std::unique_ptr<TKVMidiEvent> MakeMetaEvent(std::uint8_t metaType, const std::string& data)
{
    auto event = std::make_unique<TKVMidiEvent>();
    event->SetEvent(MetaStatus);
    event->SetData1(metaType);
    event->SetLetter(data);
    return event;
}

bool IsEndOfTrack(const TKVMidiEvent& event)
{
    return event.Event() == MetaStatus && event.Data1() == MetaEndOfTrack;
}

} // namespace

TMyMidiTrack::~TMyMidiTrack()
{
    // The list gives up ownership and the events go back to the event pool to be freed.
    auto events = FTrackEventList.TakeAll();
    midi_event_pool::DeleteEvents(events);
}

void TMyMidiTrack::PutCopyright()
{
    PutEvent(MakeMetaEvent(2, CopyrightNotice));
}

TKVMidiEvent* TMyMidiTrack::PutEndEvent()
{
    return PutEvent(MakeMetaEvent(MetaEndOfTrack, ""));
}

bool TMyMidiTrack::HasEndEvent() const
{
    for (const auto& event : FTrackEventList)
        if (IsEndOfTrack(*event)) return true;
    return false;
}

int TMyMidiTrack::AddEvent(std::unique_ptr<TKVMidiEvent> mEvent, std::unique_ptr<TKVMidiEvent> relatedOff)
{
    KV_ASSERT(mEvent != nullptr, "AddEvent without an event.");
    TKVMidiEvent* event = mEvent.get();
    TKVMidiEvent* off = relatedOff.get();
    // The link is set before either event is added; the checks below run once both are in, so a
    // given relatedOff always stays linked.
    if (off != nullptr) event->SetRelatedEvent(off);
    FTrackEventList.Add(std::move(mEvent));
    if (off != nullptr) FTrackEventList.Add(std::move(relatedOff));
    // With no relatedOff, a link that mEvent carried to an event of another track is cleared here.
    UnlinkIfOutside(*event);
    if (off != nullptr) UnlinkIfOutside(*off);
    RaiseTrackModified(1);
    // A track of 10 events given a pair holds 12, so 11 is returned: the note-off's index.
    return TrackEventCount() - 1;
}

std::vector<std::unique_ptr<TKVMidiEvent>> TMyMidiTrack::DelEvent(TKVMidiEvent* mEvent, bool FreeIt)
{
    std::vector<std::unique_ptr<TKVMidiEvent>> removed;
    if (mEvent == nullptr) return removed;
    const TKVMidiEvent* related = mEvent->RelatedEvent();
    // Walking backwards keeps Extract from shifting indices not yet visited; the reverse below
    // restores list order.
    for (int i = TrackEventCount() - 1; i >= 0; --i) {
        const TKVMidiEvent* item = FTrackEventList.Items(i);
        if (item == related || item == mEvent) removed.push_back(FTrackEventList.Extract(i));
    }
    std::reverse(removed.begin(), removed.end());
    // Only the events left in the list are scanned, so the two removed events keep their link to
    // each other.
    ForgetLinksTo([&removed](const TKVMidiEvent* target) {
        return std::any_of(removed.begin(), removed.end(), [target](const auto& e) { return e.get() == target; });
    });
    RaiseTrackModified(static_cast<int>(removed.size()));
    // Clearing frees the events, and the caller gets an empty vector.
    if (FreeIt) removed.clear();
    return removed;
}

void TMyMidiTrack::DelEvents(const std::vector<TKVMidiEvent*>& Events)
{
    // Partners are collected too, so one RemoveIf pass removes every pair, and links are cleared
    // before anything is freed.
    std::unordered_set<const TKVMidiEvent*> doomed;
    for (const TKVMidiEvent* event : Events) {
        if (event == nullptr) continue;
        doomed.insert(event);
        if (event->RelatedEvent() != nullptr) doomed.insert(event->RelatedEvent());
    }
    ForgetLinksTo([&doomed](const TKVMidiEvent* target) { return doomed.count(target) != 0; });
    const int removed = FTrackEventList.RemoveIf([&doomed](const TKVMidiEvent& event) { return doomed.count(&event) != 0; });
    RaiseTrackModified(removed);
}

TKVMidiEvent* TMyMidiTrack::GetEvent(int Index) const
{
    if (Index < 0 || Index >= TrackEventCount()) return nullptr;
    return FTrackEventList.Items(Index);
}

TKVMidiEvent* TMyMidiTrack::GetLastEvent() const
{
    return FTrackEventList.Last();
}

bool TMyMidiTrack::GetChannels(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FTrackChannels.size())) return false;
    return FTrackChannels[Index];
}

void TMyMidiTrack::UpdateDeltaTime()
{
    TKVMidiEvent* endOfTrack = nullptr;
    // With several end-of-track events, only the last one is treated as the end.
    for (const auto& event : FTrackEventList)
        if (IsEndOfTrack(*event)) endOfTrack = event.get();
    std::int32_t lastStart = 0;
    // For other events at 0, 480 and 960, an end at 2000 is moved to 960.
    for (const auto& event : FTrackEventList)
        if (event.get() != endOfTrack) lastStart = std::max(lastStart, event->StartTime());

    // Stable, so that events on one tick keep their order: a note struck again on the tick
    // where the previous one ends keeps its note-off first and is not cut.
    FTrackEventList.StableSort([endOfTrack](const TKVMidiEvent& a, const TKVMidiEvent& b) {
        const bool aIsEnd = &a == endOfTrack;
        const bool bIsEnd = &b == endOfTrack;
        // When exactly one side is the end, a sorts before b only when b is the end, so the end
        // always sorts last.
        if (aIsEnd != bIsEnd) return bIsEnd;
        return a.StartTime() < b.StartTime();
    });
    if (endOfTrack != nullptr) endOfTrack->SetStartTime(lastStart);

    // Starts 0, 480, 960 give deltas 0, 480, 480.
    std::int32_t previousStart = 0;
    for (const auto& event : FTrackEventList) {
        event->SetDeltaTime(SubTicks(event->StartTime(), previousStart));
        previousStart = event->StartTime();
    }
    RaiseTrackModified(1);
}

std::int32_t TMyMidiTrack::TrackLength() const
{
    // An empty track has no last event; it counts as length 0.
    const TKVMidiEvent* last = GetLastEvent();
    return last != nullptr ? last->StartTime() : 0;
}

void TMyMidiTrack::UnlinkIfOutside(TKVMidiEvent& Event) const
{
    if (Event.RelatedEvent() != nullptr && !Contains(Event.RelatedEvent())) Event.SetRelatedEvent(nullptr);
}

void TMyMidiTrack::RaiseTrackModified(int Times) const
{
    // One call per removed event, so listeners see each removal; nothing is raised when no handler
    // is set.
    for (int i = 0; i < Times; ++i)
        if (FTrackModified) FTrackModified(true);
}

void TMyMidiTrack::AppendMetaText(const TKVMidiEvent& Event)
{
    // Repeated events of one type concatenate into one field; other meta types are ignored.
    switch (Event.Data1()) {
    case 1: FTrackKeyword += Event.Letter(); break;
    case 2: FTrackCopyright += Event.Letter(); break;
    case 3: FTrackName += Event.Letter(); break;
    case 4: FTrackInstrument += Event.Letter(); break;
    case 5: FTrackLyricText += Event.Letter(); break;
    default: break;
    }
}

} // namespace kv
