// The Contents Information sheet over stand-in pages: the page classes by edition, the save order on OK
// and what each saved value changes; Cancel changes nothing.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/mainframe/KelContentsInfoPages.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsTrack.h"

#include <wx/panel.h>

namespace {

// File-wide because the pages are made by registered factories and the tests keep no pointer to
// them. All pages write into the one list, which is what makes the order between pages comparable.
std::vector<std::string> g_log;

// A page that records its calls; its Save changes the value the page owns.
class StandInPage final : public KelContentsInfoPage {
public:
    // The panel is a child of the book, which destroys it, so the page keeps only a plain pointer.
    StandInPage(wxWindow* book, std::string name) : m_window(new wxPanel(book)), m_name(std::move(name)) {}
    wxWindow* GetWindow() override { return m_window; }
    wxString GetTitle() const override { return m_name; }
    void Load(const KelContentsSheetData&) override { g_log.push_back("load " + m_name); }
    void Save(KelContentsSheetData& data) override
    {
        g_log.push_back("save " + m_name);
        // The name decides which value changes, so each saved value can be traced to its page: a
        // "Quor" name sets the file name, a "PageRS" name (RS, RS2, RSARVO) the area size, and OD
        // the left origin. TIV5 matches nothing and only logs.
        if (m_name.find("Quor") != std::string::npos) {
            data.info.importedFileName = "from the sheet";
        } else if (m_name.find("PageRS") != std::string::npos) {
            data.areaSize = {120, 140};
        } else if (m_name == "KelContentsInfoPageOD") {
            data.origin.left = 7;
        }
    }
    void LinkRenderingSizePage(KelContentsInfoPage* page) override
    {
        // The unchecked cast holds because RegisterAll registers no other page class under these
        // names.
        g_log.push_back("link " + m_name + " to " + static_cast<StandInPage*>(page)->m_name);
    }

private:
    wxWindow* m_window;
    std::string m_name;
};

const char* const kAllPages[] = {"KelContentsInfoPageQuorGSM",   "KelContentsInfoPageQuorARVO",
                                 "KelContentsInfoPageQuorZandrel", "KelContentsInfoPageQuorKR",
                                 "KelContentsInfoPageQuorMARIVO", "KelContentsInfoPageRS",
                                 "KelContentsInfoPageRS2",        "KelContentsInfoPageRSARVO",
                                 "KelContentsInfoPageOD",         "KelContentsInfoPageTIV5"};

class FrameContentsTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        g_log.clear();
        // Stands in for the modal loop, so no one has to press a button. It reads the answer when
        // the sheet runs, so a test may still change it after SetUp.
        context.runModal = [this](wxDialog& dialog) {
            sheetTitle = dialog.GetTitle().utf8_string();
            return answer;
        };
    }
    void TearDown() override
    {
        // The registry is static and outlives the fixture. Pages left in it would make the command
        // enabled at the start of a later test that expects it grey.
        for (const char* name : kAllPages) {
            KelContentsInfoPages::Unregister(name);
        }
        FrameCommandsTest::TearDown();
    }
    void RegisterAll()
    {
        for (const char* name : kAllPages) {
            // The name is captured as a pointer to a string literal, which stays valid when the
            // factory runs long after this loop.
            KelContentsInfoPages::Register(name, [name](wxWindow* book) { return std::make_unique<StandInPage>(book, name); });
        }
    }
    int answer = wxID_OK;
    std::string sheetTitle;
};

TEST_F(FrameContentsTest, TheEditionChoosesThePages)
{
    struct Case {
        int edition;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {16, "KelContentsInfoPageQuorGSM", "KelContentsInfoPageRS2"},
        {64, "KelContentsInfoPageQuorGSM", "KelContentsInfoPageRS2"},
        {33, "KelContentsInfoPageQuorARVO", "KelContentsInfoPageRSARVO"},
        {35, "KelContentsInfoPageQuorZandrel", "KelContentsInfoPageRS"},
        {48, "KelContentsInfoPageQuorKR", "KelContentsInfoPageRS2"},
        {34, "KelContentsInfoPageQuorMARIVO", "KelContentsInfoPageRS"},
    };
    // Only the first two pages vary with the edition; the last two must be the same in every case.
    // The edition is printed on failure because several cases share a page.
    for (const Case& c : cases) {
        const auto pages = KelContentsPageClasses(c.edition);
        EXPECT_STREQ(pages[0], c.first) << c.edition;
        EXPECT_STREQ(pages[1], c.second) << c.edition;
        EXPECT_STREQ(pages[2], "KelContentsInfoPageOD");
        EXPECT_STREQ(pages[3], "KelContentsInfoPageTIV5");
    }
}

TEST_F(FrameContentsTest, GreyUntilThePagesExistThenSavedInOrderOnOk)
{
    KelDataAccessor(root).EnsureGraphicsTrack();
    Open();
    // The graphics track is already there, so registering the pages is the only change between
    // this check and the next.
    EXPECT_FALSE(Enabled(kCmdContentsInformation));
    RegisterAll();
    ASSERT_TRUE(Enabled(kCmdContentsInformation));
    Command(kCmdContentsInformation);
    EXPECT_EQ(sheetTitle, "Contents Information");
    // Comparing the whole list also catches extra calls. The link must come before the first load,
    // and all loads before the first save.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "link KelContentsInfoPageOD to KelContentsInfoPageRS2",
                         "load KelContentsInfoPageQuorGSM", "load KelContentsInfoPageRS2",
                         "load KelContentsInfoPageOD", "load KelContentsInfoPageTIV5",
                         "save KelContentsInfoPageQuorGSM", "save KelContentsInfoPageRS2",
                         "save KelContentsInfoPageOD", "save KelContentsInfoPageTIV5"}));
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    EXPECT_EQ(info.importedFileName, "from the sheet");
    auto* graphics = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    EXPECT_EQ(graphics->GetAreaSize(), (KelSize{120, 140}));
    EXPECT_EQ(graphics->GetOriginDesignation().left, 7);
    EXPECT_EQ(settings->ReadIniInt("Block Edit Window", "DrawOdGuideline", -1), 1);
}

TEST_F(FrameContentsTest, CancelChangesNothing)
{
    KelDataAccessor(root).EnsureGraphicsTrack();
    RegisterAll();
    Open();
    answer = wxID_CANCEL;
    auto* graphics = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    // Read before the command runs, so the test does not depend on what size a new track starts
    // with.
    const KelSize area = graphics->GetAreaSize();
    Command(kCmdContentsInformation);
    // Counts only entries that begin with "save", since loading the pages is allowed even when the
    // sheet is cancelled.
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("save", 0) == 0; }), 0);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    EXPECT_EQ(info.importedFileName, "");
    EXPECT_EQ(graphics->GetAreaSize(), area);
    // The fallback comes back, so the key was never written.
    EXPECT_EQ(settings->ReadIniInt("Block Edit Window", "DrawOdGuideline", -1), -1);
}

} // namespace
