// The voice part of a score track: "Mtxv" with its setup "Mxvs" (the XV channel in a "CH" item) and its
// scripts "Mxsc" (one "Msc" entry per used script), and the voice languages of the contents information.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreChunkBytes.h"

#include <cstring>
#include <stdexcept>

namespace {

// Writes and reads the voice chunk of a score track and keeps it in step with the track's events
// and the XV event table. RefreshXvPart drives the writing: it marks the events that play, encodes
// the track, takes the XV channel from the events, fits the loop end, then calls BuildVoiceChunk
// and after it UpdateContentsType. That order matters, since BuildVoiceChunk needs the channel in
// the table and leaves on the track the language bits that UpdateContentsType picks from.
// ReadVoiceChunk goes the other way and fills the table from the chunk.
constexpr std::uint32_t kMsgIllegalFormat = 25010;

// The size test comes first, so a caller may read item[4], the channel byte, once this is true.
// Bytes 2 and 3 are not looked at.
bool IsChannelItem(std::span<const std::uint8_t> item)
{
    return item.size() > 4 && item[0] == 'C' && item[1] == 'H';
}

// The id needs at least four characters. The size field is written as 0 and set by UpdateSize once
// the body is in.
std::unique_ptr<KelChunkStream> MakeChunk(const char* id, std::span<const std::uint8_t> body)
{
    auto chunk = std::make_unique<KelChunkStream>();
    chunk->Write(id, 4);
    chunk->WriteU32BE(0);
    if (!body.empty()) {
        chunk->Write(body.data(), static_cast<int>(body.size()));
    }
    chunk->UpdateSize();
    return chunk;
}

// An empty slot or a negative count gives 0, so such an event ends at its own start.
std::int64_t PlayTimeOf(const KelScoreEvent& event, const KelXvEventTable& table)
{
    const int index = event.GetXvIndex();
    if (index < 0 || index >= KelXvEventTable::kSlotCount) {
        throw std::invalid_argument("XV index outside the table");
    }
    const KelXvScript* script = table.GetAt(index);
    const std::int32_t count = script != nullptr ? script->CountPlayTime() : 0;
    return std::max(count, 0);
}

// Takes the latest start plus play time among XV events whose second flag is set, or 0 when there
// is none. An event at 1000 that plays for 3000 gives 4000. The sum is made in 64 bits so that a
// late start cannot overflow it.
std::int64_t VoiceEnd(const KelScoreTrack& track, const KelXvEventTable& table)
{
    std::int64_t end = 0;
    for (const KelScoreEvent* event : KelScoreEventsOf(track)) {
        if (event->GetType() == KelScoreEvent::kXvEvent && event->GetSecondFlag()) {
            end = std::max(end, std::int64_t{event->GetTime()} + PlayTimeOf(*event, table));
        }
    }
    return end;
}

} // namespace

