// The event file export of the graphics event operator: the selected events with the registered images
// and bitmaps they show, each object once in the order the events first show it. The import of the
// editor (ImportEvtFile) reads what this writes.

#include "core/KelArchive.h"
#include "core/KelModelRegistry.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelObjectNumberHolder.h"
#include "platform/KelFileIo.h"

#include <algorithm>
#include <string_view>

// Makes two passes over the events, because the event count comes first in the file and the
// objects follow the events. The first pass counts the events and collects their objects, the
// second writes. Null entries are skipped in both, which keeps the count equal to the records
// written.
std::vector<std::uint8_t> KelGraphicsEventOperator::WriteEventFile(const std::vector<KelEvent*>& events) const
{
    const auto* track = dynamic_cast<const KelGraphicsTrack*>(&m_track);
    std::vector<const KelImageData*> images;
    std::vector<const KelBitmapData*> bitmaps;
    std::uint32_t count = 0;
    for (const KelEvent* event : events) {
        if (!event) {
            continue;
        }
        ++count;
        const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(event);
        if (!holder || !track) {
            continue;
        }
        if (holder->RefersToImage()) {
            const KelImageData* image = track->FindImage(holder->GetObjectNumber());
            // Compared by pointer, so three events showing one image store it once. An event whose
            // object is not registered is still written, but the import drops picture events that
            // match no stored object.
            if (image && std::find(images.begin(), images.end(), image) == images.end()) {
                images.push_back(image);
            }
        } else {
            const KelBitmapData* bitmap = track->FindBitmap(holder->GetObjectNumber());
            if (bitmap && std::find(bitmaps.begin(), bitmaps.end(), bitmap) == bitmaps.end()) {
                bitmaps.push_back(bitmap);
            }
        }
    }
    KelArchive archive;
    // The import reads in this same order: event count, type code and body of each event, image
    // count, images, bitmap count, bitmaps.
    archive.WriteU32(count);
    for (const KelEvent* event : events) {
        if (event) {
            archive.WriteU32(event->GetTypeCode());
            event->Write(archive);
        }
    }
    archive.WriteU32(static_cast<std::uint32_t>(images.size()));
    for (const KelImageData* image : images) {
        image->Write(archive);
    }
    archive.WriteU32(static_cast<std::uint32_t>(bitmaps.size()));
    for (const KelBitmapData* bitmap : bitmaps) {
        bitmap->Write(archive);
    }
    return archive.GetBytes();
}

// Returns true only when the file has been written; a list without events and a cancelled dialog
// end in false without a message from here.
bool KelGraphicsEventOperator::ExportEventFile(KelWindowRef parent, const std::vector<KelEvent*>& events)
{
    if (std::none_of(events.begin(), events.end(), [](const KelEvent* e) { return e != nullptr; })) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // The bytes are complete before the dialog opens, so a failure while writing the events ends
    // the export before a path is asked for.
    if (!KelRunShowingFailure([&] { bytes = WriteEventFile(events); })) {
        return false;
    }
    KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink();
    std::string path;
    m_track.AddBusy();
    const bool chosen = sink && sink->ChooseEventFileToSave(parent, path);
    m_track.ReleaseBusy();
    if (!chosen) {
        return false;
    }
    // Written beside the target and renamed into place: a failed write keeps the old file.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!KelFileIo::WriteFileAtomically(path, view)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    return true;
}
