// The event and block clipboard data of the graphics event operator: the blobs that copies write and the
// four pastes that bring their events or blocks into the document, with the images and bitmaps the
// events show.

#include "content/info/KelContentsInfoPart.h"
#include "core/KelArchive.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTimebase.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCarriedRecords.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelObjectNumberHolder.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

// Bits of the flags word in both blob formats. They tell the reader which object sections follow
// the events or blocks, as an empty section is not written at all.
constexpr std::uint32_t kCarriesImages = 1;
constexpr std::uint32_t kCarriesBitmaps = 2;
constexpr int kObjectNumbers = 256;

// The object numbers the events show, images and bitmaps apart.
struct ShownObjects {
    std::array<bool, kObjectNumbers> images{};
    std::array<bool, kObjectNumbers> bitmaps{};

    // Marks the event's object number in the table of its type. Events that hold no object number
    // are ignored, and so are numbers outside 0 to 255, which would index past the arrays. Marking
    // a number twice is harmless, so an object shown by several events is written once.
    void Note(const KelEvent& event)
    {
        const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event);
        if (!holder) {
            return;
        }
        const int number = holder->GetObjectNumber();
        if (number >= 0 && number < kObjectNumbers) {
            (holder->RefersToImage() ? images : bitmaps)[static_cast<std::size_t>(number)] = true;
        }
    }
};

// Appends the sections of the registered objects noted, in ascending number; answers the flags.
std::uint32_t WriteObjectSections(KelArchive& archive, const KelGraphicsTrack* track,
                                  const ShownObjects& shown)
{
    // The objects are collected before anything is written, because each section begins with the
    // count of objects really found. A noted number without a registered object is left out of
    // that count.
    std::vector<const KelImageData*> images;
    std::vector<const KelBitmapData*> bitmaps;
    // Without a graphics track the loop does not run, no section is written and the flags stay 0.
    for (int number = 0; track && number < kObjectNumbers; ++number) {
        const auto at = static_cast<std::size_t>(number);
        if (shown.images[at]) {
            if (const KelImageData* image = track->FindImage(number)) {
                images.push_back(image);
            }
        }
        if (shown.bitmaps[at]) {
            if (const KelBitmapData* bitmap = track->FindBitmap(number)) {
                bitmaps.push_back(bitmap);
            }
        }
    }
    std::uint32_t flags = 0;
    // Images come before bitmaps. RegisterCarriedObjects and MapRegisteredObjects read them in the
    // same order, so the two sides must change together.
    if (!images.empty()) {
        flags |= kCarriesImages;
        archive.WriteU32(static_cast<std::uint32_t>(images.size()));
        for (const KelImageData* image : images) {
            image->Write(archive);
        }
    }
    if (!bitmaps.empty()) {
        flags |= kCarriesBitmaps;
        archive.WriteU32(static_cast<std::uint32_t>(bitmaps.size()));
        for (const KelBitmapData* bitmap : bitmaps) {
            bitmap->Write(archive);
        }
    }
    return flags;
}

// The blob the body writes, followed by the object sections, with their flags put into the header word
// at `flagsAt`; empty when writing fails.
template <class Body>
std::vector<std::uint8_t> WriteBlob(const KelTrack& track, const ShownObjects& shown, std::size_t flagsAt,
                                    Body body)
{
    // Running out of memory and an archive failure both end in the empty vector, so a caller never
    // gets half a blob. Other exceptions pass through.
    try {
        KelArchive archive;
        body(archive);
        const std::uint32_t flags =
            WriteObjectSections(archive, dynamic_cast<const KelGraphicsTrack*>(&track), shown);
        std::vector<std::uint8_t> bytes = archive.GetBytes();
        // The flags are known only after the sections are written, so the body leaves a word of 0
        // for them and it is overwritten here, low byte first. Flags of 3, images and bitmaps,
        // become the bytes 3, 0, 0, 0. `flagsAt` must match the body's layout: 4 for events, 0 for
        // blocks.
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[flagsAt + i] = static_cast<std::uint8_t>(flags >> (8 * i));
        }
        return bytes;
    } catch (const std::bad_alloc&) {
    } catch (const KelArchiveException&) {
    }
    return {};
}

