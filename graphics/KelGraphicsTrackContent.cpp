/*
 * Shifts, measures, recolours, counts, hands over or aligns what a track holds in its two lists,
 * the entries (blocks among them) and the timed items. Kinds are picked by dynamic_cast, and an
 * object of another kind is passed over. Code that changes a block, an event or an item first puts
 * a KelAccessGuard on it together with its owner. Nothing is kept between calls.
 */
#include "graphics/KelGraphicsTrackContent.h"

#include "core/KelAccessGuard.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelParamType.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The sum is formed in 64 bits and held at 0 from below: time 100 with delta -250 gives 0, where
// unsigned arithmetic would wrap to 4294967146.
std::uint32_t Shifted(std::uint32_t time, std::int64_t delta)
{
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(time) + delta));
}

} // namespace

void KelShiftTrackContent(KelTrack& track, std::int32_t oldDelay, std::int32_t newDelay)
{
    // Widened before the subtraction, so two delays far apart cannot overflow. From 500 to 200
    // gives -300, which takes a block at 1000 to 700.
    const std::int64_t delta = static_cast<std::int64_t>(newDelay) - oldDelay;
    if (delta == 0) {
        return;
    }
    for (KelTrackEntry* entry : track.GetEntries()) {
        if (auto* block = dynamic_cast<KelBlock*>(entry)) {
            KelAccessGuard guard(block, &track);
            block->SetStartTime(Shifted(block->GetStartTime(), delta), true);
        }
    }
    for (KelTrackItem* item : track.GetItems()) {
        if (auto* entry = dynamic_cast<KelEventObject*>(item)) {
            KelAccessGuard guard(entry, &track);
            entry->MoveTo(Shifted(entry->GetTime(), delta), true);
        }
    }
}

std::uint32_t KelGetTrackEndTime(const KelTrack& track)
{
    std::uint64_t end = 0;
    for (const KelTrackEntry* entry : track.GetEntries()) {
        if (const auto* block = dynamic_cast<const KelBlock*>(entry)) {
            for (const KelEvent* event : block->GetEvents()) {
                // Every event is compared, since the last to start need not be the last to end:
                // 100 + 500 reaches 600, past 300 + 100.
                end = std::max<std::uint64_t>(end, event->GetAbsoluteTime() + event->GetLifetime());
            }
        }
    }
    for (const KelTrackItem* item : track.GetItems()) {
        end = std::max<std::uint64_t>(end, item->GetTime());
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

bool KelRebuildBackdropColors(KelTrack& track, const KelColor& defaultColor)
{
    std::vector<std::unique_ptr<KelBackdropColorEvent>> entries;
    try {
        KelGraphicsEventOperator op(track, nullptr);
        op.RemoveAllBackdropColors();
        for (const KelTrackEntry* entry : track.GetEntries()) {
            const auto* block = dynamic_cast<const KelGraphicsBlock*>(entry);
            if (!block) {
                continue;
            }
            auto backdrop = std::make_unique<KelBackdropColorEvent>();
            KelAccessGuard guard(backdrop.get(), &track);
            backdrop->MoveTo(block->GetStartTime(), true);
            backdrop->SetColor(block->GetColor());
            entries.push_back(std::move(backdrop));
        }
        // The loop below compares neighbours in time, so the entries are put in time order first.
        // Blocks with the same start keep the track's order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a->GetTime() < b->GetTime(); });
        KelColor current = defaultColor;
        for (auto& backdrop : entries) {
            // With a black default, blocks of black, red, red and black yield two entries, the
            // first red and the last black.
            if (backdrop->GetColor() == current) {
                continue;
            }
            current = backdrop->GetColor();
            KelBackdropColorEvent* raw = backdrop.get();
            // The unique_ptr gives the entry up only once it is inserted; a refused one is deleted
            // with the vector.
            if (op.InsertTrackItem(raw, false)) {
                backdrop.release();
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

void KelCountParameterUse(const KelTrack& track, std::array<KelParamType, 65>& sets)
{
    for (KelParamType& set : sets) {
        set.useCount = 0;
    }
    for (const KelTrackEntry* entry : track.GetEntries()) {
        const auto* block = dynamic_cast<const KelBlock*>(entry);
        if (!block) {
            continue;
        }
        for (const KelEvent* event : block->GetEvents()) {
            const KelDisplayObject* object = event->AsDisplayObject();
            if (!object || (event->GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics) {
                continue;
            }
            const std::uint8_t number = object->GetParameter();
            // Tested before the subtraction, as a number below the first would turn into a huge
            // index.
            if (number >= kKelFirstParamNumber && number <= kKelLastParamNumber) {
                ++sets[static_cast<std::size_t>(number - kKelFirstParamNumber)].useCount;
            }
        }
    }
}

void KelHandOffBlockEditor(KelTrack& track, KelBlock& block)
{
    const int index = track.GetEntryIndex(&block);
    if (index < 0) {
        return;
    }
    // The block before is preferred and the first block takes the one after: index 3 gives 2,
    // index 0 gives 1.
    auto* neighbour = dynamic_cast<KelBlock*>(track.GetEntryAt(index > 0 ? index - 1 : index + 1));
    KelBlockEditorFrame* frame = block.GetEditorFrame();
    if (!neighbour || !frame) {
        return;
    }
    KelAccessGuard blockGuard(&block, &track);
    KelAccessGuard neighbourGuard(neighbour, &track);
    // Read before ForgetEditor, since the neighbour is to get the frame and document this block
    // had.
    KelDocumentHost* document = block.GetEditorDocument();
    block.ForgetEditor();
    neighbour->AttachEditor(frame, document);
    frame->ShowBlock(*neighbour, false);
}

void KelFitTrackContentToTimebase(KelTrack& track, int timebaseCode)
{
    // Bits 0 to 7 and bit 10; a graphics event whose type has none of them keeps its times.
    constexpr std::uint32_t kFittedKinds = 0x4FF;
    for (KelTrackEntry* entry : track.GetEntries()) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        if (!block) {
            continue;
        }
        KelAccessGuard blockGuard(block, &track);
        for (KelEvent* event : block->GetEvents()) {
            const std::uint32_t type = event->GetTypeCode();
            if ((type & kKelEventClassMask) != kKelEventClassGraphics || (type & kFittedKinds) == 0) {
                continue;
            }
            KelAccessGuard guard(event, block);
            KelEventAccessor(*event).FitTimesToTimebase(timebaseCode, block);
        }
    }
    const int ms = TimebaseCodeToMs(timebaseCode);
    // A result of 0 or less becomes 1, which avoids dividing by zero below and leaves the times as
    // they are.
    const std::uint32_t unit = ms > 0 ? static_cast<std::uint32_t>(ms) : 1;
    // Moving re-sorts the list, so the entries are taken first.
    std::vector<KelEventObject*> backdrops;
    for (KelTrackItem* item : track.GetItems()) {
        auto* entry = dynamic_cast<KelEventObject*>(item);
        if (entry && entry->GetFlagWords()[1] == 1 && entry->GetFlagWords()[2] == 2) {
            backdrops.push_back(entry);
        }
    }
    for (KelEventObject* entry : backdrops) {
        KelAccessGuard guard(entry, &track);
        // Integer division rounds down to a multiple of the unit: with 10, 1237 becomes 1230 and
        // 1230 stays.
        entry->MoveTo(entry->GetTime() / unit * unit, false);
    }
}
