/*
 * Checks how a master track turns its bytes into tempo, time signature and mark events, and how
 * those events become row bars and tempo map records. The track tests build a body from a
 * four-byte header and named sub-chunks, hand it to SetTrackData and read the results back. An
 * event's time is the sum of the durations up to it, in ticks, times the header's time base in
 * milliseconds. The last test lets a KelDataAccessor fill the root's map from the track.
 */
#include "sound/KelMasterTrack.h"

#include "ChartFakes.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelMasterTrackRow.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::uint32_t> TimesOf(const KelPtrList& list)
{
    std::vector<std::uint32_t> times;
    KelPtrListIterator it(list);
    for (void* item = nullptr; it.Next(item);) {
        times.push_back(static_cast<KelMasterEvent*>(item)->GetTime());
    }
    return times;
}

template <class T> T* First(const KelTypedPtrList<T>& list)
{
    T* item = nullptr;
    list.GetAt(1, item);
    return item;
}

TEST(MasterTrack, EmptySequenceGivesOneRow)
{
    KelMasterTrack track(nullptr);
    // The header bytes are format 0, sequence type 1, time-base code 2, which reads as 4 ms, and a
    // setup length of 0. The sequence has no bytes yet counts as present: being present and having
    // events are separate answers.
    const Bytes body = KelBodyBuilder({0x00, 0x01, 0x02, 0x00}).Sub("Mssq", {}).bytes;
    ASSERT_EQ(track.SetTrackData(body), 0);
    EXPECT_EQ(track.GetFormat(), 0);
    EXPECT_EQ(track.GetSequenceType(), 1);
    EXPECT_EQ(track.GetTimeBase(), 4);
    EXPECT_TRUE(track.GetSequenceRef().present);
    EXPECT_FALSE(track.HasEvents());
    EXPECT_EQ(track.GetLength(), 0u);
    ASSERT_EQ(track.GetRowCount(), 1);
    EXPECT_EQ(track.GetRowsHeight(), 24);
    EXPECT_EQ(track.GetRowByIndex(0)->GetKind(), 4);
    EXPECT_EQ(track.GetRowByIndex(0)->GetOrigin().x, 25);
    EXPECT_EQ(track.GetTypeCode(), kKelTrackTypeMaster);
    EXPECT_EQ(track.GetChunkId(), kKelChunkIdMaster);
}

TEST(MasterTrack, ReadsEventsOfBothForms)
{
    // Variable-length durations at 4 ms a tick: a meta tempo (500,000), a packed time signature B9 03 after
    // 100 ticks, a meta time signature 6/8, a meta mark, a packed tempo, a packed mark, skipped events, and
    // an end of sequence whose duration does not count.
    const Bytes seq = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // tempo at 0
                       0x64, 0xB9, 0x03,                               // 3 / exponent 1 at 100
                       0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, // 6 / exponent 3 at 100
                       0x0A, 0xFF, 0x5B,                               // mark at 110
                       0x0A, 0xF0, 0x9E, 0x84, 0x20,                   // packed tempo at 120
                       0x05, 0x71,                                     // mark at 125
                       0x01, 0xB8, 0x05, 0x01, 0x45, 0x01, 0xFF, 0x59,
                       0x02, 0x00, 0x00, 0x7F, 0xFF, 0x2F, 0x00};
    KelMasterTrack track(nullptr);
    ASSERT_EQ(track.SetTrackData(KelBodyBuilder({0x00, 0x01, 0x02, 0x00}).Sub("Mssq", seq).bytes), 0);
    // Each duration comes before its event: 0 + 100 + 0 + 10 + 10 ticks times 4 puts the packed
    // tempo at 480 ms, and 5 more ticks put the last mark at 500. The meta mark has no length
    // byte, so the byte after FF 5B is already the next duration.
    EXPECT_EQ(TimesOf(track.GetTempoEvents()), (std::vector<std::uint32_t>{0, 480}));
    EXPECT_EQ(TimesOf(track.GetTimeSignatureEvents()), (std::vector<std::uint32_t>{400, 400}));
    EXPECT_EQ(TimesOf(track.GetMarkEvents()), (std::vector<std::uint32_t>{440, 500}));
    // The three skipped events after tick 125 still add their durations of one tick each, which
    // gives 128 ticks or 512 ms. Counting the 7F before the end of sequence would give 255 ticks.
    EXPECT_EQ(track.GetLength(), 4u * 128);

    KelTempoEvent* tempo = First(track.GetTempoEvents());
    EXPECT_DOUBLE_EQ(tempo->GetTempo(), 500000.0);
    EXPECT_TRUE(tempo->IsMetaForm());
    KelTempoEvent* packed = nullptr;
    track.GetTempoEvents().GetAt(2, packed);
    // The bytes 9E 84 20 carry seven bits each, 30, 4 and 32, so the tempo is 492,064.
    EXPECT_DOUBLE_EQ(packed->GetTempo(), (30.0 * 128 + 4) * 128 + 32);
    EXPECT_FALSE(packed->IsMetaForm());
    KelTimeSignatureEvent* shortForm = First(track.GetTimeSignatureEvents());
    EXPECT_EQ(shortForm->GetNumerator(), 3);
    EXPECT_EQ(shortForm->GetDenominatorExponent(), 1);
    KelTimeSignatureEvent* meta = nullptr;
    track.GetTimeSignatureEvents().GetAt(2, meta);
    EXPECT_EQ(meta->GetNumerator(), 6);
    EXPECT_EQ(meta->GetDenominatorExponent(), 3);
    EXPECT_EQ(meta->GetOwner(), &track);
    EXPECT_TRUE(First(track.GetMarkEvents())->IsMetaForm());
}

