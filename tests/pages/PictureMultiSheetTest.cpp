// The picture tabs of the "Multiple Events" sheet: one object, size, colour or font for the selected
// events of each tab's own kind, written only where decided, in one undo step.
#include "tests/pages/PictureSheetSupport.h"

#include "graphics/KelGraphicsEventOperator.h"
#include "pages/KelBitmapTextPage.h"
#include "pages/KelMixPageBitmapText.h"
#include "pages/KelMixPagePicture.h"
#include "pages/KelRectanglePage.h"

#include <wx/textctrl.h>

namespace {

// What a sheet wrote is checked after it has closed, through the events' positions in the block.
class PictureMultiSheetTest : public PictureSheetTest {
protected:
    // Opens the sheet over the events on `tab`; `look` works on its page, then OK.
    void OnTab(const std::vector<KelEvent*>& events, const wxString& tab,
               const std::function<void(KelPropertySheetOnTop&, KelPropertyPage&)>& look)
    {
        // The callback is queued first because EditAttributes returns only after the sheet has
        // closed; that also keeps the captured references to `tab` and `look` alive while it runs.
        // If the ASSERT fails, the callback returns early and KelWhenModalShows cancels the sheet.
        KelWhenSheetShows("Multiple Events", [&](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, tab);
            ASSERT_EQ(sheet.GetActivePage()->GetTabLabel(), tab);
            look(sheet, *sheet.GetActivePage());
            EXPECT_TRUE(sheet.PressOK());
        });
        KelGraphicsEventOperator(*track, nullptr).EditAttributes(owner, events, {});
    }
    static bool IsChecked(const KelPropertyPage& page, int id)
    {
        return dynamic_cast<wxCheckBox*>(page.FindControl(id))->GetValue();
    }
};

TEST_F(PictureMultiSheetTest, DifferentBitmapsLeaveTheTabOffAndOkKeepsEach)
{
    RegisterBitmap(3);
    RegisterBitmap(5);
    KelEvent* first = AddBitmapEvent(3, 0);
    KelEvent* second = AddBitmapEvent(5, 100);
    OnTab({first, second}, "Bitmap", [this](KelPropertySheetOnTop&, KelPropertyPage& page) {
        // Bitmaps 3 and 5 disagree, so there is no common number to show: the switch starts off,
        // the preview is empty and control 1150 is disabled.
        EXPECT_FALSE(IsChecked(page, 397));
        EXPECT_FALSE(PreviewOf(page, 1149).HasPicture());
        EXPECT_FALSE(page.FindControl(1150)->IsEnabled());
        KelClickCheck(page.FindControl(397));
        EXPECT_TRUE(PreviewOf(page, 1149).HasPicture()); // the first event's bitmap
        EXPECT_TRUE(page.FindControl(1150)->IsEnabled());
        // The box goes back off before OK, so looking at the first event's bitmap must not cost
        // the second event its 5.
        KelClickCheck(page.FindControl(397));
    });
    EXPECT_EQ(BitmapAt(0), 3);
    EXPECT_EQ(BitmapAt(1), 5);
}

