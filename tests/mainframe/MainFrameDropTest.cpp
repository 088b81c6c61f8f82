// Files dropped on the main window: ignored while the splash is up or an editor holds a track; a file
// on a pane must be one of the known kinds and hold bytes; a document opens; other files are refused.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/dialogs/KelSplashWnd.h"
#include "app/document/KelDocument.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "graphics/KelBlock.h"
#include "tests/graphics/BlockEditSinks.h"
#include "tests/support/KelProgramSinkStandIn.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelGraphicsPaneItems.h"
#include "views/graphics/pane/KelTimeRulerPane.h"
#include "views/sound/KelTrackChartView.h"

#include <functional>
#include <memory>

namespace {

class FrameDropTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        context.openDocument = [this](const wxString& path) { opened.push_back(path.utf8_string()); };
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_home / name;
        KelTempDir::WriteBytes(path, bytes);
        return path;
    }
    // A point on the information pane (1,0), which gives no drop time, in the frame's client coordinates.
    wxPoint OnPane() const
    {
        const wxRect pane = frame->GetPane10()->GetScreenRect();
        return frame->ScreenToClient(pane.GetPosition() + wxPoint(pane.width / 2, pane.height / 2));
    }
    std::vector<std::string> opened;
};

// A point in the middle of the pane, in the frame's client coordinates.
wxPoint MiddleOf(const CMainFrame& frame, const wxWindow& pane)
{
    const wxRect rect = pane.GetScreenRect();
    return frame.ScreenToClient(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
}

// The document's one view besides the panes, so that the document manager has a current document.
class DropDocumentView : public wxView {
public:
    void OnDraw(wxDC*) override {}
};

// The program as the data accessor asks it: the new-event dialog answered with text events.
class DropProgramSink : public KelProgramSinkStandIn {
public:
    int SelectNewEventKind(void*, int mode) override
    {
        modes.push_back(mode);
        return 0;
    }
    std::vector<int> modes;
};

TEST_F(FrameDropTest, FilesOnAPaneMustBeOfAKnownKindAndHoldBytes)
{
    Open();
    struct Case {
        const char* name;
        const char* bytes;
        std::vector<std::uint32_t> messages;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"empty.mmf", "", {25014}, {}},
        {"EMPTY.MMF", "", {25014}, {}},
        {"picture.txt", "text", {25014}, {}},
        {"song.kel", "KEL", {}, {"song.kel"}},
        {"Song.KEL", "KEL", {}, {"Song.KEL"}},
        // A QUOR file holds bytes but has no reader yet; an AAC file outside board mode is not taken.
        {"tune.mmf", "MMMD", {25010}, {}},
        {"tune.M4A", "....", {25010}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        opened.clear();
        frame->DropFile(wxString::FromUTF8(File(c.name, c.bytes)), OnPane());
        EXPECT_EQ(messages, c.messages);
        std::vector<std::string> names;
        for (const std::string& path : opened) {
            names.push_back(std::filesystem::path(path).filename().string());
        }
        EXPECT_EQ(names, c.opened);
    }
}

TEST_F(FrameDropTest, OutsideThePanesAKnownKindIsNotCheckedForBytes)
{
    Open();
    frame->DropFile(wxString::FromUTF8(File("empty.kel", "")), wxPoint(-20, -20));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened.size(), 1u);
    frame->DropFile(wxString::FromUTF8(File("notes.doc", "x")), wxPoint(-20, -20));
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25010});
}

TEST_F(FrameDropTest, DropsAreIgnoredWhileTheSplashIsUpOrAnEditorHoldsATrack)
{
    Open();
    const std::string doc = File("song.kel", "KEL");
    KelTrack* track = AddTrack();
    track->AddBusy();
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    track->ReleaseBusy();
    EXPECT_TRUE(opened.empty());

    KelSplashWnd::SetEnabled(true);
    KelSplashWnd::SetPictureLoader([](int) { return wxBitmap(8, 8); });
    KelSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(KelSplashWnd::Current(), nullptr);
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    EXPECT_TRUE(opened.empty());
    KelSplashWnd::Current()->Destroy();
    KelSplashWnd::SetPictureLoader(nullptr);
    wxTheApp->ProcessPendingEvents();
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameDropTest, TheDropEventReachesTheFrameWithItsFirstFileOnly)
{
    Open();
    // The event owns its list of names.
    auto* files = new wxString[2]{wxString::FromUTF8(File("a.kel", "KEL")), wxString::FromUTF8(File("b.kel", "KEL"))};
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
    drop.m_pos = OnPane();
    frame->GetEventHandler()->ProcessEvent(drop);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "a.kel");
}

