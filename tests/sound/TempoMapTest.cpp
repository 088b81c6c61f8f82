#include "sound/KelTempoMap.h"

#include "core/KelArchive.h"
#include "core/timescale/KelTimeScale.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A map as every caller but the reader sets it up: Reset, 120 beats per minute, 4/4.
void ResetToDefault(KelTempoMap& map)
{
    map.Reset();
    map.SetInitialTempo(120);
    map.SetInitialTimeSignature(4, 4);
}

std::vector<std::uint32_t> Times(const KelPtrList& list)
{
    std::vector<std::uint32_t> times;
    KelPtrListIterator it(list);
    for (void* item = nullptr; it.Next(item);) {
        times.push_back(static_cast<KelTempoMapRecord*>(item)->GetTime());
    }
    return times;
}

TEST(TempoMap, DefaultMapConvertsBeatsAndMeasures)
{
    KelTempoMap map;
    ResetToDefault(map);
    EXPECT_DOUBLE_EQ(map.MsToBeats(1000), 2.0);
    EXPECT_DOUBLE_EQ(map.MsToBeats(500), 1.0);
    EXPECT_EQ(map.BeatsToMs(2.0), 1000);
    EXPECT_EQ(map.GetMeasureAt(7), 1);
    EXPECT_EQ(map.GetMeasureAt(3), 0);
    EXPECT_EQ(map.GetMeasureStart(1), 4);
    EXPECT_TRUE(map.IsMeasureStart(4));
    EXPECT_FALSE(map.IsMeasureStart(5));
    EXPECT_EQ(map.GetOffsetInMeasure(6), 2);
    EXPECT_EQ(map.SnapToMeasureStart(2100), 4000);
    EXPECT_EQ(map.SnapToMeasureStart(2000), 2000);
    EXPECT_EQ(map.SnapToMeasureStart(0), 0);
}

TEST(TempoMap, InitialTemposDependOnWhereTheMapWasMade)
{
    KelTempoMap map;
    EXPECT_DOUBLE_EQ(map.GetInitialTempo().GetTempo(), 5000000.0);
    EXPECT_EQ(map.GetInitialTimeSignature().GetNumerator(), 4);
    EXPECT_EQ(map.GetInitialTimeSignature().GetDenominatorExponent(), 2);
    map.Reset();
    EXPECT_DOUBLE_EQ(map.GetInitialTempo().GetTempo(), 50000000.0);
    map.SetInitialTempo(120);
    EXPECT_DOUBLE_EQ(map.GetInitialTempo().GetTempo(), 500000.0);
    // 0 beats per minute has no tempo: the initial tempo stays.
    map.SetInitialTempo(0);
    EXPECT_DOUBLE_EQ(map.GetInitialTempo().GetTempo(), 500000.0);

    KelArchive empty(std::vector<std::uint8_t>{0, 0, 0, 0});
    map.Read(empty);
    EXPECT_DOUBLE_EQ(map.GetInitialTempo().GetTempo(), 500000.0);
    EXPECT_EQ(map.GetMergedList().GetCount(), 3);
}

TEST(TempoMap, TimeSignatureExponentCountsTrailingZeroBits)
{
    const struct {
        std::int32_t denominator;
        int exponent;
    } cases[] = {{4, 2}, {8, 3}, {1, 0}, {3, 0}, {2, 1}, {0, 8}, {512, 8}, {256, 8}, {-4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.denominator);
        KelTempoMap map;
        EXPECT_EQ(map.SetInitialTimeSignature(3, c.denominator), c.exponent);
        EXPECT_EQ(map.GetInitialTimeSignature().GetDenominatorExponent(), c.exponent);
    }
    KelTempoMap map;
    ResetToDefault(map);
    map.SetInitialTimeSignature(3, 8);
    // An eighth at 120 quarter notes a minute lasts 250 ms; a measure holds three of them.
    EXPECT_DOUBLE_EQ(map.MsToBeats(250), 1.0);
    EXPECT_EQ(map.GetMeasureAt(7), 2);
    EXPECT_EQ(map.SnapToMeasureStart(800), 1500);
}

