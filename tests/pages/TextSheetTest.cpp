// The text event's sheet as an author uses it: the Text tab's fields written in one undo step, the
// keyboard's Enter and Esc, the length check, the glyph palette by edition, the user characters at
// another font size, a parameter set's question, and the lifetime that no effect outlasts.
#include "tests/pages/TextPagesTestSupport.h"

#include "core/KelEdition.h"
#include "core/KelTimebase.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelEventSheet.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelTextPage.h"
#include "pages/KelWipeSeqPage.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"
#include "tests/support/KelEditionScope.h"

#include <vector>

namespace {

namespace FirstIds = KelFirstPageIds;

// What typing does: the field's text changes and its parent hears of it.
void TypeText(KelTextPage& page, const std::string& text)
{
    page.GetTextField()->SetText(text);
    page.GetTextField()->NotifyChange();
    // Running the pending events here means that whatever the page does in answer to the change is
    // done before the caller looks at the sheet.
    wxTheApp->ProcessPendingEvents();
}

// Fixture for tests that edit one text event through its sheet. A test hands KelWhenSheetShows a
// callback first and then calls EditEvent. The callback works the fields and closes the sheet by a
// button or a key, and the checks after EditEvent read what was left in the block.
class TextSheetTest : public PagesTest {
protected:
    // The environment is set after the base set-up, so it is the one in place when the test body
    // starts. It supplies fonts and answers null, false or an empty value to the rest.
    void SetUp() override
    {
        PagesTest::SetUp();
        registry.Get().SetGraphicsEnvironment(&environment);
    }
    // The track info is copied, changed in one field and written back whole, so the track's other
    // settings stay as they were. The time base is kept as a code, hence the conversion from
    // milliseconds.
    void SetTimeBase(int ms)
    {
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        info.timebaseCode = TimebaseMsToCode(ms);
        track->SetTrackInfo(info);
    }
    // Gives a reference into m_info, the fixture's own copy, so a change reaches the track only
    // through StoreSets. A second call reloads the copy from the track and drops changes not yet
    // stored.
    KelParamType& Set(std::uint8_t number)
    {
        m_info = track->GetTrackInfo();
        return m_info.paramSets[static_cast<std::size_t>(KelParamSetIndex(number))];
    }
    // Writes the whole copy back, so anything changed in the track info since the call of Set is
    // overwritten too.
    void StoreSets() { track->SetTrackInfo(m_info); }
    // Looks the event up afresh, so that a check after an edit or an undo does not lean on an
    // older pointer. The result is null when the event at that index is not a text event.
    KelTextEvent* TextAt(int index) const { return dynamic_cast<KelTextEvent*>(block->GetEventAt(index)); }

    KelFontsOnlyEnvironment environment;
    KelGraphicsTrackInfo m_info;
};

// A colour, two number fields and the text itself are changed in one visit to the sheet. All four
// must be written by OK, and all four must come back with a single undo.
TEST_F(TextSheetTest, OkWritesTheTextTabInOneStepThatOneUndoRestores)
{
    KelTextEvent* text = AddText(1000, 5000);
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sheet.GetActivePage(), page);
        EXPECT_EQ(KelFieldText(*page, FirstIds::kDisplayTime), "1000");
        EXPECT_EQ(KelFieldText(*page, FirstIds::kLifetime), "5000");
        page->GetShared().TextColor().SetColor(0x0000F8);
        KelType(*page, FirstIds::kX, "40");
        KelType(*page, FirstIds::kDisplayTime, "2000");
        TypeText(*page, "Bye");
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(text);
    const KelTextEvent* edited = TextAt(0);
    EXPECT_EQ(edited->GetTextColor(), KelColor(0x0000F8));
    EXPECT_EQ(edited->GetCoordinates().x, 40);
    EXPECT_EQ(edited->GetDisplayTime(), 2000u);
    EXPECT_EQ(edited->GetTextString(), "Bye");
    // Four values changed but one step counted: OK has to group its writes, or the single Undo
    // below would bring back only part of them.
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_TRUE(host.modified);

    root.Undo();
    // Black, x 0 and "Hello" are what AddText gives the event, and 1000 is the display time passed
    // to it. The undo must therefore reach the state before the sheet opened.
    const KelTextEvent* undone = TextAt(0);
    EXPECT_EQ(undone->GetTextColor(), KelColor(0x000000));
    EXPECT_EQ(undone->GetCoordinates().x, 0);
    EXPECT_EQ(undone->GetDisplayTime(), 1000u);
    EXPECT_EQ(undone->GetTextString(), "Hello");
}

