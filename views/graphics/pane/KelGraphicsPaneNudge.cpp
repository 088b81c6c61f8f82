// The arrow keys' moves of the selected events or blocks: one step in time (fine by pixels, or by grid
// points) or in row, each one undo step that records the touched blocks first.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>
#include <optional>

// Writes the planned values; `rows` decides whether m.value is an absolute start time or a row
// offset. The snapshots are taken before the first write, since they must hold the old state.
void KelGraphicsPaneBase::CommitEventMoves(const std::vector<KelEventMove>& moves, bool rows)
{
    {
        // One step: the touched blocks record themselves, then change without recording more.
        KelUndoScope step(*m_root, 25028);
        RecordSelectedBlocks();
    }
    for (const KelEventMove& m : moves) {
        KelEvent& event = m.item->GetEvent();
        // The guard lasts for one event and is gone before FinishNudge rebuilds the pane. The
        // rebuild has to wait for the end of the loop, because `moves` points at the items it
        // replaces.
        KelAccessGuard guard(&event, this);
        if (!rows)
            KelEventAccessor(event).SetAbsoluteStartTime(static_cast<std::uint32_t>(m.value));
        else if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&event))
            graphics->SetTrackViewRow(static_cast<std::int32_t>(m.value), true);
    }
    FinishNudge();
}

// The threshold depends on the time mode: in milliseconds a grid step of 0 or 1 counts as fine,
// otherwise a snap of 0 does.
bool KelGraphicsPaneBase::IsFineNudge() const
{
    return GetTimeMode() == kMsMode ? GetGridStep() < 2 : GetSnap() == 0;
}

// Gives the time one nudge away from t, or nullopt when there is no room to move, which makes the
// caller drop the whole move. May set m_keyRepeat back to 1, and that outlasts the call.
std::optional<std::int64_t> KelGraphicsPaneBase::NudgedTime(std::int64_t t, bool later)
{
    int n = GetNudgeStep();
    std::int64_t result = t;
    if (IsFineNudge()) {
        int x = TimeToPixel(t) + (later ? n : -n);
        if (x < 0) {
            // The first step past the start begins again with the smallest step.
            m_keyRepeat = 1;
            n = GetNudgeStep();
            x = TimeToPixel(t) + (later ? n : -n);
            if (x < 0)
                return std::nullopt;
        }
        result = PixelToTime(x);
        // A pixel can cover several time units, so the way back from x may land on t again. One
        // unit is then forced, so that the key press has an effect.
        if (result == t)
            result += later ? 1 : -1;
    } else {
        // Walks n grid points. If the grid stops giving new points early, the move shrinks to a
        // single point from t: with n = 4 and two points left, the third pass sees next == result
        // and the first point is taken, not the second.
        for (int i = 0; i < n; ++i) {
            const std::int64_t next = later ? NextGridPoint(result) : PrevGridPoint(result);
            if (next == result) {
                result = later ? NextGridPoint(t) : PrevGridPoint(t);
                if (result == t)
                    return std::nullopt;
                break;
            }
            result = next;
        }
    }
    // Moving earlier past zero is refused, while moving later from below zero is lifted to zero.
    // The result therefore fits the unsigned start time it is cast to later.
    if (result < 0) {
        if (!later)
            return std::nullopt;
        result = 0;
    }
    return result;
}

// Takes one snapshot per block, however many of its events are selected: three selected events of
// one block record it once. Events without a parent block are passed over.
void KelGraphicsPaneBase::RecordSelectedBlocks()
{
    std::vector<KelBlock*> recorded;
    KelForEach(m_items, [&](KelEventItem& item) {
        KelBlock* block = item.GetEvent().GetParent();
        if (!item.IsSelected() || !block ||
            std::find(recorded.begin(), recorded.end(), block) != recorded.end())
            return;
        KelAccessGuard guard(block, this);
        block->RecordSnapshot();
        recorded.push_back(block);
    });
}

// The order matters: the rows are laid out from the rebuilt items, and scrolling reads the bar
// rectangles that this layout yields.
void KelGraphicsPaneBase::FinishNudge()
{
    Rebuild();
    LayoutRows();
    if (m_view)
        m_view->RefreshLayout();
    ScrollSelectionIntoView();
    UpdateSelectionStatus();
}

