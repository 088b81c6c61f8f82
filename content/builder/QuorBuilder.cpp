/*
 * Assembles the finished content file from a document. SetOptions takes the settings and a working
 * copy of the contents info; Build then locks the document, renders bitmap text and gathers the
 * chunks into one slot per kind. Tracks come first, then the contents info and, for targets from 3
 * up, the optional data, since both are built from what the slots already hold. The slots are
 * finally joined under one file chunk and the CRC is written. Call SetOptions before each Build,
 * because building changes the working contents info.
 */
#include "content/builder/QuorBuilder.h"

#include "content/builder/KelMarChunk.h"
#include "content/builder/QuorBitmapTextPass.h"
#include "content/builder/QuorGraphicsTrackChunk.h"
#include "content/builder/QuorInfoChunks.h"
#include "content/builder/QuorTextConvert.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelPlayMode.h"
#include "core/KelTrack.h"
#include "core/KelUnknownTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsTrack.h"
#include "platform/KelCodePage.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacDataList.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <mutex>
#include <stdexcept>

namespace {

// The list may hold more entries, but the builder works with the first one alone.
KelAacData* AacDataOf(const KelDataRoot& root)
{
    KelAacDataList* list = KelFindAacDataList(root);
    return list == nullptr ? nullptr : list->GetAt(0);
}

// The pointer leads into the track itself, so re-encoding the track may change what it shows. Null
// means a track type that keeps no chunk bytes, which differs from an empty vector.
const std::vector<std::uint8_t>* KeptBytes(const KelTrack& track)
{
    const auto* kept = dynamic_cast<const KelUnknownTrack*>(&track);
    return kept == nullptr ? nullptr : &kept->GetChunkData();
}

// Score data as the accessor answers it; a score-type track that the score model does not hold keeps
// its chunk as plain bytes and counts when it has any.
bool HasScoreOrAacData(KelDataRoot& root)
{
    if (KelDataAccessor(root).HasScoreOrAacData()) {
        return true;
    }
    for (KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() == kKelTrackTypeScore && KelFindScoreTrackQuery(track) == nullptr) {
            const auto* bytes = KeptBytes(*track);
            if (bytes != nullptr && !bytes->empty()) {
                return true;
            }
        }
    }
    return false;
}

bool HasTrackOfType(const KelDataRoot& root, std::uint32_t type)
{
    return root.FindTrackOfType(type) != nullptr;
}

bool HasScoreTrackNumbered(const KelDataRoot& root, int number)
{
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() == kKelTrackTypeScore && track->GetTrackNumber() == number) {
            return true;
        }
    }
    return false;
}

// The low nibble becomes `nibble` unless the type already is 0x40 or 0x50 with it; ARVO takes 0x40 | it.
void SetLowNibble(KelContentsInfo& info, std::int32_t nibble)
{
    if (KelGetCurrentEdition() == kKelEditionArvo) {
        info.contentsType = 0x40 | nibble;
    } else if (info.contentsType != (0x40 | nibble) && info.contentsType != (0x50 | nibble)) {
        // The high nibble survives: 0x13 with nibble 9 becomes 0x19, while 0x59 is left alone by
        // the test above.
        info.contentsType = (info.contentsType & 0xF0) | nibble;
    }
}

// The processor's stream-audio rebuild makes the audio table's overlap count, peak data rate and
// same-channel flag that the Generate checks read after a build, and puts the wave channels' bank and
// program events in place before the sequence is encoded.
void RebuildStreamAudioPart(KelScoreTrack& track)
{
    // Only the tracks numbered 6 and 7 carry stream audio.
    if (track.GetTrackNumber() == 6 || track.GetTrackNumber() == 7) {
        KelScoreTrackProcessor(track).RebuildAudioPart(false);
    }
}

bool Allows(std::uint32_t filter, int bit)
{
    // A filter of 0 lets everything through. Otherwise bit 0 stands for graphics, 1 for audio, 2
    // for score and 3 for master, so 5 builds graphics and score.
    return filter == 0 || (filter & (1u << bit)) != 0;
}

} // namespace

