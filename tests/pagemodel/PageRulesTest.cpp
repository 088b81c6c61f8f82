// The rules of the page views' commands and hints that need no window.
#include "core/KelViewHint.h"
#include "editors/page/model/KelPageHints.h"
#include "editors/page/model/KelPageRules.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"

#include <gtest/gtest.h>

namespace {

// Checks the decisions behind page commands and hints as pure functions, so no view or document is
// needed. The first tests feed numbers to the time limit, the paste masks and the nudge and resize
// rules. The last builds sets of facts and expected reactions, then runs a table of hint codes
// through them.
TEST(PageRules, TheTimeLimitCountsWholeUnitsOfTheTimeBase)
{
    EXPECT_TRUE(KelPassesTimeLimit(0x1FFFFF, 0, 4));
    // In units of 4, 0x1FFFFF is 524287 with 3 left over; the offset of 4 adds one unit and makes
    // 524288, over the limit.
    EXPECT_FALSE(KelPassesTimeLimit(0x1FFFFF, 4, 4)) << "an offset of one unit passes the limit";
    EXPECT_TRUE(KelPassesTimeLimit(0x1FFFFF - 3, 0, 4)) << "the same unit as the limit";
    EXPECT_TRUE(KelPassesTimeLimit(0x1FFFFF - 3, 2, 4)) << "the remainder is dropped";
    // With a base of 1 nothing is dropped, so a single step beyond the limit already fails.
    EXPECT_FALSE(KelPassesTimeLimit(0x1FFFFF + 1, 0, 1));
}

TEST(PageRules, KindsThatTakeTheColoursOfOneCopiedEvent)
{
    EXPECT_EQ(KelPasteAttributeKinds(kKelEventKindImage), 63u);
    EXPECT_EQ(KelPasteAttributeKinds(kKelEventKindRectangle), 63u);
    EXPECT_EQ(KelPasteAttributeKinds(kKelEventKindBitmapTile), 1191u);
    EXPECT_EQ(KelPasteAttributeKinds(kKelEventKindBitmapText), 1191u);
    // A result of 0 means that no kind can take the colours of such an event.
    for (std::uint32_t never : {kKelEventKindImageTile, kKelEventKindXv, kKelEventKindWave}) {
        EXPECT_EQ(KelPasteAttributeKinds(never), 0u) << never;
    }
    EXPECT_EQ(KelPasteAttributeKinds(kKelEventKindText), 1215u);
    // Any value without a case of its own gets the same mask as a text, so a combined mask is not
    // refused.
    EXPECT_EQ(KelPasteAttributeKinds(3), 1215u) << "a mask of two kinds is no single kind";
}

TEST(PageRules, NudgesAndResizedSizes)
{
    EXPECT_EQ(KelNudgeCoordinate(kKelCoordStandard, 10, 30), 40);
    EXPECT_EQ(KelNudgeCoordinate(kKelCoordLayout, 10, 3), 13);
    // This system counts upwards while the page counts downwards, so the step is subtracted: 10 -
    // 30 = -20.
    EXPECT_EQ(KelNudgeCoordinate(kKelCoordSymmetrical, 10, 30), -20) << "down on the page, down in value";

    EXPECT_EQ(KelResizedTextBlockWidth(50, 80, 120), 80);
    EXPECT_EQ(KelResizedTextBlockWidth(-10, 130, 120), 130) << "a negative width that reaches the area";
    // A negative width is kept as the distance from the area's width: 90 - 120 = -30. Once the new
    // width reaches the area, as 130 does above, it is stored as a plain positive number.
    EXPECT_EQ(KelResizedTextBlockWidth(-10, 90, 120), -30);

    // The height is shared among the lines and the font height taken off: 60 / 4 - 12 = 3. For 30
    // the share is 7, and 7 - 12 is raised to 0.
    EXPECT_EQ(KelResizedTextBlockSpacing(60, 4, 12), 3);
    EXPECT_EQ(KelResizedTextBlockSpacing(30, 4, 12), 0) << "never negative";
    EXPECT_EQ(KelResizedTextBlockSpacing(60, 0, 12), 0) << "no line: no division";
}

TEST(PageHints, TheTableOfReactions)
{
    KelPageHintFacts elsewhere;
    elsewhere.changedElsewhere = true;
    elsewhere.shownNow = true;
    // Each further set of facts copies the first and changes one flag, so a differing reaction can
    // be traced to that flag.
    KelPageHintFacts own = elsewhere;
    own.changedElsewhere = false;
    KelPageHintFacts tile = elsewhere;
    tile.tileKind = true;
    KelPageHintFacts notShown = elsewhere;
    notShown.shownNow = false;
    KelPageHintFacts frameActive = elsewhere;
    frameActive.frameActive = true;
    KelPageHintFacts viewActive = elsewhere;
    viewActive.viewActive = true;

    KelPageHintReaction repaint;
    repaint.restartRepaint = true;
    KelPageHintReaction invalidateEvent;
    invalidateEvent.invalidateEvent = true;
    KelPageHintReaction refresh;
    refresh.refresh = true;
    KelPageHintReaction replayElsewhere;
    replayElsewhere.deselectAll = replayElsewhere.dropTarget = replayElsewhere.refresh = true;
    KelPageHintReaction replayOwn;
    replayOwn.deselectAll = replayOwn.restartRepaint = true;
    KelPageHintReaction od;
    od.odGuideline = true;
    KelPageHintReaction replaced;
    replaced.refresh = replaced.dropTarget = true;
    // All flags keep their defaults, which means the page does nothing.
    const KelPageHintReaction nothing;

    struct Case {
        std::uint32_t code;
        // References to the locals above, so the table must not outlive this function.
        const KelPageHintFacts& facts;
        const KelPageHintReaction& reaction;
    };
    // Rows with the same code show which fact matters: a changed event repaints when changed
    // elsewhere and does nothing when the page changed it itself. Removals refresh even after the
    // page's own change, since a removed event must leave the page in either case.
    const Case cases[] = {
        {kKelHintEventChanged, elsewhere, repaint},
        {kKelHintEventChanged, own, nothing},
        {kKelHintEventInserted, notShown, nothing},
        {kKelHintEventSelection, elsewhere, repaint},
        {kKelHintEventShown, elsewhere, invalidateEvent},
        {kKelHintEventShown, tile, repaint},
        {kKelHintEntryInserted, elsewhere, refresh},
        {kKelHintEntryChanged, frameActive, nothing},
        {kKelHintEventRemoved, own, refresh},
        {kKelHintEntryRemoved, own, refresh},
        {kKelHintTrackRemoved, own, refresh},
        {kKelHintTrackChanged, elsewhere, refresh},
        {kKelHintTrackInserted, own, nothing},
        {kKelHintRefreshAll, elsewhere, replayElsewhere},
        {kKelHintReplayDone, own, replayOwn},
        {kKelHintContentsInfoChanged, own, od},
        {kKelHintItemChanged, elsewhere, repaint},
        {kKelHintItemInserted, viewActive, nothing},
        {kKelHintContentsReplaced, own, replaced},
        {kKelHintQuantizeChanged, elsewhere, nothing},
        {kKelHintEntrySelected, elsewhere, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(KelReactToPageHint(c.code, c.facts), c.reaction);
    }
}

} // namespace
