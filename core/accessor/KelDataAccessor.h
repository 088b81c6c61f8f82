#pragma once
// The document-wide questions and housekeeping commands that no single track answers: built on the stack
// around a data root, asked once or twice and dropped. It holds nothing beyond the root, so any number
// may exist at once. The score track is any track of type 0x10000: its number is the track number, its
// format type the first byte of its chunk body.

#include "content/info/KelContentsTypeOptions.h"
#include "core/KelRectSubObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KelAudioWaveTable;
class KelDataRoot;
class KelScoreEvent;
class KelXvEventTable;
class KelEvent;
class KelGraphicsBlock;
class KelProgramSink;
class KelGraphicsTrack;
class KelLoadReport;
class KelMasterTrack;
class KelTempoMap;
class KelTrack;
class KelTrackItem;

// Where the graphics of a document land: the record GetDisplayGeometry fills.
struct KelDisplayGeometry {
    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    std::int32_t drawingLeft = 0;
    std::int32_t drawingTop = 0;
    std::int32_t drawingWidth = 0;
    std::int32_t drawingHeight = 0;
    std::int32_t areaWidth = 0;
    std::int32_t areaHeight = 0;
    KelRectSubObject origin;
};

class KelDataAccessor : public KelContentsTypeQuery {
public:
    explicit KelDataAccessor(KelDataRoot& root) : m_root(root) {}

    // Track queries, in list order.
    KelTrack* FindTrack(std::uint32_t typeMask) const;
    bool IsAnyTrackBusy() const;
    bool HasScoreTrack() const override;
    bool HasAudioTrack() const override;
    bool HasScoreTrackFormat7() const override;
    bool HasScoreTrackFormat6() const override;
    bool HasScoreFormatType1To3() const;
    bool HasScoreSetupValue1Or2() const override;
    bool HasFormatType0ScoreTrack() const override;
    bool HasScoreOrAacData() const override;
    bool HasImageLimitFlag() const override;

    // Score-track queries for new events (the first score track).
    // Whether an XV event refers to the XV table slot / a wave note to the audio table slot.
    bool IsXvScriptUsed(int tableIndex) const;
    bool IsAudioDataUsed(int waveIndex) const;
    // For menus and buttons: whether a new XV / audio event could be made (true without a score track,
    // which the command then creates).
    bool CanAddXvEvent() const;
    bool CanAddAudioEvent() const;
    // What a command puts a new XV / audio event into; null when there is no score track or it cannot
    // take one.
    KelTrack* GetScoreTrackForNewXvEvent() const;
    KelTrack* GetScoreTrackForNewAudioEvent() const;

    // Graphics-track queries.
    bool IsImageReferred(std::int32_t number) const;
    bool IsBitmapReferred(std::int32_t number) const;
    int CountReferredImages() const;
    int CountReferredBitmaps() const;
    int CountRegisteredImages() const;
    int CountBitmapTextEvents() const;
    // Both start at 0; false when no registered image was found.
    bool GetMaxImageSize(std::int32_t& width, std::int32_t& height) const;
    bool HasTextEventNot12() const;
    bool HasImageOfFormat2() const;
    // From the first graphics track, or without one from the terminal configuration (the origin is
    // then left as the caller had it).
    void GetDisplayGeometry(KelDisplayGeometry& out) const;

