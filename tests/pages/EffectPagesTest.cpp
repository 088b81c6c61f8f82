// The effect tabs of one event's sheet: times held within the event's lifetime and 16511 ticks, typed
// times snapped when the tab is left, counts, the exclusion of wipe and colour blink, fade styles.
#include "tests/pages/PagesTestSupport.h"

#include "graphics/KelBitmapEvent.h"
#include "pages/KelEffectForm.h"
#include "pages/KelEventSheet.h"
#include "pages/KelFadeStyles.h"
#include "pages/KelPageIds.h"

#include <wx/choice.h>

namespace {

// Drives the effect tabs of a real sheet and compares what the event holds afterwards with
// expected values. A test fills an event, queues a callback for the sheet and then calls
// EditEvent; the callback works the controls while the sheet is open, and OK writes the pages back
// to the event. Expected times are multiples of 10, the time base these events run on.
class EffectPagesTest : public PagesTest {
protected:
    // Opens the text event's sheet on `tab`; `look` works on the sheet, then the test presses OK.
    void OkOnTab(KelTextEvent* text, int firstPage, const std::function<void(KelPropertySheetOnTop&)>& look)
    {
        // Queued before EditEvent, which opens the sheet and is followed directly by the checks on
        // the event. `look` is copied into the handler, so the handler does not depend on the
        // caller's reference.
        KelWhenSheetShows("Text Event", [look](KelPropertySheetOnTop& sheet) {
            look(sheet);
            EXPECT_TRUE(sheet.PressOK());
        });
        EditEvent(text, firstPage);
    }
};

// Gives -1 for a missing control or one that is not a KelNumEdit, so a wrong id fails the
// comparison instead of crashing the test.
int EditMaximum(const KelPropertyPage& page, int id)
{
    auto* edit = dynamic_cast<KelNumEdit*>(page.FindControl(id));
    return edit ? edit->GetMaximum() : -1;
}

TEST_F(EffectPagesTest, TimesStayWithinTheLifetimeLimit)
{
    struct Case {
        std::uint32_t lifetime, loaded, shown;
    };
    // With a time base of 10, a lifetime of 2505 allows 2500, and 16511 ticks come to 165110.
    const Case cases[] = {
        {2505, 3000, 2500},       // the lifetime, down to the time base
        {200000, 200000, 165110}, // 16511 ticks, however long the event lives
    };
    for (const Case& c : cases) {
        KelTextEvent* text = AddText(0, c.lifetime);
        text->SetBlinkDisplayTime(c.loaded);
        text->SetBlinkDesignation(1);
        OkOnTab(text, kKelPageBlink, [&c](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& blink = *sheet.GetActivePage();
            EXPECT_EQ(KelFieldText(blink, 1080), wxString::Format("%u", c.shown)) << c.lifetime;
            // 1081 is the non-display time. It was not set here, but its upper limit has to follow
            // the same lifetime rule as 1080.
            EXPECT_EQ(EditMaximum(blink, 1081), static_cast<int>(c.shown)) << c.lifetime;
        });
        // Nothing was typed: the value cut down on loading is what OK writes back, so 3000 becomes
        // 2500 in the event itself.
        EXPECT_EQ(text->GetBlinkDisplayTime(), c.shown) << c.lifetime;
    }
}

TEST_F(EffectPagesTest, TypedTimesSnapWhenTheTabIsLeft)
{
    struct Case {
        int page;
        int edit;
        const char* typed;
        // A plain function pointer is enough because the lambdas in the table capture nothing; it
        // lets each row name the getter that belongs to its field.
        std::uint32_t (*stored)(const KelDisplayObject&);
        std::uint32_t expected;
    };
    // On these tabs 50 rises to 100, the lower bound of both blink times, while a fade-out time of
    // 0 is accepted. 99999 falls to the lifetime of 5000. Snapping goes down, not to the nearest
    // tick: 1239 gives 1230.
    const Case cases[] = {
        {kKelPageBlink, 1080, "50", [](const KelDisplayObject& o) { return o.GetBlinkDisplayTime(); }, 100},
        {kKelPageBlink, 1081, "1005", [](const KelDisplayObject& o) { return o.GetBlinkNonDisplayTime(); },
         1000},
        {kKelPageReverse, 380, "50", [](const KelDisplayObject& o) { return o.GetColorBlinkNormalTime(); },
         100},
        {kKelPageFade, 1110, "0", [](const KelDisplayObject& o) { return o.GetFadeTime(1); }, 0},
        {kKelPageFade, 398, "99999", [](const KelDisplayObject& o) { return o.GetFadeTime(0); }, 5000},
        {kKelPageChangeColor, 311, "1239", [](const KelDisplayObject& o) { return o.GetWipeTime(); }, 1230},
    };
    // One event serves all rows, so a row starts from what the rows before it wrote.
    KelTextEvent* text = AddText(0, 5000);
    for (const Case& c : cases) {
        OkOnTab(text, c.page, [&c](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            KelClickCheck(page.FindControl(kKelEffectCheckId));
            KelType(page, c.edit, c.typed);
        });
        EXPECT_EQ(c.stored(*ObjectAt(0)), c.expected) << c.page << " " << c.typed;
    }
}

TEST_F(EffectPagesTest, CountsAboveTheLargestAreCappedOnlyWhereTheTabShowsThem)
{
    struct Case {
        int firstPage;
        std::uint32_t blink, colorBlink;
    };
    const Case cases[] = {
        {kKelPageDefault, 16511, 20000}, // the blink count is capped on loading; the colour blink's kept
        {kKelPageReverse, 16511, 16511}, // the Color Blink tab shown and left caps it
    };
    for (const Case& c : cases) {
        KelTextEvent* text = AddText(0, 5000);
        // Both counts start above 16511, so a cap shows as a changed number.
        text->SetBlinkCount(20000);
        text->SetColorBlinkCount(20000);
        // The empty callback leaves loading, leaving the first tab and OK as the only things that
        // can change the counts.
        OkOnTab(text, c.firstPage, [](KelPropertySheetOnTop&) {});
        EXPECT_EQ(text->GetBlinkCount(), c.blink) << c.firstPage;
        EXPECT_EQ(text->GetColorBlinkCount(), c.colorBlink) << c.firstPage;
    }
}

TEST_F(EffectPagesTest, WipeAndColorBlinkSwitchEachOtherOff)
{
    struct Case {
        bool bitmap; // the bitmap sheet has no Wipe Sequence page
        int firstPage;
        const char* switchedOn;
        const char* otherTab;
        std::uint8_t wipe, colorBlink;
    };
    // Both directions are tried on both kinds of sheet, since their sets of tabs differ.
    const Case cases[] = {
        {false, kKelPageChangeColor, "Color Blink", "Wipe", 0, 1},
        {false, kKelPageReverse, "Wipe", "Color Blink", 1, 0},
        {true, kKelPageChangeColor, "Color Blink", "Wipe", 0, 1},
        {true, kKelPageReverse, "Wipe", "Color Blink", 1, 0},
    };
    for (const Case& c : cases) {
        KelEvent* event = nullptr;
        if (c.bitmap) {
            // The bitmap is handed to the block and not deleted here.
            auto* bitmap = new KelBitmapEvent(&root, block);
            bitmap->SetLifetime(5000);
            block->InsertEventSorted(bitmap, false, false);
            event = bitmap;
        } else {
            event = AddText(0, 5000);
        }
        auto* object = dynamic_cast<KelDisplayObject*>(event);
        // Start from the effect of the other tab.
        object->SetWipeDesignation(c.wipe == 1 ? 0 : 1);
        // The start is the reverse of the expected end: a row expecting wipe 0 and colour blink 1
        // begins with wipe 1 and colour blink 0, so both designations have to change.
        object->SetColorBlinkDesignation(c.colorBlink == 1 ? 0 : 1);
        KelWhenSheetShows(c.bitmap ? "Bitmap Event" : "Text Event", [&c](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, c.switchedOn);
            KelClickCheck(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
            // The other tab is opened after the switch, to see that its box was cleared before OK
            // and not just in the stored event.
            KelClickTab(sheet, c.otherTab);
            auto* box = dynamic_cast<wxCheckBox*>(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
            EXPECT_FALSE(box->GetValue()) << c.otherTab;
            // 311 is the wipe time and 380 the normal time of the colour blink. The label is
            // wrapped in std::string because == on two char pointers would compare addresses.
            const int time = std::string(c.otherTab) == "Wipe" ? 311 : 380;
            EXPECT_FALSE(sheet.GetActivePage()->FindControl(time)->IsEnabled()) << c.otherTab;
            EXPECT_TRUE(sheet.PressOK());
        });
        EditEvent(event, c.firstPage);
        EXPECT_EQ(object->GetWipeDesignation(), c.wipe) << c.switchedOn << (c.bitmap ? " bitmap" : " text");
        EXPECT_EQ(object->GetColorBlinkDesignation(), c.colorBlink)
            << c.switchedOn << (c.bitmap ? " bitmap" : " text");
    }

    // Neither tab shown: what the event held stays, even both on.
    KelTextEvent* both = AddText(0, 5000);
    both->SetWipeDesignation(1);
    both->SetColorBlinkDesignation(1);
    // Blink is a neutral tab: the exclusion must not run from loading and applying alone.
    OkOnTab(both, kKelPageBlink, [](KelPropertySheetOnTop&) {});
    EXPECT_EQ(both->GetWipeDesignation(), 1);
    EXPECT_EQ(both->GetColorBlinkDesignation(), 1);
}

TEST_F(EffectPagesTest, FadeStylesShowAndGoBackAsLoaded)
{
    KelTextEvent* text = AddText(0, 5000);
    // Index 0 is the fade in and index 1 the fade out, for styles and times alike.
    text->SetFadeStyle(0, 3);
    text->SetFadeStyle(1, 0);
    text->SetFadeTime(0, 1500);
    text->SetFadeTime(1, 700);
    OkOnTab(text, kKelPageFade, [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& fade = *sheet.GetActivePage();
        auto* in = dynamic_cast<wxChoice*>(fade.FindControl(kKelFadeInList));
        auto* out = dynamic_cast<wxChoice*>(fade.FindControl(kKelFadeOutList));
        // A failed ASSERT returns from this callback only; OkOnTab still presses OK, so the sheet
        // closes.
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(in->GetStringSelection(), "Center Horizontal In");
        EXPECT_EQ(out->GetStringSelection(), "No fade");
        // "Fade" cleared: nothing to choose.
        EXPECT_FALSE(in->IsEnabled());
        EXPECT_FALSE(fade.FindControl(398)->IsEnabled());
    });
    // Switched off, the effect keeps its details. 1500 and 700 are whole ticks within the lifetime
    // of 5000, so neither cap nor snap may touch them.
    EXPECT_EQ(text->GetFadeDesignation(), 0);
    EXPECT_EQ(text->GetFadeStyle(0), 3);
    EXPECT_EQ(text->GetFadeStyle(1), 0);
    EXPECT_EQ(text->GetFadeTime(0), 1500u);
    EXPECT_EQ(text->GetFadeTime(1), 700u);

    OkOnTab(text, kKelPageFade, [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& fade = *sheet.GetActivePage();
        KelClickCheck(fade.FindControl(kKelEffectCheckId));
        auto* out = dynamic_cast<wxChoice*>(fade.FindControl(kKelFadeOutList));
        EXPECT_TRUE(out->IsEnabled());
        // SetStringSelection sends no choice event, so the page has to pick the new style up from
        // the list itself.
        out->SetStringSelection("Top Vertical Out");
    });
    EXPECT_EQ(text->GetFadeDesignation(), 1);
    // "Top Vertical Out" is stored as style 4, replacing the 0 of "No fade".
    EXPECT_EQ(text->GetFadeStyle(1), 4);
}

} // namespace
