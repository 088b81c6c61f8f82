// The mixer's settings against the track's time-0 control changes and the reverb and chorus parameter
// messages of "Mtsu"; the XV and audio event sheets.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "sound/score/KelScoreViewHost.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelUndoScope.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMsgNoXvChannel = 17;
constexpr std::uint32_t kMsgNoAudioChannel = 7;
// Separate bits, so that FindEffectParameterMessages can report both kinds in one int.
constexpr int kReverb = 1;
constexpr int kChorus = 2;

constexpr std::uint8_t kReverbMessage[40] = {
    0xF0, 0x26, 0x43, 0x79, 0x08, 0x7F, 0x26, 0x02, 0x00, 0x14, 0x0A, 0x14, 0x08, 0x26,
    0x00, 0x00, 0x00, 0x00, 0x28, 0x7F, 0x40, 0x00, 0x00, 0x12, 0x03, 0x3F, 0x07, 0x40,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
constexpr std::uint8_t kChorusMessage[40] = {
    0xF0, 0x26, 0x43, 0x79, 0x08, 0x7F, 0x27, 0x41, 0x00, 0x53, 0x21, 0x5B, 0x35, 0x00,
    0x1C, 0x40, 0x2E, 0x45, 0x40, 0x7F, 0x40, 0x00, 0x00, 0x2E, 0x40, 0x0A, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
// A message is known by its first seven bytes.
constexpr int kKnownBy = 7;

// Bank select (0 and 32) is not among these, so it is read into the mixer but stays in the track.
bool IsMixerControl(int control)
{
    return control == 7 || control == 10 || control == 90 || control == 91 || control == 93;
}

bool HoldsPrefix(const KelChunkStream* setup, const std::uint8_t* message)
{
    // Without a setup chunk the body is empty and the search finds nothing.
    const std::span<const std::uint8_t> body = setup != nullptr ? KelChunkBody(*setup) : std::span<const std::uint8_t>{};
    return std::search(body.begin(), body.end(), message, message + kKnownBy) != body.end();
}

KelScoreViewHost* ViewHostOf(const KelDataRoot* root)
{
    return KelRegistryOf(root).GetScoreViewHost();
}

// Lowers the track's busy count on every way out.
class BusyHold {
public:
    explicit BusyHold(KelDataObject& object) : m_object(object) { m_object.AddBusy(); }
    ~BusyHold() { m_object.ReleaseBusy(); }
    // A copy would lower the busy count a second time.
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    KelDataObject& m_object;
};

} // namespace

// Moves the mixer's values out of the track: the mixer controls at time 0 are stored in the
// channel records and removed, while bank and program are only read. WriteMixerEvents puts the
// controls back, so calling this alone leaves the track without them.
void KelScoreTrackProcessor::ReadMixerEvents()
{
    KelMixerSettings& mixer = m_track.GetMixerSettings();
    for (KelMixerChannel& channel : mixer.channels) {
        // Only the use mark is cleared, and the scan sets it again. The other fields keep their
        // old value when no event supplies one.
        channel.used = 0;
    }
    RemoveEffectParameterMessages();
    // The first bank and program on a channel win, at whatever time they come. For the mixer
    // controls at time 0 the last one wins.
    std::array<bool, 32> seenMsb{};
    std::array<bool, 32> seenLsb{};
    std::array<bool, 32> seenProgram{};
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        const std::int32_t type = event->GetType();
        const int channel = event->GetChannel();
        // Must come before the records and the seen arrays are indexed by channel.
        if (channel < 0 || channel >= KelMixerSettings::kChannelCount) {
            continue;
        }
        const auto c = static_cast<std::size_t>(channel);
        KelMixerChannel& record = mixer.channels[c];
        if (KelIsNoteType(type) || type == KelScoreEvent::kXvEvent) {
            // A channel counts as used only through a note or XV event; WriteMixerEvents drops the
            // settings of the others.
            record.used = 1;
        } else if (type == KelScoreEvent::kProgramChange) {
            if (!seenProgram[c]) {
                record.program = event->GetProgram();
                seenProgram[c] = true;
            }
        } else if (type == KelScoreEvent::kControlChange) {
            const int control = event->GetControlNumber();
            const int value = event->GetControlValue();
            if (control == 0 && !seenMsb[c]) {
                record.bankMsb = value;
                seenMsb[c] = true;
            } else if (control == 32 && !seenLsb[c]) {
                record.bankLsb = value;
                seenLsb[c] = true;
            } else if (event->GetTime() == 0 && IsMixerControl(control)) {
                switch (control) {
                case 10:
                    record.pan = value;
                    break;
                case 7:
                    record.volume = value;
                    break;
                case 90:
                    // The mark tells that the track had this send, so it is written back only
                    // then. Pan has no such mark and is written for every used channel.
                    record.send90On = 1;
                    record.send90 = value;
                    break;
                case 91:
                    record.send91On = 1;
                    record.send91 = value;
                    break;
                // Only 93 is left here, since IsMixerControl has let the other four and no more
                // through.
                default:
                    record.send93On = 1;
                    record.send93 = value;
                    break;
                }
                m_track.RemoveItem(event, false);
            }
        }
    }
}