TEST_F(TextSheetTest, CancelLeavesTheUndoListAndTheModifiedFlag)
{
    KelTextEvent* text = AddText(1000, 5000);
    // Cleared by hand, so that the check at the end sees only what the sheet did and not what
    // adding the event may have left.
    host.modified = false;
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        KelType(*page, FirstIds::kX, "40");
        TypeText(*page, "Bye");
        sheet.PressCancel();
    });
    EditEvent(text);
    EXPECT_EQ(TextAt(0)->GetTextString(), "Hello");
    EXPECT_EQ(TextAt(0)->GetCoordinates().x, 0);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(host.modified);
}

// The first sheet is closed by Enter and the second by Esc, both keys sent to the text field and
// not to a button. The second round works on the event the first one left, so "Bye" and one undo
// step are its starting point.
TEST_F(TextSheetTest, EnterAcceptsLikeOkEscCancelsAndAnEmptyTextKeepsTheSheetOpen)
{
    KelTextEvent* text = AddText(0, 5000);
    bool stayedOpen = false;
    KelWhenSheetShows("Text Event", [&stayedOpen](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        EXPECT_TRUE(KelSheetOkEnabled(sheet));
        TypeText(*page, "");
        EXPECT_FALSE(KelSheetOkEnabled(sheet));
        // Enter does not pass through the OK button, so a disabled button alone would not stop it.
        // The key has to respect the empty text itself, which shows in the sheet still being modal
        // afterwards.
        page->GetTextField()->HandleKey(WXK_RETURN, false, false);
        wxTheApp->ProcessPendingEvents();
        stayedOpen = sheet.IsModal();
        TypeText(*page, "Bye");
        EXPECT_TRUE(KelSheetOkEnabled(sheet));
        // What another tab holds is applied too, as OK applies it.
        KelClickTab(sheet, "Blink");
        // Switches blinking on and gives it 300 in the Blink tab. Closing from the Text tab must
        // still write both, which the designation and display time checked after EditEvent
        // confirm.
        KelClickCheck(sheet.GetActivePage()->FindControl(kKelEffectCheckId));
        KelType(*sheet.GetActivePage(), 1080, "300");
        KelClickTab(sheet, "Text");
        page->GetTextField()->HandleKey(WXK_RETURN, false, false);
        wxTheApp->ProcessPendingEvents();
        // The close code tells which way the sheet was closed, so this also shows that Enter, and
        // not some other path, ended it.
        EXPECT_EQ(sheet.GetCloseCode(), kKelCloseCodeEnter);
    });
    EditEvent(text);
    // Starts as false and is set only inside the callback, so it also fails when the callback
    // never ran.
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(TextAt(0)->GetTextString(), "Bye");
    EXPECT_EQ(TextAt(0)->GetBlinkDesignation(), 1);
    EXPECT_EQ(TextAt(0)->GetBlinkDisplayTime(), 300u);
    EXPECT_EQ(UndoSteps(), 1u);

    std::int32_t code = 0;
    KelWhenSheetShows("Text Event", [&code](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        TypeText(*page, "Gone");
        page->GetTextField()->HandleKey(WXK_ESCAPE, false, false);
        wxTheApp->ProcessPendingEvents();
        code = sheet.GetCloseCode();
    });
    EditEvent(TextAt(0));
    EXPECT_EQ(code, kKelCloseCodeEscape);
    EXPECT_EQ(TextAt(0)->GetTextString(), "Bye");
    // Still the one step of the Enter round: Esc drops "Gone" without adding a step.
    EXPECT_EQ(UndoSteps(), 1u);
}

