#pragma once
// What the Move, Wipe Sequence and Banner tab tests share on top of the sheet fixture: message boxes
// recorded instead of shown (the model's too), the Move dialog answered from inside the tab, and
// presses of buttons as a user makes them.

#include "app/base/KelAssertFilter.h"
#include "app/base/KelMessageBox.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "tests/pages/PagesTestSupport.h"

#include <wx/button.h>

#include <vector>

class MotionPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The menu ids of the step list pass the toolkit's 16-bit check; the program filters that assert.
        KelInstallMenuIdAssertFilter();
        registry.Get().SetMessageSink(KelGuiMessageSink());
        m_previousHook = KelMessageBox::SetHook([this](const KelMessageBoxRequest& request) {
            messages.push_back(request.stringId);
            return kKelAnswerOk;
        });
    }
    void TearDown() override
    {
        KelMessageBox::SetHook(m_previousHook);
        PagesTest::TearDown();
    }

    // Opens the event's sheet on `firstPage`; `look` works on the sheet, then OK (or Cancel).
    void OnSheet(KelEvent* event, const wxString& title, int firstPage,
                 const std::function<void(KelPropertySheetOnTop&)>& look, bool ok = true)
    {
        KelWhenSheetShows(title, [look, ok](KelPropertySheetOnTop& sheet) {
            look(sheet);
            if (ok) {
                EXPECT_TRUE(sheet.PressOK());
            } else {
                sheet.PressCancel();
            }
        });
        EditEvent(event, firstPage);
    }
    // The "Multiple Events" sheet over the events on `tab`.
    void OnMultiTab(const std::vector<KelEvent*>& events, const wxString& tab,
                    const std::function<void(KelPropertySheetOnTop&, KelPropertyPage&)>& look, bool ok = true)
    {
        KelWhenSheetShows("Multiple Events", [&](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, tab);
            ASSERT_EQ(sheet.GetActivePage()->GetTabLabel(), tab);
            look(sheet, *sheet.GetActivePage());
            if (ok) {
                EXPECT_TRUE(sheet.PressOK());
            } else {
                sheet.PressCancel();
            }
        });
        KelGraphicsEventOperator(*track, nullptr).EditAttributes(owner, events, {});
    }

    std::vector<std::uint32_t> messages;

private:
    KelMessageBoxHook m_previousHook;
};

// A click on a button of the page.
inline void KelPress(const KelPropertyPage& page, int id)
{
    auto* button = dynamic_cast<wxButton*>(page.FindControl(id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

inline bool KelIsEnabled(const KelPropertyPage& page, int id)
{
    wxWindow* control = page.FindControl(id);
    return control && control->IsEnabled();
}
