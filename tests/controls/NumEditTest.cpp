/*
 * Drives the number edit and its list variant with direct calls and with hand-made key and paste
 * events, then checks the text, the skip flag and what reached the parent. The events go straight
 * to the control's event handler, so no test needs the keyboard focus. A skipped event is one the
 * control passes on, and an unskipped one ends there. Range and step are set by MakeEdit and
 * MakeListEdit, and the expected values follow from them.
 */
#include "app/controls/KelListNumEdit.h"
#include "app/controls/KelNumEdit.h"
#include "core/KelArchive.h"
#include "core/KelDataObject.h"
#include "tests/controls/ControlsTestFrame.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <string>

namespace {

using NumEditTest = ControlsTest;

// The parent window owns the control and deletes it with itself, so callers keep a plain pointer
// and never delete it.
KelNumEdit* MakeEdit(wxWindow* parent, int minimum, int maximum, int step)
{
    auto* edit = new KelNumEdit(parent, wxID_ANY);
    edit->SetRange(minimum, maximum);
    edit->SetStep(step);
    return edit;
}

TEST_F(NumEditTest, NormalizeClampsAndStepsOrRefuses)
{
    KelNumEdit* edit = MakeEdit(frame, 0, 100, 5);
    struct Case {
        const char* text;
        bool accepted;
        const char* result;
    };
    // Accepted text is clamped to the range and rounded down to a step: 47 becomes 45, and 007 is
    // read as 7 and becomes 5. A lone minus counts as 0, and a number too long for an int ends at
    // the maximum. Refused text is left as it was.
    const std::vector<Case> cases = {
        {"47", true, "45"},
        {"-3", true, "0"},
        {"250", true, "100"},
        {"100", true, "100"},
        {"0", true, "0"},
        {"4a", false, "4a"},
        {"1 2", false, "1 2"},
        {"", false, ""},
        {"007", true, "5"},
        {"-", true, "0"},
        {"99999999999999999999", true, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wxString text = c.text;
        EXPECT_EQ(edit->NormalizeText(text), c.accepted);
        EXPECT_EQ(text, c.result);
    }
    edit->SetAllowEmpty(true);
    wxString empty;
    EXPECT_TRUE(edit->NormalizeText(empty));
}

TEST_F(NumEditTest, UpdateTextFallsBackToTheDefault)
{
    KelNumEdit* edit = MakeEdit(frame, 0, 100, 5);
    // Deliberately no multiple of the step 5: the default is shown as it is, without being stepped
    // down to 5.
    edit->SetDefaultValue(7);
    struct Case {
        const char* text;
        bool allowEmpty;
        const char* shown;
    };
    // Where empty is allowed, text that is no number is cleared and the default is not used.
    const std::vector<Case> cases = {
        {"47", false, "45"}, {"", false, "7"}, {"x1", false, "7"}, {"", true, ""}, {"x1", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.allowEmpty ? " empty allowed" : ""));
        edit->SetAllowEmpty(c.allowEmpty);
        edit->ChangeValue(c.text);
        edit->UpdateText();
        EXPECT_EQ(edit->GetValue(), c.shown);
    }
}

TEST_F(NumEditTest, TypedCharactersAreFilteredAndLimited)
{
    KelNumEdit* edit = MakeEdit(frame, -999, 999, 1);
    edit->SetTextLimit(3);
    struct Case {
        const char* text;
        // Holds characters and key codes such as WXK_BACK alike. Backspace has to pass even when
        // the text is full.
        int ch;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", '5', true},
        {"", '-', true},
        {"", 'a', false},
        {"", '+', false},
        {"12", '3', true},
        {"123", '4', false},
        {"123", WXK_BACK, true},
        // A negative value may be one character longer.
        {"-12", '3', true},
        {"-123", '4', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.ch));
        edit->ChangeValue(c.text);
        // Leaves nothing selected, so the character would be appended and the length limit
        // applies.
        edit->SetInsertionPointEnd();
        EXPECT_EQ(edit->AcceptsChar(c.ch), c.accepted);
    }
    // Typing over a selection replaces it, whatever the length.
    edit->ChangeValue("123");
    // The text is full, but the selected "1" gives way to the typed digit: "923" is again three
    // long.
    edit->SetSelection(0, 1);
    EXPECT_TRUE(edit->AcceptsChar('9'));

    // The refusal holds at the event: a refused character is not handed on to the control.
    edit->ChangeValue("");
    wxKeyEvent letter(wxEVT_CHAR);
    letter.m_keyCode = 'a';
    letter.m_uniChar = 'a';
    edit->GetEventHandler()->ProcessEvent(letter);
    EXPECT_FALSE(letter.GetSkipped());
    wxKeyEvent digit(wxEVT_CHAR);
    digit.m_keyCode = '4';
    digit.m_uniChar = '4';
    edit->GetEventHandler()->ProcessEvent(digit);
    // The accepted digit has to be skipped, as the native control inserts it only when the event
    // reaches it.
    EXPECT_TRUE(digit.GetSkipped());
}

