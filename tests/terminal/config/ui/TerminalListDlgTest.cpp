// The terminal list and its sheet as an author uses them: two terminal files of a conf folder, switching
// between them with and without saving, sorting, Save and Load, the pages' field rules by edition, and
// "Set to contents information" on the document.
#include "DocumentTestSupport.h"
#include "TestImages.h"

#include "app/controls/KelNumEdit.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelDocumentHost.h"
#include "core/KelViewHint.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelTerminalList.h"
#include "terminal/config/ui/KelTermInfoSheet.h"
#include "terminal/config/ui/KelTermPages.h"
#include "terminal/config/ui/KelTerminalListDlg.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <png.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that comparisons are exact. A file that cannot be opened gives an empty
// string.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dialog decides whether to ask about saving by comparing the sheet with the file, so these
// values must be what the pages would store themselves. A terminal that differed from that would
// count as changed before anyone touched it.
KelDisplayConfig Terminal(const std::string& name, std::int32_t width)
{
    KelDisplayConfig c;
    c.SetName(name);
    c.SetDisplaySize({width, 200});
    c.SetDisplayArea({0, 0, width, 200});
    c.SetDefaultFontSize({12, 12});
    c.SetMaxImageSize({120, 120});
    // What the pages store of it, so that an untouched terminal reads as unchanged.
    c.SetDefaultFontLimit({11, 11});
    // Both default areas equal the effective area, because that is what the sheet stores for them
    // in the Generic edition.
    c.SetDefaultAreaSize({width, 200});
    c.SetDefaultAreaSize2({width, 200});
    return c;
}

// EXPECT is used because the function returns a value. After a failed read the caller goes on with
// whatever the configuration holds, and the failure is already recorded.
KelDisplayConfig ReadBack(const fs::path& path)
{
    KelDisplayConfig c;
    EXPECT_TRUE(KelReadTerminalFile(path.string(), c)) << path;
    return c;
}

// The document's views: the hints they are sent.
struct ViewHints : KelDocumentHost {
    void UpdateAllViews(const KelViewHint& hint) override { codes.push_back(hint.GetCode()); }
    void SetModifiedFlag(bool) override {}
    // Kept in the order received, so a test can check both which hints came and that there were no
    // more.
    std::vector<std::uint32_t> codes;
};

// An edition folder of its own, a document, and the dialog over them.
class TerminalListDlgTest : public testing::Test {
protected:
    // The edition goes to the scope and to the settings, and the two must agree: reading follows
    // the scope, while the settings give the folder.
    explicit TerminalListDlgTest(std::int32_t edition = 16) : m_edition(edition), m_scope(edition)
    {
        settings.SetEdition(edition);
        // Only the edition's folder is made here. The conf folder below it stays absent until a
        // test creates it, which the test for a missing folder relies on.
        fs::create_directories(settings.GetEditionDir());
        conf = KelTerminalFolderOf(settings.GetEditionDir());
        MakeNewDocument(root);
    }
    // The dialog must go before the settings and the document it was given, and those members are
    // destroyed after this body has run.
    ~TerminalListDlgTest() override { CloseDlg(); }

    // Deleted at once: the dialog reads the settings as it goes.
    void CloseDlg()
    {
        // Deleting a null pointer does nothing, and the pointer is cleared afterwards, so a test
        // may close the dialog itself and the destructor may call this again.
        delete dlg;
        dlg = nullptr;
    }

