/*
 * Shows registered black-and-white bitmaps in a graphics track, either once at a place or repeated
 * as a background, and stores, copies, describes and hit-tests the events that do so. An event
 * holds a bitmap number, not a pointer, and looks the bitmap up through its parent block's track
 * link when it needs it. Drawing works out an origin in unscaled units, then hands the raw rows to
 * one shared cell painter that applies colours and scale. The tile kind builds on the plain one:
 * its record follows the plain record, and reading must keep that order.
 */
#include "graphics/KelBitmapEvent.h"

#include "core/KelCsv.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsTrackLink.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kItemNumber = 0;
// The one item accounts for 12 of these bytes, as a record with no item takes 8. Keep this in step
// with what Write puts out, because GetArchiveSize adds it without measuring.
constexpr std::uint32_t kBitmapRecordSize = 20; // "BMPE" with its one item
constexpr std::uint32_t kTileRecordSize = 8;    // "BMTE" with no item
constexpr std::uint32_t kTilePlane = 16;
constexpr int kBlendWeight = 48;
// Colour values have red in the low byte (0x00BBGGRR), so this is red and not blue.
constexpr KelColorRef kRed = 0x0000FF;
constexpr KelColorRef kGreen = 0x00FF00;

// Both the data and the rectangle are checked, since the rectangle can outlive the rows it was
// built from: data without a header leaves it as it was.
bool HasPicture(const KelBitmapData* bitmap)
{
    return bitmap && bitmap->GetLength() >= 4 && bitmap->GetRect().Width() > 0 &&
           bitmap->GetRect().Height() > 0;
}

std::unique_ptr<KelEvent> MakeBitmapEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelBitmapEvent>(root, block);
}

std::unique_ptr<KelEvent> MakeBitmapTileEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelBitmapTileEvent>(root, block);
}

} // namespace

KelBitmapEvent::KelBitmapEvent(KelDataRoot* root, KelBlock* block) : KelDisplayObject(root, block)
{
    SetTypeCode(kKelTypeBitmapEvent);
    // The tile constructor runs after this one and puts its own designation and type code over
    // these.
    WipeDefaults().designation = 1;
}

// The dragged-in and pending marks come along here, so a clone keeps them, whereas CopyFrom leaves
// the target's own marks alone.
KelBitmapEvent::KelBitmapEvent(const KelBitmapEvent& other)
    : KelDisplayObject(other), m_bitmapNumber(other.m_bitmapNumber), m_draggedIn(other.m_draggedIn),
      m_numberPending(other.m_numberPending)
{
}

KelBitmapEvent::KelBitmapEvent(const KelBitmapTextEvent& source) : KelDisplayObject(source)
{
    // The base copy is made from a text event, so the type code has to be set to the bitmap kind
    // afterwards.
    SetTypeCode(kKelTypeBitmapEvent);
    SetParent(source.GetParent());
    m_bitmapNumber = source.GetRenderedBitmap();
    const KelColor backdrop = source.GetBackdropColor();
    KelColor ink(kRed);
    // Comparing the red bytes is enough to keep ink and backdrop apart. A white backdrop has red
    // 255, equal to the ink's, so green is taken; a black one has red 0, so red stays. If the two
    // were equal, DrawCells would skip the backdrop cells as well as the glyphs.
    if (KelColorRed(backdrop.GetValue()) == KelColorRed(ink.GetValue())) {
        ink = KelColor(kGreen);
    }
    KelDisplayRecord& display = DisplayDefaults();
    display.textColor = ink;
    display.backdropColor = backdrop;
    display.transparent = 1;
    // The set bits are drawn in the ink, so making the ink transparent leaves the glyph cells
    // unpainted and paints just the cells round them.
    display.transparentColor = ink;
    display.coordinateFlags = 0;
    display.x = source.GetRenderOffset();
    display.y = source.GetRenderPosition().y;
    WipeDefaults().designation = 0;
}

std::unique_ptr<KelBitmapEvent> KelBitmapEvent::FromBitmapText(const KelBitmapTextEvent& source)
{
    // Any standard exception from the conversion becomes a null result, so callers must test the
    // pointer.
    try {
        return std::make_unique<KelBitmapEvent>(source);
    } catch (const std::exception&) {
        return nullptr;
    }
}

const KelBitmapData* KelBitmapEvent::FindBitmap() const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    // A number of -1 stands for no bitmap and is never looked up.
    return link && m_bitmapNumber != -1 ? link->FindBitmap(m_bitmapNumber) : nullptr;
}