// The casts select the setter by the event's class; an event that is neither an image nor a bitmap
// event keeps its number.
void Renumber(KelEvent& event, std::int32_t number)
{
    if (auto* image = dynamic_cast<KelImageEvent*>(&event)) {
        image->SetImageNumber(number, false);
    } else if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(&event)) {
        bitmap->SetBitmapNumber(number, false);
    }
}

} // namespace

// What one paste keeps for its whole run.
struct KelGraphicsEventOperator::PasteState {
    // The limit PlacePastedEvent keeps event ends within. The two event pastes set it before they
    // read; PasteBlockData works out its own limit and does not use this one.
    std::uint32_t latestEnd = 0;
    // Events raised when a paste moved their block earlier: each once per paste.
    std::set<const KelEvent*> raised;
    // Carried object number to the number it has here; a number without an entry has no object.
    std::map<std::int32_t, std::int32_t> images;
    std::map<std::int32_t, std::int32_t> bitmaps;
    // The archive is given a pointer to this report, so the state is declared before the archive
    // in each paste and outlives it.
    KelLoadReport report;
    // The next places in the views of the block pasted into, worked out once and then stepped: asking
    // the block for each event would walk it once per event.
    const KelBlock* placesOf = nullptr;
    // Valid only while `placesOf` names the current block; PlacePastedEvent refills both places
    // when the block changes.
    std::int32_t nextTimeEditPos = 0;
    std::int32_t nextRow = 0;
};

// The latest end a pasted event may have, as a multiple of the unit. With unit 10 and a lead-in of
// 100 units, 2,097,151 - 1000 = 2,096,151 is rounded down to 2,096,150.
std::uint32_t KelGraphicsEventOperator::GetLatestEnd() const
{
    const std::uint32_t unit = GetUnit();
    const KelDataRoot* root = m_track.GetDataRoot();
    KelChunkBuffer* chunk = root ? KelFindContentsChunk(*root) : nullptr;
    // The lead-in comes from the document: taken wide so that no product wraps round.
    const std::uint64_t leadIn = std::uint64_t{unit} * (chunk ? chunk->GetSecondWord() : 0);
    if (leadIn > kKelLatestEventEnd) {
        // A lead-in longer than the whole range leaves no room; the subtraction below would wrap.
        return 0;
    }
    return unit * ((kKelLatestEventEnd - static_cast<std::uint32_t>(leadIn)) / unit);
}

// An event that holds no object number needs no object and passes. For the others the number must
// be in use and registered as the right type, so a bitmap under the same number does not serve an
// image event. Without track parameters they are refused.
bool KelGraphicsEventOperator::IsObjectRegisteredHere(const KelEvent& event) const
{
    const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event);
    if (!holder) {
        return true;
    }
    const int number = holder->GetObjectNumber();
    if (!m_params || !m_params->IsObjectNumberUsed(number)) {
        return false;
    }
    return holder->RefersToImage() ? m_params->HasRegisteredImage(number)
                                   : m_params->HasRegisteredBitmap(number);
}

// ---- copies ----

std::vector<std::uint8_t>
KelGraphicsEventOperator::CopyEventsToGlobal(const std::vector<KelEvent*>& events) const
{
    std::uint32_t kinds = 0;
    ShownObjects shown;
    std::uint32_t count = 0;
    // Null entries are skipped here and again in the writing loop. The two loops must skip alike,
    // or the stored count would not match the records that follow.
    for (const KelEvent* event : events) {
        if (!event) {
            continue;
        }
        ++count;
        // Kind bits are combined with OR: a text (2) and an image (8) give 10. The word tells
        // which kinds the blob holds without reading the events.
        kinds |= event->GetKind();
        shown.Note(*event);
    }
    if (count == 0) {
        return {};
    }
    // The layout is kinds, flags, count, then a type code and a record for each event, then the
    // object sections. The flags are the second word, hence offset 4.
    return WriteBlob(m_track, shown, 4, [&](KelArchive& archive) {
        archive.WriteU32(kinds);
        archive.WriteU32(0);
        archive.WriteU32(count);
        for (const KelEvent* event : events) {
            if (event) {
                archive.WriteU32(event->GetTypeCode());
                event->Write(archive);
            }
        }
    });
}

