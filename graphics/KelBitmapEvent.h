#pragma once
// Events that show a registered bitmap by its number: the bitmap event puts it once at its place on the
// display, set bits in its text colour and clear bits in its backdrop colour, with the display object's
// transparency and effects; the bitmap tile event repeats it over the whole drawing area as a tiled
// background. Stored as "BMPE" (and "BMTE" behind it for the tile) after the display object's record.

#include "graphics/KelObjectNumberHolder.h"
#include "graphics/KelDisplayObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelModelRegistry;

class KelBitmapData;
class KelBitmapTextEvent;

constexpr std::uint32_t kKelTypeBitmapEvent = 0x40004;
constexpr std::uint32_t kKelTypeBitmapTileEvent = 0x40080;

class KelBitmapEvent : public KelDisplayObject, public KelObjectNumberHolder {
public:
    KelBitmapEvent(KelDataRoot* root, KelBlock* block);
    KelBitmapEvent(const KelBitmapEvent& other);
    // The picture the content builder rendered for a bitmap text event, in its place: the glyphs in an
    // ink that differs from the backdrop and is transparent, so that the backdrop shows round them.
    explicit KelBitmapEvent(const KelBitmapTextEvent& source);
    // Null when the conversion fails.
    static std::unique_ptr<KelBitmapEvent> FromBitmapText(const KelBitmapTextEvent& source);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    // Fields 2 to 4: display time, lifetime, bitmap number; field 5 (the exported file) must be there.
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    void GetCsvLine(std::string& out, int blockNumber, int eventNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override;

    // Plain colour values (0x00BBGGRR) for the display object's colour setters.
    virtual void SetTextColorValue(KelColorRef value) { SetTextColor(KelColor(value)); }
    virtual void SetBackdropColorValue(KelColorRef value) { SetBackdropColor(KelColor(value)); }
    virtual void SetThirdColorValue(KelColorRef value) { SetThirdColor(KelColor(value)); }

    int GetObjectNumber() const override { return GetBitmapNumber(); }
    bool RefersToImage() const override { return false; }
    std::int32_t GetBitmapNumber() const { return m_bitmapNumber; }
    // With `recordUndo` the change is recorded first; announced before and after; the document is not
    // marked modified here (the object registration dialog renumbers events of its copy with it).
    void SetBitmapNumber(std::int32_t number, bool recordUndo);
    // Set by the object registration dialog on events it makes by dragging a bitmap onto the page, and
    // while the number refers to a bitmap not yet in the track; never stored.
    bool IsDraggedIn() const { return m_draggedIn; }
    void SetDraggedIn(bool on) { m_draggedIn = on; }
    bool IsNumberPending() const { return m_numberPending; }
    void SetNumberPending(bool on) { m_numberPending = on; }

    // The registered bitmap the number names in the event's track; null when there is none.
    const KelBitmapData* FindBitmap() const;

protected:
    void CopyEffectsFrom(const KelBitmapEvent& source);
    // Each cell of the bitmap at the origin: text colour for set bits, backdrop for clear ones; when not
    // solid, black on every other cell and blended with what is there.
    void DrawCells(KelPixelCanvas& canvas, const KelBitmapData& bitmap, int scale, KelPoint origin,
                   bool solid, bool transparency, int checkerPhase, const KelRect* clip) const;

private:
    std::int32_t m_bitmapNumber = -1;
    bool m_draggedIn = false;
    bool m_numberPending = false;
};

class KelBitmapTileEvent : public KelBitmapEvent {
public:
    KelBitmapTileEvent(KelDataRoot* root, KelBlock* block);
    KelBitmapTileEvent(const KelBitmapTileEvent& other);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    // Exact, transparency included: Undo must give back what was stored, though a copy is never transparent.
    std::unique_ptr<KelEvent> CloneForSnapshot() const override;
    void CopyFrom(const KelEvent& other) override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    // The first tile, placed relative to the drawing area's own origin.
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;

    // Where tiling starts on an axis for a first tile at `first`: in (-extent, 0].
    static int TileStart(int first, int extent);
};

// Registers the makers of both kinds and of the bitmap text event.
void KelRegisterBitmapEvents(KelModelRegistry& registry);
