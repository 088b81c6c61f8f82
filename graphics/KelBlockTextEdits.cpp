// The text and clipboard edits of the event group accessor: text events from a string or from the
// clipboard's plain text, merging two text events, and splitting one at the caret of the split dialog.

#include "core/KelAnsiText.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTextString.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Limit on the output length of one pasted line. PasteText drops the characters that no longer fit
// instead of starting another event with them.
constexpr int kMostTextOutput = 128;
// Pasted lines stand at rows 67, 87, 107 and 127; the fifth and later ones stay at 127, because
// PasteText caps the row at kLowestLayoutRow.
constexpr std::int32_t kPastedTextTop = 67;
constexpr std::int32_t kPastedLineStep = 20;
constexpr std::int32_t kLowestLayoutRow = 127;
// Left, right and centre of the layout system, in turn.
constexpr std::array<std::int32_t, 3> kPastedColumns{0, 127, 63};
constexpr std::uint32_t kPlaneFront = 32;
constexpr std::uint32_t kLayoutBothAxes = 10;
constexpr std::int32_t kPellinorEdition = 34;

int OutputLength(const std::string& text)
{
    return KelTextString(text).GetOutputLength();
}

// The output length of a line as its text event will hold it: the Pellinor edition stores pictograms as
// escape segments, which take more bytes than the codes they come from.
int StoredOutputLength(const std::string& line, bool pellinor)
{
    return pellinor ? OutputLength(KelTextString(line).EncodePictogramEscapes()) : OutputLength(line);
}

// Editions whose split dialog shows the event's own font.
bool SplitDialogTakesEventFont(std::int32_t edition)
{
    return edition == 16 || edition == 48 || edition == 64;
}

} // namespace

// Text that is empty once its tabs are gone counts as success and makes no event. A pasted line of
// nothing but tabs therefore does not stop PasteText, though it still uses up a column and a row.
bool KelEventGroupAccessor::AddTextEvent(std::int32_t x, std::int32_t y, const std::string& text)
{
    const std::string clean = KelTextString(text).RemoveTabs();
    if (clean.empty()) {
        return true;
    }
    return InsertTextEvent(x, y, clean);
}

// Works in two stages: creating and inserting run under KelRunShowingFailure, and only an event
// that got into the block is then given its plane, position and text. The raw pointer carries it
// from the first stage to the second.
bool KelEventGroupAccessor::InsertTextEvent(std::int32_t x, std::int32_t y, const std::string& text)
{
    KelEvent* made = nullptr;
    const bool inserted = KelRunShowingFailure([&] {
        std::unique_ptr<KelEvent> event = m_block.CreateEvent(kKelTextEventType);
        if (!event) {
            throw std::bad_alloc();
        }
        if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(event.get())) {
            graphics->SetTimeEditPos(GetNextTimeEditPos(), false);
            graphics->SetTrackViewRow(GetNextTrackViewRow(), false);
        }
        m_block.InsertEventSorted(event.get(), true, true);
        // Ownership is given up only after the insertion has returned; if it throws, the
        // unique_ptr still deletes the event.
        made = event.release();
    });
    if (!inserted) {
        return false;
    }
    KelDataRoot* root = m_block.GetDataRoot();
    KelAccessGuard guard(made, &m_block);
    if (auto* object = dynamic_cast<KelDisplayObject*>(made)) {
        object->SetDisplayPlane(kPlaneFront);
        // The flags must be set before the coordinates, because SetCoordinates clamps each axis by
        // the system the flags name at that moment.
        object->SetCoordinateFlags(kLayoutBothAxes);
        object->SetCoordinates(x, y);
    }
    if (auto* textEvent = dynamic_cast<KelTextEvent*>(made)) {
        const bool pellinor = KelRegistryOf(root).GetEdition() == kPellinorEdition;
        // Escaping happens here, at the last moment, so callers pass plain text. PasteText
        // measures with StoredOutputLength to allow for the growth.
        textEvent->SetText(pellinor ? KelTextString(text).EncodePictogramEscapes() : text);
    }
    if (root) {
        KelEventAccessor(*made).ApplyEditablePlanes(root->GetPlaneMask());
    }
    return true;
}

