#pragma once
// The drawable, hit-testable things of the graphics pane: a row per block, a bar per event of the
// block, a marker per backdrop-colour entry. Each carries its own copy of the pane's time scale and
// points into the document; the pane rebuilds them after every change, so none is kept across it.

#include "core/KelColor.h"
#include "core/KelOwnerLink.h"
#include "core/KelPtrList.h"
#include "core/timescale/KelTrackChartRow.h"
#include "views/graphics/pane/KelPaneTextMeasure.h"

#include <cstdint>
#include <string>
#include <vector>

class KelBackdropColorEvent;
class KelBlock;
class KelDisplayObject;
class KelEvent;
class KelPaneTextMeasure;
class KelBlockRow;

// What lies under a pane point. The numbers are the ones the press machine and cursors dispatch on.
enum KelPaneHit : int {
    kKelPaneHitNone = 0,
    kKelPaneHitGate = 1,      // right zone of a bar: the gate end
    kKelPaneHitColorMark = 2, // the change-colour mark of a wiped event
    kKelPaneHitBar = 3,
    kKelPaneHitRow = 4,        // inside a row, on no item
    kKelPaneHitHeader = 5,     // the row's header above its items
    kKelPaneHitScaleRight = 6, // bottom-right grip
    kKelPaneHitBackdrop = 7,   // a shown backdrop marker outside every row
    kKelPaneHitStart = 8,      // left zone of a bar
    kKelPaneHitWipeEntry = 9,
    kKelPaneHitScaleLeft = 10, // bottom-left grip
};

constexpr int kKelEventBarHeight = 17;
constexpr int kKelRowGap = 8;

class KelEventItem : public KelTrackChartRow, public KelOwnerLink {
public:
    KelEventItem(KelEvent& event, KelBlockRow& row) : m_event(event), m_row(row) {}

    KelEvent& GetEvent() const { return m_event; }
    KelBlockRow& GetRow() const { return m_row; }
    std::uint32_t GetStartTime() const;
    std::uint32_t GetEndTime() const;
    std::string GetLabel() const;
    bool IsShown() const;
    bool IsSelected() const;
    void SetSelected(bool selected);
    bool IsGraphics() const;

    std::int32_t GetRowOffset() const;
    void SetRowOffset(std::int32_t y);
    void PlaceAtEventTime();

    KelTextExtent GetSize() const;
    KelRowRect GetBarRect() const;
    KelRowRect GetPaneBarRect() const;

    bool HasWipe() const;
    bool HasWipeSequence() const;
    // The absolute time of each wipe-sequence entry (start plus the steps so far, the first included).
    std::vector<std::uint32_t> GetWipeEntryTimes() const;
    KelRowRect GetColorMarkRect() const;
    KelRowRect GetWipeEntryMarkRect(std::uint32_t entryTime) const;
    KelRowRect GetPaneColorMarkRect() const;
    KelRowRect GetPaneWipeEntryMarkRect(std::uint32_t entryTime) const;
    // The entry's index, or -1.
    int GetWipeEntryAt(int x, int y) const;
    int GetWipeEntryAtRowPoint(int x, int y) const;
    bool HasWipeEntryAt(int x, int y) const { return GetWipeEntryAt(x, y) >= 0; }

    // Row coordinates: x as the pane's, y from the top of the row's item area.
    int HitTest(int x, int y) const;

    // The colours the bar body is filled with: one split at `splitTime` when `split` is set.
    struct BodyColors {
        KelColor before;
        KelColor after;
        bool split = false;
        std::uint32_t splitTime = 0;
    };
    BodyColors GetBodyColors() const;

private:
    KelDisplayObject* GetDisplayObject() const;
    int MiddleY() const;

    KelEvent& m_event;
    KelBlockRow& m_row;
};

class KelEventItemList : public KelTypedPtrList<KelEventItem> {};

class KelBlockRow : public KelTrackChartRow, public KelOwnerLink {
public:
    explicit KelBlockRow(KelBlock& block) : m_block(block) {}

    KelBlock& GetBlock() const { return m_block; }
    std::string GetBlockName() const;
    std::uint32_t GetBlockTime() const;
    std::uint32_t GetBlockEndTime() const;
    bool IsSelected() const;
    void SetSelected(bool selected);
    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool on) { m_highlighted = on; }
    bool HasSelectedEvent() const;
    void UnselectEvents();

    KelEventItemList& GetItems() { return m_items; }
    const KelEventItemList& GetItems() const { return m_items; }
    int HitTestItems(int x, int y) const;
    void Layout(const KelPaneTextMeasure& measure);
    KelTextExtent GetSize() const;
    KelRowRect GetRect() const;
    int GetHeaderWidth() const { return m_headerWidth; }
    int GetHeaderHeight() const { return m_headerHeight; }

private:
    KelBlock& m_block;
    KelEventItemList m_items;
    int m_headerWidth = 0;
    int m_headerHeight = 0;
    bool m_highlighted = false;
};

class KelBackdropItem : public KelTrackChartRow, public KelOwnerLink {
public:
    KelBackdropItem(KelBackdropColorEvent& entry, int number) : m_entry(entry), m_number(number) {}

    KelBackdropColorEvent& GetEntry() const { return m_entry; }
    int GetNumber() const { return m_number; }
    std::uint32_t GetTime() const;
    bool IsShown() const;
    KelColor GetColor() const;
    void SetSelected(bool selected);

private:
    KelBackdropColorEvent& m_entry;
    int m_number;
};

class KelBlockRowList : public KelTypedPtrList<KelBlockRow> {};
class KelBackdropItemList : public KelTypedPtrList<KelBackdropItem> {};

// Walks a typed list in order.
template <class T, class F> void KelForEach(const KelTypedPtrList<T>& list, F&& f)
{
    KelPtrListIterator it(list);
    void* item = nullptr;
    while (it.Next(item)) {
        f(*static_cast<T*>(item));
    }
}

// The orders the pane keeps its lists in (exchange callbacks of KelPtrListSorter).
std::uint8_t KelCompareBlockRows(void* first, void* second);
std::uint8_t KelCompareBackdropItems(void* first, void* second);
std::uint8_t KelCompareFirstInt(void* first, void* second);

bool KelRectContains(const KelRowRect& r, int x, int y);
bool KelRectsIntersect(const KelRowRect& a, const KelRowRect& b);
