#pragma once
// When the graphics track view's commands are enabled and checked: one table over the command ids, read
// from a snapshot of the pane's selection, the document, the clipboard, the main frame's drag-mode flag
// and the services that are registered. The view takes the snapshot once per pass of its update
// handlers, so that each rule is a few comparisons however large the selection or the clipboard.

#include <array>
#include <cstdint>
#include <optional>

struct KelGraphicsCommandState {
    // The document.
    bool undo = false; // the edit history has a group to undo
    bool redo = false;
    bool track = false;            // the document has a graphics track
    bool trackSelected = false;    // ... and its selection flag is set
    bool plane0 = false;           // the backdrop-colour plane is shown
    bool limit0 = false;           // the time limit holds at the current time
    bool limit3000 = false;        // ... with room for a 3000-ms block
    bool backdropBefore = false;   // a backdrop-colour entry lies at or before the current time
    bool scoreClipRefused = false; // the score track's copied events hold XV or audio events
    // The pane.
    bool busy = false; // an editor holds an event or block of the pane
    int blockRows = 0;
    int eventItems = 0;
    int selectedItems = 0;
    std::uint32_t selectedKinds = 0;        // the kinds of the selected event items
    int wholeBlocks = 0;                    // rows selected without a selected event
    int touchedRows = 0;                    // rows selected or holding a selected event
    std::uint32_t wholeBlockKinds = 0;      // the kinds of the whole blocks' events
    std::uint32_t wholeBlockShownKinds = 0; // ... of those on a shown plane
    int firstRowEvents = 0;                 // events of the block of the first selected row
    bool splitTextChars = false;            // the first selected text event holds more than one character
    bool mergeTextPartner = false;          // a text event is selected whose block holds another text event
    // The clipboard.
    std::uint32_t formats = 0; // KelModelClipboard flags
    std::optional<std::array<std::uint32_t, 3>> eventHeader;
    std::optional<std::array<std::uint32_t, 3>> blockHeader;
    bool eventsPasteHere = false; // the event data pastes into the target block
    // The frame and the services.
    bool dragMode = false;
    std::uint32_t sinkWindows = 0; // KelGraphicsSinkWindow flags
    std::uint32_t dialogs = 0;     // KelGraphicsDialog flags

    bool Kind(std::uint32_t mask) const { return (selectedKinds & mask & 0xFFFF) != 0; }
    bool BlockKind(std::uint32_t mask, bool shownPlanes) const
    {
        return ((shownPlanes ? wholeBlockShownKinds : wholeBlockKinds) & mask) != 0;
    }
    bool Selection() const { return selectedItems > 0 || wholeBlocks > 0; }
    bool WholeBlock() const { return wholeBlocks > 0; }
    bool Blocks() const { return wholeBlocks >= 2; }
    bool Events() const { return selectedItems >= 2; }
    bool OneBlock() const { return touchedRows == 1; }
};

// The dialogs of other parts that a command needs, by flag.
enum KelGraphicsDialog : std::uint32_t {
    kKelDialogPasteForm = 1u << 0,
    kKelDialogEventKinds = 1u << 1,
    kKelDialogBlockName = 1u << 2,
    kKelDialogBlockSplit = 1u << 3,
    kKelDialogBlockMerge = 1u << 4,
    kKelDialogLayoutStyle = 1u << 5, // the style dialog and the auto layout
};

// Whether the id is one of the view's commands.
bool KelIsGraphicsCommand(int commandId);
// The command's rule, false while a window it needs is not registered.
bool KelGraphicsCommandEnabled(int commandId, const KelGraphicsCommandState& s);
bool KelGraphicsCommandChecked(int commandId, const KelGraphicsCommandState& s);
// The commands whose handler does not test its rule again (they rely on their update handlers).
bool KelGraphicsCommandSkipsRecheck(int commandId);

// The kinds whose selection makes an attribute paste of a single copied event of kind `kind` possible;
// none for kinds 64, 256 and 512.
std::optional<std::uint32_t> KelPasteAttributeMask(std::uint32_t kind);
// The type code of a New Event command (0 for other ids).
std::uint32_t KelNewEventTypeOf(int commandId);
