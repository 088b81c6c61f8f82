/*
 * Decides for a command id whether it is enabled, whether it is ticked and whether its handler
 * tests the rule again. Each question goes through a static table whose rows pair an id with a
 * predicate over the state snapshot and the window and dialog flags the command needs. The flags
 * are tested before the predicate, so a predicate does not repeat them. Nothing is kept between
 * calls: the answers follow from the id and the snapshot alone.
 */
#include "views/graphics/pane/KelGraphicsCommandRules.h"

#include "app/commands/KelCommandIds.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

namespace {

using State = KelGraphicsCommandState;

// Kinds are single bits, so a mask names a set of them: 2047 is bits 0 to 10, and 62 is 2, 4, 8,
// 16 and 32.
constexpr std::uint32_t kAllGraphics = 2047;
constexpr std::uint32_t kText = 2;
constexpr std::uint32_t kMoveKinds = 62;
constexpr std::uint32_t kNoSyncKinds = 1984; // image tile, bitmap tile, bitmap text, XV, audio
// This is kAllGraphics without 512, so a selection holding nothing but kind 512 cannot be saved as
// CSV.
constexpr std::uint32_t kCsvKinds = 1535;
constexpr std::uint32_t kAlignRefused = 256 | 512;

// Both paste rules start here: they need a selected track, the time limit met, and no refused
// score events on the clipboard.
bool PasteAllowed(const State& s)
{
    return !s.scoreClipRefused && s.limit0 && s.trackSelected;
}

bool PasteEnabled(const State& s)
{
    if (!PasteAllowed(s))
        return false;
    // Flag 2 is enough by itself, so formats 6 passes here without a selection. With flag 4 alone,
    // a selection and data that fits the target block are needed too.
    if (s.formats & 2)
        return true;
    return (s.formats & 4) && s.Selection() && s.eventsPasteHere;
}

bool PasteSpecialEnabled(const State& s)
{
    if (!PasteAllowed(s) || s.busy)
        return false;
    // An event header settles the answer: the block header is read only when there is none.
    if (s.eventHeader) {
        const auto& h = *s.eventHeader;
        bool attributes = false;
        // The kind mask counts only for a single copied event. For kind 8 the mask is 63, so a
        // selected event of kind 32 passes and one of kind 64 does not. Whole blocks count with
        // the events of hidden planes too, hence the false.
        if (h[2] == 1) {
            if (const std::optional<std::uint32_t> mask = KelPasteAttributeMask(h[0]))
                attributes = s.Kind(*mask) || s.BlockKind(*mask, false);
        }
        // The low two bits of h[1] allow the paste onto any selection, however many events were
        // copied.
        if (s.Selection())
            attributes = attributes || (h[1] & 3) != 0;
        return attributes;
    }
    return s.blockHeader && ((*s.blockHeader)[0] & 3) != 0;
}

bool NewEventEnabled(const State& s)
{
    // A touched row is one that is selected or holds a selected event, so selecting a single event
    // is enough to name the block that takes the new one.
    return s.OneBlock() && !s.busy;
}

bool AlignEnabled(const State& s)
{
    // Kind() is true when any selected kind is in the mask, so the refusal needs its own negated
    // test beside the positive one.
    return s.Kind(kAllGraphics) && !s.Events() && !s.busy && !s.Kind(kAlignRefused);
}

bool LoadIntoBlockEnabled(const State& s)
{
    // The first half accepts one whole block even when other rows hold selected events: with
    // wholeBlocks 1 and touchedRows 3 it passes, though OneBlock() is false.
    return (s.WholeBlock() && !s.Blocks()) || s.OneBlock();
}

// Table rows are filled by position, so the field order matters. A row that stops after the
// predicate needs no window or dialog and is tested again by its handler.
struct Rule {
    int id;
    bool (*enabled)(const State&);
    std::uint32_t sinkWindows = 0; // every one needed
    std::uint32_t dialogs = 0;
    bool recheck = true;
};

// Find takes the first row with the id, so a second row for the same id would have no effect. The
// lambdas capture nothing, which lets them convert to plain function pointers.
const Rule kRules[] = {
    {kCmdEditUndo, [](const State& s) { return s.undo; }},
    {kCmdEditRedo, [](const State& s) { return s.redo; }},
    {kCmdEditCut, [](const State& s) { return s.Selection() && !s.busy; }},
    {kCmdEditCopy, [](const State& s) { return s.Selection(); }},
    {kCmdEditPaste, PasteEnabled},
    {kCmdEditDelete, [](const State& s) { return s.Selection() && !s.busy; }},
    {kCmdDeleteEvent, [](const State& s) { return s.Selection() && !s.busy; }},
    {kCmdEditSelectAll, [](const State& s) { return !s.busy && s.blockRows >= 1; }},
    {kCmdPasteSpecial, PasteSpecialEnabled, 0, kKelDialogPasteForm},
    {kCmdGraphicsTrackInfo, [](const State& s) { return s.trackSelected; }},
    {kCmdDeleteGraphicsTrack, [](const State& s) { return s.trackSelected; }},
    {kCmdCreateBlock, [](const State& s) { return s.limit3000 && s.trackSelected; }},
    {kCmdEditBlock, [](const State& s) { return s.OneBlock() || s.WholeBlock(); }, kKelSinkBlockEditor, 0,
     false},
    {kCmdEditGraphicsBlock, [](const State& s) { return s.OneBlock() || s.WholeBlock(); },
     kKelSinkBlockEditor, 0, false},
    {kCmdChangeBlockName, [](const State& s) { return (s.WholeBlock() || s.OneBlock()) && !s.busy; }, 0,
     kKelDialogBlockName},
    {kCmdDeleteBlock, [](const State& s) { return s.WholeBlock() && !s.busy; }},
    {kCmdMergeBlocks,
     [](const State& s) { return s.WholeBlock() && !s.Blocks() && !s.busy && s.blockRows >= 2; }, 0,
     kKelDialogBlockMerge},
    {kCmdSplitBlock,
     [](const State& s) { return s.WholeBlock() && !s.Blocks() && !s.busy && s.firstRowEvents > 1; }, 0,
     kKelDialogBlockSplit},
    {kCmdBackdropAdd, [](const State& s) { return s.plane0 && s.trackSelected && s.limit0; },
     kKelSinkColorSheet},
    {kCmdBackdropModify, [](const State& s) { return s.trackSelected && (!s.backdropBefore || s.plane0); },
     kKelSinkColorSheet},
    {kCmdBackdropDelete, [](const State& s) { return s.trackSelected && s.plane0 && s.backdropBefore; }},
    {kCmdNewText, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewTextBlock, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewBitmapText, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewImage, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewImageTile, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewBitmap, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewBitmapTile, NewEventEnabled, kKelSinkEventSheet},
    {kCmdNewRectangle, NewEventEnabled, kKelSinkEventSheet},
    // One event opens its own sheet, more the sheet of several events.
    {kCmdEventAttribute,
     [](const State& s) {
         // The window needed depends on the selection, so it is tested here and the row's own
         // flags stay 0. Two selected events need the attribute sheet, one needs the event sheet.
         return s.Kind(kAllGraphics) && !s.busy &&
                ((s.sinkWindows & (s.Events() ? kKelSinkAttributeSheet : kKelSinkEventSheet)) != 0);
     },
     0, 0, false},
    {kCmdModifyMoveSequence, [](const State& s) { return s.Kind(kMoveKinds) && !s.Events(); },
     kKelSinkEventSheet},
    {kCmdSyncWithDrag, [](const State& s) { return !s.busy && !s.Kind(kNoSyncKinds); }},
    {kCmdSaveEvtFile, [](const State& s) { return s.Kind(kAllGraphics); }, kKelSinkEventFiles, 0, false},
    {kCmdLoadEvtFile, LoadIntoBlockEnabled, kKelSinkEventFiles, 0, false},
    {kCmdSaveCsvFile, [](const State& s) { return s.Kind(kAllGraphics) && s.Kind(kCsvKinds); },
     kKelSinkCsvFiles, 0, false},
    {kCmdSaveCsvOfKinds, [](const State& s) { return s.eventItems > 0; }, kKelSinkCsvFiles,
     kKelDialogEventKinds},
    {kCmdLoadCsvFile, LoadIntoBlockEnabled, kKelSinkCsvFiles, 0, false},
    {kCmdLoadCsvNewBlocks, [](const State&) { return true; }, kKelSinkCsvFiles, 0, false},
    {kCmdAutoLayout, [](const State& s) { return !s.busy && (s.Kind(kText) || s.BlockKind(kText, true)); }, 0,
     kKelDialogLayoutStyle},
    {kCmdPasteText,
     [](const State& s) { return !s.busy && (s.formats & 8) && (s.OneBlock() || s.WholeBlock()); }},
    {kCmdAlignLeft, AlignEnabled},
    {kCmdAlignRight, AlignEnabled},
    {kCmdAlignCenter, AlignEnabled},
    {kCmdSplitText,
     [](const State& s) { return s.Kind(kText) && !s.Events() && !s.busy && s.splitTextChars; },
     kKelSinkTextSplit},
    {kCmdMergeText, [](const State& s) { return s.mergeTextPartner && !s.Events() && !s.busy; },
     kKelSinkTextMerge},
};

const Rule* Find(int id)
{
    for (const Rule& rule : kRules) {
        if (rule.id == id)
            return &rule;
    }
    return nullptr;
}

} // namespace

