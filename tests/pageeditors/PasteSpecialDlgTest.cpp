// The Paste With Appointed Form dialog: its sorted list, the remembered form and what OK and Cancel give.
#include "PageTestSupport.h"

#include "editors/page/KelPasteSpecialDlg.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/listbox.h>

namespace {

// Runs the dialog without showing it: forms are added, TransferDataToWindow fills the list and
// picks a line, and Accept or Decline ends it. Each case stores a remembered form first, then
// checks the selected line and what is stored afterwards. Sorting and Cancel are checked on
// dialogs of their own.
TEST_F(PageTest, PasteSpecialDialogSortsTheFormsAndRemembersTheChosenOne)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "p");
    // The fallback -7 is neither a form used here nor the -1 of a case, so a missing entry cannot
    // pass for a stored one.
    const auto remembered = [&] { return settings.ReadIniInt("Paste Special Dlg", "Default", -7); };
    const struct {
        std::vector<std::uint32_t> forms;
        int stored;
        int selectedLine; // -1: none
    } cases[] = {
        {{9007, 9006, 9005}, 9007, 1},
        {{9007, 9006, 9005}, 9006, 2},
        {{9007, 9005}, 9006, 0}, // the remembered form is not offered: the first line
        {{9007}, -1, 0},
        {{}, 9007, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forms.size());
        // Written anew for each case, because accepting the previous dialog may have replaced it.
        settings.WriteIniInt("Paste Special Dlg", "Default", c.stored);
        KelPasteSpecialDlg dialog(parent);
        dialog.SetSettings(&settings);
        for (std::uint32_t form : c.forms) {
            dialog.AddForm(form);
        }
        dialog.TransferDataToWindow();
        wxListBox* list = dialog.GetFormList();
        ASSERT_EQ(list->GetCount(), c.forms.size());
        EXPECT_EQ(list->GetSelection(), c.selectedLine);
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), c.selectedLine != -1);
        dialog.Accept();
        if (c.selectedLine == -1) {
            EXPECT_EQ(dialog.GetChosenForm(), -1);
            EXPECT_EQ(remembered(), c.stored) << "nothing chosen, nothing remembered";
        } else {
            EXPECT_EQ(dialog.GetChosenForm(), remembered());
            EXPECT_EQ(list->GetString(c.selectedLine), wxString::FromUTF8(KelLoadString(remembered())));
        }
    }

    KelPasteSpecialDlg sorted(parent);
    for (std::uint32_t form : {9007u, 9006u, 9005u}) {
        sorted.AddForm(form);
    }
    sorted.TransferDataToWindow();
    std::vector<std::string> lines;
    for (const wxString& line : sorted.GetFormList()->GetStrings()) {
        lines.push_back(line.utf8_string());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Paste color attribute", "Paste event",
                                               "Paste event with image or bitmap"}));

    // Cancel gives -1 and leaves the remembered form.
    settings.WriteIniInt("Paste Special Dlg", "Default", 9006);
    KelPasteSpecialDlg cancelled(parent);
    cancelled.SetSettings(&settings);
    // The only form offered differs from the remembered 9006, so a store made by Cancel would
    // show.
    cancelled.AddForm(9007);
    cancelled.TransferDataToWindow();
    cancelled.Decline();
    EXPECT_EQ(cancelled.GetChosenForm(), -1);
    EXPECT_EQ(remembered(), 9006);
    parent->Destroy();
}

} // namespace