    // May be called again within a test: it writes both files anew and so undoes what an earlier
    // round saved. Alpha sorts before Beta, which puts first.cfg in row 0 when sorted by name.
    void TwoTerminals()
    {
        ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
        std::string error;
        ASSERT_TRUE(KelWriteTerminalFile((conf / "first.cfg").string(), Terminal("Alpha Phone", 120), error));
        ASSERT_TRUE(KelWriteTerminalFile((conf / "second.cfg").string(), Terminal("Beta Phone", 240), error));
    }
    // The dialog is shown without a modal loop, so the test keeps control and calls its handlers
    // directly. The other helpers work on the dialog opened last.
    KelTerminalListDlg& Open()
    {
        dlg = new KelTerminalListDlg(nullptr, settings, root);
        dlg->Show();
        return *dlg;
    }
    // FindWindow searches all descendants, so the fields on the sheet's pages are found from the
    // dialog by their id.
    KelNumEdit& Field(int id) const
    {
        auto* edit = dynamic_cast<KelNumEdit*>(dlg->FindWindow(id));
        EXPECT_NE(edit, nullptr) << id;
        return *edit;
    }
    wxSpinButton& Spin(int id) const { return *dynamic_cast<wxSpinButton*>(dlg->FindWindow(id)); }
    // Chooses the row and waits for the switch its timer runs.
    void Choose(int row)
    {
        // Setting the selection and calling the handler together stand for a click on the row.
        dlg->Rows().SetSelection(row);
        dlg->OnRowSelected(row);
        // The time limit turns a switch that never runs into a failed check below instead of a
        // test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (dlg->IsSwitchPending() && std::chrono::steady_clock::now() < until) {
            // The timer's event is delivered only while events are processed, so the loop has to
            // yield and not just sleep.
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(dlg->IsSwitchPending()) << "the switch ran";
    }
    // Names the entry the list holds as current, which can differ from what the sheet shows. The
    // text for no entry matches none of the terminals used here.
    std::string CurrentName() const
    {
        return dlg->List().Current() != nullptr ? dlg->List().Current()->config.GetName() : std::string("(none)");
    }
    // The name as the sheet has it, taken from the file name it would suggest. It follows edits
    // and loads that the list's entry does not know about.
    std::string ShownName() const { return dlg->Sheet().GetDefaultFileName(); }
    // Sends the event that pressing an arrow would send, since changing the control's value from
    // code would not run the handler.
    void Step(int spinId, bool up)
    {
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spinId);
        event.SetEventObject(&Spin(spinId));
        Spin(spinId).GetEventHandler()->ProcessEvent(event);
    }

    std::int32_t m_edition;
    // Has to stand before the document: members are built in this order and destroyed in reverse,
    // so the registry is installed for as long as the document exists.
    KelTestRegistry m_registry{&KelRegisterDocumentContent};
    KelEditionScope m_scope;
    KelTempDir dir;
    // Built from the temporary folder's path, so it must be declared after that folder.
    KelAppSettings settings{dir.Path(), dir.Path()};
    fs::path conf;
    KelDataRoot root;
    // Owned by the fixture and released through CloseDlg.
    KelTerminalListDlg* dlg = nullptr;
};

// The same fixture in edition 33, which shows the default area fields and keeps the Q-VGA flag
// that edition 16 clears.
class TerminalListDlgArvo : public TerminalListDlgTest {
protected:
    TerminalListDlgArvo() : TerminalListDlgTest(33) {}
};

} // namespace

// Opening the dialog alone must bring the list, the current entry and the sheet into step: row 0
// is selected, its entry is current, and field 1010 shows that terminal's display width of 120.
TEST_F(TerminalListDlgTest, TwoTerminalsListedWithTheFirstCurrentAndShown)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    EXPECT_EQ(d.GetId(), 1323);
    EXPECT_EQ(d.GetTitle(), "Terminal Information");
    ASSERT_EQ(d.Rows().RowCount(), 2);
    EXPECT_EQ(KelTerminalRows::NameLine(*d.Rows().EntryAt(0)), "Alpha Phone");
    EXPECT_EQ(KelTerminalRows::FileLine(*d.Rows().EntryAt(0)), " File name:  first.cfg");
    EXPECT_EQ(KelTerminalRows::FileLine(*d.Rows().EntryAt(1)), " File name:  second.cfg");
    EXPECT_EQ(d.Rows().RowHeight(), 33) << "the Generic edition's rows";
    EXPECT_EQ(d.Rows().GetSelection(), 0);
    EXPECT_EQ(CurrentName(), "Alpha Phone");
    EXPECT_EQ(ShownName(), "Alpha Phone");
    EXPECT_EQ(Field(1010).GetValue(), "120");
    EXPECT_TRUE(d.FindWindow(3681)->IsEnabled());
    for (const int id : {3958, 1147, 1148, 3681, 1, 2075, 2076, 2077}) {
        EXPECT_NE(d.FindWindow(id), nullptr) << id;
    }
}

