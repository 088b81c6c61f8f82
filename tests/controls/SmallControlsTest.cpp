/*
 * Drives small wx controls inside the fixture's frame and checks what they do with keys, clicks
 * and bitmaps; the preview's fitting rectangle is plain arithmetic and is tested with no window.
 * Events are built by hand and passed straight to a control's event handler, so no real input is
 * needed. The skipped flag left on an event tells whether the control swallowed it, and TakePosted
 * tells what reached the parent. Controls are made with new and not deleted here, because a wx
 * parent destroys its children.
 */
#include "app/controls/CRichEditCtrlEx.h"
#include "app/controls/KelDropListCombo.h"
#include "app/controls/KelImageButton.h"
#include "app/controls/KelListCtrls.h"
#include "app/controls/KelPreviewCtrl.h"
#include "tests/controls/ControlsTestFrame.h"

#include <wx/dcmemory.h>
#include <wx/utils.h>

namespace {

using SmallControlsTest = ControlsTest;

TEST(PreviewFit, LargePicturesShrinkSmallOnesStayAndBothCentre)
{
    struct Case {
        wxSize picture;
        wxRect area;
        wxRect shown;
    };
    // A picture is scaled by the tighter side, never enlarged, then centred with integer division.
    // 200x100 halves to 100x50 and sits at y = (100 - 50) / 2 = 25; 100x400 becomes 25x100 at x =
    // 75 / 2 = 37. At 4000x1 the height rounds down to 0, and the empty rectangle still lands at y
    // = 50.
    const std::vector<Case> cases = {
        {{50, 20}, {0, 0, 100, 100}, {25, 40, 50, 20}},
        {{200, 100}, {0, 0, 100, 100}, {0, 25, 100, 50}},
        {{100, 400}, {0, 0, 100, 100}, {37, 0, 25, 100}},
        {{100, 100}, {10, 10, 100, 100}, {10, 10, 100, 100}},
        {{4000, 1}, {0, 0, 100, 100}, {0, 50, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.x) + "x" + std::to_string(c.picture.y));
        EXPECT_EQ(KelPreviewCtrl::FitRect(c.picture, c.area), c.shown);
    }
}

TEST_F(SmallControlsTest, ListControlsHandCopyAndPasteToTheirParent)
{
    auto* list = new KelCopyPasteListCtrl(frame, wxID_ANY);
    auto* moves = new KelMoveSeqListCtrl(frame, wxID_ANY);
    for (wxListCtrl* control : {static_cast<wxListCtrl*>(list), static_cast<wxListCtrl*>(moves)}) {
        // Codes 3 and 22 are the control characters of Ctrl+C and Ctrl+V. The letter must post
        // nothing, and all three keys must stay skipped so that default handling still follows.
        for (int ch : {3, 22, int{'a'}}) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = ch;
            control->GetEventHandler()->ProcessEvent(key);
            EXPECT_TRUE(key.GetSkipped());
        }
        // Each class has its own paste command id, so the id has to match the control under test.
        wxCommandEvent paste(wxEVT_MENU, control == list ? KelCopyPasteListCtrl::kCommandPaste
                                                         : KelMoveSeqListCtrl::kCommandPaste);
        control->GetEventHandler()->ProcessEvent(paste);
        const std::vector<KelPostedEvent> events = TakePosted();
        // One copy from code 3, one paste from code 22 and one paste from the menu command; the
        // letter adds none.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].type, wxEVT_KEL_LIST_COPY);
        EXPECT_EQ(events[1].type, wxEVT_KEL_LIST_PASTE);
        EXPECT_EQ(events[2].type, wxEVT_KEL_LIST_PASTE);
    }
}

TEST_F(SmallControlsTest, DropListIgnoresTheRightButton)
{
    auto* combo = new KelDropListCombo(frame, wxID_ANY);
    combo->Append("first");
    combo->Append("second");
    EXPECT_EQ(combo->GetCount(), 2u);
    combo->SetSelection(1);
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(combo->GetValue(), "second");
    // An unskipped event means the list consumed the click, so default handling cannot move the
    // selection away from 1.
    for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK}) {
        wxMouseEvent click(type);
        click.SetPosition(wxPoint(2, 2));
        combo->GetDropList()->GetEventHandler()->ProcessEvent(click);
        EXPECT_FALSE(click.GetSkipped());
    }
    EXPECT_EQ(combo->GetSelection(), 1);
}

