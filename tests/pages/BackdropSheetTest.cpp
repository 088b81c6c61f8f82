// A backdrop colour entry's own sheet and the colour sheet reached from it, as a user works them: the
// time typed, ">>", a pick, OK on both; one undo step that Undo takes back whole.
#include "tests/pages/PagesTestSupport.h"

#include "app/colorctl/KelColorControls.h"
#include "app/colorsheet/KelColorField.h"
#include "app/colorsheet/KelColorSheet.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelUndoScope.h"
#include "pages/KelBackdropColorPage.h"

#include <wx/button.h>

namespace {

// Red sits in the lowest byte and green in the next one, so full green added to kRed gives
// 0x00FFFF, kYellow.
constexpr KelColorRef kRed = 0x0000FF;
constexpr KelColorRef kYellow = 0x00FFFF;
constexpr int kTimeEdit = 305;
constexpr int kColorButton = 1115;

// The event is processed before this returns, so a sheet opened by the button has been shown and
// closed by then. The handler for that sheet must therefore be registered before the click.
void ClickButton(wxButton* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// On the colour sheet once it shows: green to 255 on the palette page, then OK (or Cancel).
void PickGreenWhenColorSheetShows(bool ok)
{
    // The lambda runs after this function has returned, so it takes ok by value.
    KelWhenSheetShows("Backdrop Color", [ok](KelPropertySheetOnTop& shown) {
        auto& sheet = dynamic_cast<KelColorSheet&>(shown);
        EXPECT_EQ(sheet.GetCode(), 0xE0); // the swatch's red
        sheet.GetBoxPage().GetField(kKelColorGreenEdit)->SetValue("255");
        // Full green adds 0x1C to the red's 0xE0, which gives 0xFC.
        EXPECT_EQ(sheet.GetCode(), 0xFC);
        if (ok) {
            EXPECT_TRUE(sheet.PressOK());
        } else {
            sheet.PressCancel();
        }
    });
}

class BackdropSheetTest : public PagesTest {
protected:
    // What the track view does on a double click: the entry's sheet inside one step.
    bool EditEntry(KelBackdropColorEvent* entry)
    {
        // The scope lives until Edit has returned, so the time and the colour written by it fall
        // into one step.
        KelUndoScope step(root, 25028);
        return entry->Edit(owner, track, -1);
    }
    // Looked up afresh on each call, because a pointer taken before an edit or an Undo need not be
    // the entry on the track afterwards. Null when the first item is missing or of another kind.
    KelBackdropColorEvent* Entry() const
    {
        return dynamic_cast<KelBackdropColorEvent*>(track->GetFirstItem());
    }
    // Adds a type 1 chunk of three big-endian 32-bit words with the start point in the middle one.
    // The value is in ticks, not milliseconds, and must be in place before the sheet opens, since
    // the time field's maximum depends on it.
    void SetStartPoint(std::uint32_t ticks)
    {
        auto chunk = std::make_unique<KelChunkBuffer>();
        chunk->SetType(1);
        chunk->GetBytes().WriteU32BE(0).WriteU32BE(ticks).WriteU32BE(0);
        KelContentsInfoOf(root).dataItems.push_back(std::move(chunk));
    }
};

TEST_F(BackdropSheetTest, TimeAndPickedColourAreOneUndoStep)
{
    AddBackdrop(1000, kRed);
    KelWhenSheetShows("Backdrop Color Event", [](KelPropertySheetOnTop& sheet) {
        EXPECT_EQ(KelTabLabels(sheet), std::vector<wxString>{"Backdrop Color"});
        auto* page = KelPageOf<KelBackdropColorPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(KelFieldText(*page, kTimeEdit), "1000");
        KelType(*page, kTimeEdit, "2500");
        // Registered from inside the outer sheet's handler, since the click on the next line opens
        // the colour sheet at once.
        PickGreenWhenColorSheetShows(true);
        ClickButton(page->GetColorField().GetButton());
        // The colour sheet is closed again here, and its pick has reached the field and the swatch
        // but not yet the entry; that waits for OK on this sheet.
        EXPECT_EQ(page->GetColorField().GetColor(), kYellow);
        EXPECT_EQ(page->GetColorField().GetSwatch()->GetColor(), kYellow);
        EXPECT_TRUE(sheet.PressOK());
    });
    ASSERT_TRUE(EditEntry(Entry()));
    EXPECT_EQ(Entry()->GetTime(), 2500u);
    EXPECT_EQ(Entry()->GetColor().GetValue(), KelColor(kYellow).GetValue());
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_TRUE(host.modified);

    root.Undo();
    // Back to no steps at all: adding the backdrop left none, so the one undone was the edit.
    EXPECT_EQ(UndoSteps(), 0u);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->GetTime(), 1000u);
    EXPECT_EQ(Entry()->GetColor().GetValue(), KelColor(kRed).GetValue());
}

TEST_F(BackdropSheetTest, CancelOnEitherSheetKeepsWhatWasThere)
{
    AddBackdrop(1000, kRed);
    // Cleared after the entry is added, so that the last check sees only what the edit does.
    host.modified = false;
    KelWhenSheetShows("Backdrop Color Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelBackdropColorPage>(sheet);
        ASSERT_NE(page, nullptr);
        PickGreenWhenColorSheetShows(false);
        ClickButton(page->GetColorField().GetButton());
        EXPECT_EQ(page->GetColorField().GetColor(), kRed);
        // Typed after the colour sheet was cancelled, so this sheet has a pending change for its
        // own Cancel to drop.
        KelType(*page, kTimeEdit, "2500");
        sheet.PressCancel();
    });
    EXPECT_FALSE(EditEntry(Entry()));
    EXPECT_EQ(Entry()->GetTime(), 1000u);
    EXPECT_EQ(Entry()->GetColor().GetValue(), KelColor(kRed).GetValue());
    // A cancelled edit leaves no empty step behind, although EditEntry opened a scope around it.
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(host.modified);
}

TEST_F(BackdropSheetTest, TimeSnapsToTheTimeBaseAndStopsAtTheBoundFromTheStartPoint)
{
    SetStartPoint(100); // 1000 ms at 10 ms a tick
    AddBackdrop(1000, kRed);
    KelWhenSheetShows("Backdrop Color Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelBackdropColorPage>(sheet);
        ASSERT_NE(page, nullptr);
        KelTimeField& field = page->GetTimeField();
        // With the start point's 1000 ms added, this bound comes to 2097150.
        EXPECT_EQ(field.GetMaximum(), 2096150u);
        // A time above the maximum does not make OK fail; it is lowered to the bound, 2096150.
        KelType(*page, kTimeEdit, "9999999");
        EXPECT_TRUE(sheet.PressOK());
    });
    ASSERT_TRUE(EditEntry(Entry()));
    EXPECT_EQ(Entry()->GetTime(), 2096150u);

    KelWhenSheetShows("Backdrop Color Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelBackdropColorPage>(sheet);
        ASSERT_NE(page, nullptr);
        // At 10 ms a tick 1234 is no whole number of ticks, and 1230, which is 123 ticks, gets
        // written.
        KelType(*page, kTimeEdit, "1234");
        EXPECT_TRUE(sheet.PressOK());
    });
    ASSERT_TRUE(EditEntry(Entry()));
    EXPECT_EQ(Entry()->GetTime(), 1230u);
}

} // namespace
