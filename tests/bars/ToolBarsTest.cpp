/*
 * Checks the tool bar pictures, the repeating tool buttons, the zoom list, the number combo and
 * the colour combo. Pictures are reduced to string keys and compared, so no reference images are
 * needed. The widget tests drive the controls by hand: they press at a point inside a button, call
 * the timer handler with a timer id, or send a choice event themselves. What a control sends is
 * gathered through TakeCommands() or a handler bound to the frame, then compared with the expected
 * list.
 */
#include "BarsTestSupport.h"

#include "app/bars/KelBarArt.h"
#include "app/bars/KelBarMessages.h"
#include "app/bars/KelColorCombo.h"
#include "app/bars/KelNumCombo.h"
#include "app/bars/KelZoomToolBar.h"

#include <set>

namespace {

// Opaque pixels of a picture, as a key that tells two pictures apart.
std::string Pixels(const wxImage& image)
{
    // Each pixel adds one character, row by row. The final ^ 1 turns opaque black into 1, so that
    // it differs from a clear pixel, which is 0 whatever colour lies under it. An image without an
    // alpha channel counts as opaque throughout.
    std::string key;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool opaque = !image.HasAlpha() || image.GetAlpha(x, y) > 0;
            key +=
                opaque
                    ? static_cast<char>(image.GetRed(x, y) ^ image.GetGreen(x, y) ^ image.GetBlue(x, y) ^ 1)
                    : '\0';
        }
    }
    return key;
}

TEST_F(BarsTest, EveryToolButtonHasAPictureOfItsOwnWithSharpEdges)
{
    const int ids[] = {57600, 57601, 57603, 32824, 57635, 57634, 57637, 40012, 40379, 32838, 32778,
                       32779, 32775, 32777, 32782, 32783, 32784, 32785, 40346, 32846, 32841, 32842,
                       32866, 32819, 40008, 40397, 32857, 32871, 32870, 32892, 32865, 40372, 40398,
                       32853, 32848, 32849, 40329, 40331, 40332, 40366, 32973, 40451, 40454};
    // Id 1 is not in the list above, so its picture serves as the baseline: a listed id that gives
    // the same pixels has no picture of its own.
    const std::string neutral = Pixels(KelToolArtImage(1));
    std::set<std::string> seen;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const wxImage image = KelToolArtImage(id);
        ASSERT_EQ(image.GetWidth(), 16);
        // GetAlpha() below needs an alpha channel, so the test stops here if there is none.
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_NE(Pixels(image), neutral);
        // No blended edge: every pixel is either fully drawn or fully clear.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int a = image.GetAlpha(x, y);
                ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
            }
        }
        // Object Registration and Image share the picture; all others differ.
        if (id != 32857) {
            // insert().second is false when the key is already in the set, which means that an
            // earlier id had the same picture.
            EXPECT_TRUE(seen.insert(Pixels(image)).second) << "picture used twice";
        }
    }
}

TEST_F(BarsTest, ButtonStripsHaveFourDistinctLooksAndUnknownIdsNone)
{
    for (int id : {kArtRewind, kArtRewind100, kArtPlay, kArtPlaying, kArtPause, kArtStop, kArtForward100,
                   kArtForward, kArtVolume}) {
        SCOPED_TRACE(id);
        // The volume strip has cells of 23 pixels, the others of 26, so their strips are 4 * 26 =
        // 104 pixels wide.
        const int cell = id == kArtVolume ? 23 : 26;
        const wxImage strip = KelButtonStripImage(id, cell);
        ASSERT_EQ(strip.GetWidth(), 4 * cell);
        ASSERT_EQ(strip.GetHeight(), cell);
        std::set<std::string> looks;
        for (int look = 0; look < 4; ++look) {
            // The looks lie side by side. With 26-pixel cells they start at x = 0, 26, 52 and 78.
            // A set keeps equal keys once, so a size of 4 proves that no two looks match.
            looks.insert(Pixels(strip.GetSubImage(wxRect(look * cell, 0, cell, cell))));
        }
        EXPECT_EQ(looks.size(), 4u);
    }
    EXPECT_FALSE(KelButtonStripImage(4242, 26).IsOk());
    EXPECT_NE(Pixels(KelButtonStripImage(kArtPlay, 26)), Pixels(KelButtonStripImage(kArtPlaying, 26)));
}

