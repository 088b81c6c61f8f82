// The checks a view makes before it offers a paste of clipboard data (whether anything would be pasted,
// whether the objects would pass the document's limit), and the paste of the colours of the data's
// first event onto chosen events. The checks read the data into objects they delete again; the
// document does not change.

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCarriedRecords.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelObjectNumberHolder.h"

#include <set>

namespace {

// Inclusive: both limit checks compare with <=, so a total of exactly 256 passes.
constexpr int kMostObjects = 256;
// Bits of the first word of block data. With both set (3), the images come before the bitmaps.
constexpr std::uint32_t kCarriedImages = 1;
constexpr std::uint32_t kCarriedBitmaps = 2;

// The events of event data, read one at a time into objects of the block's factory.
template <class Visit>
void ForEachCarriedEvent(KelBlock& block, KelTrack& track, std::span<const std::uint8_t> data, Visit visit)
{
    KelArchive archive(data);
    // Takes the load reports of this trial read and is dropped with it, so a check leaves no
    // report behind.
    KelLoadReport quiet;
    archive.AttachLoadReport(&quiet);
    archive.ReadU32();
    archive.ReadU32();
    const std::uint32_t count = KelReadCountWithin(archive, kKelLeastEventBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The event is destroyed as soon as the visitor returns, so a visitor must not keep the
        // reference. Answering false ends the reading early.
        if (!visit(*KelReadCarriedEvent(archive, block, &track))) {
            return;
        }
    }
}

// The carried blocks and which of their objects are registered here under the same number.
struct CarriedBlocks {
    // Owns the blocks read for the check; callers walk the events while this struct is in scope.
    std::vector<std::unique_ptr<KelTrackEntry>> blocks;
    std::set<int> images;
    std::set<int> bitmaps;

    bool IsAvailable(const KelEvent& event) const
    {
        const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event);
        if (!holder) {
            return true;
        }
        // Images and bitmaps are looked up separately: bitmap number 5 is not available merely
        // because image number 5 is.
        const auto& numbers = holder->RefersToImage() ? images : bitmaps;
        return numbers.count(holder->GetObjectNumber()) != 0;
    }
};

// Reads in stored order: flags, block count, a word that is passed over, the blocks, then the
// object lists the flags announce. The lists have no offset of their own, so each block has to be
// read through to reach them.
CarriedBlocks ReadCarriedBlocks(KelTrack& track, const KelGraphicsTrackParams* params,
                                std::span<const std::uint8_t> data)
{
    CarriedBlocks carried;
    KelArchive archive(data);
    KelLoadReport quiet;
    archive.AttachLoadReport(&quiet);
    const std::uint32_t flags = archive.ReadU32();
    const std::uint32_t count = KelReadCountWithin(archive, kKelLeastBlockBytes);
    archive.ReadU32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = archive.ReadU32();
        const std::uint32_t start = archive.ReadU32();
        const std::uint32_t length = archive.ReadU32();
        std::unique_ptr<KelTrackEntry> entry = track.CreateEntry(type, start, length);
        // The cast also gives null for a null entry, so a type that yields no entry is refused
        // like one that yields something other than a block.
        if (!dynamic_cast<KelBlock*>(entry.get())) {
            KelFailIllegalFormat();
        }
        KelAccessGuard guard(entry.get(), &track);
        entry->Read(archive);
        // Moves just the owning pointer; the block stays at its address, so the pointer given to
        // the guard holds until the iteration ends.
        carried.blocks.push_back(std::move(entry));
    }
    if (flags & kCarriedImages) {
        const std::uint32_t images = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < images; ++i) {
            KelImageData image(-1);
            image.Read(archive);
            // The number alone decides; the contents of the two images are not compared. Without
            // params nothing is inserted, and events that hold an object number then count as
            // unavailable.
            if (params && params->IsObjectNumberUsed(image.GetNumber()) &&
                params->HasRegisteredImage(image.GetNumber())) {
                carried.images.insert(image.GetNumber());
            }
        }
    }
    if (flags & kCarriedBitmaps) {
        const std::uint32_t bitmaps = KelReadCountWithin(archive, kKelLeastObjectBytes);
        for (std::uint32_t i = 0; i < bitmaps; ++i) {
            KelBitmapData bitmap(-1);
            bitmap.Read(archive);
            if (params && params->IsObjectNumberUsed(bitmap.GetNumber()) &&
                params->HasRegisteredBitmap(bitmap.GetNumber())) {
                carried.bitmaps.insert(bitmap.GetNumber());
            }
        }
    }
    return carried;
}