// The second constructor argument is the event's size. Size 2 lets the event see F0 81 alone, so
// its groups are 1, 0 and 0 and the tempo is 1 * 128 * 128 = 16,384.
TEST(MasterTrack, PackedTempoTakesAFourthGroupAfterAHighThirdByte)
{
    // Each byte after F0 gives its low seven bits, highest group first. 83 has its high bit set,
    // so 04 is taken as a fourth group and the tempo is 2,130,308. With 03 the reading stops after
    // three groups at 16,643.
    const Bytes four = {0xF0, 0x81, 0x82, 0x83, 0x04};
    const Bytes three = {0xF0, 0x81, 0x82, 0x03};
    EXPECT_DOUBLE_EQ(KelTempoEvent(four.data(), 5, false).GetTempo(), ((1.0 * 128 + 2) * 128 + 3) * 128 + 4);
    EXPECT_DOUBLE_EQ(KelTempoEvent(three.data(), 4, false).GetTempo(), (1.0 * 128 + 2) * 128 + 3);
    // A cut event reads its missing bytes as 0.
    EXPECT_DOUBLE_EQ(KelTempoEvent(three.data(), 2, false).GetTempo(), 128.0 * 128);
}

TEST(MasterTrack, SubChunkScan)
{
    // The sequences hold one and two events, so the event count tells which sub-chunk was kept.
    const Bytes seqA = {0x00, 0xB9, 0x03};
    const Bytes seqB = {0x00, 0xB9, 0x03, 0x05, 0x71};
    struct Case {
        const char* name;
        Bytes body;
        bool present;
        int events;
        std::int32_t timeBase;
    };
    // In the setup case the header's fourth byte, 2, is the number of bytes to pass before the
    // sub-chunks. The header counts on its own: a body whose sequence is cut or missing still gets
    // its time base, 4 for code 2, and a body too short for a header keeps 0.
    const Case cases[] = {
        {"last of two wins", KelBodyBuilder({0, 0, 2, 0}).Sub("Mssq", seqA).Sub("Mssq", seqB).bytes, true, 2,
         4},
        {"setup bytes are passed", KelBodyBuilder({0, 0, 0, 2, 9, 9}).Sub("Mssq", seqB).bytes, true, 2, 1},
        {"unknown sub-chunks are passed",
         KelBodyBuilder({0, 0, 17, 0}).Sub("Abcd", {1, 2}).Sub("Mssq", seqA).bytes, true, 1, 20},
        {"a length past the end is not kept",
         KelBodyBuilder({0, 0, 2, 0}).SubWithLength("Mssq", 50, seqB).bytes, false, 0, 4},
        {"a short tail ends the scan", KelBodyBuilder({0, 0, 2, 0, 'M', 's', 's'}).bytes, false, 0, 4},
        {"time-base code 5 stays 0", KelBodyBuilder({0, 0, 5, 0}).Sub("Mssq", seqB).bytes, true, 2, 0},
        {"shorter than the header", {0x01, 0x02}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelMasterTrack track(nullptr);
        ASSERT_EQ(track.SetTrackData(c.body), 0);
        EXPECT_EQ(track.GetSequenceRef().present, c.present);
        EXPECT_EQ(track.GetTimeSignatureEvents().GetCount() + track.GetMarkEvents().GetCount(), c.events);
        EXPECT_EQ(track.GetTimeBase(), c.timeBase);
        EXPECT_EQ(track.GetRowCount(), 1);
        // Ticks times a time base of 0 give length 0, though with code 5 both events are still
        // listed.
        if (c.timeBase == 0) {
            EXPECT_EQ(track.GetLength(), 0u);
        }
    }
}

TEST(MasterTrack, CopiesKeepHeaderButNoBytes)
{
    KelMasterTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({3, 1, 16, 0}).Sub("Mssq", {0x0A, 0xB9, 0x03}).bytes);
    track.SetTrackNumber(5);
    EXPECT_EQ(track.GetTrackNumber(), 0);
    track.SetChunkId(0x4D535452);
    EXPECT_EQ(track.GetChunkId(), 0x4D535452u);
    const auto clone = track.Clone();
    // The cast to a reference throws if the clone is of another type. The length is 10 ticks at 10
    // ms, the reading of code 16. The copy must carry it as a stored value, since it has neither
    // bytes nor events to work it out from.
    const auto& copy = dynamic_cast<const KelMasterTrack&>(*clone);
    EXPECT_EQ(copy.GetFormat(), 3);
    EXPECT_EQ(copy.GetTimeBase(), 10);
    EXPECT_EQ(copy.GetLength(), 100u);
    EXPECT_EQ(copy.GetReservedValue(), -1);
    EXPECT_TRUE(copy.GetChunkData().empty());
    EXPECT_FALSE(copy.HasEvents());
    EXPECT_EQ(copy.GetRowCount(), 0);
}