// Removes the same controls as ReadMixerEvents but without reading them, so the values in the
// mixer settings win over those in the track.
void KelScoreTrackProcessor::RemoveMixerEvents()
{
    RemoveEffectParameterMessages();
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (event->GetTime() == 0 && event->GetType() == KelScoreEvent::kControlChange &&
            IsMixerControl(event->GetControlNumber())) {
            m_track.RemoveItem(event, false);
        }
    }
}

// Puts the controls of each used channel in front of the first sound at time 0. Every inserted
// event becomes the anchor for the next one, so the events end up in the reverse of the order of
// the calls.
void KelScoreTrackProcessor::WriteMixerEvents()
{
    AddEffectParameterMessages();
    KelTrack::ItemPosition anchor = KelFirstSoundAtZero(m_track);
    const std::int32_t format = m_track.GetFormatType();
    const auto insert = [&](int channel, int control, int value) {
        auto event = std::make_unique<KelScoreEvent>(format, KelScoreEvent::kControlChange);
        event->SetControlChange(format, channel, control, value);
        KelAccessGuard guard(event.get(), &m_track);
        // With no sound at time 0 the first control goes in by its time; it then is the anchor,
        // and the rest go before it.
        if (anchor != m_track.GetItemEndPosition()) {
            m_track.InsertItemBefore(anchor, event.get(), false);
        } else {
            m_track.InsertItemSorted(event.get(), false);
        }
        anchor = m_track.FindItem(event.get());
        event.release();
    };
    KelMixerSettings& mixer = m_track.GetMixerSettings();
    // Counting down makes the track list channel 0 first. Within a channel the controls then read
    // 93, 91, 90, 7, 10.
    for (int channel = KelMixerSettings::kChannelCount - 1; channel >= 0; --channel) {
        KelMixerChannel& record = mixer.channels[static_cast<std::size_t>(channel)];
        if (record.used == 0) {
            // The channel number is set again because the record is reset as a whole.
            record.Reset();
            record.channel = channel;
            continue;
        }
        insert(channel, 10, record.pan);
        // Upper mixer channels get no volume control; their other controls are written as usual.
        if (!IsUpperMixerChannel(channel)) {
            insert(channel, 7, record.volume);
        }
        if (record.send90On != 0) {
            insert(channel, 90, record.send90);
        }
        if (record.send91On != 0) {
            insert(channel, 91, record.send91);
        }
        if (record.send93On != 0) {
            insert(channel, 93, record.send93);
        }
    }
}

// Reads the track's controls into the mixer and writes them straight back. Afterwards each used
// channel has exactly one set at time 0, with a pan event even where the track had none.
void KelScoreTrackProcessor::LoadMixerSettings()
{
    KelDataRoot* root = Root();
    if (root == nullptr || !KelDataAccessor(*root).HasScoreTrack() || !(HasTrack6() || HasTrack7())) {
        return;
    }
    ReadMixerEvents();
    WriteMixerEvents();
    if (KelScoreViewHost* host = ViewHostOf(root)) {
        host->UpdateMixerWindow();
    }
}

void KelScoreTrackProcessor::StoreMixerSettings()
{
    KelDataRoot* root = Root();
    if (root == nullptr || !KelDataAccessor(*root).HasScoreTrack() || !(HasTrack6() || HasTrack7())) {
        return;
    }
    // The old controls have to go first, or the track would hold both sets at time 0. Nothing is
    // read back, so changes made in the mixer survive.
    RemoveMixerEvents();
    WriteMixerEvents();
}

// Returns kReverb and kChorus combined, or 0 when neither message is in "Mtsu" or there is no such
// chunk.
int KelScoreTrackProcessor::FindEffectParameterMessages() const
{
    const KelChunkStream* setup = m_track.FindChunk("Mtsu");
    return (HoldsPrefix(setup, kReverbMessage) ? kReverb : 0) | (HoldsPrefix(setup, kChorusMessage) ? kChorus : 0);
}

