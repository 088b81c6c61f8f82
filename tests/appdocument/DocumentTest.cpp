/*
 * Runs a KelDocument through New, Open, Save and Save As and checks its contents, name, modified
 * flag, messages and view hints after each outcome. The fixture attaches a RecordingView, which
 * logs the hints the document sends, and a message recorder, whose count the view copies at each
 * hint so that tests can tell whether a message came before or after a refresh. Tests clear these
 * logs just before the step they measure, since earlier steps write to the same ones. Files go to
 * temporary folders, and the failure cases compare the document with its state before the call.
 */
#include "app/document/KelDocument.h"
#include "app/document/KelViewHintObject.h"
#include "app/settings/KelAppSettings.h"

#include "core/KelTrack.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "core/document/KelDocumentContent.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"
#include "tests/support/KelTestRegistry.h"
#include "tests/settings/KelTestHome.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/frame.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Records the code of every hint it hears of.
class RecordingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        // A hint that carries no record is logged as code 0, so the two vectors grow together and
        // the same index in both means the same update.
        const KelViewHint* record = KelGetViewHint(hint);
        codes.push_back(record ? record->GetCode() : 0);
        shownBefore.push_back(messages ? messages->Ids().size() : 0);
    }
    std::vector<std::uint32_t> codes;
    // How many messages had been shown when each hint came.
    std::vector<std::size_t> shownBefore;
    // Stays null until the fixture has attached the view to the document; a hint heard before that
    // counts zero messages.
    const KelMessageRecorder* messages = nullptr;
};

class DocumentFixture : public testing::Test {
protected:
    DocumentFixture() : m_edition(kKelEditionGeneric)
    {
        m_document = new KelDocument;
        m_view = new RecordingView;
        m_view->SetDocument(m_document);
        m_view->messages = &m_messages;
    }
    // wxWidgets asks a view whether it may close before deleting it, and that question can reach
    // the document's OnSaveModified. The modified flag is therefore cleared first, so a test may
    // leave unsaved changes behind. This body runs before the members are destroyed, so the
    // manager, recorder and registry still exist while the document goes.
    ~DocumentFixture() override
    {
        // The last view going takes the document with it.
        m_document->Modify(false);
        m_document->DeleteAllViews();
    }

    // Members are built in this order and destroyed in reverse, so the registered content types
    // and the edition are in place before the document is created and outlast it.
    KelTestRegistry m_registry{&KelRegisterDocumentContent};
    KelEditionScope m_edition;
    KelMessageRecorder m_messages;
    wxDocManager m_manager;
    KelDocument* m_document;
    RecordingView* m_view;
};

TEST_F(DocumentFixture, NewDocumentEndsWithAGraphicsTrackAndIsUnmodified)
{
    ASSERT_TRUE(m_document->OnNewDocument());
    KelDataRoot& root = m_document->GetDataRoot();
    ASSERT_EQ(root.GetTrackCount(), 1);
    EXPECT_EQ(root.GetTrack(0)->GetTypeCode(), 0x40000u);
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(m_messages.Ids().empty());
}

TEST_F(DocumentFixture, NewIsRefusedWhileAnEditorHoldsATrack)
{
    ASSERT_TRUE(m_document->OnNewDocument());
    KelDataRoot& root = m_document->GetDataRoot();
    KelTrack* track = root.GetTrack(0);
    track->AddBusy();
    // Sets the flag so that the refused calls can be seen to leave it alone.
    m_document->Modify(true);
    EXPECT_FALSE(m_document->OnNewDocument());
    EXPECT_FALSE(m_document->OnSaveModified());
    // One message for the refused New and one for the refused OnSaveModified: both calls check for
    // a busy track and report it themselves.
    ASSERT_EQ(m_messages.Ids(), (std::vector<std::uint32_t>{20005, 20005}));
    EXPECT_EQ(m_messages.Messages()[0].text, "Editing is underway.  Close all dialog boxes in advance. ");
    EXPECT_EQ(m_messages.Messages()[0].icon, KelMsgIcon::Error);
    // The same pointer as before means the track was kept, not replaced by a new one of the same
    // type.
    EXPECT_EQ(root.GetTrack(0), track);
    EXPECT_TRUE(m_document->IsModified());

    // The document is still modified at this point, yet New goes through without a message: the
    // hold on the track was what blocked it, not the unsaved change.
    track->ReleaseBusy();
    m_messages.Clear();
    EXPECT_TRUE(m_document->OnNewDocument());
    EXPECT_TRUE(m_messages.Ids().empty());
}

