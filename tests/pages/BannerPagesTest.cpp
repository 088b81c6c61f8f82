// The Banner tabs over real documents: the banner time's bounds (100 up to the lifetime limit, never an
// inverted range), the flag word, the backdrop colour only for image and rectangle events; the
// multi-event tab's undecided values and its cleared state.
#include "tests/pages/MotionPagesSupport.h"

#include "app/colorctl/KelColorControls.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelImageEvent.h"
#include "pages/KelBannerForm.h"
#include "pages/KelBannerPage.h"
#include "pages/KelEffectForm.h"
#include "pages/KelMixPageBanner.h"
#include "pages/KelPageIds.h"

#include <wx/radiobut.h>

namespace {

namespace BannerTabIds = KelBannerIds;

// Gives -1 when the control is missing or is no number field. No case expects that value, so the
// comparison fails with a message instead of the test crashing.
int BannerEditMinimum(const KelPropertyPage& page, int id)
{
    auto* edit = dynamic_cast<KelNumEdit*>(page.FindControl(id));
    return edit ? edit->GetMinimum() : -1;
}

// Same -1 rule as for the minimum.
int BannerEditMaximum(const KelPropertyPage& page, int id)
{
    auto* edit = dynamic_cast<KelNumEdit*>(page.FindControl(id));
    return edit ? edit->GetMaximum() : -1;
}

// SetValue on a wxRadioButton sends no event, so the choice reaches the record through the
// button's state when the page is read, not through a click handler.
void ChooseRadio(const KelPropertyPage& page, int id)
{
    auto* radio = dynamic_cast<wxRadioButton*>(page.FindControl(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
}

class BannerPagesTest : public MotionPagesTest {
protected:
    // The time is set before the insert so that the block can place the event by it. The block
    // receives the raw pointer and nothing here deletes it; the same pointer comes back for the
    // caller to cast to its own kind.
    KelEvent* AddKind(KelEvent* event, std::uint32_t time, std::uint32_t lifetime = 5000)
    {
        event->SetLifetime(lifetime);
        event->SetDisplayTime(time, false, nullptr);
        block->InsertEventSorted(event, false, false);
        return event;
    }
};

TEST_F(BannerPagesTest, TheBannerTimeRunsFromOneHundredToTheLifetimeLimit)
{
    struct Case {
        // The event's lifetime, which sets the upper limit, and the banner time stored before the
        // sheet opens.
        std::uint32_t lifetime, loaded;
        bool switchOn;
        const char* shown;
        int minimum, maximum;
        // The banner time found in the event after the sheet, which can differ from the loaded one
        // without anything being typed.
        std::uint32_t written;
    };
    // In the first row the banner stays off and the raised time is still written back. In the last
    // row the lifetime of 50 would put the maximum below the minimum, so both become 100 and the
    // loaded 1000 ends at 100.
    const Case cases[] = {
        {5000, 50, false, "100", 100, 5000, 100},     // raised to the shortest
        {3000, 5000, true, "3000", 100, 3000, 3000},  // lowered to the limit once the banner is on
        {60000, 1000, false, "1000", 100, 60000, 1000},
        {50, 1000, true, "100", 100, 100, 100},       // a limit below 100 leaves 100, never an inverted range
    };
    for (const Case& c : cases) {
        KelTextEvent* text = AddText(0, c.lifetime);
        text->SetBannerTime(c.loaded);
        OnSheet(text, "Text Event", kKelPageBanner, [&c](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            ASSERT_EQ(page.GetTabLabel(), "Banner");
            // Has to come before the field is read: with a lifetime of 3000 the loaded 5000 is
            // expected as 3000 once the banner is on.
            if (c.switchOn) {
                KelClickCheck(page.FindControl(kKelEffectCheckId));
            }
            EXPECT_EQ(KelFieldText(page, BannerTabIds::kTime), c.shown) << c.lifetime;
            EXPECT_EQ(BannerEditMinimum(page, BannerTabIds::kTime), c.minimum) << c.lifetime;
            EXPECT_EQ(BannerEditMaximum(page, BannerTabIds::kTime), c.maximum) << c.lifetime;
        });
        EXPECT_EQ(text->GetBannerTime(), c.written) << c.lifetime;
    }
}

TEST_F(BannerPagesTest, VerticalNegativeAndBothTurnsMakeFlagWordFifteen)
{
    KelTextEvent* text = AddText(0, 5000);
    // The record starts with the banner off and no flags, so the 15 checked below comes wholly
    // from the clicks.
    text->SetBannerRecord({0, 0, 64, 0, 0, 100, 1000});
    OnSheet(text, "Text Event", kKelPageBanner, [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        // Turns the banner on, which is where the designation of 1 comes from.
        KelClickCheck(page.FindControl(kKelEffectCheckId));
        ChooseRadio(page, BannerTabIds::kVertical);
        ChooseRadio(page, BannerTabIds::kNegative);
        KelClickCheck(page.FindControl(BannerTabIds::kTurnPositive));
        KelClickCheck(page.FindControl(BannerTabIds::kTurnNegative));
        KelType(page, BannerTabIds::kStart, "-20");
    });
    KelBannerRecord written;
    ObjectAt(0)->GetBannerRecord(written);
    // Four choices and a value of 15, 1 + 2 + 4 + 8: each must have set a bit of its own, and one
    // that is lost or shares a bit gives another number.
    EXPECT_EQ(written.flags, 15u);
    EXPECT_EQ(written.designation, 1);
    // The cast compares the stored 32 bits as a signed number, so the minus sign typed into the
    // field has to survive the trip into the record.
    EXPECT_EQ(static_cast<std::int32_t>(written.startPosition), -20);
}

TEST_F(BannerPagesTest, OnlyImageAndRectangleEventsHaveABackdropColor)
{
    // Both events get the same green, also the bitmap whose tab does not offer it. That shows
    // whether the page overwrites a colour it cannot edit.
    auto* bitmap = dynamic_cast<KelBitmapEvent*>(AddKind(new KelBitmapEvent(&root, block), 0));
    bitmap->SetBackdropColor(KelColor(0x00FF00));
    auto* image = dynamic_cast<KelImageEvent*>(AddKind(new KelImageEvent(&root, block), 100));
    image->SetBackdropColor(KelColor(0x00FF00));
    struct Case {
        KelDisplayObject* event;
        const char* title;
        bool colorShown;
    };
    const Case cases[] = {{bitmap, "Bitmap Event", false}, {image, "Image Event", true}};
    for (const Case& c : cases) {
        OnSheet(c.event, c.title, kKelPageBanner, [&c](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelBannerPage>(sheet);
            ASSERT_NE(page, nullptr);
            // The bitmap's stored green is not shown; its page reports the plain button face
            // colour instead.
            EXPECT_EQ(page->GetBackdropColor(), c.colorShown ? 0x00FF00u : KelButtonFaceColor()) << c.title;
            // The first round looks with the banner off and switches it on, the second looks with
            // it on and switches it off. So the button is enabled only for the image in the second
            // round, and the banner is off after the loop.
            for (int clicks = 0; clicks < 2; ++clicks) {
                EXPECT_EQ(KelIsEnabled(*page, BannerTabIds::kColorButton), c.colorShown && clicks == 1) << c.title;
                KelClickCheck(page->FindControl(kKelEffectCheckId));
            }
            // Set again, and the image's colour changes as a parameter choice would give it.
            KelClickCheck(page->FindControl(kKelEffectCheckId));
            // Given to both pages: the image must take the red, while the bitmap's page has to
            // ignore it and leave the stored green alone.
            page->SetParameterBackgroundColor(0x0000FF);
        });
        EXPECT_EQ(c.event->GetBackdropColor().GetValue(), c.colorShown ? 0x0000FFu : 0x00FF00u) << c.title;
    }
}

TEST_F(BannerPagesTest, MultiEventValuesThatDifferStayAndTheColorGoesToImagesOnly)
{
    KelTextEvent* text = AddText(0, 5000);
    auto* image = dynamic_cast<KelImageEvent*>(AddKind(new KelImageEvent(&root, block), 100));
    // Banner and colour are the same on both events, so the text's unchanged green at the end can
    // be told from the new blue. The casts give the braced list a single element type.
    for (KelDisplayObject* object : {static_cast<KelDisplayObject*>(text), static_cast<KelDisplayObject*>(image)}) {
        object->SetBannerDesignation(1);
        object->SetBackdropColor(KelColor(0x00FF00));
    }
    // The sizes differ, and OK must leave 40 and 80 where they were.
    text->SetWindowSize(40);
    image->SetWindowSize(80);
    OnMultiTab({text, image}, "Banner", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        auto& banner = dynamic_cast<KelMixPageBanner&>(page);
        EXPECT_EQ(KelFieldText(page, 1094), "");
        EXPECT_TRUE(banner.IsColorAvailable());
        EXPECT_TRUE(KelIsEnabled(page, BannerTabIds::kColorCheck));
        // Only the image counts: its colour is decided.
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindControl(BannerTabIds::kColorCheck))->GetValue());
        EXPECT_TRUE(KelIsEnabled(page, BannerTabIds::kColorButton));
        // Set while both events are selected, yet it may reach only the image.
        banner.GetColorField().SetColor(0xFF0000);
    });
    EXPECT_EQ(text->GetWindowSize(), 40u);
    EXPECT_EQ(image->GetWindowSize(), 80u);
    EXPECT_EQ(image->GetBackdropColor().GetValue(), 0xFF0000u);
    EXPECT_EQ(text->GetBackdropColor().GetValue(), 0x00FF00u);
}