void KelBitmapEvent::SetBitmapNumber(std::int32_t number, bool recordUndo)
{
    // Setting the number it already has leaves no undo record and sends no announcement.
    if (number == m_bitmapNumber) {
        return;
    }
    if (recordUndo) {
        // Must come before the assignment, or the old number would be lost to Undo.
        RecordBeforeChange();
    }
    // The first announcement goes out while the old number is still in place, the second once the
    // new one can be read.
    Announce(kKelHintEventChanged);
    m_bitmapNumber = number;
    Announce(kKelHintEventChanged);
}

std::uint32_t KelBitmapEvent::GetArchiveSize() const
{
    return KelDisplayObject::GetArchiveSize() + kBitmapRecordSize;
}

bool KelBitmapEvent::Write(KelArchive& archive) const
{
    KelDisplayObject::Write(archive);
    KelWriteRecordHeader(archive, "BMPE", 1);
    // The signed number travels as its 32-bit pattern: -1 is written as 0xFFFFFFFF and the cast in
    // Read turns it back into -1.
    KelWriteItemU32(archive, kItemNumber, static_cast<std::uint32_t>(m_bitmapNumber));
    return true;
}

bool KelBitmapEvent::Read(KelArchive& archive)
{
    KelDisplayObject::Read(archive);
    // Neither mark is stored, so an event that is read into starts without them.
    m_draggedIn = false;
    m_numberPending = false;
    KelRecordReader reader(archive, "BMPE");
    while (reader.NextItem()) {
        // Items with another id are passed over, and if the number item is absent the number stays
        // as it was.
        if (reader.GetId() == kItemNumber) {
            m_bitmapNumber = static_cast<std::int32_t>(reader.ReadU32());
        }
    }
    return true;
}

std::unique_ptr<KelEvent> KelBitmapEvent::Clone() const
{
    return std::make_unique<KelBitmapEvent>(*this);
}

// Carries over times, each effect record, the parameter and the bitmap number, but not the type
// code or the dragged-in and pending marks. The number is assigned directly, without the undo
// record and announcements of SetBitmapNumber, so those are left to the caller.
void KelBitmapEvent::CopyEffectsFrom(const KelBitmapEvent& source)
{
    SetDisplayTime(source.GetDisplayTime(), false, nullptr);
    SetLifetime(source.GetLifetime());
    KelDisplayRecord display;
    source.GetDisplayRecord(display);
    SetDisplayRecord(display);
    KelWipeRecord wipe;
    source.GetWipeRecord(wipe);
    SetWipeRecord(wipe);
    KelFadeRecord fade;
    source.GetFadeRecord(fade);
    SetFadeRecord(fade);
    KelMoveRecord move;
    source.GetMoveRecord(move);
    SetMoveRecord(move);
    KelBannerRecord banner;
    source.GetBannerRecord(banner);
    SetBannerRecord(banner);
    KelBlinkRecord blink;
    source.GetBlinkRecord(blink);
    SetBlinkRecord(blink);
    KelColorBlinkRecord colorBlink;
    source.GetColorBlinkRecord(colorBlink);
    SetColorBlinkRecord(colorBlink);
    SetParameter(source.GetParameter());
    m_bitmapNumber = source.m_bitmapNumber;
}

void KelBitmapEvent::CopyFrom(const KelEvent& other)
{
    // A tile event also passes this cast, so a plain event can take its settings from one; other
    // kinds of event, and the event itself, change nothing.
    const auto* source = dynamic_cast<const KelBitmapEvent*>(&other);
    if (!source || source == this) {
        return;
    }
    Announce(kKelHintEventChanged);
    CopyEffectsFrom(*source);
    Announce(kKelHintEventMoved);
    if (KelBlock* block = GetParent()) {
        // Comes last because the display time and lifetime were just replaced.
        block->UpdateLength(0);
    }
}

// Fields are applied as they are read, so when a later one fails the earlier values remain set
// although the result is false. The text of field 5 is not used beyond checking that it is not
// empty.
bool KelBitmapEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    try {
        SetDisplayTime(static_cast<std::uint32_t>(GetIntField(fields, 2, false)), false, block);
        SetLifetime(static_cast<std::uint32_t>(GetIntField(fields, 3, false)));
        SetBitmapNumber(GetIntField(fields, 4, true), true);
        return !GetStringField(fields, 5).empty();
    } catch (const KelUserException&) {
        return false;
    }
}