TEST_F(DocumentFixture, SaveAsProposesTheTitleCutAtItsFirstSpace)
{
    // The cut comes at the first separator of any kind shown here, not just a space: "x;y z" gives
    // "x" because the semicolon stands before the space. A title with no separator is kept whole,
    // and the extension is added in each case.
    const struct {
        const char* title;
        const char* proposed;
    } cases[] = {{"Untitled doc", "Untitled.kel"}, {"a#b", "a.kel"}, {"plain", "plain.kel"}, {"x;y z", "x.kel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        m_document->SetTitle(c.title);
        EXPECT_EQ(m_document->GetProposedSaveName(), c.proposed);
    }
}

TEST_F(DocumentFixture, SavedDocumentOpensWithItsHints)
{
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    ASSERT_TRUE(m_document->OnNewDocument());
    m_document->GetDataRoot().InsertUIntValue(1234);
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    EXPECT_FALSE(m_document->IsModified());

    // Drops the hints sent by New, so that front and back below refer to the open alone.
    m_view->codes.clear();
    ASSERT_TRUE(m_document->OnOpenDocument(path));
    EXPECT_EQ(m_document->GetDataRoot().GetTimeMarks(), std::vector<std::uint32_t>{1234});
    const std::vector<std::uint32_t>& codes = m_view->codes;
    ASSERT_FALSE(codes.empty());
    // The order is part of the contract: views hear first that the contents were replaced and last
    // that they should redraw, with the changed info somewhere in the list.
    EXPECT_EQ(codes.front(), kKelHintContentsReplaced);
    EXPECT_NE(std::find(codes.begin(), codes.end(), kKelHintContentsInfoChanged), codes.end());
    EXPECT_EQ(codes.back(), kKelHintRefreshAll);
    EXPECT_TRUE(m_messages.Ids().empty());
}

TEST_F(DocumentFixture, AnOpenThatCorrectsABannerTimeWarnsOnceAfterItsRefresh)
{
    KelTempDir dir;
    const std::string path = dir / "banner.kel";
    ASSERT_TRUE(m_document->OnNewDocument());
    KelDataRoot& root = m_document->GetDataRoot();
    KelTrack* track = root.FindTrackOfType(0x40000);
    ASSERT_NE(track, nullptr);
    auto* block = new KelGraphicsBlock(&root, track, 1000, 3000);
    auto* event = new KelBitmapEvent(&root, block);
    KelBannerRecord banner;
    // 50 lies outside the block, which was built with 1000 and 3000. Saving writes the value as it
    // is; the correction and its warning belong to the open.
    banner.time = 50;
    event->SetBannerRecord(banner);
    block->InsertEventSorted(event, false, false);
    track->InsertEntrySorted(block, false);
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    m_messages.Clear();

    m_view->codes.clear();
    m_view->shownBefore.clear();
    ASSERT_TRUE(m_document->OnOpenDocument(path));
    ASSERT_EQ(m_messages.Ids(), std::vector<std::uint32_t>{25049});
    EXPECT_EQ(m_messages.Messages()[0].icon, KelMsgIcon::Warning);
    ASSERT_FALSE(m_view->codes.empty());
    EXPECT_EQ(m_view->codes.back(), kKelHintRefreshAll);
    // No message had been shown when the last hint came, so the view is refreshed before the
    // warning appears.
    EXPECT_EQ(m_view->shownBefore.back(), 0u);

    // The next open starts without the warning of the last.
    ASSERT_TRUE(m_document->OnNewDocument());
    // Overwrites the same path with a document that has no banner, so a warning after the next
    // open could only be left over from the previous one.
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    m_messages.Clear();
    ASSERT_TRUE(m_document->OnOpenDocument(path));
    EXPECT_TRUE(m_messages.Ids().empty());
}

TEST_F(DocumentFixture, ReadOnlyDocumentIsNotReplacedAndStaysModified)
{
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    ASSERT_TRUE(m_document->OnNewDocument());
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    const std::string saved = KelTempDir::ReadBytes(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // A change in memory makes the document differ from the file, so the byte comparison below
    // would notice if the refused save had written anything.
    m_document->GetDataRoot().InsertUIntValue(9);
    m_document->Modify(true);
    EXPECT_FALSE(m_document->OnSaveDocument(path));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_messages.Ids(), std::vector<std::uint32_t>{25048});
    EXPECT_EQ(KelTempDir::ReadBytes(path), saved);
    // The folder itself is still writable, so this also checks that the failed save leaves no
    // extra file beside the original.
    EXPECT_EQ(KelTempDir::Names(dir.Path()), std::vector<std::string>{"song.kel"});
}

TEST_F(DocumentFixture, FailedOpenKeepsTheDocumentItsNameAndWhetherItWasModified)
{
    KelTempDir dir;
    const std::string kept = dir / "kept.kel";
    const std::string path = dir / "broken.kel";
    KelTempDir::WriteBytes(path, "VOSX\x11");
    ASSERT_TRUE(m_document->OnNewDocument());
    m_document->GetDataRoot().InsertUIntValue(5);
    ASSERT_TRUE(m_document->OnSaveDocument(kept));
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        // Reopening the good file at the start of each pass brings the marks back to {5}, so the
        // second pass does not depend on what the first left behind.
        ASSERT_TRUE(m_document->OnOpenDocument(kept));
        EXPECT_EQ(m_document->GetUserReadableName(), "kept.kel") << "an open names the document";
        std::vector<std::uint32_t> marks = {5};
        if (modified) {
            // The mark 7 exists in memory and not in kept.kel. Finding it after the failed open
            // shows that the contents were really preserved, and not read again from the saved
            // file.
            m_document->GetDataRoot().InsertUIntValue(7);
            m_document->Modify(true);
            marks.push_back(7);
        }
        m_messages.Clear();

        EXPECT_FALSE(m_document->OnOpenDocument(path));
        EXPECT_EQ(m_messages.Ids(), std::vector<std::uint32_t>{25010});
        KelDataRoot& root = m_document->GetDataRoot();
        EXPECT_EQ(root.GetTimeMarks(), marks) << "the contents as they were";
        ASSERT_EQ(root.GetTrackCount(), 1);
        EXPECT_EQ(root.GetTrack(0)->GetTypeCode(), 0x40000u);
        EXPECT_EQ(m_document->GetFilename(), kept);
        EXPECT_EQ(m_document->GetUserReadableName(), "kept.kel");
        EXPECT_EQ(m_document->IsModified(), modified);
    }
}

