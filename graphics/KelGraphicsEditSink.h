#pragma once
// The windows that graphics data classes open: an event's property sheet, the backdrop colour sheet,
// the Move dialog, the block edit frame, the Graphics Track Information dialog and the Object
// Registration dialog, the Text Merge and Text Split dialogs, the attribute sheet of several events, and
// what the graphics track view of the main window does for the block edits. The GUI puts the sink into
// the model registry at start; the model never sees a window, only an opaque parent handle. Without a
// sink nothing opens, every request answers Cancel and there is no graphics track view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct KelAttributeSheetRequest;
class KelBackdropColorEvent;
class KelBlock;
class KelDocumentHost;
class KelEvent;
class KelFont;
class KelGraphicsTrack;
class KelTrackItem;
struct KelTrackInfoChoices;
class KelTrack;

using KelWindowRef = void*;

// The property page to show first: the Move page, or the sheet's own first page.
constexpr int kKelPageMove = 189;
constexpr int kKelPageDefault = -1;

// What the Move dialog shows and, after OK, what the user chose.
struct KelMoveDialogValues {
    std::uint32_t xSystem = 0;
    std::uint32_t ySystem = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t time = 1000;
    const void* pageContext = nullptr;
    // Milliseconds per tick of the graphics track: the move time's step and the unit of its bound.
    int timeBase = 1;
};

class KelGraphicsEditSink {
public:
    virtual ~KelGraphicsEditSink() = default;
    // The event's own sheet; true on OK.
    virtual bool EditEvent(KelEvent& event, KelWindowRef parent, KelBlock* block, int firstPage) = 0;
    virtual bool EditBackdropColor(KelBackdropColorEvent& entry, KelWindowRef parent, KelTrack* track) = 0;
    // True on OK, with the values changed.
    virtual bool ShowMoveDialog(KelWindowRef parent, KelMoveDialogValues& values) = 0;
    // Opens (or brings up) the block edit frame; it attaches itself with KelBlock::AttachEditor.
    virtual bool OpenBlockEditor(KelBlock& block, KelDocumentHost* document) = 0;
    // The colour sheet "Backdrop Color" on an 8-bit RGB332 colour; true on OK with the colour chosen.
    virtual bool ChooseBackdropColor(KelWindowRef /*parent*/, std::uint8_t& /*rgb332*/) { return false; }
    // The Graphics Track Information dialog over the choices; true on OK with the choices changed.
    virtual bool EditTrackInformation(KelGraphicsTrack& /*track*/, KelTrackInfoChoices& /*choices*/)
    {
        return false;
    }
    // The Object Registration dialog on the track, modal; nothing while another one is open.
    virtual void RegisterObjects(KelGraphicsTrack& /*track*/) {}

    // "Text Merge" (178) on a text event: the other text event chosen, null on Cancel.
    virtual KelEvent* ChooseTextToMerge(KelWindowRef /*parent*/, KelEvent& /*event*/) { return nullptr; }
    // "Text Split" (177): true on OK with the texts before and after the caret. `font` is null where the
    // edit control takes the font manager's.
    virtual bool SplitTextDialog(KelWindowRef /*parent*/, KelEvent& /*event*/, KelFont* /*font*/,
                                 std::string& /*before*/, std::string& /*after*/)
    {
        return false;
    }

    // The open-file dialog of an event file import ("Event Files (*.evt)|*.evt|All Files (*.*)|*.*||",
    // starting in the last used folder, which the choice then becomes); true with the path chosen.
    virtual bool ChooseEventFile(KelWindowRef /*parent*/, std::string& /*path*/) { return false; }
    // The Save dialog of an event file export (same filter, asking before it overwrites a file, starting
    // in the last used folder, which the choice then becomes); true with the path chosen.
    virtual bool ChooseEventFileToSave(KelWindowRef /*parent*/, std::string& /*path*/) { return false; }
    // The Save and Open dialogs of event CSV files ("Event Csv Files (*.csv)|*.csv|All Files (*.*)|*.*||",
    // the last used folder); true with the path chosen.
    virtual bool ChooseCsvFileToSave(KelWindowRef /*parent*/, std::string& /*path*/) { return false; }
    virtual bool ChooseCsvFileToOpen(KelWindowRef /*parent*/, std::string& /*path*/) { return false; }
    // The Open dialog for an image (or bitmap) file that a CSV import misses, filtered by edition; true
    // with the path chosen.
    virtual bool ChooseObjectFile(KelWindowRef /*parent*/, bool /*image*/, std::string& /*path*/) { return false; }

    // The attribute sheet "Multiple Events" over the pages of the request, each loaded from the events
    // or items, shown modally; true on OK. Apply has the pages write what the user left unmixed, in the
    // request's write order; Close destroys sheet and pages, on every path.
    virtual bool ShowAttributeSheet(KelWindowRef /*parent*/, const KelAttributeSheetRequest& /*request*/)
    {
        return false;
    }
    virtual void ApplyAttributeSheet(const KelAttributeSheetRequest& /*request*/) {}
    virtual void CloseAttributeSheet(const KelAttributeSheetRequest& /*request*/) {}

    // The graphics track view of the main window. The row a new event row of the block takes once the
    // view has moved the rows below; nothing when there is no view.
    virtual std::optional<std::int32_t> AdjustTrackViewRow(KelBlock& /*block*/, std::int32_t /*row*/)
    {
        return std::nullopt;
    }
    virtual void ClearTrackViewSelection() {}
    virtual void SelectBlockRow(KelBlock& /*block*/) {}
    virtual void ScrollSelectionIntoView() {}
    virtual void InvalidateBlock(KelBlock& /*block*/) {}
    // The main frame re-checks the limits on images and bitmaps (posted, so it runs after the edit).
    virtual void PostLimitsCheck() {}
};

// The installed registry's sink, or null.
KelGraphicsEditSink* KelGetGraphicsEditSink();