TEST(MasterTrack, HeaderCellAndSelectionFrames)
{
    KelMasterTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 2, 0}).bytes);
    KelRecordingDc dc;
    KelRecordingPane pane;
    KelFakeChartView view;
    track.SetSelected(true);
    // The 7 is the origin's y while the cell is drawn, and the origin is back at 0 afterwards. The
    // selection frames lie at y 40 instead, the second one pixel inside the first.
    track.DrawChannelHeader(dc, pane, view, 7);
    ASSERT_EQ(pane.cells.size(), 1u);
    EXPECT_EQ(pane.cells[0].text, " Master Track    Channel:  0");
    EXPECT_EQ(pane.cells[0].origin, (KelChartPoint{0, 7}));
    EXPECT_EQ(pane.cells[0].rect, (KelChartRect{0, 0, 120, 24}));
    EXPECT_TRUE(pane.cells[0].selected);
    EXPECT_EQ(dc.GetViewportOrigin(), (KelChartPoint{0, 0}));
    EXPECT_EQ(dc.frames, (std::vector<KelChartRect>{{0, 40, 120, 64}, {1, 41, 119, 63}}));
}

TEST(MasterTrackRow, EventsCloserThanAColumnShareABar)
{
    // 1 ms a tick; events at 0, 5, 15 and 100 ms.
    const Bytes seq = {0x00, 0xB9, 0x03, 0x05, 0x71, 0x0A, 0x71, 0x55, 0x71};
    KelMasterTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 0, 0}).Sub("Mssq", seq).bytes);
    auto* row = dynamic_cast<KelMasterTrackRow*>(track.GetRowByIndex(0));
    ASSERT_NE(row, nullptr);
    using Bars = std::vector<std::pair<std::int32_t, std::int64_t>>;
    const struct {
        int zoom;
        Bars bars;
    } cases[] = {
        {10, {{0, 15}, {100, 100}}},
        {1, {{0, 0}, {5, 5}, {15, 15}, {100, 100}}}, // zoomed in, every event stands alone
        {60, {{0, 100}}},
    };
    // At zoom 10 the times 5 and 15 fall in pixel columns 0 and 1 and share a bar, while 100 falls
    // in column 10 and stands apart. At zoom 60 the times 15 and 100 fall in columns 0 and 1, so
    // even their gap of 85 ms stays joined. A lone event's bar starts and ends at the same time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        row->SetZoom(c.zoom);
        row->RebuildItems();
        Bars bars;
        KelTypedPtrListIterator<KelMasterSpanItem> it(row->GetItems());
        for (KelMasterSpanItem* item = nullptr; it.Next(item);) {
            bars.emplace_back(item->GetStart(), item->GetEnd());
        }
        EXPECT_EQ(bars, c.bars);
    }
}

