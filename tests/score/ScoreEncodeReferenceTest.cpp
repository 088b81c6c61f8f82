// The "Mtsq" bytes the encoder writes, against a plain encoding of the same items written here: generated
// sequences of every status class in format types 1 to 3 and every time base, with start delays, volume
// exclusives scaled by the peak gain (with and without the preset form), XV events whose slots hold a
// script or none, wave notes that take their audio item's length, a loop record and a minimum end. A
// refusal (a delta that is negative or too large) must leave the old bytes in place.

#include "ScoreGeneratedSequence.h"
#include "ScoreTestSupport.h"

#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct EncodeSetup {
    std::uint32_t d = 4;
    std::int32_t startDelay = 0;
    std::int32_t peakGain = 0;
    bool waveLengths = false;
    bool preset = false;
    std::optional<std::uint32_t> loopEnd;
    std::uint32_t minimumEnd = 0;
};

std::int32_t PlainScaledVolume(std::int32_t value, std::int32_t gain)
{
    if (value <= 0) {
        return 0;
    }
    const double db = 40.0 * std::log10(value / 127.0) + gain;
    return db <= -97.0 ? 0 : static_cast<std::int32_t>(127.0 * std::pow(10.0, db / 40.0) + 0.5);
}

bool PutDelta(Bytes& out, std::int64_t delta)
{
    if (delta < 0 || delta > 0x0FFFFFFF) {
        return false;
    }
    PutVarLen(out, static_cast<std::uint32_t>(delta));
    return true;
}

