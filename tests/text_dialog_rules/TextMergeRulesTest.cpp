// The merge candidates of a block and the list's row height and selection.
#include "DocumentTestSupport.h"

#include "core/document/KelDocumentContent.h"
#include "core/font/KelFontManager.h"
#include "editors/page/dialogs/rules/KelSingleSelection.h"
#include "editors/page/dialogs/rules/KelTextMergeRules.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextBlockEvent.h"

#include <gtest/gtest.h>

namespace {

class TextMergeRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeNewDocument(root);
        auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null block.
        ASSERT_NE(track, nullptr);
        block = new KelGraphicsBlock(&root, track, 0, 10000);
        track->InsertEntrySorted(block, false);
    }
    // The time is set before the insertion because the block sorts the event as it takes it in; a
    // time set afterwards would come too late to decide its place.
    template <class Event> Event* Add(std::uint32_t time)
    {
        auto* event = new Event(&root, block);
        event->SetDisplayTime(time, false, nullptr);
        block->InsertEventSorted(event, false, false);
        return event;
    }

    // Declared before the root, so it is constructed first and destroyed last, and the registered
    // content is there for the document's whole life.
    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelDataRoot root;
    KelGraphicsBlock* block = nullptr;
};

// The events are added out of time order, at 900, 100, 200, 300 and 0. Without the source at 100
// and the two events of other kinds, those at 0 and 900 remain, and comparing whole vectors checks
// their order too.
TEST_F(TextMergeRulesTest, OffersTheOtherTextEventsInBlockOrderOnly)
{
    auto* late = Add<KelTextEvent>(900);
    auto* source = Add<KelTextEvent>(100);
    Add<KelTextBlockEvent>(200); // a text event's class, but of another kind
    Add<KelImageEvent>(300);
    auto* early = Add<KelTextEvent>(0);
    EXPECT_EQ(KelTextMergeCandidates(block, source), (std::vector<KelTextEvent*>{early, late}));
    EXPECT_TRUE(KelTextMergeCandidates(nullptr, source).empty());
    EXPECT_TRUE(KelTextMergeCandidates(block, nullptr).empty());
}

TEST_F(TextMergeRulesTest, ABlockOfTheSourceAloneOffersNothing)
{
    auto* source = Add<KelTextEvent>(0);
    EXPECT_TRUE(KelTextMergeCandidates(block, source).empty());
}

TEST(TextMergeRows, AreOnePixelTallerThanTheFontsCharacters)
{
    // Without a font the height is a fixed 12, which differs from the 13 that the 12-pixel font
    // gives below.
    EXPECT_EQ(KelTextMergeRowHeight(nullptr), 12);
    KelFontManager fonts;
    KelFont* font = fonts.CreateFont(KelTextMergeFontDescription(), 0, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetCellSize(), (KelSize{12, 12}));
    EXPECT_EQ(KelTextMergeRowHeight(font), 13);
    KelFontDescription tall = KelTextMergeFontDescription();
    tall.charHeight = 16;
    // The font is not checked for null first, but a failed creation would still show here, as a
    // null font gives 12 and not 17.
    EXPECT_EQ(KelTextMergeRowHeight(fonts.CreateFont(tall, 0, nullptr)), 17);
}

