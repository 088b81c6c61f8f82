// The events a score track builds from its sequence, against the plain walk they always came from: each
// event read with the iterator's own queries (end of sequence, XV event, gate time). Generated sequences
// of every status class, with long durations and gates, cut exclusives, data cut off mid-event and runs
// of zero bytes (events here, not padding), in format types 1 to 3, with and without the Korean
// edition's rule and a loop in the contents chunk. The play length, which the same walk now gives, must
// equal what the play length's own walk gives.

#include "ScoreGeneratedSequence.h"
#include "ScoreTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelEdition.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreEvent.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct PlainEvent {
    std::uint32_t time;
    std::int32_t type;
    Bytes bytes;
    std::uint32_t value;
    bool flagged;
};

bool IsNoteType(std::int32_t type)
{
    return type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote;
}

std::vector<PlainEvent> PlainWalk(const Bytes& sequence, int format, bool korean, std::uint32_t base,
                                  bool hasLoop, std::uint32_t loopStart, std::uint32_t loopEnd)
{
    std::vector<PlainEvent> out;
    KelMidiSeqIterator it(sequence.data(), static_cast<std::int32_t>(sequence.size()), format);
    std::uint32_t time = 0;
    while (!it.AtEnd()) {
        time += static_cast<std::uint32_t>(it.GetDuration()) * base;
        if (!it.IsEndOfSequence() && !(korean && it.IsXvEvent())) {
            const KelScoreEvent event(time, it);
            const std::int32_t type = event.GetType();
            const bool shown = IsNoteType(type) || type == KelScoreEvent::kXvEvent;
            out.push_back({time, type, Bytes(event.GetBytes().begin(), event.GetBytes().end()),
                           IsNoteType(type) ? static_cast<std::uint32_t>(it.GetGateTime()) : 0u,
                           shown && hasLoop && time >= loopStart && time <= loopEnd});
        }
        if (!it.Next()) {
            break;
        }
    }
    // The track puts each event before the first later one: long durations wrap the times around.
    std::stable_sort(out.begin(), out.end(),
                     [](const PlainEvent& a, const PlainEvent& b) { return a.time < b.time; });
    return out;
}

TEST(ScoreEventBuild, EventsAndPlayLengthAreThoseOfThePlainWalk)
{
    std::mt19937 rng(2024);
    // Its own source, so the other rounds keep their sequences.
    std::mt19937 zeros(7);
    for (int round = 0; round < 400; ++round) {
        const int format = 1 + round % 3;
        const bool korean = round % 4 == 1;
        const bool loop = round % 5 == 2;
        SCOPED_TRACE(testing::Message() << "round " << round << " format " << format);
        KelEditionScope edition(korean ? kKelEditionKorean : kKelEditionGeneric);
        ScoreTestRoot root;
        if (loop) {
            // Ticks 5 to 900 at 4 ms a tick.
            auto record = std::make_unique<KelChunkBuffer>();
            record->SetType(1);
            record->GetBytes().Assign("\0\0\0\0\0\0\0\5\0\0\x03\x84", 12);
            KelContentsInfoOf(root).dataItems.push_back(std::move(record));
        }
        Bytes sequence = GeneratedSequence(rng, 1 + static_cast<int>(rng() % 60));
        if (round >= 300) {
            const auto at = static_cast<std::ptrdiff_t>(zeros() % (sequence.size() + 1));
            sequence.insert(sequence.begin() + at, 1 + zeros() % 5, std::uint8_t{0});
        }
        // Format type 1 keeps its sequence compressed in the chunk.
        const Bytes stored = format == 1 ? Compress(sequence) : sequence;
        int result = -1;
        KelScoreTrack* track =
            AddScoreTrack(root, 5 + round % 3, ScoreBody(format, {SubChunk("Mtsq", stored)}), &result);
        ASSERT_EQ(result, 0);
        const std::vector<PlainEvent> expected = PlainWalk(sequence, format, korean, 4, loop, 20, 3600);
        ASSERT_EQ(track->GetItemCount(), static_cast<int>(expected.size()));
        std::size_t i = 0;
        for (const KelTrackItem* item : track->GetItems()) {
            SCOPED_TRACE(i);
            const auto* event = KelAsScoreEvent(item);
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->GetTime(), expected[i].time);
            EXPECT_EQ(event->GetType(), expected[i].type);
            EXPECT_EQ(Bytes(event->GetBytes().begin(), event->GetBytes().end()), expected[i].bytes);
            EXPECT_EQ(event->GetValue(), expected[i].value);
            EXPECT_EQ(event->GetSecondFlag(), expected[i].flagged);
            ++i;
        }
        const std::int64_t length = track->GetPlayLength();
        // Setting the chart mode again works the play length out with a walk of its own.
        ASSERT_EQ(track->SetChartMode(track->GetChartMode()), 0);
        EXPECT_EQ(track->GetPlayLength(), length);
    }
}

} // namespace
