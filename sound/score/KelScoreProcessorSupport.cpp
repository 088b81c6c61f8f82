// The helpers the processor's operations share.
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "sound/score/KelScoreViewHost.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelTrackIterator.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/score/KelScoreChunkBytes.h"

// `bit` is a mask, not a bit number, and the document must hold at least one flag byte for
// anything to change.
void KelSetContentsStatusBit(KelContentsInfo& info, std::uint8_t bit, bool on)
{
    if (info.optionFlags.GetSize() == 0) {
        return;
    }
    std::uint8_t& first = info.optionFlags.GetData()[0];
    // Clearing 0x02 in 0x06 leaves 0x04. The operands are widened to int here, so the cast cuts
    // the result back to the one byte.
    first = static_cast<std::uint8_t>(on ? (first | bit) : (first & ~bit));
}

// The views point into `body`, which must outlive `out`. An empty body succeeds with an empty
// list.
bool KelSplitEntries(std::span<const std::uint8_t> body, std::vector<std::span<const std::uint8_t>>& out)
{
    out.clear();
    std::size_t at = 0;
    while (at < body.size()) {
        // Comparing what is left, rather than adding to `at`, cannot overflow because `at` never
        // passes the end.
        if (body.size() - at < 8) {
            out.clear();
            return false;
        }
        // The sum is made in 64 bits: a size field of 0xFFFFFFFF would wrap to 7 in 32 bits and
        // pass the check below.
        const std::uint64_t size = 8 + std::uint64_t{KelReadBE32(body.data() + at + 4)};
        if (size > body.size() - at) {
            out.clear();
            return false;
        }
        out.push_back(body.subspan(at, static_cast<std::size_t>(size)));
        at += static_cast<std::size_t>(size);
    }
    return true;
}

// All entries are split and checked before the first copy is made, so a broken body leaves `out`
// empty rather than half filled.
bool KelLoadSubChunks(std::span<const std::uint8_t> body, KelScoreTrack::SubChunkList& out)
{
    out.clear();
    std::vector<std::span<const std::uint8_t>> entries;
    if (!KelSplitEntries(body, entries)) {
        return false;
    }
    for (const auto& entry : entries) {
        auto chunk = std::make_unique<KelChunkStream>();
        chunk->Assign(entry.data(), static_cast<int>(entry.size()));
        out.push_back(std::move(chunk));
    }
    return true;
}

// The document-wide answers are the data accessor's.
bool KelIsAudioSlotUsed(const KelDataRoot& root, int slot)
{
    // The accessor is built on a mutable root, hence the cast in these three questions.
    return KelDataAccessor(const_cast<KelDataRoot&>(root)).IsAudioDataUsed(slot);
}

bool KelIsXvSlotUsed(const KelDataRoot& root, int slot)
{
    return KelDataAccessor(const_cast<KelDataRoot&>(root)).IsXvScriptUsed(slot);
}

bool KelHasScoreTrackForNewXvEvent(const KelDataRoot& root)
{
    return KelDataAccessor(const_cast<KelDataRoot&>(root)).GetScoreTrackForNewXvEvent() != nullptr;
}

KelDataRoot* KelScoreTrackProcessor::Root() const
{
    return m_track.GetDataRoot();
}

bool KelScoreTrackProcessor::HasTrack6() const
{
    KelDataRoot* root = Root();
    return root != nullptr && KelDataAccessor(*root).HasScoreTrackFormat6();
}

bool KelScoreTrackProcessor::HasTrack7() const
{
    KelDataRoot* root = Root();
    return root != nullptr && KelDataAccessor(*root).HasScoreTrackFormat7();
}

// Ticks times the time base: a second word of 10 at 20 ms gives 200. The start delay is not
// included, unlike in LoopRange, and a negative time base counts as 0.
std::int64_t KelScoreTrackProcessor::LoopStartMs() const
{
    const KelDataRoot* root = Root();
    if (root == nullptr || root->FindPart(KelRootPartId::ContentsInfo) == nullptr) {
        return 0;
    }
    KelChunkBuffer* chunk = KelFindContentsChunk(*root);
    if (chunk == nullptr) {
        return 0;
    }
    return std::int64_t{chunk->GetSecondWord()} * std::max(m_track.GetDurationTimeBase(), 0);
}

