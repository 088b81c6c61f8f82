// The dialog "XV Registration" as the main frame's command opens it on the document's table: registering
// several files, deleting a used script, a full table, the first free slot and name for "New", one "New"
// for one double click, Export, and Cancel leaving the document's table as it was.
#include "SoundPagesFixture.h"

#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/listbox.h>

namespace Ids = KelSoundPageIds;

namespace {

// Each test hands Open a handler that works the dialog while it is up and closes it with OK or
// Cancel as its last step; what must outlive the dialog is checked after Open has returned. Events
// are made by hand and given to the list's own handler, so no real mouse or keyboard takes part.
class XvRegistrationTest : public SoundPagesTest {
protected:
    void Open(std::function<void(wxDialog&, wxListBox&)> act)
    {
        // The handler must be in place before KelOpenXvRegistration runs, because a modal dialog
        // holds that call until it closes. The ASSERT leaves only the lambda: without a list, act
        // is skipped.
        WhenModal("XV Registration", [act](wxDialog& dialog) {
            auto* list = Control<wxListBox>(dialog, Ids::kXvList);
            ASSERT_NE(list, nullptr);
            act(dialog, *list);
        });
        KelOpenXvRegistration(nullptr, root);
    }
    static void Select(wxListBox& list, int at)
    {
        // SetSelection changes the list without sending wxEVT_LISTBOX, so the event is sent by
        // hand; without it the dialog would get no word of the new selection.
        list.SetSelection(at);
        wxCommandEvent select(wxEVT_LISTBOX, Ids::kXvList);
        select.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(select);
    }
    static void PressDelete(wxListBox& list)
    {
        // The key goes straight to the list's handler, so the dialog's rule for deleting is
        // reached even while the Delete button is disabled.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_DELETE;
        key.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(key);
    }
    void UseSlot(int slot)
    {
        // An XV event in the track that names the slot is what makes the script there a used one.
        auto* event = new KelScoreEvent(2, KelScoreEvent::kXvEvent);
        event->SetXvEvent(1000, 0, 3, slot, true);
        track->InsertItemSorted(event, false);
    }
    static std::vector<wxString> Entries(const wxListBox& list)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            out.push_back(list.GetString(i));
        }
        return out;
    }
};

} // namespace

