// The event CSV import of the graphics event operator: the header's counts, the block lines (the first
// one mapped to a chosen block, or each one made a new block), the sections of event lines, the object
// files of the side folder registered under numbers of the track, and the events inserted, all in one
// undo step. Registered objects carry no undo record: undoing the import leaves them registered.

#include "core/KelCsv.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTextString.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventCsvFile.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"
#include "platform/KelFileIo.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace {

constexpr std::uint32_t kCsvIllegalFormat = 25010;
constexpr std::uint32_t kCsvFileNotFound = 25012;
constexpr std::uint32_t kCsvRegistrationOpen = 25021;
constexpr std::uint32_t kCsvNoImageNumber = 25031;
constexpr std::uint32_t kCsvNoBitmapNumber = 25051;
constexpr std::uint32_t kCsvObjectFileMissing = 25063;
constexpr std::uint32_t kCsvObjectNumberMissing = 25070;
// Picture events whose line gives no object number are numbered from here on. The file lookup in
// ImportCsvEvents takes a number at or above this as "no number given" and goes straight to asking
// the user.
constexpr int kFirstPlaceholder = 10000;
constexpr std::uint32_t kGraphicsBlockType = 0x40000;

[[noreturn]] void CsvFormatError()
{
    // Carries no message of its own: ImportCsvLines catches it and shows whatever m_fileMessage
    // holds, so a caller that wants another text than the illegal format one must set that member
    // before calling.
    throw KelUserException();
}

bool IsTextKind(std::uint32_t kind)
{
    return kind == kKelEventKindText || kind == kKelEventKindTextBlock || kind == kKelEventKindBitmapText;
}

// The events of one import until they are inserted, in line order, with the block each goes into.
struct CsvCreated {
    // Owned here until InsertEventSorted has taken the event; an exception before that deletes it
    // with the list.
    std::unique_ptr<KelEvent> event;
    KelBlock* block = nullptr;
    int blockIndex = 0;
    // The sort key, read once rather than at every comparison.
    std::uint32_t displayTime = 0;
};

} // namespace

std::vector<std::string> KelGraphicsEventOperator::ReadCsvLines(std::string_view bytes)
{
    return KelSplitCsvFileLines(bytes, &KelIsSystemLeadByte);
}

// Reads the block count from field 1, the total from field 2 and the counts of the first eight
// sections from fields 3 to 10, in the order of kKelCsvSectionKinds. The total must be nonzero and
// equal the sum, so counts of 2 and 3 with a total of 6 refuse the file. On return the map tells
// ImportCsvEvents how many lines to take for each kind.
void KelGraphicsEventOperator::ParseCsvHeader(int& blockCount, std::map<std::uint32_t, int>& counts,
                                              const std::vector<std::string>& fields)
{
    const int version = GetIntField(fields, 0, true);
    blockCount = GetIntField(fields, 1, false);
    const int total = GetIntField(fields, 2, false);
    if (blockCount == 0) {
        CsvFormatError();
    }
    counts.clear();
    // Wider than the counts, so that adding nine large int values cannot overflow before the
    // comparison with the total.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < kKelCsvSectionCount; ++i) {
        const int count = GetIntField(fields, static_cast<int>(3 + i), false);
        counts[kKelCsvSectionKinds[i]] = count;
        sum += count;
    }
    // An older header leaves kind 1024 out of the map altogether, and ImportCsvEvents then reads
    // no lines for that section.
    if (version >= kKelCsvBitmapTextVersion) {
        const int count = GetIntField(fields, 11, false);
        counts[kKelEventKindBitmapText] = count;
        sum += count;
    }
    if (total == 0 || total != sum) {
        CsvFormatError();
    }
}

// Asks for the path, then reads and splits the file. False covers a cancelled dialog, which shows
// no message, as well as a running registration and an unreadable file, which do. The track is
// busy only while the dialog is open; ImportCsvLines takes its own hold afterwards.
bool KelGraphicsEventOperator::OpenEventCsv(KelWindowRef parent, std::vector<std::string>& lines,
                                            std::string& path)
{
    auto* track = dynamic_cast<KelGraphicsTrack*>(&m_track);
    KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink();
    m_track.AddBusy();
    const bool chosen = sink && sink->ChooseCsvFileToOpen(parent, path);
    m_track.ReleaseBusy();
    if (!chosen) {
        return false;
    }
    // Tested after the dialog rather than before it, so a registration that began while the dialog
    // was open is noticed too.
    if (track && track->IsRegistrationRunning()) {
        KelMessageBoxId(kCsvRegistrationOpen, KelMsgIcon::Error);
        return false;
    }
    std::string bytes;
    if (!KelFileIo::ReadFile(path, bytes)) {
        KelMessageBoxId(kCsvFileNotFound, KelMsgIcon::Error);
        return false;
    }
    lines = ReadCsvLines(bytes);
    return true;
}

