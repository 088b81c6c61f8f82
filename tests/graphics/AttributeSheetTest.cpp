/*
 * Checks what editing the attributes of several graphics events at once does: which pages the
 * sheet offers, in which order they are applied, and what is left behind after Cancel or OK. The
 * page choice is tested as a plain function from event kinds to two page lists. The other tests
 * run the real edit over SheetFixture, where a recording sink answers in place of the dialog and
 * counts the calls made to it. The results are then read from the fixture's document: busy counts,
 * parameter use counts, undo groups and the events themselves.
 */
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"

#include "graphics/KelAttributeSheet.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventOperator.h"

#include <gtest/gtest.h>

namespace {

using P = KelMixPageId;

TEST(AttributeSheet, PagesFollowTheKindsInTheSelection)
{
    // The kinds are bits that can be combined, and shown and applied are compared separately
    // because their orders differ. For 8 | 16 the Rectangle page is shown third but applied last,
    // after the effects.
    const struct {
        std::uint32_t kinds;
        std::uint32_t items;
        bool events;
        std::vector<P> shown;
        std::vector<P> applied;
    } cases[] = {
        {2, 0, true,
         {P::Base, P::Banner, P::Blink, P::Fade, P::Move, P::ChangeColor, P::Reverse, P::WipeSeq},
         {P::Base, P::WipeSeq, P::Banner, P::Blink, P::Fade, P::Move, P::ChangeColor, P::Reverse}},
        {8 | 16, 0, true,
         {P::Base, P::Image, P::Rectangle, P::Banner, P::Blink, P::Fade, P::Move},
         {P::Base, P::Image, P::Banner, P::Blink, P::Fade, P::Move, P::Rectangle}},
        {0, 2, false, {P::BackdropColor}, {P::BackdropColor}},
        {1, 0, true, {P::Base}, {P::Base}},
        {32 | 1024 | 64, 2, true,
         {P::Base, P::TextBlock, P::ImageTile, P::BitmapText, P::Banner, P::Blink, P::Fade, P::Move, P::ChangeColor,
          P::Reverse, P::BackdropColor, P::WipeSeq},
         {P::Base, P::ImageTile, P::WipeSeq, P::TextBlock, P::Banner, P::Blink, P::Fade, P::Move, P::ChangeColor,
          P::Reverse, P::BitmapText, P::BackdropColor}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds);
        KelAttributeSheetRequest request;
        KelChooseMixPages(c.kinds, c.items, c.events, request);
        EXPECT_EQ(request.shown, c.shown);
        EXPECT_EQ(request.applied, c.applied);
    }
}

struct SheetFixture {
    // Registers the use of parameter 70 by hand, because the use counts checked later must start
    // out matching the events that hold the number.
    StandInEvent* Add(std::uint32_t type, std::uint32_t time)
    {
        StandInEvent* event = doc.AddEvent(time, 500, type);
        event->SetParameter(70);
        doc.track->AddParameterUse(70);
        return event;
    }
    // The table starts at parameter 63, so 70 is entry 7 and 80, used further down, is entry 17.
    int UsesOf70() const { return doc.track->m_params[70 - 63].useCount; }