// Makes one text event of each line that is not empty. Only CR LF ends a line; a CR or LF alone
// stays in the text. If one line fails, the paste stops with false and the events already added
// are not taken back here.
bool KelEventGroupAccessor::PasteText(KelWindowRef)
{
    KelModelClipboard* clipboard = KelRegistryOf(m_block.GetDataRoot()).GetClipboard();
    if (!clipboard || (clipboard->GetAvailableFormats() & KelModelClipboard::kText) == 0) {
        return false;
    }
    std::string utf8;
    if (!clipboard->ReadText(utf8)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    // Other programs put UTF-8 there; the events hold the edition's code page. The text ends at a zero.
    utf8.resize(std::min(utf8.size(), utf8.find('\0')));
    const std::string text = KelUtf8ToAnsi(utf8);

    const bool pellinor = KelRegistryOf(m_block.GetDataRoot()).GetEdition() == kPellinorEdition;
    std::string line;
    std::int32_t x = kPastedColumns[0];
    std::int32_t y = kPastedTextTop;
    // Counts the lines already turned over to AddTextEvent. Blank lines do not count, so they
    // leave no gap in the layout.
    std::size_t lines = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // For "A", a blank line and "B", A goes to (0, 67) and B to (127, 87). A third line would
        // take (63, 107) and a fourth (0, 127).
        if (byte == '\r' && i + 1 < size && text[i + 1] == '\n') {
            i += 2;
            if (line.empty()) {
                continue;
            }
            if (!AddTextEvent(x, y, line)) {
                return false;
            }
            line.clear();
            ++lines;
            x = kPastedColumns[lines % kPastedColumns.size()];
            y = std::min(y + kPastedLineStep, kLowestLayoutRow);
            continue;
        }
        // A lead byte and its trail byte are taken or left out as a pair, so the length limit
        // never cuts a character in half. Testing the lead byte first also keeps the trail byte
        // from being read as a character of its own.
        if (KelIsSystemLeadByte(byte)) {
            if (i + 1 >= size) {
                break; // a lead byte without its trail byte is dropped
            }
            std::string longer = line + text.substr(i, 2);
            // The line must have room for two more, so it may measure 126 at most, and its stored
            // form must fit as well. When the character is refused the scan goes on: at 127 a
            // double-byte character is skipped, but a single-byte one after it can still be added.
            if (OutputLength(line) <= kMostTextOutput - 2 && StoredOutputLength(longer, pellinor) <= kMostTextOutput) {
                line = std::move(longer);
            }
            i += 2;
            continue;
        }
        // Outside the Pellinor edition the stored form is the line itself, so the first test is
        // enough; the second one measures the escapes.
        if (OutputLength(line) < kMostTextOutput &&
            (!pellinor || StoredOutputLength(line + text[i], pellinor) <= kMostTextOutput)) {
            line.push_back(text[i]);
        }
        ++i;
    }
    // The last line need not end in CR LF. Text without a single filled line gives true and no
    // event.
    return line.empty() || AddTextEvent(x, y, line);
}

namespace {

// The clipboard's event data through one of the operator's pastes into the block, with the messages of
// its results: false when there was nothing to paste or the paste failed.
template <class Run> bool PasteClipboardEvents(KelBlock& block, Run run)
{
    KelModelClipboard* clipboard = KelRegistryOf(block.GetDataRoot()).GetClipboard();
    KelTrack* track = block.GetTrack();
    if (!clipboard || !track || (clipboard->GetAvailableFormats() & KelModelClipboard::kEvent) == 0) {
        return false;
    }
    // After a failed read the buffer is emptied and the paste still runs on it, so no half-read
    // bytes reach the block and the operator's result decides what is returned.
    std::vector<std::uint8_t> data;
    if (!clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        data.clear();
    }
    KelGraphicsEventOperator paste(*track, &block);
    switch (run(paste, data)) {
    case KelGraphicsEventOperator::kPasteMemory:
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    case KelGraphicsEventOperator::kPasteNoXvScript:
        KelMessageBoxId(25058, KelMsgIcon::Error);
        return false;
    case KelGraphicsEventOperator::kPasteDamaged:
        // What came before the damaged record stays pasted in its step.
        KelMessageBoxId(25010, KelMsgIcon::Error);
        return false;
    default:
        break;
    }
    // Reached only when the paste was not refused above, so this warning never comes on top of an
    // error message.
    if (paste.WasBannerLifted()) {
        KelMessageBoxId(25049, KelMsgIcon::Warning);
    }
    return true;
}

} // namespace

bool KelEventGroupAccessor::Paste(KelWindowRef)
{
    return PasteClipboardEvents(m_block, [&](KelGraphicsEventOperator& paste, const std::vector<std::uint8_t>& data) {
        return paste.PasteEvents(m_block, data, nullptr);
    });
}

// Shares the checks and messages of Paste, but hands the operator the given times along with the
// block.
bool KelEventGroupAccessor::PasteAt(KelWindowRef, const std::vector<std::uint32_t>& times)
{
    // A banner time the drop lifted was shown by the drop itself.
    return PasteClipboardEvents(m_block, [&](KelGraphicsEventOperator& paste, const std::vector<std::uint8_t>& data) {
        return paste.DropEvents(times, &m_block, nullptr, data, nullptr);
    });
}

// Both events must be different children of this block. The result is what JoinTexts reports; it
// stays false when the step ends before JoinTexts has answered.
bool KelEventGroupAccessor::MergeTexts(KelEvent& first, KelEvent& second)
{
    KelDataRoot* root = m_block.GetDataRoot();
    if (first.GetParent() != &m_block || second.GetParent() != &m_block || &first == &second ||
        !HasGraphicsTrack() || !root) {
        return false;
    }
    bool joined = false;
    KelAccessGuard guard(&first, &m_block);
    KelRunStep(*root, [&] { joined = KelGraphicsEventEditor(&m_block).JoinTexts(first, second); });
    return joined;
}

