// The text block event's sheet: the width modes and their ranges, the Parameter tab's font size by the
// width mode, the length check, the Korean rich edit's aligned lines, the user characters at another
// font size and the parameter's use counts.
#include "tests/pages/TextPagesTestSupport.h"

#include "app/controls/KelNumEdit.h"
#include "app/textedit/KelEventTextEdit.h"
#include "core/KelEdition.h"
#include "graphics/KelTextBlockEvent.h"
#include "pages/KelAlignedRichEdit.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelParamPage.h"
#include "pages/KelTextBlockPage.h"
#include "pages/KelWipeSeqPage.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "tests/support/KelEditionScope.h"

namespace {

namespace BlockIds = KelTextBlockIds;

// Edits text block events through their sheet and checks both what its tabs show and what OK
// writes back. A test adds an event to the block, arms a callback for the sheet and then opens the
// event; the callback moves between tabs, types and closes the sheet. The tabs depend on each
// other's unsaved input, so the order of clicks and typing matters. The stored block width carries
// the mode in its sign: negative is subtracted from the layout, zero follows the layout and
// positive is a width of its own.
class TextBlockSheetTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The registry is given a pointer, so the environment is a member of the fixture and not a
        // local of this method.
        registry.Get().SetGraphicsEnvironment(&environment);
    }
    KelTextBlockEvent* AddTextBlock(std::int32_t width, int fontSize, const std::string& text = "Hello")
    {
        auto* event = new KelTextBlockEvent(&root, block);
        event->SetText(text);
        event->SetFontSize(fontSize);
        event->SetBlockWidth(width);
        event->SetLifetime(5000);
        block->InsertEventSorted(event, false, false);
        // Records the new event as a user of its parameter. The use-count test needs this, since
        // choosing another parameter takes one off that count.
        track->AddParameterUse(event->GetParameter());
        return event;
    }
    KelTextBlockEvent* TextBlockAt(int index) const
    {
        return dynamic_cast<KelTextBlockEvent*>(block->GetEventAt(index));
    }
    int UseCount(std::uint8_t number) const
    {
        return track->GetTrackInfo().paramSets[static_cast<std::size_t>(KelParamSetIndex(number))].useCount;
    }

    KelFontsOnlyEnvironment environment;
};

wxString ModeShown(const KelPropertyPage& page)
{
    auto* list = dynamic_cast<wxChoice*>(page.FindControl(BlockIds::kWidthMode));
    return list ? list->GetStringSelection() : wxString("<none>");
}

// The field shows the amount without its sign, and OK without a change has to rebuild the stored
// value: 30 goes back as -30. In the fixed mode the disabled field shows the font size 16, yet 0
// is stored again.
TEST_F(TextBlockSheetTest, TheStoredWidthShowsAsAModeAndAPositiveWidth)
{
    struct Case {
        std::int32_t width;
        wxString mode;
        wxString shown;
        bool enabled;
    };
    const Case cases[] = {
        {-30, "Layout size subtracted width ", "30", true},
        {0, "Layout size fixed ", "16", false},
        {51, "Standard width ", "51", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        KelTextBlockEvent* event = AddTextBlock(c.width, 16);
        KelWhenSheetShows("Text Block Event", [&c](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelTextBlockPage>(sheet);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(ModeShown(*page), c.mode);
            EXPECT_EQ(KelFieldText(*page, BlockIds::kWidth), c.shown);
            EXPECT_EQ(page->FindControl(BlockIds::kWidth)->IsEnabled(), c.enabled);
            EXPECT_TRUE(sheet.PressOK());
        });
        EditEvent(event);
        EXPECT_EQ(TextBlockAt(0)->GetBlockWidth(), c.width);
        block->DeleteEventAtIndex(0, false);
    }
}

TEST_F(TextBlockSheetTest, TheSubtractedWidthLeavesRoomForOneCharacter)
{
    // Display 120, font size 16: the amount runs 1 to 104, and 200 is brought down to 104.
    KelTextBlockEvent* event = AddTextBlock(200, 16);
    KelWhenSheetShows("Text Block Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextBlockPage>(sheet);
        // Entry 2 is the subtracted width. The event opens with the standard width of 200, so the
        // change of mode itself has to pull the amount into range, and OK then stores it negated.
        page->ChooseWidthMode(2);
        auto* edit = dynamic_cast<KelNumEdit*>(page->FindControl(BlockIds::kWidth));
        EXPECT_EQ(edit->GetMinimum(), 1);
        EXPECT_EQ(edit->GetMaximum(), 104);
        EXPECT_EQ(KelFieldText(*page, BlockIds::kWidth), "104");
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(event);
    EXPECT_EQ(TextBlockAt(0)->GetBlockWidth(), -104);
}

// The largest font is what fits the width in force on the 120-wide display: 120 for the fixed
// mode, 50 for a width of 51, and 120 - 30 = 90 for a subtracted width.
TEST_F(TextBlockSheetTest, TheParameterTabsFontSizeFollowsTheWidthMode)
{
    struct Case {
        std::int32_t width;
        int largest;
    };
    for (const Case& c : {Case{0, 120}, Case{51, 50}, Case{-30, 90}}) {
        SCOPED_TRACE(c.width);
        KelTextBlockEvent* event = AddTextBlock(c.width, 12);
        int largest = 0;
        KelWhenSheetShows("Text Block Event", [&largest](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, "Parameter");
            auto* param = KelPageOf<KelParamPage>(sheet);
            largest = param->GetAttributes().GetFontSizeField()->GetEdit()->GetMaximum();
            EXPECT_EQ(param->GetAttributes().GetFontSizeField()->GetEdit()->GetMinimum(), 2);
            sheet.PressCancel();
        });
        EditEvent(event);
        EXPECT_EQ(largest, c.largest);
        block->DeleteEventAtIndex(0, false);
    }
}

// The length is checked when the tab is left: with 129 bytes the first tab stays active and one
// message appears, while 128 bytes let the Parameter tab open.
TEST_F(TextBlockSheetTest, A128ByteTextLeavesTheTabAnd129AreRefused)
{
    for (int length : {129, 128}) {
        SCOPED_TRACE(length);
        KelTextBlockEvent* event = AddTextBlock(0, 12, std::string(static_cast<std::size_t>(length), 'a'));
        // Created anew for each length, so the count of messages starts from zero.
        KelAnsweredMessages answers;
        wxString shown;
        KelWhenSheetShows("Text Block Event", [&shown](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, "Parameter");
            shown = sheet.GetActivePage()->GetTabLabel();
            sheet.PressCancel();
        });
        EditEvent(event);
        EXPECT_EQ(shown, length == 129 ? "Text Block" : "Parameter");
        EXPECT_EQ(answers.ids.size(), length == 129 ? 1u : 0u);
        block->DeleteEventAtIndex(0, false);
    }
}

