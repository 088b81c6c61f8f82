#pragma once
// The editing operations on the events of one block: creating an event through its property sheet,
// editing, adding a move step, deleting, copying the selection to the clipboard, joining text events,
// and converting between stored coordinates and display points. The block edit frame embeds one, the
// page edit view keeps one, the other editors build one on the stack. Every change runs as one undo
// step (InsertNewEvent inside its caller's).

#include "core/KelPixelCanvas.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventEditorBase.h"

#include <cstdint>
#include <span>

class KelArchive;
class KelBlock;
class KelDataRoot;
class KelEvent;
class KelTrack;

class KelGraphicsEventEditor : public KelGraphicsEventEditorBase {
public:
    KelGraphicsEventEditor() = default;
    explicit KelGraphicsEventEditor(KelBlock* block);

    // Between stored coordinates and the display point of the event's top-left corner; `eventRect` gives
    // the event's size, `areaRect` the edges the standard and symmetrical systems measure from.
    virtual KelPoint PositionFromCoordinates(std::uint32_t flags, std::int32_t x, std::int32_t y, int areaWidth,
                                             int areaHeight, const KelRect& eventRect, const KelRect& areaRect) const;
    virtual KelPoint CoordinatesFromPosition(std::uint32_t flags, std::int32_t x, std::int32_t y, int areaWidth,
                                             int areaHeight, const KelRect& eventRect, const KelRect& areaRect) const;
    // The event's sheet, then the event in the block in one step; null when cancelled or failed.
    virtual KelEvent* NewEvent(std::uint32_t typeCode, KelWindowRef parent);
    virtual bool EditEvent(KelEvent* event, KelWindowRef parent, int command);
    virtual bool AddMoveStep(KelEvent* event, KelWindowRef parent, int x, int y);
    virtual bool DeleteSelectedEvents();
    virtual bool DeleteEvent(KelEvent* event);
    virtual bool CopySelection(KelWindowRef parent);
    // The event the join went into; null (previous) or the event itself (next) when there is none.
    virtual KelEvent* JoinWithPrevious(KelEvent* event);
    virtual KelEvent* JoinWithNext(KelEvent* event);
    // An event file chosen in the open-file dialog, into the block in one undo step; false when the file
    // cannot be read.
    virtual bool ImportEvtFile(KelWindowRef parent);

    // NewEvent with a display time; voice and audio events go to a score track.
    KelEvent* AddEventOfType(std::uint32_t typeCode, KelWindowRef parent, std::uint32_t displayTime);
    // For an event the caller made, inside the caller's step; false (the event stays the caller's) when
    // the sheet is cancelled.
    bool InsertNewEvent(KelEvent* event, KelWindowRef parent, std::uint32_t displayTime);
    // The second text appended to the first, the second event deleted; false (20002) when too long.
    bool JoinTexts(KelEvent& first, KelEvent& second);
    // The import of the bytes of an event file, as ImportEvtFile reads them.
    bool ImportEvtData(KelWindowRef parent, std::span<const std::uint8_t> bytes);
    // Reads past one score-class event; KelUserException (after 25010) for a wrong tag or kind.
    static bool SkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode);

    KelBlock* GetBlock() const;
    KelTrack* GetOwnerTrack() const;
    // Null without a block or a track.
    KelDataRoot* GetDataRoot() const;

private:
    // Next view positions, then the sheet; false when it was not OK.
    bool RunNewEventSheet(KelEvent& event, KelWindowRef parent, const std::uint32_t* displayTime);
    // The event into the block with the editable flag; std::bad_alloc for a picture event without object.
    void InsertGraphicsEvent(KelEvent& event);
    bool InsertScoreEvent(KelEvent& event);
};

// Posts the limits re-check on images and bitmaps for picture kinds (4, 8, 64, 128).
void KelPostLimitsCheckFor(std::uint32_t kind);
