// The Wipe Sequence tabs over real documents: the durations shown and written back, the designated
// count, the exclusion of wipe and colour blink, the bitmap text event's missing backdrop colour after
// wipe, the zoom held down, the multi-event tab's states and lifetimes; the time bar's rows.
#include "tests/pages/MotionPagesSupport.h"

#include "graphics/KelBitmapTextEvent.h"
#include "pages/KelEffectForm.h"
#include "pages/KelMainPageSources.h"
#include "pages/KelMixPageWipeSeq.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageFactory.h"
#include "pages/KelEventSheet.h"
#include "pages/KelWipeSeqPage.h"

#include <wx/evtloop.h>
#include <wx/utils.h>

namespace {

namespace WipeTabIds = KelWipeSeqIds;

// Fixture for the Wipe Sequence tabs. The callbacks given to OnSheet and OnMultiTab do not close
// the sheet themselves, yet the checks after the call find the changes written.
class WipeSeqPagesTest : public MotionPagesTest {
protected:
    // Adds a text event with one duration per character. The times are stored even when the
    // sequence is off, which is the default here, so a test can switch it on in the sheet and find
    // them there.
    KelTextEvent* AddWiped(std::uint32_t time, const char* text, std::vector<std::uint32_t> durations,
                           std::uint32_t lifetime = 5000, bool on = false)
    {
        KelTextEvent* event = AddText(time, lifetime);
        event->SetText(text);
        event->SetWipeSequenceRecord({static_cast<std::uint8_t>(on ? 1 : 0), std::move(durations)});
        return event;
    }
};

// Switching the effect on keeps all three stored times. With the count designated as 2, only the
// first two are written and the 300 is dropped.
TEST_F(WipeSeqPagesTest, DurationsComeBackWhole_OrOnlyTheDesignatedOnes)
{
    struct Case {
        bool designate;
        const char* count;
        std::vector<std::uint32_t> written;
    };
    const Case cases[] = {
        {false, nullptr, {100, 200, 300}},
        {true, "2", {100, 200}},
    };
    for (const Case& c : cases) {
        KelTextEvent* text = AddWiped(0, "ABC", {100, 200, 300});
        OnSheet(text, "Text Event", kKelPageWipeSequence, [&c](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            ASSERT_EQ(page.GetTabLabel(), "Wipe Sequence");
            auto* designate = dynamic_cast<wxCheckBox*>(page.FindControl(WipeTabIds::kDesignate));
            EXPECT_FALSE(designate->GetValue());
            // The count shows the three characters of "ABC" even before it can be edited. It takes
            // typing only once the designate box is set, as the check further down shows.
            EXPECT_EQ(KelFieldText(page, WipeTabIds::kCount), "3");
            KelClickCheck(page.FindControl(kKelEffectCheckId));
            if (c.designate) {
                KelClickCheck(designate);
                EXPECT_TRUE(KelIsEnabled(page, WipeTabIds::kCount));
                // c.count is null in the first case and is read only in this branch.
                KelType(page, WipeTabIds::kCount, c.count);
            }
        });
        EXPECT_EQ(text->GetWipeSequenceList(), c.written) << c.designate;
        EXPECT_EQ(text->GetWipeSequenceDesignation(), 1) << c.designate;
    }
}

// Each case starts with the opposite side switched on, so the click has something to switch off.
// For the sequence tab, wipe and colour blink are both on beforehand, and a single click must
// clear the two.
TEST_F(WipeSeqPagesTest, TheSequenceAndTheWipeOrColorBlinkSwitchEachOtherOff)
{
    struct Case {
        int onTab;
        const char* otherTab;
        std::uint8_t wipe, colorBlink, sequence;
    };
    const Case cases[] = {
        {kKelPageWipeSequence, "Wipe", 0, 0, 1},
        {kKelPageChangeColor, "Wipe Sequence", 1, 0, 0},
        {kKelPageReverse, "Wipe Sequence", 0, 1, 0},
    };
    for (const Case& c : cases) {
        KelTextEvent* text = AddWiped(0, "ABC", {100, 200, 300});
        const bool sequenceTab = c.onTab == kKelPageWipeSequence;
        text->SetWipeDesignation(sequenceTab ? 1 : 0);
        text->SetColorBlinkDesignation(sequenceTab ? 1 : 0);
        text->SetWipeSequenceDesignation(sequenceTab ? 0 : 1);
        OnSheet(text, "Text Event", c.onTab, [&c](KelPropertySheetOnTop& sheet) {
            KelClickCheck(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
            // The other tab is opened before the sheet closes, to see that its box is already
            // cleared in the sheet and not only in the event written later.
            KelClickTab(sheet, c.otherTab);
            auto* box = dynamic_cast<wxCheckBox*>(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
            EXPECT_FALSE(box->GetValue()) << c.onTab;
        });
        EXPECT_EQ(text->GetWipeDesignation(), c.wipe) << c.onTab;
        EXPECT_EQ(text->GetColorBlinkDesignation(), c.colorBlink) << c.onTab;
        EXPECT_EQ(text->GetWipeSequenceDesignation(), c.sequence) << c.onTab;
    }
}

// The page shows white for the missing colour and disables its control. The white is for show
// only: the event must keep its own 0x00FF00.
TEST_F(WipeSeqPagesTest, BitmapTextHasNoBackdropColorAfterWipe)
{
    auto* bitmapText = new KelBitmapTextEvent(&root, block);
    bitmapText->SetLifetime(5000);
    bitmapText->SetText("AB");
    bitmapText->SetBackdropColorAfterWipe(KelColor(0x00FF00));
    bitmapText->SetWipeSequenceRecord({1, {100, 100}});
    block->InsertEventSorted(bitmapText, false, false);
    OnSheet(bitmapText, "Bitmap Text Event", kKelPageWipeSequence, [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelWipeSeqPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetBackdropColorField().GetColor(), 0xFFFFFFu);
        EXPECT_FALSE(KelIsEnabled(*page, 1073));
        EXPECT_TRUE(KelIsEnabled(*page, 1114));
    });
    EXPECT_EQ(ObjectAt(0)->GetBackdropColorAfterWipe().GetValue(), 0x00FF00u);
}

// The scale starts at 66, four single steps below the limit, so that the test stays short.
TEST_F(WipeSeqPagesTest, MinusHeldDownRaisesTheScaleUpToSeventy)
{
    KelTextEvent* text = AddWiped(0, "ABC", {100, 200, 300}, 5000, true);
    OnSheet(text, "Text Event", kKelPageWipeSequence, [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelWipeSeqPage>(sheet);
        KelTimeBar& bar = page->GetTimeBar();
        bar.SetZoom(66);
        // The zoom was set on the bar directly, past the buttons, so they have to be brought in
        // line with it first.
        page->GetZoom().UpdateButtons();
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        // No release is ever sent, so the button counts as held for the whole loop below.
        page->GetZoom().GetMinus()->ProcessWindowEvent(press);
        // Four steps take 720 ms. The rest of the 1200 ms gives the scale time to run past 70 if
        // the limit did not hold.
        const wxLongLong start = wxGetLocalTimeMillis();
        // Four steps of 180 ms bring it to 70; it goes no further.
        while (wxGetLocalTimeMillis() - start < 1200) {
            // The steps come from a timer, and nothing else runs events inside this loop. Yielding
            // only for timer events keeps other input out of the sheet while the test waits.
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_TIMER);
            wxMilliSleep(10);
        }
        EXPECT_EQ(bar.GetZoom(), 70);
        EXPECT_FALSE(KelIsEnabled(*page, WipeTabIds::kMinus));
        EXPECT_TRUE(KelIsEnabled(*page, WipeTabIds::kPlus));
    });
}

// A main page as the Text tab will be: the text typed so far and the lifetime.
class MainTextStandIn : public KelEventPage, public KelMainTextSource, public KelMainLifetimeSource {
public:
    MainTextStandIn() : KelEventPage(kKelPageText, 2112) {}
    // The event is left unread on purpose: "ABCD" and 250 differ from its "ABC" and 5000, so the
    // bar can only have them from this page.
    void LoadFromEvent(KelEvent&, KelTrack& track, KelBlock*) override { StoreTrack(track); }
    // Writes nothing, so the event's text and lifetime stay as they were when OK is pressed.
    void ApplyToEvent(KelEvent&) override {}
    void CreateControls(wxWindow*) override {}
    std::string GetMainText() const override { return "ABCD"; }
    std::uint32_t GetMainLifetime() const override { return 250; }
};

// The durations 100, 200 and 300 would end at 100, 300 and 600. With the main page's lifetime of
// 250, all ends past it are cut to 250, and the fourth character, which has no time of its own,
// ends there too.
TEST_F(WipeSeqPagesTest, TheBarShowsTheMainPagesTextAndLifetime)
{
    KelPageFactory factory;
    KelRegisterBuiltPages(factory);
    factory.Add(kKelPageText, &KelMakeEventPage<MainTextStandIn>);
    KelTextEvent* text = AddWiped(0, "ABC", {100, 200, 300}, 5000, true);
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        KelClickTab(sheet, "Wipe Sequence");
        auto* page = KelPageOf<KelWipeSeqPage>(sheet);
        // Four characters, none past the lifetime, in order.
        EXPECT_EQ(page->GetTimeBar().GetItemEnds(), (std::vector<std::uint32_t>{100, 250, 250, 250}));
        EXPECT_EQ(page->GetTotalWipeTime(), 250u);
        EXPECT_TRUE(sheet.PressOK());
    });
    EXPECT_TRUE(KelRunEventSheet(*text, owner, block, kKelPageDefault, factory));
    // The list holds durations, not ends, so each is the distance to the end before: 100, then 250
    // - 100 = 150, then 0 and 0.
    EXPECT_EQ(text->GetWipeSequenceList(), (std::vector<std::uint32_t>{100, 150, 0, 0}));
}

