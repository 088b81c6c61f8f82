/*
 * Checks how a property sheet and its pages work together: when page windows are created, how
 * values move between members and fields, and who may stop a page change. Recording pages write
 * each protocol call to a shared log, so the tests can check the order of the calls and also that
 * a call never came. Pages are added first, then BuildPages() prepares the sheet and Show() opens
 * it; a page gets its window only when it first becomes active. Leaving a page and pressing OK
 * both ask the active page, while closing with a code does not.
 */
#include "app/base/KelPropertyPage.h"
#include "app/base/KelPropertySheetOnTop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page with one text field; it may refuse to be left and records the protocol calls.
class RecordingPage : public KelPropertyPage {
public:
    RecordingPage(const wxString& label, std::vector<std::string>& log)
        : KelPropertyPage(100, label), m_log(log)
    {
    }

    bool OnInitDialog() override
    {
        m_log.push_back(Name() + " init");
        return KelPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override
    {
        m_log.push_back(Name() + " active");
        return KelPropertyPage::OnSetActive();
    }
    bool OnKillActive() override
    {
        // Logged before the refusal is decided, so the log also holds attempts that were turned
        // down. When refuse is set, the base class is not called.
        m_log.push_back(Name() + " kill");
        return !refuse && KelPropertyPage::OnKillActive();
    }
    bool TransferDataToWindow() override
    {
        // ChangeValue() sets the text without a text event, so loading the field does not look
        // like typing by the user.
        m_field->ChangeValue(value);
        return true;
    }
    bool TransferDataFromWindow() override
    {
        value = m_field->GetValue();
        return true;
    }
    void OnOK() override { m_log.push_back(Name() + " ok"); }

    wxTextCtrl* Field() const { return m_field; }
    wxString value;
    bool refuse = false;
    // Read when the controls are created, so a test must set it before the page is first shown.
    wxSize fieldSize = wxDefaultSize;

protected:
    void CreateControls(wxWindow* panel) override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // wxDefaultSize has a height of -1 and gives a single-line field. A real height makes the
        // field multiline, so that it can fill the height.
        m_field = new wxTextCtrl(panel, 1005, "", wxDefaultPosition, fieldSize, fieldSize.y > 0 ? wxTE_MULTILINE : 0);
        sizer->Add(m_field);
        panel->SetSizer(sizer);
    }

private:
    std::string Name() const { return std::string(GetTabLabel().utf8_str()); }
    // A reference, so the log must outlive the page.
    std::vector<std::string>& m_log;
    wxTextCtrl* m_field = nullptr;
};

class PropertyPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        main = new wxFrame(nullptr, wxID_ANY, "main");
        sheet = new KelPropertySheetOnTop(main, "sheet");
        a = std::make_unique<RecordingPage>("a", log);
        b = std::make_unique<RecordingPage>("b", log);
        // The order of adding fixes the indices that the tests use: a is 0 and b is 1.
        sheet->AddPage(a.get());
        sheet->AddPage(b.get());
    }
    void TearDown() override
    {
        // The sheet was given plain pointers to the pages, so it goes first, while the fixture
        // still owns them.
        delete sheet;
        main->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Declared before the pages and therefore destroyed after them, as they keep a reference to
    // it.
    std::vector<std::string> log;
    wxFrame* main = nullptr;
    KelPropertySheetOnTop* sheet = nullptr;
    std::unique_ptr<RecordingPage> a;
    std::unique_ptr<RecordingPage> b;
};

} // namespace

TEST_F(PropertyPageTest, PagesGetTheirWindowsWhenFirstShown)
{
    a->value = "one";
    b->value = "two";
    EXPECT_FALSE(a->IsCreated());
    // Called before BuildPages(), this selects the page to open with, so a is passed over and
    // never gets a window.
    sheet->SetActivePage(1);
    sheet->BuildPages();
    sheet->Show();
    EXPECT_FALSE(a->IsCreated());
    ASSERT_TRUE(b->IsCreated());
    EXPECT_EQ(b->FindControl(1005), b->Field());
    EXPECT_EQ(b->Field()->GetValue(), "two");
    // The log has no entry from a: choosing the starting page does not activate the first one on
    // the way.
    EXPECT_EQ(log, (std::vector<std::string>{"b init", "b active"}));

    b->Field()->ChangeValue("changed");
    // OK moves the edited text into b's member. Page a has no field to read from, so it must be
    // left out.
    ASSERT_TRUE(sheet->PressOK());
    EXPECT_EQ(b->value, "changed");
    EXPECT_EQ(a->value, "one") << "a page never shown gives back what it was loaded with";
    EXPECT_EQ(sheet->GetReturnCode(), wxID_OK);
    EXPECT_EQ(log.back(), "b ok");
}

