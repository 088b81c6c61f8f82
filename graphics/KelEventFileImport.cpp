// The import of an event file into the editor's block: the events, then the images and bitmaps stored
// with them, registered under fresh object numbers with the events renumbered to match, handed to the
// track and the block in file order inside one undo step. The renumbering and the registering carry no
// undo records, so Undo takes the events away and leaves the objects registered.

#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCarriedRecords.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "platform/KelFileIo.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t kIllegalFormatMessage = 25010;
constexpr std::uint32_t kFileNotFoundMessage = 25012;
constexpr std::uint32_t kRegistrationOpenMessage = 25021;
constexpr std::uint32_t kNoImageNumberMessage = 25031;
constexpr std::uint32_t kNoBitmapNumberMessage = 25051;

// What one import holds until it hands it over; whatever is left is deleted with it, and every number
// taken for an object the track has not received is given back.
struct ImportLists {
    explicit ImportLists(KelGraphicsTrack& owner) : track(owner) {}
    ~ImportLists()
    {
        for (const int number : numbers) {
            track.ReleaseObjectNumber(number);
        }
    }
    ImportLists(const ImportLists&) = delete;
    ImportLists& operator=(const ImportLists&) = delete;

    KelGraphicsTrack& track;
    std::vector<std::unique_ptr<KelEvent>> events;
    std::vector<KelEvent*> waiting;
    std::vector<std::unique_ptr<KelImageData>> images;
    std::vector<std::unique_ptr<KelBitmapData>> bitmaps;
    std::vector<int> numbers;
};

bool WaitsForObject(std::uint32_t kind)
{
    return (kind & (kKelEventKindBitmap | kKelEventKindImage | kKelEventKindImageTile | kKelEventKindBitmapTile)) != 0;
}

int TakeNumber(ImportLists& lists, std::uint32_t message)
{
    const int number = lists.track.AllocObjectNumber();
    if (number < 0) {
        throw KelLoadError(message, KelMsgIcon::Error);
    }
    lists.numbers.push_back(number);
    return number;
}

void ReadEvents(KelArchive& archive, KelBlock& block, KelGraphicsTrack& track, ImportLists& lists, bool& metOther)
{
    const std::uint32_t count = KelReadCountWithin(archive, kKelLeastEventBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = archive.ReadU32();
        if ((type & kKelEventClassScore) != 0) {
            KelGraphicsEventEditor::SkipScoreEventRecord(archive, type);
            continue;
        }
        metOther = true;
        std::unique_ptr<KelEvent> event;
        try {
            event = block.CreateEvent(type);
        } catch (const KelUserException&) {
            throw KelLoadError(kIllegalFormatMessage, KelMsgIcon::Error);
        }
        if (!event) {
            throw std::bad_alloc();
        }
        {
            KelAccessGuard guard(event.get(), &block);
            event->Read(archive);
        }
        if ((type & kKelEventClassMask) == kKelEventClassGraphics) {
            KelEventAccessor(*event).FitTimesToTimebase(track.GetTimebase(), &block);
        }
        if (WaitsForObject(event->GetKind())) {
            lists.waiting.push_back(event.get());
        }
        lists.events.push_back(std::move(event));
    }
}

// The images or bitmaps of the file, each under a fresh number; the waiting events that refer to its
// stored number take the new one and wait no longer.
template <class Object, class Event, class GetNumber, class SetNumber>
void ReadObjects(KelArchive& archive, ImportLists& lists, std::vector<std::unique_ptr<Object>>& out,
                 std::uint32_t noNumberMessage, GetNumber numberOf, SetNumber renumber)
{
    const std::uint32_t count = KelReadCountWithin(archive, kKelLeastObjectBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const int number = TakeNumber(lists, noNumberMessage);
        auto object = std::make_unique<Object>(-1);
        object->Read(archive);
        const std::int32_t stored = object->GetNumber();
        std::erase_if(lists.waiting, [&](KelEvent* event) {
            auto* typed = dynamic_cast<Event*>(event);
            if (!typed || numberOf(*typed) != stored) {
                return false;
            }
            renumber(*typed, number);
            return true;
        });
        object->SetNumber(number);
        out.push_back(std::move(object));
    }
}

void ReadImagesAndBitmaps(KelArchive& archive, ImportLists& lists)
{
    ReadObjects<KelImageData, KelImageEvent>(
        archive, lists, lists.images, kNoImageNumberMessage, [](const KelImageEvent& e) { return e.GetImageNumber(); },
        [](KelImageEvent& e, std::int32_t number) { e.SetImageNumber(number, false); });
    ReadObjects<KelBitmapData, KelBitmapEvent>(
        archive, lists, lists.bitmaps, kNoBitmapNumberMessage,
        [](const KelBitmapEvent& e) { return e.GetBitmapNumber(); },
        [](KelBitmapEvent& e, std::int32_t number) { e.SetBitmapNumber(number, false); });
}