TEST_F(PictureMultiSheetTest, EachTabDesignatesForItsOwnKindOnly)
{
    RegisterBitmap(2);
    RegisterBitmap(7);
    RegisterImage(4);
    RegisterImage(6);
    // Start times rise from 0 to 400, so the sorted insert puts the events at positions 0 to 4,
    // which the later BitmapAt and ImageAt calls rely on.
    KelEvent* bitmap = AddBitmapEvent(2, 0);
    KelEvent* tile = AddBitmapTileEvent(2, 100);
    KelEvent* image = AddImageEvent(4, 200);
    KelEvent* imageTile = AddImageTileEvent(4, 300);
    KelEvent* text = AddText(400, 5000);
    const std::vector<KelEvent*> all = {bitmap, tile, image, imageTile, text};
    WhenRegistrationRuns(Choose(true, 7));
    OnTab(all, "Bitmap", [this](KelPropertySheetOnTop&, KelPropertyPage& page) {
        // There is a single plain bitmap event, so its 2 is the common number and the switch
        // starts on.
        EXPECT_TRUE(IsChecked(page, 397));
        EXPECT_EQ(PreviewOf(page, 1149).GetBitmapNumber(), 2);
        dynamic_cast<KelMixPagePicture&>(page).Designate();
        EXPECT_EQ(PreviewOf(page, 1149).GetBitmapNumber(), 7);
    });
    EXPECT_EQ(registrationTitles.back(), "Bitmap Designation");
    EXPECT_EQ(BitmapAt(0), 7);
    // A tile event is a KelBitmapEvent too, as the cast in BitmapAt shows, so this makes sure the
    // Bitmap tab's 7 did not reach the tile.
    EXPECT_EQ(BitmapAt(1), 2);
    EXPECT_EQ(ImageAt(2), 4);

    WhenRegistrationRuns(Choose(false, 6));
    // The events are looked up again by position instead of reusing `all`, so the second run does
    // not depend on the first having kept the same objects.
    OnTab({block->GetEventAt(0), block->GetEventAt(1), block->GetEventAt(2), block->GetEventAt(3),
           block->GetEventAt(4)},
          "Image Tile", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
              EXPECT_TRUE(IsChecked(page, 399));
              dynamic_cast<KelMixPagePicture&>(page).Designate();
          });
    EXPECT_EQ(registrationTitles.back(), "Image Designation");
    EXPECT_EQ(ImageAt(2), 4);
    EXPECT_EQ(ImageAt(3), 6);
    EXPECT_EQ(BitmapAt(0), 7);
    // The registration's OK clears the edit history; the sheet's writes after it are one step.
    EXPECT_EQ(UndoSteps(), 1u);
    root.Undo();
    EXPECT_EQ(ImageAt(3), 4);
}

TEST_F(PictureMultiSheetTest, ARenumberingOnOneTabIsFollowedByTheOthers)
{
    // Bitmaps 4 and 9; sorting in the Bitmap tab's designation makes them 0 and 1, and the Bitmap
    // Tile tab, which holds 9, writes 1: the same bitmap.
    RegisterBitmap(4);
    RegisterBitmap(9);
    KelEvent* bitmap = AddBitmapEvent(4, 0);
    KelEvent* tile = AddBitmapTileEvent(9, 100);
    WhenRegistrationRuns([](wxDialog& dialog) {
        Press(dialog, KelObjectRegistrationIds::kSort);
        // Row -1 leaves no row selected, so OK confirms the new numbering without picking another
        // bitmap for the page.
        Rows(dialog).SelectOnly(-1);
        Press(dialog, wxID_OK);
    });
    // OnTab handles a single tab, while here both tabs have to be visited in the same open sheet.
    KelWhenSheetShows("Multiple Events", [](KelPropertySheetOnTop& sheet) {
        KelClickTab(sheet, "Bitmap");
        dynamic_cast<KelMixPagePicture&>(*sheet.GetActivePage()).Designate();
        KelClickTab(sheet, "Bitmap Tile");
        auto& tilePage = dynamic_cast<KelMixPagePicture&>(*sheet.GetActivePage());
        EXPECT_EQ(tilePage.GetObjectNumber(), 1);
        EXPECT_TRUE(tilePage.IsSwitchOn());
        EXPECT_TRUE(sheet.PressOK());
    });
    KelGraphicsEventOperator(*track, nullptr).EditAttributes(owner, {bitmap, tile}, {});
    EXPECT_EQ(BitmapAt(0), 0);
    EXPECT_EQ(BitmapAt(1), 1);
}