TEST(TempoMap, FirstTempoAwayFromZeroAddsOneAtZero)
{
    KelTempoMap map;
    ResetToDefault(map);
    ASSERT_TRUE(map.AddTempo(std::make_unique<KelTempoRecord>(4000, 250000.0)));
    EXPECT_EQ(Times(map.GetTempos()), (std::vector<std::uint32_t>{0, 4000}));
    // The added record (1,000,000: a beat of 1000 ms) now stands before 4000 instead of the initial tempo.
    EXPECT_DOUBLE_EQ(map.GetTempoRecordAt(100).GetTempo(), 1000000.0);
    EXPECT_DOUBLE_EQ(map.MsToBeats(2000), 2.0);
    EXPECT_DOUBLE_EQ(map.MsToBeats(4250), 5.0);
    EXPECT_EQ(map.BeatsToMs(5.0), 4250);
    EXPECT_DOUBLE_EQ(map.GetTempoRecordAt(4000).GetTempo(), 250000.0);
    // Before the list's first record (here: a negative time) the first record is in force.
    EXPECT_DOUBLE_EQ(map.GetTempoRecordAt(-1).GetTempo(), 1000000.0);
    EXPECT_DOUBLE_EQ(map.GetTempoAt(-1).value, 1000000.0);
    EXPECT_EQ(map.GetTempoAt(5000).position, 4000);
    // A negative time continues the last segment's beat length backwards from the end of the walk.
    EXPECT_DOUBLE_EQ(map.MsToBeats(-1000), 4.0 - 5000.0 / 250.0);
}

TEST(TempoMap, AddedRecordsSnapToMeasuresAndReplaceTheirTime)
{
    KelTempoMap map;
    ResetToDefault(map);
    map.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(2100, 3, 2));
    EXPECT_EQ(Times(map.GetTimeSignatures()), (std::vector<std::uint32_t>{0, 4000}));
    map.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(2500, 6, 3));
    EXPECT_EQ(Times(map.GetTimeSignatures()), (std::vector<std::uint32_t>{0, 4000}));
    EXPECT_EQ(map.GetTimeSignatureRecordAt(4000).GetNumerator(), 6);
    EXPECT_EQ(map.GetTimeSignatureAt(4100).denominatorExponent, 3);

    map.AddTempo(std::make_unique<KelTempoRecord>(0, 400000.0));
    map.AddTempo(std::make_unique<KelTempoRecord>(0, 600000.0));
    EXPECT_EQ(Times(map.GetTempos()), (std::vector<std::uint32_t>{0}));
    EXPECT_DOUBLE_EQ(map.GetTempoRecordAt(0).GetTempo(), 600000.0);

    // Marks are not snapped; the first one away from zero brings a mark at zero.
    map.AddOtherRecord(std::make_unique<KelTempoMark>(1234));
    map.AddOtherRecord(std::make_unique<KelTempoMark>(700));
    map.AddOtherRecord(std::make_unique<KelTempoMark>(1234));
    EXPECT_EQ(Times(map.GetMarks()), (std::vector<std::uint32_t>{0, 700, 1234}));
    const auto merged = Times(map.GetMergedList());
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
}

TEST(TempoMap, SegmentsEndingAtAMarkRoundUp)
{
    KelTempoMap map;
    ResetToDefault(map);
    EXPECT_EQ(map.BeatsToMs(1.0001), 500);
    map.AddOtherRecord(std::make_unique<KelTempoMark>(1001));
    // Inside the segment that ends at the mark: 500.05 ms rounds up.
    EXPECT_EQ(map.BeatsToMs(1.0001), 501);
    EXPECT_EQ(map.BeatsToMs(1.0), 500);
    // After the mark: to the nearest millisecond from the mark's time.
    EXPECT_EQ(map.BeatsToMs(2.0001), 1001);
    EXPECT_EQ(map.BeatsToMs(3.0), 1501);
    // The two beats before the mark count as one whole measure.
    EXPECT_EQ(map.GetMeasureAt(2), 1);
    EXPECT_EQ(map.GetMeasureStart(1), 2);
}

TEST(TempoMap, ZeroNumeratorAndTempoDoNotFault)
{
    KelTempoMap map;
    ResetToDefault(map);
    map.SetInitialTimeSignature(0, 4);
    EXPECT_EQ(map.GetMeasureAt(7), 0);
    EXPECT_EQ(map.GetMeasureStart(3), 0);
    EXPECT_EQ(map.SnapToMeasureStart(2100), 0);

    KelTempoMap silent;
    ResetToDefault(silent);
    silent.AddTempo(std::make_unique<KelTempoRecord>(0, 0.0));
    EXPECT_DOUBLE_EQ(silent.MsToBeats(1000), 0.0);
    EXPECT_EQ(silent.BeatsToMs(2.0), 0);
    silent.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(3000, 0, 40000));
    EXPECT_EQ(silent.GetMeasureAt(5), 0);
}

std::vector<std::uint8_t> Saved(const KelTempoMap& map)
{
    KelArchive out;
    map.Write(out);
    return out.GetBytes();
}