std::vector<std::uint8_t>
KelGraphicsEventOperator::CopyBlocksToGlobal(const std::vector<KelBlock*>& blocks) const
{
    ShownObjects shown;
    std::uint32_t count = 0;
    const KelBlock* earliest = nullptr;
    for (const KelBlock* block : blocks) {
        if (!block) {
            continue;
        }
        ++count;
        // The strict comparison keeps the first of several blocks with the same start; only the
        // time is used.
        if (!earliest || block->GetStartTime() < earliest->GetStartTime()) {
            earliest = block;
        }
        for (const KelEvent* event : block->GetEvents()) {
            shown.Note(*event);
        }
    }
    if (count == 0) {
        return {};
    }
    // The layout is flags, count, earliest start, then kind code, start, length and record for
    // each block, then the object sections. The earliest start is stored so that a paste can move
    // all blocks by one shift and keep the distances between them.
    return WriteBlob(m_track, shown, 0, [&](KelArchive& archive) {
        archive.WriteU32(0);
        archive.WriteU32(count);
        archive.WriteU32(earliest->GetStartTime());
        for (const KelBlock* block : blocks) {
            if (block) {
                archive.WriteU32(block->GetKindCode());
                archive.WriteU32(block->GetStartTime());
                archive.WriteU32(block->GetLength());
                block->Write(archive);
            }
        }
    });
}

// ---- pasting events ----

void KelGraphicsEventOperator::PlacePastedEvent(KelBlock& block, KelEvent& event, PasteState& state) const
{
    // Gives the event its places in the views, fits its times, moves the block earlier if the
    // event would end too late, and inserts it. The insertion comes last, because the sorted place
    // depends on the fitted display time.
    if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&event)) {
        constexpr std::int32_t kTimeEditStep = 24;
        constexpr std::int32_t kRowStep = 25;
        if (state.placesOf != &block) {
            const KelEventGroupAccessor group(block);
            state.placesOf = &block;
            state.nextTimeEditPos = group.GetNextTimeEditPos();
            state.nextRow = group.GetNextTrackViewRow();
        }
        // Each event takes the current places and the counters then step on. With a first position
        // of 48 the next events get 72 and 96.
        graphics->SetTimeEditPos(state.nextTimeEditPos, false);
        graphics->SetTrackViewRow(state.nextRow, false);
        state.nextTimeEditPos += kTimeEditStep;
        state.nextRow += kRowStep;
        if (KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink()) {
            // The sink may replace the next row; without an answer the stepped row stays.
            state.nextRow = sink->AdjustTrackViewRow(block, state.nextRow).value_or(state.nextRow);
        }
    }
    if ((event.GetTypeCode() & kKelEventClassMask) == kKelEventClassGraphics) {
        KelEventAccessor(event).FitTimesToTimebase(m_track.GetTimebase(), nullptr);
        if (const KelDataRoot* root = m_track.GetDataRoot()) {
            KelEventAccessor(event).ApplyEditablePlanes(root->GetPlaneMask());
        }
    }
    // Summed in 64 bits, so that large times cannot wrap and pass the test.
    const std::uint64_t end =
        std::uint64_t{block.GetStartTime()} + event.GetDisplayTime() + event.GetLifetime();
    if (end > state.latestEnd) {
        // The block moves earlier by the excess and its events rise by as much, so that they keep their
        // absolute times; recorded in the paste's step so that Undo puts everything back.
        const std::uint64_t excess = end - state.latestEnd;
        const std::uint64_t delay =
            static_cast<std::uint64_t>(std::max<std::int32_t>(0, m_params ? m_params->GetStartDelay() : 0));
        const std::uint64_t start = block.GetStartTime();
        // Takes the excess off the start but does not go below the start delay, and never moves
        // the block later. With start 2,000,000, limit 2,097,150 and an event from 50,000 lasting
        // 60,000, the end is 2,110,000, the excess 12,850 and the new start 1,987,150. With start
        // 500, delay 300 and excess 400 the block stops at 300.
        const std::uint64_t moved = start >= excess + delay ? start - excess : std::min(start, delay);
        block.RecordSnapshot();
        for (KelEvent* old : block.GetEvents()) {
            if (state.raised.insert(old).second) {
                const std::uint64_t raisedTime = std::uint64_t{old->GetDisplayTime()} + excess;
                old->SetDisplayTime(
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(raisedTime, kKelLatestEventEnd)), true,
                    nullptr);
            }
        }
        block.SetStartTime(static_cast<std::uint32_t>(moved), false);
    }
    block.InsertEventSorted(&event, true, true);
}

