// The one-event sheets of the picture events as the track view opens them, on a document with
// registered bitmaps and images: the designation with its refusals and its renumbering, the shared
// rules on each first page, the parameter question, the tiles' checks, the rectangle's size and the
// bitmap text's checks, each OK one undo step that Undo takes back.
#include "tests/pages/PictureSheetSupport.h"

#include "app/controls/CEditEx2.h"
#include "pages/KelBannerPage.h"
#include "pages/KelBitmapTextPage.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelEffectPage.h"
#include "pages/KelEventSheet.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelPageFactory.h"
#include "pages/KelPageIds.h"
#include "pages/KelPicturePage.h"
#include "pages/KelRectanglePage.h"
#include "tests/support/KelEditionScope.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

namespace Ids = KelFirstPageIds;

// Opens property sheets on events placed in the fixture's block and works them as a user would,
// then checks the controls, the messages shown and the stored event. Each test arms a callback by
// sheet title before the event is opened; the callback types, designates or chooses while the
// sheet is up and closes it with OK or Cancel. What is stored is checked once the sheet is gone.
// The track, the block, the message lists and the prepared answers are fixture state, so tests
// that loop over several kinds clear the lists they compare and delete their events between
// rounds.
class PictureEventSheetTest : public PictureSheetTest {
protected:
    // Opens the event's sheet as a double click does, with `look` on it.
    void OnSheet(KelEvent* event, const wxString& title, std::function<void(KelPropertySheetOnTop&)> look)
    {
        // The look has to be waiting before the event is opened: the checks that follow a call of
        // OnSheet count on the sheet having come and gone by the time EditEvent returns.
        KelWhenSheetShows(title, std::move(look));
        EditEvent(event);
    }
    // A parameter set the lists offer, number 64 + `index` of the track.
    void MakeParameterSet(int number, KelColorRef text, KelColorRef background, std::int32_t flags,
                          bool transparent)
    {
        // The track info is a copy, so the changes below reach the track only through SetTrackInfo
        // at the end.
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        // Number 70 fills paramSets[6]. A number below the first one would wrap to a huge index in
        // the cast, so callers pass 64 or more.
        KelParamType& set = info.paramSets[static_cast<std::size_t>(number - kKelFirstParamNumber)];
        set.number = 0x11;
        set.name = "Set";
        set.textColor = KelColor(text);
        set.backgroundColor = KelColor(background);
        set.edgeColor = KelColor(0x00FF00);
        // The changed colours differ from the plain ones, so a test can tell which of them a page
        // took: 0x000080 can only have come from here.
        set.textChangedColor = KelColor(0x000080);
        set.backgroundChangedColor = KelColor(0x008000);
        set.edgeChangedColor = KelColor(0x800000);
        set.coordinateFlags = flags;
        set.transparent = transparent;
        // Stored whether or not `transparent` is set; the flag and the colour are separate fields.
        set.transparentColor = KelColor(0x123456);
        set.fontSize = 16;
        track->SetTrackInfo(info);
    }
    // Turns a parameter number into its position in the page's list, because ChooseParameter takes
    // a position and not the number.
    static int EntryOf(KelFirstPageControls& shared, std::uint8_t number)
    {
        return KelParamEntryIndex(shared.GetParamEntries(), number, -1);
    }
};

// An event holding -1 has no bitmap, so OK stays off until the designation supplies one. Two
// bitmaps are registered and the second is chosen, which shows that the page takes the selected
// row and not simply the first bitmap.
TEST_F(PictureEventSheetTest, ABitmapEventWithoutABitmapWaitsForTheDesignation)
{
    RegisterBitmap(3);
    RegisterBitmap(5);
    KelBitmapEvent* event = AddBitmapEvent(-1);
    // Armed before the sheet opens, since Designate runs the registration dialog from inside the
    // look.
    WhenRegistrationRuns(Choose(true, 5));
    OnSheet(event, "Bitmap Event", [this](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelPicturePage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(PreviewOf(*page, 1149).HasPicture());
        EXPECT_FALSE(SheetOkEnabled(sheet));
        page->Designate();
        EXPECT_EQ(PreviewOf(*page, 1149).GetBitmapNumber(), 5);
        EXPECT_TRUE(PreviewOf(*page, 1149).HasPicture());
        EXPECT_TRUE(SheetOkEnabled(sheet));
        EXPECT_TRUE(sheet.PressOK());
    });
    // Asserted rather than expected, because the entries at index 0 are read next.
    ASSERT_EQ(registrationTitles.size(), 1u);
    EXPECT_EQ(registrationTitles[0], "Bitmap Designation");
    // A child of the page, not of the sheet's owner.
    EXPECT_NE(registrationParents[0], owner);
    // The number goes into the event with OK as one step, so a single Undo brings back -1, the
    // state without a bitmap.
    EXPECT_EQ(BitmapAt(0), 5);
    EXPECT_TRUE(host.modified);
    root.Undo();
    EXPECT_EQ(BitmapAt(0), -1);
}

