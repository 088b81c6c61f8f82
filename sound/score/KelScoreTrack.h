#pragma once
// The document's score track (type 0x10000, chunk "MTR" and the track number): a QUOR score chunk taken
// apart into its header, its sub-chunks (each kept whole) and, for the tracks numbered 5 to 7, editable
// score events; encoded and put back together before the content is built, and saved as "STRK". The
// sequence data is held plain in memory: a format-1 "Mtsq" is decompressed once when it comes in and
// compressed again only where edition 34 writes it.
//
// One chart row per channel (4, 16 or 32 by format type) of the chart mode's kind.

#include "core/KelChunkBuffer.h"
#include "core/KelChunkStream.h"
#include "sound/KelChartTrack.h"
#include "sound/KelMixerSettings.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelScoreTrackTiming.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class KelModelRegistry;
class KelScoreBarRow;
class KelScoreChartRow;
class KelScoreEvent;
class KelScoreChartItem;

struct KelPlayRangeSet {
    int mode = 0;
    std::uint32_t startPoint = 0;
    std::int64_t stopPoint = -1;
    std::vector<KelPlayRange> ranges;
};

// Views of the tagged items of a voice setup body (tag, length, data each); the bytes outlive them.
using KelSetupItemList = std::vector<std::span<const std::uint8_t>>;

class KelScoreTrack : public KelLaneTrack, public KelScoreTrackTiming, public KelScoreTrackQuery {
public:
    using SubChunkList = std::vector<std::unique_ptr<KelChunkStream>>;

    explicit KelScoreTrack(KelDataRoot* root);
    // The track part, the header, chart mode, loop record, sub-chunks, peak gain, start delay and mixer
    // settings; no rows, play ranges, play length or languages until the next parse.
    KelScoreTrack(const KelScoreTrack& other);
    ~KelScoreTrack() override;

    std::unique_ptr<KelTrack> Clone() const override;

    // "TRCK" then "STRK"; an older document's "UNKT" is read through ParseHeader.
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // The whole track chunk: 0; -2 when memory runs out or events cannot be built; -1 for a chunk
    // without "Mtsq", a broken sub-chunk or undecodable sequence data; the play-range errors.
    int SetTrackData(std::span<const std::uint8_t> chunk);
    // On the chunk body.
    int ParseHeader(std::span<const std::uint8_t> body);
    // Rebuilds the kept chunk bytes (not with reportOnly); answers whether the track has content.
    bool RebuildTrackData(bool reportOnly);

    KelChunkStream* FindChunk(const char (&id)[5]) const;
    static KelChunkStream* FindChunkInList(const char* id, int length, const SubChunkList& list);
    // Entries of a 2-byte id and a 16-bit size: views into the bytes, which must outlive them.
    static bool LoadShortChunks(std::span<const std::uint8_t> bytes,
                                std::vector<std::span<const std::uint8_t>>& list);
    const SubChunkList& GetSubChunks() const { return m_subChunks; }
    SubChunkList& GetSubChunks() { return m_subChunks; }

    void SetLoopRecord(const KelChunkBuffer& record);
    const KelChunkBuffer& GetLoopRecord() const { return m_loopRecord; }
    void InsertItemAtHead(KelScoreEvent* event, bool record);
    // Before the first later item or note or XV event.
    void InsertItemBeforeNotes(KelScoreEvent* event, bool record);

    bool CanUseAudioEvents() const;
    bool IsTrackNumber5To7() const;
    virtual bool IsMarkedAudioChannel(int channel) const;
    bool IsMarkedWaveChannel(int channel) const override;
    // Empties the clipboard when it holds copied notes or XV events.
    static bool ClearClipboardIfScoreEvents();