TEST_F(BarsTest, HeldRepeatingButtonWaitsThenRepeatsAndOthersStartNoTimer)
{
    auto* bar = new KelToolBarBase(frame, 59425);
    bar->LoadTools({32778, 0, 32779, 32775});
    bar->SetSize(bar->GetBestSize());
    // Adding the same command again must leave a single entry in the list.
    EXPECT_EQ(bar->AddRepeatCommand(32778), 1);
    bar->AddRepeatCommand(32778);
    EXPECT_EQ(bar->GetRepeatCommands(), std::vector<int>{32778});
    EXPECT_EQ(bar->GetRepeatPeriod(), 200);

    const wxRect zoomIn = bar->GetToolRect(32778);
    // The offset of two pixels puts the press inside the button and not on its corner.
    bar->PressAt(zoomIn.GetPosition() + wxPoint(2, 2));
    EXPECT_EQ(bar->GetPressedCommand(), 32778);
    EXPECT_TRUE(bar->IsDelayRunning());
    EXPECT_FALSE(bar->IsRepeatRunning());
    // Calling the handler directly stands for the elapsed time, so the test need not wait. The
    // delay tick only swaps the delay timer for the repeat timer.
    bar->OnRepeatTimer(KelToolBarBase::kDelayTimerId);
    EXPECT_FALSE(bar->IsDelayRunning());
    EXPECT_TRUE(bar->IsRepeatRunning());
    // Drops what was gathered so far, so that the next check counts the two repeat ticks alone.
    TakeCommands();
    bar->OnRepeatTimer(KelToolBarBase::kRepeatTimerId);
    bar->OnRepeatTimer(KelToolBarBase::kRepeatTimerId);
    EXPECT_EQ(TakeCommands(), (std::vector<int>{32778, 32778}));
    bar->Release();
    EXPECT_FALSE(bar->IsRepeatRunning());
    // A tick that arrives after the release must send no command.
    bar->OnRepeatTimer(KelToolBarBase::kRepeatTimerId);
    EXPECT_TRUE(TakeCommands().empty());

    // A button outside the list, and a fresh press that restarts from the delay.
    bar->PressAt(bar->GetToolRect(32775).GetPosition() + wxPoint(2, 2));
    EXPECT_EQ(bar->GetPressedCommand(), 32775);
    EXPECT_FALSE(bar->IsDelayRunning());
    // The previous button was not released first. The new press must still begin with the delay
    // and not go straight to repeating.
    bar->PressAt(zoomIn.GetPosition() + wxPoint(2, 2));
    EXPECT_TRUE(bar->IsDelayRunning());
    bar->Release();
}

TEST_F(BarsTest, ZoomListFollowsTheTimeModeAndSendsItsChoice)
{
    auto* bar = new KelZoomToolBar(frame, 59425);
    bar->LoadTools({32778, 27011, 32779});
    std::vector<int> sent;
    frame->Bind(wxEVT_KEL_ZOOM_CHOSEN, [&sent](wxCommandEvent& e) { sent.push_back(e.GetInt()); });
    ASSERT_TRUE(bar->CreateZoomCombo(frame));
    wxChoice* combo = bar->GetCombo();
    ASSERT_NE(combo, nullptr);
    // The combo takes the id 27011 from the tool list, while its neighbours keep their places at
    // index 0 and 2.
    EXPECT_EQ(combo->GetId(), 27011);
    EXPECT_EQ(bar->FindToolByIndex(0)->GetId(), 32778);
    EXPECT_EQ(bar->FindToolByIndex(2)->GetId(), 32779);

    bar->SetTimeMode(0);
    ASSERT_EQ(combo->GetCount(), 11u);
    EXPECT_EQ(combo->GetString(0), "MAX");
    EXPECT_EQ(combo->GetString(5), "100%");
    EXPECT_EQ(combo->GetString(10), "50%");
    // 77 is not a value of this list, so nothing is selected and GetZoom() reports 0.
    bar->SelectZoom(77);
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(bar->GetZoom(), 0);

    struct Pick {
        const char* text;
        int zoom;
    };
    // The number sent is not the percentage: 100% sends 75 and 50% sends 150, so half the
    // percentage gives twice the number. MAX sends 1. As the three numbers differ, a pick that
    // sends nothing is caught by the value left over from the one before.
    for (const Pick& pick : {Pick{"100%", 75}, Pick{"MAX", 1}, Pick{"50%", 150}}) {
        SCOPED_TRACE(pick.text);
        // Selecting from code raises no event in wxWidgets, so the choice event is built and
        // processed by hand.
        combo->SetStringSelection(pick.text);
        wxCommandEvent choice(wxEVT_CHOICE, combo->GetId());
        choice.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(choice);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), pick.zoom);
    }

    // Switching the mode refills the same combo. One-digit labels carry a leading space, which
    // gives them the length of the two-digit ones.
    bar->SetTimeMode(1);
    ASSERT_EQ(combo->GetCount(), 15u);
    EXPECT_EQ(combo->GetString(0), " 1msec/dot");
    EXPECT_EQ(combo->GetString(1), " 5msec/dot");
    EXPECT_EQ(combo->GetString(14), "70msec/dot");
    bar->SelectZoom(35);
    EXPECT_EQ(bar->GetZoom(), 35);
}

