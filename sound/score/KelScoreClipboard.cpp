// The score-event clipboard blob, pasting it at the cursor or at an offset, moving selected events
// within their limits, and pulling notes and XV events back inside the time limit.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "sound/score/KelScoreViewHost.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelUndoScope.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::int64_t kLimit = KelScoreTrackProcessor::kTimeLimit;
// Three 32-bit words: the kind flags, a zero word and the event count.
constexpr std::size_t kHeaderSize = 12;

// Floor to a multiple of the unit (unit > 0), also for negative values.
std::int64_t FloorTo(std::int64_t value, std::int64_t unit)
{
    // Division truncates toward zero, which is one too high for a negative value off the grid: -7
    // with unit 5 gives q = -1, and as -5 > -7 it becomes -2, so the result is -10.
    const std::int64_t q = value / unit;
    return (q * unit > value ? q - 1 : q) * unit;
}

// Pins a time to the 32-bit range, so a negative one becomes 0 and does not wrap to a huge value.
std::uint32_t ToTime(std::int64_t value)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}

KelModelClipboard* ClipboardOf(const KelDataRoot* root)
{
    return KelRegistryOf(root).GetClipboard();
}

// Looks only at the first word of the blob. No clipboard, a failed read or fewer than four bytes
// all count as the flag not being set.
bool HeaderFlagIs(std::uint32_t flag)
{
    KelModelClipboard* clipboard = KelCurrentModelRegistry().GetClipboard();
    std::vector<std::uint8_t> data;
    if (clipboard == nullptr || !clipboard->ReadEventData(data) || data.size() < 4) {
        return false;
    }
    KelArchive archive(data);
    return (archive.ReadU32() & flag) != 0;
}

// Compares by value over the whole table, so an equal item counts whichever slot it is in; empty
// slots are passed over.
template <class Item, class Table> bool TableHoldsEqual(const Item& item, const Table& table)
{
    for (int slot = 0; slot < Table::kSlotCount; ++slot) {
        if (const Item* entry = table.GetAt(slot); entry != nullptr && *entry == item) {
            return true;
        }
    }
    return false;
}

bool TableHoldsEqual(const KelXvScript& script, const KelXvEventTable& table)
{
    return table.Find(script) != -1;
}

// The item under the pointer comes first, even when it is not selected, and is not added again
// when it is. The rest follow in row order. The first place matters later, because a paste at the
// cursor measures distances from the blob's first event.
std::vector<KelScoreEvent*> SelectedEventsOf(const KelScoreTrack& track, const KelScoreChartItem* first)
{
    std::vector<KelScoreEvent*> events;
    if (first != nullptr) {
        events.push_back(first->GetEvent());
    }
    for (const KelScoreBarRow* row : track.BarRows()) {
        for (KelScoreChartItem* item : row->GetSelectedItems()) {
            if (item != first && item->GetEvent() != nullptr) {
                events.push_back(item->GetEvent());
            }
        }
    }
    return events;
}

} // namespace

// Builds the blob and returns it without touching the clipboard. After the header each event has
// its type word and its own data; a note or XV event is then followed by a size and a copy of the
// audio item or script it refers to, which PasteBlob compares with the tables of the document it
// pastes into. No events or no data root gives an empty vector, which the callers treat as a
// failed copy.
std::vector<std::uint8_t> KelScoreTrackProcessor::CopyEventsToClipboard(
    const std::vector<KelScoreEvent*>& events) const
{
    if (events.empty()) {
        return {};
    }
    const KelDataRoot* root = Root();
    if (root == nullptr) {
        return {};
    }
    const KelAudioWaveTable& waves = KelAudioWaveTableOf(*root);
    const KelXvEventTable& scripts = KelXvEventTableOf(*root);
    std::uint32_t flags = 0;
    // The flags are gathered over all events before anything is written, because they stand first
    // in the blob. A mixed selection sets both.
    for (const KelScoreEvent* event : events) {
        flags |= event->GetType() == KelScoreEvent::kXvEvent ? kBlobHasXv
                 : KelIsNoteType(event->GetType())         ? kBlobHasNote
                                                           : 0u;
    }
    KelArchive archive;
    archive.WriteU32(flags);
    archive.WriteU32(0);
    archive.WriteU32(static_cast<std::uint32_t>(events.size()));
    for (const KelScoreEvent* event : events) {
        const std::int32_t type = event->GetType();
        archive.WriteU32(static_cast<std::uint32_t>(type));
        event->Write(archive);
        if (KelIsNoteType(type)) {
            const int index = event->GetWaveIndex();
            const KelAudioWave* item =
                index >= 0 && index < KelAudioWaveTable::kSlotCount ? waves.GetAt(index) : nullptr;
            // A note must have its audio item, so an empty slot or an index out of range throws.
            // An XV event on an empty slot is allowed and gets a record of size 0.
            if (item == nullptr) {
                throw std::invalid_argument("a note that plays no audio item");
            }
            archive.WriteU32(item->GetArchiveSize());
            item->Write(archive);
        } else if (type == KelScoreEvent::kXvEvent) {
            const int index = event->GetXvIndex();
            if (index < 0 || index >= KelXvEventTable::kSlotCount) {
                throw std::invalid_argument("XV index outside the table");
            }
            const KelXvScript* script = scripts.GetAt(index);
            archive.WriteU32(script != nullptr ? script->GetArchiveSize() : 0);
            if (script != nullptr) {
                script->Write(archive);
            }
        }
    }
    return archive.GetBytes();
}

