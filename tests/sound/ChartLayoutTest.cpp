/*
 * Checks the chart's band positions, its horizontal scroll arithmetic and the shapes it paints,
 * all against exact pixel numbers. The layout tests fill a root with tracks, then ask a layout
 * built on it for band tops and for the track at a given y. The scroll tests pass position and
 * extent in and take the new pair back, so a chain of scrolls feeds each result into the next
 * call. The paint tests draw into a device that records each kind of primitive in call order, and
 * compare the records by index.
 */
#include "sound/KelChartLayout.h"

#include "ChartFakes.h"
#include "SoundTestDoc.h"
#include "core/timescale/KelTrackChartRow.h"
#include "sound/KelChartDrawing.h"
#include "sound/KelTempoMap.h"
#include "sound/KelSpanItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SoundTestTrack* AddNumbered(KelDataRoot& root, std::uint32_t type, int number)
{
    SoundTestTrack* track = AddTestTrack(root, type);
    track->SetTrackNumber(number);
    return track;
}

// A graphics track alone gives no bands and height 0, so even y 0 hits nothing. A null root is
// accepted and has the same height.
TEST(ChartLayout, OnlyAGraphicsTrackHasNoBands)
{
    SoundTestRoot root;
    AddTestTrack(root, kKelTrackTypeGraphics);
    const KelChartLayout layout(&root);
    EXPECT_FALSE(layout.HasSettingsBand());
    EXPECT_TRUE(layout.GetBands().empty());
    EXPECT_EQ(layout.GetTotalHeight(), 0);
    EXPECT_EQ(layout.TrackAtY(0), nullptr);
    EXPECT_EQ(KelChartLayout(nullptr).GetTotalHeight(), 0);
}