// Fits the contents type to what the document really holds. Score tracks without score or AAC data
// count as having no music, so the data items, the first option text and the tag tied to them are
// dropped as well. The changes go to the info passed in, so a caller that wants the document
// unchanged passes a copy.
void AdjustContentsInfoForBuild(KelDataRoot& root, KelContentsInfo& info)
{
    const bool manyPictures = root.GetLimitFlag() != 0;
    if (HasTrackOfType(root, kKelTrackTypeScore) && !HasScoreOrAacData(root)) {
        // The order decides: track 7 together with the limit flag wins over an audio track, and 2
        // is left for neither.
        if (HasScoreTrackNumbered(root, 7) && manyPictures) {
            SetLowNibble(info, 9);
        } else if (HasTrackOfType(root, kKelTrackTypeAudio)) {
            SetLowNibble(info, 1);
        } else {
            SetLowNibble(info, 2);
        }
        info.RemoveAllDataItems();
        info.optionTexts[0].clear();
        const std::uint8_t flags[3] = {0, 1, 0};
        info.optionFlags.Assign(flags, 3);
        info.xvTag.Clear();
    } else if (!HasTrackOfType(root, kKelTrackTypeScore) && manyPictures) {
        SetLowNibble(info, 9);
    }
}

void QuorBuilder::SetOptions(const QuorBuildOptions& options)
{
    m_root = options.root;
    m_filter = options.trackFilter;
    m_target = options.target;
    m_displaySize = options.displaySizeFlag != 0;
    m_override = options.overrideFlag != 0;
    m_overrideClass = options.overrideClass;
    m_overrideCode = options.overrideCodeType;
    m_graphicsOff = options.graphicsOff != 0;
    m_devContentsClass = options.devContentsClass != 0;
    m_edition = KelGetCurrentEdition();
    m_playMode = KelGetCurrentPlayMode();
    m_language = QuorLanguageValue(m_edition, KelGetSystemCodePage());
    // The sequence flag and the longest length are results gathered over the tracks, so they
    // restart here and not in Build.
    m_sequenceFlag = 1;
    m_longest = 0;
    if (m_root == nullptr) {
        return;
    }
    m_timingCompensation = m_root->GetFirstTimingFlag() != 0;
    m_wipeStepCompensation = m_root->GetSecondTimingFlag() != 0;
    KelGetContentsInfo(*m_root, m_info);
    AdjustContentsInfoForBuild(*m_root, m_info);
    // The override comes after the adjustment, so its class and code type have the last word.
    if (m_override) {
        m_info.contentsClass = m_overrideClass;
        m_info.codeType = m_overrideCode;
    }
}

bool QuorBuilder::Build()
{
    if (m_root == nullptr) {
        return false;
    }
    // The load monitor's worker reads the graphics tracks under this lock.
    std::lock_guard guard(m_root->GetLock());
    // Chunks of an earlier build would otherwise be joined into this file, as adding to a slot
    // does not empty it.
    for (QuorChunkList& slot : m_slots) {
        slot.clear();
    }
    m_file.clear();
    // Undone on every way out, a thrown one included.
    QuorBitmapTextPass pass(*m_root);
    // The pass is declared after the guard and so is destroyed before it: the temporary bitmaps
    // are removed while the lock is still held.
    try {
        if (!pass.Run(m_error)) {
            return false;
        }
        return BuildLocked();
    } catch (int) {
        // A byte buffer out of memory: no file.
        m_file.clear();
        return false;
    } catch (const std::bad_alloc&) {
        m_file.clear();
        return false;
    } catch (const std::invalid_argument&) {
        // A score event naming a voice script or audio item outside its table.
        m_error = "A score track names a voice script or audio item the document does not hold.";
        m_file.clear();
        return false;
    }
}

bool QuorBuilder::BuildLocked()
{
    // Of the Unicode code types UTF-8 alone can be built. The refusal comes before the tracks are
    // encoded.
    if (QuorIsUnicodeCodeType(m_info.codeType) && m_info.codeType != kQuorCodeTypeUtf8) {
        m_error = KelLoadString(25045);
        return false;
    }
    // The contents info reads the first score and graphics chunks from the slots, so the tracks
    // must be collected before it, although its own slot comes earlier in the file.
    if (!CollectTrackChunks() || !BuildCnti()) {
        return false;
    }
    if (m_target >= 3) {
        if (!BuildOpda()) {
            return false;
        }
        // The optional data contains the AAC offset, and that offset depends on the size of the
        // optional data. The first build supplies the size, the second writes the real offset; the
        // offset takes four bytes whatever its value, so it does not move the audio.
        if (UpdateAacOffset()) {
            m_slots[kSlotOpda].clear();
            if (!BuildOpda()) {
                return false;
            }
        }
    }
    QuorChunkList file;
    const QuorChunkId mmmd = QuorChunkId::FromTag("MMMD");
    // The slot order is the order in the file, and UpdateAacOffset relies on it. The CRC comes
    // last because it needs the joined bytes, and the empty test must precede front().
    if (!ConcatChunks(
            file, &mmmd,
            {&m_slots[0], &m_slots[1], &m_slots[2], &m_slots[3], &m_slots[4], &m_slots[5], &m_slots[6]}) ||
        file.empty() || !QuorWriteCrc(file.front())) {
        return false;
    }
    m_file = std::move(file.front());
    return true;
}

