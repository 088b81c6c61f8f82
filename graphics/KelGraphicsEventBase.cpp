/*
 * Holds an event's bar position and row and draws its default bar on the time axis; hit test,
 * descriptions, display rectangle and page drawing give empty answers here until a derived class
 * supplies them. DrawTimeBar turns times into limited x positions and hands them to DrawBarBody,
 * which gets the text through the virtual GetDescription. Both setters keep one order: record,
 * guard, announce, store, announce, mark modified.
 */
#include "graphics/KelGraphicsEventBase.h"

#include "core/KelAccessGuard.h"
#include "core/KelViewHint.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCanvasStrokes.h"
#include "graphics/KelTimeAxisView.h"

#include <algorithm>

namespace {
constexpr int kBarClipReach = 30000;
constexpr int kFirstShade = 176;
constexpr int kShadeStep = 14;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
} // namespace

KelGraphicsEventBase::KelGraphicsEventBase(KelDataRoot* root, KelBlock* parent) : KelEvent(root, parent) {}

int KelGraphicsEventBase::HitTest(int /*x*/, int /*y*/) const
{
    return 0;
}

void KelGraphicsEventBase::GetDescription(std::string& out) const
{
    out.clear();
}

void KelGraphicsEventBase::GetShortDescription(std::string& out) const
{
    out.clear();
}

KelRect KelGraphicsEventBase::GetTimeBarRect(const KelTimeAxisView& view) const
{
    const auto start = static_cast<std::int64_t>(GetAbsoluteTime());
    return {view.TimeToX(start), m_timeEditPos, view.TimeToX(start + GetLifetime()),
            m_timeEditPos + kKelTimeBarHeight};
}

KelRect KelGraphicsEventBase::GetDisplayRect() const
{
    return {};
}

void KelGraphicsEventBase::Draw(KelPixelCanvas& /*canvas*/, int /*scale*/, const KelSize& /*displaySize*/,
                                const KelRect& /*area*/, int /*flag*/) const
{
}

void KelGraphicsEventBase::DrawTimeBar(const KelTimeAxisView& view, KelPixelCanvas& canvas, bool /*shown*/) const
{
    const auto start = static_cast<std::int64_t>(GetAbsoluteTime());
    // The bar is held to 30000 past the view's clip reference: with a reference of 100, a bar
    // starting at 30101 is not drawn, and one ending later is cut at 30100.
    const int limit = view.GetClipReference() + kBarClipReach;
    const int x0 = view.TimeToX(start);
    if (x0 > limit) {
        return;
    }
    DrawBarBody(view, canvas, x0, std::min(view.TimeToX(start + GetLifetime()), limit));
}

void KelGraphicsEventBase::DrawBarBody(const KelTimeAxisView& view, KelPixelCanvas& canvas, int x0, int x1) const
{
    const int y = m_timeEditPos;
    int shade = kFirstShade;
    // The lines darken from top to bottom, from 176 to 176 - 11 * 14 = 22. A bar of more than 13
    // lines would take the shade below zero.
    for (int line = 0; line < kKelTimeBarHeight; ++line, shade -= kShadeStep) {
        const std::uint32_t rgb = IsSelected() ? KelRgb(255, shade, shade) : KelRgb(shade, shade, 255);
        KelDrawHorizontalLine(canvas, x0, x1, y + line, rgb);
    }
    const KelRect bar{x0, y, x1, y + kKelTimeBarHeight};
    KelFrameRect(canvas, bar, kBlack);
    std::string description;
    GetDescription(description);
    KelTextStyle style;
    style.textRgb = kWhite;
    style.format = kKelTextVCenter | kKelTextNoPrefix;
    view.DrawText(canvas, bar, description, style);
}

void KelGraphicsEventBase::SetTrackViewRow(std::int32_t row, bool recordUndo)
{
    if (row == m_trackViewRow) {
        return;
    }
    if (recordUndo) {
        // Recorded while the old row is still stored; a snapshot taken after the assignment would
        // hold the new one.
        RecordBeforeChange();
    }
    KelAccessGuard guard(GetParent(), this);
    Announce(kKelHintEventChanged);
    m_trackViewRow = row;
    Announce(kKelHintEventChanged);
    MarkModified();
}

void KelGraphicsEventBase::SetTimeEditPos(std::int32_t position, bool recordUndo)
{
    if (position == m_timeEditPos) {
        return;
    }
    if (recordUndo) {
        RecordBeforeChange();
    }
    KelAccessGuard guard(GetParent(), this);
    Announce(kKelHintEventChanged);
    m_timeEditPos = position;
    Announce(kKelHintEventMoved);
    MarkModified();
}