// Choosing another row first settles what happens to the terminal being left. If the sheet differs
// from its file, question 9027 is asked; Yes writes the sheet to the old file and No leaves that
// file alone. The switch follows either way.
TEST_F(TerminalListDlgTest, LeavingAChangedTerminalAsksAndYesOrNoDecidesItsFile)
{
    struct Case {
        const char* what;
        bool change;
        int answer;
        std::vector<std::uint32_t> asked;
        std::int32_t widthOnDisk;
    };
    const Case cases[] = {
        {"unchanged: nothing asked", false, kKelAnswerYes, {}, 120},
        {"changed, Yes: rewritten", true, kKelAnswerYes, {9027}, 130},
        {"changed, No: left as it was", true, kKelAnswerNo, {9027}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes first.cfg again with width 120, since the round answered with Yes has left 130 in
        // it.
        TwoTerminals();
        const std::string before = FileBytes(conf / "first.cfg");
        Open();
        KelMessageRecorder messages;
        // An answer is queued in the unchanged case too, where no question may come up to use it.
        messages.QueueAnswer(c.answer);
        if (c.change) {
            Field(1010).ChangeValue("130");
        }
        Choose(1);
        EXPECT_EQ(messages.Ids(), c.asked);
        EXPECT_EQ(CurrentName(), "Beta Phone") << "switched in every case";
        EXPECT_EQ(ShownName(), "Beta Phone");
        EXPECT_EQ(Field(1010).GetValue(), "240");
        EXPECT_EQ(ReadBack(conf / "first.cfg").GetDisplaySize().width, c.widthOnDisk);
        if (c.answer == kKelAnswerNo) {
            // The width alone would not show a file that was rewritten with the same values.
            EXPECT_EQ(FileBytes(conf / "first.cfg"), before) << "byte for byte";
        }
        CloseDlg();
    }
}

TEST_F(TerminalListDlgTest, AFailedRewriteKeepsTheOldFileAndStillSwitches)
{
    TwoTerminals();
    const std::string before = FileBytes(conf / "first.cfg");
    ASSERT_EQ(::chmod((conf / "first.cfg").c_str(), 0444), 0);
    Open();
    KelMessageRecorder messages;
    messages.QueueAnswer(kKelAnswerYes);
    Field(1010).ChangeValue("130");
    Choose(1);
    // First the question, then the report of the failed write that the answer Yes led to.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].stringId, 9027u);
    EXPECT_EQ(messages.Messages()[1].icon, KelMsgIcon::Error);
    EXPECT_FALSE(messages.Messages()[1].text.empty()) << "the error's own text";
    EXPECT_EQ(FileBytes(conf / "first.cfg"), before) << "the terminal is not lost";
    EXPECT_EQ(CurrentName(), "Beta Phone");
    ::chmod((conf / "first.cfg").c_str(), 0644);
}

TEST_F(TerminalListDlgTest, AnEmptyOrMissingFolderShowsTheDocumentsTerminal)
{
    // The missing folder has to come first, because the second round creates it and it stays.
    for (const bool make : {false, true}) {
        SCOPED_TRACE(make ? "empty" : "missing");
        if (make) {
            ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
        }
        KelTerminalListDlg& d = Open();
        EXPECT_EQ(d.Rows().RowCount(), 0);
        EXPECT_EQ(d.List().Current(), nullptr);
        // With no entry to show, the sheet is filled from the configuration held by the document.
        EXPECT_EQ(ShownName(), KelDisplayConfigOf(root).GetName());
        EXPECT_EQ(Field(1010).GetValue(), wxString::Format("%d", KelDisplayConfigOf(root).GetDisplaySize().width));
        // Button 3681 needs a current entry, so it stays disabled with an empty list.
        EXPECT_FALSE(d.FindWindow(3681)->IsEnabled());
        CloseDlg();
    }
}

TEST_F(TerminalListDlgTest, SortOrdersFromTheSettingsAndFiveHeaderClicks)
{
    TwoTerminals();
    const struct {
        int stored;
        int order;
    } cases[] = {{7, 4}, {-2, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the dialog opens, since the order is taken from the settings at that point
        // and clamped: 7 opens as 4 and -2 as 0.
        settings.WriteIniInt("Terminal", "list sort", c.stored);
        KelTerminalListDlg& d = Open();
        EXPECT_EQ(d.SortOrder(), c.order);
        if (c.order == 1) {
            EXPECT_EQ(KelTerminalRows::NameLine(*d.Rows().EntryAt(0)), "Beta Phone") << "by name, descending";
            EXPECT_EQ(CurrentName(), "Beta Phone") << "row 0 is current";
        }
        for (int click = 0; click < 5; ++click) {
            // Each click moves on to the next of the five orders and lays the list out again, so
            // the button must still be enabled after a full circle.
            d.OnHeaderClick();
        }
        EXPECT_EQ(d.SortOrder(), c.order) << "five clicks come back";
        EXPECT_TRUE(d.FindWindow(3681)->IsEnabled());
        // The order is checked only after the dialog is gone, when it must have been written back.
        // The fallback of -9 is no valid order, so a missing entry would show.
        CloseDlg();
        EXPECT_EQ(settings.ReadIniInt("Terminal", "list sort", -9), c.order) << "kept at the end";
    }
}

// Saving under a new name writes the sheet, adds the file to the list and makes its entry current.
// The suggestion comes from the name typed in the sheet, not from the entry that was current.
TEST_F(TerminalListDlgTest, SaveSuggestsTheNameInConfAndTheFileBecomesCurrent)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    std::string suggestedFolder, suggestedName;
    // The chooser stands in for the file dialog: it records what was suggested and returns the
    // path to use.
    d.Sheet().SetFileChooser([&](bool save, const std::string& folder, const std::string& name) {
        EXPECT_TRUE(save);
        suggestedFolder = folder;
        suggestedName = name;
        return (fs::path(folder) / (name + ".cfg")).string();
    });
    // ChangeValue sends no text event, so the dialog has to find the new name by reading the field
    // when it needs it.
    dynamic_cast<wxTextCtrl*>(dlg->FindWindow(1158))->ChangeValue("Test Phone");
    Field(1011).ChangeValue("210");
    // Taken before saving, so that the flag is seen to turn from false to true.
    const bool savedBefore = d.IsSheetSaved();
    d.OnSave();
    EXPECT_FALSE(savedBefore);
    EXPECT_EQ(suggestedFolder, conf.string());
    EXPECT_EQ(suggestedName, "Test Phone");
    ASSERT_TRUE(fs::exists(conf / "Test Phone.cfg"));
    KelDisplayConfig shown;
    d.Sheet().SaveToConfig(shown);
    const KelDisplayConfig written = ReadBack(conf / "Test Phone.cfg");
    EXPECT_EQ(written.GetName(), "Test Phone");
    EXPECT_EQ(written.GetDisplaySize().height, 210);
    EXPECT_EQ(d.Rows().RowCount(), 3);
    EXPECT_EQ(CurrentName(), "Test Phone") << "the saved file's entry is current";
    // The list is laid out again with the new file in it, so the selected row must be the one its
    // entry was given.
    EXPECT_EQ(d.Rows().GetSelection(), d.List().Current()->row);
    EXPECT_TRUE(d.IsSheetSaved());
}

TEST_F(TerminalListDlgTest, LoadOfAWrongFileShowsItsMessageAndChangesNothing)
{
    TwoTerminals();
    // The name ends in .txt, so the list passes over this file and opening the dialog shows no
    // message for it. Only the explicit load meets the wrong tag.
    std::ofstream(conf / "broken.cfg.txt", std::ios::binary) << "XXXXwrong tag";
    KelTerminalListDlg& d = Open();
    // An edit that is not saved, to show that a refused load does not overwrite the sheet.
    Field(1010).ChangeValue("130");
    const struct {
        const char* what;
        std::string file;
        std::uint32_t message;
    } cases[] = {
        {"wrong tag", (conf / "broken.cfg.txt").string(), 25010},
        {"no such file", (conf / "gone.cfg").string(), 25012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelMessageRecorder messages;
        d.Sheet().SetFileChooser([&](bool save, const std::string&, const std::string&) {
            EXPECT_FALSE(save);
            return c.file;
        });
        // The two failures are told apart by their message: 25010 for a file that is no terminal
        // record, 25012 for one that does not exist.
        d.OnLoad();
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.message});
        EXPECT_EQ(Field(1010).GetValue(), "130") << "the sheet keeps what it showed";
        EXPECT_EQ(CurrentName(), "Alpha Phone");
    }
    d.Sheet().SetFileChooser([&](bool, const std::string&, const std::string&) { return (conf / "second.cfg").string(); });
    // A good load fills the sheet only. The list's current entry remains first.cfg although the
    // values shown now come from second.cfg.
    d.OnLoad();
    EXPECT_EQ(Field(1010).GetValue(), "240") << "a good file's values";
    EXPECT_EQ(CurrentName(), "Alpha Phone") << "the current entry stays";
}

