// The event clipboard data between two running copies: events copied on the page of this process paste
// on the page of a second process started by the test under the same display.
#include "PageTestSupport.h"

#include "editors/page/KelClipboardFormats.h"
#include "editors/page/KelWxModelClipboard.h"

#include <wx/utils.h>

#include <unistd.h>

#include <cstdio>

namespace {

class PageClipboardTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(formats.Register());
        registry->SetClipboard(&shared);
        block = AddBlock(0, 5000);
    }

    KelClipboardFormats formats;
    KelWxModelClipboard shared{formats};
    KelGraphicsBlock* block = nullptr;
};

// Run by the test below as the second process: pastes the clipboard's events into its own document and
// prints their texts.
TEST_F(PageClipboardTest, PasterPastesWhatTheOtherProcessCopied)
{
    if (!wxGetEnv("VOSK_PAGE_CLIPBOARD_PASTER", nullptr)) {
        GTEST_SKIP() << "only as the second process of a clipboard test";
    }
    Open(100);
    view->SetTargetBlock(block);
    ASSERT_EQ(shared.GetAvailableFormats(), KelModelClipboard::kEvent);
    ASSERT_TRUE(view->IsCommandEnabled(57637));
    view->RunCommand(57637);
    for (const KelEvent* event : block->GetEvents()) {
        if (const auto* text = dynamic_cast<const KelTextEvent*>(event)) {
            std::printf("PASTED:%s:%d\n", text->GetTextString().c_str(), text->GetCoordinates().y);
        }
    }
}

TEST_F(PageClipboardTest, ABlobCopiedHerePastesInASecondProcess)
{
    AddText(block, "One", 10, 10);
    AddText(block, "Two", 10, 40);
    Open(100);
    view->SetTargetBlock(block);
    view->RunCommand(57642);
    ASSERT_TRUE(view->IsCommandEnabled(57634));
    view->RunCommand(57634);
    ASSERT_EQ(shared.GetAvailableFormats(), KelModelClipboard::kEvent);

    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["VOSK_PAGE_CLIPBOARD_PASTER"] = "1";
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    wxArrayString output;
    wxArrayString errors;
    // The second process asks this one for the selection while this one waits in its loop.
    wxExecute(
        wxString::Format("%s --gtest_filter=PageClipboardTest.PasterPastesWhatTheOtherProcessCopied", path),
        output, errors, wxEXEC_SYNC, &env);
    std::vector<std::string> pasted;
    for (const wxString& line : output) {
        if (line.StartsWith("PASTED:")) {
            pasted.push_back(line.Mid(7).utf8_string());
        }
    }
    EXPECT_EQ(pasted, (std::vector<std::string>{"One:10", "Two:40"}));
}

} // namespace