// Changes Mxvs and Mxsc in a working list and then writes the whole list back, so other sub-chunks
// of "Mtxv" survive. The chunk itself is rewritten only at the end; a body that fails to parse
// stays as it was. A null table or channel -1 returns false before anything changes.
bool KelScoreTrackProcessor::BuildVoiceChunk(const KelXvEventTable* table)
{
    if (table == nullptr || table->GetXvChannel() == -1) {
        return false;
    }
    const auto channel = static_cast<std::uint8_t>(table->GetXvChannel());
    KelScoreTrack::SubChunkList working;
    KelChunkStream* voice = m_track.FindChunk("Mtxv");
    if (voice != nullptr) {
        if (!KelLoadSubChunks(KelChunkBody(*voice), working)) {
            return false;
        }
    } else {
        // working is empty on this path, so the parse failure below cannot return and leave this
        // bare chunk behind.
        m_track.GetSubChunks().push_back(MakeChunk("Mtxv", {}));
        voice = m_track.GetSubChunks().back().get();
    }

    const std::uint8_t channelItem[5] = {'C', 'H', 0x00, 0x01, channel};
    if (KelChunkStream* setup = KelScoreTrack::FindChunkInList("Mxvs", 4, working)) {
        const std::vector<std::uint8_t> old(setup->GetBody(), setup->GetBody() + std::max(setup->GetBodySize(), 0));
        KelSetupItemList items;
        if (!KelScoreTrack::LoadShortChunks(old, items)) {
            return false;
        }
        std::vector<std::uint8_t> body;
        for (const auto& item : items) {
            if (IsChannelItem(item)) {
                body.insert(body.end(), std::begin(channelItem), std::end(channelItem));
            } else {
                body.insert(body.end(), item.begin(), item.end());
            }
        }
        *setup = std::move(*MakeChunk("Mxvs", body));
    } else {
        working.push_back(MakeChunk("Mxvs", channelItem));
    }

    // The old scripts must go before the fresh "Mxsc" is appended, or the part would hold two.
    std::erase_if(working, [](const auto& chunk) { return std::memcmp(chunk->GetData(), "Mxsc", 4) == 0; });
    int languages = 0;
    auto scripts = MakeChunk("Mxsc", {});
    const KelDataRoot* root = Root();
    for (int slot = 0; slot < KelXvEventTable::kSlotCount; ++slot) {
        const KelXvScript* script = table->GetAt(slot);
        if (script == nullptr || root == nullptr || !KelIsXvSlotUsed(*root, slot) || script->CountPlayTime() <= 0) {
            continue;
        }
        const std::string& bytes = script->GetScript();
        // The fourth id byte is the slot counted from 0, so slot 5 is stored as 5; ReadVoiceChunk
        // uses it unchanged.
        const std::uint8_t id[4] = {'M', 's', 'c', static_cast<std::uint8_t>(slot)};
        scripts->Write(id, 4);
        scripts->WriteU32BE(static_cast<std::uint32_t>(bytes.size()));
        scripts->Write(bytes.data(), static_cast<int>(bytes.size()));
        // A negative code is taken as 0, because or-ing in -1 would set every language bit.
        languages |= std::max(script->GetLanguageCode(), 0);
    }
    scripts->UpdateSize();
    working.push_back(std::move(scripts));
    m_track.SetXvLanguages(languages);

    voice->Clear();
    voice->Write("Mtxv", 4);
    voice->WriteU32BE(0);
    for (const auto& chunk : working) {
        voice->Write(chunk->GetData(), chunk->GetSize());
    }
    voice->UpdateSize();
    return true;
}

// The table is emptied before parsing, so old scripts are gone even when this returns false. A
// track without "Mtxv" is a valid one with no voice and gives true.
bool KelScoreTrackProcessor::ReadVoiceChunk(KelXvEventTable* table)
{
    if (table == nullptr) {
        return false;
    }
    table->RemoveAll();
    const KelChunkStream* voice = m_track.FindChunk("Mtxv");
    if (voice == nullptr) {
        return true;
    }
    KelScoreTrack::SubChunkList parts;
    if (!KelLoadSubChunks(KelChunkBody(*voice), parts)) {
        return false;
    }
    if (const KelChunkStream* setup = KelScoreTrack::FindChunkInList("Mxvs", 4, parts)) {
        KelSetupItemList items;
        // A setup that cannot be read is passed over and the scripts are still loaded, while
        // unreadable scripts fail the whole read. The first channel item wins.
        if (KelScoreTrack::LoadShortChunks(KelChunkBody(*setup), items)) {
            for (const auto& item : items) {
                if (IsChannelItem(item)) {
                    table->SetXvChannel(item[4]);
                    break;
                }
            }
        }
    }
    if (const KelChunkStream* scripts = KelScoreTrack::FindChunkInList("Mxsc", 4, parts)) {
        std::vector<std::span<const std::uint8_t>> entries;
        if (!KelSplitEntries(KelChunkBody(*scripts), entries)) {
            return false;
        }
        for (const auto& entry : entries) {
            // The first 8 bytes are the id and the size, so an entry of 8 bytes or fewer has no
            // script to keep.
            if (entry.size() <= 8 || std::memcmp(entry.data(), "Msc", 3) != 0) {
                continue;
            }
            auto script = std::make_unique<KelXvScript>();
            script->SetBytes(std::string(entry.begin() + 8, entry.end()));
            // A slot outside 0-63 throws std::invalid_argument.
            table->SetAt(entry[3], std::move(script));
        }
    }
    return true;
}