TEST_F(BarsTest, NumberComboReadsDecimalAndHexAndFiltersKeys)
{
    struct Case {
        const char* text;
        bool hex;
        long value;
    };
    // Hex accepts a leading 0x or X, a trailing h and blanks around the digits: 1F is 1 * 16 + 15
    // = 31. Reading stops at the first character that is no digit of the base, so "1G" gives 1 and
    // decimal "0x10" gives 0. Text without digits gives 0 too.
    const Case cases[] = {
        {"0x1F", true, 31},  {"1Fh", true, 31},    {" 1f ", true, 31}, {"X1F", true, 31},
        {"00ff", true, 255}, {"1G", true, 1},      {"", true, 0},      {"h", true, 0},
        {"12", false, 12},   {"12abc", false, 12}, {"abc", false, 0},  {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelNumCombo::ParseNumber(c.text, c.hex), c.value);
    }
    // The casts give the list a single element type, which the braced list needs because 8, the
    // backspace code, is an int. Backspace has to pass, or typed text could not be corrected.
    for (int ch : {int('0'), int('9'), int('a'), int('F'), int('h'), int('H'), int('x'), int('X'), 8}) {
        EXPECT_TRUE(KelNumCombo::PassesChar(ch, true)) << ch;
    }
    // A blank is refused as a key although ParseNumber() accepts blanks around a number.
    for (int ch : {'g', 'G', 'z', '-', ' '}) {
        EXPECT_FALSE(KelNumCombo::PassesChar(ch, true)) << ch;
    }
    EXPECT_TRUE(KelNumCombo::PassesChar('5', false));
    EXPECT_FALSE(KelNumCombo::PassesChar('a', false));

    auto* combo = new KelNumCombo(frame, 1200);
    int entered = 0;
    frame->Bind(wxEVT_KEL_NUMCOMBO_ENTER, [&entered](wxCommandEvent&) { ++entered; });
    combo->SetValue("1F");
    // Changing the mode keeps the text and alters only how it is read: 1F is now 31.
    combo->SetHexMode(true);
    EXPECT_EQ(combo->GetValueNumber(), 31);
    // True marks the key as handled, false leaves it to the control. Pending events are run before
    // the count is checked, so a queued notification is counted as well.
    EXPECT_TRUE(combo->HandleKeyDown(WXK_RETURN));
    EXPECT_FALSE(combo->HandleKeyDown('A'));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(combo->GetValue(), "1F");
}

TEST_F(BarsTest, ColourComboSwatchLeavesItsMarginsAndFollowsTheState)
{
    const wxRect item(0, 10, 100, 20);
    const auto plan = KelColorCombo::PlanItem(item, 0, true, true);
    // The swatch stays 4 pixels clear on the left and right (100 - 8 = 92) and 2 at the bottom (20
    // - 2 = 18), and it touches the top edge.
    EXPECT_EQ(plan.swatchRect, wxRect(4, 10, 92, 18));
    EXPECT_TRUE(plan.highlight);
    EXPECT_TRUE(plan.focusFrame);
    // The third argument decides the highlight and the fourth the focus frame, each independently
    // of the other.
    EXPECT_FALSE(KelColorCombo::PlanItem(item, 0, false, true).highlight);
    EXPECT_TRUE(KelColorCombo::PlanItem(item, 0, false, true).focusFrame);
    EXPECT_FALSE(KelColorCombo::PlanItem(item, 0, false, false).focusFrame);
    // Index -1 stands for no item, so no swatch is planned even when the item is selected and
    // focused.
    EXPECT_FALSE(KelColorCombo::PlanItem(item, -1, true, true).swatch);

    auto* combo = new KelColorCombo(frame, 1201);
    combo->AppendColor(0x0000FF);
    combo->AppendColor(0xFF0000);
    EXPECT_EQ(combo->GetColorAt(1), 0xFF0000u);
    // An index past the end yields 0 instead of failing.
    EXPECT_EQ(combo->GetColorAt(5), 0u);
}

} // namespace