void KelBitmapEvent::GetCsvLine(std::string& out, int blockNumber, int eventNumber) const
{
    // A wide signed type takes both the unsigned times and the signed number, so a missing bitmap
    // comes out as "-1". Block 2, event 3, time 0, lifetime 10 and bitmap 7 give
    // "2","3","0","10","7"; the file field that ReadCsvLine asks for is not added here.
    const auto number = [](long long value) { return "\"" + std::to_string(value) + "\""; };
    out = number(blockNumber) + "," + number(eventNumber) + "," + number(GetDisplayTime()) + "," +
          number(GetLifetime()) + "," + number(m_bitmapNumber);
}

bool KelBitmapEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    // With no edit sink set there is nothing to open, and the result is false.
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelBitmapEvent::HitTest(int x, int y) const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    if (!link) {
        return kKelHitNone;
    }
    // The event is tested against the placement inside the drawing area; the tile kind uses the
    // whole area instead.
    const KelEventGeometry geometry = link->GetEventGeometry();
    return HitTestGeometry(x, y, geometry.drawingSize, geometry.placement);
}

KelMoveEntry* KelBitmapEvent::FindMoveEntryAt(int x, int y) const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    if (!link) {
        return nullptr;
    }
    const KelEventGeometry geometry = link->GetEventGeometry();
    return FindMoveEntryNear(x, y, geometry.drawingSize, geometry.placement);
}

void KelBitmapEvent::GetDescription(std::string& out) const
{
    const KelBitmapData* bitmap = FindBitmap();
    if (m_bitmapNumber == -1) {
        out = "Bitmap:NO BITMAP";
    } else if (bitmap && !m_numberPending) {
        out = "Bitmap: " + std::to_string(m_bitmapNumber) + ": " + bitmap->GetFileName();
    } else {
        out = "Bitmap: " + std::to_string(m_bitmapNumber) + ":";
    }
}

void KelBitmapEvent::GetShortDescription(std::string& out) const
{
    const KelBitmapData* bitmap = FindBitmap();
    if (m_bitmapNumber == -1) {
        out = "NO BITMAP";
    } else if (bitmap && !m_numberPending) {
        out = " " + std::to_string(m_bitmapNumber) + ": " + bitmap->GetFileName();
    } else {
        out = " " + std::to_string(m_bitmapNumber) + ":";
    }
}

KelRect KelBitmapEvent::GetDisplayRect() const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    const KelBitmapData* bitmap = FindBitmap();
    // Without a track or a registered bitmap there is no size to place, and the rectangle is
    // empty.
    if (!link || !bitmap) {
        return {};
    }
    const KelEventGeometry geometry = link->GetEventGeometry();
    const int w = bitmap->GetRect().Width();
    const int h = bitmap->GetRect().Height();
    const std::uint32_t flags = GetCoordinateFlags();
    const KelPoint at = GetCoordinates();
    const KelRect& place = geometry.placement;
    // Each axis has its own coordinate system in the flags, and the bitmap's size goes in because
    // placing may depend on it.
    const int x = KelPlaceOnAxis(KelXSystem(flags), at.x, place.left, place.right, geometry.drawingSize.cx, w);
    const int y = KelPlaceOnAxis(KelYSystem(flags), at.y, place.top, place.bottom, geometry.drawingSize.cy, h);
    return {x, y, x + w, y + h};
}

// Paints from the registered rows, not from the built picture, so the event's own colours can be
// applied to each bit. Data without a header draws nothing.
void KelBitmapEvent::DrawCells(KelPixelCanvas& canvas, const KelBitmapData& bitmap, int s, KelPoint origin,
                               bool solid, bool transparency, int checkerPhase, const KelRect* clip) const
{
    const auto header = KelBitmapFile::ReadHeader(bitmap.GetBytes());
    if (!header) {
        return;
    }
    const std::vector<std::uint8_t>& data = bitmap.GetBytes();
    const std::size_t rowBytes = header->RowBytes();
    const std::uint32_t ink = KelColorToPixel(GetTextColor().GetValue());
    const std::uint32_t paper = KelColorToPixel(GetBackdropColor().GetValue());
    const std::uint32_t transparent = KelColorToPixel(GetTransparentColor().GetValue());
    for (int i = 0; i < header->height; ++i) {
        // Rows follow the header without gaps: with 2 bytes a row, row 3 begins 6 bytes after it.
        const std::size_t rowAt = KelBitmapFile::kHeaderSize + static_cast<std::size_t>(i) * rowBytes;
        for (int j = 0; j < header->width; ++j) {
            const std::size_t at = rowAt + static_cast<std::size_t>(j) / 8;
            if (at >= data.size()) {
                break; // a row stops early at the end of the data
            }
            // The leftmost cell is the highest bit. Cell 10 is in byte 1 of its row with mask 0x80
            // >> 2, which is 0x20.
            std::uint32_t colour = (data[at] & (0x80 >> (j % 8))) ? ink : paper;
            // Tested before the checker turns cells black, so a black transparent colour does not
            // remove the checker cells. Either ink or paper may be the one skipped.
            if (transparency && colour == transparent) {
                continue;
            }
            // Just the parity of the phase matters. With phase 0, row 0 cell 1 turns black and row
            // 1 cell 1 keeps its colour; an odd phase swaps them.
            if (!solid && ((i + j + checkerPhase) & 1)) {
                colour = 0x000000;
            }
            // One bitmap cell becomes a square of s by s pixels. At scale 2 with origin (5, 3),
            // row 0 cell 1 covers x from 12 to 14 and y from 6 to 8, and the next cell starts at
            // 14.
            KelRect cell{s * (origin.x + j), s * (origin.y + i), s * (origin.x + j + 1),
                         s * (origin.y + i + 1)};
            if (clip) {
                cell = cell.Intersect(*clip);
            }
            canvas.ForEachPixel(cell, [&](int, int, std::uint32_t& pixel) {
                // When not solid the result depends on what the canvas already holds, so painting
                // a cell twice blends it twice.
                pixel = solid ? colour : BlendColor(colour, pixel, kBlendWeight);
            });
        }
    }
}

void KelBitmapEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
                          int solid) const
{
    // A pending number draws nothing, even if the track has a bitmap registered under it.
    const KelBitmapData* bitmap = m_numberPending ? nullptr : FindBitmap();
    if (!HasPicture(bitmap) || scale <= 0) {
        return;
    }
    const KelPoint origin = ComputeOrigin(displaySize, area);
    DrawCells(canvas, *bitmap, scale, origin, solid != 0, IsTransparent(), scale * origin.y, nullptr);
    // The frame goes on after the cells so that they do not cover it. The origin is unscaled, so
    // its corners are multiplied here.
    if (IsSelected()) {
        const KelRect r = bitmap->GetRect();
        DrawSelectionFrame(canvas, scale * origin.x, scale * origin.y, scale * (origin.x + r.Width()),
                           scale * (origin.y + r.Height()));
    }
}

KelBitmapTileEvent::KelBitmapTileEvent(KelDataRoot* root, KelBlock* block) : KelBitmapEvent(root, block)
{
    SetTypeCode(kKelTypeBitmapTileEvent);
    WipeDefaults().designation = 0;
    DisplayDefaults().transparent = 0;
    DisplayDefaults().plane = kTilePlane;
}

KelBitmapTileEvent::KelBitmapTileEvent(const KelBitmapTileEvent& other) : KelBitmapEvent(other)
{
    // The base copy brings the source's transparency with it, and it is cleared again here;
    // CloneForSnapshot has to undo this.
    DisplayDefaults().transparent = 0;
}

std::uint32_t KelBitmapTileEvent::GetArchiveSize() const
{
    return KelBitmapEvent::GetArchiveSize() + kTileRecordSize;
}

bool KelBitmapTileEvent::Write(KelArchive& archive) const
{
    KelBitmapEvent::Write(archive);
    KelWriteRecordHeader(archive, "BMTE", 0);
    return true;
}

bool KelBitmapTileEvent::Read(KelArchive& archive)
{
    KelBitmapEvent::Read(archive);
    KelRecordReader reader(archive, "BMTE");
    // No item of this record is used; the loop just steps through whatever it holds.
    while (reader.NextItem()) {
    }
    return true;
}

std::unique_ptr<KelEvent> KelBitmapTileEvent::Clone() const
{
    return std::make_unique<KelBitmapTileEvent>(*this);
}

std::unique_ptr<KelEvent> KelBitmapTileEvent::CloneForSnapshot() const
{
    auto copy = std::make_unique<KelBitmapTileEvent>(*this);
    // Read from this event, not from the copy, whose flag the copy constructor has just cleared.
    copy->DisplayDefaults().transparent = IsTransparent() ? 1 : 0;
    return copy;
}

void KelBitmapTileEvent::CopyFrom(const KelEvent& other)
{
    // The source may be a plain bitmap event as well as a tile; its number and effects are taken,
    // and this event's type code is not touched.
    const auto* source = dynamic_cast<const KelBitmapEvent*>(&other);
    if (!source || source == this) {
        return;
    }
    CopyEffectsFrom(*source);
    if (KelBlock* block = GetParent()) {
        block->UpdateLength(0);
    }
}