    GfxDocumentFixture doc;
    RecordingEditSink sink;
};

TEST(AttributeSheet, CancelChangesNothingAndReleasesEverything)
{
    SheetFixture f;
    std::vector<KelEvent*> events{f.Add(0x40008, 0), f.Add(0x40010, 10)};
    f.sink.sheetAnswer = false;
    KelGraphicsEventOperator(*f.doc.track, nullptr).EditAttributes(nullptr, events, {});
    // The block is busy once while the sheet is open, and the checks below need that count back at
    // zero even though the sheet was cancelled.
    EXPECT_EQ(f.sink.busyWhileShown, 1);
    EXPECT_EQ(events[0]->GetBusyCount(), 0);
    EXPECT_EQ(f.doc.block->GetBusyCount(), 0);
    EXPECT_EQ(f.sink.sheetsClosed, 1);
    EXPECT_TRUE(f.sink.appliedPages.empty());
    EXPECT_EQ(f.doc.root.GetGroupCount(1), 0u);
    EXPECT_EQ(f.sink.limitChecks, 0);
    EXPECT_EQ(f.UsesOf70(), 2);
}

TEST(AttributeSheet, OkIsOneStepThatUndoRestoresWithUseCountsFollowingThePages)
{
    SheetFixture f;
    std::vector<KelEvent*> events{f.Add(0x40008, 0), f.Add(0x40010, 10)};
    auto* entry = new KelBackdropColorEvent(KelColor(0x0000FF));
    entry->MoveTo(100, true);
    f.doc.track->InsertItemSorted(entry, false);
    // Starts at -1 so that the later check for 0 also fails if the apply callback never runs.
    int usesDuringApply = -1;
    f.sink.onApply = [&](const KelAttributeSheetRequest& request) {
        usesDuringApply = f.UsesOf70();
        for (KelEvent* event : request.events) {
            auto* object = dynamic_cast<KelDisplayObject*>(event);
            object->SetCoordinates(33, 44);
            object->SetParameter(80);
        }
        entry->SetColor(KelColor(0x00FF00));
    };
    KelGraphicsEventOperator(*f.doc.track, nullptr).EditAttributes(nullptr, events, {entry});
    // The old uses are given up before the pages are applied and counted again afterwards under
    // whatever number each event then holds. Both events move from 70 to 80, so 70 ends at 0 and
    // 80 at 2.
    EXPECT_EQ(usesDuringApply, 0);
    EXPECT_EQ(f.UsesOf70(), 0);
    EXPECT_EQ(f.doc.track->m_params[80 - 63].useCount, 2);
    EXPECT_EQ(f.sink.limitChecks, 1); // an image was edited
    EXPECT_EQ(f.sink.sheetsClosed, 1);
    EXPECT_EQ(f.doc.root.GetGroupCount(1), 1u);
    f.doc.root.Undo();
    // The objects are looked up again in the block and the track, so the checks do not depend on
    // pointers taken before the undo.
    for (int i = 0; i < 2; ++i) {
        const auto* object = dynamic_cast<const KelDisplayObject*>(f.doc.block->GetEventAt(i));
        EXPECT_EQ(object->GetCoordinates(), (KelPoint{0, 0}));
    }
    EXPECT_EQ(dynamic_cast<const KelBackdropColorEvent*>(f.doc.track->GetFirstItem())->GetColor(), KelColor(0x0000FF));
}

TEST(AttributeSheet, BitmapEditsAloneDoNotRecheckTheLimits)
{
    SheetFixture f;
    std::vector<KelEvent*> events{f.Add(0x40004, 0), f.Add(0x40004, 10)};
    KelGraphicsEventOperator(*f.doc.track, nullptr).EditAttributes(nullptr, events, {});
    EXPECT_EQ(f.sink.limitChecks, 0);
    EXPECT_EQ(f.sink.appliedPages.size(), 8u); // Base, Bitmap, the four effects, ChangeColor, Reverse
}

TEST(AttributeSheet, TheGroupEditsOneSelectedEventAloneAndSeveralInTheSheet)
{
    SheetFixture f;
    StandInEvent* a = f.Add(0x40010, 0);
    StandInEvent* b = f.Add(0x40010, 10);
    StandInEvent* locked = f.Add(0x40002, 20);
    KelEventGroupAccessor group(*f.doc.block);
    EXPECT_FALSE(group.EditAttributes(nullptr));
    a->SetSelected(true);
    locked->SetSelected(true);
    // Selected but with this flag cleared, the event does not count as editable, which leaves a as
    // the single event to edit.
    locked->SetSecondFlag(false);
    EXPECT_TRUE(group.EditAttributes(nullptr));
    // The event's own edit, which ends with the limits re-check; no attribute sheet.
    EXPECT_EQ(f.sink.limitChecks, 1);
    EXPECT_TRUE(f.sink.shownPages.empty());
    EXPECT_EQ(f.doc.block->GetBusyCount(), 0);
    b->SetSelected(true);
    EXPECT_TRUE(group.EditAttributes(nullptr));
    EXPECT_EQ(f.sink.shownPages.front(), P::Base);
    EXPECT_EQ(f.sink.shownPages.back(), P::Move); // no text page: the locked text event is left out
}

} // namespace
