#pragma once
// The main frame over real documents made through the document manager, for the graphics track view's
// tests: two overlapping blocks of texts, wiped texts, an event on a hidden plane and three backdrop
// colours.
#include "FrameDocumentTest.h"

#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "views/graphics/KelGraphicsTrackView.h"

class FrameGraphicsViewTest : public FrameDocumentTest {
protected:
    static KelTextEvent* AddText(KelDataRoot& r, KelGraphicsBlock* block, std::uint32_t time,
                                 std::uint32_t life, const char* text, std::int32_t row)
    {
        auto* event = new KelTextEvent(&r, block);
        event->SetText(text);
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(life);
        event->SetTrackViewRow(row, false);
        block->InsertEventSorted(event, false, false);
        return event;
    }
    // Two blocks that overlap in time, wiped texts, an event on a hidden plane and three backdrop
    // colours.
    void Fill(KelDataRoot& r)
    {
        auto* track = dynamic_cast<KelGraphicsTrack*>(r.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        first = new KelGraphicsBlock(&r, track, 0, 4000);
        first->SetName("Opening");
        track->InsertEntrySorted(first, false);
        auto* second = new KelGraphicsBlock(&r, track, 2500, 4000);
        second->SetName("Titles");
        track->InsertEntrySorted(second, false);
        AddText(r, first, 200, 1500, "Hello", 0)->SetTextColor(KelColor(0x40C0FF));
        KelTextEvent* wiped = AddText(r, first, 900, 2000, "Wiped text", 25);
        KelWipeRecord wipe;
        wipe.designation = 1;
        wipe.time = 900;
        wipe.textColorAfter = KelColor(0x2020FF);
        wiped->SetWipeRecord(wipe);
        KelTextEvent* hidden = AddText(r, second, 0, 2500, "Hidden plane", 0);
        hidden->SetDisplayPlane(32);
        hidden->SetSecondFlag(false);
        AddText(r, second, 1000, 2500, "Sequence", 25);
        for (auto [time, colour] : {std::pair{0u, 0x303060u}, {3000u, 0x306030u}, {5200u, 0x603030u}}) {
            auto* entry = new KelBackdropColorEvent(KelColor(colour));
            entry->MoveTo(time, true);
            track->InsertItemSorted(entry, false);
        }
    }
    KelGraphicsTrackView* View() { return KelGetGraphicsTrackView(frame->GetPane01()); }
    // Timers need the toolkit's own loop, not only the pending events.
    bool Settles(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            wxTheApp->Yield(true);
            return done();
        });
    }
    bool Shows(int rows)
    {
        return PumpUntil([&] {
            wxTheApp->ProcessIdle();
            KelGraphicsTrackView* view = View();
            return view && view->GetTrackPane() && view->GetTrackPane()->GetBlockRowCount() == rows;
        });
    }

    KelGraphicsBlock* first = nullptr;
};