void HandOver(KelBlock& block, KelGraphicsTrack& track, KelDataRoot& root, ImportLists& lists)
{
    std::erase_if(lists.events, [&](const std::unique_ptr<KelEvent>& event) {
        return std::find(lists.waiting.begin(), lists.waiting.end(), event.get()) != lists.waiting.end();
    });
    lists.waiting.clear();
    for (auto& image : lists.images) {
        const int number = image->GetNumber();
        track.AddImage(std::move(image));
        std::erase(lists.numbers, number);
    }
    lists.images.clear();
    for (auto& bitmap : lists.bitmaps) {
        const int number = bitmap->GetNumber();
        track.AddBitmap(std::move(bitmap));
        std::erase(lists.numbers, number);
    }
    lists.bitmaps.clear();

    // Each event takes the next places after the one before it: asked of the block once, not per event.
    KelEventGroupAccessor group(block);
    std::int32_t timeEditPos = group.GetNextTimeEditPos();
    std::int32_t row = group.GetNextTrackViewRow();
    bool first = true;
    KelGraphicsEditSink* sink = KelRegistryOf(&root).GetGraphicsEditSink();
    std::erase_if(lists.events, [](const std::unique_ptr<KelEvent>& event) {
        return (event->GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics;
    });
    for (auto& event : lists.events) {
        if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(event.get())) {
            if (!first) {
                timeEditPos += 24;
                row += 25;
                if (sink) {
                    row = sink->AdjustTrackViewRow(block, row).value_or(row);
                }
            }
            first = false;
            graphics->SetTimeEditPos(timeEditPos, false);
            graphics->SetTrackViewRow(row, false);
        }
        KelEventAccessor(*event).ApplyEditablePlanes(root.GetPlaneMask());
    }
    // The block ends up the same as with inserts in file order, but in time order each insert appends
    // instead of walking the block: files of several blocks are not in time order.
    std::stable_sort(lists.events.begin(), lists.events.end(),
                     [](const std::unique_ptr<KelEvent>& a, const std::unique_ptr<KelEvent>& b) {
                         return a->GetDisplayTime() < b->GetDisplayTime();
                     });
    for (auto& event : lists.events) {
        block.InsertEventSorted(event.get(), true, true);
        event.release();
    }
    lists.events.clear();
}

// Track busy for the whole import, and the limits re-check posted when it ends.
class TrackHold {
public:
    explicit TrackHold(KelGraphicsTrack& track) : m_track(track) { m_track.AddBusy(); }
    ~TrackHold()
    {
        m_track.ReleaseBusy();
        if (KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink()) {
            sink->PostLimitsCheck();
        }
    }
    TrackHold(const TrackHold&) = delete;
    TrackHold& operator=(const TrackHold&) = delete;

private:
    KelGraphicsTrack& m_track;
};

} // namespace

bool KelGraphicsEventEditor::SkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode)
{
    KelSkipScoreEventRecord(archive, typeCode);
    return true;
}

bool KelGraphicsEventEditor::ImportEvtFile(KelWindowRef parent)
{
    auto* track = dynamic_cast<KelGraphicsTrack*>(GetOwnerTrack());
    if (!GetBlock() || !track || !GetDataRoot()) {
        return false;
    }
    std::string path;
    KelGraphicsEditSink* sink = KelRegistryOf(GetDataRoot()).GetGraphicsEditSink();
    track->AddBusy();
    const bool chosen = sink && sink->ChooseEventFile(parent, path);
    track->ReleaseBusy();
    if (!chosen) {
        if (sink) {
            sink->PostLimitsCheck();
        }
        return true;
    }
    if (track->IsRegistrationRunning()) {
        return ImportEvtData(parent, {});
    }
    std::string bytes;
    if (!KelFileIo::ReadFile(path, bytes)) {
        KelMessageBoxId(kFileNotFoundMessage, KelMsgIcon::Error);
        return false;
    }
    return ImportEvtData(parent, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool KelGraphicsEventEditor::ImportEvtData(KelWindowRef, std::span<const std::uint8_t> bytes)
{
    KelBlock* block = GetBlock();
    auto* track = dynamic_cast<KelGraphicsTrack*>(GetOwnerTrack());
    KelDataRoot* root = GetDataRoot();
    if (!block || !track || !root) {
        return false;
    }
    TrackHold hold(*track);
    KelAccessGuard rootGuard(root, this);
    if (track->IsRegistrationRunning()) {
        KelMessageBoxId(kRegistrationOpenMessage, KelMsgIcon::Error);
        return true;
    }
    KelLoadReport report;
    bool metOther = false;
    {
        std::optional<KelUndoScope> step;
        try {
            step.emplace(*root, kKelMemoryMessage);
        } catch (const std::bad_alloc&) {
            return true;
        }
        try {
            ImportLists lists(*track);
            KelArchive archive(bytes);
            archive.AttachLoadReport(&report);
            ReadEvents(archive, *block, *track, lists, metOther);
            ReadImagesAndBitmaps(archive, lists);
            HandOver(*block, *track, *root, lists);
        } catch (const KelLoadError& refused) {
            report.Add(refused);
        } catch (const KelUserException&) {
            // The reader that refused has put its message into the report.
        } catch (const KelArchiveException& failure) {
            if (failure.GetCause() == KelArchiveException::Cause::FileError) {
                KelMessageBoxId(kFileNotFoundMessage, KelMsgIcon::Error);
                return false;
            }
            report.Add(kKelMemoryMessage, KelMsgIcon::Error);
        } catch (const std::bad_alloc&) {
            report.Add(kKelMemoryMessage, KelMsgIcon::Error);
        }
        KelShowLoadReport(report);
        KelShowBannerCorrection(report);
    }
    if (!metOther) {
        KelMessageBoxId(kIllegalFormatMessage, KelMsgIcon::Error);
    }
    return true;
}