bool KelIsGraphicsCommand(int commandId)
{
    return Find(commandId) != nullptr;
}

bool KelGraphicsCommandEnabled(int commandId, const KelGraphicsCommandState& s)
{
    const Rule* rule = Find(commandId);
    // All the needed bits must be present: a need of 3 against 1 leaves 1, which is not 3, and the
    // command is off. A need of 0 passes. An unknown id is off as well.
    if (!rule || (s.sinkWindows & rule->sinkWindows) != rule->sinkWindows ||
        (s.dialogs & rule->dialogs) != rule->dialogs)
        return false;
    return rule->enabled(s);
}

bool KelGraphicsCommandChecked(int commandId, const KelGraphicsCommandState& s)
{
    // Busy leaves the tick as the flag; a kind that cannot follow a drag shows it off.
    return commandId == kCmdSyncWithDrag && s.dragMode && (s.busy || !s.Kind(kNoSyncKinds));
}

bool KelGraphicsCommandSkipsRecheck(int commandId)
{
    const Rule* rule = Find(commandId);
    // An unknown id gives false, the same answer as a command that is tested again.
    return rule && !rule->recheck;
}

std::optional<std::uint32_t> KelPasteAttributeMask(std::uint32_t kind)
{
    // 1215 is 63 plus 128 and 1024, and 1191 is 1215 without 8 and 16. Kinds 8 and 16 therefore do
    // not pair with 128 and 1024 in either direction. The empty result makes the caller skip the
    // selection test.
    switch (kind) {
    case 8:
    case 16:
        return 63;
    case 64:
    case 256:
    case 512:
        return std::nullopt;
    case 128:
    case 1024:
        return 1191;
    default:
        return 1215;
    }
}

std::uint32_t KelNewEventTypeOf(int commandId)
{
    // Each code is 0x40000 with one kind bit in the low 16 bits: 0x40020 carries kind 32, 0x40400
    // kind 1024. A new command needs a case here besides its table row.
    switch (commandId) {
    case kCmdNewText:
        return 0x40002;
    case kCmdNewTextBlock:
        return 0x40020;
    case kCmdNewBitmapText:
        return 0x40400;
    case kCmdNewImage:
        return 0x40008;
    case kCmdNewImageTile:
        return 0x40040;
    case kCmdNewBitmap:
        return 0x40004;
    case kCmdNewBitmapTile:
        return 0x40080;
    case kCmdNewRectangle:
        return 0x40010;
    default:
        return 0;
    }
}
