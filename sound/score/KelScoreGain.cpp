// Volume normalisation: level moves from the volume exclusives into the track's peak gain.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"

#include <cmath>
#include <optional>

namespace {

// Stands in for volume 0, whose logarithm is not finite. It lies below the level of volume 1,
// about -84 dB.
constexpr double kSilent = -97.0;

double LevelDb(int volume)
{
    // 127 is 0 dB, 100 is about -4.15 dB and half the volume is about 12 dB less.
    return volume == 0 ? kSilent : 40.0 * std::log10(volume / 127.0);
}

// Halves go away from zero.
int RoundDb(double x)
{
    return static_cast<int>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

int VolumeOf(double db)
{
    if (db <= kSilent) {
        return 0;
    }
    // The inverse of LevelDb, as 0.025 is 1/40. Levels are rounded to whole dB first, so 100 goes
    // to -4 dB and comes back as 101.
    return static_cast<int>(std::trunc(127.0 * std::pow(10.0, db * 0.025) + 0.5));
}

} // namespace

// Collects the volume exclusives and their maximum m, then settles the new peak, the shift for the
// old volumes and the volume of an added exclusive, and only then changes the track.
bool KelScoreTrackProcessor::RescaleByGain()
{
    const std::int32_t format = m_track.GetFormatType();
    if (format < 1 || format > 3) {
        return false;
    }
    KelDataRoot* root = Root();
    const bool preset = root != nullptr && KelDataAccessor(*root).HasScoreSetupValue1Or2();
    const bool hasSetupGain = ReadSetupGain();
    const int h = m_track.GetPeakGain();

    std::vector<KelScoreEvent*> volumes;
    bool seenNote = false;
    bool firstBeforeNote = false;
    int m = 0;
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        const std::int32_t type = event->GetType();
        if (KelIsNoteType(type) || type == KelScoreEvent::kXvEvent) {
            seenNote = true;
        } else if (type == KelScoreEvent::kExclusive && event->IsVolumeExclusive()) {
            if (volumes.empty()) {
                firstBeforeNote = !seenNote;
            }
            volumes.push_back(event);
            m = std::max(m, event->GetVolumeExclusiveValue());
        }
    }

    const double t = LevelDb(100);
    int peak = h;
    std::optional<int> shift;
    std::optional<int> added;
    bool beforeNotes = false;
    if (!hasSetupGain) {
        if (volumes.empty()) {
            peak = RoundDb(t);
            added = VolumeOf(RoundDb(t - peak));
        } else if (firstBeforeNote) {
            // 62 is the lowest volume that rounds to -12 dB, so the peak does not go below -12.
            // For volumes 80 and 100 the peak is -4, and they become 101 and 127.
            peak = m < 62 ? -12 : RoundDb(LevelDb(m));
            shift = peak;
        } else {
            // Notes sound before the first volume exclusive, so the level of 100 used for the
            // added one counts toward the peak too.
            peak = RoundDb(LevelDb(std::max(m, 100)));
            shift = peak;
            added = VolumeOf(RoundDb(t - peak));
        }
    } else if (h >= -12) {
        const int g = std::max(RoundDb(LevelDb(m) + h), -12);
        if (volumes.empty()) {
            added = VolumeOf(RoundDb(t + h));
        } else if (firstBeforeNote) {
            // The loudest volume is at 0 dB already, so nothing can move into the gain.
            if (m == 127) {
                return true;
            }
            peak = g;
            shift = RoundDb(g - h);
        } else {
            if (m != 127) {
                peak = g;
                shift = RoundDb(g - h);
            }
            added = VolumeOf(RoundDb(t + h));
        }
    } else {
        peak = -12;
        if (volumes.empty()) {
            added = VolumeOf(RoundDb(RoundDb(t + h) - RoundDb(-12.0 - h)));
        } else {
            // The peak rises to -12 and the volumes take up the difference: with h = -20 the shift
            // is 8, and a volume of 100 becomes 64.
            shift = RoundDb(-12.0 - h);
            if (!firstBeforeNote) {
                added = VolumeOf(RoundDb(t + h));
                beforeNotes = true;
            }
        }
    }

    m_track.SetPeakGain(peak);
    if (shift) {
        for (KelScoreEvent* event : volumes) {
            const int v = event->GetVolumeExclusiveValue();
            // Silence stays silent. With a shift of -4, a volume of 0 would rise from -97 to -93
            // dB and come out as 1.
            if (v != 0) {
                event->SetVolumeExclusiveValue(VolumeOf(RoundDb(LevelDb(v) - *shift)), preset);
            }
        }
    }
    if (added) {
        auto event = std::make_unique<KelScoreEvent>(format, KelScoreEvent::kExclusive);
        event->SetVolumeExclusiveValue(*added, preset);
        KelAccessGuard guard(event.get(), &m_track);
        if (beforeNotes) {
            m_track.InsertItemBeforeNotes(event.get(), false);
        } else {
            m_track.InsertItemAtHead(event.get(), false);
        }
        guard.Restore();
        event.release();
    }
    return true;
}
