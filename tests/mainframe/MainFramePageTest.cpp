// The page at the current time in the main window's pane (0,0) over a real document: where it starts,
// how it follows the graphics track view's time cursor and edit target, and that the menu commands
// reach it while it is the active pane.
#include "FrameDocumentTest.h"

#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextEvent.h"
#include "tests/support/KelTempDir.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <cstdlib>

namespace {

class FramePageTest : public FrameDocumentTest {
protected:
    KelPageEditViewAtTime* Page() { return KelGetPageView(frame->GetPane00()); }
    KelGraphicsTrackView* Graphics() { return KelGetGraphicsTrackView(frame->GetPane01()); }
    bool Idles(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
            return done();
        });
    }
    // Two blocks, the second from 2 s: a rectangle and a text in the first, a picture of 24 by 16 pixels
    // and a text in the second.
    void Fill(KelDataRoot& r)
    {
        auto* track = dynamic_cast<KelGraphicsTrack*>(r.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        first = new KelGraphicsBlock(&r, track, 0, 4000);
        track->InsertEntrySorted(first, false);
        second = new KelGraphicsBlock(&r, track, 2000, 4000);
        track->InsertEntrySorted(second, false);
        rect = new KelRectangleEvent(&r, first);
        first->InsertEventSorted(rect, false, false);
        rect->SetCoordinates(10, 10);
        rect->SetSize({40, 30});
        rect->SetColor(KelColor(0x2080FF));
        rect->SetLifetime(3000);
        early = AddText(r, first, 0, 1000, "Early", 60);
        late = AddText(r, second, 500, 2000, "Late", 90);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage pixels(24, 16);
        pixels.SetRGB(wxRect(0, 0, 24, 16), 30, 160, 60);
        pixels.SetRGB(wxRect(6, 4, 12, 8), 250, 250, 80);
        ASSERT_TRUE(pixels.SaveFile(wxString::FromUTF8(files / "picture.png"), wxBITMAP_TYPE_PNG));
        auto data = std::make_unique<KelImageData>();
        ASSERT_TRUE(data->LoadFile(files / "picture.png"));
        data->SetNumber(2);
        track->AddImage(std::move(data));
        ASSERT_TRUE(track->ReserveObjectNumber(2));
        picture = new KelImageEvent(&r, second);
        second->InsertEventSorted(picture, false, false);
        picture->SetImageNumber(2, false);
        picture->SetCoordinates(70, 40);
        picture->SetLifetime(3000);
    }
    static KelTextEvent* AddText(KelDataRoot& r, KelGraphicsBlock* block, std::uint32_t time,
                                 std::uint32_t life, const char* text, std::int32_t y)
    {
        auto* event = new KelTextEvent(&r, block);
        event->SetText(text);
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(life);
        block->InsertEventSorted(event, false, false);
        event->SetCoordinates(8, y);
        return event;
    }
    std::vector<KelEvent*> Shown()
    {
        std::vector<KelEvent*> events;
        Page()->GetShownEvents().ForEach([&](const KelShownEvent& entry) { events.push_back(entry.event); });
        return events;
    }

    KelGraphicsBlock* first = nullptr;
    KelGraphicsBlock* second = nullptr;
    KelRectangleEvent* rect = nullptr;
    KelTextEvent* early = nullptr;
    KelTextEvent* late = nullptr;
    KelImageEvent* picture = nullptr;
    KelTempDir files;
};

TEST_F(FramePageTest, FollowsTheDocumentAndTheGraphicsViewsTimeCursor)
{
    frame = &Open();
    frame->SetSize(1100, 800);
    frame->Show();
    ASSERT_NE(Page(), nullptr) << "pane (0,0) holds the page";
    KelDocument* doc = NewDocument();
    Fill(doc->GetDataRoot());
    ASSERT_TRUE(Idles([&] { return Page()->GetDataRoot() == &doc->GetDataRoot(); }));
    KelPageEditViewAtTime& page = *Page();
    EXPECT_EQ(page.GetCurrentTime(), 0);
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{rect, early}));

    // The graphics track view's time cursor moves the page.
    ASSERT_TRUE(Idles([&] { return Graphics() && Graphics()->GetTrackPane(); }));
    KelGraphicsTrackView& view = *Graphics();
    view.SetCurrentTime(2600);
    EXPECT_EQ(page.GetCurrentTime(), 2600);
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{rect, picture, late}));
    // A block chosen in the graphics view becomes the page's edit target.
    view.SetEditTarget(second);
    EXPECT_EQ(page.GetTargetBlock(), second);

    page.Refresh(false);
    page.FlushBuffer();
    const wxImage image = page.GetBuffer().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    if (const char* dir = std::getenv("VOSK_SHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(wxString(dir) + "/main_window_page.png", wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(doc->OnSaveDocument(wxString(dir) + "/page.kel"));
    }

    // While the page has the focus the frame's Select All reaches it; the graphics view's focus ends that.
    // Raising the frame gives it the X input focus where no window manager runs.
    frame->Raise();
    page.SetFocus();
    ASSERT_TRUE(Idles([&] { return page.IsActiveView(); }));
    Command(57642);
    EXPECT_TRUE(rect->IsSelected());
    EXPECT_TRUE(late->IsSelected());
    EXPECT_TRUE(picture->IsSelected());
    EXPECT_FALSE(early->IsSelected()) << "not at the current time";
    view.SetFocus();
    EXPECT_TRUE(Idles([&] { return !page.IsActiveView(); }));
}

} // namespace
