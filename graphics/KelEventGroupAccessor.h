#pragma once
// The short-lived object through which the editors work on the events of one block as a group: where a
// new event goes in the time edit view and the graphics track view, counts and finds by kind, where an
// event shows on the display, and the group edits behind Align, Attribute, the plane switches, Paste,
// Paste Text, Merge Text and Split Text. Built on the stack over a block that outlives it; owns nothing.
// The guarded forms give the block the owner's link (and a context code) for the accessor's life.

#include "core/KelAccessGuard.h"
#include "core/KelPixelCanvas.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelItemCopier.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KelBlock;
class KelEvent;
class KelGraphicsEventBase;

// Align modes: Centering (command 32841), Align Left (32846), Align Right (32842).
constexpr int kKelAlignModeCenter = 0;
constexpr int kKelAlignModeLeft = 1;
constexpr int kKelAlignModeRight = 2;
// Coordinate flags -1: the event's own.
constexpr std::int32_t kKelOwnCoordinateFlags = -1;

class KelEventGroupAccessor : public KelItemCopier {
public:
    explicit KelEventGroupAccessor(KelBlock& block);
    KelEventGroupAccessor(KelBlock& block, const KelOwnerLink* owner);
    KelEventGroupAccessor(KelBlock& block, const KelOwnerLink* owner, std::uint32_t context);
    ~KelEventGroupAccessor() override;

    // Queries.
    std::int32_t GetNextTimeEditPos() const;
    std::int32_t GetMaxTrackViewRow() const;
    // The largest row plus 25, as the graphics track view adjusts it; 4 for an empty block.
    std::int32_t GetNextTrackViewRow() const;
    bool HasSelectedEvent(std::uint32_t kindMask) const;
    // Plane bits: 0 by bit 0, 16 by bit 1, 32 by bit 2; 0 counts every plane.
    bool HasEvent(std::uint32_t kindMask, std::uint32_t planeBits) const;
    int CountEvents(std::uint32_t kindMask) const;
    int CountSelectedEvents(std::uint32_t kindMask) const;
    // The next (previous) editable event of the class after (before) the given one, wrapping round;
    // without one given, the first (last). Null when none matches.
    KelEvent* FindNextEventOfClass(const KelEvent* event, std::uint32_t classMask) const;
    KelEvent* FindPrevEventOfClass(const KelEvent* event, std::uint32_t classMask) const;
    KelPoint ToDisplayPosition(const KelEvent& event, std::int32_t x, std::int32_t y, std::int32_t flags) const;
    KelPoint FromDisplayPosition(const KelEvent& event, std::int32_t x, std::int32_t y, std::int32_t flags) const;

    // Group edits.
    // A new block of the source's kind with a copy of every event.
    std::unique_ptr<KelTrackEntry> Run() override;
    bool Align(int mode, KelEvent& event);
    bool EditAttributes(KelWindowRef parent);
    void ApplyEditablePlanes(std::uint32_t planeMask);
    void RemoveEventsWithoutObjects();
    bool GrowBlockRowFor(KelEvent& event);

    // Text and clipboard edits.
    bool AddTextEvent(std::int32_t x, std::int32_t y, const std::string& text);
    bool PasteText(KelWindowRef parent);
    // The events of the clipboard's event data into this block at their own times.
    bool Paste(KelWindowRef parent);
    // The events of the clipboard's event data into this block, event i at time i of the list.
    bool PasteAt(KelWindowRef parent, const std::vector<std::uint32_t>& times);
    bool MergeTexts(KelEvent& first, KelEvent& second);
    bool MergeText(KelWindowRef parent, KelEvent& event);
    bool SplitText(KelWindowRef parent, KelEvent& event);

    KelBlock& GetBlock() const { return m_block; }

private:
    // The display geometry and the event's own placement rectangles.
    struct Placement {
        KelRect area;
        KelRect display;
        KelRect event;
    };
    Placement GetPlacement(const KelEvent& event) const;
    bool HasGraphicsTrack() const;
    // Adds a text event with the text as it stands (tabs already gone).
    bool InsertTextEvent(std::int32_t x, std::int32_t y, const std::string& text);
    bool SplitInStep(KelEvent& event, const std::string& before, const std::string& after);

    KelBlock& m_block;
    std::optional<KelAccessGuard> m_guard;
};
