/*
 * Answers questions about a score track's channels and reads or patches the sysex messages in its
 * "Mtsu" chunk. The channel questions walk the track's items in list order, carrying bank state
 * from event to event, so the result depends on that order; the search for a free channel combines
 * them. The setup methods share one walker, which finds messages and hands a visitor the kind and
 * the value's offset in the chunk. Values are changed in place, and the peak gain itself lives in
 * the track, not here.
 */
#include "sound/score/KelScoreTrackProcessor.h"

#include "core/KelByteBuffer.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSeqIterator.h"
#include "sound/score/KelScoreTrack.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint8_t kStreamVoices[5] = {0x43, 0x79, 0x07, 0x7F, 0x07};
constexpr std::uint8_t kGain[5] = {0x43, 0x79, 0x08, 0x7F, 0x22};
// Shares its four bytes with kGain; the fifth byte, tested in the walk, tells the reverb and
// chorus messages from the gain.
constexpr std::uint8_t kParameters[4] = {0x43, 0x79, 0x08, 0x7F};

bool Matches(const std::uint8_t* at, const std::uint8_t* pattern, std::size_t size)
{
    return std::memcmp(at, pattern, size) == 0;
}

} // namespace

// Returns the number of bytes used, 1 to 4, or -1 for a null buffer or when the fourth byte still
// has its top bit set. Each byte adds seven bits, high group first: 0x81 0x00 gives 128 and
// returns 2.
int KelScoreTrackProcessor::ReadVarLen(KelByteBuffer* buffer, std::uint32_t& value)
{
    if (buffer == nullptr) {
        return -1;
    }
    value = 0;
    for (int i = 1; i <= 4; ++i) {
        std::uint8_t b = 0;
        buffer->Read(&b, 1);
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0) {
            return i;
        }
    }
    return -1;
}

