// The "Multiple Events" sheet over a selection, through the model's attribute edit: what the events
// agree on shows, what they differ on stays undecided and unwritten, decided values go to every event
// of the page's kinds in one undo step.
#include "tests/pages/PagesTestSupport.h"

#include "graphics/KelBitmapEvent.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "pages/KelEffectForm.h"
#include "pages/KelFadeStyles.h"

#include <wx/button.h>
#include <wx/choice.h>

namespace {

// Opens the shared sheet over several events or track entries and checks how their common and
// differing values are shown and written back. EditAttributes is the way in; OnTab adds the choice
// of a tab, the work on its page and the closing by OK or Cancel. Results are mostly read by
// position in the block or track, so the display times given to the events fix their order. A
// value counts as decided once its box or field holds something definite; until then OK leaves it
// alone.
constexpr KelColorRef kEntryRed = 0x0000FF;
constexpr KelColorRef kEntryBlue = 0xFF0000;

class MultiSheetTest : public PagesTest {
protected:
    void EditAttributes(const std::vector<KelEvent*>& events, const std::vector<KelTrackItem*>& items = {})
    {
        KelGraphicsEventOperator(*track, nullptr).EditAttributes(owner, events, items);
    }
    // Opens the sheet over the events on `tab`; `look` works on its page, then OK or Cancel.
    void OnTab(const std::vector<KelEvent*>& events, const wxString& tab,
               const std::function<void(KelPropertyPage&)>& look, bool ok = true)
    {
        // Capturing by reference is fine here, as the sheet runs inside the EditAttributes call
        // below, while OnTab's arguments are still alive.
        KelWhenSheetShows("Multiple Events", [&](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, tab);
            ASSERT_EQ(sheet.GetActivePage()->GetTabLabel(), tab);
            look(*sheet.GetActivePage());
            if (ok) {
                EXPECT_TRUE(sheet.PressOK());
            } else {
                sheet.PressCancel();
            }
        });
        EditAttributes(events);
    }
    // The default id is the effect box that the effect tabs share; the backdrop tab passes the id
    // of its own box.
    wxCheckBoxState CheckState(const KelPropertyPage& page, int id = kKelEffectCheckId) const
    {
        auto* box = dynamic_cast<wxCheckBox*>(page.FindControl(id));
        return box ? box->Get3StateValue() : wxCHK_UNDETERMINED;
    }
};