// Registered images and bitmaps of the track and its bitmap text events: what every pasted object
// adds to.
int ObjectsInUse(KelTrack& track)
{
    int count = 0;
    // A track of another class has no object lists to add, and only its bitmap text events count.
    if (const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(&track)) {
        count += static_cast<int>(graphics->GetImageList().size() + graphics->GetBitmapList().size());
    }
    KelBlockEventIterator it(track, kKelEventKindBitmapText);
    while (it.Next()) {
        ++count;
    }
    return count;
}

} // namespace

bool KelGraphicsEventOperator::CanPasteEvents(KelBlock& block, std::span<const std::uint8_t> data) const
{
    bool can = false;
    ForEachCarriedEvent(block, m_track, data, [&](const KelEvent& event) {
        can = IsObjectRegisteredHere(event);
        // Stops at the first event that passes, so the last value of can is the answer. Data
        // without events leaves it false.
        return !can;
    });
    return can;
}

bool KelGraphicsEventOperator::CheckPasteObjectLimit(KelBlock& block,
                                                     std::span<const std::uint8_t> data) const
{
    int carried = 0;
    ForEachCarriedEvent(block, m_track, data, [&](const KelEvent& event) {
        // Counts events, not distinct objects: two events of the same image number add 2. With 250
        // objects in use, 6 such events pass (256) and 7 do not (257).
        if (dynamic_cast<const KelObjectNumberHolder*>(&event) && IsObjectRegisteredHere(event)) {
            ++carried;
        }
        return true;
    });
    return carried + ObjectsInUse(m_track) <= kMostObjects;
}

bool KelGraphicsEventOperator::CanPasteBlocks(std::span<const std::uint8_t> data) const
{
    const CarriedBlocks carried = ReadCarriedBlocks(m_track, m_params, data);
    for (const auto& entry : carried.blocks) {
        // The static_cast relies on ReadCarriedBlocks having tested each entry as a KelBlock.
        for (const KelEvent* event : static_cast<const KelBlock&>(*entry).GetEvents()) {
            if (carried.IsAvailable(*event)) {
                return true;
            }
        }
    }
    return false;
}

bool KelGraphicsEventOperator::CheckPasteBlockObjectLimit(std::span<const std::uint8_t> data) const
{
    const CarriedBlocks carried = ReadCarriedBlocks(m_track, m_params, data);
    int count = 0;
    for (const auto& entry : carried.blocks) {
        for (const KelEvent* event : static_cast<const KelBlock&>(*entry).GetEvents()) {
            // Unlike CanPasteBlocks, events without an object number are left out here, since they
            // add nothing to the total.
            if (dynamic_cast<const KelObjectNumberHolder*>(event) && carried.IsAvailable(*event)) {
                ++count;
            }
        }
    }
    return count + ObjectsInUse(m_track) <= kMostObjects;
}

bool KelGraphicsEventOperator::PasteAttributes(const std::vector<KelEvent*>& targets,
                                               std::span<const std::uint8_t> data)
{
    // Cleared before the first return, so a refused paste does not leave the answer of an earlier
    // one.
    m_bannerLifted = false;
    KelDataRoot* root = m_track.GetDataRoot();
    // The first target must exist and have a parent, because that parent serves as the block for
    // reading the model event. Null entries further on are merely skipped.
    if (targets.empty() || !targets.front() || !targets.front()->GetParent() || !root) {
        return false;
    }
    KelLoadReport report;
    std::unique_ptr<KelEvent> model;
    // The model is read completely before the step below begins, so data that fails to read
    // answers false with no target changed.
    try {
        KelArchive archive(data);
        archive.AttachLoadReport(&report);
        archive.ReadU32();
        archive.ReadU32();
        // Just the first event is used; data that carries none has no colours to give.
        if (KelReadCountWithin(archive, kKelLeastEventBytes) == 0) {
            return false;
        }
        model = KelReadCarriedEvent(archive, *targets.front()->GetParent(), &m_track);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const KelUserException&) {
        return false;
    } catch (const KelArchiveException&) {
        return false;
    }
    m_bannerLifted = report.IsBannerCorrected();
    // The targets change within a single step, whose result is the answer. The model lives until
    // the function returns, so the step can refer to it.
    return KelRunStep(*root, [&] {
        for (KelEvent* target : targets) {
            if (target) {
                KelAccessGuard guard(target, &m_track);
                KelEventAccessor(*target).CopyColorsFrom(*model);
            }
        }
    });
}