// The items one after the other: the delay mark before the first later or sounding event, each event's
// delta and bytes, the end after the latest end of anything that sounds.
std::optional<Bytes> PlainEncoding(const KelScoreTrack& track, const KelDataRoot& root, const EncodeSetup& s,
                                   int format)
{
    Bytes out;
    std::int64_t position = 0;
    std::uint64_t latestEnd = 0;
    bool delayWritten = s.startDelay == 0;
    for (const KelTrackItem* item : track.GetItems()) {
        const KelScoreEvent& event = *KelAsScoreEvent(item);
        const std::int32_t type = event.GetType();
        const bool note = type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote;
        if (!delayWritten && (event.GetTime() > 0 || note || type == KelScoreEvent::kXvEvent)) {
            const std::int64_t delayTicks = s.startDelay / static_cast<std::int64_t>(s.d);
            if (!PutDelta(out, delayTicks - position)) {
                return std::nullopt;
            }
            out.insert(out.end(), {0xFF, 0x00});
            position = delayTicks;
            delayWritten = true;
        }
        std::uint64_t length = std::uint64_t{event.GetValue()} * s.d;
        if (type == KelScoreEvent::kXvEvent) {
            const KelXvScript* script = KelXvEventTableOf(root).GetAt(event.GetXvIndex());
            if (script != nullptr && script->CountPlayTime() <= 0) {
                continue;
            }
            length = script != nullptr ? static_cast<std::uint64_t>(script->CountPlayTime()) : 0;
        } else if (note && s.waveLengths && event.GetWaveIndex() != -1) {
            if (const KelAudioWave* wave = KelAudioWaveTableOf(root).GetAt(event.GetWaveIndex())) {
                length = wave->GetLengthMs();
            }
        }
        latestEnd = std::max<std::uint64_t>(latestEnd, event.GetTime() + length);
        const std::int64_t tick = event.GetTime() / s.d;
        if (!PutDelta(out, tick - position)) {
            return std::nullopt;
        }
        position = tick;
        Bytes bytes(event.GetBytes().begin(), event.GetBytes().end());
        if (format != 3 && event.IsVolumeExclusive()) {
            bytes = {0xF0,
                     0x07,
                     0x43,
                     0x79,
                     static_cast<std::uint8_t>(s.preset ? 0x06 : 0x07),
                     0x7F,
                     0x00,
                     static_cast<std::uint8_t>(PlainScaledVolume(bytes[7], s.peakGain)),
                     0xF7};
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    std::uint64_t end = latestEnd / s.d;
    if (s.loopEnd) {
        end = std::max<std::uint64_t>({end, *s.loopEnd, s.minimumEnd});
    }
    if (end > 0x0FFFFFFF || !PutDelta(out, static_cast<std::int64_t>(end) - position)) {
        return std::nullopt;
    }
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
}

TEST(ScoreEncodeReference, BytesAreThoseOfThePlainEncoding)
{
    std::mt19937 rng(4711);
    const auto pick = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    int encoded = 0;
    for (int round = 0; round < 300; ++round) {
        const int format = 1 + round % 3;
        SCOPED_TRACE(testing::Message() << "round " << round << " format " << format);
        ScoreTestRoot root;
        EncodeSetup s;
        s.waveLengths = round % 4 == 1;
        // A few XV slots hold a script (which plays for no time here), the others none.
        for (int slot = 0; slot < KelXvEventTable::kSlotCount; slot += 1 + static_cast<int>(pick(8))) {
            auto script = std::make_unique<KelXvScript>();
            script->SetBytes("XV#Jabc");
            KelXvEventTableOf(root).SetAt(slot, std::move(script));
        }
        for (int slot = 0; slot < KelAudioWaveTable::kSlotCount; slot += 1 + static_cast<int>(pick(3))) {
            const std::uint8_t wave[] = {static_cast<std::uint8_t>(pick(2) != 0 ? 0x81 : 0x01),
                                         static_cast<std::uint8_t>(pick(256)),
                                         static_cast<std::uint8_t>(pick(256)), 0, 0};
            auto item = std::make_unique<KelAudioWave>();
            item->SetData(wave, sizeof wave);
            KelAudioWaveTableOf(root).SetAt(slot, std::move(item));
        }
        Bytes sequence = GeneratedSequence(rng, 1 + static_cast<int>(pick(60)));
        // Every other round short notes and XV events only, on audio-item notes, so that these rounds
        // encode rather than refuse a long delta.
        if (round % 2 == 0) {
            Bytes plain;
            for (int i = 0; i < 40; ++i) {
                const std::uint8_t status = static_cast<std::uint8_t>(pick(3) == 0 ? 0xD0 : 0x80 | pick(16));
                plain.insert(plain.end(), {static_cast<std::uint8_t>(pick(60)), status,
                                           static_cast<std::uint8_t>(pick(2) == 0 ? pick(13) : 92 + pick(19)),
                                           static_cast<std::uint8_t>(pick(100))});
            }
            sequence = Join({plain, {0x00, 0xFF, 0x2F, 0x00}});
        }
        const Bytes stored = format == 1 ? Compress(sequence) : sequence;
        const Bytes waves = SubChunk("Mtsp", SubChunk("Mwav", {1, 2, 3, 4}));
        const int number = 5 + round % 3;
        int result = -1;
        // Time bases of 1, 2, 4, 5, 10 and 20 ms.
        const int codes[] = {0, 1, 2, 3, 16, 17};
        const int code = codes[pick(6)];
        KelScoreTrack* track =
            s.waveLengths
                ? AddScoreTrack(root, number, ScoreBody(format, {waves, SubChunk("Mtsq", stored)}, code),
                                &result)
                : AddScoreTrack(root, number, ScoreBody(format, {SubChunk("Mtsq", stored)}, code), &result);
        ASSERT_EQ(result, 0);
        s.d = static_cast<std::uint32_t>(track->GetDurationTimeBase());
        s.preset = KelDataAccessor(root).HasScoreSetupValue1Or2();

        // Volume exclusives, some in the preset form already, some not of the volume form.
        for (int i = static_cast<int>(pick(6)); i > 0; --i) {
            auto exclusive = std::make_unique<KelScoreEvent>(format, KelScoreEvent::kExclusive);
            exclusive->SetVolumeExclusiveValue(static_cast<std::int32_t>(pick(128)), pick(2) == 0);
            if (pick(5) == 0) {
                exclusive->SetByte(6, 0x11);
            }
            exclusive->MoveTo(pick(3000), true);
            track->AddItemTail(exclusive.release(), false);
        }
        track->SortItemsByTime();
        s.peakGain = -static_cast<std::int32_t>(pick(40));
        track->SetPeakGain(s.peakGain);
        if (pick(3) == 0) {
            s.loopEnd = pick(2000);
            s.minimumEnd = pick(2000);
            KelChunkBuffer loop;
            loop.SetType(1);
            loop.GetBytes().Assign("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
            loop.SetThirdWord(*s.loopEnd);
            track->SetLoopRecord(loop);
        }
        if (pick(2) == 0) {
            // The delay moves the events and encodes them once already.
            s.startDelay = static_cast<std::int32_t>(pick(2000));
            ASSERT_TRUE(track->SetStartDelay(s.startDelay));
        }

        const Bytes before(track->GetSequenceBody().begin(), track->GetSequenceBody().end());
        const std::optional<Bytes> expected = PlainEncoding(*track, root, s, format);
        const bool ok = track->EncodeSequence(s.minimumEnd);
        ASSERT_EQ(ok, expected.has_value());
        const Bytes after(track->GetSequenceBody().begin(), track->GetSequenceBody().end());
        EXPECT_EQ(after, ok ? *expected : before);
        encoded += ok ? 1 : 0;
    }
    // The generated cases must mostly reach the bytes, not the refusals.
    EXPECT_GT(encoded, 200);
}

} // namespace
