/*
 * Checks that a KelDocManager keeps one document for the whole run: New and Open return the same
 * object with its contents reset or replaced, instead of adding a second. A wxDocTemplate ties
 * KelDocument to a bare test view, and the manager creates both through their wxWidgets class
 * information. The environment is installed before the manager exists and removed after it is
 * gone.
 */
#include "app/base/KelDocManager.h"
#include "app/document/KelDocument.h"

#include "DocumentTestSupport.h"
#include "core/document/KelDocumentContent.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/docview.h>

// The view the template makes for the one document.
class KelOneDocumentTestView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(KelOneDocumentTestView);
};
// The template creates the view from its class information, which needs this registration and a
// default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(KelOneDocumentTestView, wxView);

namespace {

TEST(OneDocument, NewAndOpenResetTheDocumentOfTheRun)
{
    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    MemoryEnvironment environment;
    environment.editionDir = dir.Path();
    KelDocument::SetEnvironment(&environment);
    {
        KelDocManager manager;
        // The template registers itself with the manager, which owns it and deletes it.
        new wxDocTemplate(&manager, "KEL", "*.kel", "", "kel", "KelDocument", "KelOneDocumentTestView",
                          CLASSINFO(KelDocument), CLASSINFO(KelOneDocumentTestView));
        auto* first = dynamic_cast<KelDocument*>(manager.CreateDocument("", wxDOC_NEW));
        ASSERT_NE(first, nullptr);
        // The saved bytes of a fresh document serve as the reference: after the next New the bytes
        // must match exactly, not just the marks.
        const std::vector<std::uint8_t> once = Save(first->GetDataRoot());

        // A change that the next New must drop.
        first->GetDataRoot().InsertUIntValue(500);
        // Marks the change as saved, so the following New has no unsaved work to ask about.
        first->Modify(false);
        EXPECT_EQ(manager.CreateDocument("", wxDOC_NEW), first);
        EXPECT_EQ(manager.GetDocumentsVector().size(), 1u);
        EXPECT_TRUE(first->GetDataRoot().GetTimeMarks().empty());
        EXPECT_EQ(Save(first->GetDataRoot()), once);

        const std::string path = dir / "song.kel";
        first->GetDataRoot().InsertUIntValue(1234);
        ASSERT_TRUE(first->OnSaveDocument(path));
        EXPECT_EQ(manager.CreateDocument("", wxDOC_NEW), first);
        EXPECT_EQ(manager.CreateDocument(path, wxDOC_SILENT), first);
        EXPECT_EQ(manager.GetDocumentsVector().size(), 1u);
        EXPECT_EQ(first->GetDataRoot().GetTimeMarks(), std::vector<std::uint32_t>{1234});

        first->Modify(false);
        // Closes the document while the manager and the environment still exist.
        manager.CloseDocuments(true);
    }
    KelDocument::SetEnvironment(nullptr);
    EXPECT_TRUE(messages.Ids().empty());
}

} // namespace