// The root's own archive form is not what these tests look at.
class TestRoot : public KelDataRoot {
public:
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }
};

// The finder is a plain function without captures, so the map it answers sits at namespace scope.
// There it also outlives the root and the row that points to it.
KelTempoMap g_rootMap;

KelTempoMap* FindTestMap(const KelDataRoot*)
{
    return &g_rootMap;
}

TEST(DataAccessor, RebuildsTheTempoMapFromTheMasterTrack)
{
    KelRegistryOverlay registry;
    registry->SetTempoMapFinder(FindTestMap);
    TestRoot root;
    EXPECT_EQ(KelDataAccessor(root).SyncTempoMap(), nullptr);

    // A 3/4 time signature at 0, a tempo of 250,000 at 125 ticks (500 ms), a mark at 375 ticks (1500 ms).
    const Bytes seq = {0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x7D, 0xFF,
                       0x51, 0x03, 0x03, 0xD0, 0x90, 0x81, 0x7A, 0xFF, 0x5B};
    // 81 7A is a two-byte duration, 1 * 128 + 122 = 250 ticks, so the mark lies at 125 + 250 = 375
    // ticks.
    auto* master = new KelMasterTrack(&root);
    ASSERT_EQ(master->SetTrackData(KelBodyBuilder({0, 0, 2, 0}).Sub("Mssq", seq).bytes), 0);
    root.AddTrackTail(master, false);
    // The row took the root's map.
    EXPECT_EQ(master->GetRowByIndex(0)->GetTempoMap(), &g_rootMap);

    EXPECT_EQ(KelDataAccessor(root).SyncTempoMap(), master);
    std::vector<std::uint32_t> signatures;
    KelTypedPtrListIterator<KelTimeSignatureRecord> ts(g_rootMap.GetTimeSignatures());
    for (KelTimeSignatureRecord* r = nullptr; ts.Next(r);) {
        signatures.push_back(r->GetTime());
        EXPECT_EQ(r->GetNumerator(), 3);
    }
    EXPECT_EQ(signatures, (std::vector<std::uint32_t>{0}));
    // Marks went in first and the tempo last: it snapped to the measure start that the mark makes.
    EXPECT_DOUBLE_EQ(g_rootMap.GetTempoRecordAt(1500).GetTempo(), 250000.0);
    // The event stands at 500 ms, inside the first 3/4 measure of 3 * 500 = 1500 ms, yet its
    // record is at 1500. The initial tempo therefore stays 500,000.
    EXPECT_EQ(g_rootMap.GetTempoRecordAt(1500).GetTime(), 1500u);
    EXPECT_DOUBLE_EQ(g_rootMap.GetInitialTempo().GetTempo(), 500000.0);
    // The sequence holds one mark and the map two; the track's mark is the second.
    ASSERT_EQ(g_rootMap.GetMarks().GetCount(), 2);
    KelTempoMark* mark = nullptr;
    g_rootMap.GetMarks().GetAt(2, mark);
    EXPECT_EQ(mark->GetTime(), 1500u);
}

} // namespace