// Turns the exception for a bad slot number into a message and false. Scripts stored before the
// bad entry stay in the table.
bool KelScoreTrackProcessor::ReadVoiceChunkOnLoad(KelXvEventTable* table)
{
    try {
        return ReadVoiceChunk(table);
    } catch (const std::invalid_argument&) {
        KelMessageBoxId(kMsgIllegalFormat, KelMsgIcon::Error);
        return false;
    }
}

bool KelScoreTrackProcessor::RefreshXvPart(bool redraw)
{
    KelDataRoot* root = Root();
    if (root == nullptr) {
        return false;
    }
    KelXvEventTable& table = KelXvEventTableOf(*root);
    // The end is taken twice. With a flagged XV event ending at 4000, one at 3500 that plays for
    // 2000 gets its flag in the loop below, and the second VoiceEnd then gives 5500.
    const std::int64_t firstEnd = VoiceEnd(m_track, table);
    bool hasXv = false;
    for (KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        const std::int32_t type = event->GetType();
        hasXv = hasXv || type == KelScoreEvent::kXvEvent;
        if ((KelIsNoteType(type) || type == KelScoreEvent::kXvEvent) && event->GetTime() <= firstEnd) {
            event->SetSecondFlag(true);
        }
    }
    if (!m_track.EncodeSequence(0)) {
        return false;
    }
    KelChunkBuffer trackLoop = m_track.GetLoopRecord();
    if (!trackLoop.HasThreeWords()) {
        return false;
    }
    // With no XV event left the channel stays -1 and BuildVoiceChunk returns early; with several,
    // the last event's channel stands.
    table.SetXvChannel(-1);
    for (const KelScoreEvent* event : KelScoreEventsOf(m_track)) {
        if (event->GetType() == KelScoreEvent::kXvEvent) {
            table.SetXvChannel(event->GetChannel());
        }
    }
    const std::int64_t end = VoiceEnd(m_track, table);
    FitLoopEnd(end, trackLoop.GetThirdWord(), true);
    BuildVoiceChunk(&table);
    UpdateContentsType(hasXv);
    if (redraw) {
        return ApplyChartMode(true);
    }
    m_track.UpdatePlayLengthFromLoop();
    return true;
}

// The tag is cleared first, so it never keeps a code from an earlier state. Codes are 0 for J or
// G, 1 for K and 2 for C; only one is stored, and the edition decides which language goes first
// when scripts use several.
void KelScoreTrackProcessor::UpdateContentsType(bool hasVoice)
{
    KelDataRoot* root = Root();
    if (root == nullptr || root->FindPart(KelRootPartId::ContentsInfo) == nullptr) {
        return;
    }
    KelContentsInfo info;
    KelGetContentsInfo(*root, info);
    info.xvTag.Clear();
    if (!hasVoice) {
        KelSetContentsStatusBit(info, 0x04, false);
        KelSetContentsInfo(*root, info);
        return;
    }
    const int languages = m_track.GetXvLanguages();
    const bool j = (languages & (KelXvScript::kLanguageJ | KelXvScript::kLanguageG)) != 0;
    const bool k = (languages & KelXvScript::kLanguageK) != 0;
    const bool c = (languages & KelXvScript::kLanguageC) != 0;
    const std::int32_t edition = KelRegistryOf(root).GetEdition();
    int code = -1;
    bool clearWithout = true;
    if (edition == kKelEditionKorean) {
        // For scripts in both J and C this branch and the next give 0, and the last one gives 2.
        code = k ? 1 : j ? 0 : c ? 2 : -1;
    } else if (edition == kKelEditionArvo || edition == kKelEditionPellinor || edition == kKelEditionZandrel) {
        code = j ? 0 : c ? 2 : k ? 1 : -1;
    } else {
        code = c ? 2 : j ? 0 : k ? 1 : -1;
        // In this branch, finding none of the languages leaves the status bit as it was.
        clearWithout = false;
    }
    if (code != -1) {
        info.xvTag.AppendByte(static_cast<std::uint8_t>(code));
        KelSetContentsStatusBit(info, 0x04, true);
    } else if (clearWithout) {
        KelSetContentsStatusBit(info, 0x04, false);
    }
    KelSetContentsInfo(*root, info);
}
