#pragma once
// A named group of graphics events with a start time and a length on the graphics track: the unit the
// page and block editors show, that the content builder turns into one run of the graphics sequence, and
// that undo restores as a whole. The block owns its events and keeps them sorted by display time (equal
// times in insertion order); its length is at least 3000 ms and covers the end of every event. Every
// change announces itself to the views; a change of any event first records a snapshot of the whole
// block, once per undoable step.
//
// Positions are list iterators; the end position stands for "no position".

#include "core/KelPixelCanvas.h"
#include "core/KelTrackEntry.h"
#include "graphics/KelEvent.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KelDocumentHost;
class KelTimeAxisView;

constexpr std::uint32_t kKelMinimumBlockLength = 3000;

// The object told once when an editor lets its target go (the block's is ForgetEditor).
class KelEditorHook {
public:
    virtual ~KelEditorHook() = default;
    virtual int ForgetEditor() = 0;
};

// The block edit frame, as the block sees it.
class KelBlockEditorFrame {
public:
    virtual ~KelBlockEditorFrame() = default;
    virtual bool HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
    // Makes the frame show another block (the block it showed is going away); with `activate` the frame
    // comes to the front.
    virtual void ShowBlock(class KelBlock& /*block*/, bool /*activate*/) {}
    // The block's area is about to be reset: the first view lets go of its layout.
    virtual void NotifyAreaReset() {}
};

class KelBlock : public KelTrackEntry, public KelEditorHook {
public:
    using EventList = std::list<KelEvent*>;
    using EventPosition = EventList::iterator;

    KelBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime, std::uint32_t length);
    // Name, type code, track, start time, length and data root; no events and no editor.
    KelBlock(const KelBlock& other);
    // Closes the editor frame, then destroys the events.
    ~KelBlock() override;
    KelBlock& operator=(const KelBlock&) = delete;

    // KelTrackEntry.
    std::uint32_t GetKindCode() const override { return m_typeCode; }
    std::uint32_t GetStartTime() const override { return m_startTime; }
    std::uint32_t GetLength() const override { return m_length; }
    KelTrack* GetTrack() const override { return m_track; }
    void AttachToTrack(KelTrack* track, KelDataRoot* root) override;
    // Once per step, a deep copy of the block and its events (0x50002); true only when a copy was made
    // and the history refused it.
    bool RecordSnapshot() override;
    // When nothing holds the block and its editor frame still has a window: closes it.
    void CloseEditor() override;

    // KelDataObject. The block must belong to a track to announce its selection.
    bool SetSelected(bool selected) override;
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    // The track is held with the block.
    std::int32_t AddBusy() override;
    std::int32_t ReleaseBusy() override;

    // CSV: the name from field 3 of a parsed line; the line "number","start","length","name".
    virtual bool ReadCsvLine(const std::vector<std::string>& fields);
    virtual void GetCsvLine(std::string& out, int blockNumber) const;

    // The event list.
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    const EventList& GetEvents() const { return m_events; }
    KelEvent* GetEventAtPosition(EventPosition position) const;
    KelEvent* GetEventAt(int index) const;
    EventPosition GetHeadPosition() { return m_events.begin(); }
    EventPosition GetTailPosition();
    EventPosition GetEndPosition() { return m_events.end(); }
    // The event at the position; the position moves on (to the end after the last, or the first).
    KelEvent* GetNextEvent(EventPosition& position);
    KelEvent* GetPrevEvent(EventPosition& position);
    EventPosition FindEvent(const KelDataObject* event);
    EventPosition FindEventIndex(int index);
    int IndexOfEvent(const KelDataObject* event) const;
    int IndexOfPosition(EventPosition position) const;

    // A new event of the type code, not yet in the block; KelUserException for a type code this
    // program does not make, null when it cannot be allocated.
    virtual std::unique_ptr<KelEvent> CreateEvent(std::uint32_t typeCode);

    // Insertions take the event over when they return normally and leave it to the caller when they
    // throw; a null event or position throws KelUserException. With `snapshot` the block's snapshot is
    // recorded first.
    virtual EventPosition AddEventHead(KelEvent* event, bool snapshot);
    virtual EventPosition AddEventTail(KelEvent* event, bool snapshot);
    // Before the first event with a later display time.
    virtual EventPosition InsertEventSorted(KelEvent* event, bool snapshot, bool trackNotice);
    virtual EventPosition InsertEventAfter(EventPosition position, KelEvent* event, bool snapshot);
    virtual EventPosition InsertEventAfterEvent(const KelDataObject* previous, KelEvent* event, bool snapshot);
    virtual EventPosition InsertEventAfterIndex(int index, KelEvent* event, bool snapshot);
    virtual EventPosition InsertEventBefore(EventPosition position, KelEvent* event, bool snapshot);
    virtual EventPosition InsertEventBeforeEvent(const KelDataObject* next, KelEvent* event, bool snapshot);
    virtual EventPosition InsertEventBeforeIndex(int index, KelEvent* event, bool snapshot);
    // Deletion destroys the event; false when there is none or an editor holds it.
    virtual bool DeleteEventAt(EventPosition position, bool snapshot);
    virtual bool DeleteEvent(KelEvent* event, bool snapshot);
    virtual bool DeleteEventAtIndex(int index, bool snapshot);
    // Removal hands the event to the caller (its parent value stays); null when there is none.
    virtual KelEvent* RemoveEventAt(EventPosition position);
    virtual KelEvent* RemoveEvent(KelEvent* event);
    virtual KelEvent* RemoveEventAtIndex(int index);

    // Re-sorts the block in its track (recorded as 0x40002); with `noNotify` only the time is stored.
    virtual void SetStartTime(std::uint32_t time, bool noNotify);
    // The block's bar in a chart row, and in the graphics track view's row of its track.
    virtual KelRect GetBarRect(const KelTimeAxisView& view, int row) const;
    KelRect GetTrackViewBarRect(const KelTimeAxisView& view) const;
    virtual void DrawBar(KelPixelCanvas& canvas, const KelTimeAxisView& view, int row) const;
    // The block edit frame on this block, opened or attached.
    virtual bool OpenEditor(KelDocumentHost* document) = 0;
    virtual void AttachEditor(KelBlockEditorFrame* frame, KelDocumentHost* document) = 0;
    // The height the time edit view needs for the block.
    virtual int GetTimeEditHeight() const;

    std::string GetName() const { return m_name; }
    // Recorded (0x30002 with a copy of the attributes) and announced.
    void SetName(const std::string& name);
    void SetLifetime(std::uint32_t length);
    void SetOwnerTrack(KelTrack* track) { m_track = track; }
    KelBlockEditorFrame* GetEditorFrame() const { return m_editorFrame; }
    KelDocumentHost* GetEditorDocument() const { return m_editorDocument; }
    KelDataRoot* GetDataRoot() const { return m_dataRoot; }
    // The largest of 3000, every event's end and `minimum`.
    void UpdateLength(std::uint32_t minimum);
    // Extends the length over the event, then announces `code` for it.
    void NotifyEventChanged(std::uint32_t code, KelEvent* event);
    // Reads past a score-class event record and keeps nothing.
    static void SkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode);
    int ForgetEditor() override;

    // For a change that failed half way: the event stands once, at `index`, and the length is `length`
    // again, with nothing announced.
    void RollBackEventPlace(KelEvent* event, int index, std::uint32_t length);