TEST_F(BannerPagesTest, MultiEventClearedSwitchesTheBannerOffAndKeepsTheRest)
{
    KelTextEvent* first = AddText(0, 5000);
    KelTextEvent* second = AddText(100, 5000);
    // The two records share just the first value, the banner being on, and the last, the time of
    // 700. That is why the start shows empty below while the time shows 700.
    first->SetBannerRecord({1, 8, 30, 2, 10, 50, 700});
    second->SetBannerRecord({1, 0, 60, 4, 20, 90, 700});
    OnMultiTab({first, second}, "Banner", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        EXPECT_EQ(KelFieldText(page, BannerTabIds::kStart), "");
        EXPECT_EQ(KelFieldText(page, BannerTabIds::kTime), "700");
        // The switch has a third, undecided state here, so it takes two clicks to get from on to
        // cleared.
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // on -> undecided
        KelClickCheck(page.FindControl(kKelEffectCheckId)); // -> cleared
        EXPECT_FALSE(KelIsEnabled(page, BannerTabIds::kTime));
    });
    KelBannerRecord a;
    KelBannerRecord b;
    first->GetBannerRecord(a);
    second->GetBannerRecord(b);
    // Only the leading 1 turns to 0. The values that differed between the events and the shared
    // 700 stay, so switching the banner off loses none of its settings.
    EXPECT_EQ(a, (KelBannerRecord{0, 8, 30, 2, 10, 50, 700}));
    EXPECT_EQ(b, (KelBannerRecord{0, 0, 60, 4, 20, 90, 700}));
}

} // namespace
