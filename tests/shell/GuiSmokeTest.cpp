/*
 * Opens a real wxFrame, and checks that a failed wxWidgets assertion surfaces as an exception.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(GuiSmoke, FrameOpensWithItsTitle)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "VOSK");
    frame->Show();
    EXPECT_EQ(frame->GetTitle(), "VOSK");
    frame->Destroy();
}

TEST(GuiSmoke, WxAssertFailsTheTest)
{
    EXPECT_ANY_THROW(wxFAIL_MSG("expected"));
}