    // Commands.
    // A numbered graphics track, marked as made by the program, when the document has none. A track
    // that cannot be made or added leaves the document as it was.
    void EnsureGraphicsTrack();
    // Removes the selected tracks in one undo step; the player rebuilds its content when a score or
    // audio track went. True when a track was removed.
    bool DeleteSelectedTracks();
    void RefreshTextBlockEvents();
    void ApplyPlaneMask();
    void RebuildTextEventFonts();
    // The contents type from the tracks present and the edition.
    void UpdateContentsType();
    // Deletes the bitmap and image events whose object is not registered, and blocks left empty.
    void RemoveEventsWithMissingObjects();
    // XV and wave events kept in graphics blocks; false without a graphics track.
    bool RemoveXvEventsFromBlocks();
    bool RemoveAudioEventsFromBlocks();
    // Whether the content stays within the count of referred images and bitmaps it can hold; keeps the
    // root's TQ-7 and limit flags. Each message shows once until its flag clears, or goes to the report
    // when one is given; none when quiet.
    bool CheckReferredImageLimit(bool quiet, KelLoadReport* report = nullptr);
    // Registers a bitmap or image file in the track under a free object number; the number, or -1
    // after a message (a failed registration gives its number back). Messages are owned by `owner`.
    int RegisterBitmapFile(const std::string& path, KelGraphicsTrack& track, void* owner);
    int RegisterImageFile(const std::string& path, const std::string& extension, KelGraphicsTrack& track,
                          void* owner);
    // A file dropped at the time (ms; -1 for none) on the block (or none) and channel (or -1) of the
    // window: true when its extension is one a drop there handles.
    bool DropFile(const std::string& path, std::int64_t time, KelGraphicsBlock* block, int channel,
                  void* window);
    // An XV-Script / audio file dropped on the main window becomes an XV event / a wave note of the score
    // track (made when there is none) through the XV / audio page; the file is registered first and goes
    // again when no event is made.
    void DropXvScriptFile(const std::string& path, const std::string& extension, std::int64_t time,
                          int channel, void* window);
    void DropAudioFile(const std::string& path, const std::string& extension, std::int64_t time, int channel,
                       void* window);
    // Registers the file in the table: the slot, or -1 after a message (the table is then unchanged).
    int RegisterXvScriptFile(const std::string& path, KelXvEventTable& table, void* owner);
    int RegisterAudioFile(const std::string& path, KelAudioWaveTable& table, void* owner);
    // A text file becomes one text or bitmap-text event per line, or one text-block event of all lines,
    // as the new-event select dialog chooses; the new block goes again when no event was placed.
    void DropTextFile(const std::string& path, const std::string& extension, std::int64_t time,
                      KelGraphicsBlock* block, void* window);
    void DropImageFile(const std::string& path, const std::string& extension, std::int64_t time,
                       KelGraphicsBlock* block, void* window);
    // Registers the file and places an event of the kind the new-event select dialog gives at the event
    // time in the block; without one, the file and a new block go again.
    void PlaceImageFile(const std::string& path, const std::string& extension, std::uint32_t eventTime,
                        KelGraphicsBlock* block, void* window, bool newBlock);
    void PlaceBitmapFile(const std::string& path, const std::string& extension, std::uint32_t eventTime,
                         KelGraphicsBlock* block, void* window, bool newBlock);
    // The first selected track shows its information; false when no track is selected.
    bool ShowSelectedTrackInformation();
    // The score track XV and audio events need, numbered 7 in board mode with the 32-channel board or
    // while the TQ-7 flag is set, else 6, with an empty sequence; nothing when the document has one. 0, or
    // the code of the track's data parser (the track then goes again). The last also refreshes the views.
    int AddScoreTrackForXv();
    int AddScoreTrackForAudio();
    int AddScoreTrackAndNotify();
    // Each track of the chart takes the lower right pane's view mode and time unit; in the piano-roll
    // mode the score tracks' rows take the colour cycle, continued across tracks. Nothing without a
    // main window.
    void UpdateTrackViewMode();
    // Bring the XV / audio wave table in line with the score track numbered 6 or 7 (false without one);
    // `clear` first reads the table again from the track's part.
    bool SyncXvEventTable(bool clear);
    bool SyncAudioWaveTable(bool clear);
    // Removes the program-made score track with the audio and master tracks when it carries nothing the
    // user added: 1 when removed.
    int RemoveUnusedScoreTrack();
    // Clears the history, resets the tempo map, removes the score, audio, master and AAC tracks, the
    // contents information's play items and the sound tables; the views refresh everything.
    void ResetSoundData();
    // The same for the score and master tracks only; the AAC data stays.
    void ResetPlayInformation();
    // Resets the tempo map to 120 beats per minute and 4/4, then adds the master track's marks and, in
    // time order, its time signatures and tempos. Answers the master track, or null when there is none
    // (the map is then left alone). The map is the root's unless one is given.
    KelMasterTrack* SyncTempoMap(KelTempoMap* map = nullptr);

