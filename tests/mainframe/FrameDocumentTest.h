#pragma once
// The main window over documents of a document template with a plain view, as the program makes them:
// the panes follow the current document.

#include "FrameTestSupport.h"

#include "DocumentTestSupport.h"
#include "app/document/KelDocument.h"

#include <wx/docview.h>

class KelFrameTestView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(KelFrameTestView);
};

class FrameDocumentTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        KelDocument::SetEnvironment(&environment);
        new wxDocTemplate(&manager, "KEL", "*.kel", "", "kel", "KelDocument", "KelFrameTestView",
                          CLASSINFO(KelDocument), CLASSINFO(KelFrameTestView));
    }
    void TearDown() override
    {
        for (wxDocument* doc : manager.GetDocumentsVector())
            doc->Modify(false);
        manager.CloseDocuments(true);
        FrameCommandsTest::TearDown();
        KelDocument::SetEnvironment(nullptr);
    }
    KelDocument* NewDocument()
    {
        auto* doc = dynamic_cast<KelDocument*>(manager.CreateDocument("", wxDOC_NEW));
        EXPECT_NE(doc, nullptr);
        return doc;
    }

    MemoryEnvironment environment;
};