// Pastes events that show objects already registered in this document. The carried object sections
// are not read; an event whose object is not registered is dropped, and the rest goes on. The undo
// step is closed before FinishPaste shows the report.
int KelGraphicsEventOperator::PasteEvents(KelBlock& block, std::span<const std::uint8_t> data,
                                          std::vector<KelEvent*>* inserted)
{
    m_bannerLifted = false;
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return kPasteMemory;
    }
    PasteState state;
    state.latestEnd = GetLatestEnd();
    KelArchive archive(data);
    archive.AttachLoadReport(&state.report);
    KelCarriedReadResult result;
    {
        KelUndoScope step(*root, kKelMemoryMessage);
        KelDropRowSink* rows = KelRegistryOf(root).GetDropRowSink();
        result = KelRunCarriedRead(state.report, [&] {
            // The kinds and flags words are read only to get past them to the count.
            archive.ReadU32();
            archive.ReadU32();
            const std::uint32_t count = KelReadCountWithin(archive, kKelLeastEventBytes);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::unique_ptr<KelEvent> event = KelReadCarriedEvent(archive, block, &m_track);
                // Score events belong to the score track's own paste.
                if ((event->GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics ||
                    !IsObjectRegisteredHere(*event) || (rows && !rows->GrowBlockRowFor(block, *event))) {
                    continue;
                }
                KelEvent* raw = event.get();
                PlacePastedEvent(block, *raw, state);
                // Ownership passes to the block only after the placing has succeeded. If it throws
                // earlier, the unique_ptr still frees the event.
                event.release();
                if (inserted) {
                    inserted->push_back(raw);
                }
            }
        });
    }
    if (result == KelCarriedReadResult::Damaged) {
        // The caller reports the damage once.
        state.report.ClearNotices();
    }
    FinishPaste(state, result == KelCarriedReadResult::Done);
    switch (result) {
    case KelCarriedReadResult::Done:
        return kPasteDone;
    case KelCarriedReadResult::OutOfMemory:
        return kPasteMemory;
    default:
        return kPasteDamaged;
    }
}

// Common end of the pastes that read their data. It reduces the report to what the user should
// see, shows it, and asks for a check of the limits when something was pasted.
void KelGraphicsEventOperator::FinishPaste(PasteState& state, bool succeeded)
{
    state.report.ClearWarnings();
    // The correction is read before the next line clears it. A failed paste leaves m_bannerLifted
    // false even if the report holds a correction.
    m_bannerLifted = succeeded && state.report.IsBannerCorrected();
    state.report.ClearBannerCorrection();
    KelShowLoadReport(state.report);
    if (succeeded) {
        if (KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink()) {
            sink->PostLimitsCheck();
        }
    }
}

