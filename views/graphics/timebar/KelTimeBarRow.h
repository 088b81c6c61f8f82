#pragma once
// The row of character boxes of the time bar: one box per character of the text at the character's
// running time, stacked downward where boxes overlap in time, on a grid of the time scale's ticks. A
// press on empty space drags a rubber band that selects the boxes it meets; a press on a box drags
// every selected box in time, never past the maximum, and keeps the times in order. The times are the
// time bar's list, written here directly.
//
// Mouse positions are in the row's own coordinates (the origin left out); drawing adds the origin.

#include "core/pixeldraw/KelDragTracker.h"
#include "core/timescale/KelTrackChartRow.h"
#include "views/graphics/timebar/KelTimeBarItem.h"
#include "views/graphics/timebar/KelTimeBarPainter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the row asks of the time bar that owns it; positions in row coordinates.
class KelTimeBarRowOwner {
public:
    virtual ~KelTimeBarRowOwner() = default;
    virtual void ShowTrackingTip(int x, int y) = 0;
    virtual void MoveTrackingTip(int x, int y) = 0;
    // The times changed: lay the boxes out again and repaint.
    virtual void Recalc() = 0;
    virtual void InvalidateRowRect(const KelRect& rect) = 0;
    // The band or the frames of dragged boxes changed.
    virtual void RefreshDragFeedback() = 0;
};

class KelTimeBarRow : public KelTrackChartRow {
public:
    enum class DragKind { None, Band, Boxes };
    static constexpr KelColorRef kGridFill = 0x800020;

    KelTimeBarRow(KelTimeBarRowOwner* owner, std::vector<std::uint32_t>* times, const std::string& text);
    KelTimeBarRow(const KelTimeBarRow&) = delete;
    KelTimeBarRow& operator=(const KelTimeBarRow&) = delete;

    // One string per character: double-byte characters whole, tab and line feed left out.
    void SetText(const std::string& text);
    // Normalises the times against the characters and the maximum, and makes one box per character.
    void SetItems(const std::string& text, std::uint32_t maximum);
    // Then lays the boxes out; the union of their rectangles, which also gives the row its height.
    KelRect SetItemsAndLayout(KelTimeBarPainter& painter, const std::string& text, std::uint32_t maximum);
    // `area` in the painter's coordinates, whose origin is the row's top-left.
    void Draw(KelTimeBarPainter& painter, const KelRect& area) const;
    // The first n boxes are drawn enabled, the others greyed.
    void SetEnabledCount(int count) { m_enabledCount = count; }
    int GetEnabledCount() const { return m_enabledCount; }

    void OnButtonDown(int x, int y);
    // True once the pointer has left the press point.
    bool OnMouseMove(int x, int y);
    bool OnButtonUp(int x, int y);
    // The right button: the band or the drag is dropped, no time changes.
    void OnCancel();
    // During a box drag the time of the dragged box; otherwise the text is left alone. Always true.
    bool GetDragTip(std::string& text) const;

    // The band or the frames of the dragged boxes, in row coordinates.
    const KelDragTracker& GetTracker() const { return m_tracker; }
    DragKind GetDragKind() const { return m_dragKind; }
    bool IsPressed() const { return m_pressed; }
    const std::vector<std::unique_ptr<KelTimeBarItem>>& GetItems() const { return m_items; }
    const std::vector<std::string>& GetCharacters() const { return m_characters; }
    std::uint32_t GetMaximum() const { return m_maximum; }
    const KelTimeBarFont& GetLargeFont() const { return m_largeFont; }
    const KelTimeBarFont& GetSmallFont() const { return m_smallFont; }

    // More times than characters lose the last, fewer get 0s; then none above the maximum, none below
    // its predecessor.
    static void NormalizeTimes(std::vector<std::uint32_t>& times, std::size_t count, std::uint32_t maximum);

private:
    KelTimeBarItem* ItemAt(int x, int y) const;
    void Select(KelTimeBarItem& item, bool selected);
    void SelectOnly(const KelTimeBarItem* item);
    void SelectMeeting(const KelRect& band);
    void BeginBoxDrag(KelTimeBarItem& item, int x, int y);
    void MoveBoxes(int x);
    void EndBoxDrag();
    void SetBand(const KelRect& band);

    KelTimeBarRowOwner* m_owner;
    std::vector<std::uint32_t>* m_times;
    KelDragTracker m_tracker;
    std::vector<std::unique_ptr<KelTimeBarItem>> m_items;
    std::vector<std::string> m_characters;
    std::uint32_t m_maximum = 0;
    int m_enabledCount = 0;
    KelRowPoint m_press;
    KelRowPoint m_current;
    KelRect m_band;
    bool m_pressed = false;
    DragKind m_dragKind = DragKind::None;
    bool m_moved = false;
    // The box drag.
    bool m_dragActive = false;
    std::int64_t m_newTime = 0;
    KelRowPoint m_boxPosition;
    KelRowPoint m_grab;
    std::int64_t m_timeOffset = 0;
    KelTimeBarItem* m_dragged = nullptr;
    KelTimeBarFont m_largeFont;
    KelTimeBarFont m_smallFont;
};
