// The stream PCM part of a score track: "Mtsp" with one "Mwa" entry per used audio item, the wave bank
// events and stream exclusives of a rebuild, and the peak voice count and data rate.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreChunkBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// Keeps the stream audio side of a score track in step with its wave notes and the audio wave
// table. RebuildAudioPart does the work in a fixed order: it re-times and cuts notes, replaces
// bank and exclusive events, takes the peaks, encodes the sequence, and only then fits the loop
// end and calls BuildWaveDataChunk. Both peaks come from one sweep over the notes, which differs
// only in the figure asked of each item. ReadWaveDataChunk fills the table from the stored chunk
// and refuses items whose format or rate is not supported.
constexpr std::uint32_t kMsgUnsupportedAudio = 25069;
constexpr int kWaveBank = 125;
constexpr int kLowestRate = 4000;

// Null means an empty slot, which callers must allow for; an index outside the table throws
// instead.
const KelAudioWave* ItemOfWaveNote(const KelScoreEvent& event, const KelAudioWaveTable& table)
{
    const int index = event.GetWaveIndex();
    if (index < 0 || index >= KelAudioWaveTable::kSlotCount) {
        throw std::invalid_argument("wave index outside the audio table");
    }
    return table.GetAt(index);
}

// The sweep over wave notes given in time order: the ends of the notes still sounding wait in a list
// kept in descending order (few notes sound at once, so an insertion moves few entries). A
// note sounds from its time up to, not including, its end; a note of no length counts at its own start
// only. Peak is the largest sum of figures sounding at any note's start.
class KelPeakSweep {
public:
    // False, taking nothing, for a note that starts before the one given last.
    bool Add(std::int64_t start, std::int64_t end, int figure)
    {
        if (m_inGroup && start < m_groupTime) {
            return false;
        }
        if (!m_inGroup || start != m_groupTime) {
            CloseGroup();
            m_groupTime = start;
            m_inGroup = true;
            // The earliest end sits at the back, so ended notes are popped without moving the
            // others. Using <= lets a note that ends exactly here make room for the one starting.
            while (!m_sounding.empty() && m_sounding.back().first <= start) {
                m_sum -= m_sounding.back().second;
                m_sounding.pop_back();
            }
        }
        if (end > start) {
            m_sum += figure;
            // The comparison is reversed to match the descending order: with ends 3000 and 1500 in
            // the list, 2000 goes between them.
            const auto at = std::upper_bound(m_sounding.begin(), m_sounding.end(), end,
                                             [](std::int64_t value, const End& e) { return value > e.first; });
            m_sounding.insert(at, End{end, figure});
        } else {
            // Notes of no length are not summed with each other; the largest figure among those of
            // one start is added when the group closes.
            m_extra = std::max(m_extra, figure);
        }
        return true;
    }
    int Peak()
    {
        // The last group has no later note to close it, so it is closed here; without this its sum
        // would be missed.
        CloseGroup();
        return static_cast<int>(std::min<std::int64_t>(m_peak, INT32_MAX));
    }

private:
    void CloseGroup()
    {
        if (m_inGroup) {
            m_peak = std::max(m_peak, m_sum + m_extra);
        }
        m_extra = 0;
    }

    using End = std::pair<std::int64_t, int>;
    std::vector<End> m_sounding;
    std::int64_t m_sum = 0;
    std::int64_t m_peak = 0;
    std::int64_t m_groupTime = 0;
    int m_extra = 0;
    bool m_inGroup = false;
};