// Two rounds over the same two events. The first leaves the tab alone while the events disagree,
// and the second switches the sequence on for both and writes one set of times to them.
TEST_F(WipeSeqPagesTest, MultiEventStatesAndEachEventsLifetime)
{
    // Undecided: OK leaves both.
    KelTextEvent* shortLived = AddWiped(0, "ABCD", {500, 500, 500, 500}, 2000, true);
    KelTextEvent* longLived = AddWiped(100, "ABC", {100, 100, 100}, 3000, false);
    OnMultiTab({shortLived, longLived}, "Wipe Sequence", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        auto* box = dynamic_cast<wxCheckBox*>(page.FindControl(kKelEffectCheckId));
        EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
        EXPECT_FALSE(KelIsEnabled(page, WipeTabIds::kSequenceSwitch));
    });
    EXPECT_EQ(shortLived->GetWipeSequenceList(), (std::vector<std::uint32_t>{500, 500, 500, 500}));
    EXPECT_EQ(longLived->GetWipeSequenceDesignation(), 0);

    // Set on with the times written: the chosen text is the longer; each start within each lifetime.
    shortLived->SetWipeSequenceList({1000, 500, 1000, 500}); // starts 1000, 1500, 2500, 3000
    // The lifetimes change places in size: the second event now has the shorter one, so the text
    // and the lifetime the bar uses come from different events.
    shortLived->SetLifetime(3000);
    longLived->SetLifetime(2000);
    OnMultiTab({shortLived, longLived}, "Wipe Sequence", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        auto& wipe = dynamic_cast<KelMixPageWipeSeq&>(page);
        // The first event is chosen for its four characters against three.
        EXPECT_EQ(wipe.GetChosenEvent(), wipe.GetEvents().front());
        EXPECT_EQ(wipe.GetBarLifetime(), 2000u);
        // A box in the undecided state needs two clicks to be set, as the first one only clears
        // it.
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // undecided -> cleared
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // -> set
        KelClickCheck(page.FindControl(WipeTabIds::kSequenceSwitch));
        // The bar spans the shortest lifetime: the starts are 1000, 1500, 2000, 2000.
        EXPECT_EQ(wipe.GetTimeBar().GetItemEnds(), (std::vector<std::uint32_t>{1000, 1500, 2000, 2000}));
    });
    EXPECT_EQ(shortLived->GetWipeSequenceDesignation(), 1);
    EXPECT_EQ(longLived->GetWipeSequenceDesignation(), 1);
    // The differences of the bar's ends 1000, 1500, 2000 and 2000. This event's own lifetime of
    // 3000 would have allowed more, but the times come from the shared bar.
    EXPECT_EQ(shortLived->GetWipeSequenceList(), (std::vector<std::uint32_t>{1000, 500, 500, 0}));
    // The same times, cut to the three characters this event has.
    EXPECT_EQ(longLived->GetWipeSequenceList(), (std::vector<std::uint32_t>{1000, 500, 500}));
}

// The sequence is on in both events, with equal texts and durations. Only the text colour after
// wipe differs, and that alone must make the box undecided.
TEST_F(WipeSeqPagesTest, MultiEventColorsThatDifferMakeTheStateUndecided)
{
    KelTextEvent* first = AddWiped(0, "AB", {100, 100}, 5000, true);
    KelTextEvent* second = AddWiped(100, "AB", {100, 100}, 5000, true);
    first->SetTextColorAfterWipe(KelColor(0x0000FF));
    second->SetTextColorAfterWipe(KelColor(0x00FF00));
    OnMultiTab({first, second}, "Wipe Sequence", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        auto* box = dynamic_cast<wxCheckBox*>(page.FindControl(kKelEffectCheckId));
        EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
    });
}

} // namespace
