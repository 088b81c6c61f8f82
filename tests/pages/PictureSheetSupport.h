/*
 * Extends the basic sheet fixture with objects, events and two hooks that stand in for the user. A
 * test registers its objects, adds events that carry their numbers, and then calls
 * WhenRegistrationRuns before the page action that opens the dialog, because the hook must be in
 * place by then. Message boxes are answered from a table without being shown, and both hooks leave
 * a record in the fixture's lists. Results are read back by an event's position in the block.
 */
#pragma once
// What the picture sheet tests share: a document whose graphics track has registered bitmaps and images,
// events that show them, the message boxes answered and recorded, and the Object Registration dialog
// driven while it runs as the designation of a page.

#include "tests/pages/PagesTestSupport.h"

#include "TestImages.h"
#include "app/base/KelMessageBox.h"
#include "app/controls/KelPreviewCtrl.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/gui/KelObjectListCtrl.h"
#include "graphics/gui/KelObjectRegistrationUi.h"
#include "tests/support/KelTempDir.h"

#include <deque>
#include <map>

// A 1-bit bitmap file of 16 x 16 in stripes.
inline std::vector<std::uint8_t> KelStripedBmp()
{
    std::vector<std::uint8_t> b;
    // BMP fields are little-endian, so the low byte goes first; u32 builds on this with the low
    // half first.
    auto u16 = [&b](std::uint32_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b.insert(b.end(), {'B', 'M'});
    // The pixel data starts at 62 = 14 bytes of file header + 40 of info header + 8 of palette; 16
    // rows of 4 bytes make the file 126 bytes long. The last two values are one plane and one bit
    // per pixel.
    u32(62 + 16 * 4), u32(0), u32(62), u32(40), u32(16), u32(16), u16(1), u16(1);
    u32(0), u32(0), u32(0), u32(0), u32(2), u32(2), u32(0x000000), u32(0xFFFFFF);
    for (int y = 0; y < 16; ++y) {
        // A row has 16 one-bit pixels, 2 bytes, but BMP rows are padded to 4, hence u32. Rows 0
        // and 1 get 0x0F0F, rows 2 and 3 the inverse 0xF0F0, and row 4 starts over.
        u32(y % 4 < 2 ? 0x0F0F : 0xF0F0);
    }
    return b;
}

class PictureSheetTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        m_previousHook = KelMessageBox::SetHook([this](const KelMessageBoxRequest& request) {
            messages.push_back(request.stringId);
            texts.push_back(request.text);
            // A box whose id has no entry in `answers` is answered with OK, so a test fills in
            // only the ids it wants answered otherwise.
            const auto answer = answers.find(request.stringId);
            return answer == answers.end() ? kKelAnswerOk : answer->second;
        });
    }
    void TearDown() override
    {
        // The hooks capture `this`, so they are taken out before the fixture goes away.
        KelSetObjectModalHook(nullptr);
        KelMessageBox::SetHook(m_previousHook);
        PagesTest::TearDown();
    }

    void RegisterBitmap(int number)
    {
        auto bitmap = std::make_unique<KelBitmapData>(number);
        ASSERT_TRUE(bitmap->LoadBmp(KelStripedBmp()));
        track->AddBitmap(std::move(bitmap));
        track->ReserveObjectNumber(number);
    }
    void RegisterImage(int number)
    {
        // The number is part of the file name, so images registered in one test get separate files
        // in the fixture's directory.
        const std::string path = m_files / ("i" + std::to_string(number) + ".png");
        const std::vector<std::uint8_t> png = EncodeWhitePng(24, 16);
        KelTempDir::WriteBytes(path, std::string(png.begin(), png.end()));
        auto image = std::make_unique<KelImageData>(number);
        ASSERT_TRUE(image->LoadFile(path));
        track->AddImage(std::move(image));
        track->ReserveObjectNumber(number);
    }
    template <class Event> Event* Add(std::uint32_t time, std::uint32_t lifetime)
    {
        auto* event = new Event(&root, block);
        // The time is set before the insert, which sorts by it.
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(lifetime);
        block->InsertEventSorted(event, false, false);
        return event;
    }
    KelBitmapEvent* AddBitmapEvent(std::int32_t number, std::uint32_t time = 0)
    {
        auto* event = Add<KelBitmapEvent>(time, 5000);
        event->SetBitmapNumber(number, false);
        return event;
    }
    KelBitmapTileEvent* AddBitmapTileEvent(std::int32_t number, std::uint32_t time = 0)
    {
        auto* event = Add<KelBitmapTileEvent>(time, 5000);
        event->SetBitmapNumber(number, false);
        return event;
    }
    KelImageEvent* AddImageEvent(std::int32_t number, std::uint32_t time = 0)
    {
        auto* event = Add<KelImageEvent>(time, 5000);
        event->SetImageNumber(number, false);
        return event;
    }
    KelImageTileEvent* AddImageTileEvent(std::int32_t number, std::uint32_t time = 0)
    {
        auto* event = Add<KelImageTileEvent>(time, 5000);
        event->SetImageNumber(number, false);
        return event;
    }
    KelRectangleEvent* AddRectangle(int width, int height, std::uint32_t time = 0)
    {
        auto* event = Add<KelRectangleEvent>(time, 5000);
        event->SetSize({width, height});
        return event;
    }
    KelBitmapTextEvent* AddBitmapText(const std::string& text, std::uint32_t time = 0)
    {
        auto* event = Add<KelBitmapTextEvent>(time, 5000);
        event->SetText(text);
        event->SetFontName("DejaVu Sans");
        event->SetFontSize(12);
        return event;
    }
    std::int32_t BitmapAt(int index) const
    {
        // The reference cast accepts tile events too and throws std::bad_cast for an unrelated
        // kind of event.
        return dynamic_cast<const KelBitmapEvent&>(*block->GetEventAt(index)).GetBitmapNumber();
    }
    std::int32_t ImageAt(int index) const
    {
        return dynamic_cast<const KelImageEvent&>(*block->GetEventAt(index)).GetImageNumber();
    }
    void SetTimeBaseCode(int code)
    {
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        info.timebaseCode = code;
        track->SetTrackInfo(info);
    }
    // The registration dialog, when a page opens it, runs `drive` in its modal loop; a drive that leaves
    // it open cancels it.
    void WhenRegistrationRuns(std::function<void(wxDialog&)> drive)
    {
        KelSetObjectModalHook([this, drive](wxDialog& dialog) {
            registrationTitles.push_back(dialog.GetTitle());
            registrationParents.push_back(dialog.GetParent());
            // Queued before ShowModal, so it runs once the modal loop is turning; the reference to
            // the dialog holds because ShowModal is still on the stack then.
            dialog.CallAfter([&dialog, drive] {
                drive(dialog);
                if (dialog.IsModal()) {
                    Press(dialog, wxID_CANCEL);
                }
            });
            return dialog.ShowModal();
        });
    }
    // The row of the track's object: images first, then bitmaps, in list order.
    int RowOf(bool bitmap, std::int32_t number) const
    {
        const int images = static_cast<int>(track->GetImageList().size());
        // With two images registered, the bitmap at position 1 is in row 2 + 1 = 3.
        return bitmap ? images + track->FindBitmapPosition(number) : track->FindImagePosition(number);
    }
    static KelObjectListCtrl& Rows(wxDialog& dialog)
    {
        return *dynamic_cast<KelObjectListCtrl*>(dialog.FindWindow(KelObjectRegistrationIds::kList));
    }
    static void Press(wxWindow& window, int id)
    {
        // The event goes straight to the window's handlers and is processed before this returns,
        // whether or not the button is enabled.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window.FindWindow(id));
        window.ProcessWindowEvent(click);
    }
    // Chooses the row of the object and presses OK.
    std::function<void(wxDialog&)> Choose(bool bitmap, std::int32_t number)
    {
        // The row is worked out here, before the dialog opens, so the objects must be registered
        // before Choose is called.
        const int row = RowOf(bitmap, number);
        return [row](wxDialog& dialog) {
            Rows(dialog).SelectOnly(row);
            Press(dialog, wxID_OK);
        };
    }
    static bool SheetOkEnabled(KelPropertySheetOnTop& sheet)
    {
        return sheet.FindWindow(wxID_OK)->IsEnabled();
    }
    static KelPreviewCtrl& PreviewOf(KelPropertyPage& page, int id)
    {
        return *dynamic_cast<KelPreviewCtrl*>(page.FindControl(id));
    }
    bool Shown(std::uint32_t id) const
    {
        // Looks at everything recorded since the list was last cleared, not at the latest box
        // alone.
        return std::find(messages.begin(), messages.end(), id) != messages.end();
    }

    std::vector<std::uint32_t> messages;
    std::vector<wxString> texts;
    std::map<std::uint32_t, int> answers;
    std::vector<wxString> registrationTitles;
    std::vector<wxWindow*> registrationParents;

private:
    KelTempDir m_files;
    KelMessageBoxHook m_previousHook;
};