// Runs two refusals on each of the four picture kinds. While a registration is running, Designate
// reports that and opens no dialog. When the object has vanished, OK is refused and the page drops
// to number -1 with an empty preview, which leaves OK disabled and Cancel as the way out.
TEST_F(PictureEventSheetTest, DesignationRefusalsAndAnObjectGoneOnLeaving)
{
    // Bitmaps and images report with different message ids and show their preview in different
    // controls, while a tile shares both with its plain kind.
    struct Case {
        const char* name;
        bool bitmap;
        const char* title;
        std::uint32_t underway;
        std::uint32_t gone;
        int preview;
    };
    const Case cases[] = {
        {"bitmap", true, "Bitmap Event", 25001, 25000, 1149},
        {"bitmap tile", true, "Bitmap Tile Event", 25001, 25000, 1149},
        {"image", false, "Image Event", 25021, 25019, 1128},
        {"image tile", false, "Image Tile Event", 25021, 25019, 1128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is compared whole further down, so what an earlier case reported has to go
        // first.
        messages.clear();
        const int number = 4;
        c.bitmap ? RegisterBitmap(number) : RegisterImage(number);
        KelEvent* event = nullptr;
        if (std::string(c.name) == "bitmap") {
            event = AddBitmapEvent(number);
        } else if (std::string(c.name) == "bitmap tile") {
            event = AddBitmapTileEvent(number);
        } else if (std::string(c.name) == "image") {
            event = AddImageEvent(number);
        } else {
            event = AddImageTileEvent(number);
        }
        OnSheet(event, c.title, [&](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelPicturePage>(sheet);
            ASSERT_NE(page, nullptr);
            // The picture is there at the start, so the empty preview checked at the end is a real
            // change.
            EXPECT_TRUE(PreviewOf(*page, c.preview).HasPicture());
            // The flag is on just for the one call, so the refusal on leaving has nothing to do
            // with a running registration.
            track->SetRegistrationRunning(true);
            page->Designate();
            track->SetRegistrationRunning(false);
            // Comparing the whole list also proves that the refusal was reported once and nothing
            // else came with it.
            EXPECT_EQ(messages, std::vector<std::uint32_t>{c.underway});
            EXPECT_TRUE(registrationTitles.empty());
            // Deleted elsewhere while the sheet is up.
            if (c.bitmap) {
                track->DeleteBitmapObject(track->FindBitmap(number));
            } else {
                track->DeleteImageObject(track->FindImage(number));
            }
            // The number is given back along with the object; the next case registers number 4
            // again.
            track->ReleaseObjectNumber(number);
            EXPECT_FALSE(sheet.PressOK());
            // The last message is read, because the list still holds the one from the refused
            // designation.
            EXPECT_EQ(messages.back(), c.gone);
            EXPECT_FALSE(SheetOkEnabled(sheet));
            EXPECT_EQ(page->GetObjectNumber(), -1);
            EXPECT_FALSE(PreviewOf(*page, c.preview).HasPicture());
            sheet.PressCancel();
        });
        block->DeleteEvent(event, false);
    }
}

// What the page holds is a bitmap and not a fixed number: when the dialog renumbers, the page's
// number moves along, even if the dialog returns no choice.
TEST_F(PictureEventSheetTest, ThePageNumberFollowsTheDialogsRenumbering)
{
    // The event shows bitmap 6; the page is pointed at bitmap 9, and a second designation renumbers
    // the bitmaps from the top (6 -> 0, 9 -> 1) and returns none: the page holds 1, the same bitmap.
    RegisterBitmap(6);
    RegisterBitmap(9);
    const KelBitmapData* nine = track->FindBitmap(9);
    // The file bytes serve as the bitmap's identity, since its number is about to change from 9 to
    // 1.
    const std::vector<std::uint8_t> nineBytes = nine->MakeBmpFile();
    KelBitmapEvent* event = AddBitmapEvent(6);
    OnSheet(event, "Bitmap Event", [&](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelPicturePage>(sheet);
        WhenRegistrationRuns(Choose(true, 9));
        page->Designate();
        // The second designation only means something if the page already points away from the
        // event's own bitmap 6.
        ASSERT_EQ(page->GetObjectNumber(), 9);
        WhenRegistrationRuns([](wxDialog& dialog) {
            Press(dialog, KelObjectRegistrationIds::kSort);
            // Selecting row -1 leaves no row selected, so OK in the dialog returns no bitmap.
            Rows(dialog).SelectOnly(-1);
            Press(dialog, wxID_OK);
        });
        page->Designate();
        // Not -1, although nothing was chosen: an empty choice clears the preview but leaves the
        // renumbered designation in place.
        EXPECT_EQ(page->GetObjectNumber(), 1);
        EXPECT_FALSE(PreviewOf(*page, 1149).HasPicture()); // none was chosen
        EXPECT_TRUE(sheet.PressOK());
    });
    // The event's former bitmap 6 is now number 0, so a 0 here would mean that the page's own
    // designation had been lost.
    EXPECT_EQ(BitmapAt(0), 1);
    ASSERT_NE(track->FindBitmap(1), nullptr);
    EXPECT_EQ(track->FindBitmap(1)->MakeBmpFile(), nineBytes);
}

// The page points at image 8 while the event still shows image 2, so the dialog can delete 8. The
// page is then left with a number that has no object, and this comes to light on OK.
TEST_F(PictureEventSheetTest, ANumberWhoseObjectTheDialogDeletedIsReportedOnLeaving)
{
    RegisterImage(2);
    RegisterImage(8);
    KelImageEvent* event = AddImageEvent(2);
    OnSheet(event, "Image Event", [&](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelPicturePage>(sheet);
        WhenRegistrationRuns(Choose(false, 8));
        page->Designate();
        ASSERT_EQ(page->GetObjectNumber(), 8);
        // Image 8 is shown by no event yet: the dialog deletes it, then numbers the rest from 0.
        const int row = RowOf(false, 8);
        WhenRegistrationRuns([row](wxDialog& dialog) {
            Rows(dialog).SelectOnly(row);
            Press(dialog, KelObjectRegistrationIds::kDelete);
            Press(dialog, KelObjectRegistrationIds::kSort);
            Rows(dialog).SelectOnly(-1);
            Press(dialog, wxID_OK);
        });
        page->Designate();
        // Returning from the dialog does not turn OK off; the missing object is found when OK is
        // pressed, and that refusal disables the button.
        EXPECT_TRUE(SheetOkEnabled(sheet));
        EXPECT_FALSE(sheet.PressOK());
        EXPECT_EQ(messages.back(), 25019u);
        EXPECT_FALSE(SheetOkEnabled(sheet));
        sheet.PressCancel();
    });
    EXPECT_EQ(ImageAt(0), 0); // the event followed its image
}

// Takes six kinds through the same first-page rules twice: once under time base 1 for the lifetime
// and the X clamp, and once in a late block for the limits near the end of the time range.
TEST_F(PictureEventSheetTest, SharedRulesOnEveryFirstPage)
{
    // `make` is a function rather than a ready event, because it is called twice per kind and must
    // add to whichever block is current at that moment.
    struct Kind {
        const char* title;
        std::function<KelEvent*()> make;
        bool tile;
    };
    // The tiles' X edit has an id of its own.
    const auto xOf = [](const Kind& kind) { return kind.tile ? 1151 : Ids::kX; };
    const std::vector<Kind> kinds = {
        {"Bitmap Event", [this] { return AddBitmapEvent(1); }, false},
        {"Bitmap Tile Event", [this] { return AddBitmapTileEvent(1); }, true},
        {"Image Event", [this] { return AddImageEvent(2); }, false},
        {"Image Tile Event", [this] { return AddImageTileEvent(2); }, true},
        {"Rectangle Event", [this] { return AddRectangle(40, 30); }, false},
        {"Bitmap Text Event", [this] { return AddBitmapText("Hi"); }, false},
    };
    RegisterBitmap(1);
    RegisterImage(2);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.title);
        // Time base 1: a lifetime of 20000 shows 16511.
        SetTimeBaseCode(0x00);
        KelEvent* event = kind.make();
        // Set on the event directly, so the 16511 in the field is the page's own limiting of 20000
        // and not a refusal of typed input.
        event->SetLifetime(20000);
        const int x = xOf(kind);
        OnSheet(event, kind.title, [x](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            EXPECT_EQ(KelFieldText(page, Ids::kLifetime), "16511");
            // The layout system clamps X to 127.
            KelType(page, x, "500");
            auto* system = dynamic_cast<wxChoice*>(page.FindControl(Ids::kXSystem));
            system->SetSelection(kKelLayoutSystemIndex);
            // wxChoice sends no event when SetSelection is called from code, so the choice event
            // is sent by hand; without it the page would not learn of the new system and X would
            // stay at 500.
            wxCommandEvent chosen(wxEVT_CHOICE, Ids::kXSystem);
            chosen.SetInt(kKelLayoutSystemIndex);
            system->ProcessWindowEvent(chosen);
            EXPECT_EQ(KelFieldText(page, x), "127");
            sheet.PressCancel();
        });
        block->DeleteEvent(event, false);

        // Time base 10 in a block from 2000000: the display time's bound, and 309 past the latest time.
        SetTimeBaseCode(0x10);
        auto* late = new KelGraphicsBlock(&root, track, 2000000, 60000);
        track->InsertEntrySorted(late, false);
        KelGraphicsBlock* home = block;
        // The make functions add to the fixture's block, so it is pointed at the late one for this
        // half and kept in `home` meanwhile.
        block = late;
        KelEvent* lateEvent = kind.make();
        lateEvent->SetLifetime(50000);
        OnSheet(lateEvent, kind.title, [](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            auto* displayTime = dynamic_cast<KelNumEdit*>(page.FindControl(Ids::kDisplayTime));
            // Block start 2000000, display time 47150 and lifetime 50000 add up to 2097150.
            EXPECT_EQ(displayTime->GetMaximum(), 47150);
            // This is above the field's maximum on purpose: 2000000 + 97152 is 2097152, too late
            // to be shown, and the absolute time reads 0 instead.
            displayTime->SetValue("97152");
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page.FindControl(Ids::kAbsoluteTime))->GetValue(), "0");
            sheet.PressCancel();
        });
        // Put back before the late block is deleted, so that `block` does not go on naming an
        // entry taken out of the track.
        block = home;
        track->DeleteEntryByPointer(late, false);
    }
}