// Runs the sweep straight over the track's items and copies and sorts notes only when one comes
// out of order. any tells the caller whether there was a wave note at all, since a peak of 0 can
// also come from notes whose slots are empty. A negative figure from any item ends the search with
// -1.
template <class Figure>
int PeakOverWaveNotes(const KelScoreTrack& track, const KelAudioWaveTable& table, Figure figure, bool& any)
{
    struct Note {
        std::int64_t start;
        std::int64_t end;
        int figure;
    };
    std::vector<Note> outOfOrder;
    KelPeakSweep sweep;
    const std::int32_t gateBase = track.GetGateTimeBase();
    any = false;
    for (const KelTrackItem* item : track.GetItems()) {
        // Score events are told by their category, without a cast through the hierarchy.
        if (item->GetClassCode() != KelScoreEvent::kCategory) {
            continue;
        }
        const auto* event = static_cast<const KelScoreEvent*>(item);
        if (!KelIsWaveNoteEvent(*event)) {
            continue;
        }
        any = true;
        const KelAudioWave* wave = ItemOfWaveNote(*event, table);
        const int f = wave != nullptr ? figure(*wave) : 0;
        if (f < 0) {
            return -1;
        }
        const Note note{event->GetTime(), KelNoteEnd(*event, gateBase), f};
        // The track keeps its items in time order; should they not be, the rest is sorted first.
        if (!outOfOrder.empty() || !sweep.Add(note.start, note.end, note.figure)) {
            outOfOrder.push_back(note);
        }
    }
    if (!outOfOrder.empty()) {
        KelPeakSweep sorted;
        std::vector<Note> all;
        for (const KelTrackItem* item : track.GetItems()) {
            const auto* event = item->GetClassCode() == KelScoreEvent::kCategory
                                    ? static_cast<const KelScoreEvent*>(item)
                                    : nullptr;
            if (event != nullptr && KelIsWaveNoteEvent(*event)) {
                const KelAudioWave* wave = ItemOfWaveNote(*event, table);
                // No check for a negative figure is needed here, as the first pass has already
                // seen every note.
                all.push_back({event->GetTime(), KelNoteEnd(*event, gateBase), wave != nullptr ? figure(*wave) : 0});
            }
        }
        std::stable_sort(all.begin(), all.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
        for (const Note& note : all) {
            sorted.Add(note.start, note.end, note.figure);
        }
        return sorted.Peak();
    }
    return sweep.Peak();
}

// The note re-timed on the track's gate time base, keeping its place in the list.
void SetNoteLength(KelScoreEvent& event, std::int64_t lengthMs, std::int32_t gateBase)
{
    // Start, channel and wave index are handed back unchanged, so only the length differs. The
    // velocity is kept for a velocity note; other types pass -1.
    event.SetAudioNote(event.GetTime(), static_cast<std::int32_t>(std::clamp<std::int64_t>(lengthMs, 0, INT32_MAX)),
                       event.GetChannel(), event.GetWaveIndex(), gateBase,
                       event.GetType() == KelScoreEvent::kVelocityNote ? event.GetVelocity() : -1, false);
}

} // namespace

// A rate of 0 gives -1, which PeakOverWaveNotes passes on as its own result.
int KelScoreTrackProcessor::GetBytesPerSecond(const KelAudioWave& item)
{
    const int rate = item.GetSamplingRate();
    if (rate == 0) {
        return -1;
    }
    const int bits = item.GetBitsPerSample();
    const int channels = item.GetChannelCount();
    // Four bits per sample frame are half a byte, which the integer division by 8 would turn into
    // 0, hence the separate case. At a rate of 8000, 4-bit mono gives 4000; at 44100, 16-bit
    // stereo gives 44100 * 4 = 176400.
    return bits * channels == 4 ? rate / 2 : rate * (bits * channels / 8);
}

// Each sounding note counts with its item's channels, so a stereo item takes two voices.
int KelScoreTrackProcessor::GetPeakVoices(const KelAudioWaveTable& table) const
{
    bool any = false;
    const int peak =
        PeakOverWaveNotes(m_track, table, [](const KelAudioWave& item) { return item.GetChannelCount(); }, any);
    return any ? peak : 0;
}

// The result -1 stands both for a track without wave notes and for a used item with a sampling
// rate of 0.
int KelScoreTrackProcessor::GetPeakDataRate(const KelAudioWaveTable& table) const
{
    bool any = false;
    const int peak = PeakOverWaveNotes(m_track, table, &GetBytesPerSecond, any);
    return any ? peak : -1;
}

// Adds bank select high (controller 0), bank select low (controller 32) and program change, in the
// order MIDI needs: a bank selection takes effect with the program change after it. The channel
// limit is 15 or 31 by track kind; other kinds are not checked.
bool KelScoreTrackProcessor::AddWaveBankEvents(int channel, int bank, int lsb, int program)
{
    const int highest = HasTrack6() ? 15 : HasTrack7() ? 31 : -1;
    if (highest != -1 && (channel < 0 || channel > highest)) {
        return false;
    }
    const std::int32_t format = m_track.GetFormatType();
    for (int i = 0; i < 3; ++i) {
        auto event = std::make_unique<KelScoreEvent>(format, KelScoreEvent::kControlChange);
        if (i == 0) {
            event->SetControlChange(format, channel, 0, bank);
        } else if (i == 1) {
            event->SetControlChange(format, channel, 32, lsb);
        } else {
            event->SetProgramChange(format, channel, program);
        }
        KelAccessGuard guard(event.get(), &m_track);
        m_track.InsertItemBeforeNotes(event.get(), false);
        // The track owns the event from here on. Until this line the unique_ptr would free it if
        // the insertion threw.
        event.release();
    }
    return true;
}