protected:
    void SetTypeCode(std::uint32_t code) { m_typeCode = code; }
    // The name as a constructor or reader sets it: nothing recorded or announced.
    void StoreName(const std::string& name) { m_name = name; }
    void SetEditor(KelBlockEditorFrame* frame, KelDocumentHost* document);
    void CopyAttributeValues(const KelBlock& other);
    // Appends without announcing (snapshots are no part of the document).
    void AppendQuietly(std::unique_ptr<KelEvent> event);
    int GetIndexInTrack() const;
    void SendBlockHint(std::uint32_t code);
    void MarkModified() const;
    // Every event removed and destroyed, announced.
    void DeleteAllEvents();

private:
    EventPosition LinkEvent(EventPosition before, KelEvent* event, bool snapshot);
    // `index` is the place of `before`, which the new event takes.
    EventPosition LinkEvent(EventPosition before, int index, KelEvent* event, bool snapshot);
    // The latest end of the events, worked out again only after a change that may have moved one back.
    std::uint32_t GetEventsEnd();
    // The largest of 3000, the events' end and `minimum`, announced.
    void ApplyLength(std::uint32_t minimum);
    // ApplyLength over the event's end, then the event hint; `index` is the event's, or -1 to look it up.
    void AnnounceEvent(std::uint32_t code, KelEvent* event, int index);
    void ReadEventList(class KelRecordReader& reader);
    void RecordAttributes(std::uint32_t code, std::unique_ptr<KelTrackEntry>& copy);
    void MoveInTrack(std::uint32_t time);

    std::string m_name;
    std::uint32_t m_typeCode = 0;
    EventList m_events;
    KelTrack* m_track;
    std::uint32_t m_startTime;
    std::uint32_t m_length;
    // Unset until asked for after a removal or an event's change; an insertion only extends it.
    std::optional<std::uint32_t> m_eventsEnd;
    KelBlockEditorFrame* m_editorFrame = nullptr;
    KelDocumentHost* m_editorDocument = nullptr;
    KelDataRoot* m_dataRoot;
};

// Reads past a score-class event as blocks and event files store it: the "EVNT", "SEVT" and "CSCE"
// records, then "CXVE" (kind 256) or "CWVE" (kind 512) with a 32-bit size and that many bytes.
void KelSkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode);
