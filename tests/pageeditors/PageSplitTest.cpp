// Holding the button for a second on a text event splits it where it was held.
#include "PageTestSupport.h"

#include "core/font/KelFont.h"

namespace {

class PageSplitTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        block = AddBlock(0, 5000);
        text = AddText(block, "ABCDEF", 10, 20);
        Open(100);
        ASSERT_NE(text->GetFont(), nullptr);
        half = text->GetFont()->GetCellSize().cx / 2;
        ASSERT_GT(half, 0);
        left = text->GetDisplayRect().left;
        top = text->GetDisplayRect().top + 1;
    }
    // Presses at a page offset from the text's left edge, and the hold timer runs out.
    void Hold(int dx, const wxPoint& moveBy = wxPoint())
    {
        const wxPoint at = At(left + dx, top);
        view->PressLeft(0, at);
        ASSERT_TRUE(view->IsSplitTimerRunning());
        if (moveBy != wxPoint()) {
            view->MoveMouse(at + moveBy);
        }
        view->HoldTimerFired();
        view->ReleaseLeft(at + moveBy);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const KelEvent* event : block->GetEvents()) {
            texts.push_back(dynamic_cast<const KelTextEvent&>(*event).GetTextString());
        }
        return texts;
    }

    KelGraphicsBlock* block = nullptr;
    KelTextEvent* text = nullptr;
    int half = 0;
    int left = 0;
    int top = 0;
};

TEST_F(PageSplitTest, HoldingOnTheThirdCharacterSplitsBeforeItInOneStep)
{
    const std::size_t steps = root.GetGroupCount(kKelUndoStack);
    Hold(2 * half + 1);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"AB", "CDEF"}));
    const auto* second = dynamic_cast<const KelTextEvent*>(block->GetEvents().back());
    EXPECT_EQ(second->GetDisplayRect().left, left + 2 * half + 1);
    EXPECT_EQ(text->GetDisplayRect().left, left) << "the first part stays where the text was";
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), steps + 1);
    EXPECT_TRUE(text->IsSelected());
    // An Undo made elsewhere replaces the block's events: the page lists and draws the new ones.
    root.Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ABCDEF"}));
    while (view->IsRepaintPending()) {
        wxTheApp->Yield(true);
    }
    view->Refresh(false);
    view->FlushBuffer();
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{block->GetEvents().front()}));
}

TEST_F(PageSplitTest, NothingSplitsOnTheFirstCharacterOrAfterTheButtonMoved)
{
    Hold(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ABCDEF"})) << "the first part would be empty";
    Hold(2 * half + 1, wxPoint(1, 0));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ABCDEF"})) << "a one-pixel move is a drag";
}

} // namespace