// Returns false with the track untouched when there is no program sink or main window.
bool KelScoreTrackProcessor::ApplyChartMode(bool rebuildTrackBar)
{
    const KelModelRegistry& registry = KelRegistryOf(Root());
    KelProgramSink* program = registry.GetProgramSink();
    if (program == nullptr || program->GetMainWindow() == nullptr) {
        return false;
    }
    const KelScoreViewHost* host = registry.GetScoreViewHost();
    // Only chart mode 2 is passed on; another mode, or no view host, becomes 0.
    const int mode = host != nullptr && host->GetChartMode() == 2 ? 2 : 0;
    m_track.SetViewMode(mode, host != nullptr ? host->GetChartTimeMode() : 0);
    if (rebuildTrackBar && mode == 2) {
        program->RebuildTrackBar();
    }
    return true;
}

// The mode is set before the panes are repainted, so they draw the new one. A missing view host is
// still a success.
bool KelScoreTrackProcessor::UpdateChartViews()
{
    if (!ApplyChartMode(true)) {
        return false;
    }
    if (KelScoreViewHost* host = KelRegistryOf(Root()).GetScoreViewHost()) {
        host->RepaintLowerPanes();
    }
    return true;
}

KelChunkStream& KelScoreTrackProcessor::EnsureSetupChunk()
{
    if (KelChunkStream* setup = m_track.FindChunk("Mtsu")) {
        return *setup;
    }
    auto& list = m_track.GetSubChunks();
    auto setup = std::make_unique<KelChunkStream>();
    setup->Write("Mtsu", 4);
    setup->WriteU32BE(0);
    KelChunkStream* sequence = m_track.FindChunk("Mtsq");
    // The new chunk goes right before "Mtsq". Without a sequence no entry matches and it is
    // appended at the end.
    auto at = std::find_if(list.begin(), list.end(), [sequence](const auto& c) { return c.get() == sequence; });
    return **list.insert(at, std::move(setup));
}

// The walk does not stop at the first later item, so it finds the event even if the list is not in
// time order.
KelTrack::ItemPosition KelFirstSoundAtZero(KelScoreTrack& track)
{
    for (auto it = track.GetItemHeadPosition(); it != track.GetItemEndPosition(); ++it) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(*it);
        if ((*it)->GetTime() == 0 && event != nullptr &&
            (KelIsNoteType(event->GetType()) || event->GetType() == KelScoreEvent::kXvEvent)) {
            return it;
        }
    }
    return track.GetItemEndPosition();
}

// Only the loop's third word changes. It counts ticks without the start delay, so the delay is
// taken off `endMs` first.
void KelScoreTrackProcessor::FitLoopEnd(std::int64_t endMs, std::uint32_t trackEnd, bool capToTrack)
{
    KelDataRoot* root = Root();
    const std::int32_t durationBase = m_track.GetDurationTimeBase();
    std::int64_t endTicks = 0;
    if (durationBase > 0) {
        // Each time is cut to whole ticks before subtracting, as the encoder does: with a base of
        // 20, an end of 105 and a delay of 30 give 5 - 1 = 4, where 75 / 20 would give 3.
        endTicks = std::max<std::int64_t>(endMs / durationBase - m_track.GetStartDelay() / durationBase, 0);
    }
    KelChunkBuffer* loop = root != nullptr && root->FindPart(KelRootPartId::ContentsInfo) != nullptr
                               ? KelFindContentsChunk(*root)
                               : nullptr;
    if (loop == nullptr || !loop->HasThreeWords()) {
        return;
    }
    // Capping comes before growing, so the needed end wins: a third word of 900 with `trackEnd`
    // 500 and `endTicks` 600 drops to 500, then rises to 600.
    if (capToTrack && loop->GetThirdWord() > trackEnd) {
        loop->SetThirdWord(trackEnd);
    }
    if (std::int64_t{loop->GetThirdWord()} < endTicks) {
        loop->SetThirdWord(static_cast<std::uint32_t>(std::min<std::int64_t>(endTicks, UINT32_MAX)));
    }
}
