/*
 * Turns a phase and its done bytes into bar positions; ProgressTracker keeps the highest values
 * reached, so each update reports only changes, and it picks which slideshow image is due.
 */
#include "installer/install/ProgressAccounting.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kMp3Weight = 29;
constexpr std::uint64_t kJpegWeight = 20;
constexpr std::uint64_t kFilePhasesShare = 95;

// Example: 50 of 100 weighted bytes gives 50 %, shown as 47 of the 95.
std::int32_t shareOfFilePhases(std::uint64_t weightedDone, std::uint64_t weightedTotal)
{
    // Totals that undercount what was written must not carry the bar past the phases' share.
    const std::uint64_t percent = std::min<std::uint64_t>(weightedDone * 100 / weightedTotal, 100);
    return static_cast<std::int32_t>(percent * kFilePhasesShare / 100);
}

} // namespace

std::int32_t overallPercent(std::int32_t phase, std::uint64_t done, const ProgressTotals& t)
{
    // Converted MP3 bytes count 29 times and JPEG bytes 20 times. Example: other 700 and ten
    // converted MP3 bytes give a total of 990; 700 file bytes done give 70 %, so 66; all MP3 bytes
    // done give 990, so 95. A zero other total counts as 1, so the division never meets zero.
    std::uint64_t total = t.other == 0 ? 1 : t.other;
    if (t.mp3ToWav)
        total += t.mp3 * kMp3Weight;
    if (t.jpegToBmp)
        total += t.jpeg * kJpegWeight;
    const std::uint64_t mp3Part = t.mp3ToWav ? t.mp3 * kMp3Weight : 0;
    switch (phase) {
    case kPhaseFiles:
        return shareOfFilePhases(done, total);
    case kPhaseMp3:
        return shareOfFilePhases(done * kMp3Weight + t.other, total);
    case kPhaseJpeg:
        return shareOfFilePhases(done * kJpegWeight + t.other + mp3Part, total);
    case kPhaseRegistry:
    case kPhaseIni:
    case kPhaseTextFiles:
        return 96;
    case kPhaseShortcuts:
        return 97;
    case kPhaseRegistration:
        return 99;
    default:
        return 100;
    }
}

ProgressUpdate ProgressTracker::update(std::int32_t phase, std::int32_t phasePercent, std::uint64_t done,
                                       const ProgressTotals& totals, std::int32_t imageCount)
{
    ProgressUpdate result;
    if (phase != lastPhase_) {
        // -1 lets the first update of a new phase report even 0.
        phaseMax_ = -1;
        lastPhase_ = phase;
    }
    const std::int32_t percent = std::clamp(phasePercent, 0, 100);
    if (percent > phaseMax_) {
        phaseMax_ = percent;
        result.phaseBar = percent;
    }
    const std::int32_t overall = overallPercent(phase, done, totals);
    if (overall > overallMax_) {
        overallMax_ = overall;
        result.overallBar = overall;
    }
    result.overall = overallMax_;
    // Example: three images give a step of 33; overall 66 makes image 2 due, while 99 gives index
    // 3, past the last image, and is ignored.
    if (imageCount >= 1 && imageCount <= 100) {
        const std::int32_t step = 100 / imageCount;
        const std::int32_t index = result.overall / step;
        if (index > dueSlide_ && index < imageCount)
            dueSlide_ = index;
        if (dueSlide_ > lastSlide_)
            result.slide = dueSlide_;
    }
    return result;
}

void ProgressTracker::slideShown(std::int32_t index)
{
    lastSlide_ = std::max(lastSlide_, index);
}