TEST(ChartLayout, SettingsBandByTrackKindAndNumber)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, int>> tracks;
        bool band;
    };
    // Kind and number both matter: a score track brings the band as 6 or 7 but not as 1, a
    // graphics track numbered 6 does not, and an AAC track does even with number 0.
    const std::vector<Case> cases = {
        {"score numbered 6", {{kKelTrackTypeScore, 6}}, true},
        {"score numbered 7", {{kKelTrackTypeScore, 7}}, true},
        {"score numbered 1", {{kKelTrackTypeScore, 1}}, false},
        {"AAC alone", {{kKelTrackTypeAac, 0}}, true},
        {"audio and master", {{kKelTrackTypeAudio, 0}, {kKelTrackTypeMaster, 0}}, false},
        {"graphics numbered 6", {{kKelTrackTypeGraphics, 6}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundTestRoot root;
        for (const auto& [type, number] : c.tracks) {
            AddNumbered(root, type, number);
        }
        const KelChartLayout layout(&root);
        EXPECT_EQ(layout.HasSettingsBand(), c.band);
        // The settings band is 24 high, so the tracks start at 24 with it and at 0 without it. In
        // both cases y 24 is off the band.
        EXPECT_EQ(layout.GetBandsTop(), c.band ? 24 : 0);
        EXPECT_EQ(layout.IsOnSettingsBand(0), c.band);
        EXPECT_FALSE(layout.IsOnSettingsBand(24));
    }
}

TEST(ChartLayout, BandsFollowTheTrackListAndGraphicsTakeNoSpace)
{
    SoundTestRoot root;
    SoundTestTrack* score = AddNumbered(root, kKelTrackTypeScore, 6);
    SoundTestTrack* graphics = AddTestTrack(root, kKelTrackTypeGraphics);
    SoundTestTrack* audio = AddTestTrack(root, kKelTrackTypeAudio);
    SoundTestTrack* master = AddTestTrack(root, kKelTrackTypeMaster);
    const KelChartLayout layout(&root);
    // Four tracks give three bands: the tops are 24, 48 and 72 after the settings band, and the
    // total is 72 + 24 = 96.
    ASSERT_EQ(layout.GetBands().size(), 3u);
    EXPECT_EQ(layout.GetTrackTop(score), 24);
    EXPECT_EQ(layout.GetTrackTop(audio), 48);
    EXPECT_EQ(layout.GetTrackTop(master), 72);
    // A track without a band answers the first band's top.
    EXPECT_EQ(layout.GetTrackTop(graphics), 24);
    EXPECT_EQ(layout.GetTrackTop(nullptr), 24);
    EXPECT_EQ(layout.GetTotalHeight(), 96);

    // A band holds its top row but not its bottom one: y 47 is still the score track and 48 is
    // already the audio track. The settings band and the first row past the last band answer no
    // track.
    const std::vector<std::pair<int, KelTrack*>> hits = {
        {0, nullptr}, {23, nullptr}, {24, score}, {47, score}, {48, audio}, {95, master}, {96, nullptr}};
    for (const auto& [y, track] : hits) {
        SCOPED_TRACE(y);
        EXPECT_EQ(layout.TrackAtY(y), track);
    }
}

TEST(ChartLayout, HeaderMovesEveryBand)
{
    SoundTestRoot root;
    SoundTestTrack* audio = AddTestTrack(root, kKelTrackTypeAudio);
    const KelChartLayout layout(&root, 10);
    EXPECT_EQ(layout.GetTrackTop(audio), 10);
    EXPECT_EQ(layout.TrackAtY(9), nullptr);
    EXPECT_EQ(layout.TrackAtY(10), audio);
}

// Scrolling at 10 ms a pixel in a 500-px client, margin 25.
class ChartScrollTest : public ::testing::Test {
protected:
    ChartScrollTest()
    {
        scale.SetTimeMode(KelTimeScale::kMsMode);
        scale.SetZoom(10);
    }
    // Fixes the client width, the margin and the sixth argument. The scale is read at the call, so
    // a test can change the zoom first.
    KelChartScroll::Result Scroll(std::int64_t position, std::int64_t extent, std::int64_t dx) const
    {
        return KelChartScroll::Horizontal(position, extent, dx, 500, 25, 0, scale);
    }
    KelTimeScale scale;
};

TEST_F(ChartScrollTest, RangeGrowsPastItsEndAndShrinksBackToTheAxis)
{
    // The axis is the 25-px margin plus 30001 pixels. Position axis - 500 shows its very end, so
    // moving on by 300 needs a range of (axis - 200) + 500 = axis + 300. The same move from 0 ends
    // at 800, inside the axis, and the range stays.
    const std::int64_t axis = 25 + 30001;
    const KelChartScroll::Result past = Scroll(axis - 500, axis, 300);
    EXPECT_EQ(past.extent, axis + 300);
    EXPECT_EQ(past.position, axis - 200);

    const KelChartScroll::Result inside = Scroll(0, axis, 300);
    EXPECT_EQ(inside.extent, axis);
    EXPECT_EQ(inside.position, 300);

    // Going left gives back what was grown, never below the axis.
    const KelChartScroll::Result back = Scroll(past.position, past.extent, -100);
    EXPECT_EQ(back.extent, axis + 200);
    // The move would end far below 0, so the position stops at 0. The view then needs just 500
    // pixels, and the range falls back to the axis and no further.
    const KelChartScroll::Result home = Scroll(back.position, back.extent, -100000);
    EXPECT_EQ(home.extent, axis);
    EXPECT_EQ(home.position, 0);
}

TEST_F(ChartScrollTest, RightEdgeStopsAtTheLastTime)
{
    scale.SetZoom(1000);
    // This is one more than INT32_MAX, so the shift is done in 64 bits. The resulting extent must
    // fit 32 bits again.
    const std::int64_t extent = std::int64_t{1} << 31;
    const KelChartScroll::Result result = Scroll(0, extent, 0x7FFFFFFD);
    // The margin takes 25 of the 500 pixels, so the right edge lies at position + 475. At 1000 ms
    // a pixel the allowed 2000 ms are two pixels: the scroll must reach the last time, not stop
    // well short of it.
    const std::int64_t rightEdgeTime =
        scale.PixelToTime(static_cast<int>(result.position + 500 - 25));
    EXPECT_LE(rightEdgeTime, KelChartScroll::kLastTime);
    EXPECT_GT(rightEdgeTime, KelChartScroll::kLastTime - 2000);
    EXPECT_LE(result.extent, INT32_MAX);
}

TEST_F(ChartScrollTest, APositionPastTheLimitIsTakenToTheLimit)
{
    // 1000 + 0x7FFFFFFE is past INT32_MAX, so a 32-bit sum would overflow. The position must still
    // leave a full 500-px view inside the range.
    const KelChartScroll::Result result = Scroll(1000, 5000, 0x7FFFFFFE);
    EXPECT_LE(result.position, result.extent - 500);
    EXPECT_GE(result.position, 0);
}

TEST(ChartScroll, EnsureVisiblePutsALeftTimeAtTheRightEdge)
{
    struct Case {
        std::int64_t position;
        int pixel;
        std::optional<std::int64_t> target;
    };
    // The view covers pixels 1000 to 1500. Pixel 900 gives 900 - 500 = 400, and 300 - 500 = -200
    // becomes 0. Pixel 1500, the right edge itself, counts as visible, and an empty answer means
    // no scroll.
    const std::vector<Case> cases = {
        {1000, 900, 400},   // left of the view: becomes the right edge
        {1000, 300, 0},     // the right edge would be below 1: the view goes home
        {1000, 1700, 1700}, // right of the view: becomes the left edge
        {1000, 1200, std::nullopt},
        {1000, 1500, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(KelChartScroll::EnsureVisible(c.position, 500, c.pixel), c.target);
    }
}

// A device that keeps the primitives.
class PrimitiveDc : public KelChartDc {
public:
    struct Seg {
        int x1, y1, x2, y2;
        bool operator==(const Seg&) const = default;
    };
    // The origin stays at 0, 0 and setting it has no effect, so the records hold the coordinates
    // just as the painter passed them.
    KelChartPoint GetViewportOrigin() const override { return {}; }
    void SetViewportOrigin(KelChartPoint) override {}
    void Line(int x1, int y1, int x2, int y2, KelChartColor) override { lines.push_back({x1, y1, x2, y2}); }
    void FillRect(const KelChartRect& rect, KelChartColor color) override { fills.push_back({rect, color}); }
    void Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor) override
    {
        gradients.push_back({rect, top});
    }
    void Frame(const KelChartRect& rect, KelChartColor) override { frames.push_back(rect); }
    void Frame3d(const KelChartRect&, KelChartColor topLeft, KelChartColor) override { frames3d.push_back(topLeft); }
    void Text(const KelChartRect&, const std::string& text, KelChartColor, int) override { texts.push_back(text); }

    std::vector<Seg> lines;
    std::vector<std::pair<KelChartRect, KelChartColor>> fills;
    std::vector<std::pair<KelChartRect, KelChartColor>> gradients;
    std::vector<KelChartRect> frames;
    std::vector<KelChartColor> frames3d;
    std::vector<std::string> texts;
};

KelTrackChartRow MsRow(int zoom)
{
    KelTrackChartRow row;
    row.SetTimeMode(KelTimeScale::kMsMode);
    row.SetZoom(zoom);
    row.SetHeight(24);
    return row;
}

TEST(ChartPaint, SpansNarrowerThanTwoPixelsAreTwoLines)
{
    struct Case {
        std::int32_t length;
        bool framed;
    };
    // 19 / 10 rounds down to one pixel, and 20 / 10 gives two, the first width that is framed. The
    // gradient is drawn for both.
    for (const Case c : {Case{0, false}, Case{10, false}, Case{19, false}, Case{20, true}, Case{500, true}}) {
        SCOPED_TRACE(c.length);
        KelColorSpanItem item(100, c.length, 0);
        item.SetTimeMode(KelTimeScale::kMsMode);
        item.SetZoom(10);
        PrimitiveDc dc;
        dc.DrawSpan(item, 5, 0);
        ASSERT_EQ(dc.gradients.size(), 1u);
        EXPECT_EQ(dc.gradients[0].first.left, 15);
        EXPECT_EQ(dc.frames.size(), c.framed ? 1u : 0u);
        EXPECT_EQ(dc.lines.size(), c.framed ? 0u : 2u);
        if (!c.framed) {
            // For length 19 the end is 5 + 119 / 10 = 16, so both lines run from 15 to 17. Length
            // 0 still gets lines from 15 to 16.
            const int x2 = 5 + (100 + c.length) / 10;
            EXPECT_EQ(dc.lines[0], (PrimitiveDc::Seg{15, 4, x2 + 1, 4}));
            EXPECT_EQ(dc.lines[1], (PrimitiveDc::Seg{15, 19, x2 + 1, 19}));
        }
    }
}

TEST(ChartPaint, MillisecondRulerMarksByTheSpacing)
{
    // Zoom 10 gives a spacing of 100 ms: full lines every 1000 ms, 10-px ticks every 500 ms.
    const KelTrackChartRow row = MsRow(10);
    PrimitiveDc dc;
    dc.DrawTimeRuler(row, 0, 1001);
    // Three borders, then 0 (full), 100..400 (3-px pairs), 500 (10-px pair), 600..900, 1000 (full).
    ASSERT_EQ(dc.lines.size(), 3u + 1 + 2 * 4 + 2 + 2 * 4 + 1);
    EXPECT_EQ(dc.lines[3], (PrimitiveDc::Seg{0, 0, 0, 24}));
    EXPECT_EQ(dc.lines[4], (PrimitiveDc::Seg{10, 0, 10, 3}));
    // Index 12 comes after the three borders, the line at 0 and the four pairs at 100 to 400: 3 +
    // 1 + 8.
    EXPECT_EQ(dc.lines[12], (PrimitiveDc::Seg{50, 0, 50, 10}));
    EXPECT_EQ(dc.lines.back(), (PrimitiveDc::Seg{100, 0, 100, 24}));
}

TEST(ChartPaint, BeatRulerMarksEveryBeatAndMeasures)
{
    // The tempo map's own first measure: 4/4; zoom 40 gives 25 px a beat and a mark every beat.
    KelTempoMap map;
    KelTrackChartRow row;
    row.SetTempoMap(&map);
    row.SetTimeMode(KelTimeScale::kTickMode);
    row.SetZoom(40);
    row.SetHeight(24);
    ASSERT_EQ(row.GetTickSpacing(), 1);
    const std::int64_t eightBeats = row.MsToTick(8.0);
    PrimitiveDc dc;
    dc.DrawTimeRuler(row, 0, eightBeats);
    std::vector<int> full;
    std::vector<int> ticks;
    // Starts after the three borders. A line that does not start at y 0 is passed over, so a tick
    // drawn as a pair counts once.
    for (std::size_t i = 3; i < dc.lines.size(); ++i) {
        const PrimitiveDc::Seg& line = dc.lines[i];
        if (line.y1 == 0 && line.y2 == 24) {
            full.push_back(line.x1);
        } else if (line.y1 == 0) {
            ticks.push_back(line.x1);
        }
    }
    // Beats 0 to 9: the measures start at beats 0, 4 and 8.
    EXPECT_EQ(full, (std::vector<int>{0, 100, 200}));
    // The range ends at beat 8, x 200, yet beat 9 at 225 is marked too: the ruler goes one mark
    // past the end.
    EXPECT_EQ(ticks, (std::vector<int>{25, 50, 75, 125, 150, 175, 225}));
}

TEST(ChartPaint, RangeBarEndsAtTheSmallerOfViewAndLength)
{
    const KelTrackChartRow row = MsRow(10);
    PrimitiveDc dc;
    dc.DrawRangeBar(row, 0, 5000, 1000);
    ASSERT_EQ(dc.frames.size(), 1u);
    // The length 1000 ends before the view's 5000, so the right side is 1000 / 10 + 1 = 101. Top
    // and bottom lie 4 px inside the 24-px row.
    EXPECT_EQ(dc.frames[0], (KelChartRect{0, 4, 101, 20}));
    PrimitiveDc none;
    // This view starts at 3000, past the length of 1000, so there is nothing to frame.
    none.DrawRangeBar(row, 3000, 5000, 1000);
    EXPECT_TRUE(none.frames.empty());
}

TEST(ChartPaint, HeaderCellColoursBySelection)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        PrimitiveDc dc;
        KelChartPaint::HeaderCell(dc, {0, 0, 120, 24}, "Master", selected);
        ASSERT_EQ(dc.fills.size(), 1u);
        EXPECT_EQ(dc.fills[0].second, selected ? KelChartColor::Rgb(192, 160, 160)
                                               : KelChartColor::Sys(KelChartColor::kButtonFace));
        ASSERT_EQ(dc.frames3d.size(), 1u);
        EXPECT_EQ(dc.frames3d[0], selected ? KelChartColor::Rgb(255, 192, 192)
                                           : KelChartColor::Sys(KelChartColor::kButtonHighlight));
        EXPECT_EQ(dc.texts, std::vector<std::string>{"Master"});
    }
}

} // namespace