// Moves the whole selection or nothing. The targets are worked out first and tried on a copy of
// the row rectangles, and the document is written only if they can still be stacked.
void KelGraphicsPaneBase::NudgeInTime(bool later)
{
    if (!m_root)
        return;
    const int mode = GetSelectionMode();
    std::vector<KelRowRect> rects = CollectRowRects();
    const auto widen = [&](const KelBlockRow& row, int left, int right) {
        const KelRowRect own = row.GetRect();
        for (KelRowRect& r : rects) {
            if (r == own) {
                r.left = std::min(r.left, left);
                r.right = std::max(r.right, right);
            }
        }
    };
    if (mode == 1) {
        std::vector<KelEventMove> moves;
        bool abandoned = false;
        // KelForEach cannot be stopped from inside, so after a failure the remaining items just
        // return.
        KelForEach(m_items, [&](KelEventItem& item) {
            if (abandoned || !item.IsSelected())
                return;
            const std::optional<std::int64_t> t = NudgedTime(item.GetStartTime(), later);
            if (!t) {
                abandoned = true;
                return;
            }
            moves.push_back({&item, *t});
            widen(item.GetRow(), TimeToPixel(*t), TimeToPixel(*t + item.GetEvent().GetLifetime()));
        });
        if (abandoned || moves.empty() || !CanStackRects(rects))
            return;
        CommitEventMoves(moves, false);
        return;
    }
    if (mode != 2)
        return;
    const int unit = GetTimeUnit();
    const std::int64_t offset = GetContentsOffset();
    std::vector<std::pair<KelBlock*, std::int64_t>> moves;
    bool abandoned = false;
    KelForEach(m_rows, [&](KelBlockRow& row) {
        if (abandoned || !row.IsSelected())
            return;
        // Held in 64 bits so that a step before zero shows up as negative instead of wrapping
        // around.
        const std::int64_t t = row.GetBlockTime();
        const std::int64_t length = row.GetBlockEndTime() - t;
        const std::optional<std::int64_t> nudged = NudgedTime(t, later);
        if (!nudged) {
            abandoned = true;
            return;
        }
        std::int64_t to = *nudged;
        if (later) {
            // Whole units, and the end with the contents' offset within the time limit.
            to = HoldInTimeLimit(to, length, unit, offset);
        }
        moves.emplace_back(&row.GetBlock(), to);
        // Taken from the final time, not from the nudge step, because the limit above may have
        // shortened the move.
        const int dx = TimeToPixel(to) - TimeToPixel(t);
        widen(row, row.GetRect().left + dx, row.GetRect().right + dx);
    });
    if (abandoned || moves.empty() || !CanStackRects(rects))
        return;
    {
        KelUndoScope step(*m_root, 25028);
        for (auto& [block, to] : moves) {
            KelAccessGuard guard(block, this);
            block->SetStartTime(static_cast<std::uint32_t>(to), false);
        }
    }
    FinishNudge();
}

void KelGraphicsPaneBase::NudgeInRow(bool down)
{
    if (!m_root || GetSelectionMode() != 1)
        return;
    // The step grows as the key repeats: a count of 1 gives 1, 2 and 3 give 2, and 10 gives 6.
    const int s = static_cast<int>(static_cast<unsigned>(m_keyRepeat) / 2 + 1);
    std::vector<KelEventMove> moves;
    std::vector<KelRowRect> rects = CollectRowRects();
    bool blocked = false;
    KelForEach(m_items, [&](KelEventItem& item) {
        if (!item.IsSelected())
            return;
        const std::int32_t position = item.GetRowOffset();
        // One event that would pass the top blocks the move for the whole selection, which keeps
        // the events' distances to each other. At position 2 with a step of 3 the target is -1, so
        // nothing moves.
        if (!down && position - s < 0)
            blocked = true;
        const std::int64_t to = down ? position + s : std::max(0, position - s);
        moves.push_back({&item, to});
        if (down) {
            const KelBlockRow& row = item.GetRow();
            const KelRowRect own = row.GetRect();
            for (KelRowRect& r : rects) {
                if (r == own)
                    r.bottom = std::max<int>(r.bottom, row.GetTop() + row.GetHeaderHeight() +
                                                           static_cast<int>(to) + 33);
            }
        }
    });
    // Stacking is tested for downward moves only, since an upward move leaves the rectangles as
    // collected.
    if (blocked || moves.empty() || (down && !CanStackRects(rects)))
        return;
    CommitEventMoves(moves, true);
}