// Adds the carried objects to the track and notes under which number each one went in. An object
// keeps its number if that is free and gets a new one otherwise: a carried image 5 that meets a
// used 5 may become 9, noted as 5 to 9. On a track that is no graphics track nothing is
// registered, and the maps stay empty.
void KelGraphicsEventOperator::RegisterCarriedObjects(KelArchive& archive, std::uint32_t flags,
                                                      PasteState& state)
{
    auto* track = dynamic_cast<KelGraphicsTrack*>(&m_track);
    if (!track) {
        return;
    }
    auto registerOne = [&](auto object, auto add, std::map<std::int32_t, std::int32_t>& map) {
        // Read comes before the early returns, because the next object follows directly in the
        // archive and would otherwise be read from the wrong place.
        object->Read(archive);
        const std::int32_t old = object->GetNumber();
        std::int32_t number = old;
        // Images and bitmaps draw on the same set of used numbers, so an image can force a bitmap
        // to a new number. A carried number outside 0 to 255 also gets a new one.
        if (old < 0 || old >= kObjectNumbers || track->IsObjectNumberUsed(old)) {
            number = track->AllocObjectNumber();
            if (number < 0) {
                return; // nothing free: the object is left out and its events go
            }
        } else if (!track->ReserveObjectNumber(old)) {
            return;
        }
        object->SetNumber(number);
        add(std::move(object));
        // Noted only after the object has joined the track, so each entry in the map leads to an
        // object that is there.
        map[old] = number;
    };
    // The sections follow each other without a marker, so the flags alone tell whether to expect
    // images, bitmaps or both, in the order WriteObjectSections uses.
    if (flags & kCarriesImages) {
        const std::uint32_t count = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            registerOne(
                std::make_unique<KelImageData>(-1),
                [&](std::unique_ptr<KelImageData> image) { track->AddImage(std::move(image)); },
                state.images);
        }
    }
    if (flags & kCarriesBitmaps) {
        const std::uint32_t count = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            registerOne(
                std::make_unique<KelBitmapData>(-1),
                [&](std::unique_ptr<KelBitmapData> bitmap) { track->AddBitmap(std::move(bitmap)); },
                state.bitmaps);
        }
    }
}

// The counterpart of RegisterCarriedObjects for pastes that add no objects. Each carried object is
// read for its number and then discarded. A number registered here with the same type maps to
// itself; others get no entry, so their events are dropped. The events then show the object
// registered here, whatever the carried one held.
void KelGraphicsEventOperator::MapRegisteredObjects(KelArchive& archive, std::uint32_t flags,
                                                    PasteState& state) const
{
    if (flags & kCarriesImages) {
        const std::uint32_t count = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            KelImageData image(-1);
            // The object is read whole even though only its number is used, so that the archive
            // stands at the next one.
            image.Read(archive);
            const std::int32_t number = image.GetNumber();
            if (m_params && m_params->IsObjectNumberUsed(number) && m_params->HasRegisteredImage(number)) {
                state.images[number] = number;
            }
        }
    }
    if (flags & kCarriesBitmaps) {
        const std::uint32_t count = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            KelBitmapData bitmap(-1);
            bitmap.Read(archive);
            const std::int32_t number = bitmap.GetNumber();
            if (m_params && m_params->IsObjectNumberUsed(number) && m_params->HasRegisteredBitmap(number)) {
                state.bitmaps[number] = number;
            }
        }
    }
}

namespace {

// The number the event's carried object has here; nothing when it has none.
std::optional<std::int32_t> MappedNumber(const KelEvent& event,
                                         const std::map<std::int32_t, std::int32_t>& images,
                                         const std::map<std::int32_t, std::int32_t>& bitmaps)
{
    const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event);
    // The same answer as for an object that did not come along. Callers therefore test for
    // KelObjectNumberHolder first, or events without any object would be deleted.
    if (!holder) {
        return std::nullopt;
    }
    const auto& map = holder->RefersToImage() ? images : bitmaps;
    const auto found = map.find(holder->GetObjectNumber());
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

// Pastes events together with their objects. In the blob the objects come after the events, so the
// events go into the block under their old numbers first. The objects are then registered, and a
// second pass gives the events their final numbers through the maps.
bool KelGraphicsEventOperator::PasteEventsToBlock(KelBlock& block, std::span<const std::uint8_t> data)
{
    m_bannerLifted = false;
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return false;
    }
    PasteState state;
    state.latestEnd = GetLatestEnd();
    KelArchive archive(data);
    archive.AttachLoadReport(&state.report);
    std::vector<KelEvent*> placed;
    bool ok = false;
    {
        KelUndoScope step(*root, kKelMemoryMessage);
        ok = KelRunCarriedRead(state.report, [&] {
                 archive.ReadU32();
                 const std::uint32_t flags = archive.ReadU32();
                 const std::uint32_t count = KelReadCountWithin(archive, kKelLeastEventBytes);
                 for (std::uint32_t i = 0; i < count; ++i) {
                     std::unique_ptr<KelEvent> event = KelReadCarriedEvent(archive, block, &m_track);
                     if ((event->GetTypeCode() & kKelEventClassMask) == kKelEventClassGraphics) {
                         PlacePastedEvent(block, *event, state);
                         // The block owns the event from here on; `placed` only remembers it for
                         // the second pass.
                         placed.push_back(event.release());
                     }
                 }
                 // Stays inside the guarded read, so that damaged object data makes the paste fail
                 // like damaged event data.
                 RegisterCarriedObjects(archive, flags, state);
             }) == KelCarriedReadResult::Done;
    }
    if (ok) {
        // The renumbering is a step of its own; an event whose object did not come with it goes.
        KelUndoScope step(*root, kKelMemoryMessage);
        // Walks the saved pointers and not the block's list, since DeleteEvent changes that list.
        for (KelEvent* event : placed) {
            if (!dynamic_cast<KelObjectNumberHolder*>(event)) {
                continue;
            }
            if (const auto number = MappedNumber(*event, state.images, state.bitmaps)) {
                KelAccessGuard guard(event, &block);
                Renumber(*event, *number);
            } else {
                block.DeleteEvent(event, true);
            }
        }
    }
    FinishPaste(state, ok);
    return ok;
}