    // Header values.
    std::int32_t GetFormatType() const override { return m_formatType; }
    std::int32_t GetSequenceType() const override { return m_sequenceType; }
    std::int32_t GetDurationTimeBase() const override { return m_durationTimeBase; }
    std::int32_t GetGateTimeBase() const override { return m_gateTimeBase; }
    int GetDurationTimeBaseCode() const { return m_durationCode; }
    int GetGateTimeBaseCode() const { return m_gateCode; }
    bool ReportsContent() override { return RebuildTrackData(true); }
    const std::array<std::uint8_t, 32>& GetChannelStatus() const { return m_channelStatus; }
    // How many channel status bytes and rows the format type has (0 for one above 3).
    static int StatusByteCount(int formatType);
    static int RowCount(int formatType);
    // The "Mtsq" body; empty without one.
    std::span<const std::uint8_t> GetSequenceBody() const override;
    const std::vector<KelPlayRange>& GetSequencePieces() const override { return m_playRanges.ranges; }
    bool FindPlayRangeWords(std::uint32_t& start, std::uint32_t& end) const override;

    std::int32_t GetPeakGain() const { return m_peakGain; }
    void SetPeakGain(std::int32_t gain) { m_peakGain = gain; }
    std::int32_t GetStartDelay() const override { return m_startDelay; }
    KelMixerSettings& GetMixerSettings() { return m_mixer; }
    const KelMixerSettings& GetMixerSettings() const { return m_mixer; }

    // Sequence encoding.
    bool EncodeSequence(std::uint32_t minimumEnd);
    bool Encode();
    bool SetStartDelay(std::int32_t delay);
    void SortItemsByTime();

    // Channel status, play ranges and length.
    const std::vector<unsigned>& GetVibrationChannels();
    const std::vector<unsigned>& GetLedChannels();
    const std::vector<unsigned>& GetLedBlueChannels();
    const std::vector<unsigned>& GetLedGreenChannels();
    const std::vector<unsigned>& GetLedRedChannels();
    // std::invalid_argument for an argument shorter than the channels.
    void SetVibrationChannels(const std::vector<unsigned>& values);
    void SetLedChannels(const std::vector<unsigned>& values);
    void SetLedRgbChannels(const std::vector<unsigned>& blue, const std::vector<unsigned>& green,
                           const std::vector<unsigned>& red);
    std::string GetChannelName(const KelTrackChartLane& row) const;
    int ParsePlayRanges(int mode);
    const KelPlayRangeSet& GetPlayRanges() const { return m_playRanges; }
    int ReadXvLanguages();
    int GetXvLanguages() const { return m_xvLanguages; }
    void SetXvLanguages(int languages) { m_xvLanguages = languages; }
    std::uint32_t UpdatePlayLengthFromLoop();
    std::int64_t GetPlayLength() const override { return m_playLength; }
    std::int64_t GetEndTime() const;