TEST_F(FrameDropTest, AFileOnTheGraphicsViewOrTheChartLandsAtTheTimeUnderThePointer)
{
    DropProgramSink program;
    RecordingEditSink sheets; // the new events' property sheets, answered OK
    auto* document = new KelDocument;
    (new DropDocumentView)->SetDocument(document);
    manager.AddDocument(document);
    ASSERT_TRUE(document->OnNewDocument());
    KelDataRoot& docRoot = document->GetDataRoot();
    context.dataRoot = [&docRoot] { return &docRoot; };
    Open();
    // Also when an assertion ends the test early: a modified document would ask to be saved.
    const std::unique_ptr<KelDocument, std::function<void(KelDocument*)>> closeAtEnd(document, [this](KelDocument* doc) {
        delete frame;
        frame = nullptr;
        wxTheApp->ProcessPendingEvents();
        doc->Modify(false);
        doc->DeleteAllViews();
    });
    // The slot takes the current document when idle.
    wxIdleEvent idle;
    frame->GetPane01()->ProcessWindowEvent(idle);
    KelGraphicsTrackView* view = KelGetGraphicsTrackView(frame->GetPane01());
    ASSERT_NE(view, nullptr);
    view->SetCurrentTime(9000); // the time cursor stands elsewhere: the pointer decides
    // A point of the track pane, in the frame's client coordinates.
    const auto onTrack = [&](std::int64_t time, int paneY) {
        const wxPoint client(view->TimeToPixel(time) + KelGraphicsTrackView::kOriginX - view->GetScrollPosition().x,
                             paneY + KelTimeRulerPane::kHeight - view->GetScrollPosition().y);
        return frame->ScreenToClient(view->ClientToScreen(client));
    };

    frame->DropFile(wxString::FromUTF8(File("words.txt", "hello\n")), onTrack(3000, 60));
    EXPECT_TRUE(messages.empty()) << "a drop with a time is not checked for its kind";
    EXPECT_EQ(program.modes, std::vector<int>{1}) << "the text kinds offered";
    const KelTrack* graphics = docRoot.FindTrackOfType(kKelTrackTypeGraphics);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->GetEntryCount(), 1);
    const auto* block = dynamic_cast<const KelBlock*>(graphics->GetEntries().front());
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(static_cast<double>(block->GetStartTime()), 3000.0, 100.0) << "the time under the pointer";
    EXPECT_EQ(block->GetEventCount(), 1);
    EXPECT_EQ(view->GetCurrentTime(), block->GetStartTime()) << "the cursor goes to the drop";

    // Dropped on that block's row, the next file joins the block instead of making one.
    view->Update();
    const KelBlockRow* row = view->GetTrackPane()->FindBlockRow(block);
    ASSERT_NE(row, nullptr);
    const KelRowRect rect = row->GetRect();
    frame->DropFile(wxString::FromUTF8(File("more.txt", "again\n")),
                    onTrack(block->GetStartTime() + 500, (rect.top + rect.bottom) / 2));
    EXPECT_EQ(graphics->GetEntryCount(), 1);
    EXPECT_EQ(block->GetEventCount(), 2);

    // On the track chart the time under the pointer counts too: a block of its own there.
    auto* chart = KelGetTrackChartView(frame->GetPane11());
    ASSERT_NE(chart, nullptr);
    const wxPoint onChart(chart->GetClientSize().x / 2, 5);
    const std::int64_t chartTime = chart->TimeFromPoint(onChart.x, onChart.y);
    ASSERT_GT(chartTime, block->GetStartTime() + 3000) << "a time apart from the first block";
    frame->DropFile(wxString::FromUTF8(File("other.txt", "x\n")), frame->ScreenToClient(chart->ClientToScreen(onChart)));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(graphics->GetEntryCount(), 2);
    const auto* second = dynamic_cast<const KelBlock*>(graphics->GetEntries().back());
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(static_cast<double>(second->GetStartTime()), static_cast<double>(chartTime), 100.0);
    EXPECT_EQ(sheets.sheets, 3) << "each new event's property sheet";
}

} // namespace
