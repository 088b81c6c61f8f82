/*
 * Edits backdrop colour entries, plane switches and blocks of one graphics track, and places
 * dropped events into its blocks. Times are rounded down to the track's time base through GetUnit
 * where a new block, a dropped event or the colour sheet needs it. Edits that form a step of their
 * own open a KelUndoScope on the document, and work on an entry or event runs under a
 * KelAccessGuard that ties it to its parent. DropEvents sets up archive, report and time limit,
 * then calls DropOne for one event after another until the count is reached or no block is given.
 */
#include "graphics/KelGraphicsEventOperator.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelArchive.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelObjectNumberHolder.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {


// Collects into a list of its own, so callers can delete entries from the track while they walk
// the result.
std::vector<KelBackdropColorEvent*> Backdrops(KelTrack& track)
{
    std::vector<KelBackdropColorEvent*> entries;
    KelEntryIterator it(track, kKelControlKindBackdropColor);
    while (KelTrackItem* item = it.Next()) {
        if (auto* entry = dynamic_cast<KelBackdropColorEvent*>(item)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// The loop start of the document's first contents chunk, in ticks of the graphics time base.
std::uint32_t ContentsLoopStart(const KelDataRoot& root)
{
    KelChunkBuffer* chunk = KelFindContentsChunk(root);
    return chunk ? chunk->GetSecondWord() : 0;
}

} // namespace

KelGraphicsEventOperator::KelGraphicsEventOperator(KelTrack& track, const KelOwnerLink* source)
    : m_track(track), m_params(KelFindGraphicsTrackParams(&track)), m_guard(&track, source)
{
}

std::uint32_t KelGraphicsEventOperator::GetUnit() const
{
    // Callers divide by the result, so a time base without a positive length counts as 1 ms.
    const int unit = TimebaseCodeToMs(m_track.GetTimebase());
    return unit > 0 ? static_cast<std::uint32_t>(unit) : 1;
}

// ---- backdrop colours ----

KelBackdropColorEvent* KelGraphicsEventOperator::FindBackdropColorAt(std::uint32_t time) const
{
    KelBackdropColorEvent* found = nullptr;
    // The loop runs to the end, so of several entries at one time the last wins: with entries at
    // 0, 500 and 500, time 500 gives the third, where FindBackdropColor gives the second.
    for (KelBackdropColorEvent* entry : Backdrops(m_track)) {
        if (entry->GetTime() <= time) {
            found = entry;
        }
    }
    return found;
}

KelColor KelGraphicsEventOperator::GetBackdropColorAt(std::uint32_t time) const
{
    if (const KelBackdropColorEvent* entry = FindBackdropColorAt(time)) {
        return entry->GetColor();
    }
    // White is the answer when the track offers no graphics parameters.
    return m_params ? m_params->GetDefaultBackdropColor() : KelColor(0xFFFFFF);
}

KelBackdropColorEvent* KelGraphicsEventOperator::FindBackdropColor(std::uint32_t time) const
{
    KelBackdropColorEvent* before = nullptr;
    for (KelBackdropColorEvent* entry : Backdrops(m_track)) {
        if (entry->GetTime() == time) {
            return entry;
        }
        if (entry->GetTime() < time) {
            before = entry;
        }
    }
    return before;
}

bool KelGraphicsEventOperator::InsertTrackItem(KelTrackItem* entry, bool record)
{
    if (!entry) {
        return false;
    }
    // These three failures become false; any other exception goes on to the caller.
    try {
        m_track.InsertItemSorted(entry, record);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const KelArchiveException&) {
    } catch (const KelUserException&) {
    }
    return false;
}

void KelGraphicsEventOperator::DeleteBackdropColor(KelBackdropColorEvent* entry)
{
    if (!entry) {
        return;
    }
    KelAccessGuard guard(entry, &m_track);
    entry->ClearLink();
    // The guard is restored here and not at the end of the method, when the entry has already left
    // the track.
    guard.Restore();
    m_track.RemoveItem(entry, true);
}

void KelGraphicsEventOperator::RemoveAllBackdropColors()
{
    // Each removal marks the document itself, and the step around it marks it again: nothing to mark by
    // hand, and a track without entries is left unmodified.
    for (KelBackdropColorEvent* entry : Backdrops(m_track)) {
        DeleteBackdropColor(entry);
    }
}

bool KelGraphicsEventOperator::ModifyBackdropColor(KelWindowRef parent, std::uint32_t time)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    KelDataRoot* root = m_track.GetDataRoot();
    const std::uint32_t unit = GetUnit();
    // With a unit of 100, time 1234 looks up 1200.
    KelBackdropColorEvent* entry = FindBackdropColorAt(time / unit * unit);
    // Without an entry at or before the time there is none at 0 either, so this gives the default
    // colour.
    const KelColor start = entry ? entry->GetColor() : GetBackdropColorAt(0);
    std::uint8_t chosen = ColorToRgb332(start.GetValue());
    if (entry) {
        // The entry stays marked busy while the sheet is open; each way out below releases it
        // once.
        entry->AddBusy();
    }
    bool ok = false;
    try {
        ok = sink && sink->ChooseBackdropColor(parent, chosen);
        if (ok && root) {
            const KelColor color(Rgb332ToColor(chosen));
            // Opened only after OK, so a cancelled sheet leaves no undo step.
            KelUndoScope step(*root, kKelMemoryMessage);
            if (entry) {
                KelAccessGuard guard(entry, &m_track);
                entry->SetColor(color);
            } else {
                m_track.SetColorSetting(color.GetValue(), true);
            }
        }
    } catch (const std::bad_alloc&) {
        // The scope showed 25028; nothing was changed.
        ok = false;
    } catch (...) {
        if (entry) {
            entry->ReleaseBusy();
        }
        throw;
    }
    if (entry) {
        entry->ReleaseBusy();
    }
    return ok;
}

void KelGraphicsEventOperator::MoveBackdropColor(KelBackdropColorEvent& entry, std::uint32_t time)
{
    const std::uint32_t old = entry.GetTime();
    std::vector<KelBackdropColorEvent*> passed;
    for (KelBackdropColorEvent* other : Backdrops(m_track)) {
        const std::uint32_t t = other->GetTime();
        // The target time counts as passed, the old time does not: from 500 to 200, entries at 200
        // and 300 go and another at 500 stays. Equal times pass nothing.
        const bool over = time < old ? (time <= t && t < old) : (old < t && t <= time);
        if (other != &entry && over) {
            passed.push_back(other);
        }
    }
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return;
    }
    // The scope closes the step on every path, also when the move throws.
    KelUndoScope step(*root, kKelMemoryMessage);
    for (KelBackdropColorEvent* other : passed) {
        DeleteBackdropColor(other);
    }
    KelAccessGuard guard(&entry, &m_track);
    entry.MoveTo(time, false);
}