TEST_F(MultiSheetTest, TheSelectionsKindsChooseTheTabsThatExist)
{
    // Lifetime and display time are set before the insertion, because the block sorts the event in
    // by its time.
    const auto add = [this](KelEvent* event, std::uint32_t time) {
        event->SetLifetime(5000);
        event->SetDisplayTime(time, false, nullptr);
        block->InsertEventSorted(event, false, false);
        return event;
    };
    struct Case {
        const char* name;
        std::vector<KelEvent*> events;
        std::vector<wxString> tabs; // none: no sheet shows
    };
    // The table creates its events while it is being built, so all of them are in the block before
    // the first sheet opens; a row's sheet covers just the events it lists. The label "Color Blink
    // " ends in a space, which the comparison needs.
    const Case cases[] = {
        {"text",
         {AddText(0, 5000), AddText(100, 5000)},
         {"Base", "Banner", "Blink", "Fade", "Move", "Wipe", "Color Blink ", "Wipe Sequence"}},
        {"image and rectangle",
         {add(new KelImageEvent(&root, block), 200), add(new KelRectangleEvent(&root, block), 300)},
         {"Base", "Image", "Rectangle", "Banner", "Blink", "Fade", "Move"}},
        {"control events alone", {add(new KelControlEvent(&root, block), 400)}, {"Base"}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> tabs;
        if (!c.tabs.empty()) {
            KelWhenSheetShows("Multiple Events", [&tabs](KelPropertySheetOnTop& sheet) {
                tabs = KelTabLabels(sheet);
                sheet.PressCancel();
            });
        }
        EditAttributes(c.events);
        // Image and rectangle add a tab for their own kind but have no wipe or colour blink tabs,
        // and control events are left with "Base".
        EXPECT_EQ(tabs, c.tabs) << c.name;
        EXPECT_EQ(KelFindModal("Multiple Events"), nullptr) << c.name;
        EXPECT_EQ(UndoSteps(), 0u) << c.name;
    }
}

TEST_F(MultiSheetTest, UndecidedBlinkWritesNothingAndCheckingItKeepsEachTime)
{
    KelTextEvent* first = AddText(0, 5000);
    KelTextEvent* second = AddText(100, 5000);
    first->SetBlinkDesignation(1);
    first->SetBlinkDisplayTime(300);
    second->SetBlinkDisplayTime(700);
    OnTab({first, second}, "Blink", [this](KelPropertyPage& page) {
        // Blink is on for one event and off for the other, so the box shows neither state.
        EXPECT_EQ(CheckState(page), wxCHK_UNDETERMINED);
        EXPECT_EQ(KelFieldText(page, 1080), ""); // the times differ
        EXPECT_FALSE(page.FindControl(1080)->IsEnabled());
    });
    EXPECT_EQ(ObjectAt(0)->GetBlinkDesignation(), 1);
    EXPECT_EQ(ObjectAt(1)->GetBlinkDesignation(), 0);
    // OK records an undo step even though no value was decided, so the next OK brings the count to
    // 2.
    EXPECT_EQ(UndoSteps(), 1u);

    // The events are taken from the block again, by position, instead of through the pointers from
    // before the first OK.
    OnTab({block->GetEventAt(0), block->GetEventAt(1)}, "Blink", [](KelPropertyPage& page) {
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // undecided -> cleared
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // -> checked
        EXPECT_TRUE(page.FindControl(1080)->IsEnabled());
        // Ticking the box makes the field editable but does not choose between 300 and 700, so it
        // stays empty.
        EXPECT_EQ(KelFieldText(page, 1080), "");
        KelType(page, 1081, "0"); // no lower bound here
    });
    EXPECT_EQ(UndoSteps(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ObjectAt(i)->GetBlinkDesignation(), 1) << i;
        EXPECT_EQ(ObjectAt(i)->GetBlinkNonDisplayTime(), 0u) << i;
    }
    // The box was decided and the display time was not: both events now blink, each with its own
    // time.
    EXPECT_EQ(ObjectAt(0)->GetBlinkDisplayTime(), 300u);
    EXPECT_EQ(ObjectAt(1)->GetBlinkDisplayTime(), 700u);

    root.Undo();
    EXPECT_EQ(ObjectAt(1)->GetBlinkDesignation(), 0);
    // One Undo takes back the second OK alone, so the non-display time returns from 0 to its
    // default of 1000.
    EXPECT_EQ(ObjectAt(0)->GetBlinkNonDisplayTime(), 1000u);
    EXPECT_EQ(ObjectAt(1)->GetBlinkNonDisplayTime(), 1000u);
}

TEST_F(MultiSheetTest, CancelWritesNothing)
{
    KelTextEvent* first = AddText(0, 5000);
    KelTextEvent* second = AddText(100, 5000);
    host.modified = false;
    OnTab(
        {first, second}, "Fade",
        [](KelPropertyPage& page) {
            // Both events have the fade off, so the box starts cleared and one click sets it.
            KelClickCheck(page.FindControl(kKelEffectCheckId));
            KelType(page, 398, "2000");
        },
        false);
    EXPECT_EQ(ObjectAt(0)->GetFadeDesignation(), 0);
    EXPECT_EQ(ObjectAt(1)->GetFadeDesignation(), 0);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(host.modified);
}

TEST_F(MultiSheetTest, DecidedTimesStayWithinTheShortestLifetime)
{
    KelTextEvent* shortLived = AddText(0, 1234);
    KelTextEvent* longLived = AddText(100, 9000);
    OnTab({shortLived, longLived}, "Fade", [](KelPropertyPage& page) {
        KelClickCheck(page.FindControl(kKelEffectCheckId));
        KelType(page, 1110, "5000");
    });
    // 5000 would fit the event that lives 9000, but the shorter lifetime of 1234, down to a whole
    // tick, limits both to 1230.
    EXPECT_EQ(ObjectAt(0)->GetFadeTime(1), 1230u);
    EXPECT_EQ(ObjectAt(1)->GetFadeTime(1), 1230u);
}

TEST_F(MultiSheetTest, FadeStylesTheEventsDifferOnAreNotDefined)
{
    KelTextEvent* first = AddText(0, 5000);
    KelTextEvent* second = AddText(100, 5000);
    // With the fade on in both events the box is decided, which leaves the style as the only
    // difference.
    first->SetFadeDesignation(1);
    second->SetFadeDesignation(1);
    first->SetFadeStyle(0, 1);
    second->SetFadeStyle(0, 2);
    OnTab({first, second}, "Fade", [](KelPropertyPage& page) {
        auto* in = dynamic_cast<wxChoice*>(page.FindControl(kKelFadeInList));
        EXPECT_EQ(in->GetStringSelection(), "<Not defined>");
    });
    // OK with "<Not defined>" still selected must not level the styles, so 1 and 2 remain.
    EXPECT_EQ(ObjectAt(0)->GetFadeStyle(0), 1);
    EXPECT_EQ(ObjectAt(1)->GetFadeStyle(0), 2);

    OnTab({block->GetEventAt(0), block->GetEventAt(1)}, "Fade", [](KelPropertyPage& page) {
        // Picking a real style decides it for both events; "Top Vertical In" is stored as 4.
        dynamic_cast<wxChoice*>(page.FindControl(kKelFadeInList))->SetStringSelection("Top Vertical In");
    });
    EXPECT_EQ(ObjectAt(0)->GetFadeStyle(0), 4);
    EXPECT_EQ(ObjectAt(1)->GetFadeStyle(0), 4);
}

TEST_F(MultiSheetTest, PagesTouchOnlyTheirKinds)
{
    KelTextEvent* text = AddText(0, 5000);
    auto* image = new KelImageEvent(&root, block);
    image->SetLifetime(5000);
    // Times 100 and 200 place the image second and the bitmap third, behind the text at 0.
    image->SetDisplayTime(100, false, nullptr);
    block->InsertEventSorted(image, false, false);
    auto* bitmap = new KelBitmapEvent(&root, block);
    bitmap->SetLifetime(5000);
    bitmap->SetDisplayTime(200, false, nullptr);
    block->InsertEventSorted(bitmap, false, false);
    // The image does not colour-blink, so it does not make the designation undecided.
    image->SetColorBlinkDesignation(1);
    OnTab({text, image, bitmap}, "Color Blink ", [this](KelPropertyPage& page) {
        // Text and bitmap are both off, which makes a clear box. Had the image's 1 been counted,
        // the box would be undecided.
        EXPECT_EQ(CheckState(page), wxCHK_UNCHECKED);
        KelClickCheck(page.FindControl(kKelEffectCheckId));
    });
    EXPECT_EQ(ObjectAt(0)->GetColorBlinkDesignation(), 1); // text
    // This 1 was set before the sheet opened, so it shows that the page did not clear it.
    EXPECT_EQ(ObjectAt(1)->GetColorBlinkDesignation(), 1); // image, as it was
    EXPECT_EQ(ObjectAt(2)->GetColorBlinkDesignation(), 1); // bitmap
}

TEST_F(MultiSheetTest, BackdropEntriesAloneShowTheirOwnTab)
{
    KelBackdropColorEvent* red = AddBackdrop(1000, kEntryRed);
    KelBackdropColorEvent* blue = AddBackdrop(1000, kEntryBlue);
    // Reads the colour from the track at each call, so it also gives the current value after OK
    // and after Undo.
    const auto colorOf = [this](int i) {
        return dynamic_cast<KelBackdropColorEvent*>(track->GetItemAt(i))->GetColor().GetValue();
    };
    const auto openOnEntries = [&](const std::function<void(KelPropertyPage&)>& look) {
        KelWhenSheetShows("Multiple Events", [&](KelPropertySheetOnTop& sheet) {
            EXPECT_EQ(KelTabLabels(sheet), std::vector<wxString>{"Backdrop Color Event"});
            look(*sheet.GetActivePage());
            EXPECT_TRUE(sheet.PressOK());
        });
        // No events are passed, just the two entries, which is why the backdrop tab stands alone.
        EditAttributes({}, {track->GetItemAt(0), track->GetItemAt(1)});
    };
    (void)red;
    (void)blue;
    openOnEntries([this](KelPropertyPage& page) {
        // The entries agree on the time, so it is shown. They differ in colour, and the button
        // stays locked until the box 3553 is ticked.
        EXPECT_EQ(KelFieldText(page, 305), "1000");
        EXPECT_EQ(CheckState(page, 3553), wxCHK_UNCHECKED);
        EXPECT_FALSE(page.FindControl(3555)->IsEnabled());
    });
    // The colours go through KelColor before the comparison, so both sides are in the form that
    // GetValue returns.
    EXPECT_EQ(colorOf(0), KelColor(kEntryRed).GetValue());
    EXPECT_EQ(colorOf(1), KelColor(kEntryBlue).GetValue());

    openOnEntries([](KelPropertyPage& page) {
        KelClickCheck(page.FindControl(3553));
        auto* button = dynamic_cast<wxButton*>(page.FindControl(3555));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsEnabled());
        // ">>" opens the colour sheet under this page's caption; Cancel there keeps the swatch.
        bool shown = false;
        // Queued before the click, because the colour sheet opens on top of this one while the
        // click is being handled.
        KelWhenSheetShows("Color Designation", [&shown](KelPropertySheetOnTop& colors) {
            shown = true;
            colors.PressCancel();
        });
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        // Checked after the click, as without it a button that opened nothing would go unnoticed.
        EXPECT_TRUE(shown);
        KelType(page, 305, ""); // an empty time leaves each entry's
    });
    EXPECT_EQ(colorOf(0), KelColor(kEntryRed).GetValue());
    // The ticked box makes OK write the swatch to both entries. Cancel in the colour sheet left it
    // at the first entry's red, so the blue entry turns red.
    EXPECT_EQ(colorOf(1), KelColor(kEntryRed).GetValue());
    EXPECT_EQ(track->GetItemAt(1)->GetTime(), 1000u);

    root.Undo();
    // The second entry shows that Undo works here, since the first was red before and after.
    EXPECT_EQ(colorOf(1), KelColor(kEntryBlue).GetValue());
}

} // namespace
