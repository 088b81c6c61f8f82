// The score track the program makes for XV and audio events, and the tables kept in line with it.
#include "core/accessor/KelDataAccessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelPlayMode.h"
#include "core/KelProgramSink.h"
#include "core/KelUnknownTrack.h"
#include "core/KelViewHint.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelChartTrack.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackService.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kScoreNumber16 = 6;
constexpr int kScoreNumber32 = 7;
constexpr std::int32_t kBoardType32 = 35;
constexpr std::uint32_t kNewScoreItemType = 5;
constexpr int kWaveBank = 125;
// The chart rows of the piano-roll view mode take these colour references in turn, across tracks.
constexpr std::array<std::uint32_t, 9> kRowColors = {0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00,
                                                     0xFFFF00, 0xFF0000, 0xFF00FF, 0x80FFFF};

// Writes the most significant byte first, whatever the byte order of the machine: 42 becomes 00 00
// 00 2A.
void AppendBE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The chunk of an empty score track: the header with zero channel status, and a sequence that holds only
// the volume exclusive of its kind and the end of track.
std::vector<std::uint8_t> NewScoreChunk(int number)
{
    // The number picks the 16- or 32-byte channel status and the matching bytes of the sequence.
    // With 14 sequence bytes, the body is 4 + 16 + 4 + 4 + 14 = 42 bytes for number 6 and 58 for
    // number 7; the eight header bytes make chunks of 50 and 66.
    const bool wide = number == kScoreNumber32;
    std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(wide ? 3 : 2), 0x00, 0x02, 0x02};
    body.insert(body.end(), wide ? 32 : 16, 0x00);
    const std::uint8_t sequence[] = {0x00,
                                     0xF0,
                                     0x07,
                                     0x43,
                                     0x79,
                                     static_cast<std::uint8_t>(wide ? 0x08 : 0x07),
                                     0x7F,
                                     static_cast<std::uint8_t>(wide ? 0x20 : 0x00),
                                     static_cast<std::uint8_t>(wide ? 0x65 : 0x64),
                                     0xF7,
                                     0x00,
                                     0xFF,
                                     0x2F,
                                     0x00};
    body.insert(body.end(), {'M', 't', 's', 'q'});
    // Both lengths are taken from the data itself, so bytes added to the sequence are counted here
    // and in the chunk header without further edits.
    AppendBE32(body, sizeof(sequence));
    body.insert(body.end(), std::begin(sequence), std::end(sequence));

    std::vector<std::uint8_t> chunk = {'M', 'T', 'R', static_cast<std::uint8_t>(number)};
    AppendBE32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

bool IsNoteEvent(const KelScoreEvent& event)
{
    return event.GetType() == KelScoreEvent::kNote || event.GetType() == KelScoreEvent::kVelocityNote;
}

// The contents information of a document that has just got its score track numbered n.
void AddScoreContents(KelDataRoot& root, int number, bool masterTrack, KelTrack& track,
                      const KelScoreTrackService* service)
{
    // The changes are made on a copy, and the root sees them only when KelSetContentsInfo hands
    // the whole record back at the end.
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = number == kScoreNumber32 ? 73 : 68;
    // Older items of this type go first, so that exactly one is left after the new one is pushed.
    std::erase_if(info.dataItems, [](const auto& item) { return item->GetType() == kNewScoreItemType; });
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(kNewScoreItemType);
    item->GetBytes().WriteU32BE(0).WriteU32BE(0).WriteU32BE(1);
    // The service must get the item before the move below, which leaves the local pointer empty.
    if (service) {
        service->KeepContentsItem(track, *item);
    }
    info.dataItems.push_back(std::move(item));
    // Empty flags get a full set of three bytes. Existing ones only have the lowest bit of the
    // first byte set: the {0, 1, 0} of a new document becomes {1, 1, 0}, and the master track byte
    // is not updated.
    if (info.optionFlags.GetSize() == 0) {
        const std::uint8_t flags[3] = {1, 1, static_cast<std::uint8_t>(masterTrack ? 1 : 0)};
        info.optionFlags.Assign(flags, 3);
    } else {
        info.optionFlags.GetData()[0] |= 1;
    }
    KelSetContentsInfo(root, info);
}

} // namespace

int KelDataAccessor::AddScoreTrackForXv()
{
    return AddScoreTrack(false);
}

int KelDataAccessor::AddScoreTrackForAudio()
{
    return AddScoreTrack(false);
}

int KelDataAccessor::AddScoreTrackAndNotify()
{
    return AddScoreTrack(true);
}

