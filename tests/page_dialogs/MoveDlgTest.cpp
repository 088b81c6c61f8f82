// The Move dialog: what it shows, its spin clicks on the time base, a change of coordinate system, the
// OK checks in their order, and what OK gives back.
#include "ModalDialogDriver.h"
#include "app/controls/KelNumEdit.h"
#include "pages/dialogs/KelMoveDlg.h"

#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace {

namespace MoveIds = KelMoveDlgIds;

KelNumEdit* Edit(wxDialog& dialog, int id)
{
    return ModalDialogDriver::Find<KelNumEdit>(dialog, id);
}

void Click(wxDialog& dialog, int spinId, bool up)
{
    auto* spin = ModalDialogDriver::Find<wxSpinButton>(dialog, spinId);
    wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spinId);
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
}

void Choose(wxDialog& dialog, int listId, int index)
{
    auto* list = ModalDialogDriver::Find<wxChoice>(dialog, listId);
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, listId);
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
}

TEST(MoveDlg, AddShowsTheStartValuesAndOkGivesThemBack)
{
    ModalDialogDriver driver;
    KelMoveDialogValues values;
    driver.Answer([](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Move");
        EXPECT_EQ(dialog.GetId(), MoveIds::kDialog);
        EXPECT_EQ(Edit(dialog, MoveIds::kX)->GetValue(), "0");
        EXPECT_EQ(Edit(dialog, MoveIds::kY)->GetValue(), "0");
        EXPECT_EQ(Edit(dialog, MoveIds::kTime)->GetValue(), "1000");
        for (int id : {MoveIds::kXSystem, MoveIds::kYSystem}) {
            EXPECT_EQ(ModalDialogDriver::Find<wxChoice>(dialog, id)->GetStringSelection(),
                      "Standard coordinate system");
        }
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(KelShowMoveDialog(nullptr, values));
    EXPECT_EQ(values.x, 0);
    EXPECT_EQ(values.time, 1000u);
    EXPECT_TRUE(driver.messages.empty());
}

TEST(MoveDlg, TheTimeStepsByTheTimeBaseAndALayoutSystemClampsTheCoordinate)
{
    ModalDialogDriver driver;
    KelMoveDialogValues values;
    values.timeBase = 10;
    values.time = 1005;
    values.x = 500;
    values.y = -7;
    driver.Answer([](wxDialog& dialog) {
        KelNumEdit* time = Edit(dialog, MoveIds::kTime);
        EXPECT_EQ(time->GetMaximum(), 165110);
        Click(dialog, MoveIds::kTimeSpin, true);
        EXPECT_EQ(time->GetValue(), "1010");
        time->ChangeValue("1005");
        Click(dialog, MoveIds::kTimeSpin, false);
        EXPECT_EQ(time->GetValue(), "1000");
        Choose(dialog, MoveIds::kXSystem, 2);
        EXPECT_EQ(Edit(dialog, MoveIds::kX)->GetValue(), "127");
        Choose(dialog, MoveIds::kYSystem, 1);
        Click(dialog, MoveIds::kYSpin, true);
        EXPECT_EQ(Edit(dialog, MoveIds::kY)->GetValue(), "-6");
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(KelShowMoveDialog(nullptr, values));
    EXPECT_EQ(values.xSystem, 2u);
    EXPECT_EQ(values.ySystem, 1u);
    EXPECT_EQ(values.x, 127);
    EXPECT_EQ(values.y, -6);
    EXPECT_EQ(values.time, 1000u);
}

TEST(MoveDlg, OkChecksTheTimeThenTheLayoutCoordinatesAndKeepsTheDialogOpen)
{
    ModalDialogDriver driver;
    KelMoveDialogValues values;
    values.timeBase = 10;
    values.xSystem = 2;
    values.ySystem = 2;
    driver.Answer([&driver](wxDialog& dialog) {
        Edit(dialog, MoveIds::kTime)->ChangeValue("165111");
        Edit(dialog, MoveIds::kX)->ChangeValue("128");
        Edit(dialog, MoveIds::kY)->ChangeValue("200");
        EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK));
        Edit(dialog, MoveIds::kTime)->ChangeValue("2000");
        EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK));
        Edit(dialog, MoveIds::kX)->ChangeValue("12");
        EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK));
        EXPECT_EQ(driver.ids, (std::vector<std::uint32_t>{20003, 20003, 20003}));
        // Text that is no number is refused by the exchange.
        Edit(dialog, MoveIds::kY)->ChangeValue("1-2");
        EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK));
        EXPECT_EQ(driver.messages.size(), 4u);
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(KelShowMoveDialog(nullptr, values));
    ASSERT_EQ(driver.messages.size(), 4u);
    EXPECT_EQ(driver.messages[0], "Value beyond range is designated.  Designate value from 0 to 165110.  ");
    EXPECT_EQ(driver.messages[1], "Value beyond range is designated.  Designate value from 0 to 127.  ");
    // Cancel gives nothing back.
    EXPECT_EQ(values.time, 1000u);
}

} // namespace

namespace {

// Runs the loop until the condition holds or two seconds pass.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    return condition();
}

TEST(MoveDlg, ARealClickOnASpinStepsTheFieldAndLeavesTheDialogAnswering)
{
    // A spin that keeps the pointer leaves the simulated clicks waiting for ever: fail instead.
    std::promise<void> done;
    std::thread watchdog([finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            std::fprintf(stderr, "the dialog stopped answering the pointer\n");
            std::abort();
        }
    });
    ModalDialogDriver driver;
    KelMoveDialogValues values;
    driver.Answer([](wxDialog& dialog) {
        auto* spin = ModalDialogDriver::Find<wxSpinButton>(dialog, MoveIds::kXSpin);
        KelNumEdit* x = Edit(dialog, MoveIds::kX);
        ASSERT_TRUE(WaitFor([&] { return spin->IsShownOnScreen(); }));
        const wxRect rect = spin->GetScreenRect();
        // The toolkit draws the two buttons side by side, the step up on the right; a vertical one
        // has it on top.
        const wxPoint up = rect.width >= rect.height
                               ? wxPoint(rect.x + rect.width * 3 / 4, rect.y + rect.height / 2)
                               : wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 4);
        wxUIActionSimulator mouse;
        // A loaded display can map the dialog after it says it is shown, and a click before that
        // lands nowhere: click again while the field has not moved at all.
        const auto clickAt = [&](const wxPoint& at, const std::function<bool()>& reached) {
            for (int attempt = 0; attempt < 3 && !reached(); ++attempt) {
                mouse.MouseMove(at);
                WaitFor([&] { return wxGetMousePosition() == at; });
                mouse.MouseClick();
                if (WaitFor(reached)) {
                    return true;
                }
            }
            return reached();
        };
        EXPECT_TRUE(clickAt(up, [&] { return x->GetValue() != "0"; }));
        EXPECT_EQ(x->GetValue(), "1");
        // The pointer is not kept by the spin: a click on OK still reaches the dialog.
        const wxRect ok = dialog.FindWindow(wxID_OK)->GetScreenRect();
        EXPECT_TRUE(clickAt(ok.GetPosition() + wxPoint(ok.width / 2, ok.height / 2),
                            [&] { return !dialog.IsModal(); }));
    });
    const bool ok = KelShowMoveDialog(nullptr, values);
    done.set_value();
    watchdog.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(values.x, 1);
}

} // namespace