// Typed widths are corrected when the page is left, and the arrows go to the nearest even number
// in their direction. Both stay within 8 to 64. Heights may be odd.
TEST_F(TerminalListDlgTest, WidthFieldsStayEvenAndTheirSpinsStepToEvenNeighbours)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    d.Sheet().Notebook()->SetSelection(1);
    const struct {
        const char* typed;
        // 11 is rounded down to 10, 5 is raised to the minimum and 99 is lowered to the maximum.
        const char* shown;
    } typed[] = {{"11", "10"}, {"5", "8"}, {"64", "64"}, {"99", "64"}};
    for (const auto& c : typed) {
        Field(1012).ChangeValue(c.typed);
        // A corrected value does not keep the user on the page: the call still answers true.
        EXPECT_TRUE(d.Sheet().FontPage().KillActive());
        EXPECT_EQ(Field(1012).GetValue(), c.shown) << c.typed;
    }
    const struct {
        const char* from;
        bool up;
        // From the odd 11 an arrow moves by 1, to 12 or 10; from the even 10 it moves by 2. At 64
        // and at 8 the value stays.
        const char* to;
    } steps[] = {{"11", true, "12"}, {"11", false, "10"}, {"10", true, "12"}, {"64", true, "64"}, {"8", false, "8"}};
    for (const auto& c : steps) {
        Field(1012).ChangeValue(c.from);
        Step(1018, c.up);
        EXPECT_EQ(Field(1012).GetValue(), c.to) << c.from << (c.up ? " up" : " down");
    }
    // Field 289 with its spin 1020 is a height, so 11 goes to 12 by a step of 1, where a width's
    // next step would be 2.
    Field(289).ChangeValue("11");
    Step(1020, true);
    EXPECT_EQ(Field(289).GetValue(), "12") << "a height steps by 1";
}