// ---- pasting blocks ----

std::vector<std::unique_ptr<KelBlock>> KelGraphicsEventOperator::ReadBlocks(KelArchive& archive,
                                                                            std::uint32_t count) const
{
    std::vector<std::unique_ptr<KelBlock>> blocks;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The same order as in CopyBlocksToGlobal: kind code, start and length come before the
        // record, because the entry must be created before it can read itself.
        const std::uint32_t type = archive.ReadU32();
        const std::uint32_t start = archive.ReadU32();
        const std::uint32_t length = archive.ReadU32();
        std::unique_ptr<KelTrackEntry> entry = m_track.CreateEntry(type, start, length);
        auto* block = dynamic_cast<KelBlock*>(entry.get());
        if (!block) {
            KelFailIllegalFormat();
        }
        // Released only after the type check, so that `entry` still owns an entry that is no block
        // when the read is given up. The vector takes the block before Read, so a failure in there
        // frees it along with the blocks read earlier.
        entry.release();
        blocks.emplace_back(block);
        KelAccessGuard guard(block, &m_track);
        block->Read(archive);
    }
    return blocks;
}

bool KelGraphicsEventOperator::PasteBlocks(std::span<const std::uint8_t> data, std::uint32_t time,
                                           std::vector<KelBlock*>* pasted)
{
    // This variant registers no objects: the events must find theirs in the document, and the drop
    // rows are asked for room first.
    return PasteBlockData(data, time, false, pasted);
}

bool KelGraphicsEventOperator::PasteBlocksAt(std::span<const std::uint8_t> data, std::uint32_t time)
{
    // This variant brings the carried objects along and skips the question about the drop rows.
    return PasteBlockData(data, time, true, nullptr);
}

