// The page at the current time on a real document: what it lists and draws at a time, how it follows
// changes made elsewhere, its magnification and the guideline flags.
#include "PageTestSupport.h"

#include "core/KelAccessGuard.h"
#include "core/KelUndoScope.h"
#include "core/KelViewHint.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelTextBlockEvent.h"

#include <wx/image.h>

namespace {

// Checks the page through its own list, its drawn buffer and its current event, after the tests
// put blocks and events into a document and open the view at a time in milliseconds. Pixels are
// read only after FlushBuffer, and after a Refresh or a finished repaint, since the buffer would
// otherwise show an earlier state. Changes made behind the view's back reach it through hints, and
// the owner in the access guard decides whether it repaints by timer. The later tests follow the
// magnification to and from the settings and a press among overlapping events.
TEST_F(PageTest, ListsWhatCoversTheTimeAndDrawsItOverTheBackdrop)
{
    KelGraphicsBlock* first = AddBlock(0, 4000);
    KelGraphicsBlock* second = AddBlock(1000, 4000);
    KelRectangleEvent* back = AddRectangle(first, 10, 10, 30, 20);
    // KelColor keeps red in its low byte, so 0x0000FF is red, as the pixel check below expects.
    back->SetColor(KelColor(0x0000FF));
    KelTextEvent* text = AddText(second, "ABC", 5, 60, 0, 1000);
    KelRectangleEvent* hidden = AddRectangle(second, 60, 80, 20, 20, 0);
    hidden->SetColor(KelColor(0x00FF00));
    // Placed at 500 ms, so it is the backdrop in force when the page opens at 1500.
    auto* entry = new KelBackdropColorEvent(KelColor(0x203040));
    entry->MoveTo(500, true);
    track->InsertItemSorted(entry, false);
    Open(1500);
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{back, text, hidden}));
    EXPECT_EQ(view->GetBackdropColor(), KelColor(0x203040));
    EXPECT_FALSE(text->GetDisplayRect().IsEmpty()) << "the text lays out with the document's font";

    view->Refresh(false);
    view->FlushBuffer();
    const wxImage shot = view->GetBuffer().ConvertToImage();
    const wxPoint red = Middle(*back);
    EXPECT_EQ(shot.GetRed(red.x, red.y), 255);
    EXPECT_EQ(shot.GetBlue(red.x, red.y), 0);
    const wxPoint none = Middle(*hidden);
    // The converted pixel has red in the high byte, the reverse of KelColor: green is read by
    // shifting 8 bits and blue is the low byte.
    const std::uint32_t backdrop = KelColorToPixel(view->GetBackdropColor().GetValue());
    EXPECT_EQ(shot.GetGreen(none.x, none.y), (backdrop >> 8) & 0xFF)
        << "a plane-0 event is listed, not drawn";
    EXPECT_EQ(shot.GetBlue(none.x, none.y), backdrop & 0xFF);

    // At every magnification the texts' ink lies inside their places on the window.
    text->SetTextColor(KelColor(0x00FFFF));
    auto* lines = new KelTextBlockEvent(&root, second);
    second->InsertEventSorted(lines, false, false);
    lines->SetText("DE");
    lines->SetCoordinates(5, 90);
    lines->SetLifetime(3000);
    lines->SetTextColor(KelColor(0xFF00FF));
    view->SetCurrentTime(1500);
    while (view->IsRepaintPending()) {
        wxTheApp->Yield(true); // the changes came from elsewhere: the page shows them a moment later
    }
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        view->RunZoomCommand(KelPageView::kZoomFirstCommand + zoom - 1);
        view->Refresh(false);
        view->FlushBuffer();
        const wxImage zoomed = view->GetBuffer().ConvertToImage();
        // The inks are written as RGB for comparison with the image: the text colour 0x00FFFF set
        // above appears as 0xFFFF00, while 0xFF00FF reads the same both ways.
        for (const auto& [event, ink] :
             {std::pair<KelTextEvent*, std::uint32_t>{text, 0xFFFF00}, {lines, 0xFF00FF}}) {
            const KelRect place = view->PageRectToClient(event->GetDisplayRect());
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < zoomed.GetHeight(); ++y) {
                for (int x = 0; x < zoomed.GetWidth(); ++x) {
                    const std::uint32_t rgb =
                        (zoomed.GetRed(x, y) << 16) | (zoomed.GetGreen(x, y) << 8) | zoomed.GetBlue(x, y);
                    // Only exact matches count, so a pixel blended with the backdrop is neither
                    // inside nor outside.
                    if (rgb == ink) {
                        // The right and bottom edges are exclusive: a pixel at place.right already
                        // lies outside.
                        const bool in =
                            x >= place.left && x < place.right && y >= place.top && y < place.bottom;
                        (in ? inside : outside) += 1;
                    }
                }
            }
            EXPECT_GT(inside, 0) << event->GetTextString();
            EXPECT_EQ(outside, 0) << event->GetTextString();
        }
    }

    // The text starts with its block at 1000 and lasts 1000 ms, so it ends at 2000. The text block
    // lasts 3000 ms and is still there.
    view->SetCurrentTime(2001);
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{back, hidden, lines})) << "the text ended 1 ms before";
}