// Gives an empty blob when the point is on no bar row or on a row of kind 1. Otherwise the item at
// that time, if there is one, leads the selected events.
std::vector<std::uint8_t> KelScoreTrackProcessor::CopyDraggedEvents(int x, int y, const KelChartViewport& view) const
{
    const KelScoreBarRow* row = m_track.BarRowAt(y - view.GetTrackTop(m_track));
    if (row == nullptr || row->GetKind() == 1) {
        return {};
    }
    const KelScoreChartItem* hit = row->ItemAtTime(view.PixelToTime(x));
    return CopyEventsToClipboard(SelectedEventsOf(m_track, hit));
}

bool KelScoreTrackProcessor::CopySelectedEvents(int /*flags*/, int x, int y, const KelChartViewport& view)
{
    // The row is tested here as well as in CopyDraggedEvents, because there a miss gives an empty
    // blob, which below would bring up the error message. This way a click outside the rows
    // returns quietly.
    const KelScoreBarRow* row = m_track.BarRowAt(y - view.GetTrackTop(m_track));
    if (row == nullptr || row->GetKind() == 1) {
        return false;
    }
    const std::vector<std::uint8_t> blob = CopyDraggedEvents(x, y, view);
    KelModelClipboard* clipboard = ClipboardOf(Root());
    if (blob.empty()) {
        KelMessageBoxId(kScoreMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    return clipboard != nullptr && clipboard->WriteEventData(blob);
}

// Narrows the selection to wave notes and XV events before copying. When none are left the blob is
// empty and the message is shown as for a failed copy.
bool KelScoreTrackProcessor::CopyAudioEvents()
{
    std::vector<KelScoreEvent*> events;
    for (KelScoreEvent* event : SelectedEventsOf(m_track, nullptr)) {
        if (KelIsWaveNoteEvent(*event) || event->GetType() == KelScoreEvent::kXvEvent) {
            events.push_back(event);
        }
    }
    const std::vector<std::uint8_t> blob = CopyEventsToClipboard(events);
    if (blob.empty()) {
        KelMessageBoxId(kScoreMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    KelModelClipboard* clipboard = ClipboardOf(Root());
    return clipboard != nullptr && clipboard->WriteEventData(blob);
}

bool KelScoreTrackProcessor::ClipboardHasXvEvents()
{
    return HeaderFlagIs(kBlobHasXv);
}

// The flag was set for every note type while copying, so it does not tell whether a note is a wave
// note.
bool KelScoreTrackProcessor::ClipboardHasWaveEvents()
{
    return HeaderFlagIs(kBlobHasNote);
}

namespace {

// Result 1 is the one that shows the message and fails. 0 covers a finished paste and one that
// ended early on a bad record, and both count as done.
bool PasteResult(int result)
{
    if (result == 1) {
        KelMessageBoxId(kScoreMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace

// An unreadable clipboard is an error with a message, while a blob read as empty means there is
// nothing to paste and counts as success.
bool KelScoreTrackProcessor::PasteFromClipboard()
{
    KelModelClipboard* clipboard = ClipboardOf(Root());
    std::vector<std::uint8_t> blob;
    if (clipboard == nullptr || !clipboard->ReadEventData(blob)) {
        KelMessageBoxId(kScoreMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    return blob.empty() || PasteResult(PasteEvents(blob));
}

bool KelScoreTrackProcessor::PasteFromClipboardAt(std::int64_t offset)
{
    KelModelClipboard* clipboard = ClipboardOf(Root());
    std::vector<std::uint8_t> blob;
    if (clipboard == nullptr || !clipboard->ReadEventData(blob)) {
        KelMessageBoxId(kScoreMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    return blob.empty() || PasteResult(PasteEventsAt(blob, offset));
}

bool KelScoreTrackProcessor::PasteEventsAtOffset(std::span<const std::uint8_t> blob, std::int64_t offset)
{
    // Unlike the two clipboard pastes, an empty blob is a failure here.
    return !blob.empty() && PasteResult(PasteEventsAt(blob, offset));
}

int KelScoreTrackProcessor::PasteEvents(std::span<const std::uint8_t> blob)
{
    return PasteBlob(blob, true, 0);
}

int KelScoreTrackProcessor::PasteEventsAt(std::span<const std::uint8_t> blob, std::int64_t offset)
{
    return PasteBlob(blob, false, offset);
}

// Reads the events one by one, checks each against the track and the tables, works out its time
// and inserts it, all within one undo step. At the cursor the group is moved to the cursor time;
// otherwise each event's own time is shifted by the offset. Returns 1 when memory or a time base
// is lacking or the XV channel clashes, and 0 otherwise. Events placed before an early return stay
// in the track.
int KelScoreTrackProcessor::PasteBlob(std::span<const std::uint8_t> blob, bool atCursor, std::int64_t offset)
{
    KelDataRoot* root = Root();
    const std::int64_t d = m_track.GetDurationTimeBase();
    const std::int32_t g = m_track.GetGateTimeBase();
    if (root == nullptr || d <= 0 || g <= 0) {
        // No time can be placed on an unknown time base.
        return 1;
    }
    const KelAudioWaveTable& waves = KelAudioWaveTableOf(*root);
    const KelXvEventTable& scripts = KelXvEventTableOf(*root);
    // -1 lets each event keep its own channel. At the cursor a selected lane sends them all to its
    // channel instead.
    int target = -1;
    std::int64_t base = offset;
    if (atCursor) {
        if (const KelTrackChartLane* row = m_track.GetSelectedRow()) {
            target = row->GetChannel();
        }
        const KelScoreViewHost* host = KelRegistryOf(root).GetScoreViewHost();
        // The cursor time counts from the loop start, so the loop start is added to get a track
        // time. Without a view host the cursor is taken to be at 0.
        base = std::int64_t{host != nullptr ? host->GetCursorTime() : 0} + LoopStartMs();
    }
    // Floored to the duration unit, so that raising a time to it keeps the time on the grid.
    const std::int64_t earliest = FloorTo(m_track.GetStartDelay(), d);
    const std::int32_t format = m_track.GetFormatType();

    // A step that cannot be opened has shown its message already.
    std::optional<KelUndoScope> step;
    try {
        step.emplace(*root, kScoreMsgNoMemory);
    } catch (const std::bad_alloc&) {
        // Returning 0 keeps PasteResult from showing a second message.
        return 0;
    }
    // Owns the event being built until the track has it, so an early return or a throw frees it.
    std::unique_ptr<KelScoreEvent> event;
    try {
        KelArchive archive(blob);
        if (archive.GetBytesLeft() < kHeaderSize) {
            return 0;
        }
        // The flags and the zero word are skipped, since each event carries its own type.
        archive.ReadU32();
        archive.ReadU32();
        const std::uint32_t count = archive.ReadU32();
        // Every event needs at least its type word.
        if (count > archive.GetBytesLeft() / 4) {
            return 0;
        }
        std::int64_t firstTime = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto type = static_cast<std::int32_t>(archive.ReadU32());
            if (!KelIsNoteType(type) && type != KelScoreEvent::kXvEvent) {
                return 0;
            }
            event = std::make_unique<KelScoreEvent>(format, type);
            {
                KelAccessGuard guard(event.get(), &m_track);
                event->Read(archive);
            }
            // An event of another type, format type or group than the track's cannot be placed in it
            // (nor read back from the document).
            if (event->GetType() != type || event->GetFormatType() != format ||
                event->GetFlagWords() != KelScoreEvent(format, type).GetFlagWords()) {
                return 0;
            }
            const std::uint32_t size = archive.ReadU32();
            if (size > archive.GetBytesLeft()) {
                return 0;
            }
            // The record is read through its own archive of exactly this many bytes while the
            // outer one skips them, so a record that is not read to its end does not shift the
            // next event.
            KelArchive record(blob.subspan(archive.GetPosition(), size));
            archive.Skip(size);
            std::int64_t xvLength = 0;
            // Size 0 leaves this true: an XV event copied from an empty slot has no script to
            // compare.
            bool known = true;
            if (size != 0 && KelIsNoteType(type)) {
                KelAudioWave item;
                item.Read(record);
                known = TableHoldsEqual(item, waves);
            } else if (size != 0) {
                KelXvScript script;
                script.Read(record);
                known = TableHoldsEqual(script, scripts);
                // A negative play time counts as 0, so it cannot push the limit for the start
                // beyond kLimit.
                xvLength = std::max(script.CountPlayTime(), 0);
            }
            const std::int64_t own = event->GetTime();
            // Taken before the known test below, so a first event that is dropped still serves as
            // the reference for the others' distances.
            if (i == 0) {
                firstTime = own;
            }
            // No equal item or script is in this document, so the event is left out and the paste
            // goes on.
            if (!known) {
                event.reset();
                continue;
            }
            // At the cursor the first event is raised to the start delay and the others keep their
            // distances from it; at an offset each event is raised by itself.
            std::int64_t time = atCursor ? std::max(FloorTo(base, d), earliest) +
                                               (i == 0 ? 0 : FloorTo(own - FloorTo(firstTime, d), d))
                                         : FloorTo(offset + own, d);
            // With d = 10, base 47, an early enough start delay and events at 103 and 128, the
            // cursor paste gives 40 and 40 + 20 = 60, since 128 - 100 = 28 floors to 20. The paste
            // at offset 47 gives 150 and 170. A later event whose own time is before the first
            // one's has a negative distance, and this line keeps it from landing before the start
            // delay.
            time = std::max(time, earliest);
            const int channel = target != -1 ? target : event->GetChannel();
            if (type == KelScoreEvent::kXvEvent) {
                const int xvChannel = scripts.GetXvChannel();
                // XV events share one channel, and -1 means none is set yet. A clash ends the
                // whole paste, not just this event.
                if (xvChannel != -1 && xvChannel != channel) {
                    return 1;
                }
                // Both ends are compared in whole duration units. An event that runs over is
                // pulled back by its length: with a limit of 1000, d = 10 and a length of 255 it
                // starts at 740. The start delay wins when the two rules conflict, so a very long
                // event can still run over.
                if ((time + xvLength) / d > kLimit / d) {
                    time = std::max(FloorTo(kLimit - xvLength, d), earliest);
                }
                if (!event->SetXvEvent(ToTime(time), static_cast<std::int32_t>(event->GetValue()), channel,
                                       event->GetXvIndex(), true)) {
                    return 0;
                }
            } else {
                // The event's value counts gate units, so it is multiplied by g. The product is
                // kept in 64 bits and cut to INT32_MAX only when it is handed to SetAudioNote.
                const std::int64_t length = std::int64_t{event->GetValue()} * g;
                if ((time + length) / d > kLimit / d) {
                    time = std::max(FloorTo(kLimit - length, d), earliest);
                }
                // Only the velocity note type has a velocity to carry over; -1 stands for none.
                const int velocity = type == KelScoreEvent::kVelocityNote ? event->GetVelocity() : -1;
                // Read before SetAudioNote and set again after it, so the mark holds whatever that
                // call does to it.
                const bool wave = event->IsWaveNote();
                if (!event->SetAudioNote(ToTime(time),
                                         static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX)),
                                         channel, event->GetWaveIndex(), g, velocity, true)) {
                    return 0;
                }
                event->SetWaveNote(wave);
            }
            KelScoreEvent* placed = event.get();
            m_track.InsertItemSorted(placed, true);
            // Given up only after the insertion has returned; from here on the track owns the
            // event.
            event.release();
            placed->SetSecondFlag(true);
        }
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (int code) {
        // Of the thrown codes only the buffer's memory code brings up the message. The others end
        // the paste as a broken record does.
        return code == kKelByteBufferNoMemory ? 1 : 0;
    } catch (const std::exception&) {
        // A broken record ends the paste; what was pasted stays in the step.
        return 0;
    }
    return 0;
}

// Works out how far one event may really move for the wanted delta, as a multiple of the gate
// unit; 0 means it stays. MoveSelectedItems asks this for each event separately, so events moved
// together can end up at different distances from each other.
std::int64_t KelScoreTrackProcessor::ClampEventShift(const KelScoreEvent& event, std::int64_t delta) const
{
    const std::int64_t g = m_track.GetGateTimeBase();
    if (g <= 0) {
        return 0;
    }
    const KelDataRoot* root = Root();
    const std::int64_t loopStart = LoopStartMs();
    std::int64_t length = std::int64_t{event.GetValue()} * g;
    // A note's length comes from its gate count, an XV event's from the play time of its script.
    if (event.GetType() == KelScoreEvent::kXvEvent) {
        const int index = event.GetXvIndex();
        if (index < 0 || index >= KelXvEventTable::kSlotCount) {
            throw std::invalid_argument("XV index outside the table");
        }
        const KelXvScript* script = root != nullptr ? KelXvEventTableOf(*root).GetAt(index) : nullptr;
        length = script != nullptr ? std::max(script->CountPlayTime(), 0) : 0;
    }
    const std::int64_t time = event.GetTime();
    const std::int64_t delay = m_track.GetStartDelay();
    std::int64_t shift = 0;
    if (time + delta - loopStart > delay) {
        // A move past the limit is refused as a whole, not shortened. Otherwise delta is cut
        // toward zero to gate units: with g = 5, 13 becomes 10 and -13 becomes -10.
        shift = (kLimit - length) / g < (time + delta) / g ? 0 : delta / g * g;
    } else {
        // The target is at or before the start delay, counted from the loop start, so the event
        // goes to that point. With g = 5, delay 20, loop start 100, time 143 and delta -40 the
        // shift is -23 / 5 * 5 = -20, and MoveSelectedItems then floors 123 to 120.
        shift = (delay + loopStart - time) / g * g;
    }
    // A wave note may only land where its channel plays the wave bank; elsewhere it stays where it
    // is.
    if (KelIsWaveNoteEvent(event) && !IsWaveBankAt(event.GetChannel(), (time + shift) / g * g)) {
        return 0;
    }
    return shift;
}

// Moves the given item together with the selected ones, even when that item is not selected
// itself.
void KelScoreTrackProcessor::MoveSelectedItems(KelScoreChartItem* item, std::int64_t delta)
{
    const std::int64_t g = m_track.GetGateTimeBase();
    KelDataRoot* root = Root();
    if (g <= 0 || root == nullptr) {
        return;
    }
    KelUndoScope step(*root, kScoreMsgNoMemory);
    for (KelScoreEvent* event : SelectedEventsOf(m_track, item)) {
        const std::int64_t shift = ClampEventShift(*event, delta);
        if (shift != 0) {
            KelAccessGuard guard(event, &m_track);
            // Has to come before MoveTo, so that the undo step gets the old time.
            event->RecordBeforeChange();
            event->MoveTo(ToTime((event->GetTime() + shift) / g * g), false);
        }
    }
    m_track.SortItemsByTime();
}

// A bank select (control 0) takes effect only at the next program change, and bank 125 is the wave
// bank. With bank 125 at 0 and the program change at 10, the answer turns true at 10. The walk
// relies on the events being in time order.
bool KelScoreTrackProcessor::IsWaveBankAt(int channel, std::int64_t time) const
{
    int lastBank = -1;
    bool anyBank = false;
    bool bankUpTo = false;
    int lastProgramWave = -1;
    for (const KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (event->GetChannel() != channel) {
            continue;
        }
        const std::int32_t type = event->GetType();
        const bool bank = type == KelScoreEvent::kControlChange && event->GetControlNumber() == 0;
        if (std::int64_t{event->GetTime()} <= time) {
            if (bank) {
                lastBank = event->GetControlValue();
                anyBank = bankUpTo = true;
            } else if (type == KelScoreEvent::kProgramChange && lastBank != -1) {
                // Later program changes overwrite this, so after the loop it tells about the last
                // one at or before the time.
                lastProgramWave = lastBank == 125 ? 1 : 0;
            }
        } else if (bank) {
            anyBank = true;
        }
    }
    if (lastProgramWave == 1) {
        return true;
    }
    // Without a wave program the answer is still true for a channel with no bank select at all. On
    // channel 9 a bank select that comes only after the time does not count either; on the other
    // channels it does.
    return !(anyBank && (channel != 9 || bankUpTo));
}

// Picks the candidate closest to the time among the starts and ends of the channel's wave bank
// stretches. Returns -1 when there are none or the duration base is not positive.
std::int64_t KelScoreTrackProcessor::NearestWaveBankTime(int channel, std::int64_t time) const
{
    const std::int64_t d = m_track.GetDurationTimeBase();
    if (d <= 0) {
        return -1;
    }
    std::int64_t result = -1;
    // The first candidate is taken as it is, not rounded. Later ones must be closer by at least
    // one whole duration unit, so on a tie the earlier one stays.
    const auto offer = [&](std::int64_t candidate, std::int64_t unchanged) {
        if (result == -1) {
            result = unchanged;
        } else if (std::abs(candidate - time) / d < std::abs(result - time) / d) {
            result = candidate;
        }
    };
    int lastBank = -1;
    bool previousWave = false;
    for (const KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (event->GetChannel() != channel) {
            continue;
        }
        if (event->GetType() == KelScoreEvent::kControlChange && event->GetControlNumber() == 0) {
            lastBank = event->GetControlValue();
        } else if (event->GetType() == KelScoreEvent::kProgramChange && lastBank != -1) {
            const std::int64_t at = event->GetTime();
            if (lastBank == 125) {
                offer(at / d * d, at);
                previousWave = true;
            } else {
                if (previousWave) {
                    // A change away from the wave bank offers the unit before the one that holds
                    // it: with d = 10 and a change at 57 that is (5 - 1) * 10 = 40.
                    const std::int64_t before = (at / d - 1) * d;
                    offer(before, before);
                }
                previousWave = false;
            }
        }
    }
    return result;
}

int KelScoreTrackProcessor::FitWaveEventLengths(const std::vector<int>* indexes)
{
    return FitLengths(indexes, false);
}

int KelScoreTrackProcessor::FitXvEventLengths(const std::vector<int>* indexes)
{
    return FitLengths(indexes, true);
}

// Pulls events whose audio item or script is in the index list back so that they end within the
// time limit. Only the start moves, not the length. A nonzero sequence type is returned as it is;
// otherwise 0 means done or nothing to do.
int KelScoreTrackProcessor::FitLengths(const std::vector<int>* indexes, bool xv)
{
    if (m_track.GetFormatType() == 0) {
        return 0;
    }
    if (m_track.GetSequenceType() != 0) {
        return m_track.GetSequenceType();
    }
    const int number = m_track.GetTrackNumber();
    if (number < 5 || number > 7) {
        // Only tracks 5 to 7 are handled. Others return their distance from 7, so 4 gives -3 and 8
        // gives 1.
        return number - 7;
    }
    KelDataRoot* root = Root();
    if (indexes == nullptr || indexes->empty() || root == nullptr ||
        root->FindPart(KelRootPartId::ContentsInfo) == nullptr || KelFindContentsChunk(*root) == nullptr) {
        return 0;
    }
    const std::int64_t d = m_track.GetDurationTimeBase();
    if (d <= 0) {
        return 0;
    }
    const std::int64_t loopStart = LoopStartMs();
    const std::int64_t earliest = m_track.GetStartDelay();
    const KelAudioWaveTable& waves = KelAudioWaveTableOf(*root);
    const KelXvEventTable& scripts = KelXvEventTableOf(*root);
    bool moved = false;
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        const bool isXv = event->GetType() == KelScoreEvent::kXvEvent;
        if (xv ? !isXv : !KelIsWaveNoteEvent(*event)) {
            continue;
        }
        const int index = xv ? event->GetXvIndex() : event->GetWaveIndex();
        if (std::find(indexes->begin(), indexes->end(), index) == indexes->end()) {
            continue;
        }
        std::int64_t length = 0;
        if (xv) {
            const KelXvScript* script = index >= 0 && index < KelXvEventTable::kSlotCount ? scripts.GetAt(index) : nullptr;
            length = script != nullptr ? std::max(script->CountPlayTime(), 0) : 0;
        } else {
            // Done for every listed wave note, whether or not it has to move.
            event->SetReserved(-1);
            const KelAudioWave* item = index >= 0 && index < KelAudioWaveTable::kSlotCount ? waves.GetAt(index) : nullptr;
            length = item != nullptr ? item->GetLengthMs() : 0;
        }
        // The end is measured from the loop start. An event that passes the limit starts at the
        // limit less its length, floored to the duration unit, but not before the start delay.
        if (std::int64_t{event->GetTime()} + length - loopStart >= kLimit + 1) {
            const std::int64_t time = std::max(FloorTo(loopStart - length + kLimit, d), earliest);
            event->MoveTo(ToTime(time), true);
            moved = true;
        }
    }
    if (moved) {
        m_track.SortItemsByTime();
    }
    return 0;
}