// Fills the slots from the AAC data and the tracks. A failing graphics track stops the build,
// whereas the results of the other additions are ignored, so a track without bytes is simply left
// out.
bool QuorBuilder::CollectTrackChunks()
{
    KelAacData* aac = AacDataOf(*m_root);
    m_hasAac = false;
    if (aac != nullptr) {
        KelMarChunk mar;
        mar.SetAacData(aac);
        std::uint32_t length = 0;
        if (const std::uint8_t* body = mar.Build(length); body != nullptr) {
            AddChunk(body, length, kSlotMar);
        }
        // Set even when the AAC data holds no bytes and no chunk was added; CollectScoreTrack
        // reads it, so this has to come before the track loop.
        m_hasAac = true;
    }
    // Tracks 6 and 7 without score or AAC data leave the master track nothing to accompany.
    // FillSources reports the same condition as masterLeftOut, so the two must change together.
    const bool dropMaster = (HasScoreTrackNumbered(*m_root, 6) || HasScoreTrackNumbered(*m_root, 7)) &&
                            !HasScoreOrAacData(*m_root);
    for (KelTrack* track : m_root->GetTracks()) {
        switch (track->GetTypeCode()) {
        case kKelTrackTypeGraphics:
            if (!m_graphicsOff && Allows(m_filter, 0)) {
                const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(track);
                if (graphics != nullptr && !BuildGraphicsTrack(*graphics)) {
                    return false;
                }
            }
            break;
        case kKelTrackTypeMaster:
            if (Allows(m_filter, 3) && !dropMaster) {
                AddTrackChunk(kSlotMaster, *track);
            }
            break;
        case kKelTrackTypeScore:
            if (auto* score = dynamic_cast<KelScoreTrack*>(track)) {
                CollectScoreTrack(*score);
            } else if (Allows(m_filter, 2)) {
                // A score-type track the score model does not hold: its kept bytes as they are.
                AddTrackChunk(kSlotScore, *track);
            }
            break;
        case kKelTrackTypeAudio:
            if (Allows(m_filter, 1)) {
                AddTrackChunk(kSlotAudio, *track);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Encodes one score track and adds its chunk. The audio rebuild, the encoding, the stretch to the
// AAC length and the setup chunk must all be done before the bytes are copied into the slot.
void QuorBuilder::CollectScoreTrack(KelScoreTrack& track)
{
    RebuildStreamAudioPart(track);
    const std::int32_t msPerTick = track.GetDurationTimeBase();
    // Guards the division below; without a positive tick length the items keep their values.
    if (msPerTick > 0) {
        // The start delay becomes whole ticks, rounded down: 50 ms at 4 ms per tick gives 12.
        const auto delayTicks =
            static_cast<std::uint32_t>(track.GetStartDelay()) / static_cast<std::uint32_t>(msPerTick);
        for (const auto& item : m_info.dataItems) {
            if (item->GetType() == 5 && item->HasThreeWords()) {
                // The third word is moved on by the delay in the working info, and the move adds
                // up. A second build on the same info would shift it again; SetOptions reloads it.
                item->SetThirdWord(item->GetThirdWord() + delayTicks);
            }
        }
    }
    track.Encode();
    KelAacDataList* list = KelFindAacDataList(*m_root);
    // The AAC data comes from the list, so a non-null aac also proves that list is not null below.
    const KelAacData* aac = m_hasAac ? AacDataOf(*m_root) : nullptr;
    if (aac != nullptr && msPerTick > 0) {
        // The sequence lasts at least as long as the AAC audio that plays beside it.
        list->SetTimebase(static_cast<std::uint32_t>(msPerTick));
        // The play length is passed in ticks: 10000 ms at 4 ms per tick asks for 2500.
        track.EncodeSequence(aac->GetPlayLength() / static_cast<std::uint32_t>(msPerTick));
    }
    if (Allows(m_filter, 2)) {
        KelScoreTrackProcessor(track).UpdateSetupChunk();
        // With AAC data the track is added even if the rebuild reports nothing.
        if (track.RebuildTrackData(false) || m_hasAac) {
            AddTrackChunk(kSlotScore, track);
        }
    }
    // AddTrackChunk has already copied the bytes into the slot, so encoding again changes the
    // track and not the file.
    if (aac != nullptr) {
        // The document keeps its own encoding, without the AAC length.
        track.EncodeSequence(0);
    }
}

// Wraps a track's kept bytes in a fresh chunk header and appends the result to a slot. False means
// there was nothing to add or the joining failed.
bool QuorBuilder::AddTrackChunk(int slot, const KelTrack& track)
{
    const std::vector<std::uint8_t>* kept = KeptBytes(track);
    if (kept == nullptr || kept->empty()) {
        return false;
    }
    // The score track keeps its whole chunk, header included; every other track keeps the body.
    std::span<const std::uint8_t> body(*kept);
    if (dynamic_cast<const KelScoreTrack*>(&track) != nullptr) {
        if (body.size() < 8) {
            return false;
        }
        // The old header is cut off because a new one is written, and the size field is limited to
        // the bytes present: 100 kept bytes that claim a size of 200 yield 92.
        body = body.subspan(8, std::min<std::size_t>(QuorReadU32(body.data() + 4), body.size() - 8));
        if (body.empty()) {
            return false;
        }
    }
    const std::uint8_t number = static_cast<std::uint8_t>(track.GetTrackNumber());
    QuorChunkId id;
    if (track.GetTypeCode() == kKelTrackTypeMaster) {
        id = QuorChunkId::FromTag("MSTR");
        id.bytes[3] |= number;
    } else {
        // The upper three bytes of the code form the tag and the lowest is replaced by the track
        // number, so 0x4D545200 with track 5 becomes 4D 54 52 05.
        const std::uint32_t code = track.GetChunkId();
        id.bytes = {static_cast<std::uint8_t>(code >> 24), static_cast<std::uint8_t>(code >> 16),
                    static_cast<std::uint8_t>(code >> 8), number};
    }
    QuorChunkList source{QuorChunkBlock(body.begin(), body.end())};
    return ConcatChunks(m_slots[static_cast<std::size_t>(slot)], &id, {&source});
}

bool QuorBuilder::AddChunk(const std::uint8_t* bytes, std::size_t length, int slot)
{
    // Build hands over null for a chunk it could not make, and an empty body gets no chunk either.
    if (bytes == nullptr || length == 0) {
        return false;
    }
    QuorChunkList source{QuorChunkBlock(bytes, bytes + length)};
    const QuorChunkId id = QuorChunkId::FromPrefix("MAR", 0);
    return ConcatChunks(m_slots[static_cast<std::size_t>(slot)], &id, {&source});
}

// Stores where the first AAC byte will lie in the file. The 8 is the header of the enclosing
// chunk, followed by the slots ahead of the audio and the audio chunk's own header: slots of 1000
// bytes give 8 + 1000 + 23 = 1031. True tells the caller to rebuild the optional data.
bool QuorBuilder::UpdateAacOffset()
{
    KelAacData* aac = AacDataOf(*m_root);
    if (aac == nullptr) {
        return false;
    }
    std::size_t size = 8;
    for (int slot = kSlotCnti; slot <= kSlotMaster; ++slot) {
        for (const QuorChunkBlock& block : m_slots[static_cast<std::size_t>(slot)]) {
            size += block.size();
        }
    }
    size += aac->HasBytes() ? KelMarChunk::kHeaderSize : 0;
    aac->SetFileOffset(static_cast<std::uint32_t>(size));
    return true;
}

void QuorBuilder::FillSources(QuorInfoSources& s) const
{
    s.edition = m_edition;
    s.target = m_target;
    s.playMode = m_playMode;
    s.language = m_language;
    s.graphicsOff = m_graphicsOff;
    s.devContentsClass = m_devContentsClass;
    const KelAacData* aac = AacDataOf(*m_root);
    // Data without bytes is passed on as null, so the chunk writers need to test one thing.
    s.aac = aac != nullptr && aac->HasBytes() ? aac : nullptr;
    if (const KelAacDataList* list = KelFindAacDataList(*m_root)) {
        // CollectScoreTrack sets this time base on the list, another reason to collect the tracks
        // before filling the sources.
        s.aacMsPerTick = list->GetTimebase();
    }
    s.hasMasterTrack = HasTrackOfType(*m_root, kKelTrackTypeMaster);
    s.masterLeftOut = (HasScoreTrackNumbered(*m_root, 6) || HasScoreTrackNumbered(*m_root, 7)) &&
                      !HasScoreOrAacData(*m_root);
    // The A0 tag covers the first score chunk of a track numbered 5 to 7 that holds data.
    for (const KelTrack* track : m_root->GetTracks()) {
        if (track->GetTypeCode() == kKelTrackTypeScore) {
            const int number = track->GetTrackNumber();
            if (number >= 5 && number <= 7 && !m_slots[kSlotScore].empty()) {
                s.firstScoreChunk = m_slots[kSlotScore].front();
            }
            // The search ends at the first score track whatever its number, so a track 5 to 7
            // behind one with another number does not count.
            break;
        }
    }
    if (!m_slots[kSlotGraphics].empty()) {
        s.firstGraphicsChunk = m_slots[kSlotGraphics].front();
    }
}

// Copies back to the document those of the first two option texts that the body builder changed.
// The comparison matters because the working info may differ for other reasons: a text emptied by
// AdjustContentsInfoForBuild is already empty in before and so is not emptied in the document.
void QuorBuilder::StoreTags(const std::array<std::string, 3>& before)
{
    KelContentsInfo& document = KelContentsInfoOf(*m_root);
    for (std::size_t i = 0; i < 2; ++i) {
        if (m_info.optionTexts[i] != before[i]) {
            document.optionTexts[i] = m_info.optionTexts[i];
        }
    }
}

bool QuorBuilder::BuildCnti()
{
    QuorInfoSources sources;
    FillSources(sources);
    // Taken before the body is built, as the builder may rewrite the texts in m_info.
    const std::array<std::string, 3> before = m_info.optionTexts;
    QuorChunkList body{BuildCntiBody(m_info, sources)};
    StoreTags(before);
    const QuorChunkId id = QuorChunkId::FromTag("CNTI");
    return ConcatChunks(m_slots[kSlotCnti], &id, {&body});
}

bool QuorBuilder::BuildOpda()
{
    QuorInfoSources sources;
    FillSources(sources);
    const std::array<std::string, 3> before = m_info.optionTexts;
    std::vector<std::uint8_t> bytes = BuildOpdaBody(m_info, sources);
    StoreTags(before);
    // No optional data is a valid result: the slot stays empty and the build goes on.
    if (bytes.empty()) {
        return true;
    }
    QuorChunkList body{std::move(bytes)};
    const QuorChunkId id = QuorChunkId::FromTag("OPDA");
    return ConcatChunks(m_slots[kSlotOpda], &id, {&body});
}

// Translates the builder's settings into the form the chunk writer takes, builds one graphics
// chunk and keeps its results for the next track.
bool QuorBuilder::BuildGraphicsTrack(const KelGraphicsTrack& track)
{
    QuorGraphicsTrackBuild build;
    build.edition = m_edition;
    if (m_override) {
        build.overrideCodeType = m_overrideCode;
    }
    build.header.displaySizeFlag = m_displaySize;
    build.header.contentsCodeType = m_info.codeType;
    build.header.languageByte = QuorLanguageByte(m_language);
    build.header.regionByte = QuorRegionByte(m_edition);
    build.timingCompensation = m_timingCompensation;
    build.wipeStepCompensation = m_wipeStepCompensation;
    const KelRectSubObject& origin = m_info.originDesignation;
    const KelGraphicsTrackInfo& info = track.GetTrackInfo();
    // A window is passed on when the enabled origin differs from the plain area. Flags 0 with 0,
    // 0, 240, 320 on a 240 by 320 area says nothing new and is left out.
    if (origin.enabled != 0 && (origin.flags != 0 || origin.left != 0 || origin.top != 0 ||
                                origin.right != info.areaWidth || origin.bottom != info.areaHeight)) {
        build.window = QuorDisplayWindow{static_cast<std::uint32_t>(origin.flags), origin.left, origin.top,
                                         origin.right, origin.bottom};
    }
    build.glyphs = QuorFontGlyphs(track.GetFont());
    // The longest length so far goes in and comes back after the build, so the value runs on from
    // track to track. The sequence flag does not: the last track built decides it.
    build.longestTicks = m_longest;
    if (!BuildGraphicsTrackChunk(track, build, m_slots[kSlotGraphics])) {
        m_error = build.error;
        return false;
    }
    m_sequenceFlag = build.sequenceFlag ? 1 : 0;
    m_longest = build.longestTicks;
    return true;
}
