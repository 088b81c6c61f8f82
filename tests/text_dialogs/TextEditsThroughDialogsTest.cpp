// The block's Merge Text and Split Text edits through the program's edit sink and the real dialogs,
// used as an author uses them, and Undo afterwards.
#include "TextDialogsTestSupport.h"

#include "editors/page/dialogs/KelTextMergeDlg.h"
#include "editors/page/dialogs/KelTextSplitDlg.h"
#include "graphics/KelEventGroupAccessor.h"
#include "resources/strings/KelMessages.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"
#include "tests/support/KelHexText.h"

namespace {

using WipeSteps = std::vector<std::uint32_t>;

class TextEditsThroughDialogsTest : public TextDialogsTest {
protected:
    // The answer has to be queued before the edit starts, because MergeText returns after its
    // dialog has been closed. The result is the edit's own: true for a merge and also for Cancel,
    // false when the joined text is refused.
    bool Merge(KelEvent& event, std::function<void(wxDialog&)> step)
    {
        driver.Answer(std::move(step));
        return KelEventGroupAccessor(*block).MergeText(owner, event);
    }
    bool Split(KelEvent& event, std::function<void(wxDialog&)> step)
    {
        driver.Answer(std::move(step));
        return KelEventGroupAccessor(*block).SplitText(owner, event);
    }
    // The index must name an event that is a KelDisplayObject, as the cast is dereferenced
    // directly. The split test therefore asserts the list of texts before it reads the steps.
    WipeSteps WipeOf(int index) const
    {
        return dynamic_cast<KelDisplayObject*>(block->GetEventAt(index))->GetWipeSequenceList();
    }

    ModalDialogDriver driver;
    KelMessageRecorder messages;
};

// Relies on the fixture's default Pellinor edition, in which the split dialog shows its text in a
// glyph edit.
KelGlyphEditCtrl& EditOf(wxDialog& dialog)
{
    return *ModalDialogDriver::Find<KelGlyphEditCtrl>(dialog, KelTextSplitIds::kText);
}

TEST_F(TextEditsThroughDialogsTest, MergeTakesTheClickedTextInOneStepThatUndoTakesBack)
{
    KelTextEvent* first = Add(kA + kI, 0);
    Add("XY", 100);
    Add(kU + kE, 200);
    EXPECT_TRUE(Merge(*first, [](wxDialog& dialog) {
        // The source is not listed, so row 0 is "XY" and row 1 is the event at 200. Its text is
        // appended to the source and the event leaves the block.
        ClickRow(ListOf(dialog), 1);
        ModalDialogDriver::Press(dialog, wxID_OK);
    }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{kA + kI + kU + kE, "XY"}));
    // The merge changes one event and removes another, yet both belong to one undo group, so a
    // single Undo restores the three texts.
    EXPECT_EQ(UndoSteps(), 1u);
    root.Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{kA + kI, "XY", kU + kE}));
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(TextEditsThroughDialogsTest, MergeCancelledOrOfTooLongATextChangesNothing)
{
    // 64 output bytes. The text below has 32 characters of two bytes, also 64, and the extra "b"
    // makes the sum 129, one above the limit of 128.
    const std::string half(64, 'a');
    std::string full; // 32 full-width characters
    for (int i = 0; i < 32; ++i) {
        full += kA;
    }
    KelTextEvent* first = Add(half, 0);
    Add(full + "b", 100); // 65 output bytes
    EXPECT_TRUE(Merge(*first, [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_CANCEL); }));
    // OK needs no click on a row, since the first one comes selected. The refusal reports message
    // 20002, while the Cancel before it adds no message.
    EXPECT_FALSE(Merge(*first, [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_OK); }));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{20002});
    EXPECT_EQ(Texts(), (std::vector<std::string>{half, full + "b"}));
    EXPECT_EQ(UndoSteps(), 0u);

    // 64 and 64 output bytes make 128, which still fits.
    delete block->RemoveEvent(block->GetEventAt(1));
    Add(full, 100);
    EXPECT_TRUE(Merge(*first, [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_OK); }));
    EXPECT_EQ(Texts(), std::vector<std::string>{half + full});
}

TEST_F(TextEditsThroughDialogsTest, SplitAtTheCaretDividesTheTextAndItsWipeStepsInOneStep)
{
    KelTextEvent* event = Add(kA + kI + kU + kE, 0);
    // One step for each of the four characters, so the split has to divide this list along with
    // the text.
    event->SetWipeSequenceList({100, 100, 100, 100});
    EXPECT_TRUE(Split(*event, [](wxDialog& dialog) {
        KelGlyphEditCtrl& edit = EditOf(dialog);
        edit.SetFocus();
        // Home fixes the starting point; the two Right keys then pass two double-byte characters,
        // which is position 4 of the edit.
        PressKey(&edit, WXK_HOME);
        PressKey(&edit, WXK_RIGHT);
        PressKey(&edit, WXK_RIGHT);
        ModalDialogDriver::Press(dialog, wxID_OK);
    }));
    ASSERT_EQ(Texts(), (std::vector<std::string>{kA + kI, kU + kE}));
    EXPECT_EQ(WipeOf(0), (WipeSteps{100, 100}));
    // The second event starts with 300, the sum of the first three steps: the 200 that stay with
    // the first part plus its own 100. The last step is kept as it was.
    EXPECT_EQ(WipeOf(1), (WipeSteps{300, 100}));
    EXPECT_EQ(UndoSteps(), 1u);
    root.Undo();
    ASSERT_EQ(Texts(), std::vector<std::string>{kA + kI + kU + kE});
    EXPECT_EQ(WipeOf(0), (WipeSteps{100, 100, 100, 100}));
}

TEST_F(TextEditsThroughDialogsTest, SplitWithTheCaretAtEitherEndChangesNothing)
{
    KelTextEvent* event = Add(kA + kI + kU + kE, 0);
    // The caret starts at the beginning, so OK gives an empty first part. The edit takes that as
    // nothing to do: it returns true, leaves the event alone and opens no undo group.
    EXPECT_TRUE(Split(*event, [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_OK); }));
    EXPECT_TRUE(Split(*event, [](wxDialog& dialog) {
        KelGlyphEditCtrl& edit = EditOf(dialog);
        edit.SetFocus();
        PressKey(&edit, WXK_END);
        // Enter closes the dialog like OK, here with an empty second part.
        PressKey(&edit, WXK_RETURN);
    }));
    EXPECT_EQ(Texts(), std::vector<std::string>{kA + kI + kU + kE});
    EXPECT_EQ(UndoSteps(), 0u);
}

} // namespace
