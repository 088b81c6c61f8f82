/*
 * Reads a whole file into memory, has KelTextFileReader split it into groups and turns each group
 * into a timed block of text events. ImportFile handles the file and the messages, while
 * BuildEvents first prepares the graphics track, reusing or creating it, and then fills it.
 * Failure partway does not undo earlier work: cleared events stay gone and blocks already inserted
 * remain.
 */
#include "editors/exchange/textimport/KelTextFileImport.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelLoadReport.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kImportFileNotFound = 25012;
constexpr std::uint32_t kImportEmptyFile = 25010;
constexpr std::uint32_t kImportClearedKinds = 0x4FF;
constexpr std::uint32_t kImportTextType = 0x40002;
constexpr std::uint32_t kImportBlockKind = 0x40000;
constexpr std::uint32_t kImportBlockLength = 3000;
constexpr std::uint32_t kImportBlockStep = 4000;
constexpr std::uint32_t kImportLatestEnd = 0x1FFFFF;
constexpr std::uint32_t kImportMemoryMessage = 25028;
constexpr std::uint32_t kImportTooLateMessage = 25090;

} // namespace

bool KelTextFileImport::ImportFile(const std::string& path, KelDataRoot& root, bool clear)
{
    // Binary mode hands the bytes over untranslated; ReadGroups deals with the carriage returns
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KelMessageBoxId(kImportFileNotFound, KelMsgIcon::Error);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    KelTextImportGroups groups;
    // An empty file stops here, before BuildEvents can clear anything. A file of line ends alone
    // passes with no groups, so the track is still cleared and tidied.
    if (!KelTextFileReader::ReadGroups(bytes, groups)) {
        KelMessageBoxId(kImportEmptyFile, KelMsgIcon::Information);
        return false;
    }
    if (!BuildEvents(groups, root, clear)) {
        KelMessageBoxId(kImportMemoryMessage, KelMsgIcon::Error);
    }
    return true;
}

bool KelTextFileImport::BuildEvents(const KelTextImportGroups& groups, KelDataRoot& root, bool clear)
{
    auto* track = dynamic_cast<KelGraphicsTrack*>(KelDataAccessor(root).FindTrack(kKelTrackTypeGraphics));
    if (track) {
        KelAccessGuard guard(track, &root);
        if (clear) {
            // Events are collected with their blocks first and deleted afterwards, so the iterator
            // does not walk a track that is changing under it.
            std::vector<std::pair<KelEvent*, KelBlock*>> events;
            KelBlockEventIterator it(*track, kImportClearedKinds);
            for (KelEvent* event = it.Next(); event; event = it.Next()) {
                events.emplace_back(event, it.GetBlock());
            }
            for (auto& [event, block] : events) {
                KelAccessGuard blockGuard(block, &root);
                block->DeleteEvent(event, true);
            }
        }
        // This runs after the clearing so that blocks it has just emptied are found too. The
        // entries are again gathered before any is deleted, since deletion changes the list being
        // walked.
        std::vector<KelTrackEntry*> empty;
        for (KelTrackEntry* entry : track->GetEntries()) {
            if (auto* block = dynamic_cast<KelBlock*>(entry); block && block->GetEventCount() == 0) {
                empty.push_back(entry);
            }
        }
        for (KelTrackEntry* entry : empty) {
            track->DeleteEntryByPointer(entry, true);
        }
        track->SetStartDelay(0);
    } else {
        // Declared outside the try so the handler can tell whether the track was made before the
        // exception, and only then give back its number and delete it.
        KelTrack* made = nullptr;
        try {
            made = root.CreateTrack(kKelTrackTypeGraphics, true);
            root.AddTrackTail(made, true);
        } catch (...) {
            if (made) {
                root.ReleaseTrackNumber(kKelTrackTypeGraphics, made->GetTrackNumber());
                delete made;
            }
            return false;
        }
        made->SetTypeCode(kKelTrackTypeGraphics);
        made->SetTrackNumber(0);
        track = dynamic_cast<KelGraphicsTrack*>(made);
        if (!track) {
            return false;
        }
    }

    KelAccessGuard trackGuard(track, &root);
    // Blocks follow 4000 ms apart; those that would end after the last time of the track are left out,
    // and the user is told how many once.
    const std::size_t fit = (kImportLatestEnd - kImportBlockLength) / kImportBlockStep + 1;
    if (groups.size() > fit) {
        KelShowLoadNotice({kImportTooLateMessage, KelMsgIcon::Warning, {static_cast<int>(groups.size() - fit)}});
    }
    std::uint32_t start = 0;
    for (std::size_t at = 0; at < std::min(groups.size(), fit); ++at) {
        const std::vector<std::string>& group = groups[at];
        std::unique_ptr<KelTrackEntry> entry = track->CreateEntry(kImportBlockKind, start, kImportBlockLength);
        auto* block = dynamic_cast<KelBlock*>(entry.get());
        // If the entry is not a KelBlock, the unique_ptr still owns it and frees it on return.
        if (!block) {
            return false;
        }
        // The release gives the entry up to the track; `block` stays as a plain pointer to the
        // same object for the rest of the loop.
        track->InsertEntrySorted(entry.release(), true);
        KelAccessGuard blockGuard(block, &root);
        std::int32_t x = 0;
        std::int32_t y = 67;
        int n = 0;
        for (const std::string& line : group) {
            std::unique_ptr<KelEvent> made = block->CreateEvent(kImportTextType);
            auto* text = dynamic_cast<KelTextEvent*>(made.get());
            if (!text) {
                return false;
            }
            text->SetParameter(64);
            // The row is asked for before the event is inserted, while the time edit position
            // below is asked for after, so the two queries see different contents of the block.
            // Keep this order when moving lines.
            text->SetTrackViewRow(KelEventGroupAccessor(*block).GetNextTrackViewRow(), true);
            // Ownership leaves `made` here, and `text` goes on pointing to the event for the
            // settings below.
            block->InsertEventSorted(made.release(), true, true);
            KelAccessGuard eventGuard(text, &root);
            text->SetDisplayPlane(32);
            text->SetCoordinateFlags(10);
            text->SetCoordinates(x, y);
            text->SetText(line);
            text->SetTimeEditPos(KelEventGroupAccessor(*block).GetNextTimeEditPos(), true);
            KelEventAccessor(*text).ApplyEditablePlanes(root.GetPlaneMask());
            ++n;
            // Successive lines take x 0, 127, 63 and then 0 again, while y goes 67, 87, 107, 127
            // and stays at 127, so from the fourth line on only x differs.
            x = n % 3 == 0 ? 0 : n % 3 == 1 ? 127 : 63;
            y = std::min(y + 20, 127);
        }
        start += kImportBlockStep;
    }
    return true;
}