    KelMasterTrack* FindMasterTrack() const;
    // Whether audio files load with the extended range: the document has a score track numbered 7, or,
    // in board mode, none numbered 6. False while no score track can be made.
    bool IsAudioRangeExtended() const;

private:
    KelGraphicsTrack* FirstGraphicsTrack() const;
    KelTrack* FindScoreTrack() const;
    bool CanScoreTrackUseAudioEvents(const KelTrack& track) const;
    // Whether a channel from first to first + 15 is free; false for a negative first.
    bool HasFreeScoreChannel(const KelTrack& track, int first) const;
    // The four new-event queries in one: `menu` gives the can-add form (`can` true without a score
    // track, false with an audio track), else the track form.
    KelTrack* ScoreTrackForNewEvent(bool audio, bool menu, bool& can) const;
    void DropScoreFile(bool audio, const std::string& path, std::int64_t time, int channel, void* window);
    bool RemoveEventsOfKindFromBlocks(std::uint32_t kind);
    KelProgramSink* Program() const;
    // The drop time rounded to the graphics track's unit, checked against the start delay and the latest
    // end; the block is made when none was given. False when the drop is ignored.
    using DropPlacer = std::function<void(KelGraphicsTrack& track, KelGraphicsBlock* block,
                                          std::uint32_t eventTime, bool newBlock)>;
    // The drop position inside one undo step, with the graphics track busy; nothing when the drop is
    // ignored.
    void AtDropPosition(std::int64_t time, KelGraphicsBlock* block, const DropPlacer& place);
    void PlaceTextFile(const std::string& path, KelGraphicsTrack& track, KelGraphicsBlock* block,
                       std::uint32_t eventTime, bool newBlock, void* window);
    bool GetDropPosition(std::int64_t time, KelGraphicsBlock*& block, std::uint32_t& eventTime,
                         bool& newBlock);
    void PlaceObjectFile(const std::string& path, const std::string& extension, std::uint32_t eventTime,
                         KelGraphicsBlock* block, void* window, bool newBlock, bool bitmap);
    int AddScoreTrack(bool notify);
    // The event's property sheet, then the event in the block; false (the event gone) when not placed.
    bool InsertNewEvent(KelGraphicsBlock& block, std::unique_ptr<KelEvent> event, std::uint32_t time,
                        void* window);
    // The milliseconds the score data item's length takes in the score track's time base; 0 without
    // either.
    std::int64_t ScoreExtent() const;
    // The score track a dropped XV-Script or audio file goes into, made when there is none; null after
    // the message that says why there is none that can take it.
    KelTrack* PrepareScoreDrop(bool audio, void* window);
    // The drop time rounded to the track's time base, or -1 when the event would start before the start
    // delay or, lasting `length` ms, end past the latest time.
    std::int64_t CheckScoreDropTime(const KelTrack& score, std::int64_t time, std::int64_t length) const;
    bool InsertScoreEvent(KelTrack& score, std::unique_ptr<KelScoreEvent> event);

    KelDataRoot& m_root;
};

// For the pointer-list sorter over items of one class with a time (track items, master-track records):
// 1 (exchange) when the second item's time is less than the first's, so the sort is by ascending time.
template <class Item> std::uint8_t CompareItemTimes(void* first, void* second)
{
    return static_cast<const Item*>(second)->GetTime() < static_cast<const Item*>(first)->GetTime() ? 1 : 0;
}