bool KelGraphicsEventOperator::ImportEventCsv(KelWindowRef parent, KelBlock& target)
{
    std::vector<std::string> lines;
    std::string path;
    return OpenEventCsv(parent, lines, path) && ImportCsvLines(parent, lines, path, &target);
}

bool KelGraphicsEventOperator::ImportEventCsvNewBlocks(KelWindowRef parent)
{
    std::vector<std::string> lines;
    std::string path;
    return OpenEventCsv(parent, lines, path) && ImportCsvLines(parent, lines, path, nullptr);
}

// Runs the import in a fixed order: header, blocks, then events. With a target, the first block
// line's index is mapped to that block; with null, a new block is made for each block line.
// Exceptions end here and become message boxes, so callers see only true or false.
bool KelGraphicsEventOperator::ImportCsvLines(KelWindowRef parent, const std::vector<std::string>& lines,
                                              const std::string& path, KelBlock* target)
{
    KelDataRoot* root = m_track.GetDataRoot();
    if (!root) {
        return false;
    }
    // The default for every refusal below; ImportCsvEvents replaces it when object numbers run
    // out.
    m_fileMessage = kCsvIllegalFormat;
    m_track.AddBusy();
    bool ok = false;
    {
        // Declared outside the try so that the step lasts through the handlers and closes at the
        // end of this scope, before the track stops being busy and the limits check is posted.
        std::optional<KelUndoScope> step;
        try {
            if (lines.size() < 3) {
                CsvFormatError();
            }
            std::vector<std::string> fields;
            SplitCsvLine(lines[0], fields);
            int blockCount = 0;
            std::map<std::uint32_t, int> counts;
            ParseCsvHeader(blockCount, counts, fields);
            if (static_cast<std::size_t>(blockCount) >= lines.size()) {
                CsvFormatError();
            }
            // Opened only once the header has passed, so a file refused for its header never
            // starts an undo step.
            step.emplace(*root, kKelMemoryMessage);
            std::map<int, KelBlock*> blocks;
            if (target) {
                SplitCsvLine(lines[1], fields);
                // Only this index is known to the event reader. If the first block line has index
                // 3, events with block index 3 go into the target and those with index 5 are
                // passed over.
                blocks[GetIntField(fields, 0, false)] = target;
            } else {
                for (int i = 1; i <= blockCount; ++i) {
                    SplitCsvLine(lines[static_cast<std::size_t>(i)], fields);
                    const int index = GetIntField(fields, 0, false);
                    const int start = GetIntField(fields, 1, false);
                    const int length = GetIntField(fields, 2, false);
                    GetStringField(fields, 3);
                    std::unique_ptr<KelTrackEntry> entry =
                        m_track.CreateEntry(kGraphicsBlockType, static_cast<std::uint32_t>(start),
                                            static_cast<std::uint32_t>(length));
                    auto* block = dynamic_cast<KelBlock*>(entry.get());
                    if (!block) {
                        throw std::bad_alloc();
                    }
                    // The entry gives up ownership only after the insertion has returned; if the
                    // insertion throws, the block is still deleted with the entry.
                    m_track.InsertEntrySorted(block, true);
                    entry.release();
                    KelAccessGuard guard(block, &m_track);
                    block->ReadCsvLine(fields);
                    // Two block lines with the same index both make a block, but the later one
                    // receives the events.
                    blocks[index] = block;
                }
            }
            // Events start behind all the block lines, even when a target was given and just the
            // first of them was read: with 3 block lines the first event is lines[4].
            ImportCsvEvents(parent, blocks, counts, lines, static_cast<std::size_t>(blockCount) + 1, path);
            ok = true;
        } catch (const std::bad_alloc&) {
            KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        } catch (const KelUserException&) {
            KelMessageBoxId(m_fileMessage, KelMsgIcon::Error);
        } catch (const KelArchiveException&) {
            KelMessageBoxId(m_fileMessage, KelMsgIcon::Error);
        }
    }
    m_track.ReleaseBusy();
    if (ok) {
        if (KelGraphicsEditSink* sink = KelRegistryOf(root).GetGraphicsEditSink()) {
            sink->PostLimitsCheck();
        }
    }
    return ok;
}

namespace {

// The events of one object number, and the number they take once the object is registered.
template <class Event>
void RenumberCsvEvents(std::vector<CsvCreated>& created, int old, int number, bool keep)
{
    std::erase_if(created, [&](CsvCreated& item) {
        auto* event = dynamic_cast<Event*>(item.event.get());
        if (!event || event->GetObjectNumber() != old) {
            return false;
        }
        if (!keep) {
            return true;
        }
        if constexpr (std::is_base_of_v<KelImageEvent, Event>) {
            event->SetImageNumber(number, false);
        } else {
            event->SetBitmapNumber(number, false);
        }
        return false;
    });
}

} // namespace