TEST(TempoMap, RecordRoundTrips)
{
    KelTempoMap map;
    ResetToDefault(map);
    map.SetInitialTimeSignature(3, 4);
    map.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(6000, 7, 3));
    map.AddTempo(std::make_unique<KelTempoRecord>(3000, 250000.0));
    map.AddOtherRecord(std::make_unique<KelTempoMark>(4321));
    const std::vector<std::uint8_t> bytes = Saved(map);
    EXPECT_EQ(bytes.size(), map.GetArchiveSize());
    EXPECT_EQ(map.GetArchiveSize(), 72u + 12 * 2 + 12 * 2 + 4 * 2);

    KelTempoMap copy;
    KelArchive in(bytes);
    ASSERT_TRUE(copy.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(Saved(copy), bytes);
    EXPECT_EQ(Times(copy.GetMergedList()), Times(map.GetMergedList()));
    for (std::int64_t t : {0, 1000, 3000, 4321, 7000, 20000}) {
        SCOPED_TRACE(t);
        EXPECT_DOUBLE_EQ(copy.MsToBeats(t), map.MsToBeats(t));
    }

    // The layout: item count 4, then item 1 of 24 bytes with the initial records.
    std::uint32_t head[5];
    std::memcpy(head, bytes.data(), sizeof head);
    EXPECT_EQ(head[0], 4u);
    EXPECT_EQ(head[1], 1u);
    EXPECT_EQ(head[2], 24u);
    EXPECT_EQ(head[3], 0u);
    EXPECT_EQ(head[4], 3u);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

TEST(TempoMap, ReaderChecksItemSizes)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> b;
        PutU32(b, 1);
        PutU32(b, 2);
        PutU32(b, 100); // size past the end
        PutU32(b, 0);
        cases.push_back({"size past the end", b});
    }
    {
        std::vector<std::uint8_t> b;
        PutU32(b, 1);
        PutU32(b, 2);
        PutU32(b, 16);
        PutU32(b, 5); // five records do not fit in 12 bytes
        PutU32(b, 0);
        PutU32(b, 4);
        PutU32(b, 2);
        cases.push_back({"count past the item", b});
    }
    {
        std::vector<std::uint8_t> b;
        PutU32(b, 1);
        PutU32(b, 1);
        PutU32(b, 8); // the initial records need 24
        PutU32(b, 0);
        PutU32(b, 4);
        cases.push_back({"short initial item", b});
    }
    {
        std::vector<std::uint8_t> b;
        PutU32(b, 1);
        PutU32(b, 4);
        PutU32(b, 2); // no room for the count
        b.push_back(0);
        b.push_back(0);
        cases.push_back({"no room for the count", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        KelTempoMap map;
        KelArchive in(c.bytes);
        EXPECT_THROW(KelReadShowingReport(in, [&] { map.Read(in); }), KelUserException);
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
    }
}

TEST(TempoMap, ReaderSkipsUnknownItemsAndFailsOnShortFiles)
{
    KelTempoMap source;
    ResetToDefault(source);
    source.AddTempo(std::make_unique<KelTempoRecord>(2000, 400000.0));
    std::vector<std::uint8_t> bytes = Saved(source);
    // Raise the item count and append an unknown item of 3 bytes.
    bytes[0] = 5;
    PutU32(bytes, 99);
    PutU32(bytes, 3);
    bytes.insert(bytes.end(), {1, 2, 3});
    KelTempoMap map;
    KelArchive in(bytes);
    ASSERT_TRUE(map.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(Times(map.GetTempos()), Times(source.GetTempos()));

    // Cut anywhere, the reader fails with an exception and never reads past the end.
    const std::vector<std::uint8_t> whole = Saved(source);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        KelMessageRecorder messages;
        KelTempoMap cutMap;
        KelArchive cutIn(std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_ANY_THROW(cutMap.Read(cutIn));
    }
}

TEST(TempoMap, ArchiveModeIsChecked)
{
    KelTempoMap map;
    KelArchive loading(std::vector<std::uint8_t>{});
    EXPECT_THROW(map.Write(loading), KelArchiveException);
    KelArchive storing;
    EXPECT_THROW(map.Read(storing), KelArchiveException);
}

TEST(TempoMap, DrivesTheTimeScale)
{
    KelTempoMap map;
    ResetToDefault(map);
    KelTimeScale scale;
    scale.SetTempoMap(&map);
    scale.SetTimeMode(KelTimeScale::kTickMode);
    scale.SetZoom(100);
    // 1000 ms are two beats, 2000 thousandths of a beat, 20 pixels at 100 per pixel.
    EXPECT_EQ(scale.TimeToPixel(1000), 20);
    EXPECT_EQ(scale.PixelToTime(20), 1000);
    EXPECT_EQ(scale.GetMeasureAtTick(2000), 1);
    EXPECT_TRUE(scale.IsMeasureStart(8));
}

} // namespace
