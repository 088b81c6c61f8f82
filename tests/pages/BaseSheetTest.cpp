// The Base and Text Block tabs of the "Multiple Events" sheet: what the selected events share shows,
// what they differ on stays empty or "<Not defined>" and unwritten, a typed value goes to every event,
// a parameter answered No changes only the numbers and moves the use counts, and no lifetime is shorter
// than an effect that is on.
#include "tests/pages/TextPagesTestSupport.h"

#include "core/KelEdition.h"
#include "core/KelTimebase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelMixPageBanner.h"
#include "pages/KelMixPageBase.h"
#include "pages/KelMixPageTextBlock.h"
#include "pages/KelMixPageWipeSeq.h"
#include "tests/support/KelEditionScope.h"

#include <algorithm>

namespace {

namespace BaseIds = KelMixBaseIds;

class BaseSheetTest : public PagesTest {
protected:
    // Opens no undo scope of its own, unlike a caller that wraps the edit, so the steps counted in
    // these tests come from the operator.
    void EditAttributes(const std::vector<KelEvent*>& events)
    {
        KelGraphicsEventOperator(*track, nullptr).EditAttributes(owner, events, {});
    }
    // The sheet over the events on `tab`; `look` works on it, then OK or Cancel.
    void OnTab(const std::vector<KelEvent*>& events, const wxString& tab,
               const std::function<void(KelPropertySheetOnTop&)>& look, bool ok = true)
    {
        // Registered first, because EditAttributes below shows the sheet and returns after it has
        // closed. For the same reason the lambda may hold the arguments by reference.
        KelWhenSheetShows("Multiple Events", [&](KelPropertySheetOnTop& sheet) {
            KelClickTab(sheet, tab);
            ASSERT_EQ(sheet.GetActivePage()->GetTabLabel(), tab);
            look(sheet);
            if (ok) {
                EXPECT_TRUE(sheet.PressOK());
            } else {
                sheet.PressCancel();
            }
        });
        EditAttributes(events);
    }
    // The use is added by hand so that the track's count agrees with the events. Without it,
    // moving an event to another parameter would lower a count that had never been raised for it.
    KelTextEvent* AddCounted(std::uint32_t time)
    {
        KelTextEvent* text = AddText(time, 5000);
        track->AddParameterUse(text->GetParameter());
        return text;
    }
    // Takes the parameter's number, such as 0x40, and turns it into the position of its set; the
    // number itself is not an index.
    int UseCount(std::uint8_t number) const
    {
        return track->GetTrackInfo().paramSets[static_cast<std::size_t>(KelParamSetIndex(number))].useCount;
    }
    // In block order, so a position in this list matches the index given to TextAt. The pointers
    // are good only until events are deleted.
    std::vector<KelEvent*> Events() const
    {
        std::vector<KelEvent*> events;
        for (int i = 0; i < block->GetEventCount(); ++i) {
            events.push_back(block->GetEventAt(i));
        }
        return events;
    }
    // Null when the event at that index is not a text.
    KelTextEvent* TextAt(int index) const { return dynamic_cast<KelTextEvent*>(block->GetEventAt(index)); }

