// Composition through the desktop's input method: keys go through the X server (XTest), so GTK's simple
// input method sees them as it sees the keyboard's.
#include "app/controls/CEditEx2.h"
#include "app/textedit/KelEventTextEdit.h"
#include "core/KelEdition.h"
#include "core/font/KelFontManager.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelHexText.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>

namespace {

// Before the toolkit starts.
const bool kSimpleInputMethod = setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1) == 0;

// Each test gets its own dialog, already shown, with one KelEventTextEdit and one CEditEx2 in it.
// Focus has to come before Type or CodePointEntry, because the simulated keys go to whichever
// window holds the X input focus. The two counters rely on command events travelling up from the
// controls to the dialog.
class CompositionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body but still runs TearDown, where deleting the null
        // dialog does nothing.
        ASSERT_TRUE(kSimpleInputMethod);
        fonts.InitStandardFont();
        dialog = new wxDialog(nullptr, wxID_ANY, "Text", wxPoint(0, 0), wxSize(420, 260));
        edit = new KelEventTextEdit(dialog, 1005, wxPoint(10, 10), wxSize(300, 120));
        edit->SetFontManager(&fonts);
        field = new CEditEx2(dialog, 1006, "", wxPoint(10, 150), wxSize(200, -1));
        dialog->Bind(KEL_EVT_TEXTEDIT_ESCAPE, [this](wxCommandEvent&) { ++escapes; });
        // Text events of the other child controls reach the dialog too, so the sender is compared
        // and only those of edit count.
        dialog->Bind(wxEVT_TEXT,
                     [this](wxCommandEvent& e) { changes += e.GetEventObject() == edit ? 1 : 0; });
        dialog->Show();
        dialog->Raise();
        WaitFor([this] { return dialog->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        delete dialog; // now: the control gives its font back to the manager of this fixture
        wxTheApp->ProcessPendingEvents();
    }
    // Runs the loop until the condition holds or a second passes.
    static bool WaitFor(const std::function<bool()>& done)
    {
        wxStopWatch clock;
        while (!done() && clock.Time() < 1000) {
            wxYield();
            wxMilliSleep(5);
        }
        // Handles what arrived since the last check, then evaluates the condition once more for
        // the result. The condition thus runs several times and must have no side effects.
        wxYield();
        return done();
    }
    void Focus(wxWindow* w)
    {
        // Other tests may share the display: the dialog takes the X input focus itself (raising it
        // focuses it where no window manager runs) and the pointer stands over it.
        dialog->Raise();
        sim.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(4, 4));
        wxYield();
        w->SetFocus();
        WaitFor([w] { return wxWindow::FindFocus() == w; });
    }
    void Type(int key, int modifiers = wxMOD_NONE)
    {
        sim.Char(key, modifiers);
        wxYield();
    }
    void CodePointEntry(const char* digits)
    {
        // Ctrl+Shift+U opens GTK's entry of a character by its hexadecimal code point. The digits
        // only extend the composition, so the caller has to end it: Space or Enter commits, Esc
        // cancels.
        Type('u', wxMOD_CONTROL | wxMOD_SHIFT);
        for (const char* d = digits; *d; ++d) {
            Type(*d);
        }
        wxYield();
    }

    // Declared before fonts, so it is constructed before the font manager and destroyed after it.
    KelEditionScope edition{kKelEditionPellinor};
    KelFontManager fonts;
    wxUIActionSimulator sim;
    wxDialog* dialog = nullptr;
    KelEventTextEdit* edit = nullptr;
    CEditEx2* field = nullptr;
    int escapes = 0;
    int changes = 0;
};

} // namespace

TEST_F(CompositionTest, ShowsAtTheCaretThenEscCancelsAndSpaceCommitsInTheCodePage)
{
    edit->SetText("ab");
    Focus(edit);
    edit->HandleKey(WXK_END, false, false);
    wxTheApp->ProcessPendingEvents();
    // Pending events were delivered just before, so a change reported for SetText is not counted
    // below.
    changes = 0;
    CodePointEntry("3042");
    ASSERT_TRUE(WaitFor([this] { return edit->GetComposition() == "u3042"; })) << edit->GetComposition();
    EXPECT_TRUE(edit->IsComposing());
    EXPECT_EQ(edit->GetText(), "ab");
    // End put the caret behind both characters, so its cell is the third one, index 2. Scroll and
    // margin turn the cell's corner into the point expected for the composition.
    const KelRect caretCell = edit->GetCells()[2].rect;
    EXPECT_EQ(edit->GetCompositionPoint(), wxPoint(caretCell.left + edit->GetScrollX() + edit->GetMarginX(),
                                                   caretCell.top + edit->GetScrollY() + edit->GetMarginY()));

    Type(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([this] { return !edit->IsComposing(); }));
    EXPECT_EQ(edit->GetText(), "ab");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(escapes, 0) << "Esc went to the input method only";
    EXPECT_EQ(changes, 0);

    CodePointEntry("3042");
    Type(' ');
    EXPECT_TRUE(WaitFor([this] { return edit->GetText().size() == 4; }));
    EXPECT_FALSE(edit->IsComposing());
    // The new character takes two bytes, 82 A0, which makes the size of 4 awaited above; the pair
    // still counts as one change.
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText("ab\x82\xA0"));
    EXPECT_EQ(changes, 1);
}

TEST_F(CompositionTest, TheOneLineControlCommitsAtItsCaret)
{
    // A child of the dialog, so TearDown deletes it while fonts still exists.
    auto* one = new KelGlyphEditCtrl(dialog, 1007, wxPoint(220, 150), wxSize(150, 24));
    one->SetFontManager(&fonts);
    one->SetText("x");
    int enters = 0;
    dialog->Bind(KEL_EVT_GLYPHEDIT_ENTER, [&enters](wxCommandEvent&) { ++enters; });
    Focus(one);
    CodePointEntry("3042");
    EXPECT_TRUE(WaitFor([one] { return one->IsComposing(); }));
    EXPECT_EQ(one->GetText(), "x");
    Type(WXK_RETURN); // confirms the composition: no Enter message
    EXPECT_TRUE(WaitFor([one] { return !one->IsComposing(); }));
    // After SetText the caret stands before the x, so the character lands in front. The x also
    // ends the hexadecimal escape; a letter from a to f there would be read as part of it.
    EXPECT_EQ(KelHexText(one->GetText()), KelHexText("\x82\xA0x"));
    // Delivers an Enter message that might still be queued, so that the count below would show it.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(enters, 0);
}

TEST_F(CompositionTest, APlainFieldGivesTheSameCharacter)
{
    Focus(field);
    CodePointEntry("3042");
    Type(' ');
    EXPECT_TRUE(WaitFor([this] { return !field->GetValue().empty(); }));
    EXPECT_EQ(KelHexText(field->GetCodePageText()), KelHexText("\x82\xA0"));
}

TEST_F(CompositionTest, CtrlAInAPlainFieldSelectsAndTypesNothing)
{
    field->SetCodePageText("xyz");
    Focus(field);
    // With the caret inside the text, a selection from 0 to 3 has to come from the key.
    field->SetInsertionPoint(1);
    Type('a', wxMOD_CONTROL);
    long from = 0;
    long to = 0;
    field->GetSelection(&from, &to);
    EXPECT_EQ(field->GetValue(), "xyz");
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
}