// Takes out only messages not marked as present. Those that came with the track were marked by
// MarkImportedEffectParameters and stay.
void KelScoreTrackProcessor::RemoveEffectParameterMessages()
{
    if (!HasTrack7()) {
        return;
    }
    const int kinds = FindEffectParameterMessages();
    const KelMixerSettings& mixer = m_track.GetMixerSettings();
    // May be null, but it is used only when a kind bit is set, and that needs the chunk to have
    // been found.
    KelChunkStream* setup = m_track.FindChunk("Mtsu");
    if ((kinds & kReverb) != 0 && mixer.reverbPresent == 0) {
        // A message is recognised by its first seven bytes, but the removal asks for all forty.
        setup->RemoveSequence(kReverbMessage, sizeof kReverbMessage);
    }
    if ((kinds & kChorus) != 0 && mixer.chorusPresent == 0) {
        setup->RemoveSequence(kChorusMessage, sizeof kChorusMessage);
    }
}

void KelScoreTrackProcessor::AddEffectParameterMessages()
{
    if (!HasTrack7()) {
        return;
    }
    const KelMixerSettings& mixer = m_track.GetMixerSettings();
    // Leaves before EnsureSetupChunk when both messages are already there or neither is wanted, so
    // the chunk is not asked for without need.
    if ((mixer.reverbPresent == 1 && mixer.chorusPresent == 1) ||
        (mixer.reverbRequested == 0 && mixer.chorusRequested == 0)) {
        return;
    }
    KelChunkStream& setup = EnsureSetupChunk();
    setup.Seek(2, 0);
    if (mixer.reverbPresent == 0 && mixer.reverbRequested == 1) {
        setup.Write(kReverbMessage, sizeof kReverbMessage);
    }
    if (mixer.chorusPresent == 0 && mixer.chorusRequested == 1) {
        setup.Write(kChorusMessage, sizeof kChorusMessage);
    }
    setup.UpdateSize();
}

// Marks the effect messages found in the track as both present and requested. The present mark
// keeps RemoveEffectParameterMessages from taking them out and AddEffectParameterMessages from
// writing them a second time.
void KelScoreTrackProcessor::MarkImportedEffectParameters()
{
    KelDataRoot* root = Root();
    if (root == nullptr || !KelDataAccessor(*root).HasScoreTrack() || !HasTrack7()) {
        return;
    }
    const int kinds = FindEffectParameterMessages();
    KelMixerSettings& mixer = m_track.GetMixerSettings();
    if ((kinds & kReverb) != 0) {
        mixer.reverbPresent = 1;
        mixer.reverbRequested = 1;
    }
    if ((kinds & kChorus) != 0) {
        mixer.chorusPresent = 1;
        mixer.chorusRequested = 1;
    }
}

namespace {

// The sheet's choice set on the event in one undo step; an event not yet in the track goes in.
template <class Set> bool CommitSheetChoice(KelScoreTrack& track, KelScoreEvent& event, Set set)
{
    KelDataRoot* root = track.GetDataRoot();
    KelUndoScope step(*root, kScoreMsgNoMemory);
    const bool inTrack = track.HasItem(&event);
    KelAccessGuard guard(&event, &track);
    // A new event is filled first and goes in as one recorded insertion.
    set();
    if (!inTrack) {
        track.InsertItemSorted(&event, true);
    }
    return true;
}

// Shows the sheet with the offered channels, or the message when there are none; true for OK.
bool RunSheet(const KelDataRoot* root, const KelScoreSheetContext& context, bool xv, std::uint32_t noChannel,
              KelScoreSheetChoice& choice)
{
    if (context.channels.empty()) {
        KelMessageBoxId(noChannel, KelMsgIcon::Warning);
        return false;
    }
    KelScoreViewHost* host = ViewHostOf(root);
    if (host == nullptr) {
        return false;
    }
    if (xv ? host->ShowXvSheet(context, choice) : host->ShowWaveSheet(context, choice)) {
        return true;
    }
    // The choice is read after a cancel too, so the sheet has to fill this field whichever way it
    // closes.
    if (choice.openedFromChart) {
        host->RestartNewEventTimer();
    }
    return false;
}

} // namespace