// Works in two phases. First the whole blob is read into blocks that belong to no track, with
// their events renumbered or removed and their times fitted. Only when that has succeeded are the
// blocks shifted, limited and inserted as one undo step, so damaged data puts no block into the
// track.
bool KelGraphicsEventOperator::PasteBlockData(std::span<const std::uint8_t> data, std::uint32_t time,
                                              bool registerObjects, std::vector<KelBlock*>* pasted)
{
    m_bannerLifted = false;
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return false;
    }
    PasteState state;
    KelArchive archive(data);
    archive.AttachLoadReport(&state.report);
    std::vector<std::unique_ptr<KelBlock>> blocks;
    std::uint32_t earliest = 0;
    const bool ok =
        KelRunCarriedRead(state.report, [&] {
            const std::uint32_t flags = archive.ReadU32();
            const std::uint32_t count = KelReadCountWithin(archive, kKelLeastBlockBytes);
            earliest = archive.ReadU32();
            blocks = ReadBlocks(archive, count);
            // Either call fills the maps that the loop below needs, so the objects must be read
            // before any event is renumbered.
            if (registerObjects) {
                RegisterCarriedObjects(archive, flags, state);
            } else {
                MapRegisteredObjects(archive, flags, state);
            }
            for (auto& block : blocks) {
                // Events without an object are collected and removed after the loop, as taking
                // them out of the block's list while it is being walked would break the iteration.
                std::vector<KelEvent*> doomed;
                for (KelEvent* event : block->GetEvents()) {
                    if (dynamic_cast<KelObjectNumberHolder*>(event)) {
                        if (const auto number = MappedNumber(*event, state.images, state.bitmaps)) {
                            Renumber(*event, *number);
                        } else {
                            doomed.push_back(event);
                            continue;
                        }
                    }
                    if ((event->GetTypeCode() & kKelEventClassMask) == kKelEventClassGraphics) {
                        KelEventAccessor(*event).FitTimesToTimebase(m_track.GetTimebase(), nullptr);
                    }
                }
                for (KelEvent* event : doomed) {
                    // RemoveEvent only takes the event out of the block; freeing it is left to
                    // this line.
                    delete block->RemoveEvent(event);
                }
            }
        }) == KelCarriedReadResult::Done;
    if (!ok) {
        FinishPaste(state, false);
        return false;
    }
    // Signed, since a paste may go earlier or later. With the earliest block at 4000 and a time of
    // 1000 the shift is -3000, and a block at 6500 goes to 3500.
    const std::int64_t shift = static_cast<std::int64_t>(time) - static_cast<std::int64_t>(earliest);
    if (!registerObjects) {
        if (KelDropRowSink* rows = KelRegistryOf(root).GetDropRowSink()) {
            std::vector<KelPastedBlockRow> wanted;
            // Asks about all blocks in one call, before the first is inserted, so that the paste
            // is taken or refused as a whole.
            for (const auto& block : blocks) {
                const std::int64_t start = std::max<std::int64_t>(0, block->GetStartTime() + shift);
                wanted.push_back({static_cast<std::uint32_t>(start), block->GetLength(),
                                  KelEventGroupAccessor(*block).GetMaxTrackViewRow()});
            }
            if (!rows->CanPlacePastedBlocks(wanted)) {
                if (pasted) {
                    pasted->clear();
                }
                // A refusal for lack of room is no error: nothing is inserted, `pasted` is empty
                // and the answer is true.
                return true;
            }
        }
    }
    const std::uint32_t unit = GetUnit();
    const std::uint32_t latest = GetLatestEnd();
    const std::uint32_t delay =
        static_cast<std::uint32_t>(std::max<std::int32_t>(0, m_params ? m_params->GetStartDelay() : 0));
    KelUndoScope step(*root, kKelMemoryMessage);
    try {
        for (auto& owned : blocks) {
            KelBlock* block = owned.get();
            const std::uint32_t length = block->GetLength();
            std::int64_t start = static_cast<std::int64_t>(block->GetStartTime()) + shift;
            // The latest start at which a block of this length still ends within the limit, as a
            // multiple of the unit. With limit 2,097,150, unit 10 and length 5005 it is 2,092,140.
            // A block longer than the limit gets 0, as the subtraction would wrap.
            const std::int64_t last = length > latest ? 0 : std::int64_t{unit} * ((latest - length) / unit);
            // The start delay is applied last and so wins over the latest start when the two
            // conflict.
            start = std::max<std::int64_t>(std::min(start, last), delay);
            // The block takes its place before it joins the track, so that it goes in at its start;
            // Undo of the insertion takes it away whole.
            block->SetStartTime(static_cast<std::uint32_t>(start) / unit * unit, true);
            m_track.InsertEntrySorted(block, true);
            // The track owns the block once the insertion has returned. If it throws, `blocks`
            // still holds this block and the ones after it, and frees them.
            owned.release();
            KelAccessGuard guard(block, &m_track);
            block->SetSelected(false);
            if (pasted) {
                pasted->push_back(block);
            }
        }
    } catch (const std::bad_alloc&) {
        FinishPaste(state, false);
        return false;
    } catch (const KelUserException&) {
        FinishPaste(state, false);
        return false;
    }
    FinishPaste(state, true);
    return true;
}