    KelGraphicsTrackInfo m_info;
};

wxString ListShown(const KelPropertyPage& page, int id)
{
    auto* list = dynamic_cast<wxChoice*>(page.FindControl(id));
    return list ? list->GetStringSelection() : wxString("<none>");
}

TEST_F(BaseSheetTest, AParameterAnsweredNoChangesOnlyTheNumbersOfTextAndImage)
{
    KelTextEvent* text = AddCounted(0);
    // Text and image both start at 0x41, so the sheet has one shared parameter to show as decided.
    text->SetParameter(0x41);
    auto* image = new KelImageEvent(&root, block);
    image->SetLifetime(5000);
    image->SetParameter(0x41);
    block->InsertEventSorted(image, false, false);
    const KelColor textColor = text->GetTextColor();
    // Answers the question with No and records its id for as long as it lives, so it has to exist
    // before the sheet opens.
    KelAnsweredMessages answers(kKelAnswerNo);
    OnTab(Events(), "Base", [](KelPropertySheetOnTop& sheet) {
        auto* base = KelPageOf<KelMixPageBase>(sheet);
        EXPECT_EQ(base->GetParameterIndex().value, 0x41);
        EXPECT_TRUE(base->GetParameterIndex().decided);
        // List positions follow the numbers from 40h on: 0 is 40h, 1 is 41h and 2 is 42h.
        base->ChooseParameter(2); // "Unknown (42h)"
    });
    // One question for the whole selection, not one for each event.
    EXPECT_EQ(answers.ids, std::vector<std::uint32_t>{kKelMsgChangeFromParameter});
    for (KelEvent* event : Events()) {
        EXPECT_EQ(dynamic_cast<KelDisplayObject*>(event)->GetParameter(), 0x42);
    }
    // The answer No keeps the colours, although the number moved to 0x42.
    EXPECT_EQ(TextAt(0)->GetTextColor(), textColor);
    EXPECT_EQ(UndoSteps(), 1u);
}

TEST_F(BaseSheetTest, AParameterAnsweredYesGivesItsColoursToTheBannerAndWipeSequenceTabsThatAreOn)
{
    m_info = track->GetTrackInfo();
    // Refers into the copy m_info, not into the track. The four colours reach the track only
    // through SetTrackInfo below; they differ from one another so that a mixed-up pair shows.
    KelParamType& set = m_info.paramSets[static_cast<std::size_t>(KelParamSetIndex(0x41))];
    set.textColor = KelColor(0x0000F8);
    set.backgroundColor = KelColor(0x00F800);
    set.textChangedColor = KelColor(0x00F8F8);
    set.backgroundChangedColor = KelColor(0xF8F800);
    track->SetTrackInfo(m_info);
    struct Case {
        const char* what;
        // Switches the banner of texts and rectangles and the wipe sequence of the texts together.
        bool effectsOn;
        // When false the second text and the second rectangle get twice the first one's colour
        // value, for example 0x222222 after 0x111111, which makes the shared colour undecided.
        bool sameColors;
    };
    const Case cases[] = {
        {"on, colours shared", true, true},
        {"on, colours differ", true, false},
        {"off", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint32_t i = 0; i < 2; ++i) {
            KelTextEvent* text = AddCounted(i * 100);
            text->SetWipeSequenceDesignation(c.effectsOn ? 1 : 0);
            text->SetBannerDesignation(c.effectsOn ? 1 : 0);
            text->SetTextColorAfterWipe(KelColor(c.sameColors ? 0x111111 : 0x111111 * (i + 1)));
            text->SetBackdropColorAfterWipe(KelColor(c.sameColors ? 0x222222 : 0x222222 * (i + 1)));
            auto* rectangle = new KelRectangleEvent(&root, block);
            rectangle->SetLifetime(5000);
            // The times 50 and 150 put the rectangles between and after the texts at 0 and 100, so
            // the two kinds are mixed in the block.
            rectangle->SetDisplayTime(i * 100 + 50, false, nullptr);
            rectangle->SetBannerDesignation(c.effectsOn ? 1 : 0);
            rectangle->SetBackdropColor(KelColor(c.sameColors ? 0x333333 : 0x333333 * (i + 1)));
            block->InsertEventSorted(rectangle, false, false);
        }
        // Colours before the edit, in block order; the loop after the sheet walks the same order
        // and matches them by a running index.
        std::vector<KelColor> rectanglesBefore;
        for (KelEvent* event : Events()) {
            if (event->GetKind() == kKelEventKindRectangle) {
                rectanglesBefore.push_back(dynamic_cast<KelDisplayObject*>(event)->GetBackdropColor());
            }
        }
        // The Change Color tab takes the colours after the wipe by its own rule: the Wipe Sequence
        // tab's own swatches show what it took.
        const bool taken = c.effectsOn && c.sameColors;
        KelAnsweredMessages answers(kKelAnswerYes);
        OnTab(Events(), "Base", [taken](KelPropertySheetOnTop& sheet) {
            KelPageOf<KelMixPageBase>(sheet)->ChooseParameter(1); // "Unknown (41h)"
            auto* sequence = KelPageOf<KelMixPageWipeSeq>(sheet);
            ASSERT_NE(sequence, nullptr);
            // Comparing with taken tests both directions: in the other two cases the field must
            // not show the parameter's colour.
            EXPECT_EQ(sequence->GetTextColorField().GetColor() == KelColor(0x00F8F8).GetValue(), taken);
            EXPECT_EQ(sequence->GetBackgroundColorField().GetColor() == KelColor(0xF8F800).GetValue(), taken);
            auto* banner = KelPageOf<KelMixPageBanner>(sheet);
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->GetColorField().GetColor() == KelColor(0x00F800).GetValue(), taken);
        });
        std::size_t rectangles = 0;
        for (KelEvent* event : Events()) {
            auto* object = dynamic_cast<KelDisplayObject*>(event);
            // The number is written in all three cases, whether or not the colours were taken.
            EXPECT_EQ(object->GetParameter(), 0x41);
            if (event->GetKind() == kKelEventKindRectangle) {
                EXPECT_EQ(object->GetBackdropColor(),
                          taken ? KelColor(0x00F800) : rectanglesBefore[rectangles]);
                ++rectangles;
            }
        }
        // Empties the block, so the next case does not select this one's events along with its
        // own.
        while (block->GetEventCount() > 0) {
            block->DeleteEventAtIndex(0, false);
        }
    }
}