// The middle file is the bad one: the first stays registered, message 25010 appears, and the third
// is left out although its text starts like a script. Comparing the whole boxes vector also proves
// that no second message came.
TEST_F(XvRegistrationTest, RegisteringSeveralFilesStopsAtTheFirstFailure)
{
    const std::string first = WriteFile("first.xvs", "XV#Jaa");
    const std::string broken = WriteFile("broken.xvs", "not a script");
    const std::string third = WriteFile("third.xvs", "XV#Jcc");
    Open([&](wxDialog& dialog, wxListBox& list) {
        EXPECT_FALSE(dialog.FindWindow(Ids::kXvLanguage)->IsShown());
        fileAnswers.push_back({first, broken, third});
        EXPECT_TRUE(Click(dialog, Ids::kXvRegister));
        ASSERT_EQ(fileRequests.size(), 1u);
        EXPECT_TRUE(fileRequests[0].multiple);
        EXPECT_EQ(fileRequests[0].filter, "XVS Files (*.xvs)|*.xvs|All Files (*.*)|*.*");
        EXPECT_EQ(fileRequests[0].defaultExtension, "xvs");
        EXPECT_EQ(fileRequests[0].folder, "/start");
        EXPECT_EQ(boxes, std::vector<std::uint32_t>{25010});
        EXPECT_EQ(Entries(list), std::vector<wxString>{"0: XV#Jaa"});
        // The new script is selected.
        EXPECT_EQ(list.GetSelection(), 0);
        Screenshot("xv_registration");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    EXPECT_EQ(lastFolder, folder.string());
    // After OK the document's own table is read. The script's name is the file name without its
    // extension: first.xvs gives "first".
    ASSERT_NE(Scripts().GetAt(0), nullptr);
    EXPECT_EQ(Scripts().GetAt(0)->GetName(), "first");
    EXPECT_EQ(Scripts().GetCount(), 1);
}

TEST_F(XvRegistrationTest, CancelLeavesTheDocumentsTableAsItWas)
{
    // Slots 0 and 1 are still free. With the new file in slot 0, list position 1 is the document's
    // script of slot 2, so Cancel has both an addition and a deletion to drop.
    PutScript(2, "XV#Jkeep");
    const std::string file = WriteFile("new.xvs", "XV#Jnew");
    Open([&](wxDialog& dialog, wxListBox& list) {
        fileAnswers.push_back({file});
        EXPECT_TRUE(Click(dialog, Ids::kXvRegister));
        Select(list, 1);
        PressDelete(list);
        EXPECT_EQ(Entries(list).size(), 1u);
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    EXPECT_EQ(Scripts().GetCount(), 1);
    EXPECT_EQ(Scripts().GetAt(2)->GetScript(), "XV#Jkeep");
}

TEST_F(XvRegistrationTest, AUsedScriptStaysAndNewTakesTheFirstFreeSlot)
{
    // Slots 0 to 4 get XV#Ja to XV#Je, and just slot 1 gets a name. With no gap yet, list
    // positions equal slot numbers, so position 3 below is slot 3.
    for (int slot = 0; slot < 5; ++slot) {
        PutScript(slot, "XV#J" + std::string(1, static_cast<char>('a' + slot)), slot == 1 ? "xv0001" : "");
    }
    UseSlot(0);
    library.editAnswer = kXvsDialogOk;
    library.editedText = "XV#Jmade";
    library.editedName = "made";
    Open([&](wxDialog& dialog, wxListBox& list) {
        Select(list, 0);
        EXPECT_FALSE(dialog.FindWindow(Ids::kXvDelete)->IsEnabled());
        // The key obeys the same rule as the disabled button, but answers with message 20014.
        PressDelete(list);
        EXPECT_EQ(boxes, std::vector<std::uint32_t>{20014});
        EXPECT_EQ(Entries(list).size(), 5u);
        Select(list, 3);
        EXPECT_TRUE(Click(dialog, Ids::kXvDelete));
        EXPECT_EQ(Entries(list), (std::vector<wxString>{"0: XV#Ja", "1: XV#Jb", "2: XV#Jc", "4: XV#Je"}));
        // Slot and name are sought apart: slot 3 is the gap left by the deletion, while the name
        // takes number 2, the first one free.
        EXPECT_TRUE(Click(dialog, Ids::kXvNew));
        ASSERT_EQ(library.edits.size(), 1u);
        // Slot 1 has the name of number 1.
        EXPECT_EQ(library.edits[0].name, "xv0002");
        EXPECT_EQ(list.GetString(static_cast<unsigned>(list.GetSelection())), "3: XV#Jmade");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_NE(Scripts().GetAt(3), nullptr);
    EXPECT_EQ(Scripts().GetAt(3)->GetScript(), "XV#Jmade");
    EXPECT_EQ(Scripts().GetAt(3)->GetName(), "made");
    EXPECT_NE(Scripts().GetAt(0), nullptr);
}

TEST_F(XvRegistrationTest, OneDoubleClickMakesOneScriptAndAFullTableNone)
{
    PutScript(0, "XV#Ja");
    library.editAnswer = kXvsDialogOk;
    library.editedText = "XV#Jdouble";
    library.editedName = "double";
    Open([&](wxDialog& dialog, wxListBox& list) {
        // Below the last entry: the list's own message and the dialog's notification with nothing selected.
        list.SetSelection(wxNOT_FOUND);
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetPosition(wxPoint(5, list.GetClientSize().y - 5));
        click.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(click);
        wxCommandEvent notice(wxEVT_LISTBOX_DCLICK, Ids::kXvList);
        notice.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(notice);
        // New may be put off to the pending events, which can queue more in turn; five rounds give
        // a wrong second one the chance to run before the edits are counted.
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
        }
        EXPECT_EQ(library.edits.size(), 1u);
        EXPECT_EQ(Entries(list), (std::vector<wxString>{"0: XV#Ja", "1: XV#Jdouble"}));
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    EXPECT_EQ(Scripts().GetCount(), 2);

    // Writing every slot also replaces the two scripts from the first half, so no gap is left.
    for (int slot = 0; slot < KelXvEventTable::kSlotCount; ++slot) {
        PutScript(slot, "XV#Jfull");
    }
    // Messages start from zero again, but library.edits keeps its one entry; the last line of the
    // test therefore shows that the full table opened no editor.
    boxes.clear();
    Open([&](wxDialog& dialog, wxListBox& list) {
        EXPECT_FALSE(dialog.FindWindow(Ids::kXvRegister)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(Ids::kXvNew)->IsEnabled());
        list.SetSelection(wxNOT_FOUND);
        // Disabled buttons do not stop a double click, so this path has to find the table full by
        // itself.
        wxCommandEvent notice(wxEVT_LISTBOX_DCLICK, Ids::kXvList);
        notice.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(notice);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(boxes, std::vector<std::uint32_t>{25058});
        // Dropped files find no slot either.
        const std::string file = WriteFile("more.xvs", "XV#Jmore");
        wxArrayString names;
        names.push_back(wxString::FromUTF8(file));
        auto* drop = dynamic_cast<wxFileDropTarget*>(dialog.GetDropTarget());
        ASSERT_NE(drop, nullptr);
        drop->OnDropFiles(0, 0, names);
        EXPECT_EQ(boxes, (std::vector<std::uint32_t>{25058, 25058}));
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    EXPECT_EQ(library.edits.size(), 1u);
}

TEST_F(XvRegistrationTest, ExportWritesTheScriptUnderItsName)
{
    PutScript(7, "XV#Jsaved", "mine");
    const std::string target = (folder / "mine.xvs").string();
    Open([&](wxDialog& dialog, wxListBox& list) {
        Select(list, 0);
        fileAnswers.push_back({target});
        // Export writes at once, so the file is there although the dialog ends with Cancel. The
        // request proposes the script's name, but the answered path decides where the file goes.
        EXPECT_TRUE(Click(dialog, Ids::kXvExport));
        ASSERT_EQ(fileRequests.size(), 1u);
        EXPECT_TRUE(fileRequests[0].save);
        EXPECT_EQ(fileRequests[0].fileName, "mine");
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    // Binary mode keeps the bytes as written, so an added line end would fail the comparison.
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "XV#Jsaved");
}

TEST_F(XvRegistrationTest, TheChineseEditionsLanguageIsLockedOnceAScriptIsListed)
{
    XvHostStandIn chinese(kKelEditionChinese);
    Open([&](wxDialog& dialog, wxListBox&) {
        auto* language = Control<wxChoice>(dialog, Ids::kXvLanguage);
        EXPECT_TRUE(language->IsShown());
        EXPECT_TRUE(language->IsEnabled());
        EXPECT_EQ(language->GetStringSelection(), "XV#C");
        EXPECT_EQ(chinese.GetXvLanguage(), 8);
        // SetSelection sends no event here either, so the choice is announced by hand. Position 1
        // gives language 2: the host gets a code and not the list position.
        language->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, Ids::kXvLanguage);
        chosen.SetEventObject(language);
        language->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(chinese.GetXvLanguage(), 2);
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    // The -1 wipes the 2 left by the first dialog, so the 8 read below must come from the second
    // opening.
    chinese.SetXvLanguage(-1);
    PutScript(4, "XV#Cni");
    Open([&](wxDialog& dialog, wxListBox& list) {
        EXPECT_EQ(list.GetCount(), 1u);
        EXPECT_FALSE(Control<wxChoice>(dialog, Ids::kXvLanguage)->IsEnabled());
        EXPECT_EQ(chinese.GetXvLanguage(), 8);
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
}