TEST(SingleSelection, ClicksAndKeysKeepAtMostOneRow)
{
    enum class Do { Click, CtrlClick, Key, CtrlKey };
    // One action and the state expected after it: `selected` is -1 when no row is selected, and
    // `changed` is what the call itself returns.
    struct Step {
        Do what;
        int row; // the clicked row, or the key
        int selected;
        int focus;
        bool changed;
    };
    // The keys are held as ints so that they fit the `row` field of a step; the loop casts them
    // back to KelListKey.
    constexpr int kUp = static_cast<int>(KelListKey::Up);
    constexpr int kDown = static_cast<int>(KelListKey::Down);
    constexpr int kPageDown = static_cast<int>(KelListKey::PageDown);
    constexpr int kPageUp = static_cast<int>(KelListKey::PageUp);
    constexpr int kHome = static_cast<int>(KelListKey::Home);
    constexpr int kEnd = static_cast<int>(KelListKey::End);
    constexpr int kSpace = static_cast<int>(KelListKey::Space);
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a click selects, a click past the rows frees",
         {{Do::Click, 2, 2, 2, true}, {Do::Click, 2, 2, 2, false}, {Do::Click, -1, -1, 2, true}}},
        {"a Ctrl+click frees the selected row only",
         {{Do::Click, 1, 1, 1, true}, {Do::CtrlClick, 3, 3, 3, true}, {Do::CtrlClick, 3, -1, 3, true}}},
        {"keys go from the focus after a free",
         {{Do::Click, 1, 1, 1, true}, {Do::Click, -1, -1, 1, true}, {Do::Key, kDown, 2, 2, true}}},
        {"keys start at the first row without a focus", {{Do::Key, kDown, 0, 0, true}}},
        {"keys stop at both ends",
         {{Do::Key, kHome, 0, 0, true},
          {Do::Key, kUp, 0, 0, false},
          {Do::Key, kEnd, 4, 4, true},
          {Do::Key, kDown, 4, 4, false}}},
        {"a page is the rows shown less one",
         {{Do::Key, kHome, 0, 0, true},
          {Do::Key, kPageDown, 2, 2, true},
          {Do::Key, kPageDown, 4, 4, true},
          {Do::Key, kPageUp, 2, 2, true}}},
        {"Ctrl+Space frees and takes the focus row",
         {{Do::Click, 3, 3, 3, true},
          {Do::CtrlKey, kSpace, -1, 3, true},
          {Do::CtrlKey, kSpace, 3, 3, true},
          {Do::Key, kSpace, 3, 3, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh selection, but its steps share it, so every expectation
        // builds on the steps before. With five rows, the last one is row 4.
        KelSingleSelection selection;
        selection.SetCount(5);
        for (const Step& step : c.steps) {
            bool changed = false;
            switch (step.what) {
            case Do::Click:
            case Do::CtrlClick:
                // A click on row -1 frees the selection but leaves the focus: after row 2 was
                // clicked, selected becomes -1 and focus stays 2, which is where a later key
                // starts from.
                changed = selection.Click(step.row, step.what == Do::CtrlClick);
                break;
            case Do::Key:
            case Do::CtrlKey:
                // Three rows are shown, so a page moves by two: from row 0 PageDown goes to 2 and
                // then 4, and PageUp returns to 2.
                changed = selection.Key(static_cast<KelListKey>(step.row), 3, step.what == Do::CtrlKey);
                break;
            }
            // Freeing a row counts as a change though the focus stays, while clicking the selected
            // row again or pressing Up on row 0 does not.
            EXPECT_EQ(changed, step.changed);
            EXPECT_EQ(selection.GetSelected(), step.selected);
            EXPECT_EQ(selection.GetFocus(), step.focus);
        }
    }
}

TEST(SingleSelection, AnEmptyListTakesNoKeyAndAShorterOneDropsWhatIsPastItsEnd)
{
    KelSingleSelection selection;
    // No count has been set yet, so the list is empty, and both a key and a click on row 0 are
    // refused without selecting anything.
    EXPECT_FALSE(selection.Key(KelListKey::Down, 3, false));
    EXPECT_FALSE(selection.Click(0, false));
    EXPECT_EQ(selection.GetSelected(), -1);
    selection.SetCount(4);
    selection.Select(3);
    // Row 3 was the last of four and is now past the end. The selection is dropped, not moved to
    // row 2, and the focus goes with it, unlike after a free.
    selection.SetCount(3);
    EXPECT_EQ(selection.GetSelected(), -1);
    EXPECT_EQ(selection.GetFocus(), -1);
}

} // namespace