// The time bar gathers unsaved input from two other tabs. The lifetime is typed before the Wipe
// Sequence tab is clicked, so the bar has to show 3000 and not the stored 5000.
TEST_F(TextBlockSheetTest, TheWipeSequenceBarShowsTheTextAndTheParameterTabsLifetimeTypedSoFar)
{
    KelTextBlockEvent* event = AddTextBlock(0, 12);
    KelWhenSheetShows("Text Block Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextBlockPage>(sheet);
        page->GetTextEdit()->SetText("Hello\r\nthere");
        KelClickTab(sheet, "Parameter");
        KelType(*sheet.GetActivePage(), KelFirstPageIds::kLifetime, "3000");
        KelClickTab(sheet, "Wipe Sequence");
        auto* sequence = KelPageOf<KelWipeSeqPage>(sheet);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->GetTimeBar().GetText(), "Hello\r\nthere");
        EXPECT_EQ(sequence->GetTimeBar().GetTotalTime(), 3000u);
        sheet.PressCancel();
    });
    EditEvent(event);
}

// Alignment is stored as tabs in front of a line, as many as the alignment's number: two tabs read
// back as alignment 2. The rich edit shows the lines without the tabs, and OK puts them in again.
TEST_F(TextBlockSheetTest, TheKoreanRichEditShowsAndStoresTheLinesAlignment)
{
    KelEditionScope korean(kKelEditionKorean);
    KelTextBlockEvent* event = AddTextBlock(0, 12, "one\n\t\ttwo");
    KelWhenSheetShows("Text Block Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextBlockPage>(sheet);
        KelAlignedRichEdit* rich = page->GetRichEdit();
        EXPECT_TRUE(rich->IsShown());
        EXPECT_FALSE(page->GetTextEdit()->IsShown());
        EXPECT_EQ(rich->GetValue(), "one\ntwo");
        EXPECT_EQ(rich->GetParagraphAlignment(1), 2);
        // Align works on the paragraph with the insertion point, so it is moved to the first line;
        // this line alone gains a tab.
        rich->SetInsertionPoint(0);
        page->Align(1);
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(event);
    EXPECT_EQ(TextBlockAt(0)->GetTextString(), "\tone\n\t\ttwo");
}

// Text holding a user character is edited under a new font size and a new parameter. At 16 the
// bytes 0x87 0xA0 are replaced by 0x81 0x40; at 12, the size the event already had, they stay.
TEST_F(TextBlockSheetTest, UserCharactersAtAnotherFontSizeAndTheParameterUseCounts)
{
    KelEditionScope zandrel(kKelEditionZandrel);
    struct Case {
        const char* size;
        std::string stored;
    };
    for (const Case& c : {Case{"16", "A\x81\x40"}, Case{"12", "A\x87\xa0"}}) {
        SCOPED_TRACE(c.size);
        KelTextBlockEvent* event = AddTextBlock(0, 12, "A\x87\xa0");
        // Read after the event was added, so its own use of 0x40 is in the count and can be taken
        // off again.
        const int before40 = UseCount(0x40);
        const int before41 = UseCount(0x41);
        // The prepared No keeps the parameter's values out of the event, so the font size typed
        // beforehand is still the one in force at OK.
        KelAnsweredMessages answers(kKelAnswerNo);
        KelWhenSheetShows("Text Block Event", [&c](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, "Parameter");
            auto* param = KelPageOf<KelParamPage>(sheet);
            KelType(*param, KelTextAttributeIds::kFontSize, c.size);
            // Position 1 in the list is number 0x41. OK moves one use from 0x40 to it.
            param->GetShared().ChooseParameter(1);
            EXPECT_TRUE(sheet.PressOK());
        });
        EditEvent(event);
        EXPECT_EQ(TextBlockAt(0)->GetTextString(), c.stored);
        EXPECT_EQ(TextBlockAt(0)->GetParameter(), 0x41);
        EXPECT_EQ(UseCount(0x40), before40 - 1);
        EXPECT_EQ(UseCount(0x41), before41 + 1);
        block->DeleteEventAtIndex(0, false);
    }
}

} // namespace