// With blinking on, the lifetime may not be shorter than one display phase. The non-display time
// is not added: 400 on and 400 off give 400, not 800.
TEST_F(PictureEventSheetTest, TheEffectsThatAreOnBoundTheLifetimeFromBelow)
{
    struct Case {
        const char* title;
        int timeBaseCode;
        std::function<KelDisplayObject*()> make;
        std::uint32_t minimum;
    };
    RegisterBitmap(1);
    RegisterImage(2);
    // Returns the event it was given, so a table entry can create an event and switch its blinking
    // on in one expression.
    const auto blinking = [](KelDisplayObject* event, std::uint32_t on, std::uint32_t off) {
        event->SetBlinkDesignation(1);
        event->SetBlinkDisplayTime(on);
        event->SetBlinkNonDisplayTime(off);
        return event;
    };
    // Under time base 10 a display time of 1005 is raised to the next multiple, 1010. The 2000 of
    // the rectangle is already a multiple and stays.
    const std::vector<Case> cases = {
        {"Bitmap Event", 0x10, [&] { return blinking(AddBitmapEvent(1), 1005, 300); }, 1010},
        {"Image Event", 0x18, [&] { return blinking(AddImageEvent(2), 400, 400); }, 400},
        {"Rectangle Event", 0x10, [&] { return blinking(AddRectangle(4, 4), 2000, 10); }, 2000},
        // No effects on a tile: the lower bound is 0.
        {"Bitmap Tile Event", 0x10, [&] { return blinking(AddBitmapTileEvent(1), 1005, 300); }, 0},
        {"Image Tile Event", 0x10, [&] { return blinking(AddImageTileEvent(2), 1005, 300); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Comes before the event and its sheet, because the rounding of the bound depends on the
        // time base in force.
        SetTimeBaseCode(c.timeBaseCode);
        KelDisplayObject* event = c.make();
        OnSheet(event, c.title, [&c](KelPropertySheetOnTop& sheet) {
            auto* lifetime = dynamic_cast<KelNumEdit*>(sheet.GetActivePage()->FindControl(Ids::kLifetime));
            EXPECT_EQ(lifetime->GetMinimum(), static_cast<int>(c.minimum));
            sheet.PressCancel();
        });
        block->DeleteEvent(event, false);
    }
}

// Answering No separates the number from the values behind it: OK stores parameter 70, while the
// event keeps its own text colour and stays opaque. Cancel leaves even the number at 64.
TEST_F(PictureEventSheetTest, ParameterAnsweredNoKeepsTheColoursAndOnlyOkTakesTheNumber)
{
    RegisterBitmap(1);
    MakeParameterSet(70, 0x0000FF, 0x00FFFF, 0b1001, true);
    KelBitmapEvent* event = AddBitmapEvent(1);
    event->SetTextColor(KelColor(0x111111));
    answers[kKelMsgChangeFromParameter] = kKelAnswerNo;
    // Cancel comes first, so the round with OK starts from an event that still has parameter 64.
    for (bool ok : {false, true}) {
        OnSheet(event, "Bitmap Event", [&](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelPicturePage>(sheet);
            page->Shared().ChooseParameter(EntryOf(page->Shared(), 70));
            // PressOK returns a bool and PressCancel nothing; the cast gives both arms of the
            // conditional the same type, void.
            ok ? (void)sheet.PressOK() : sheet.PressCancel();
        });
        // Read back from the block, so the check is on what is stored there after the sheet
        // closed.
        const auto* edited = dynamic_cast<const KelDisplayObject*>(block->GetEventAt(0));
        EXPECT_EQ(edited->GetParameter(), ok ? 70 : 64) << ok;
        EXPECT_EQ(edited->GetTextColor(), KelColor(0x111111)) << ok;
        EXPECT_FALSE(edited->IsTransparent());
        event = dynamic_cast<KelBitmapEvent*>(block->GetEventAt(0));
    }
    // Without this, the kept colours could also mean that the question was never asked.
    EXPECT_TRUE(Shown(kKelMsgChangeFromParameter));
}

// Answering Yes copies the set into the event, but each kind takes only part of it. The parameter
// number and the coordinate flags go to all five kinds; text colour and transparency depend on the
// kind, as the table says.
TEST_F(PictureEventSheetTest, ParameterAnsweredYesTakesWhatEachKindTakes)
{
    RegisterBitmap(1);
    RegisterImage(2);
    // Text red, background yellow, X symmetrical and Y layout, transparent in 0x123456.
    MakeParameterSet(66, 0x0000FF, 0x00FFFF, 0b0110, true);
    answers[kKelMsgChangeFromParameter] = kKelAnswerYes;
    struct Case {
        const char* title;
        std::function<KelDisplayObject*()> make;
        bool colours;
        bool transparency;
    };
    // The bitmap kinds take the text colour, the image kinds and the rectangle do not. The tiles
    // refuse transparency, so a bitmap tile takes colours alone and an image tile neither.
    const std::vector<Case> cases = {
        {"Bitmap Event", [this] { return AddBitmapEvent(1); }, true, true},
        {"Bitmap Tile Event", [this] { return AddBitmapTileEvent(1); }, true, false},
        {"Image Event", [this] { return AddImageEvent(2); }, false, true},
        {"Image Tile Event", [this] { return AddImageTileEvent(2); }, false, false},
        {"Rectangle Event", [this] { return AddRectangle(8, 8); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        KelDisplayObject* event = c.make();
        // Both starting colours differ from those of the set, so a value that was taken can be
        // told from one left alone.
        event->SetTextColor(KelColor(0x111111));
        event->SetTransparentColor(KelColor(0x222222));
        const KelColorRef oldText = event->GetTextColor().GetValue();
        auto* rectangle = dynamic_cast<KelRectangleEvent*>(event);
        const KelColor oldRectangle = rectangle ? rectangle->GetColor() : KelColor();
        // Collected while the sheet is up, because the pages are read there and the comparison
        // comes after it has closed. They stay 0 for a sheet without the tab.
        KelColorRef bannerBackground = 0;
        KelColorRef wipeText = 0;
        OnSheet(event, c.title, [&](KelPropertySheetOnTop& sheet) {
            KelFirstPageControls* shared = nullptr;
            // The four picture kinds share one page class; the rectangle has its own, so the first
            // lookup finds nothing for it and the other branch runs.
            if (auto* picture = KelPageOf<KelPicturePage>(sheet)) {
                shared = &picture->Shared();
            } else {
                shared = &KelPageOf<KelRectanglePage>(sheet)->Shared();
            }
            shared->ChooseParameter(EntryOf(*shared, 66));
            if (auto* banner = KelPageOf<KelBannerPage>(sheet)) {
                bannerBackground = banner->GetBackdropColor();
            }
            if (auto* wipe = KelPageOf<KelChangeColorPage>(sheet)) {
                wipeText = wipe->GetTextColorField().GetColor();
            }
            EXPECT_TRUE(sheet.PressOK());
        });
        EXPECT_EQ(event->GetParameter(), 66);
        EXPECT_EQ(event->GetCoordinateFlags(), 0b0110u);
        // The rectangle's own colour is left alone although the answer was Yes; the set's
        // background shows up on the banner tab instead.
        if (rectangle) {
            EXPECT_EQ(rectangle->GetColor(), oldRectangle);
            EXPECT_EQ(bannerBackground, 0x00FFFFu);
        }
        EXPECT_EQ(event->GetTextColor().GetValue(), c.colours ? KelColor(0x0000FF).GetValue() : oldText);
        EXPECT_EQ(event->IsTransparent(), c.transparency);
        // The transparent colour goes together with the flag: a tile that refuses transparency
        // also keeps its old 0x222222.
        EXPECT_EQ(event->GetTransparentColor(), KelColor(c.transparency ? 0x123456 : 0x222222));
        // The wipe tab takes the set's changed text colour, and OK stores it as the colour after
        // the wipe, next to the plain red.
        if (std::string(c.title) == "Bitmap Event") {
            EXPECT_EQ(KelColor(wipeText), KelColor(0x000080));
            EXPECT_EQ(event->GetTextColorAfterWipe(), KelColor(0x000080));
        }
        // An image event has no use for the set's text colour, yet its banner tab still takes the
        // background.
        if (std::string(c.title) == "Image Event") {
            EXPECT_EQ(bannerBackground, 0x00FFFFu);
        }
        block->DeleteEvent(event, false);
    }
}

// OK counts as an edit even when nothing was touched: it adds one undo step and marks the document
// modified. For a tile it also changes data, because the edited copy comes out opaque.
TEST_F(PictureEventSheetTest, OkWithoutAChangeIsOneStepAndSwitchesATilesTransparencyOffUntilUndo)
{
    RegisterBitmap(1);
    RegisterImage(2);
    struct Case {
        const char* title;
        std::function<KelDisplayObject*()> make;
        bool transparentAfter;
    };
    const std::vector<Case> cases = {
        {"Bitmap Event", [this] { return AddBitmapEvent(1); }, true},
        {"Bitmap Tile Event", [this] { return AddBitmapTileEvent(1); }, false},
        {"Image Event", [this] { return AddImageEvent(2); }, true},
        {"Image Tile Event", [this] { return AddImageTileEvent(2); }, false},
        {"Rectangle Event", [this] { return AddRectangle(8, 8); }, true},
        {"Bitmap Text Event", [this] { return AddBitmapText("Hi"); }, true},
    };
    std::uint32_t start = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each kind in a block of its own, whose undo snapshots are its own.
        block = new KelGraphicsBlock(&root, track, start, 10000);
        track->InsertEntrySorted(block, false);
        start += 20000;
        KelDisplayObject* event = c.make();
        event->SetTransparent(true);
        // Reset after the event is in place, so that only the sheet's OK can set it again.
        host.modified = false;
        // Counted after the event was added, so the difference is the work of the sheet alone.
        const std::size_t before = UndoSteps();
        OnSheet(event, c.title, [](KelPropertySheetOnTop& sheet) { EXPECT_TRUE(sheet.PressOK()); });
        EXPECT_EQ(UndoSteps(), before + 1);
        EXPECT_TRUE(host.modified);
        EXPECT_EQ(ObjectAt(0)->IsTransparent(), c.transparentAfter);
        root.Undo();
        EXPECT_EQ(UndoSteps(), before);
        // Undo gives back what was stored, though a tile's copy is never transparent.
        EXPECT_TRUE(ObjectAt(0)->IsTransparent());
    }
}

// With two wrong fields at once, the lifetime is reported first and the position only after the
// lifetime has been put right. Each press of OK reports one problem and leaves the sheet open.
TEST_F(PictureEventSheetTest, TheTilesRefuseAFieldTheirExchangeCannotReadAfterTheLifetimeCheck)
{
    RegisterBitmap(1);
    RegisterImage(2);
    struct Case {
        const char* title;
        std::function<KelEvent*()> make;
        int x;
    };
    const std::vector<Case> cases = {
        {"Bitmap Tile Event", [this] { return AddBitmapTileEvent(1); }, 1151},
        {"Image Tile Event", [this] { return AddImageTileEvent(2); }, 1151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        KelEvent* event = c.make();
        messages.clear();
        texts.clear();
        OnSheet(event, c.title, [&](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            EXPECT_NE(page.FindControl(1152), nullptr);
            // A tile cannot be transparent, so its page disables both the box and the colour
            // button.
            EXPECT_FALSE(page.FindControl(Ids::kTransparent)->IsEnabled());
            EXPECT_FALSE(page.FindControl(Ids::kTransparentColorButton)->IsEnabled());
            KelType(page, c.x, "3000");
            KelType(page, Ids::kLifetime, "165111");
            EXPECT_FALSE(sheet.PressOK());
            // One text and no more: the bad X of 3000 is there already but is not reported yet.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(messages[0], kKelMsgLifetimeBeyondRange);
            KelType(page, Ids::kLifetime, "5000");
            EXPECT_FALSE(sheet.PressOK());
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1], "Enter a whole number from -2048 to 2047.");
            EXPECT_EQ(KelFieldText(page, c.x), "3000"); // never normalised
            sheet.PressCancel();
        });
        block->DeleteEvent(event, false);
    }
}

// Two different treatments of a bad size: a zero or empty side disables OK at once, while one that
// is too large is accepted and lowered on leaving.
TEST_F(PictureEventSheetTest, TheRectanglesSizeHoldsOkAndIsClampedOnLeaving)
{
    KelRectangleEvent* event = AddRectangle(0, 30);
    OnSheet(event, "Rectangle Event", [&](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        EXPECT_FALSE(SheetOkEnabled(sheet));
        KelType(page, KelRectangleIds::kWidth, "12");
        EXPECT_TRUE(SheetOkEnabled(sheet));
        KelType(page, KelRectangleIds::kHeight, "");
        EXPECT_FALSE(SheetOkEnabled(sheet));
        KelType(page, KelRectangleIds::kHeight, "500");
        EXPECT_TRUE(SheetOkEnabled(sheet));
        // Leaving the lifetime gives the effect tabs their limit.
        KelType(page, Ids::kLifetime, "1500");
        // KelType changes the text but does not move the focus, so the loss of focus is sent by
        // hand.
        wxFocusEvent leave(wxEVT_KILL_FOCUS, Ids::kLifetime);
        page.FindControl(Ids::kLifetime)->ProcessWindowEvent(leave);
        // The effect pages are found by dialog id rather than by position, so the order of the
        // tabs does not matter.
        for (int tab : {kKelPageBanner, kKelPageBlink, kKelPageFade}) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                if (sheet.GetPage(i)->GetDialogId() == tab) {
                    EXPECT_EQ(dynamic_cast<KelEffectPage*>(sheet.GetPage(i))->GetLifetimeLimit(), 1500u)
                        << tab;
                }
            }
        }
        EXPECT_TRUE(sheet.PressOK());
    });
    // The width of 12 fits and is stored as typed; the height of 500 is cut to 319.
    EXPECT_EQ(event->GetSize(), (KelSize{12, 319}));
    EXPECT_EQ(event->GetLifetime(), 1500u);
}