TEST_F(PictureMultiSheetTest, RectangleSidesAreWrittenEachOnItsOwn)
{
    KelEvent* first = AddRectangle(40, 30, 0);
    KelEvent* second = AddRectangle(40, 50, 100);
    KelEvent* text = AddText(200, 5000);
    OnTab({first, second, text}, "Rectangle", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        // Both widths are 40, so the field shows it; heights 30 and 50 differ, so that field is
        // empty, and left empty it is not written. The text event has no part in this tab.
        EXPECT_EQ(KelFieldText(page, KelRectangleIds::kWidth), "40");
        EXPECT_EQ(KelFieldText(page, KelRectangleIds::kHeight), "");
        KelType(page, KelRectangleIds::kWidth, "60");
    });
    const auto sizeAt = [this](int index) {
        return dynamic_cast<const KelRectangleEvent&>(*block->GetEventAt(index)).GetSize();
    };
    EXPECT_EQ(sizeAt(0), (KelSize{60, 30}));
    EXPECT_EQ(sizeAt(1), (KelSize{60, 50}));
    root.Undo();
    EXPECT_EQ(sizeAt(0), (KelSize{40, 30}));
    EXPECT_EQ(sizeAt(1), (KelSize{40, 50}));
}

TEST_F(PictureMultiSheetTest, AFontIsWrittenOnlyOnceItFitsEveryText)
{
    track->SetDisplaySize({120, 130});
    KelBitmapTextEvent* first = AddBitmapText("Hello", 0);
    KelBitmapTextEvent* second = AddBitmapText("Hello there", 100);
    // The char set is the one difference between the two fonts; the first event keeps the set it
    // was created with.
    second->SetCharSet(128);
    OnTab({first, second}, "Bitmap Text", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        EXPECT_FALSE(IsChecked(page, KelBitmapTextIds::kMixFontCheck)); // same face and size, other set
        EXPECT_FALSE(page.FindControl(KelBitmapTextIds::kFont)->IsEnabled());
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page.FindControl(KelBitmapTextIds::kFontLabel))->GetValue(),
                  "DejaVu Sans 12");
        KelClickCheck(page.FindControl(KelBitmapTextIds::kMixFontCheck));
        EXPECT_TRUE(page.FindControl(KelBitmapTextIds::kFont)->IsEnabled());
        // A size that makes "Hello there" wider than the display.
        KelWhenModalShows("Font", [](wxDialog& dialog) {
            // This runs inside ChooseFont, whose modal loop sits on top of the sheet's; it is
            // queued beforehand because ChooseFont does not return while the Font dialog is open.
            dynamic_cast<KelNumEdit*>(dialog.FindWindow(3761))->SetValue("40");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.ProcessWindowEvent(ok);
        });
        auto& mix = dynamic_cast<KelMixPageBitmapText&>(page);
        mix.ChooseFont();
        // The refused 40 leaves the page unaccepted and its font at 12, so the sheet's OK that
        // follows has no decided font to write.
        EXPECT_FALSE(mix.IsAccepted());
        EXPECT_EQ(mix.GetFont().font.size, 12);
    });
    EXPECT_TRUE(Shown(kKelMsgBitmapFontTooLarge));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dynamic_cast<const KelBitmapTextEvent&>(*block->GetEventAt(i)).GetFontSize(), 12) << i;
    }
    // The second text still has 128 although the box was checked, so the refused choice did not
    // fall back to writing the first event's font.
    EXPECT_EQ(dynamic_cast<const KelBitmapTextEvent&>(*block->GetEventAt(1)).GetCharSet(), 128);

    // Checking "Font" alone writes the representative's font, which fits.
    messages.clear();
    OnTab({block->GetEventAt(0), block->GetEventAt(1)}, "Bitmap Text",
          [](KelPropertySheetOnTop&, KelPropertyPage& page) {
              KelClickCheck(page.FindControl(KelBitmapTextIds::kMixFontCheck));
              EXPECT_TRUE(dynamic_cast<KelMixPageBitmapText&>(page).IsAccepted());
          });
    EXPECT_TRUE(messages.empty());
    // Going from 128 to 1 shows that the first event's char set is part of what the checked box
    // writes.
    EXPECT_EQ(dynamic_cast<const KelBitmapTextEvent&>(*block->GetEventAt(1)).GetCharSet(), 1);
}

} // namespace