// ---- planes and blocks ----

void KelGraphicsEventOperator::ApplyEditablePlanes(std::uint32_t planeMask)
{
    for (KelTrackEntry* entry : m_track.GetEntries()) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        if (!block) {
            continue;
        }
        // Links are set from the outside in: the block to the track, then each event to its block.
        KelAccessGuard blockGuard(block, &m_track);
        for (KelEvent* event : block->GetEvents()) {
            KelAccessGuard guard(event, block);
            KelEventAccessor(*event).ApplyEditablePlanes(planeMask);
        }
    }
    for (KelTrackItem* item : m_track.GetItems()) {
        auto* entry = dynamic_cast<KelGraphicsEventObject*>(item);
        if (!entry) {
            continue;
        }
        KelAccessGuard guard(entry, &m_track);
        if (KelPlaneFilter(*entry).Apply(planeMask)) {
            entry->SetSelected(false);
        }
    }
}

bool KelGraphicsEventOperator::DeselectOtherBlocks(const KelBlock* keep)
{
    for (int index = 0; index < m_track.GetEntryCount(); ++index) {
        KelTrackEntry* entry = m_track.GetEntryAt(index);
        // With a null `keep` every entry is deselected.
        if (entry && entry != keep) {
            KelAccessGuard guard(entry, &m_track);
            entry->SetSelected(false);
        }
    }
    return true;
}

KelGraphicsBlock* KelGraphicsEventOperator::CreateBlockAt(std::uint32_t time)
{
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return nullptr;
    }
    KelUndoScope step(*root, kKelMemoryMessage);
    const std::uint32_t unit = GetUnit();
    std::uint32_t start = time / unit * unit;
    constexpr std::uint32_t kLatestStart = kKelLatestEventEnd - kKelBlockDefaultLength;
    // Ends are compared in whole units. With a unit of 100, time 2095000 would end at 2098000,
    // unit 20980 against 20971, so the start moves back to 100 * 20941 = 2094100 and the block
    // ends at 2097100.
    if ((start + kKelBlockDefaultLength) / unit > kKelLatestEventEnd / unit) {
        start = unit * (kLatestStart / unit);
    }
    std::unique_ptr<KelTrackEntry> entry;
    try {
        entry = m_track.CreateEntry(m_track.GetTypeCode(), start, kKelBlockDefaultLength);
        auto* block = dynamic_cast<KelGraphicsBlock*>(entry.get());
        if (!block) {
            // An entry of another class takes the same path as a memory failure below.
            throw std::bad_alloc();
        }
        m_track.InsertEntrySorted(block, true);
        // The track holds the block now; until the insert has succeeded, the pointer frees it on a
        // throw.
        entry.release();
        return block;
    } catch (const std::bad_alloc&) {
    } catch (const KelArchiveException&) {
    } catch (const KelUserException&) {
    }
    entry.reset();
    // The track counts as busy while the message box is up.
    m_track.AddBusy();
    KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
    m_track.ReleaseBusy();
    return nullptr;
}

// ---- dropping ----