// Adds the two inputs that only the bitmap text sheet has: the font, picked in a modal dialog
// opened from the page, and the text, kept in code page bytes.
class BitmapTextSheetTest : public PictureEventSheetTest {
protected:
    // The font dialog, when it shows, takes the size and presses OK.
    void WhenFontChosen(int pointSize)
    {
        // Has to be called before ChooseFont, which does not return until the dialog has been
        // closed.
        KelWhenModalShows("Font", [pointSize](wxDialog& dialog) {
            auto* size = dynamic_cast<KelNumEdit*>(dialog.FindWindow(3761));
            ASSERT_NE(size, nullptr);
            size->SetValue(wxString::Format("%d", pointSize));
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.ProcessWindowEvent(ok);
        });
    }
    static void TypeText(KelPropertyPage& page, const std::string& codePageText)
    {
        // The text is given as code page bytes, so a test can hand over double-byte characters
        // exactly as the event stores them.
        dynamic_cast<CEditEx2*>(page.FindControl(KelBitmapTextIds::kText))->SetCodePageText(codePageText);
        wxCommandEvent changed(wxEVT_TEXT, KelBitmapTextIds::kText);
        page.FindControl(KelBitmapTextIds::kText)->ProcessWindowEvent(changed);
    }
};

// The size picked in the font dialog is brought into the allowed range before it reaches the
// page's font and label.
TEST_F(BitmapTextSheetTest, TheChosenSizeIsLoweredToWhatTheDisplayTakes)
{
    struct Case {
        int displayWidth;
        int points;
        int size;
    };
    // On a 120-wide display, 300 points come down to the width, 120. On a 500-wide one the limit
    // is 254, well above the height of 130, so the height plays no part. One point is raised to 2.
    const Case cases[] = {{120, 300, 120}, {500, 300, 254}, {500, 1, 2}};
    for (const Case& c : cases) {
        track->SetDisplaySize({c.displayWidth, 130});
        KelBitmapTextEvent* event = AddBitmapText("i");
        OnSheet(event, "Bitmap Text Event", [&](KelPropertySheetOnTop& sheet) {
            auto* page = KelPageOf<KelBitmapTextPage>(sheet);
            WhenFontChosen(c.points);
            page->ChooseFont();
            EXPECT_EQ(page->GetFont().font.size, c.size);
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page->FindControl(KelBitmapTextIds::kFontLabel))->GetValue(),
                      wxString::Format("DejaVu Sans %d", c.size));
            sheet.PressCancel();
        });
        block->DeleteEvent(event, false);
    }
}

