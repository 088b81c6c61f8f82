// The Ctrl-drag of events: copies of the dragged and selected events go where the outlines were
// dropped, each into the block of its original, in one undo step. The copies travel in event clipboard
// data made for the drop alone; the clipboard keeps what the user put on it.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelPaneScopes.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kCopyDropMemoryMessage = 25028;

// Each copy goes into the block of the event it copies.
class KelOwnBlocks : public KelBlockChooser {
public:
    explicit KelOwnBlocks(const std::vector<KelBlock*>& blocks) : m_blocks(blocks) {}
    KelBlock* GetBlockFor(int eventNumber) override
    {
        return eventNumber >= 1 && eventNumber <= static_cast<int>(m_blocks.size())
                   ? m_blocks[eventNumber - 1]
                   : nullptr;
    }

private:
    const std::vector<KelBlock*>& m_blocks;
};

} // namespace

void KelGraphicsPaneBase::EndCopyDrag(bool moved)
{
    const KelPaneDragState d = TakeDrag();
    KelEvent* first = nullptr;
    if (moved && d.mode == 3 && m_root)
        first = DropEventCopies(d);
    if (first) {
        // No item may point at what the drop replaced.
        Rebuild();
        LayoutRows();
        if (m_view)
            m_view->RefreshLayout();
        if (const KelEventItem* item = FindEventItem(first))
            ScrollEventItemIntoView(*item);
    }
    ScrollSelectionIntoView();
    UpdateSelectionStatus();
    if (m_view)
        m_view->SetEditTarget(nullptr);
}

KelEvent* KelGraphicsPaneBase::DropEventCopies(const KelPaneDragState& d)
{
    KelEventItem* dragged = d.draggedItem;
    KelTrack* track = GetGraphicsTrack();
    if (!dragged || !track || !m_root)
        return nullptr;
    const KelBlockRow& draggedRow = dragged->GetRow();
    const std::int32_t dropRow = d.dragY - draggedRow.GetTop() - draggedRow.GetOrigin().y;
    const std::int32_t dv = dropRow - dragged->GetRowOffset();
    const std::int64_t snapOffset = d.dragX != 0 ? d.snapOffset : 0;
    const std::int64_t du = SnapToGrid(PixelToTime(d.dragX)) + snapOffset - dragged->GetStartTime();

    std::vector<KelEvent*> events;
    std::vector<KelBlock*> blocks;
    std::vector<std::uint32_t> times;
    std::vector<std::int32_t> rows;
    std::vector<KelRowRect> rects = CollectRowRects();
    KelForEach(m_items, [&](KelEventItem& item) {
        KelBlock* block = item.GetEvent().GetParent();
        if ((&item != dragged && !item.IsSelected()) || !block)
            return;
        const std::int64_t start = block->GetStartTime();
        // The dragged copy lands where a move would put the event; a copy stays inside its block.
        const std::int64_t absolute =
            &item == dragged ? SnapToGrid(PixelToTime(d.dragX) + snapOffset) : item.GetStartTime() + du;
        const std::int64_t display = std::max<std::int64_t>(0, absolute - start);
        const std::int32_t row = std::max(0, &item == dragged ? dropRow : item.GetRowOffset() + dv);
        const KelBlockRow& own = item.GetRow();
        const KelRowRect ownRect = own.GetRect();
        for (KelRowRect& r : rects) {
            if (r == ownRect) {
                r.left = std::min(r.left, TimeToPixel(start + display));
                r.right = std::max(r.right, TimeToPixel(start + display + item.GetEvent().GetLifetime()));
                r.bottom = std::max(r.bottom, own.GetTop() + own.GetHeaderHeight() + row + 33);
            }
        }
        events.push_back(&item.GetEvent());
        blocks.push_back(block);
        times.push_back(static_cast<std::uint32_t>(display));
        rows.push_back(row);
    });
    if (events.empty() || !CanStackRects(rects))
        return nullptr;
    KelGraphicsEventOperator op(*track, this);
    const std::vector<std::uint8_t> bytes = op.CopyEventsToGlobal(events);
    KelMessageOwnerScope owner(m_view);
    if (bytes.empty()) {
        KelMessageBoxId(kCopyDropMemoryMessage, KelMsgIcon::Error);
        return nullptr;
    }
    std::vector<KelEvent*> inserted;
    int result = 0;
    {
        // One step: the touched blocks record themselves, the copies go in, and take their rows.
        KelUndoScope step(*m_root, kCopyDropMemoryMessage);
        std::vector<KelBlock*> recorded;
        for (KelBlock* block : blocks) {
            if (std::find(recorded.begin(), recorded.end(), block) != recorded.end())
                continue;
            KelAccessGuard guard(block, this);
            block->RecordSnapshot();
            recorded.push_back(block);
        }
        KelOwnBlocks chooser(blocks);
        result = op.DropEvents(times, nullptr, &chooser, bytes, &inserted);
        // A copy left out (it would not fit) has no place in the list: the rest follow in order.
        std::size_t source = 0;
        for (KelEvent* copy : inserted) {
            while (source < events.size() && events[source]->GetTypeCode() != copy->GetTypeCode())
                ++source;
            if (source == events.size())
                break;
            if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(copy)) {
                KelAccessGuard guard(copy, this);
                graphics->SetTrackViewRow(rows[source], true);
            }
            ++source;
        }
    }
    if (result != 0)
        KelMessageBoxId(kCopyDropMemoryMessage, KelMsgIcon::Error);
    return inserted.empty() ? nullptr : inserted.front();
}