// The limit counts bytes, not characters. Each full-width character takes two: 64 make exactly 128
// bytes and pass, 65 make 130 and are refused. A refusal shows message 20002 and keeps the Text
// tab in front.
TEST_F(TextSheetTest, AText128BytesLongLeavesTheTabAndOneMoreIsRefused)
{
    KelEditionScope edition(kKelEditionZandrel);
    struct Case {
        int fullWidth;
        bool refused;
    };
    for (const Case& c : {Case{65, true}, Case{64, false}}) {
        SCOPED_TRACE(c.fullWidth);
        // The event of the pass before stays in the block, so each pass edits its own event by
        // pointer and not by index.
        KelTextEvent* text = AddText(0, 5000);
        std::string typed;
        for (int i = 0; i < c.fullWidth; ++i) {
            typed += "\x82\xa0";
        }
        // Must exist before the sheet opens, since the message is raised by the click on the tab
        // inside the callback. It is made anew in each pass, so the ids of one case do not leak
        // into the next.
        KelAnsweredMessages answers;
        wxString shown;
        KelWhenSheetShows("Text Event", [&](KelPropertySheetOnTop& sheet) {
            TypeText(*KelPageOf<KelTextPage>(sheet), typed);
            KelClickTab(sheet, "Wipe");
            // Read straight after the click: "Wipe" means that the change of tab went through,
            // "Text" that the page held on to it.
            shown = sheet.GetActivePage()->GetTabLabel();
            sheet.PressCancel();
        });
        EditEvent(text);
        EXPECT_EQ(shown, c.refused ? "Text" : "Wipe");
        EXPECT_EQ(answers.ids, c.refused ? std::vector<std::uint32_t>{20002} : std::vector<std::uint32_t>{});
    }
}

TEST_F(TextSheetTest, TheGlyphPaletteByEditionAndFontSize)
{
    KelTextEvent* text = AddText(0, 5000);
    {
        // The inner block ends this edition before the next one is set, so the two scopes do not
        // nest.
        KelEditionScope generic(kKelEditionGeneric);
        KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
            EXPECT_FALSE(KelPageOf<KelTextPage>(sheet)->FindControl(KelTextPageIds::kPalette)->IsEnabled());
            sheet.PressCancel();
        });
        EditEvent(text);
    }
    KelEditionScope pellinor(kKelEditionPellinor);
    // The pictogram editions' fonts are made in their edition.
    KelFontsOnlyEnvironment pellinorFonts;
    // Replaces the fixture's environment, whose fonts were made before this edition was in force.
    pellinor.Get().SetGraphicsEnvironment(&pellinorFonts);
    std::vector<int> modes;
    KelWhenSheetShows("Text Event", [&modes](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        EXPECT_TRUE(page->FindControl(KelTextPageIds::kPalette)->IsEnabled());
        // Size 12 must open the palette in mode 0 and size 16 in mode 2. The popup is destroyed
        // after each look, so that the second opening has to pick its mode again from the size now
        // in the field.
        for (const char* size : {"12", "16"}) {
            KelType(*page, KelTextAttributeIds::kFontSize, size);
            wxTheApp->ProcessPendingEvents();
            page->OpenGlyphPalette();
            modes.push_back(page->GetTextField()->GetPalette().GetMode());
            page->GetTextField()->DestroyPopup();
        }
        sheet.PressCancel();
    });
    EditEvent(text);
    EXPECT_EQ(modes, (std::vector<int>{0, 2}));
}