TEST_F(PageTest, AChangeMadeElsewhereRepaintsSoonAndOneMadeHereDoesNot)
{
    KelGraphicsBlock* block = AddBlock(0, 4000);
    KelRectangleEvent* rect = AddRectangle(block, 10, 10, 30, 20);
    Open(100);
    KelOwnerLink elsewhere;
    {
        // The guard names an owner other than the view, so the view takes the change as foreign
        // and starts its repaint timer. The hint is sent while the guard is still held.
        KelAccessGuard guard(rect, &elsewhere);
        rect->SetColor(KelColor(0x00FF00));
        const KelEventHint hint(kKelHintEventChanged, rect, 0);
        view->HandleHint(&hint);
    }
    EXPECT_TRUE(view->IsRepaintTimerRunning());
    EXPECT_TRUE(view->IsRepaintPending());
    while (view->IsRepaintPending()) {
        wxTheApp->Yield(true);
    }
    view->FlushBuffer();
    const wxPoint middle = Middle(*rect);
    EXPECT_EQ(view->GetBuffer().ConvertToImage().GetGreen(middle.x, middle.y), 255);

    {
        // The same change under the view's own link: the hint must not start the timer.
        KelAccessGuard guard(rect, view->GetOwnerLinkObject());
        rect->SetColor(KelColor(0xFF0000));
        const KelEventHint hint(kKelHintEventChanged, rect, 0);
        view->HandleHint(&hint);
    }
    EXPECT_FALSE(view->IsRepaintTimerRunning()) << "the operation that made it shows it";

    // A read document switches the origin-designation guideline on, here and in the main window.
    view->SetDrawOdGuideline(false);
    const KelDataRootHint read(kKelHintContentsInfoChanged, &root);
    view->HandleHint(&read);
    EXPECT_TRUE(view->GetDrawOdGuideline());
    EXPECT_TRUE(host.odState);
}

TEST_F(PageTest, TheMagnificationStartsFromTheSettingsAndSizesTheSplitter)
{
    // Stored values from 1 to 4 are used as they are; anything outside that range, such as 0, 5 or
    // -1, falls back to 2.
    const struct {
        int stored;
        int shown;
    } cases[] = {{0, 2}, {5, 2}, {-1, 2}, {1, 1}, {3, 3}, {4, 4}};
    auto* parent = new wxFrame(nullptr, wxID_ANY, "p");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.WriteIniInt("Page Edit", "Magnification", c.stored);
        auto* page = new KelPageEditViewAtTime(parent, wxID_ANY, &host);
        EXPECT_EQ(page->GetMagnification(), c.shown);
        delete page;
    }
    parent->Destroy();
    // Starts from 2, so the menu command for 3 makes a real change that must later appear in the
    // settings.
    settings.WriteIniInt("Page Edit", "Magnification", 2);
    Open(0);
    wxCommandEvent times3(wxEVT_MENU, 32784);
    view->GetEventHandler()->ProcessEvent(times3);
    EXPECT_EQ(view->GetMagnification(), 3);
    const KelDisplayRect geometry = view->GetDisplayGeometry();
    // Takes three times the page size plus 16 from each axis and compares what remains. The
    // remainder is the scroll bar's thickness, which depends on the platform, so the test asks
    // only that both axes agree and that it is not negative.
    EXPECT_EQ(host.splitter.x - 3 * (geometry.displayWidth + 16),
              host.splitter.y - 3 * (geometry.displayHeight + 16))
        << "the scroll bar's thickness on both";
    EXPECT_GE(host.splitter.x, 3 * (geometry.displayWidth + 16));
    wxUpdateUIEvent check(32784);
    view->GetEventHandler()->ProcessEvent(check);
    EXPECT_TRUE(check.GetChecked());
    // The relay lets go of the view before it is destroyed, and the pointers are cleared so that
    // nothing refers to windows that are gone.
    relay.view = nullptr;
    view->Destroy();
    view = nullptr;
    frame->Destroy();
    frame = nullptr;
    Pump();
    // Read after the view is gone; the default of 0 would expose a value that was never written.
    EXPECT_EQ(settings.ReadIniInt("Page Edit", "Magnification", 0), 3);
}

TEST_F(PageTest, APressPicksAFrontPlaneEventOverABackPlaneOne)
{
    KelGraphicsBlock* block = AddBlock(0, 4000);
    KelRectangleEvent* back = AddRectangle(block, 10, 10, 40, 40, 16);
    // Lies wholly inside the back rectangle, so its middle hits both events and only the plane can
    // decide. The point (12, 12) used later hits the back one alone.
    KelRectangleEvent* front = AddRectangle(block, 20, 20, 10, 10, 32);
    Open(100);
    view->PressLeft(0, Middle(*front));
    view->ReleaseLeft(Middle(*front));
    EXPECT_EQ(view->GetCurrentEvent(), front);
    EXPECT_FALSE(back->IsSelected());
    view->PressLeft(0, At(12, 12));
    view->ReleaseLeft(At(12, 12));
    EXPECT_EQ(view->GetCurrentEvent(), back);
    EXPECT_FALSE(front->IsSelected());
    view->PressLeft(0, At(100, 120));
    view->ReleaseLeft(At(100, 120));
    EXPECT_EQ(view->GetCurrentEvent(), nullptr);
    EXPECT_TRUE(block->IsSelected()) << "a press on nothing keeps the target block selected";
}

} // namespace