// Adds the track, numbers it, fills in its contents record and parses an empty chunk into it. Zero
// does not prove that a track was made: it also comes back when one exists already, the number is
// taken or creation fails. A caller that needs the track has to look it up afterwards, as
// PrepareScoreTrackFor does.
int KelDataAccessor::AddScoreTrack(bool notify)
{
    KelProgramSink* program = Program();
    const bool board32 = m_root.GetEnvironment().GetPlayMode() == kKelPlayModeBoard && program &&
                         program->GetBoardType() == kBoardType32;
    // The number is 7 when play mode is board and the board type matches, or when the root's flag
    // is set; in all other cases it is 6.
    const int number = board32 || m_root.GetTq7Flag() != 0 ? kScoreNumber32 : kScoreNumber16;
    if (HasScoreTrack() || m_root.IsTrackNumberUsed(kKelTrackTypeScore, number)) {
        return 0;
    }

    KelTrack* track = nullptr;
    // Tells the handler who holds the track. Until AddTrackTail has returned, the track is deleted
    // here; after that the root has to remove it. If CreateTrack itself throws, the pointer is
    // still null and the delete does nothing.
    bool added = false;
    try {
        // No number is claimed at creation, because this track needs the particular number chosen
        // above. It is claimed separately once the track is in the list.
        track = m_root.CreateTrack(kKelTrackTypeScore, false);
        KelAccessGuard guard(track, &m_root);
        m_root.AddTrackTail(track, true);
        added = true;
    } catch (...) {
        if (added) {
            m_root.RemoveTrack(track, false);
        } else {
            delete track;
        }
        return 0;
    }
    track->SetProgramMade();
    if (auto* unknown = dynamic_cast<KelUnknownTrack*>(track)) {
        unknown->SetChunkId(kKelChunkIdScore);
    }
    if (m_root.ClaimTrackNumber(kKelTrackTypeScore, number) < 0) {
        m_root.RemoveTrack(track, true);
        return 0;
    }

    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    {
        KelAccessGuard guard(track, &m_root);
        track->SetTypeCode(kKelTrackTypeScore);
        track->SetTrackNumber(number);
        AddScoreContents(m_root, number, FindTrack(kKelTrackTypeMaster) != nullptr, *track, service);
        const std::vector<std::uint8_t> chunk = NewScoreChunk(number);
        if (program && service) {
            const int mode = program->GetLowerLeftViewMode();
            // View mode 1 becomes chart setting 0 and mode 2 becomes setting 2; other modes leave
            // the track's setting alone. This happens before the chunk is parsed.
            if (mode == 1 || mode == 2) {
                service->SetChartSetting(*track, mode == 1 ? 0 : 2);
            }
        }
        // Without the score track's folder the chunk cannot be parsed: the track goes again.
        const int result = service ? service->SetTrackData(*track, chunk) : -1;
        if (result != 0) {
            // The guard is restored by hand, so that it has finished with the track before the
            // root removes it.
            guard.Restore();
            m_root.RemoveTrack(track, true);
            return result;
        }
    }
    if (auto* chart = dynamic_cast<KelChartTrack*>(track)) {
        chart->StackRows();
    }
    // The service cannot be null here: without it the result was -1 and the function has already
    // returned.
    service->RescaleByGain(*track);
    const std::uint32_t context = m_root.GetCurrentContext();
    // The records are cleared after an ordinary addition, but kept while a list undo or redo is
    // the current context.
    if (context != kKelContextListUndo && context != kKelContextListRedo) {
        m_root.Clear(0);
    }
    UpdateTrackViewMode();
    if (program) {
        program->RelayoutLowerPanes();
    }
    if (notify) {
        m_root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &m_root));
    }
    return 0;
}

// Works in two passes: the first gives the chart tracks their view and time unit modes, the second
// colours the score rows and runs only in view mode 2. Without a program or main window nothing
// changes.
void KelDataAccessor::UpdateTrackViewMode()
{
    KelProgramSink* program = Program();
    if (!program || !program->GetMainWindow()) {
        return;
    }
    const int viewMode = program->GetLowerRightViewMode();
    const int unitMode = program->GetTimeUnitMode();
    for (KelTrack* track : m_root.GetTracks()) {
        const std::uint32_t type = track->GetTypeCode();
        if (type != kKelTrackTypeScore && type != kKelTrackTypeAudio && type != kKelTrackTypeMaster &&
            type != kKelTrackTypeAac) {
            continue;
        }
        if (auto* chart = dynamic_cast<KelChartTrack*>(track)) {
            KelAccessGuard guard(track, &m_root);
            // Only mode 2 is passed on as it is; every other view mode reaches the chart as 0.
            chart->SetViewMode(viewMode == 2 ? 2 : 0, unitMode);
        }
    }
    if (viewMode != 2) {
        return;
    }
    // The counter is not reset between tracks. If the first score track has five rows, the second
    // starts with the sixth colour, and the tenth row overall returns to the first, since 9 % 9 is
    // 0.
    std::size_t next = 0;
    for (KelTrack* track : m_root.GetTracks()) {
        auto* lanes = dynamic_cast<KelLaneTrack*>(track);
        if (!lanes || track->GetTypeCode() != kKelTrackTypeScore) {
            continue;
        }
        for (int index = 0; index < lanes->GetRowCount(); ++index) {
            // A missing row uses up no colour, because the counter moves only inside this branch.
            if (KelTrackChartLane* row = lanes->GetRowByIndex(index)) {
                row->SetColor(kRowColors[next++ % kRowColors.size()]);
            }
        }
    }
    program->RebuildTrackBar();
}