TEST_F(BaseSheetTest, ThreeEventsMovedToAnotherParameterMoveBothUseCountsByThree)
{
    for (std::uint32_t time : {0u, 100u, 200u}) {
        AddCounted(time);
    }
    // Taken after the events are counted and compared as differences, so uses from elsewhere in
    // the track do not matter.
    const int before40 = UseCount(0x40);
    const int before41 = UseCount(0x41);
    KelAnsweredMessages answers(kKelAnswerNo);
    OnTab(Events(), "Base",
          [](KelPropertySheetOnTop& sheet) { KelPageOf<KelMixPageBase>(sheet)->ChooseParameter(1); });
    // The three events leave 0x40 and arrive at 0x41. A change counted once for the selection
    // instead of once for each event would move the counts by 1.
    EXPECT_EQ(UseCount(0x40), before40 - 3);
    EXPECT_EQ(UseCount(0x41), before41 + 3);

    // Cancel changes neither the numbers nor the counts.
    OnTab(
        Events(), "Base",
        [](KelPropertySheetOnTop& sheet) { KelPageOf<KelMixPageBase>(sheet)->ChooseParameter(0); }, false);
    // Position 0 would have taken the events back to 0x40; after Cancel the three uses are still
    // counted at 0x41.
    EXPECT_EQ(UseCount(0x41), before41 + 3);
    EXPECT_EQ(TextAt(0)->GetParameter(), 0x41);
}

