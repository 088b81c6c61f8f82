#pragma once
// A short-lived worker over one score track, built on the stack: which channels carry normal notes, wave
// notes or XV events, and the setup sub-chunk "Mtsu" (exclusive messages F0, a variable-length length,
// that many bytes ending in F7) with its stream-voices and gain messages.
//
// Wave mode: a channel plays registered audio items after a program change that follows bank select
// 125; channel 9 starts in it.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class KelAudioWave;
class KelAudioWaveTable;
class KelByteBuffer;
class KelChunkStream;
class KelDataRoot;
class KelScoreEvent;
class KelScoreChartItem;
class KelScoreTrack;
class KelXvEventTable;
class KelChartViewport;

class KelScoreTrackProcessor {
public:
    explicit KelScoreTrackProcessor(KelScoreTrack& track) : m_track(track) {}
    virtual ~KelScoreTrackProcessor() = default;

    // Bytes read (1-4) and the value; -1 for no buffer or four bytes that all go on. A read past the
    // buffer's end throws its end-of-data code.
    static int ReadVarLen(KelByteBuffer* buffer, std::uint32_t& value);

    bool HasWaveNotes(int channel) const;
    // With ignoreBanks false a program change after a bank other than 125 counts as well.
    bool HasNormalNotes(int channel, bool ignoreBanks) const;
    bool HasXvEvents(int channel) const;
    // The highest channel of [first, last] with no normal note, XV event or wave note; -1 for none and for
    // format type 0.
    int FindFreeChannel(int first, int last) const;

    bool HasStreamSetupMessage() const;
    bool SetStreamSetupValue(std::uint8_t value);
    // The peak gain from every gain message (g x -0.5, toward zero); false without one.
    bool ReadSetupGain();
    // The gain message in line with the peak gain; false while the document has no score track
    // numbered 7.
    bool UpdateSetupChunk();

    enum class SetupMessage { StreamVoices, Gain, ReverbParameters, ChorusParameters };
    // Every recognised message of "Mtsu" with the body offset of its value byte; the walk stays inside
    // the bytes the body holds.
    void WalkSetupMessages(const std::function<void(SetupMessage, std::size_t valueAt)>& visit) const;

    // Stream PCM part ("Mtsp", one "Mwa" entry per used audio item).
    // Sampling rate x bits x channels / 8; -1 for rate 0.
    static int GetBytesPerSecond(const KelAudioWave& item);
    // Both count by one sweep over the wave notes' starts and ends: the most voices (data rate) sounding
    // at any note's start. A wave index outside the table throws std::invalid_argument.
    int GetPeakVoices(const KelAudioWaveTable& table) const;
    int GetPeakDataRate(const KelAudioWaveTable& table) const;
    bool AddWaveBankEvents(int channel, int bank, int lsb, int program);
    bool BuildWaveDataChunk(const KelAudioWaveTable* table);
    bool HasWaveData() const;
    bool ReadWaveDataChunk(KelAudioWaveTable* table);
    bool RebuildAudioPart(bool redraw);

    // Voice part ("Mtxv" with "Mxvs" and "Mxsc").
    bool BuildVoiceChunk(const KelXvEventTable* table);
    // An "Msc" entry for a slot outside 0-63 throws std::invalid_argument.
    bool ReadVoiceChunk(KelXvEventTable* table);
    // The same for a document being read or imported: such a slot shows 25010 and answers false.
    bool ReadVoiceChunkOnLoad(KelXvEventTable* table);
    bool RefreshXvPart(bool redraw);
    void UpdateContentsType(bool hasVoice);

    // Level moves from the volume exclusives into the peak gain; false for format type 0.
    bool RescaleByGain();

    // Score-event clipboard, moves and length fitting. The blob is the clipboard's native event data.
    static constexpr std::uint32_t kTimeLimit = 0x1FFFFF;
    static constexpr std::uint32_t kBlobHasXv = 0x100;
    static constexpr std::uint32_t kBlobHasNote = 0x200;
    // Empty for an empty list; a note without an audio item or an XV index outside the table throws
    // std::invalid_argument.
    std::vector<std::uint8_t> CopyEventsToClipboard(const std::vector<KelScoreEvent*>& events) const;
    bool CopySelectedEvents(int flags, int x, int y, const KelChartViewport& view);
    // A Ctrl-drag's duplicate: the selected events (with the one under x, y) as a blob of the same
    // layout, kept out of the program's clipboard so that what the author copied stays there.
    std::vector<std::uint8_t> CopyDraggedEvents(int x, int y, const KelChartViewport& view) const;
    bool CopyAudioEvents();
    static bool ClipboardHasXvEvents();
    static bool ClipboardHasWaveEvents();
    bool PasteFromClipboard();
    bool PasteFromClipboardAt(std::int64_t offset);
    // The drag's blob pasted at the offset; false (with 25028 when the paste stops) for an empty blob.
    bool PasteEventsAtOffset(std::span<const std::uint8_t> blob, std::int64_t offset);
    // 0 done, 1 stopped (an XV channel clash, an event that cannot be made, a broken blob).
    int PasteEvents(std::span<const std::uint8_t> blob);
    int PasteEventsAt(std::span<const std::uint8_t> blob, std::int64_t offset);
    void MoveSelectedItems(KelScoreChartItem* item, std::int64_t delta);
    std::int64_t ClampEventShift(const KelScoreEvent& event, std::int64_t delta) const;
    bool IsWaveBankAt(int channel, std::int64_t time) const;
    std::int64_t NearestWaveBankTime(int channel, std::int64_t time) const;
    int FitWaveEventLengths(const std::vector<int>* indexes);
    int FitXvEventLengths(const std::vector<int>* indexes);

    // Mixer events and effect parameter messages.
    void ReadMixerEvents();
    void WriteMixerEvents();
    void RemoveMixerEvents();
    void LoadMixerSettings();
    void StoreMixerSettings();
    // 1 reverb, 2 chorus.
    int FindEffectParameterMessages() const;
    void RemoveEffectParameterMessages();
    void AddEffectParameterMessages();
    void MarkImportedEffectParameters();
    bool EditXvEvent(KelScoreEvent* event, std::uint32_t time, int channel, int xvIndex);
    bool EditWaveEvent(KelScoreEvent* event, std::uint32_t time, int channel, int value1, int value2);
    bool UpdateChartViews();

private:
    bool ScanNotes(int channel, bool wave, bool ignoreBanks) const;
    KelDataRoot* Root() const;
    bool HasTrack6() const;
    bool HasTrack7() const;
    // The loop start in ms (the contents chunk's second word x the duration time base); 0 without one.
    std::int64_t LoopStartMs() const;
    int PasteBlob(std::span<const std::uint8_t> blob, bool atCursor, std::int64_t offset);
    int FitLengths(const std::vector<int>* indexes, bool xv);
    // The track chart's chart mode applied to the track; false without a main window.
    bool ApplyChartMode(bool rebuildTrackBar);
    // The document's loop end: capped at the track's (when asked), then raised to cover the end (ms).
    void FitLoopEnd(std::int64_t endMs, std::uint32_t trackEnd, bool capToTrack);
    // "Mtsu" of the track, made before "Mtsq" (or at the end) when there is none.
    KelChunkStream& EnsureSetupChunk();

    KelScoreTrack& m_track;
};
