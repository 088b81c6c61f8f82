/*
 * Renders the text of the bitmap-text events into temporary bitmaps and gives the events the
 * position, offset and widths that go with them. Run walks the graphics tracks and records what it
 * has taken in two lists, and Undo works through those lists to give it back. The lists hold plain
 * pointers, so the tracks and events must outlive the pass.
 */
#include "content/builder/QuorBitmapTextPass.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"

#include <cmath>
#include <memory>

// Negative values are rounded by their magnitude, because floor alone would take -2.5 to -2: here
// 2.5 + 0.5 floors to 3 and gives -3.
int QuorRoundHalfAway(double value)
{
    return static_cast<int>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

QuorBitmapTextPass::~QuorBitmapTextPass()
{
    Undo();
}

// Emptying both lists makes a second call do nothing.
void QuorBitmapTextPass::Undo()
{
    for (const auto& [track, number] : m_bitmaps) {
        track->RemoveBitmapByNumber(number);
        track->ReleaseObjectNumber(number);
    }
    m_bitmaps.clear();
    for (KelBitmapTextEvent* event : m_events) {
        event->ClearRender();
    }
    m_events.clear();
}

bool QuorBitmapTextPass::Run(std::string& error)
{
    KelDisplayGeometry geometry;
    KelDataAccessor(m_root).GetDisplayGeometry(geometry);
    const KelSize displaySize{geometry.displayWidth, geometry.displayHeight};
    const KelRect drawing{geometry.drawingLeft, geometry.drawingTop, geometry.drawingLeft + geometry.drawingWidth,
                          geometry.drawingTop + geometry.drawingHeight};
    const KelRectSubObject origin = KelContentsInfoOf(m_root).originDesignation;
    for (KelTrack* t : m_root.GetTracks()) {
        auto* track = dynamic_cast<KelGraphicsTrack*>(t);
        if (track == nullptr) {
            continue;
        }
        const KelSize area = track->GetAreaSize();
        const KelSize display = track->GetDisplaySize();
        for (KelTrackEntry* entry : track->GetEntries()) {
            auto* block = dynamic_cast<KelBlock*>(entry);
            if (block == nullptr) {
                continue;
            }
            for (KelEvent* e : block->GetEvents()) {
                // The kind first: the cast compares type names at every base and most events are other kinds.
                if (e->GetKind() != kKelEventKindBitmapText) {
                    continue;
                }
                auto* event = dynamic_cast<KelBitmapTextEvent*>(e);
                if (event == nullptr) {
                    continue;
                }
                // Running out of numbers ends the run at once; what earlier events received stays
                // until the destructor undoes it.
                const int number = track->AllocObjectNumber();
                if (number < 0) {
                    error = KelFormatString(20116, 256);
                    return false;
                }
                // Recorded before the rendering, so that a throw from there still gets the number
                // released.
                m_bitmaps.emplace_back(track, number);
                KelPoint at = event->GetDisplayPosition(displaySize, drawing);
                // Bits 2 and 3 select the horizontal mode and bits 0 and 1 the vertical one: flags
                // 6 mean horizontal 1 and vertical 2.
                const int horizontal = (origin.flags >> 2) & 3;
                const int vertical = origin.flags & 3;
                // Doubles keep the divisions by 127 below from truncating before they are rounded.
                const double l = origin.left;
                const double r = origin.right;
                const double top = origin.top;
                const double b = origin.bottom;
                int renderX = at.x;
                if (origin.enabled != 0) {
                    if (horizontal == 1) {
                        // The right edge is the reference, so the text shifts by the difference in
                        // width: area 240 and display 200 give +40.
                        renderX += area.cx - display.cx;
                    } else if (horizontal == 2) {
                        // left acts as a share of 127 of the free width. With left 64, right 164,
                        // area 240 and display 200 the terms are 71 and 50, so the shift is 21.
                        // Each term is rounded on its own.
                        renderX += QuorRoundHalfAway(l * (area.cx - r + l) / 127) -
                                   QuorRoundHalfAway(l * (display.cx - r + l) / 127);
                    }
                }
                auto bitmap = std::make_unique<KelBitmapData>(number);
                std::vector<std::uint32_t> widths;
                if (!bitmap->RenderText(*event, renderX, area.cx, widths)) {
                    // The entry goes before the number is released, or Undo would release it a
                    // second time. The event is skipped and gets no render values.
                    m_bitmaps.pop_back();
                    track->ReleaseObjectNumber(number);
                    continue;
                }
                track->AddBitmap(std::move(bitmap));
                // The offset converts the position to one relative to the origin rectangle. It is
                // applied to at.x, not to renderX, and is also stored on the event; with right 230
                // and area 240, mode 1 gives -10.
                int h = 0;
                if (origin.enabled != 0) {
                    switch (horizontal) {
                    case 0: h = -origin.left; break;
                    case 1: h = origin.right - area.cx; break;
                    case 2: h = -QuorRoundHalfAway(l * (area.cx - r + l) / 127); break;
                    default: break;
                    }
                    at.x += h;
                    switch (vertical) {
                    case 0: at.y -= origin.top; break;
                    case 1: at.y += origin.bottom - display.cy; break;
                    case 2: at.y -= QuorRoundHalfAway(top * (display.cy - b + top) / 127); break;
                    default: break;
                    }
                }
                // Listed before the first render value is set, so Undo clears the event even if a
                // later step throws.
                m_events.push_back(event);
                event->SetRenderedBitmap(number);
                event->SetRenderOffset(h);
                event->SetCharWidths(&widths);
                event->SetRenderPosition(at.x, at.y);
            }
        }
    }
    return true;
}
