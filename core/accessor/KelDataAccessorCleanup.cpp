/*
 * Removes graphics events from their blocks and checks how many images and bitmaps the document
 * refers to against fixed limits. Both removals run in two passes: an iterator gathers pairs of
 * event and block, then one shared helper deletes the events and the blocks left empty. The limit
 * check keeps its memory in two flags of the data root, so its answer and its messages depend on
 * earlier calls as well as on the present count.
 */
#include "core/accessor/KelDataAccessor.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelLoadReport.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelTrack.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kMsgTq7Generation = 20012;
constexpr std::uint32_t kMsgCannotGenerate = 20114;
constexpr int kTq7Limit = 50;
constexpr int kContentLimit = 128;

using KelEventInBlock = std::pair<KelEvent*, KelBlock*>;

// Removes each event from its block and deletes it, then the block when it has become empty. The events
// are collected before: removing while a block iterator walks would skip its neighbours.
void DeleteCollected(KelTrack& track, const std::vector<KelEventInBlock>& events)
{
    for (const auto& [event, block] : events) {
        {
            // Guards the block for the removal alone. The braces end the guard before the block
            // itself may be deleted below, so it does not outlive what it refers to.
            KelAccessGuard guard(block, &track);
            delete block->RemoveEvent(event);
        }
        // Pairs may share a block. With two collected events as its whole content, the first round
        // leaves a count of 1 and the block stays; the second leaves 0 and the block goes.
        if (block->GetEventCount() == 0) {
            track.DeleteEntryByPointer(block, true);
        }
    }
}

// An event that is neither a bitmap nor an image event counts as not missing, so a caller keeps
// it.
bool ShowsMissingObject(const KelGraphicsTrack& track, const KelEvent& event)
{
    if (const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(&event)) {
        return track.FindBitmap(bitmap->GetBitmapNumber()) == nullptr;
    }
    if (const auto* image = dynamic_cast<const KelImageEvent*>(&event)) {
        return track.FindImage(image->GetImageNumber()) == nullptr;
    }
    return false;
}

} // namespace

void KelDataAccessor::RemoveEventsWithMissingObjects()
{
    for (KelTrack* track : m_root.GetTracks()) {
        auto* graphics = dynamic_cast<KelGraphicsTrack*>(track);
        // The class and the type code must both say graphics; a track that passes one test alone
        // is left untouched.
        if (!graphics || track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        KelAccessGuard guard(graphics, &m_root);
        std::vector<KelEventInBlock> missing;
        KelBlockEventIterator it(*graphics, kKelEventKindBitmap | kKelEventKindImage |
                                                kKelEventKindImageTile | kKelEventKindBitmapTile);
        for (KelEvent* event = it.Next(); event; event = it.Next()) {
            if (ShowsMissingObject(*graphics, *event)) {
                missing.emplace_back(event, it.GetBlock());
            }
        }
        DeleteCollected(*graphics, missing);
    }
}

// True says that there was a graphics track to work on, not that an event was removed. Other
// graphics tracks after the first are not searched.
bool KelDataAccessor::RemoveEventsOfKindFromBlocks(std::uint32_t kind)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track) {
        return false;
    }
    KelAccessGuard guard(track, &m_root);
    std::vector<KelEventInBlock> events;
    KelBlockEventIterator it(*track, kind);
    for (KelEvent* event = it.Next(); event; event = it.Next()) {
        events.emplace_back(event, it.GetBlock());
    }
    DeleteCollected(*track, events);
    return true;
}

bool KelDataAccessor::RemoveXvEventsFromBlocks()
{
    return RemoveEventsOfKindFromBlocks(kKelEventKindXv);
}

bool KelDataAccessor::RemoveAudioEventsFromBlocks()
{
    return RemoveEventsOfKindFromBlocks(kKelEventKindWave);
}

// True means the number is allowed. The limit depends on the play mode and on which tracks exist,
// tested in that order.
bool KelDataAccessor::CheckReferredImageLimit(bool quiet, KelLoadReport* report)
{
    KelProgramSink* program = KelRegistryOf(&m_root).GetProgramSink();
    // A program without its main window fails the check before counting, and both flags keep their
    // values.
    if (program && !program->GetMainWindow()) {
        return false;
    }
    // Without a program the checks still run, quietly, so that a tool builds what the program would.
    quiet = quiet || !program;
    // Images and bitmaps share one limit: 30 images and 21 bitmaps make 51, which is over 50.
    const int referred = CountReferredImages() + CountReferredBitmaps();
    // Each message once, until the flag its branch sets is cleared again.
    const auto tell = [&](std::uint32_t id, KelMsgIcon icon, int limit) {
        if (quiet) {
            return;
        }
        if (report) {
            report->Add(id, icon, {limit});
        } else {
            KelMessageBoxText(KelFormatString(id, limit), icon, KelMsgButtons::Ok, id);
        }
    };
    const auto refuse = [&](int limit) {
        if (m_root.GetLimitFlag() == 0) {
            tell(kMsgCannotGenerate, KelMsgIcon::Error, limit);
        }
        // Set even when tell stayed quiet, so the next refusal finds the flag set and shows no
        // message either.
        m_root.SetLimitFlag(1);
        return false;
    };

    // Play mode 2 decides alone: the tracks are not looked at and the other flag is not touched.
    if (m_root.GetEnvironment().GetPlayMode() == 2) {
        if (referred > kTq7Limit) {
            return refuse(kTq7Limit);
        }
        m_root.SetLimitFlag(0);
        return true;
    }
    // A count that fits does not return here but goes on to the score check, where 50 or fewer
    // passes whichever limit applies.
    if (HasAudioTrack()) {
        if (referred > kTq7Limit) {
            return refuse(kTq7Limit);
        }
        m_root.SetLimitFlag(0);
    }
    if (HasScoreTrack()) {
        // 60 referred objects pass with a format 7 score track and are refused with another
        // format.
        const int limit = HasScoreTrackFormat7() ? kContentLimit : kTq7Limit;
        if (referred > limit) {
            return refuse(limit);
        }
    } else {
        // Without a score track the lower limit only informs. 51 to 128 give the information once
        // and still pass; 129 gives it and is then refused.
        if (referred > kTq7Limit) {
            if (m_root.GetTq7Flag() == 0) {
                tell(kMsgTq7Generation, KelMsgIcon::Information, kTq7Limit);
            }
            m_root.SetTq7Flag(1);
        } else {
            m_root.SetTq7Flag(0);
        }
        if (referred > kContentLimit) {
            return refuse(kContentLimit);
        }
    }
    m_root.SetLimitFlag(0);
    if (program) {
        program->UpdatePlayInfoBar();
    }
    return true;
}
