#pragma once
// A chart row bound to a sound track: the base of the master, audio and AAC track rows. It shows one
// channel, can be selected, and rebuilds and draws its own items.

#include "core/KelPtrList.h"
#include "core/timescale/KelTrackChartRow.h"
#include "sound/KelChartDrawing.h"
#include "sound/KelSpanItems.h"

#include <cstdint>
#include <string>
#include <utility>

class KelTrackChartLane : public KelTrackChartRow {
public:
    KelTrackChartLane() = default;
    ~KelTrackChartLane() override = default;

    // -1 here; each row class answers its own kind.
    virtual int GetKind() const { return -1; }
    virtual void RebuildItems() = 0;
    virtual void Draw(KelChartDc& dc, const KelChartViewport* view) = 0;

    // The lane drawings every row kind shares (sound/KelChartPainting.cpp).
    void DrawLeadBorder(KelChartDc& dc) const { KelChartPaint::LeadBorder(dc, *this); }
    void DrawTimeRuler(KelChartDc& dc, std::int64_t from, std::int64_t to) const { dc.DrawTimeRuler(*this, from, to); }
    void DrawRangeBar(KelChartDc& dc, std::int64_t from, std::int64_t to, std::int64_t end) const
    {
        dc.DrawRangeBar(*this, from, to, end);
    }
    void DrawHeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text) const
    {
        KelChartPaint::HeaderCell(dc, rect, text, m_selected);
    }

    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }
    // Answers the old flag.
    bool SetSelected(bool selected)
    {
        const bool old = m_selected;
        m_selected = selected;
        return old;
    }
    bool IsSelected() const { return m_selected; }
    // The colour reference (0x00BBGGRR) the piano-roll view mode gives the row; white until then.
    std::uint32_t GetColor() const { return m_color; }
    void SetColor(std::uint32_t color) { m_color = color; }

protected:
    // Takes the view's zoom; true when it differed (the items are then rebuilt by the caller).
    bool TakeViewZoom(const KelChartViewport& view);
    // The times at the view's left and right edges, seen from the row's left.
    std::pair<std::int32_t, std::int32_t> VisibleRange(const KelChartViewport& view) const;
    // Whether the part of the device that is drawn misses the row (the device's origin at its top).
    bool IsClippedOut(const KelChartDc& dc) const;
    // The times narrowed to the part of the device that is drawn (a scroll draws a strip), a few pixels
    // wider so that the edges of rulers and bars cut there fall outside it.
    std::pair<std::int32_t, std::int32_t> ClipTimes(const KelChartDc& dc, std::pair<std::int32_t, std::int32_t> times) const;

    // Draws every item that starts or ends inside [from, to] or covers it.
    template <class Item>
    void DrawVisibleSpans(KelChartDc& dc, const KelTypedPtrList<Item>& items, std::int64_t from,
                          std::int64_t to) const
    {
        KelTypedPtrListIterator<Item> it(items);
        for (Item* item = nullptr; it.Next(item);) {
            DrawSpanIfVisible(dc, *item, from, to);
        }
    }
    void DrawSpanIfVisible(KelChartDc& dc, const KelColorSpanItem& item, std::int64_t from,
                           std::int64_t to) const
    {
        const std::int64_t start = item.GetStart();
        const std::int64_t end = item.GetEnd();
        if ((start >= from && start <= to) || (end >= from && end <= to) || (start < from && end > to)) {
            dc.DrawSpan(item, GetLeft(), GetTop());
        }
    }

private:
    int m_channel = 0;
    bool m_selected = false;
    std::uint32_t m_color = 0xFFFFFF;
};