TEST_F(TerminalListDlgTest, MemoryIsClampedAndOnlyVariableModeEnablesIt)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    auto* variable = dynamic_cast<wxRadioButton*>(dlg->FindWindow(4124));
    auto* fixed = dynamic_cast<wxRadioButton*>(dlg->FindWindow(4122));
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(fixed->GetValue()) << "mode 0 of the file";
    EXPECT_FALSE(Field(318).IsEnabled());
    EXPECT_FALSE(dlg->FindWindow(4123)->IsShown()) << "the Q-VGA mode is hidden";
    // Setting a radio button from code sends no event, so the click that enables the memory field
    // is sent by hand below.
    variable->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, 4124);
    click.SetEventObject(variable);
    variable->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(Field(318).IsEnabled());
    EXPECT_TRUE(Spin(321).IsEnabled());
    // The largest signed 32-bit value is brought down by one, to 2147483646.
    Field(318).ChangeValue("2147483647");
    EXPECT_TRUE(d.Sheet().LimitPage().KillActive());
    EXPECT_EQ(Field(318).GetValue(), "2147483646");
    Field(318).ChangeValue("1000");
    // The arrow must start from the text now in the field, although the page has not been left
    // since 1000 was typed.
    Step(321, true);
    EXPECT_EQ(Field(318).GetValue(), "1001") << "typed by hand, then stepped";
    KelDisplayConfig c;
    d.Sheet().SaveToConfig(c);
    // Button 4124 stands for mode 2, as 4122 stands for mode 0.
    EXPECT_EQ(c.GetMemoryMode(), 2);
    EXPECT_EQ(c.GetMemorySize(), 1001u);
}