// Drops any "Mtsp" in the list and appends a new one, so pointers to the old chunk are dead
// afterwards. The new chunk is added even when no slot is used, and then holds only its header.
bool KelScoreTrackProcessor::BuildWaveDataChunk(const KelAudioWaveTable* table)
{
    if (table == nullptr) {
        return false;
    }
    auto& list = m_track.GetSubChunks();
    std::erase_if(list, [](const auto& chunk) {
        return chunk->GetSize() >= 4 && std::memcmp(chunk->GetData(), "Mtsp", 4) == 0;
    });
    auto chunk = std::make_unique<KelChunkStream>();
    chunk->Write("Mtsp", 4);
    chunk->WriteU32BE(0);
    const KelDataRoot* root = Root();
    for (int slot = 0; slot < KelAudioWaveTable::kSlotCount; ++slot) {
        const KelAudioWave* item = table->GetAt(slot);
        if (item == nullptr || root == nullptr || !KelIsAudioSlotUsed(*root, slot)) {
            continue;
        }
        // The number in the id starts at 1, so slot 0 is stored as 1; ReadWaveDataChunk takes the
        // 1 off again.
        const std::uint8_t id[4] = {'M', 'w', 'a', static_cast<std::uint8_t>(slot + 1)};
        chunk->Write(id, 4);
        chunk->WriteU32BE(static_cast<std::uint32_t>(item->GetData().size()));
        chunk->Write(item->GetData().data(), static_cast<int>(item->GetData().size()));
    }
    chunk->UpdateSize();
    list.push_back(std::move(chunk));
    return true;
}

// An entry counts by its id alone; its format, rate and slot number are not checked here. An
// unreadable chunk counts as having no data.
bool KelScoreTrackProcessor::HasWaveData() const
{
    const KelChunkStream* chunk = m_track.FindChunk("Mtsp");
    std::vector<std::span<const std::uint8_t>> entries;
    if (chunk == nullptr || !KelSplitEntries(KelChunkBody(*chunk), entries)) {
        return false;
    }
    return std::any_of(entries.begin(), entries.end(),
                       [](const auto& entry) { return std::memcmp(entry.data(), "Mwa", 3) == 0; });
}

// Empties the table first, so nothing old remains after a failure. A missing chunk is valid and
// gives true. A refused item does not stop the loop: the supported ones are still loaded, and one
// message at the end covers all refusals.
bool KelScoreTrackProcessor::ReadWaveDataChunk(KelAudioWaveTable* table)
{
    if (table == nullptr) {
        return false;
    }
    table->RemoveAll();
    const KelChunkStream* chunk = m_track.FindChunk("Mtsp");
    if (chunk == nullptr) {
        return true;
    }
    std::vector<std::span<const std::uint8_t>> entries;
    if (!KelSplitEntries(KelChunkBody(*chunk), entries)) {
        return false;
    }
    const bool extended = HasTrack7();
    const bool developer = KelRegistryOf(Root()).IsDeveloperMode();
    bool refused = false;
    for (const auto& entry : entries) {
        if (entry.size() <= 8 || std::memcmp(entry.data(), "Mwa", 3) != 0) {
            continue;
        }
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(entry.data() + 8, entry.size() - 8);
        const int rate = item->GetSamplingRate();
        const int highest =
            KelAudioWave::HighestRate(item->GetBitsPerSample(), item->GetChannelCount(), extended, developer);
        // A highest rate of 0 marks a combination of bits and channels that is not supported at
        // all. Otherwise the rate must lie from 4000 up to that highest value, both included.
        if (highest == 0 || rate < kLowestRate || rate > highest) {
            refused = true;
            continue;
        }
        const int slot = entry[3] - 1;
        // A number outside the table, such as a stored 0 that becomes slot -1, is passed over
        // without a message.
        if (slot >= 0 && slot < KelAudioWaveTable::kSlotCount) {
            table->SetAt(slot, std::move(item));
        }
    }
    if (refused) {
        const bool hasWindow = ApplyChartMode(false);
        KelMessageBoxId(kMsgUnsupportedAudio, KelMsgIcon::Warning);
        // After a refusal the result is that of ApplyChartMode, not of the load.
        return hasWindow;
    }
    return true;
}