TEST_F(PropertyPageTest, ARefusingPageKeepsTheSheetOnItAndOkDoesNothing)
{
    sheet->BuildPages();
    sheet->Show();
    a->refuse = true;
    EXPECT_FALSE(sheet->SetActivePage(1));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    // The refusal comes before the new page is built, so b has no window yet.
    EXPECT_FALSE(b->IsCreated());

    // The user's tab click goes through the book's changing event, which the page vetoes.
    wxBookCtrlEvent changing(wxEVT_BOOKCTRL_PAGE_CHANGING, sheet->GetBookCtrl()->GetId(), 1, 0);
    changing.SetEventObject(sheet->GetBookCtrl());
    sheet->GetBookCtrl()->GetEventHandler()->ProcessEvent(changing);
    EXPECT_FALSE(changing.IsAllowed());

    // OK asks the active page as well, and the refusal leaves the sheet open.
    EXPECT_FALSE(sheet->PressOK());
    EXPECT_TRUE(sheet->IsShown());
    a->refuse = false;
    EXPECT_TRUE(sheet->SetActivePage(1));
    EXPECT_TRUE(b->IsCreated());
    EXPECT_EQ(sheet->GetBookCtrl()->GetSelection(), 1);
    EXPECT_TRUE(sheet->PressOK());
    EXPECT_FALSE(sheet->IsShown());
}

TEST(PropertySheetOnTopCaption, ComesFromTheStringTable)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    auto* sheet = new KelPropertySheetOnTop(20113u, main, 0);
    // The sheet is given the string id 20113 and no caption text, so the title must be the string
    // looked up for it.
    EXPECT_EQ(sheet->GetTitle(), "Color Designation");
    sheet->Destroy();
    main->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST_F(PropertyPageTest, ComingBackToAPageShowsWhatOthersChangedInItsMembers)
{
    a->value = "one";
    sheet->BuildPages();
    sheet->Show();
    ASSERT_TRUE(sheet->SetActivePage(1));
    // Another page switches something of the first one off meanwhile, as the effect pages do.
    a->value = "changed by b";
    // The member was changed after a had been left, when its field already existed. Coming back
    // must therefore load the field again, not only when the window is created.
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(a->Field()->GetValue(), "changed by b");
    sheet->PressCancel();
}

TEST_F(PropertyPageTest, APageThatClosesTheSheetLeavesItsCodeAndTheResultZero)
{
    sheet->BuildPages();
    sheet->Show();
    // The page would refuse to be left, yet the sheet must close. As OnKillActive() logs even a
    // refusal, a count of zero proves that it was not called.
    a->refuse = true;
    sheet->EndWithCloseCode(-5);
    EXPECT_EQ(sheet->GetReturnCode(), 0);
    EXPECT_EQ(sheet->GetCloseCode(), -5);
    EXPECT_FALSE(sheet->IsShown());
    EXPECT_EQ(std::count(log.begin(), log.end(), "a kill"), 0) << "no page is asked";
}

TEST_F(PropertyPageTest, TheSmallIconIsTheWindowsOnceBuilt)
{
    EXPECT_EQ(sheet->GetSmallIconId(), -1);
    wxBitmap picture(16, 16, 24);
    wxIcon icon;
    icon.CopyFromBitmap(picture);
    sheet->SetSmallIcon(1366, icon);
    // Before the build the icon is only remembered; BuildPages() hands it to the window.
    EXPECT_TRUE(sheet->GetIcons().IsEmpty());
    sheet->BuildPages();
    EXPECT_EQ(sheet->GetSmallIconId(), 1366);
    EXPECT_FALSE(sheet->GetIcons().IsEmpty());
}

TEST_F(PropertyPageTest, TheSheetGrowsToALaterPageAndShowsEveryTab)
{
    // Makes b far larger than a, so the sheet has to grow when b is first shown.
    b->fieldSize = wxSize(500, 300);
    RecordingPage c("a tab with a rather long label", log);
    RecordingPage d("and another one just as long", log);
    sheet->AddPage(&c);
    sheet->AddPage(&d);
    sheet->BuildPages();
    sheet->Show();
    wxBookCtrlBase* book = sheet->GetBookCtrl();
    int labels = 0;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        // Adds up the bare text widths. A book wider than that sum has room for the labels side by
        // side.
        labels += book->GetTextExtent(book->GetPageText(i)).x;
    }
    EXPECT_GT(book->GetSize().x, labels);

    const wxSize before = sheet->GetSize();
    ASSERT_TRUE(sheet->SetActivePage(1));
    // Runs pending events before measuring, so that layout work still in the queue is included.
    wxTheApp->ProcessPendingEvents();
    const wxSize wanted = book->GetPage(1)->GetBestSize();
    EXPECT_GE(book->GetSize().x, wanted.x);
    EXPECT_GT(book->GetSize().y, wanted.y); // and the tabs above it
    ASSERT_TRUE(sheet->SetActivePage(0));
    // Going back to the small page must not make the sheet narrower than it was before b was
    // shown.
    EXPECT_GE(sheet->GetSize().x, before.x) << "it never shrinks";
    sheet->PressCancel();
}