// What happens to the sizes of disabled font groups depends on the configuration the sheet is
// stored into: they stay as they are there. An existing terminal keeps its 16 and 20, while a new
// one keeps its zeros.
TEST_F(TerminalListDlgTest, GenericClearsQvgaAndKeepsOrZeroesTheGroupSizes)
{
    ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
    KelDisplayConfig qvga = Terminal("Qvga Phone", 120);
    qvga.SetQvgaContents(true);
    qvga.SetMediumFontEnabled(true);
    qvga.SetMediumFontSize({16, 16});
    qvga.SetLargeFontSize({20, 20});
    std::string error;
    ASSERT_TRUE(KelWriteTerminalFile((conf / "a.cfg").string(), qvga, error));
    ASSERT_TRUE(KelWriteTerminalFile((conf / "b.cfg").string(), Terminal("Zeta Phone", 240), error));
    KelTerminalListDlg& d = Open();
    // Reading in edition 16 already turns the flag off, so the box is clear as soon as the sheet
    // is filled.
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dlg->FindWindow(496))->GetValue()) << "cleared in Generic";
    EXPECT_FALSE(dlg->FindWindow(496)->IsShown());
    {
        SCOPED_TRACE("saved back from the list");
        // Starts from a copy of the entry, so values the sheet leaves alone keep what the file
        // had.
        KelDisplayConfig back = d.List().Current()->config;
        d.Sheet().SaveToConfig(back);
        EXPECT_FALSE(back.IsQvgaContents());
        EXPECT_FALSE(back.IsSmallFontEnabled() || back.IsMediumFontEnabled() || back.IsLargeFontEnabled());
        EXPECT_EQ(back.GetMediumFontSize(), (KelDisplayConfig::Size{16, 16})) << "sizes as they were";
        EXPECT_EQ(back.GetLargeFontSize(), (KelDisplayConfig::Size{20, 20}));
    }
    {
        SCOPED_TRACE("written as a new file");
        // SaveAs fills a new configuration: the disabled groups keep its zeros (a later read clamps them).
        KelDisplayConfig fresh;
        d.Sheet().SaveToConfig(fresh);
        EXPECT_FALSE(fresh.IsQvgaContents());
        EXPECT_EQ(fresh.GetMediumFontSize(), (KelDisplayConfig::Size{0, 0}));
        EXPECT_EQ(fresh.GetMediumFontGroup()[0], 0) << "and its limits";
        EXPECT_EQ(fresh.GetLargeFontSize(), (KelDisplayConfig::Size{0, 0}));
        d.Sheet().SetFileChooser([&](bool, const std::string& folder, const std::string&) {
            return (fs::path(folder) / "new.cfg").string();
        });
        d.OnSave();
        EXPECT_FALSE(ReadBack(conf / "new.cfg").IsQvgaContents());
    }
}

// This edition hides the fields for the default area, so the sheet stores the effective area's
// size, 120 by 130, in both default sizes.
TEST_F(TerminalListDlgTest, GenericHidesTheDefaultAreaAndStoresTheEffectiveArea)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    // IsShownOnScreen also takes the parents into account, so it holds for a field hidden together
    // with its surroundings.
    EXPECT_FALSE(Field(1090).IsShownOnScreen());
    Field(3595).ChangeValue("120");
    Field(3596).ChangeValue("130");
    KelDisplayConfig c;
    d.Sheet().SaveToConfig(c);
    EXPECT_EQ(c.GetDefaultAreaSize(), (KelDisplayConfig::Size{120, 130}));
    EXPECT_EQ(c.GetDefaultAreaSize2(), (KelDisplayConfig::Size{120, 130}));
}

TEST_F(TerminalListDlgArvo, ArvoShowsTheDefaultAreaAndKeepsItInsideTheArea)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    EXPECT_TRUE(Field(1090).IsShownOnScreen());
    EXPECT_EQ(d.Rows().RowHeight(), 37);
    EXPECT_EQ(Field(1090).GetValue(), "120") << "a stored 0 shows as the area's width";
    Field(3595).ChangeValue("120");
    Field(3596).ChangeValue("120");
    Field(1090).ChangeValue("0");
    Field(2329).ChangeValue("500");
    KelDisplayConfig c;
    d.Sheet().SaveToConfig(c);
    // The default area is limited to 1 up to the effective area of 120 by 120, so the width 0
    // becomes 1 and the height 500 becomes 120.
    EXPECT_EQ(c.GetDefaultAreaSize(), (KelDisplayConfig::Size{1, 120}));
    EXPECT_EQ(c.GetDefaultAreaSize2(), (KelDisplayConfig::Size{1, 120}));
}