// The numbered steps build on one another: the peaks need the cut notes, and encoding must follow
// the last change to the events. A false return after the start leaves the changes made so far in
// the track, with "Mtsp" not yet rebuilt.
bool KelScoreTrackProcessor::RebuildAudioPart(bool redraw)
{
    KelDataRoot* root = Root();
    if (root == nullptr) {
        return false;
    }
    KelAudioWaveTable& table = KelAudioWaveTableOf(*root);
    const std::int32_t gateBase = m_track.GetGateTimeBase();
    // This list is taken once and serves steps 1 to 5. It still names the bank events removed in
    // step 4, so later steps fetch a new list.
    const std::vector<KelScoreEvent*> events = KelScoreEventsOf(m_track);

    // 1-2: wave and normal channels, re-timed notes, overlaps cut.
    std::array<bool, 32> waveChannel{};
    std::array<bool, 32> normalChannel{};
    std::array<KelScoreEvent*, 32> previous{};
    std::int64_t waveEnd = 0;
    bool shortened = false;
    for (KelScoreEvent* event : events) {
        const int channel = event->GetChannel();
        if (!KelIsNoteType(event->GetType()) || channel < 0 || channel > 31) {
            continue;
        }
        const auto c = static_cast<std::size_t>(channel);
        if (!event->IsWaveNote()) {
            normalChannel[c] = true;
            continue;
        }
        waveChannel[c] = true;
        if (event->GetSecondFlag()) {
            waveEnd = std::max(waveEnd, KelNoteEnd(*event, gateBase));
        }
        if (const KelAudioWave* item = ItemOfWaveNote(*event, table)) {
            // A reserved value other than -1 sets the length in units of the gate time base: 20
            // with a base of 5 gives 100 ms. With -1 the note gets the full length of its item.
            const std::int32_t reserved = event->GetReserved();
            SetNoteLength(*event, reserved != -1 ? std::int64_t{reserved} * gateBase : item->GetLengthMs(),
                          gateBase);
        }
        // The earlier note on the channel was re-timed in its own turn, so its final length is
        // compared here. If it starts at 1000 and ends at 3000 and this one starts at 2500, it is
        // cut to 1500 ms.
        if (KelScoreEvent* before = previous[c];
            before != nullptr && KelNoteEnd(*before, gateBase) > std::int64_t{event->GetTime()}) {
            SetNoteLength(*before, std::int64_t{event->GetTime()} - before->GetTime(), gateBase);
            shortened = true;
        }
        previous[c] = event;
    }
    root->SetWaveOverlapFlag(shortened ? 1 : 0);
    // Wave notes sounding at once on one channel are what the cut above shortened; the Generate checks
    // and the player read the table's flag for them.
    table.SetSameChannelFlag(!shortened);

    // 3: everything up to the wave end plays.
    for (KelScoreEvent* event : events) {
        const std::int32_t type = event->GetType();
        if ((KelIsNoteType(type) || type == KelScoreEvent::kXvEvent) && event->GetTime() <= waveEnd) {
            event->SetSecondFlag(true);
        }
    }

    // 4-5: bank 125 events come out; wave channels get fresh ones, normal channels their old ones back.
    struct Removed {
        bool bank = false;
        int lsb = -1;
        int program = -1;
    };
    // Bank 125 on controller 0 opens a group on its channel, controller 32 and the program change
    // are taken only inside an open group, and the program change closes it. Other bank and
    // program events therefore stay in the track. With several groups on one channel the last
    // values are the ones remembered.
    std::array<Removed, 32> removed{};
    std::array<bool, 32> inWave{};
    for (KelScoreEvent* event : events) {
        const int channel = event->GetChannel();
        const std::int32_t type = event->GetType();
        if ((type != KelScoreEvent::kControlChange && type != KelScoreEvent::kProgramChange) || channel < 0 ||
            channel > 31 || table.IsMarkedChannel(channel)) {
            continue;
        }
        const auto c = static_cast<std::size_t>(channel);
        bool take = false;
        if (type == KelScoreEvent::kControlChange && event->GetControlNumber() == 0 &&
            event->GetControlValue() == kWaveBank) {
            inWave[c] = true;
            removed[c].bank = true;
            take = true;
        } else if (inWave[c] && type == KelScoreEvent::kControlChange && event->GetControlNumber() == 32) {
            removed[c].lsb = event->GetControlValue();
            take = true;
        } else if (inWave[c] && type == KelScoreEvent::kProgramChange) {
            removed[c].program = event->GetProgram();
            inWave[c] = false;
            take = true;
        }
        if (take) {
            m_track.RemoveItem(event, false);
        }
    }
    for (int channel = 0; channel < 32; ++channel) {
        const auto c = static_cast<std::size_t>(channel);
        // This must skip the same channels as the removal loop; those kept their events and would
        // otherwise get a second set.
        if (table.IsMarkedChannel(channel)) {
            continue;
        }
        // A channel with both wave and normal notes is treated as a wave channel. Normal channels
        // get events back only if a bank 125 event was taken from them.
        if (waveChannel[c]) {
            AddWaveBankEvents(channel, kWaveBank, 0, 0);
        } else if (normalChannel[c] && removed[c].bank) {
            // An unset value is -1, of which the event keeps the low 7 bits.
            AddWaveBankEvents(channel, kWaveBank, removed[c].lsb, removed[c].program);
        }
    }

    // 6-7: peaks, and the stream-voices message of a track numbered 6.
    table.SetPeakVoiceCount(GetPeakVoices(table));
    table.SetPeakDataRate(GetPeakDataRate(table));
    const bool track6 = HasTrack6();
    if (track6) {
        // The value is capped at 2, so a peak of 5 voices is written as 2. An existing setup is
        // changed in place; the full message is written only if that did not succeed and the value
        // is above 0.
        const auto v = static_cast<std::uint8_t>(std::min(table.GetPeakVoiceCount(), 2));
        const bool hasSetup = m_track.FindChunk("Mtsu") != nullptr;
        if (hasSetup && SetStreamSetupValue(v)) {
            m_track.FindChunk("Mtsu")->UpdateSize();
        } else if (v > 0) {
            KelChunkStream& setup = EnsureSetupChunk();
            const std::uint8_t message[9] = {0xF0, 0x07, 0x43, 0x79, 0x07, 0x7F, 0x07, v, 0xF7};
            setup.Seek(2, 0);
            setup.Write(message, sizeof message);
            setup.UpdateSize();
        }
    }

    // 8-9: stream exclusives at time 0, one per used item with a pan mode, in slot order.
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (event->GetTime() == 0 && event->IsStreamExclusive()) {
            m_track.RemoveItem(event, false);
        }
    }
    const bool track7 = HasTrack7();
    if (track6 || track7) {
        KelTrack::ItemPosition anchor = KelFirstSoundAtZero(m_track);
        // Slots run downward and each new event goes in front of the last one, which gives
        // ascending order: with slots 2 and 5, event 5 goes in first and event 2 then lands before
        // it. If there is no anchor at first, the first event inserted becomes it.
        for (int slot = KelAudioWaveTable::kSlotCount - 1; slot >= 0; --slot) {
            const KelAudioWave* item = table.GetAt(slot);
            if (item == nullptr || item->GetPanMode() == -1 || !KelIsAudioSlotUsed(*root, slot)) {
                continue;
            }
            auto event = std::make_unique<KelScoreEvent>(m_track.GetFormatType(), KelScoreEvent::kExclusive);
            event->SetExclusiveParams(slot, static_cast<std::uint8_t>(item->GetPanMode()),
                                      static_cast<std::uint8_t>(item->GetPanValue()), track7 ? 7 : 5);
            KelAccessGuard guard(event.get(), &m_track);
            if (anchor != m_track.GetItemEndPosition()) {
                m_track.InsertItemBefore(anchor, event.get(), false);
                anchor = m_track.FindItem(event.get());
            } else {
                m_track.InsertItemSorted(event.get(), false);
                anchor = m_track.FindItem(event.get());
            }
            event.release();
        }
    }

    // 10: the status bytes say whether the content plays stream audio.
    bool anyWave = false;
    for (const KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        anyWave = anyWave || KelIsWaveNoteEvent(*event);
    }
    if (root->FindPart(KelRootPartId::ContentsInfo) != nullptr) {
        KelContentsInfo info;
        KelGetContentsInfo(*root, info);
        KelSetContentsStatusBit(info, 0x02, anyWave);
        KelSetContentsInfo(*root, info);
    }

    // 11: encode, then the loop end and "Mtsp".
    if (!m_track.EncodeSequence(0)) {
        return false;
    }
    KelChunkBuffer trackLoop = m_track.GetLoopRecord();
    if (!trackLoop.HasThreeWords()) {
        return false;
    }
    // The channel list and the end are made anew from the final notes, so cut lengths and the
    // flags set in step 3 both count.
    table.ClearAudioChannels();
    std::int64_t end = 0;
    for (const KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (KelIsWaveNoteEvent(*event)) {
            table.AddAudioChannel(event->GetChannel());
            if (event->GetSecondFlag()) {
                end = std::max(end, KelNoteEnd(*event, gateBase));
            }
        }
    }
    FitLoopEnd(end, trackLoop.GetThirdWord(), !KelHasScoreTrackForNewXvEvent(*root));
    BuildWaveDataChunk(&table);
    if (redraw) {
        // The result of ApplyChartMode is not passed on here, so a rebuild that got this far
        // returns true.
        ApplyChartMode(true);
    } else {
        m_track.UpdatePlayLengthFromLoop();
    }
    return true;
}
