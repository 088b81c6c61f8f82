// One event's sheet as the track view opens it: the tabs its kind has, the tab shown first, OK writing
// in one undo step that Undo takes back, Cancel writing nothing, and the Enter close of the text sheet.
#include "tests/pages/PagesTestSupport.h"

#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "pages/KelBlinkPage.h"
#include "pages/KelEventPage.h"
#include "pages/KelEventSheet.h"
#include "pages/KelPageFactory.h"
#include "pages/KelPageIds.h"

namespace {

const std::vector<wxString> kTextTabs = {"Text",  "Wipe",        "Wipe Sequence", "Banner",
                                         "Blink", "Color Blink", "Fade",          "Move"};

// A page standing in for one that comes later: it only shows.
class StandInPage : public KelEventPage {
public:
    // Built with the Move id, under which the tests also add it to their factory, so it takes the
    // place of the Move tab.
    StandInPage() : KelEventPage(kKelPageMove, 2112) {}
    void LoadFromEvent(KelEvent&, KelTrack& track, KelBlock*) override { StoreTrack(track); }
    void ApplyToEvent(KelEvent&) override { ++applied; }
    void CreateControls(wxWindow*) override {}
    // Static because the factory creates the page and the test never holds the instance. The count
    // outlives a sheet, so it must be reset before each run.
    static inline int applied = 0;
};

class EventSheetTest : public PagesTest {};

TEST_F(EventSheetTest, OkWritesTheTabsInOneStepAndUndoTakesItBack)
{
    KelTextEvent* text = AddText(0, 5000);
    text->SetBlinkDisplayTime(400);
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        EXPECT_EQ(KelTabLabels(sheet), kTextTabs);
        EXPECT_EQ(sheet.GetActivePage()->GetTabLabel(), "Text");
        KelClickTab(sheet, "Blink");
        KelPropertyPage& blink = *sheet.GetActivePage();
        ASSERT_EQ(blink.GetTabLabel(), "Blink");
        EXPECT_EQ(KelFieldText(blink, 1080), "400");
        // With the effect off the stored time is still shown, but cannot be edited until the box
        // is ticked.
        EXPECT_FALSE(blink.FindControl(1080)->IsEnabled());
        KelClickCheck(blink.FindControl(kKelEffectCheckId));
        EXPECT_TRUE(blink.FindControl(1080)->IsEnabled());
        KelType(blink, 1080, "300");
        KelType(blink, 1081, "200");
        KelType(blink, 1082, "4");
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(text);
    // Fetched by position after the edit, and again after Undo, so the checks follow whatever
    // object the block holds there.
    const KelDisplayObject* edited = ObjectAt(0);
    EXPECT_EQ(edited->GetBlinkDesignation(), 1);
    EXPECT_EQ(edited->GetBlinkDisplayTime(), 300u);
    EXPECT_EQ(edited->GetBlinkNonDisplayTime(), 200u);
    EXPECT_EQ(edited->GetBlinkCount(), 4u);
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_TRUE(host.modified);

    root.Undo();
    const KelDisplayObject* undone = ObjectAt(0);
    // Undo must bring back the whole state from before OK: blink off, the 400 set above and the
    // untouched count of 0.
    EXPECT_EQ(undone->GetBlinkDesignation(), 0);
    EXPECT_EQ(undone->GetBlinkDisplayTime(), 400u);
    EXPECT_EQ(undone->GetBlinkCount(), 0u);
}

TEST_F(EventSheetTest, CancelWritesNothing)
{
    KelTextEvent* text = AddText(0, 5000);
    // The default fade time is read rather than assumed, so the check after Cancel does not depend
    // on its value.
    const std::uint32_t fadeIn = text->GetFadeTime(0);
    // Cleared after the event is set up, so that only the sheet could set it again.
    host.modified = false;
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        KelClickTab(sheet, "Fade");
        KelClickCheck(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
        KelType(*sheet.GetActivePage(), 398, "2500");
        sheet.PressCancel();
    });
    EditEvent(text);
    EXPECT_EQ(ObjectAt(0)->GetFadeDesignation(), 0);
    EXPECT_EQ(ObjectAt(0)->GetFadeTime(0), fadeIn);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(host.modified);
}