// Length is counted in characters and not in bytes: 21 single-byte letters are refused, while 20
// double-byte characters, 40 bytes, pass. Width is a check of its own, against the 120-wide
// display.
TEST_F(BitmapTextSheetTest, TheTextIsCheckedForLengthAndWidthOnLeaving)
{
    KelEditionScope edition(kKelEditionArvo);
    track->SetDisplaySize({120, 130});
    std::string twentyWide;
    for (int i = 0; i < 20; ++i) {
        twentyWide += "\x82\xA0";
    }
    struct Case {
        std::string text;
        int size;
        std::uint32_t refusal; // 0: passes
    };
    // The two length cases use size 4, so that their width is no obstacle; ten wide letters at
    // size 20 are short enough but do not fit across.
    const Case cases[] = {
        {std::string(21, 'i'), 4, kKelMsgBitmapTextTooLong},
        {twentyWide, 4, 0},
        {"WWWWWWWWWW", 20, kKelMsgBitmapTextTooWide},
        {"Hello", 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        KelBitmapTextEvent* event = AddBitmapText("x");
        event->SetFontSize(c.size);
        event->SetFontName("Noto Sans CJK JP");
        OnSheet(event, "Bitmap Text Event", [&](KelPropertySheetOnTop& sheet) {
            TypeText(*sheet.GetActivePage(), c.text);
            // A refused text keeps the sheet open, which is why that branch has to cancel it.
            EXPECT_EQ(sheet.PressOK(), c.refusal == 0);
            if (c.refusal != 0) {
                EXPECT_EQ(messages, std::vector<std::uint32_t>{c.refusal});
                sheet.PressCancel();
            }
        });
        if (c.refusal == 0) {
            EXPECT_EQ(dynamic_cast<KelBitmapTextEvent*>(block->GetEventAt(0))->GetTextString(), c.text);
        }
        block->DeleteEvent(block->GetEventAt(0), false);
    }
}

// An event stored without a face name gets the first desktop face on OK. Separately, clearing the
// text disables OK, and a single letter is enough to bring it back.
TEST_F(BitmapTextSheetTest, AnEmptyFaceIsWrittenAsTheDefaultFaceAndAnEmptyTextHoldsOk)
{
    KelBitmapTextEvent* event = AddBitmapText("Hi");
    event->SetFontName("");
    OnSheet(event, "Bitmap Text Event", [](KelPropertySheetOnTop& sheet) {
        TypeText(*sheet.GetActivePage(), "");
        EXPECT_FALSE(SheetOkEnabled(sheet));
        TypeText(*sheet.GetActivePage(), "H");
        EXPECT_TRUE(SheetOkEnabled(sheet));
        EXPECT_TRUE(sheet.PressOK());
    });
    const auto* edited = dynamic_cast<const KelBitmapTextEvent*>(block->GetEventAt(0));
    EXPECT_EQ(edited->GetFontName(), KelDesktopFaceNames().front());
    EXPECT_EQ(edited->GetTextString(), "H");
    EXPECT_EQ(edited->GetWeight(), 400);
}

// With Yes, the bitmap text takes the set's font size of 16 as well as its text colour. The label
// shows the new size at once, before OK stores it.
TEST_F(BitmapTextSheetTest, AParameterAnsweredYesGivesItsFontSize)
{
    MakeParameterSet(65, 0x0000FF, 0x00FFFF, 0, false);
    answers[kKelMsgChangeFromParameter] = kKelAnswerYes;
    KelBitmapTextEvent* event = AddBitmapText("Hi");
    OnSheet(event, "Bitmap Text Event", [&](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelBitmapTextPage>(sheet);
        page->Shared().ChooseParameter(EntryOf(page->Shared(), 65));
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page->FindControl(KelBitmapTextIds::kFontLabel))->GetValue(),
                  "DejaVu Sans 16");
        EXPECT_TRUE(sheet.PressOK());
    });
    const auto* edited = dynamic_cast<const KelBitmapTextEvent*>(block->GetEventAt(0));
    EXPECT_EQ(edited->GetFontSize(), 16);
    EXPECT_EQ(edited->GetTextColor().GetValue(), 0x0000FFu);
}

// The values come from the controls and not from the event, which still holds "Hi" and its old
// lifetime; the sheet is cancelled, so nothing is stored.
TEST_F(BitmapTextSheetTest, TheWipeSequenceTabReadsTheTextAndLifetimeAsTyped)
{
    KelBitmapTextEvent* event = AddBitmapText("Hi");
    OnSheet(event, "Bitmap Text Event", [](KelPropertySheetOnTop& sheet) {
        auto* page = KelPageOf<KelBitmapTextPage>(sheet);
        TypeText(*page, "Typed");
        KelType(*page, Ids::kLifetime, "3000");
        // The page is read through the two source interfaces it implements, which hand over the
        // main text and lifetime without exposing the page itself.
        const KelMainTextSource& text = *page;
        const KelMainLifetimeSource& lifetime = *page;
        EXPECT_EQ(text.GetMainText(), "Typed");
        EXPECT_EQ(lifetime.GetMainLifetime(), 3000u);
        sheet.PressCancel();
    });
}

} // namespace