// Offers the channels an XV event may use, shows the sheet and applies the choice in one undo
// step. Returns false when there is no root or event, no channel is free or the sheet is
// cancelled; the event is then left as it was.
bool KelScoreTrackProcessor::EditXvEvent(KelScoreEvent* event, std::uint32_t time, int channel, int xvIndex)
{
    KelDataRoot* root = Root();
    if (root == nullptr || event == nullptr) {
        return false;
    }
    const std::int64_t offset = LoopStartMs();
    KelScoreSheetContext context{&m_track, event, time, channel, xvIndex, -1, {}};
    const KelXvEventTable& table = KelXvEventTableOf(*root);
    // Once the table has an XV channel it is the only one offered. Otherwise the channels from 0
    // to 15 without normal notes, XV events or wave notes are.
    if (table.GetXvChannel() != -1) {
        context.channels.push_back(table.GetXvChannel());
    } else {
        for (int c = 0; c < 16; ++c) {
            if (!HasNormalNotes(c, true) && !HasXvEvents(c) && !HasWaveNotes(c)) {
                context.channels.push_back(c);
            }
        }
    }
    // Held while the sheet is open and until the change is done; the destructor lowers the count
    // on a cancel as well.
    BusyHold busy(m_track);
    KelScoreSheetChoice choice;
    if (!RunSheet(root, context, true, kMsgNoXvChannel, choice)) {
        return false;
    }
    // The sheet's time counts from the loop start, which is added back here. The sum is made in 64
    // bits and pinned, so it cannot wrap.
    const auto at = static_cast<std::uint32_t>(std::clamp<std::int64_t>(choice.time + offset, 0, UINT32_MAX));
    return CommitSheetChoice(m_track, *event,
                             [&] { event->SetXvEvent(at, 0, choice.channel, choice.index, true); });
}

// Works like EditXvEvent for a wave note, but with a wider choice of channels and with a length
// and velocity from the sheet.
bool KelScoreTrackProcessor::EditWaveEvent(KelScoreEvent* event, std::uint32_t time, int channel, int value1,
                                           int value2)
{
    KelDataRoot* root = Root();
    if (root == nullptr || event == nullptr) {
        return false;
    }
    const std::int64_t offset = LoopStartMs();
    KelScoreSheetContext context{&m_track, event, time, channel, value1, value2, {}};
    const KelAudioWaveTable& table = KelAudioWaveTableOf(*root);
    // Keeps the list sorted and free of duplicates, as the sources below can overlap: offering 5
    // to 1, 9 gives 1, 5, 9, and offering it again changes nothing.
    const auto offer = [&context](int c) {
        auto it = std::lower_bound(context.channels.begin(), context.channels.end(), c);
        if (it == context.channels.end() || *it != c) {
            context.channels.insert(it, c);
        }
    };
    // An event on a marked channel can only stay there. From any other channel the marked ones are
    // left out of the table's audio channels.
    if (table.IsMarkedChannel(channel)) {
        offer(channel);
    } else {
        for (int c : table.GetAudioChannels()) {
            if (!table.IsMarkedChannel(c)) {
                offer(c);
            }
        }
        // Format 3 adds channels 16 to 31. The other formats take in free channels from 0 to 15
        // only when the table has given fewer than two; the count is tested once, so all the free
        // ones are added.
        if (m_track.GetFormatType() == 3) {
            for (int c = 16; c < 32; ++c) {
                offer(c);
            }
        } else if (context.channels.size() < 2) {
            for (int c = 0; c < 16; ++c) {
                if (!HasNormalNotes(c, false) && !HasXvEvents(c) && !HasWaveNotes(c)) {
                    offer(c);
                }
            }
        }
    }
    BusyHold busy(m_track);
    KelScoreSheetChoice choice;
    if (!RunSheet(root, context, false, kMsgNoAudioChannel, choice)) {
        return false;
    }
    // Null for an index outside the table or an empty slot; the length then falls back to 0 unless
    // the sheet gave one.
    const KelAudioWave* item =
        choice.index >= 0 && choice.index < KelAudioWaveTable::kSlotCount ? table.GetAt(choice.index) : nullptr;
    // A positive length from the sheet wins over the audio item's own length.
    const std::int32_t length =
        choice.lengthMs > 0 ? choice.lengthMs : item != nullptr ? static_cast<std::int32_t>(item->GetLengthMs()) : 0;
    const auto at = static_cast<std::uint32_t>(std::clamp<std::int64_t>(choice.time + offset, 0, UINT32_MAX));
    return CommitSheetChoice(m_track, *event, [&] {
        event->SetAudioNote(at, length, choice.channel, choice.index, m_track.GetGateTimeBase(),
                            choice.velocity, true);
        // Set after SetAudioNote, in the same order as PasteBlob uses.
        event->SetWaveNote(true);
        event->SetReserved(-1);
    });
}