// Question 27006 comes first, and only after Yes are the document's images checked. The
// configuration changes and the views are told only when both allow it.
TEST_F(TerminalListDlgTest, SetToContentsInformationAsksAndChecksTheImages)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    Field(1010).ChangeValue("176");
    // A copy, since the document's own configuration is what the button changes.
    const KelDisplayConfig before = KelDisplayConfigOf(root);
    ViewHints views;
    root.SetDocument(&views);
    {
        SCOPED_TRACE("No leaves the document");
        KelMessageRecorder messages;
        messages.QueueAnswer(kKelAnswerNo);
        d.OnSetToContents();
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{27006});
        EXPECT_FALSE(KelDisplayConfigOf(root).IsDifferent(before));
        EXPECT_TRUE(views.codes.empty());
    }
    {
        SCOPED_TRACE("Yes applies the sheet's terminal");
        KelMessageRecorder messages;
        messages.QueueAnswer(kKelAnswerYes);
        d.OnSetToContents();
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{27006});
        KelDisplayConfig shown;
        d.Sheet().SaveToConfig(shown);
        EXPECT_FALSE(KelDisplayConfigOf(root).IsDifferent(shown));
        EXPECT_EQ(KelDisplayConfigOf(root).GetDisplaySize().width, 176);
        // One hint and no more: the change must not reach the views piece by piece.
        EXPECT_EQ(views.codes, std::vector<std::uint32_t>{kKelHintRefreshAll}) << "the views refresh";
        views.codes.clear();
    }
    {
        SCOPED_TRACE("an image larger than the new maximum");
        auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        // The image is 200 wide and the sheet's maximum is 120 by 120, so the width alone makes it
        // too large. Its rows take 3 bytes for each pixel.
        TestPng wide{200, 10, PNG_COLOR_TYPE_RGB, 8, false, {}, {}};
        wide.rows.assign(200 * 10 * 3, 0x80);
        const std::vector<std::uint8_t> bytes = EncodePng(wide);
        const fs::path png = dir.Path() + "/wide.png";
        std::ofstream(png, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto image = std::make_unique<KelImageData>(3);
        ASSERT_TRUE(image->LoadFile(png.string()));
        track->ReserveObjectNumber(3);
        track->AddImage(std::move(image));
        const KelDisplayConfig applied = KelDisplayConfigOf(root);
        // Gives the sheet a width the document does not have, so a configuration applied in spite
        // of the refusal would be noticed.
        Field(1010).ChangeValue("100");
        views.codes.clear();
        KelMessageRecorder messages;
        messages.QueueAnswer(kKelAnswerYes);
        d.OnSetToContents();
        // The image message follows the question, and the answer Yes does not override it.
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{27006, 25027}));
        EXPECT_FALSE(KelDisplayConfigOf(root).IsDifferent(applied)) << "changes nothing";
        EXPECT_TRUE(views.codes.empty());
    }
    // The document outlives the local views object, so it has to let go of it here.
    root.SetDocument(nullptr);
}

// Closing settles an unsaved sheet as a switch of rows does: question 9027, and on Yes the height
// 222 goes to the current terminal's file.
TEST_F(TerminalListDlgTest, CloseOffersToSaveTheCurrentTerminal)
{
    TwoTerminals();
    KelTerminalListDlg& d = Open();
    Field(1011).ChangeValue("222");
    KelMessageRecorder messages;
    messages.QueueAnswer(kKelAnswerYes);
    // The dialog object still exists after closing, since the fixture deletes it, so its state can
    // be read below.
    EXPECT_TRUE(d.CloseDialog());
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{9027});
    EXPECT_EQ(ReadBack(conf / "first.cfg").GetDisplaySize().height, 222);
    EXPECT_TRUE(d.IsSheetSaved());
}

// Outside the editions that clear the flag, Q-VGA decides whether the font groups can be used at
// all, and each group's own box decides whether it is stored.
TEST_F(TerminalListDlgArvo, QvgaEnablesTheGroupsAndStoresTheCheckedOnesWithTheirLimits)
{
    ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
    KelDisplayConfig qvga = Terminal("Qvga Phone", 120);
    qvga.SetQvgaContents(true);
    qvga.SetMediumFontEnabled(true);
    qvga.SetMediumFontSize({16, 18});
    qvga.SetLargeFontSize({20, 20});
    std::string error;
    ASSERT_TRUE(KelWriteTerminalFile((conf / "a.cfg").string(), qvga, error));
    KelTerminalListDlg& d = Open();
    auto* qvgaCheck = dynamic_cast<wxCheckBox*>(dlg->FindWindow(496));
    ASSERT_TRUE(qvgaCheck->GetValue()) << "kept outside the three editions that clear it";
    EXPECT_TRUE(dlg->FindWindow(3598)->IsEnabled());
    EXPECT_FALSE(Field(2339).IsEnabled()) << "the small group is not checked";
    EXPECT_TRUE(Field(1014).IsEnabled()) << "the medium group is";
    KelDisplayConfig c;
    d.Sheet().SaveToConfig(c);
    EXPECT_TRUE(c.IsMediumFontEnabled());
    EXPECT_EQ(c.GetMediumFontSize(), (KelDisplayConfig::Size{16, 18}));
    // The limits follow the stored size less one: 16 by 18 gives 15 and 17.
    EXPECT_EQ(c.GetMediumFontGroup()[0], 15);
    EXPECT_EQ(c.GetMediumFontGroup()[1], 17);
    EXPECT_FALSE(c.IsLargeFontEnabled());
    EXPECT_EQ(c.GetLargeFontSize(), (KelDisplayConfig::Size{0, 0})) << "an unchecked group's sizes are left";

    // Changing the box from code does not run its handler, so the click is sent separately. It has
    // to disable the groups.
    qvgaCheck->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, 496);
    click.SetEventObject(qvgaCheck);
    qvgaCheck->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dlg->FindWindow(3599)->IsEnabled());
    EXPECT_FALSE(Field(1014).IsEnabled());
    KelDisplayConfig off;
    d.Sheet().SaveToConfig(off);
    // Without Q-VGA the medium group is stored as disabled, although it was stored as enabled a
    // moment ago.
    EXPECT_FALSE(off.IsQvgaContents() || off.IsMediumFontEnabled());
}