bool KelGraphicsEventOperator::DropOne(KelArchive& archive, std::size_t index,
                                       const std::vector<std::uint32_t>& times, KelBlock* target,
                                       KelBlockChooser* chooser, std::uint32_t limit,
                                       std::vector<KelEvent*>* inserted)
{
    // A given target takes every event; otherwise the chooser is asked with a number one above the
    // index. False, for no block, ends the whole drop, while true also covers an event that is
    // left out.
    KelBlock* block = target ? target : chooser ? chooser->GetBlockFor(static_cast<int>(index) + 1) : nullptr;
    const std::uint32_t typeCode = archive.ReadU32();
    if (!block) {
        return false;
    }
    std::unique_ptr<KelEvent> event = block->CreateEvent(typeCode);
    if (!event) {
        throw std::bad_alloc();
    }
    {
        KelAccessGuard guard(event.get(), &m_track);
        // The record is read in full before a check may leave the event out, so the archive then
        // stands at the next event.
        event->Read(archive);
    }
    // As in a block's list: the code chose the class, so a record of another type is not one we wrote;
    // taken in, it would save under a code whose class reads it as something else.
    if (event->GetTypeCode() != typeCode) {
        KelFailIllegalFormat();
    }
    if (!IsObjectRegisteredHere(*event)) {
        return true;
    }
    auto* graphics = dynamic_cast<KelGraphicsEventBase*>(event.get());
    if (graphics) {
        graphics->SetTimeEditPos(block->GetTimeEditHeight(), false);
        KelDropRowSink* rows = KelRegistryOf(m_track.GetDataRoot()).GetDropRowSink();
        graphics->SetTrackViewRow(rows ? rows->GetNextTrackViewRow(*block) : 0, true);
        if (rows && !rows->GrowBlockRowFor(*block, *event)) {
            return true;
        }
    }
    if ((typeCode & kKelEventClassMask) != kKelEventClassGraphics) {
        // Score-class events need the score track's commands, which are not part of this model.
        return true;
    }
    if (index >= times.size()) {
        throw std::out_of_range("no time for the event");
    }
    const std::uint32_t unit = GetUnit();
    KelEventAccessor(*event).FitTimesToTimebase(m_track.GetTimebase(), nullptr);
    // Taken in 64 bits so that the sum below cannot wrap.
    const std::uint64_t blockStart = block->GetStartTime();
    const std::uint64_t lifetime = event->GetLifetime();
    std::uint64_t display = times[index] / unit * unit;
    if (blockStart + lifetime + display > limit) {
        // An event longer than the room left cannot be placed; it is left out, never wrapped.
        if (blockStart + lifetime > limit) {
            return true;
        }
        // The event moves back until it ends within the limit: with unit 100, limit 2097100, block
        // start 2000000, lifetime 5000 and time 95000, the sum is 2100000 and the display time
        // becomes 92100. Display times count from the block's start.
        display = unit * ((limit - lifetime - blockStart) / unit);
    }
    event->SetDisplayTime(static_cast<std::uint32_t>(display), false, block);
    KelEvent* raw = event.get();
    block->InsertEventSorted(raw, true, true);
    // Released only after the insert, so a throw before this still frees the event.
    event.release();
    if (inserted) {
        inserted->push_back(raw);
    }
    return true;
}

int KelGraphicsEventOperator::DropEvents(const std::vector<std::uint32_t>& times, KelBlock* target,
                                         KelBlockChooser* chooser, std::span<const std::uint8_t> data,
                                         std::vector<KelEvent*>* inserted)
{
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return 0;
    }
    KelArchive archive(data);
    KelLoadReport report;
    // Attached before reading starts, so that what the events report can be shown at the end.
    archive.AttachLoadReport(&report);
    KelUndoScope step(*root, kKelMemoryMessage);
    const std::uint32_t unit = GetUnit();
    // The loop start comes from the file: the product is taken wide so that no value wraps round.
    const std::uint64_t offset = std::uint64_t{unit} * ContentsLoopStart(*root);
    // The latest end of an event, in whole units: unit 100 and loop start 12 give 2097151 - 1200 =
    // 2095951, hence 2095900. An offset beyond the latest end leaves no room, and with 0 DropOne
    // leaves out an event of any length above 0.
    const std::uint32_t limit =
        offset > kKelLatestEventEnd
            ? 0
            : unit * ((kKelLatestEventEnd - static_cast<std::uint32_t>(offset)) / unit);
    try {
        if (archive.GetBytesLeft() < kKelEventDataHeaderSize) {
            return 0;
        }
        // The first two words are not needed here; the third is the count, and a count beyond the
        // data ends with a failed read.
        archive.ReadU32();
        archive.ReadU32();
        const std::uint32_t count = archive.ReadU32();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!DropOne(archive, i, times, target, chooser, limit, inserted)) {
                break;
            }
        }
    } catch (const KelLoadError& error) {
        report.Add(error);
    } catch (const KelArchiveException&) {
        // A read past the end, a memory failure or a missing time ends the drop; what was inserted stays.
    } catch (const std::bad_alloc&) {
    } catch (const std::out_of_range&) {
    } catch (const KelUserException&) {
    }
    // A dropped event keeps an unknown terminal's name without a word, as it always did.
    report.ClearWarnings();
    KelShowLoadReport(report);
    KelShowBannerCorrection(report);
    return 0;
}
