#pragma once
// Turns a document into the bytes of a QUOR content file in memory. One builder serves one build: the
// caller fills the options, SetOptions copies them with the document's contents information, Build puts
// the seven chunk slots together ("CNTI", "OPDA", "MTR"+n, "ATR"+n, "GTR"+n, "MSTR", "MAR"+0) and closes
// the file with its CRC. The only lasting changes to the document are the integrity tags of its
// contents information and the AAC data's file offset and time base.

#include "content/builder/QuorChunks.h"
#include "content/info/KelContentsInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KelDataRoot;
class KelGraphicsTrack;
class KelScoreTrack;
class KelTrack;

struct QuorBuildOptions {
    KelDataRoot* root = nullptr;
    std::int32_t target = 7;              // 3, 5 or 7; 2 puts the option fields into "CNTI"
    std::uint8_t displaySizeFlag = 0;     // "RS" in the graphics headers
    std::uint32_t trackFilter = 0;        // 0 all; bit 0 graphics, 1 audio, 2 score, 3 master
    std::uint8_t overrideFlag = 0;
    std::uint8_t overrideClass = 0;
    std::uint8_t overrideCodeType = 0;
    std::uint8_t graphicsOff = 0;
    std::uint8_t devContentsClass = 0;    // the tool setting DevContentsClass is 1
    // Out.
    std::string errorText;
    std::uint8_t sequenceFlag = 1;
    std::uint32_t longestSequence = 0;
};

enum QuorSlot : int { kSlotCnti, kSlotOpda, kSlotScore, kSlotAudio, kSlotGraphics, kSlotMaster, kSlotMar, kSlotCount };

// The contents type of a document that has no sound data to carry.
void AdjustContentsInfoForBuild(KelDataRoot& root, KelContentsInfo& info);

class QuorBuilder {
public:
    QuorBuilder() = default;
    QuorBuilder(const QuorBuilder&) = delete;
    QuorBuilder& operator=(const QuorBuilder&) = delete;

    void SetOptions(const QuorBuildOptions& options);
    bool Build();

    // The finished file; empty until Build succeeds.
    const std::vector<std::uint8_t>& GetFile() const { return m_file; }
    std::vector<std::uint8_t> TakeFile() { return std::move(m_file); }
    const std::string& GetErrorText() const { return m_error; }
    std::uint8_t GetSequenceFlag() const { return m_sequenceFlag; }
    std::uint32_t GetLongestSequence() const { return m_longest; }

    bool CollectTrackChunks();
    bool AddTrackChunk(int slot, const KelTrack& track);
    bool AddChunk(const std::uint8_t* bytes, std::size_t length, int slot);
    bool UpdateAacOffset();
    bool BuildCnti();
    bool BuildOpda();
    bool BuildGraphicsTrack(const KelGraphicsTrack& track);

private:
    bool BuildLocked();
    // Start delay into the kind-5 items, the sequence encoded (for as long as the AAC audio when there
    // is some), the setup chunk and the chunk rebuilt, then written into its slot.
    void CollectScoreTrack(KelScoreTrack& track);
    void FillSources(struct QuorInfoSources& sources) const;
    void StoreTags(const std::array<std::string, 3>& before);

    KelDataRoot* m_root = nullptr;
    std::uint32_t m_filter = 0;
    std::int32_t m_target = 7;
    bool m_displaySize = false;
    bool m_override = false;
    std::uint8_t m_overrideClass = 0;
    std::uint8_t m_overrideCode = 0;
    bool m_graphicsOff = false;
    bool m_devContentsClass = false;
    bool m_timingCompensation = false;
    bool m_wipeStepCompensation = false;
    std::uint8_t m_language = 1;
    std::int32_t m_edition = 16;
    std::int32_t m_playMode = 0;
    bool m_hasAac = false;
    KelContentsInfo m_info;
    std::array<QuorChunkList, kSlotCount> m_slots;
    std::vector<std::uint8_t> m_file;
    std::string m_error;
    std::uint8_t m_sequenceFlag = 1;
    std::uint32_t m_longest = 0;
};