    // Chart rows.
    int SetChartMode(int mode);
    int GetChartMode() const { return m_chartMode; }
    void SetViewMode(int chartMode, int timeMode) override;
    void SetRowsOption(int value) override;
    // The given row, or every row for none, drawn at its drawing origin alone.
    void DrawRowsOf(KelChartDc& dc, const KelChartViewport* view, KelTrackChartLane* row);
    KelScoreChartRow* FindRowByChannel(int channel) const;
    // The rows of chart modes 0 and 1, which hold the chart items; the one at a y of the track.
    std::vector<KelScoreBarRow*> BarRows() const;
    KelScoreBarRow* BarRowAt(int y) const;
    // Builds every row's items again.
    void RefreshRowItems();
    // After audio or XV lengths may have changed: each bar row's items follow their events.
    void RefreshAudioItems();
    void ClearItemSelection();
    bool HasSelectedItems() const;
    bool HasSelectedRow() const { return GetSelectedRow() != nullptr; }
    bool IsSelectionOnOneChannel() const;
    KelScoreEvent* FindFirstAudioEvent() const;
    // Removes, each recorded for undo, the events of the selected wave-note and XV items, and their items
    // with them; true when any went.
    bool DeleteSelectedEvents();
    // Holds data, is numbered 5 to 7 and is not held by an editor.
    bool IsFormat5To7() const override;
    // The item under the point, or among it and every other selected item the earliest.
    KelScoreChartItem* GetEarliestSelectedItem(int flags, int x, int y, const KelChartViewport& view) const;
    KelScoreChartItem* BeginItemDrag(int flags, int x, int y, const KelChartViewport& view,
                                   std::vector<KelChartRect>& rectangles);
    bool CanDropSelection(const KelScoreChartItem* item, bool dropping) const;
    bool BeginRowDrag(int x, int y, const KelChartViewport& view);
    // Returns the rectangle of the rows, in scrolled view coordinates, that the view repaints.
    KelChartRect DragRowTo(int y, const KelChartViewport& view);
    KelChartRect EndRowDrag(int y, const KelChartViewport& view);
    const KelTrackChartLane* GetDraggedRow() const { return m_draggedRow; }

protected:
    std::string GetHeaderLabel(const KelTrackChartLane& row) const override;

private:
    int SplitSubChunks(std::span<const std::uint8_t> body, std::size_t offset);
    int DecompressSequence();
    // What the play length takes of a walk of the whole sequence.
    struct SequenceSums {
        std::int64_t durationLength = 0; // each duration times the duration time base, summed
        std::int32_t lastGate = 0;       // the gate of the last event walked
        bool complete = false;           // the walk reached the end
    };
    // The chart mode's rows and play length, then the events; the sequence is walked once for both.
    int SetUpRowsAndEvents();
    // With sums, also what the play length takes of the walk.
    int BuildEvents(SequenceSums* sums);
    // With `deferred`, the play length may be left to the events' walk (and *deferred set) where its own
    // walk would be the same.
    int SetChartMode(int mode, bool* deferred);
    void BuildRows(const std::vector<int>& channels);
    void WorkOutPlayLength(bool* deferred);
    void TakePlayLength(const SequenceSums& sums);
    bool HoldsEventOfTypes(std::int32_t mask) const;
    const std::vector<unsigned>& ReadStatusBits(std::vector<unsigned>& out, std::uint8_t bit, int count);
    void WriteStatusBits(std::vector<unsigned>& member, const std::vector<unsigned>& values, std::uint8_t bit,
                         int count);
    std::int32_t ContentsType() const;
    // The loop start and end of the document's contents chunk in ms, when it has three words.
    bool LoopRange(std::uint32_t& start, std::uint32_t& end) const;
    std::vector<KelScoreChartRow*> ScoreRows() const;

    KelTrackChartLane* m_draggedRow = nullptr;
    int m_dragOffset = 0;
    std::int32_t m_formatType = 0;
    std::int32_t m_sequenceType = 0;
    std::uint8_t m_durationCode = 0;
    std::int32_t m_durationTimeBase = 0;
    std::uint8_t m_gateCode = 0;
    std::int32_t m_gateTimeBase = 0;
    std::array<std::uint8_t, 32> m_channelStatus{};
    KelPlayRangeSet m_playRanges;
    SubChunkList m_subChunks;
    std::int64_t m_playLength = 0;
    int m_xvLanguages = 0;
    int m_chartMode = 2;
    // While the track is read: the rows are made, their items built once the events are.
    bool m_holdRowItems = false;
    KelChunkBuffer m_loopRecord;
    std::int32_t m_peakGain = -4;
    std::int32_t m_startDelay = 0;
    std::vector<unsigned> m_vibration;
    std::vector<unsigned> m_led;
    std::vector<unsigned> m_ledBlue;
    std::vector<unsigned> m_ledGreen;
    std::vector<unsigned> m_ledRed;
    KelMixerSettings m_mixer;
};

// Registers the score track's maker.
void KelRegisterScoreTrackMaker(KelModelRegistry& registry);