// Looks for a wave note or a normal note, as `wave` asks, and stops at the first. Channels outside
// 0 to 31 give false.
bool KelScoreTrackProcessor::ScanNotes(int channel, bool wave, bool ignoreBanks) const
{
    // Channel 9 starts in wave mode without any bank select; other channels need bank 125.
    bool waveMode = channel == 9;
    int bank = -1;
    for (const KelTrackItem* item : m_track.GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event == nullptr || event->GetChannel() != channel || channel < 0 || channel > 31) {
            continue;
        }
        switch (event->GetType()) {
        case KelScoreEvent::kControlChange:
            if (event->GetControlNumber() == 0) {
                bank = event->GetControlValue();
            }
            break;
        case KelScoreEvent::kProgramChange:
            // A bank select takes effect only at the next program change. Without one before it,
            // the program change leaves the mode alone.
            if (bank != -1) {
                waveMode = bank == 125;
                // Unless banks are ignored, choosing any other bank counts as normal use even if
                // no note follows.
                if (!wave && !ignoreBanks && bank != 125) {
                    return true;
                }
            }
            break;
        case KelScoreEvent::kNote:
        case KelScoreEvent::kVelocityNote: {
            // A note without a wave index counts as normal even in wave mode.
            const bool waveNote = waveMode && event->GetWaveIndex() != -1;
            if (waveNote == wave) {
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return false;
}

bool KelScoreTrackProcessor::HasWaveNotes(int channel) const
{
    return ScanNotes(channel, true, true);
}

bool KelScoreTrackProcessor::HasNormalNotes(int channel, bool ignoreBanks) const
{
    return ScanNotes(channel, false, ignoreBanks);
}

bool KelScoreTrackProcessor::HasXvEvents(int channel) const
{
    for (const KelTrackItem* item : m_track.GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event != nullptr && event->GetType() == KelScoreEvent::kXvEvent &&
            event->GetChannel() == channel) {
            return true;
        }
    }
    return false;
}

// Searches downwards, so the highest free channel wins. Banks are ignored: a channel holding only
// bank and program changes is still free. Returns -1 for format type 0 or when all are taken.
int KelScoreTrackProcessor::FindFreeChannel(int first, int last) const
{
    if (m_track.GetFormatType() == 0) {
        return -1;
    }
    for (int channel = last; channel >= first; --channel) {
        if (!HasNormalNotes(channel, true) && !HasXvEvents(channel) && !HasWaveNotes(channel)) {
            return channel;
        }
    }
    return -1;
}

void KelScoreTrackProcessor::WalkSetupMessages(
    const std::function<void(SetupMessage, std::size_t valueAt)>& visit) const
{
    const KelChunkStream* setup = m_track.FindChunk("Mtsu");
    if (setup == nullptr || setup->GetSize() <= KelChunkStream::kHeaderSize) {
        return;
    }
    const std::uint8_t* data = setup->GetData();
    const std::size_t announced =
        (std::size_t{data[4]} << 24) | (std::size_t{data[5]} << 16) | (std::size_t{data[6]} << 8) | data[7];
    // The smaller of the announced size and the bytes held, so a wrong size field can't lead the
    // walk past the data.
    const std::size_t end =
        KelChunkStream::kHeaderSize + std::min(announced, static_cast<std::size_t>(setup->GetBodySize()));
    std::size_t position = KelChunkStream::kHeaderSize;
    while (position < end) {
        if (data[position++] != 0xF0) {
            continue;
        }
        const KelSeqNumber length =
            KelReadVarLenNumber(data + position, static_cast<std::int32_t>(end - position));
        if (!length.complete || length.size > 4 || length.value <= 0) {
            return;
        }
        position += static_cast<std::size_t>(length.size);
        const auto n = static_cast<std::size_t>(length.value);
        // Compared with the bytes left rather than by adding to the position, which could
        // overflow.
        if (n > end - position) {
            return;
        }
        const std::uint8_t* message = data + position;
        // More than six bytes means the value at index 5 is followed by at least one more byte.
        if (n > 6 && Matches(message, kStreamVoices, 5)) {
            visit(SetupMessage::StreamVoices, position + 5);
        } else if (n > 6 && Matches(message, kGain, 5)) {
            visit(SetupMessage::Gain, position + 5);
        } else if (n > 5 && Matches(message, kParameters, 4) && (message[4] == 0x26 || message[4] == 0x27)) {
            visit(message[4] == 0x26 ? SetupMessage::ReverbParameters : SetupMessage::ChorusParameters,
                  position + 5);
        }
        // Steps over the whole message, so a 0xF0 inside it isn't taken for a new start.
        position += n;
    }
}

bool KelScoreTrackProcessor::HasStreamSetupMessage() const
{
    bool found = false;
    WalkSetupMessages(
        [&found](SetupMessage kind, std::size_t) { found = found || kind == SetupMessage::StreamVoices; });
    return found;
}

bool KelScoreTrackProcessor::SetStreamSetupValue(std::uint8_t value)
{
    KelChunkStream* setup = m_track.FindChunk("Mtsu");
    bool found = false;
    WalkSetupMessages([&](SetupMessage kind, std::size_t at) {
        if (kind == SetupMessage::StreamVoices) {
            // The visitor runs only when the chunk exists, so `setup` isn't null here. Overwriting
            // one byte keeps the lengths the walk relies on.
            setup->GetData()[at] = value;
            found = true;
        }
    });
    return found;
}

bool KelScoreTrackProcessor::ReadSetupGain()
{
    const KelChunkStream* setup = m_track.FindChunk("Mtsu");
    bool found = false;
    WalkSetupMessages([&](SetupMessage kind, std::size_t at) {
        if (kind == SetupMessage::Gain) {
            // Half a unit per step, negated and cut towards zero: 8 gives -4, and so does 9. With
            // several gain messages the last one counts.
            m_track.SetPeakGain(static_cast<std::int32_t>(std::trunc(setup->GetData()[at] * -0.5)));
            found = true;
        }
    });
    return found;
}

bool KelScoreTrackProcessor::UpdateSetupChunk()
{
    KelDataRoot* root = m_track.GetDataRoot();
    if (root == nullptr || !KelDataAccessor(*root).HasScoreTrackFormat7()) {
        return false;
    }
    // Must come before the walk, which finds nothing without the chunk.
    KelChunkStream* setup = &EnsureSetupChunk();
    // The reverse of ReadSetupGain: -4 is stored as 8.
    const auto gain = static_cast<std::uint8_t>(static_cast<std::int32_t>(m_track.GetPeakGain() * -2));
    bool found = false;
    WalkSetupMessages([&](SetupMessage kind, std::size_t at) {
        if (kind == SetupMessage::Gain) {
            setup->GetData()[at] = gain;
            found = true;
        }
    });
    if (!found) {
        // The length 0x07 counts the bytes after it, including the closing 0xF7, so the walk
        // recognises this message next time.
        const std::uint8_t message[9] = {0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, gain, 0xF7};
        setup->Seek(2, 0);
        setup->Write(message, sizeof message);
    }
    setup->UpdateSize();
    return true;
}