TEST_F(DocumentFixture, SaveAsStartsInTheDocumentsFolderElseTheLastOneAndNamesTheSavedFile)
{
    KelTestHome home;
    KelTempDir::WriteBytes(home / "program/EN/Vosk.ini", "[Setting]\r\n");
    KelAppSettings settings(home / "data-in", home / "program");
    settings.SetEdition(16);
    KelTempDir dir;
    settings.SetLastFolder(dir.Path());
    KelDocument::SetFolderSettings(&settings);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame");
    m_view->SetFrame(frame);
    std::vector<KelSaveDialogSpec> shown;
    wxString answer = wxString::FromUTF8(dir / "first");
    // The runner stands in for the dialog: it keeps a copy of each request and returns answer.
    // Since answer is captured by reference, assigning to it later changes what the next Save As
    // gets, and an empty string acts as Cancel.
    KelDocument::SetSaveDialogRunner([&](const KelSaveDialogSpec& spec) {
        shown.push_back(spec);
        return answer;
    });

    ASSERT_TRUE(m_document->OnNewDocument());
    m_document->SetTitle("Untitled song");
    ASSERT_TRUE(m_document->SaveAs());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save As");
    EXPECT_EQ(shown[0].folder, wxString::FromUTF8(dir.Path())) << "no folder of its own: the last one";
    EXPECT_EQ(shown[0].name, "Untitled.kel");
    EXPECT_EQ(shown[0].filter, KelDocument::GetFileFilter(false));
    EXPECT_EQ(shown[0].filter, "VOSK Files (*.kel)|*.kel|All Files (*.*)|*");
    EXPECT_EQ(m_document->GetFilename(), wxString::FromUTF8(dir / "first.kel")) << "the extension added";
    EXPECT_EQ(m_document->GetUserReadableName(), "first.kel");
    EXPECT_TRUE(frame->GetTitle().StartsWith("first.kel")) << frame->GetTitle();

    // The second Save As starts where the document is now, with its name.
    KelTempDir other;
    // Points the last folder somewhere else, so the next check can tell the two sources apart: the
    // document's own folder has to win over the last one used.
    settings.SetLastFolder(other.Path());
    answer = wxString::FromUTF8(other / "second.kel");
    ASSERT_TRUE(m_document->SaveAs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].folder, wxString::FromUTF8(dir.Path()));
    EXPECT_EQ(shown[1].name, "first.kel");
    EXPECT_TRUE(frame->GetTitle().StartsWith("second.kel")) << frame->GetTitle();
    EXPECT_EQ(settings.GetLastFolder(), other.Path()) << "the chosen folder is the last one";

    m_document->SetVer2Format(true);
    EXPECT_EQ(m_document->BuildSaveDialog().filter, "VOSK Ver.2 Files (*.kel)|*.kel|All Files (*.*)|*");
    m_document->SetVer2Format(false);

    // Cancel saves nothing and keeps the name.
    answer.clear();
    EXPECT_FALSE(m_document->SaveAs());
    EXPECT_EQ(m_document->GetUserReadableName(), "second.kel");

    // The runner and the settings are shared by the class and refer to locals of this test, so
    // both are reset before those locals go out of scope.
    KelDocument::SetSaveDialogRunner(nullptr);
    KelDocument::SetFolderSettings(nullptr);
    // The view lives on until the fixture is torn down, so it lets go of the frame before the
    // frame is destroyed.
    m_view->SetFrame(nullptr);
    frame->Destroy();
}

} // namespace