bool KelBitmapTileEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelBitmapTileEvent::HitTest(int x, int y) const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    if (!link) {
        return kKelHitNone;
    }
    const KelSize size = link->GetEventGeometry().drawingSize;
    return HitTestGeometry(x, y, size, KelRect{0, 0, size.cx, size.cy});
}

void KelBitmapTileEvent::GetDescription(std::string& out) const
{
    const KelBitmapData* bitmap = FindBitmap();
    if (GetBitmapNumber() == -1) {
        out = "Bitmap Tile:NO BITMAP";
    } else if (bitmap) {
        // Unlike the plain event, the pending mark plays no part in the text here.
        out = "Bitmap Tile: " + std::to_string(GetBitmapNumber()) + ": " + bitmap->GetFileName();
    } else {
        out = "Bitmap Tile:" + std::to_string(GetBitmapNumber());
    }
}

void KelBitmapTileEvent::GetShortDescription(std::string& out) const
{
    const KelBitmapData* bitmap = FindBitmap();
    if (GetBitmapNumber() == -1) {
        out = "NO BITMAP";
    } else if (bitmap) {
        out = " " + std::to_string(GetBitmapNumber()) + ": " + bitmap->GetFileName();
    } else {
        out = " " + std::to_string(GetBitmapNumber());
    }
}

KelRect KelBitmapTileEvent::GetDisplayRect() const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    const KelBitmapData* bitmap = FindBitmap();
    if (!link || !bitmap) {
        return {};
    }
    const KelSize size = link->GetEventGeometry().drawingSize;
    const int w = bitmap->GetRect().Width();
    const int h = bitmap->GetRect().Height();
    const std::uint32_t flags = GetCoordinateFlags();
    const KelPoint at = GetCoordinates();
    // The limits are 0 and the full drawing size, so the placement that positions a plain bitmap
    // has no effect on a tile.
    const int x = KelPlaceOnAxis(KelXSystem(flags), at.x, 0, size.cx, size.cx, w);
    const int y = KelPlaceOnAxis(KelYSystem(flags), at.y, 0, size.cy, size.cy, h);
    return {x, y, x + w, y + h};
}

int KelBitmapTileEvent::TileStart(int first, int extent)
{
    // Guards the division and the remainder below against an extent of zero.
    if (extent <= 0) {
        return 0;
    }
    int start = first;
    if (start > 0) {
        // Moves a positive start back by whole tiles, rounded up, so the pattern keeps its
        // alignment. For first 25 and extent 10, 34 / 10 * 10 is 30 and the start becomes -5; for
        // first 20 it becomes 0.
        start -= (start + extent - 1) / extent * extent;
    }
    // The remainder keeps the sign of the dividend, so a start far to the left comes nearer
    // without turning positive: -25 with extent 10 gives -5.
    return start % extent;
}

void KelBitmapTileEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize,
                              const KelRect& /*area*/, int solid) const
{
    const KelBitmapData* bitmap = FindBitmap();
    // A bitmap without width or height would never advance the tiling.
    if (!HasPicture(bitmap) || scale <= 0) {
        return;
    }
    const int W = displaySize.cx;
    const int H = displaySize.cy;
    const KelPoint first = ComputeOrigin(displaySize, KelRect{0, 0, W, H});
    const int w = bitmap->GetRect().Width();
    const int h = bitmap->GetRect().Height();
    const KelRect clip{0, 0, scale * W, scale * H};
    // Starting at or before the edge leaves no gap there. With a width of 100, tiles 30 wide and
    // the first at 10, columns start at -20, 10, 40 and 70.
    for (int y = TileStart(first.y, h); y < H; y += h) {
        for (int x = TileStart(first.x, w); x < W; x += w) {
            // Clipping cuts the tiles that hang over the edges of the area. The phase is 0 for
            // each tile, so the checker starts afresh in every one, and clear bits are always
            // painted because transparency is off.
            DrawCells(canvas, *bitmap, scale, {x, y}, solid != 0, false, 0, &clip);
        }
    }
    if (IsSelected()) {
        // Frames the first tile where its coordinates put it, not the tile at which the loops
        // began.
        DrawSelectionFrame(canvas, scale * first.x, scale * first.y, scale * (first.x + w),
                           scale * (first.y + h));
    }
}

void KelRegisterBitmapEvents(KelModelRegistry& registry)
{
    // Ties each type code to the function that makes an empty event of that kind, so a new kind
    // needs both its code and its maker registered here.
    KelRegisterEventMaker(registry, kKelTypeBitmapEvent, &MakeBitmapEvent);
    KelRegisterEventMaker(registry, kKelTypeBitmapTileEvent, &MakeBitmapTileEvent);
    KelRegisterBitmapTextEvent(registry);
}