// Brings the XV table, its channel and the voice contents in line with the score track. Returns
// false, with nothing changed, unless there is a score track numbered 6 or 7.
bool KelDataAccessor::SyncXvEventTable(bool clear)
{
    KelTrack* score = FindScoreTrack();
    if (!score || (score->GetTrackNumber() != kScoreNumber16 && score->GetTrackNumber() != kScoreNumber32)) {
        return false;
    }
    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    KelXvEventTable& table = KelXvEventTableOf(m_root);
    // A clearing sync reloads the table through the service; with no service it stays empty.
    // Without clear, the entries are kept and only the channel and contents are brought up to
    // date.
    if (clear) {
        table.RemoveAll();
        if (service) {
            service->ReloadVoicePart(*score, table);
        }
    }
    // The first XV event in item order decides the channel; later ones are not looked at.
    int channel = -1;
    for (const KelTrackItem* item : score->GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event && event->GetType() == KelScoreEvent::kXvEvent) {
            channel = event->GetChannel();
            break;
        }
    }
    if (service) {
        service->UpdateVoiceContents(*score, channel >= 0);
    }
    // With no XV event in the track, the channel is left as the table has it.
    if (channel >= 0) {
        table.SetXvChannel(channel);
    }
    UpdateContentsType();
    return true;
}

// Rebuilds the link between notes and waves in a fixed order: load the waves, sort the notes by
// channel state, drop notes whose slot is empty, copy pan settings to the waves, then rebuild the
// audio part. Returns false when the score track is missing or has neither format.
bool KelDataAccessor::SyncAudioWaveTable(bool clear)
{
    KelTrack* score = FindScoreTrack();
    if (!score || (!HasScoreTrackFormat6() && !HasScoreTrackFormat7())) {
        return false;
    }
    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    KelAudioWaveTable& table = KelAudioWaveTableOf(m_root);
    if (clear) {
        table.RemoveAll();
        if (service) {
            service->ReloadWaveData(*score, table);
        }
    }
    table.ClearMarkedChannels();
    std::array<int, 32> bank;
    // Here -1 means that no bank has been chosen on the channel yet.
    bank.fill(-1);
    std::array<bool, 32> waveMode{};
    // Channel index 9 is in wave mode from the start; the others need a bank and a program change
    // first.
    waveMode[9] = true;
    // Notes of empty slots go after the walk: removing one would move the walk's position.
    std::vector<KelScoreEvent*> orphans;
    for (KelTrackItem* item : score->GetItems()) {
        auto* event = dynamic_cast<KelScoreEvent*>(item);
        const int channel = event ? event->GetChannel() : -1;
        // Items that are not score events arrive here as -1. The test also keeps the index inside
        // the two arrays of 32.
        if (channel < 0 || channel > 31) {
            continue;
        }
        const auto at = static_cast<std::size_t>(channel);
        if (event->GetType() == KelScoreEvent::kControlChange) {
            if (event->GetControlNumber() == 0) {
                bank[at] = event->GetControlValue();
            }
        } else if (event->GetType() == KelScoreEvent::kProgramChange) {
            // A bank takes effect only at the next program change. Control 0 with value 125
            // followed by a program change turns wave mode on, and any other bank turns it off; a
            // program change with no bank before it leaves the mode as it was.
            if (bank[at] != -1) {
                waveMode[at] = bank[at] == kWaveBank;
            }
        } else if (IsNoteEvent(*event)) {
            const int note = event->GetNoteNumber();
            // Notes 13 to 91 mark the channel even in wave mode, so only notes such as 12 or 92 go
            // on to the slot lookup.
            if (!waveMode[at] || (note >= 13 && note <= 91)) {
                table.AddMarkedChannel(channel);
                continue;
            }
            const int slot = event->GetWaveIndex();
            // An index outside the table is passed over: the note stays and its channel is neither
            // marked nor added.
            if (slot < 0 || slot >= KelAudioWaveTable::kSlotCount) {
                continue;
            }
            // The note keeps its own duration: the wave's length is what the player stops at, so a
            // note held longer or shorter than its wave stays as the user made it.
            if (table.GetAt(slot) == nullptr) {
                orphans.push_back(event);
            } else {
                event->SetWaveNote(true);
                table.AddAudioChannel(channel);
            }
        }
    }
    for (KelScoreEvent* orphan : orphans) {
        score->RemoveItem(orphan, true);
    }
    // Runs after the waves are loaded, since the pan values are stored on them. If two exclusives
    // name the same slot, the later one wins.
    for (const KelTrackItem* item : score->GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        std::int32_t slot = -1;
        std::int32_t panMode = 0;
        std::int32_t panValue = 0;
        if (event && event->GetType() == KelScoreEvent::kExclusive &&
            event->GetExclusiveParams(slot, panMode, panValue) && slot >= 0 &&
            slot < KelAudioWaveTable::kSlotCount) {
            if (KelAudioWave* wave = table.GetAt(slot)) {
                wave->SetPanMode(panMode);
                wave->SetPanValue(panValue);
            }
        }
    }
    if (service) {
        service->RebuildAudioPart(*score);
    }
    UpdateContentsType();
    return true;
}