TEST_F(EventSheetTest, FirstPageNamesTheTabShownFirst)
{
    KelPageFactory withMove;
    KelRegisterBuiltPages(withMove);
    withMove.Add(kKelPageMove, &KelMakeEventPage<StandInPage>);
    struct Case {
        int firstPage;
        const KelPageFactory* factory;
        wxString shown;
    };
    const Case cases[] = {
        {kKelPageDefault, &KelPageFactory::Program(), "Text"},
        {kKelPageBlink, &KelPageFactory::Program(), "Blink"},
        {kKelPageMove, &KelPageFactory::Program(), "Move"},
        {kKelPageMove, &withMove, "Text Event"}, // the stand-in's label
    };
    KelTextEvent* text = AddText(0, 5000);
    for (const Case& c : cases) {
        wxString shown;
        KelWhenSheetShows("Text Event", [&shown](KelPropertySheetOnTop& sheet) {
            shown = sheet.GetActivePage()->GetTabLabel();
            sheet.PressCancel();
        });
        // Cancel makes the call answer false, whichever tab was first; the label was taken while
        // the sheet was still open.
        EXPECT_FALSE(KelRunEventSheet(*text, owner, block, c.firstPage, *c.factory));
        EXPECT_EQ(shown, c.shown) << c.firstPage;
    }
}

TEST_F(EventSheetTest, EnterCloseCountsAsOkOnTheTextSheetOnly)
{
    KelPageFactory withMove;
    KelRegisterBuiltPages(withMove);
    withMove.Add(kKelPageMove, &KelMakeEventPage<StandInPage>);
    KelTextEvent* text = AddText(0, 5000);
    auto* bitmap = new KelBitmapEvent(&root, block);
    bitmap->SetLifetime(5000);
    block->InsertEventSorted(bitmap, false, false);
    struct Case {
        KelEvent* event;
        wxString title;
        bool ok;
    };
    // The same close code is tried on two kinds: the text sheet takes it as OK and answers true,
    // the bitmap sheet answers false.
    const Case cases[] = {{text, "Text Event", true}, {bitmap, "Bitmap Event", false}};
    for (const Case& c : cases) {
        // Without this reset the 1 from the text row would still be there when the bitmap row
        // expects 0.
        StandInPage::applied = 0;
        KelWhenSheetShows(c.title,
                          [](KelPropertySheetOnTop& sheet) { sheet.EndWithCloseCode(kKelCloseCodeEnter); });
        EXPECT_EQ(KelRunEventSheet(*c.event, owner, block, kKelPageDefault, withMove), c.ok) << c.title;
        // Every constructed page applies after OK, none after anything else.
        EXPECT_EQ(StandInPage::applied, c.ok ? 1 : 0) << c.title;
    }
}

TEST_F(EventSheetTest, TheBitmapTextSheetAppliesItsHiddenPagesToo)
{
    auto* bitmapText = new KelBitmapTextEvent(&root, block);
    bitmapText->SetLifetime(5000);
    bitmapText->SetBlinkDisplayTime(200000); // past 16511 ticks: the hidden Blink page caps it
    block->InsertEventSorted(bitmapText, false, false);
    std::vector<wxString> tabs;
    KelWhenSheetShows("Bitmap Text Event", [&tabs](KelPropertySheetOnTop& sheet) {
        tabs = KelTabLabels(sheet);
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(bitmapText);
    // Blink is not among the tabs, so the cap checked next can only come from a page that is never
    // shown.
    EXPECT_EQ(tabs, (std::vector<wxString>{"Bitmap Text", "Wipe", "Wipe Sequence"}));
    // The hidden page holds the time to 16511 ticks, 165110, and not to the lifetime of 5000 as
    // the shown Blink tab does.
    EXPECT_EQ(ObjectAt(0)->GetBlinkDisplayTime(), 165110u);
}

TEST_F(EventSheetTest, KindsWithoutAnyPageAnswerWithoutASheet)
{
    auto* tile = new KelBitmapTileEvent(&root, block);
    block->InsertEventSorted(tile, false, false);
    // A factory that has none of the tile's pages.
    const KelPageFactory none;
    // No handler is queued, as no sheet may open. With no page to show, the answer is false, as it
    // is after Cancel.
    EXPECT_FALSE(KelRunEventSheet(*tile, owner, block, kKelPageDefault, none));
    EXPECT_EQ(KelFindModal("Bitmap Tile Event"), nullptr);
    EXPECT_EQ(UndoSteps(), 0u);
}

} // namespace