TEST_F(SmallControlsTest, RichEditDropsTabs)
{
    auto* edit = new CRichEditCtrlEx(frame, wxID_ANY, "ab");
    // Only the "b" is selected, so the paste replaces it and keeps the "a"; both tabs vanish from
    // the pasted text, which gives "axy".
    edit->SetSelection(1, 2);
    edit->PastePlainText("x\ty\t");
    EXPECT_EQ(edit->GetValue(), "axy");
    wxKeyEvent tab(wxEVT_CHAR);
    tab.m_keyCode = WXK_TAB;
    edit->GetEventHandler()->ProcessEvent(tab);
    EXPECT_FALSE(tab.GetSkipped());
    // A wheel turn with Ctrl held is swallowed too, so it never gets to the default handling.
    wxMouseEvent zoom(wxEVT_MOUSEWHEEL);
    zoom.SetControlDown(true);
    edit->GetEventHandler()->ProcessEvent(zoom);
    EXPECT_FALSE(zoom.GetSkipped());
}

TEST_F(SmallControlsTest, ImageButtonTakesItsSizeFromTheCell)
{
    auto* button = new KelImageButton(frame, wxID_ANY);
    wxBitmap strip(4 * 23, 23, 24);
    {
        // The strip stays selected into this DC until the DC is destroyed, so the inner scope must
        // close before the button uses the bitmap.
        wxMemoryDC dc(strip);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
    }
    button->SetBitmap(strip, 23, *wxGREEN);
    EXPECT_EQ(button->GetSize(), wxSize(23, 23));
    EXPECT_EQ(button->GetLook(), KelImageButton::kNormal);
    button->Disable();
    EXPECT_EQ(button->GetLook(), KelImageButton::kDisabled);
    // A strip too small for four looks leaves the button blank but sized.
    button->SetBitmap(wxBitmap(10, 10, 24), 16, *wxGREEN);
    EXPECT_EQ(button->GetSize(), wxSize(16, 16));
}

TEST_F(SmallControlsTest, ImageButtonLooksAreTheFourCellsWithTheMaskColourClear)
{
    // 26 pixels a cell, as the play bar has: not a multiple of four, which the last cell must survive.
    const int cell = 26;
    // Four different colours, so that a look cut from the wrong cell is noticed.
    const wxColour looks[4] = {*wxRED, *wxBLUE, *wxBLACK, wxColour(128, 128, 128)};
    wxBitmap strip(4 * cell, cell, 24);
    {
        wxMemoryDC dc(strip);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        for (int i = 0; i < 4; ++i) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(looks[i]));
            // Each cell keeps a 4-pixel green rim around an 18x18 square. Pixel (0, 0) of a look
            // is therefore mask colour and pixel (13, 13) is the look's own colour.
            dc.DrawRectangle(i * cell + 4, 4, cell - 8, cell - 8);
        }
    }
    auto* button = new KelImageButton(frame, wxID_ANY);
    button->SetBitmap(strip, cell, *wxGREEN);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const wxBitmap& look = button->GetLookBitmap(static_cast<KelImageButton::Look>(i));
        ASSERT_TRUE(look.IsOk());
        ASSERT_EQ(look.GetSize(), wxSize(cell, cell));
        ASSERT_NE(look.GetMask(), nullptr);
        const wxImage image = look.ConvertToImage();
        EXPECT_EQ(wxColour(image.GetRed(cell / 2, cell / 2), image.GetGreen(cell / 2, cell / 2),
                           image.GetBlue(cell / 2, cell / 2)),
                  looks[i]);
        EXPECT_TRUE(image.IsTransparent(0, 0)) << "the mask colour is clear";
        EXPECT_FALSE(image.IsTransparent(cell / 2, cell / 2));
    }
    // The disabled look is painted from the last cell.
    bool painted = false;
    // Skip passes the paint on to the button's own handler; without it this handler would end the
    // event and the button would not draw.
    button->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    button->Disable();
    button->Refresh();
    // Painting needs the event loop, so the test pumps it until the flag is set, giving up after
    // 400 waits of 5 ms, about two seconds.
    for (int i = 0; i < 400 && !painted; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    EXPECT_TRUE(painted);
    // A strip too small for four cells also drops the looks cut from the earlier strip.
    button->SetBitmap(wxBitmap(10, 10, 24), 16, *wxGREEN);
    EXPECT_FALSE(button->GetLookBitmap(KelImageButton::kDisabled).IsOk());
}

} // namespace