// Works in four stages: the lines become events in a list, the files they name become registered
// objects, the events get their view places, and finally they go into their blocks. No event
// enters a block before the last object file has been dealt with, so events whose object failed to
// load can simply be dropped from the list. Throws on failure, for ImportCsvLines to report.
void KelGraphicsEventOperator::ImportCsvEvents(KelWindowRef parent, std::map<int, KelBlock*>& blocks,
                                               const std::map<std::uint32_t, int>& counts,
                                               const std::vector<std::string>& lines, std::size_t first,
                                               const std::string& path)
{
    auto* track = dynamic_cast<KelGraphicsTrack*>(&m_track);
    if (!track) {
        throw std::bad_alloc();
    }
    std::vector<CsvCreated> created;
    // At most one event a line, the lines being in memory already.
    created.reserve(lines.size() - std::min(first, lines.size()));
    std::map<int, std::string> imageFiles;
    std::map<int, std::string> bitmapFiles;
    int placeholder = kFirstPlaceholder;
    std::size_t at = first;
    std::vector<std::string> fields;
    for (const std::uint32_t kind : kKelCsvSectionKinds) {
        const auto count = counts.find(kind);
        // The line position moves on with the count even when the body skips a line, which keeps
        // the later sections aligned. With counts of 2 and 3 for the first two kinds, the third
        // kind starts at first + 5 however many of those lines made an event.
        for (int i = 0; count != counts.end() && i < count->second; ++i, ++at) {
            if (at >= lines.size()) {
                CsvFormatError();
            }
            if (kind == 256) {
                continue;
            }
            SplitCsvLine(lines[at], fields);
            // A text event without text is left out before anything is created for it.
            if (IsTextKind(kind) && GetStringField(fields, 4).empty()) {
                continue;
            }
            const int blockIndex = GetIntField(fields, 1, false);
            const auto block = blocks.find(blockIndex);
            if (block == blocks.end()) {
                continue;
            }
            std::unique_ptr<KelEvent> event = block->second->CreateEvent(kKelEventClassGraphics | kind);
            if (!event) {
                throw std::bad_alloc();
            }
            // When ReadCsvLine returns false for a picture event, the event gets a placeholder
            // number below and no file name is taken from field 5.
            bool named = true;
            {
                KelAccessGuard guard(event.get(), &m_track);
                named = event->ReadCsvLine(fields, block->second);
            }
            KelEventAccessor(*event).FitTimesToTimebase(m_track.GetTimebase(), nullptr);
            if (IsTextKind(kind)) {
                if (KelDisplayObject* object = event->AsDisplayObject()) {
                    std::string text = GetStringField(fields, 4);
                    KelDisplayObject::WipeSequenceList steps = object->GetWipeSequenceList();
                    // One step for each character, not each byte: steps already there are kept,
                    // added ones are 0, and surplus ones are cut. The lower bound of 0 keeps a
                    // negative count from turning into a huge size.
                    steps.resize(static_cast<std::size_t>(std::max(0, KelTextString(text).CountChars())), 0);
                    object->SetWipeSequenceList(steps);
                }
            }
            // Only the picture kinds name a file; a cast that fails costs a walk of every base.
            const bool images = kind == kKelEventKindImage || kind == kKelEventKindImageTile;
            const bool bitmaps = kind == kKelEventKindBitmap || kind == kKelEventKindBitmapTile;
            auto* image = images ? dynamic_cast<KelImageEvent*>(event.get()) : nullptr;
            auto* bitmap = bitmaps ? dynamic_cast<KelBitmapEvent*>(event.get()) : nullptr;
            if (image) {
                if (!named) {
                    // The counter is shared by images and bitmaps and moves on for each event, so
                    // two unnumbered events get 10000 and 10001 and the user is asked for a file
                    // for each.
                    image->SetImageNumber(placeholder++, false);
                }
                // Several events may show one image: emplace keeps the name from the first line
                // with that number and ignores later ones, so the file is loaded once.
                imageFiles.emplace(image->GetImageNumber(),
                                   named ? GetStringField(fields, 5) : std::string());
            } else if (bitmap) {
                if (!named) {
                    bitmap->SetBitmapNumber(placeholder++, false);
                }
                bitmapFiles.emplace(bitmap->GetBitmapNumber(),
                                    named ? GetStringField(fields, 5) : std::string());
            }
            created.push_back({std::move(event), block->second, blockIndex});
        }
    }

    const std::filesystem::path folder = KelEventCsvSideFolder(path);
    KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink();
    // The file of the object: the named one of the side folder, else whatever the user picks.
    auto fileFor = [&](int number, const std::string& name, bool image) {
        std::error_code ec;
        // The error code overload answers false when the path cannot be examined, instead of
        // throwing, and the user is then asked. So number 12 with its file absent brings the file
        // message, number 10000 the number message.
        if (number < kFirstPlaceholder && KelIsSideFolderFileName(name) &&
            std::filesystem::is_regular_file(folder / name, ec)) {
            return (folder / name).string();
        }
        KelMessageBoxId(number >= kFirstPlaceholder ? kCsvObjectNumberMissing : kCsvObjectFileMissing,
                        KelMsgIcon::Information);
        std::string chosen;
        if (!sink || !sink->ChooseObjectFile(parent, image, chosen)) {
            // A cancelled choice must come back empty, since an empty path is what makes the loops
            // below drop the object's events.
            chosen.clear();
        }
        return chosen;
    };
    // The map yields ascending numbers, so placeholders come after the objects numbered below
    // 10000. A number is taken from the track before the user is asked for a file, which means
    // that a track with none left stops the import first; if loading fails, the number is handed
    // back.
    for (const auto& [number, name] : imageFiles) {
        const int fresh = track->AllocObjectNumber();
        if (fresh < 0) {
            m_fileMessage = kCsvNoImageNumber;
            CsvFormatError();
        }
        const std::string file = fileFor(number, name, true);
        auto object = std::make_unique<KelImageData>();
        const bool loaded = !file.empty() && object->LoadFile(file);
        if (loaded) {
            object->SetNumber(fresh);
            track->AddImage(std::move(object));
        } else {
            track->ReleaseObjectNumber(fresh);
        }
        RenumberCsvEvents<KelImageEvent>(created, number, fresh, loaded);
    }
    for (const auto& [number, name] : bitmapFiles) {
        const int fresh = track->AllocObjectNumber();
        if (fresh < 0) {
            m_fileMessage = kCsvNoBitmapNumber;
            CsvFormatError();
        }
        const std::string file = fileFor(number, name, false);
        auto object = std::make_unique<KelBitmapData>(-1);
        const bool loaded = !file.empty() && object->LoadFile(file);
        if (loaded) {
            object->SetNumber(fresh);
            track->AddBitmap(std::move(object));
        } else {
            track->ReleaseObjectNumber(fresh);
        }
        RenumberCsvEvents<KelBitmapEvent>(created, number, fresh, loaded);
    }

    // View places in line order; inserted by display time, each after those of its time.
    const std::uint32_t planes = m_track.GetDataRoot() ? m_track.GetDataRoot()->GetPlaneMask() : 0;
    // The block is asked for its next free place once, at its first event, because the events are
    // not in it yet and it could not count them. Later ones step on from there: a first place of
    // 100 and row 200 leads to 124 and 225, unless the sink adjusts the row.
    std::map<const KelBlock*, std::pair<std::int32_t, std::int32_t>> places;
    for (CsvCreated& item : created) {
        if (KelGraphicsEventBase* graphics = item.event->AsGraphicsEventBase()) {
            auto place = places.find(item.block);
            if (place == places.end()) {
                const KelEventGroupAccessor group(*item.block);
                place = places
                            .emplace(item.block,
                                     std::pair{group.GetNextTimeEditPos(), group.GetNextTrackViewRow()})
                            .first;
            } else {
                place->second.first += 24;
                place->second.second += 25;
                if (sink) {
                    place->second.second = sink->AdjustTrackViewRow(*item.block, place->second.second)
                                               .value_or(place->second.second);
                }
            }
            graphics->SetTimeEditPos(place->second.first, false);
            graphics->SetTrackViewRow(place->second.second, false);
        }
        KelEventAccessor(*item.event).ApplyEditablePlanes(planes);
        // Taken while the event is at hand: the events fill more memory than the caches hold.
        item.displayTime = item.event->GetDisplayTime();
    }
    const auto earlier = [](const CsvCreated& a, const CsvCreated& b) {
        return a.displayTime < b.displayTime;
    };
    // An export writes each kind's events in time order, so a file of one kind needs no sort.
    if (!std::is_sorted(created.begin(), created.end(), earlier)) {
        // Stability keeps line order among equal times: events at 30, 10 and 30 go in as 10, then
        // the first 30, then the second. Sorting must follow the placing above, which relies on
        // line order.
        std::stable_sort(created.begin(), created.end(), earlier);
    }
    for (CsvCreated& item : created) {
        // As with the blocks, ownership is released only after the insertion has returned.
        item.block->InsertEventSorted(item.event.get(), true, true);
        item.event.release();
    }
}