TEST_F(BaseSheetTest, UndecidedNumbersStayEmptyAndATypedOneGoesToEveryEvent)
{
    KelTextEvent* first = AddText(1000, 5000);
    AddText(2000, 5000);
    // The other text keeps the size 12 it was added with, so the sheet finds 16 and 12 and cannot
    // show one size.
    first->SetFontSize(16);
    OnTab(Events(), "Base", [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        EXPECT_EQ(KelFieldText(page, BaseIds::kDisplayTime), "");
        EXPECT_EQ(KelFieldText(page, BaseIds::kFontSize), "");
        EXPECT_EQ(KelFieldText(page, BaseIds::kLifetime), "5000");
    });
    // OK was pressed with both fields empty. An empty field means undecided and must not be
    // written as zero or as one event's value.
    EXPECT_EQ(TextAt(0)->GetDisplayTime(), 1000u);
    EXPECT_EQ(TextAt(1)->GetDisplayTime(), 2000u);
    EXPECT_EQ(TextAt(0)->GetFontSize(), 16);
    EXPECT_EQ(TextAt(1)->GetFontSize(), 12);

    wxString sizeShown;
    OnTab(Events(), "Base", [&sizeShown](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        KelType(page, BaseIds::kDisplayTime, "1500");
        // 13 is not a size that is kept: it becomes 12, in the field and in both events.
        KelType(page, BaseIds::kFontSize, "13");
        // Leaving the tab makes the page take over what was typed, and coming back shows the
        // corrected value.
        KelClickTab(sheet, "Blink");
        KelClickTab(sheet, "Base");
        sizeShown = KelFieldText(*sheet.GetActivePage(), BaseIds::kFontSize);
    });
    EXPECT_EQ(sizeShown, "12");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TextAt(i)->GetDisplayTime(), 1500u);
        EXPECT_EQ(TextAt(i)->GetFontSize(), 12);
    }
}