// The stored text depends on edition and size together. The event starts at size 12, so in Zandrel
// only "16" is a change, and there the pair 87 A0 becomes 81 40. Both pairs are two bytes, so the
// text keeps its three bytes. The generic edition keeps the pair even when the size changes.
TEST_F(TextSheetTest, UserCharactersBecomeFullWidthSpacesAtAnotherFontSizeInThePictogramEditions)
{
    struct Case {
        std::int32_t edition;
        const char* size;
        std::string stored;
    };
    const Case cases[] = {
        {kKelEditionZandrel, "16", "A\x81\x40"},
        {kKelEditionZandrel, "12", "A\x87\xa0"},
        {kKelEditionGeneric, "16", "A\x87\xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << " " << c.size);
        KelEditionScope edition(c.edition);
        KelTextEvent* text = AddText(0, 5000);
        KelWhenSheetShows("Text Event", [&c](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelTextPage>(sheet);
            // The text goes in while the size is still 12, so it is the later change of size that
            // the character has to meet.
            TypeText(*page, "A\x87\xa0");
            KelType(*page, KelTextAttributeIds::kFontSize, c.size);
            EXPECT_TRUE(sheet.PressOK());
        });
        EditEvent(text);
        EXPECT_EQ(TextAt(0)->GetTextString(), c.stored);
        // Removes this pass's event, so that TextAt(0) finds the new one in the next pass.
        block->DeleteEventAtIndex(0, false);
    }
}

// Choosing another parameter set asks whether the event should take over the set's values. Yes
// copies them and No takes only the set's number. Cancel keeps the old number, and the use counts
// must follow the number actually written.
TEST_F(TextSheetTest, AParameterSetAnsweredYesNoOrCancelled)
{
    // The six colours all differ, so a value copied into the wrong field shows up in the checks.
    KelParamType& set = Set(0x41);
    set.textColor = KelColor(0x0000F8);
    set.backgroundColor = KelColor(0x00F800);
    set.edgeColor = KelColor(0xF80000);
    set.textChangedColor = KelColor(0x00F8F8);
    set.backgroundChangedColor = KelColor(0xF8F800);
    set.edgeChangedColor = KelColor(0xF800F8);
    set.transparent = true;
    set.transparentColor = KelColor(0x080808);
    set.coordinateFlags = 0x9;
    set.fontSize = 16;
    StoreSets();
    struct Case {
        const char* what;
        int answer;
        bool ok;
    };
    const Case cases[] = {
        {"Yes, OK", kKelAnswerYes, true},
        {"No, OK", kKelAnswerNo, true},
        {"No, Cancel", kKelAnswerNo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KelTextEvent* text = AddText(0, 5000);
        // The new event stands on set 40h, as the cancelled case confirms. Its use is counted by
        // hand here, so that OK has a use to move from 40h to 41h.
        track->AddParameterUse(0x40);
        // Both counts are taken anew in each pass, and only differences are compared, so uses left
        // over from earlier passes do not matter.
        const int before40 = track->GetTrackInfo().paramSets[KelParamSetIndex(0x40)].useCount;
        const int before41 = track->GetTrackInfo().paramSets[KelParamSetIndex(0x41)].useCount;
        KelAnsweredMessages answers(c.answer);
        KelWhenSheetShows("Text Event", [&c](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelTextPage>(sheet);
            page->GetShared().ChooseParameter(1); // "Unknown (41h)"
            // After Yes the values must be in the fields at once, before OK, and also on the two
            // wipe pages that the test never clicks. Those take the set's changed colours, not its
            // plain ones.
            if (c.answer == kKelAnswerYes) {
                EXPECT_EQ(KelFieldText(*page, KelTextAttributeIds::kFontSize), "16");
                EXPECT_TRUE(page->FindControl(FirstIds::kTransparentColorButton)->IsEnabled());
                auto* wipe = KelPageOf<KelChangeColorPage>(sheet);
                EXPECT_EQ(wipe->GetTextColorField().GetColor(), KelColor(0x00F8F8).GetValue());
                auto* sequence = KelPageOf<KelWipeSeqPage>(sheet);
                ASSERT_NE(sequence, nullptr);
                EXPECT_EQ(sequence->GetTextColorField().GetColor(), KelColor(0x00F8F8).GetValue());
                EXPECT_EQ(sequence->GetBackdropColorField().GetColor(), KelColor(0xF8F800).GetValue());
                EXPECT_EQ(sequence->GetEdgeColorField().GetColor(), KelColor(0xF800F8).GetValue());
            }
            if (c.ok) {
                EXPECT_TRUE(sheet.PressOK());
            } else {
                sheet.PressCancel();
            }
        });
        EditEvent(text);
        EXPECT_EQ(answers.ids, std::vector<std::uint32_t>{kKelMsgChangeFromParameter});
        const KelTextEvent* edited = TextAt(0);
        EXPECT_EQ(edited->GetParameter(), c.ok ? 0x41 : 0x40);
        // No case cancels after a Yes, so this alone decides whether the set's values are expected
        // in the event.
        const bool yes = c.answer == kKelAnswerYes;
        EXPECT_EQ(edited->GetTextColor(), KelColor(yes ? 0x0000F8 : 0x000000));
        EXPECT_EQ(edited->IsTransparent(), yes);
        EXPECT_EQ(edited->GetCoordinateFlags(), yes ? 0x9u : 0u);
        EXPECT_EQ(edited->GetFontSize(), yes ? 16 : 12);
        // 0x0000FF is the colour after wipe that the event has when nothing is copied into it.
        EXPECT_EQ(edited->GetTextColorAfterWipe(), yes ? KelColor(0x00F8F8) : KelColor(0x0000FF));
        // The event keeps its direction and attribute whatever the answer.
        EXPECT_EQ(edited->GetParamValueA(), 0);
        EXPECT_EQ(edited->GetParamValueB(), 0);
        const int after40 = track->GetTrackInfo().paramSets[KelParamSetIndex(0x40)].useCount;
        const int after41 = track->GetTrackInfo().paramSets[KelParamSetIndex(0x41)].useCount;
        // OK moves one use from 40h to 41h whether the answer was Yes or No, because the number
        // changes in both cases. Cancel moves none.
        EXPECT_EQ(after40 - before40, c.ok ? -1 : 0);
        EXPECT_EQ(after41 - before41, c.ok ? 1 : 0);
        block->DeleteEventAtIndex(0, false);
    }
}

// Neither value has been written to the event when the bar is read: the event still holds its old
// text and 5000. The sequence page must therefore take them from the Text tab's fields.
TEST_F(TextSheetTest, TheWipeSequenceBarShowsTheTextAndLifetimeTypedSoFar)
{
    AddText(0, 5000);
    KelWhenSheetShows("Text Event", [this](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        TypeText(*page, "Hello there");
        KelType(*page, FirstIds::kLifetime, "4000");
        KelClickTab(sheet, "Wipe Sequence");
        auto* sequence = KelPageOf<KelWipeSeqPage>(sheet);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->GetTimeBar().GetText(), "Hello there");
        EXPECT_EQ(sequence->GetTimeBar().GetTotalTime(), 4000u);
        sheet.PressCancel();
    });
    EditEvent(TextAt(0));
}

// A fade of 6010 ms that is on does not fit into 5000, and at a time base of 20 the next multiple
// above it is 301 x 20 = 6020. With the fade off, the same stored 6010 has no say. At a base of
// 10, a typed 1005 goes down to 1000.
TEST_F(TextSheetTest, TheLifetimeNeverGoesBelowAnEffectThatIsOnAndKeepsToTheTimeBase)
{
    struct Case {
        int timeBase;
        bool fadeOn;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {20, true, "5000", "6020"}, // fade-in 6010 ms
        {20, false, "5000", "5000"},
        {10, false, "1005", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.typed);
        SetTimeBase(c.timeBase);
        KelTextEvent* text = AddText(0, 8000);
        text->SetFadeDesignation(c.fadeOn ? 1 : 0);
        // Stored in every case, on or off, so that the second row really tests that a switched-off
        // effect is ignored.
        text->SetFadeTime(0, 6010);
        wxString shown;
        KelWhenSheetShows("Text Event", [&](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelTextPage>(sheet);
            KelType(*page, FirstIds::kLifetime, c.typed);
            // The field is corrected when its tab is left, so the test goes to another tab and
            // back before reading it.
            KelClickTab(sheet, "Fade");
            KelClickTab(sheet, "Text");
            shown = KelFieldText(*page, FirstIds::kLifetime);
            sheet.PressCancel();
        });
        EditEvent(text);
        EXPECT_EQ(shown, c.shown);
        block->DeleteEventAtIndex(0, false);
    }
}

// x starts at 500, beyond the layout range. Choosing the layout system must bring the field to 127
// at once, before OK, and the event must then hold the same 127.
TEST_F(TextSheetTest, ALayoutCoordinateIsClampedAndTheDisplayPlaneWritten)
{
    KelTextEvent* text = AddText(0, 5000);
    text->SetCoordinates(500, 3);
    KelWhenSheetShows("Text Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelTextPage>(sheet);
        // Setting a wxChoice selection from code sends no event, so the helper sends one itself;
        // without it the page would not clamp the field.
        KelChooseInList(*page, FirstIds::kXSystem, kKelLayoutSystemIndex);
        EXPECT_EQ(KelFieldText(*page, FirstIds::kX), "127");
        KelChooseInList(*page, FirstIds::kPlane, 0);
        EXPECT_TRUE(sheet.PressOK());
    });
    EditEvent(text);
    EXPECT_EQ(TextAt(0)->GetCoordinates().x, 127);
    EXPECT_EQ(KelXSystem(TextAt(0)->GetCoordinateFlags()), kKelCoordLayout);
    // The plane written is not the list index: entry 0 stands for plane 16.
    EXPECT_EQ(TextAt(0)->GetDisplayPlane(), 16u);
}

} // namespace