// Choosing no partner is not a failure: without a sink or a choice the result is true and nothing
// changes. The block stays busy from before the choice until the merge is over.
bool KelEventGroupAccessor::MergeText(KelWindowRef parent, KelEvent& event)
{
    if (event.GetParent() != &m_block) {
        return false;
    }
    m_block.AddBusy();
    KelGraphicsEditSink* sink = KelRegistryOf(m_block.GetDataRoot()).GetGraphicsEditSink();
    KelEvent* other = sink ? sink->ChooseTextToMerge(parent, event) : nullptr;
    const bool result = !other || MergeTexts(event, *other);
    m_block.ReleaseBusy();
    return result;
}

// Checks that the event is a text event of this block, lets the sink's dialog fill the two parts,
// and leaves the change to SplitInStep inside one step. A cancelled dialog gives true.
bool KelEventGroupAccessor::SplitText(KelWindowRef parent, KelEvent& event)
{
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    KelDataRoot* root = m_block.GetDataRoot();
    if (!HasGraphicsTrack() || !text || event.GetParent() != &m_block || !root) {
        return false;
    }
    m_block.AddBusy();
    const KelModelRegistry& registry = KelRegistryOf(root);
    KelGraphicsEditSink* sink = registry.GetGraphicsEditSink();
    KelFont* font = SplitDialogTakesEventFont(registry.GetEdition()) ? text->GetFont() : nullptr;
    std::string before;
    std::string after;
    bool result = true;
    // Both parts must hold text; a caret at either end would otherwise leave a text event with
    // nothing in it.
    if (sink && sink->SplitTextDialog(parent, event, font, before, after) && !before.empty() && !after.empty()) {
        result = KelRunStep(*root, [&] { SplitInStep(event, before, after); });
    }
    m_block.ReleaseBusy();
    return result;
}

// Shortens the event to the first part and puts a clone with the second part right behind it, so
// that together they cover the place of the whole text. With the text shown at x 100 and a first
// part 40 wide, the second part goes to x 140.
bool KelEventGroupAccessor::SplitInStep(KelEvent& event, const std::string& before, const std::string& after)
{
    auto& first = dynamic_cast<KelTextEvent&>(event);
    const KelPoint coordinates = first.GetCoordinates();
    // The display position is taken while the event still holds the whole text; after SetText it
    // is converted back, so the first part keeps that position.
    const KelPoint shown = ToDisplayPosition(event, coordinates.x, coordinates.y, kKelOwnCoordinateFlags);
    first.SetText(before);
    const int firstWidth = first.GetDisplayRect().Width();
    first.SetCoordinatesPoint(FromDisplayPosition(event, shown.x, shown.y, kKelOwnCoordinateFlags));

    std::unique_ptr<KelEvent> clone = event.Clone();
    auto* second = dynamic_cast<KelTextEvent*>(clone.get());
    if (!second) {
        throw std::bad_alloc();
    }
    // From here the block holds the clone, so the unique_ptr lets go of it and the catch below has
    // to take it out again on failure.
    m_block.InsertEventAfterEvent(&event, clone.get(), true);
    clone.release();
    try {
        second->SetText(after);
        second->SetCoordinatesPoint(
            FromDisplayPosition(*second, shown.x + firstWidth, shown.y, kKelOwnCoordinateFlags));
        KelEventGroupAccessor fresh(m_block);
        second->SetTrackViewRow(fresh.GetNextTrackViewRow(), true);
        second->SetTimeEditPos(fresh.GetNextTimeEditPos(), true);
        second->SetSecondFlag(event.GetSecondFlag());

        // One wipe step per character: the first part keeps its own, the second part's first step
        // also takes the time of the steps it lost. Steps that are not there are not moved.
        const KelDisplayObject::WipeSequenceList steps = first.GetWipeSequenceList();
        // Steps of 10, 20, 30 and 40 split after two characters give 10, 20 and 60, 40: the third
        // character still ends at 60. With fewer steps than characters the first part keeps them
        // all and the second gets none.
        const std::size_t n =
            std::min(steps.size(), static_cast<std::size_t>(std::max(0, KelTextString(before).CountChars())));
        KelDisplayObject::WipeSequenceList head(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(n));
        KelDisplayObject::WipeSequenceList tail(steps.begin() + static_cast<std::ptrdiff_t>(n), steps.end());
        if (!tail.empty()) {
            for (const std::uint32_t lost : head) {
                tail.front() += lost;
            }
        }
        first.SetWipeSequenceList(head);
        second->SetWipeSequenceList(tail);
    } catch (...) {
        // Removes and deletes only the clone. The changes to the first event are not reversed
        // here; the exception goes on to the step that SplitText runs.
        delete m_block.RemoveEvent(second);
        throw;
    }
    return true;
}