TEST_F(BaseSheetTest, PlanesTheListCannotNameShowNotDefined)
{
    struct Case {
        std::vector<std::uint32_t> planes;
        wxString shown;
    };
    // The first pair differs. The second agrees, but the list has no name for 0, so it looks the
    // same as undecided. The third agrees on 32, which the list calls Plane2.
    const Case cases[] = {
        {{16, 0}, "<Not defined>"},
        {{0, 0}, "<Not defined>"},
        {{32, 32}, "Plane2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::vector<KelEvent*> events;
        for (std::uint32_t plane : c.planes) {
            KelTextEvent* text = AddText(0, 5000);
            text->SetDisplayPlane(plane);
            events.push_back(text);
        }
        wxString shown;
        OnTab(events, "Base", [&shown](KelPropertySheetOnTop& sheet) {
            shown = ListShown(*sheet.GetActivePage(), BaseIds::kPlane);
        });
        EXPECT_EQ(shown, c.shown);
        // OK wrote no plane.
        std::vector<std::uint32_t> after;
        // Reading and deleting go together, which also leaves the block empty for the next case.
        while (block->GetEventCount() > 0) {
            after.push_back(TextAt(0)->GetDisplayPlane());
            block->DeleteEventAtIndex(0, false);
        }
        std::vector<std::uint32_t> before = c.planes;
        // The events share time 0, so their order in the block need not be the order they were
        // added in. Sorting both sides compares the planes alone: 16 and 0 match as 0 and 16.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

TEST_F(BaseSheetTest, TheLayoutSystemClampsAStoredCoordinate)
{
    KelTextEvent* first = AddText(0, 5000);
    // Both texts share x 500 and differ in y, 3 against 7, so x has a value to clamp and y stays
    // undecided.
    first->SetCoordinates(500, 3);
    AddText(100, 5000)->SetCoordinates(500, 7);
    OnTab(Events(), "Base", [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        EXPECT_EQ(KelFieldText(page, BaseIds::kX), "500");
        EXPECT_EQ(KelFieldText(page, BaseIds::kY), "");
        // Nothing is typed: the choice of system alone lowers the shown 500 to 127, the most a
        // layout coordinate may be here.
        KelChooseInList(page, BaseIds::kXSystem, kKelLayoutSystemIndex);
        EXPECT_EQ(KelFieldText(page, BaseIds::kX), "127");
    });
    EXPECT_EQ(TextAt(0)->GetCoordinates().x, 127);
    // The undecided y is not written, while the new x system reaches the second event as well.
    EXPECT_EQ(TextAt(1)->GetCoordinates().y, 7);
    EXPECT_EQ(KelXSystem(TextAt(1)->GetCoordinateFlags()), kKelCoordLayout);
}

TEST_F(BaseSheetTest, TheLifetimeCannotGoBelowTheLongestFadeThatIsOn)
{
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    // Must be a 20 ms base for the numbers below: a fade of 1234 needs 62 ticks, 1240, because 61
    // ticks would make 1220 and cut it short.
    info.timebaseCode = TimebaseMsToCode(20);
    track->SetTrackInfo(info);
    for (std::uint32_t time : {0u, 100u}) {
        KelTextEvent* text = AddText(time, 5000);
        // Switched on, since a fade that is off does not hold the lifetime up.
        text->SetFadeDesignation(1);
        text->SetFadeTime(0, 1234);
    }
    wxString shown;
    OnTab(Events(), "Base", [&shown](KelPropertySheetOnTop& sheet) {
        KelType(*sheet.GetActivePage(), BaseIds::kLifetime, "1000");
        // Changing tabs applies the typed 1000, which is below the fade and is therefore raised to
        // 1240 before the field is read again.
        KelClickTab(sheet, "Blink");
        KelClickTab(sheet, "Base");
        shown = KelFieldText(*sheet.GetActivePage(), BaseIds::kLifetime);
    });
    EXPECT_EQ(shown, "1240");
    EXPECT_EQ(TextAt(0)->GetLifetime(), 1240u);
}

TEST_F(BaseSheetTest, AFontSizeWithoutUserCharactersReplacesThemInThePictogramEditions)
{
    // Holds the edition until the end of the test, so it covers both the opening of the sheet and
    // the writing on OK.
    KelEditionScope zandrel(kKelEditionZandrel);
    AddText(0, 5000)->SetText("A\x87\xa0");
    AddText(100, 5000);
    OnTab(Events(), "Base",
          [](KelPropertySheetOnTop& sheet) { KelType(*sheet.GetActivePage(), BaseIds::kFontSize, "16"); });
    // The two-byte user character gives way to another two-byte one, 0x81 0x40, the full-width
    // space of Shift-JIS, so the text keeps its length of three bytes. The second text has none
    // and stays as it was.
    EXPECT_EQ(TextAt(0)->GetTextString(), "A\x81\x40");
    EXPECT_EQ(TextAt(1)->GetTextString(), "Hello");
}

TEST_F(BaseSheetTest, TextBlocksOfOneModeAndDifferentSpacings)
{
    for (std::int32_t spacing : {2, 6}) {
        auto* textBlock = new KelTextBlockEvent(&root, block);
        textBlock->SetText("Hello");
        textBlock->SetLifetime(5000);
        // A width of 0 on both blocks is what the sheet shows as the fixed layout size, so the
        // mode is decided while the spacings, 2 and 6, are not.
        textBlock->SetBlockWidth(0);
        textBlock->SetSpacing(spacing);
        block->InsertEventSorted(textBlock, false, false);
    }
    const auto spacingAt = [this](int index) {
        return dynamic_cast<KelTextBlockEvent*>(block->GetEventAt(index))->GetSpacing();
    };
    OnTab(Events(), "Text Block", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelMixPageTextBlock>(sheet);
        EXPECT_TRUE(page->IsWidthChecked());
        EXPECT_EQ(page->GetWidthMode(), KelWidthMode::LayoutFixed);
        // The blank at the end belongs to the list's entry and has to be matched.
        EXPECT_EQ(ListShown(*page, KelMixTextBlockIds::kWidthMode), "Layout size fixed ");
        EXPECT_EQ(KelFieldText(*page, KelMixTextBlockIds::kSpacing), "");
    });
    EXPECT_EQ(spacingAt(0), 2);
    EXPECT_EQ(spacingAt(1), 6);
    // Showing the mode must not turn the stored 0 into a real width on OK.
    EXPECT_EQ(dynamic_cast<KelTextBlockEvent*>(block->GetEventAt(0))->GetBlockWidth(), 0);

    // A second sheet over the same blocks: the typed 4 replaces both the 2 and the 6.
    OnTab(Events(), "Text Block", [](KelPropertySheetOnTop& sheet) {
        KelType(*sheet.GetActivePage(), KelMixTextBlockIds::kSpacing, "4");
    });
    EXPECT_EQ(spacingAt(0), 4);
    EXPECT_EQ(spacingAt(1), 4);
}

} // namespace