TEST_F(NumEditTest, EnterNormalisesTheText)
{
    KelNumEdit* edit = MakeEdit(frame, 0, 100, 5);
    edit->ChangeValue("47");
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    edit->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(edit->GetValue(), "45");
    // Enter is passed on after the text was normalised, so other handlers still get it.
    EXPECT_TRUE(enter.GetSkipped());
    // Letter commands without Ctrl go no further.
    wxKeyEvent plainV(wxEVT_KEY_DOWN);
    plainV.m_keyCode = 'V';
    edit->GetEventHandler()->ProcessEvent(plainV);
    EXPECT_FALSE(plainV.GetSkipped());
}

TEST_F(NumEditTest, PasteReplacesTheWholeTextOnlyWhenAccepted)
{
    KelNumEdit* edit = MakeEdit(frame, 0, 100, 1);
    edit->ChangeValue("99");
    // The pasted text takes the place of the old one: the result is "12", not "9912".
    EXPECT_TRUE(edit->PasteText("12"));
    EXPECT_EQ(edit->GetValue(), "12");
    EXPECT_FALSE(edit->PasteText("x"));
    EXPECT_EQ(edit->GetValue(), "12");

    // Through the clipboard, as the toolkit's paste brings it.
    {
        // The block closes the clipboard again before the paste event is sent, so the control is
        // free to open it.
        wxClipboardLocker lock;
        ASSERT_FALSE(!lock);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("34"));
    }
    wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
    paste.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(edit->GetValue(), "34");
    {
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxTextDataObject("3a"));
    }
    edit->GetEventHandler()->ProcessEvent(paste);
    // "3a" is refused as a whole and not cut down to its leading digit.
    EXPECT_EQ(edit->GetValue(), "34");
}

// Only the busy count of the base class matters here, so reading and writing do nothing.
class EditedObject : public KelDataObject {
public:
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }
};

KelListNumEdit* MakeListEdit(wxWindow* parent)
{
    auto* edit = new KelListNumEdit(parent, wxID_ANY);
    // The maximum 10 is no multiple of the step 3, which lets the tests tell clamping from
    // rounding.
    edit->SetRange(0, 10);
    edit->SetStep(3);
    return edit;
}

TEST_F(NumEditTest, ListEditStepsWithTheArrowsWithinTheRange)
{
    KelListNumEdit* edit = MakeListEdit(frame);
    struct Case {
        const char* text;
        int key;
        const char* result;
    };
    // A step past either end stops there: 9 + 3 gives 10 and 1 - 3 gives 0. The 10 is not rounded
    // down to 9, and an empty text counts as 0.
    const std::vector<Case> cases = {
        {"9", WXK_UP, "10"},  {"1", WXK_DOWN, "0"}, {"3", WXK_UP, "6"},
        {"6", WXK_DOWN, "3"}, {"10", WXK_UP, "10"}, {"", WXK_UP, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.key == WXK_UP ? " up" : " down"));
        edit->ChangeValue(c.text);
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        edit->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(edit->GetValue(), c.result);
        // The arrow key is used up by the step and must not also move the caret.
        EXPECT_FALSE(key.GetSkipped());
    }
}

TEST_F(NumEditTest, ListEditTellsItsParentOfEnterAndEsc)
{
    KelListNumEdit* edit = MakeListEdit(frame);
    edit->ChangeValue("8");
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    edit->GetEventHandler()->ProcessEvent(enter);
    // Enter also goes through the number edit's own handling.
    EXPECT_EQ(edit->GetValue(), "6");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    edit->GetEventHandler()->ProcessEvent(escape);
    // The notices are posted, not sent, so they reach the frame only when TakePosted runs the
    // pending events. They arrive in the order of the keys.
    const std::vector<KelPostedEvent> events = TakePosted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, wxEVT_KEL_EDIT_COMMIT);
    EXPECT_EQ(events[1].type, wxEVT_KEL_EDIT_CANCEL);
}

TEST_F(NumEditTest, AttachedObjectIsBusyWhileTheEditorLives)
{
    EditedObject first;
    EditedObject second;
    KelListNumEdit* edit = MakeListEdit(frame);
    edit->Attach(&first);
    EXPECT_EQ(first.GetBusyCount(), 1);
    // Attaching another object first has to release the previous one, or it would stay busy for
    // good.
    edit->Attach(&second);
    EXPECT_EQ(first.GetBusyCount(), 0);
    EXPECT_EQ(second.GetBusyCount(), 1);
    // A child window is deleted at once, so the count can be checked right away. It has to go
    // here, because the two objects end with this function while the frame lives on until
    // TearDown.
    edit->Destroy();
    EXPECT_EQ(second.GetBusyCount(), 0);
}

} // namespace