TEST_F(TerminalListDlgTest, SwitchEdgeCases)
{
    {
        SCOPED_TRACE("a file deleted meanwhile counts as changed, and Yes writes it again");
        TwoTerminals();
        Open();
        // Removed after the dialog has read it, so the entry and the sheet still hold the terminal
        // and can write it back.
        fs::remove(conf / "first.cfg");
        KelMessageRecorder messages;
        messages.QueueAnswer(kKelAnswerYes);
        Choose(1);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{9027});
        EXPECT_EQ(ReadBack(conf / "first.cfg").GetName(), "Alpha Phone");
        EXPECT_EQ(CurrentName(), "Beta Phone");
        CloseDlg();
    }
    {
        SCOPED_TRACE("a sheet that does not validate keeps the current row");
        KelTerminalListDlg& d = Open();
        // The empty field fails validation, which comes before the question: no message appears,
        // and the selection returns from row 1 to row 0. The two files are those left by the block
        // above.
        Field(1012).ChangeValue("");
        KelMessageRecorder messages;
        Choose(1);
        EXPECT_TRUE(messages.Ids().empty());
        EXPECT_EQ(CurrentName(), "Alpha Phone");
        EXPECT_EQ(d.Rows().GetSelection(), 0);
        CloseDlg();
    }
    {
        SCOPED_TRACE("with no entry current a row becomes current without reloading the sheet");
        KelTerminalListDlg& d = Open();
        Field(1010).ChangeValue("130");
        d.List().SetCurrent(nullptr);
        // With no current entry there is nothing to save or leave, so the row is taken at once
        // without the timer. That is why Choose with its waiting loop is not needed here.
        d.OnRowSelected(1);
        EXPECT_FALSE(d.IsSwitchPending()) << "at once";
        EXPECT_EQ(CurrentName(), "Beta Phone");
        EXPECT_EQ(Field(1010).GetValue(), "130") << "the sheet keeps what it shows";
        EXPECT_TRUE(d.FindWindow(3681)->IsEnabled());
    }
}

// The images must share one size, 65 by 13, and carry a mask. Orders 0 to 3 each need a drawing of
// their own, while order 4 is blank.
TEST(TerminalHeaderImages, FiveImagesOfTheSortOrdersWithGreenTransparent)
{
    std::vector<wxImage> images;
    for (int order = 0; order <= 4; ++order) {
        const wxBitmap bitmap = KelTerminalHeaderImage(order);
        EXPECT_EQ(bitmap.GetWidth(), 65);
        EXPECT_EQ(bitmap.GetHeight(), 13);
        ASSERT_NE(bitmap.GetMask(), nullptr);
        images.push_back(bitmap.ConvertToImage());
    }
    // Counts the pixels the mask lets through. It works on the converted image, which takes the
    // transparency over from the bitmap.
    const auto inked = [](const wxImage& image) {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                count += !image.IsTransparent(x, y);
            }
        }
        return count;
    };
    EXPECT_EQ(inked(images[4]), 0) << "no order of its own: nothing";
    for (int order = 0; order < 4; ++order) {
        EXPECT_GT(inked(images[order]), 0) << order;
        // Comparing only with lower orders meets each pair once, six pairs for the four drawings.
        for (int other = 0; other < order; ++other) {
            // The length covers the whole picture at 3 colour bytes for each pixel, so one
            // differing byte is enough.
            EXPECT_NE(std::memcmp(images[order].GetData(), images[other].GetData(), 65 * 13 * 3), 0)
                << order << " against " << other;
        }
    }
}
