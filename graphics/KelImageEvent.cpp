/*
 * Holds two display events that keep an image number and look the picture up whenever they need
 * it. FindImage does the lookup, and the descriptions, sizes and drawing all depend on its answer,
 * with -1 standing for no image. The tile class inherits the number, its lookup and its storage,
 * and replaces the parts that depend on covering the whole drawing area. SetImageNumber records
 * and announces a change, while Read stores the number directly. Each Write emits the base class's
 * records first, and Read takes them in the same order.
 */
#include "graphics/KelImageEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelCsv.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplaySettingsCopy.h"
#include "graphics/KelEventPlacement.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelImageData.h"

#include <cstdio>
#include <new>

namespace {

constexpr std::uint32_t kItemNumber = 0;
// Counted by GetArchiveSize for the IMGE record, so it has to change together with the items Write
// puts there.
constexpr std::uint32_t kImageRecordSize = 20;
constexpr std::uint32_t kTileRecordSize = 8;
constexpr std::uint32_t kTilePlane = 16;

// The description forms: none, found (number and file name) and not found (number only).
std::string Describe(std::int32_t number, const KelImageData* image, const char* none, const char* found,
                     const char* notFound)
{
    // Only the format and the number go through this buffer, at most 25 characters. The file name
    // is appended as a string, so its length is not limited here.
    char text[64];
    if (number == -1) {
        return none;
    }
    if (image) {
        std::snprintf(text, sizeof text, found, number);
        return text + image->GetFileName();
    }
    std::snprintf(text, sizeof text, notFound, number);
    return text;
}

} // namespace

// ---- image event ----

KelImageEvent::KelImageEvent(KelDataRoot* root, KelBlock* block, const KelDisplayConfig* config)
    : KelDisplayObject(root, block),
      m_displayConfig(config ? config : KelGetGraphicsEnvironment().GetDocumentDisplayConfig(root))
{
    // The tile constructor runs after this and replaces the code with its own.
    SetTypeCode(kKelImageEventType);
}

KelImageEvent::~KelImageEvent() = default;

const KelImageData* KelImageEvent::FindImage() const
{
    if (m_imageNumber == -1) {
        return nullptr;
    }
    // The link of the parent block is asked first. Only without one does the lookup go through the
    // owner track and the graphics environment.
    if (const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent())) {
        return link->FindImage(m_imageNumber);
    }
    const KelTrack* track = KelOwnerTrack(*this);
    return track ? KelGetGraphicsEnvironment().FindImage(track, m_imageNumber) : nullptr;
}

// Leaves width and height untouched when it answers false, so callers must test the answer before
// using them.
bool KelImageEvent::ImageSize(int& width, int& height) const
{
    if (!GetParent() || !m_displayConfig || m_imageNumber == -1) {
        return false;
    }
    const KelImageData* image = FindImage();
    if (!image) {
        return false;
    }
    width = image->GetRect().Width();
    height = image->GetRect().Height();
    return true;
}

void KelImageEvent::SetImageNumber(std::int32_t number, bool record)
{
    // Setting the number it already has takes no snapshot, announces nothing and leaves the
    // document's modified state alone.
    if (number == m_imageNumber) {
        return;
    }
    if (record) {
        // Has to come before the store, or the recorded state would already carry the new number.
        RecordBeforeChange();
    }
    KelAccessGuard guard(GetParent(), this);
    // Sent while the old number is still in place; the second one follows the store. The guard
    // covers both.
    Announce(kKelHintEventChanged);
    m_imageNumber = number;
    Announce(kKelHintEventChanged);
    MarkModified();
}

std::uint32_t KelImageEvent::GetArchiveSize() const
{
    return KelDisplayObject::GetArchiveSize() + kImageRecordSize;
}

bool KelImageEvent::Write(KelArchive& archive) const
{
    KelDisplayObject::Write(archive);
    KelWriteRecordHeader(archive, "IMGE", 1);
    // The empty number -1 is stored as 0xFFFFFFFF, and the cast in Read turns it back into -1.
    KelWriteItemU32(archive, kItemNumber, static_cast<std::uint32_t>(m_imageNumber));
    return true;
}

bool KelImageEvent::Read(KelArchive& archive)
{
    KelDisplayObject::Read(archive);
    KelRecordReader reader(archive, "IMGE");
    while (reader.NextItem()) {
        // Items with another id are passed over. If the number item is absent, the event keeps the
        // number it had.
        if (reader.GetId() == kItemNumber) {
            m_imageNumber = static_cast<std::int32_t>(reader.ReadU32());
        }
    }
    return true;
}

std::unique_ptr<KelEvent> KelImageEvent::Clone() const
{
    try {
        return std::make_unique<KelImageEvent>(*this);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a null answer, which the caller has to check for.
        return nullptr;
    }
}

void KelImageEvent::CopyFrom(const KelEvent& other)
{
    // Accepts a tile event too, as it derives from this class. Any other kind leaves the event
    // unchanged.
    const auto* source = dynamic_cast<const KelImageEvent*>(&other);
    if (!source) {
        return;
    }
    Announce(kKelHintEventChanged);
    KelCopyDisplaySettings(*this, *source, false);
    m_imageNumber = source->m_imageNumber;
    Announce(kKelHintEventMoved);
    if (KelBlock* block = GetParent()) {
        // Done last because GetEnd must reflect the copied settings.
        block->UpdateLength(GetEnd());
    }
}

void KelImageEvent::GetCsvLine(std::string& out, int lineNumber, int blockNumber) const
{
    char line[96];
    // The longest line takes 67 characters and the terminator, so 96 bytes hold every value.
    std::snprintf(line, sizeof line, "\"%d\",\"%d\",\"%u\",\"%u\",\"%d\"", lineNumber, blockNumber,
                  GetDisplayTime(), GetLifetime(), m_imageNumber);
    out = line;
}

bool KelImageEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    // Fields 0 and 1, the line and block numbers that GetCsvLine writes, are not used here.
    const int time = GetIntField(fields, 2, false);
    const int lifetime = GetIntField(fields, 3, false);
    SetDisplayTime(static_cast<std::uint32_t>(time), false, block);
    SetLifetime(static_cast<std::uint32_t>(lifetime));
    try {
        SetImageNumber(GetIntField(fields, 4, false), true);
        // The name is only tested for being there. A false answer takes nothing back: the time and
        // lifetime set above stay as they are.
        return !GetStringField(fields, 5).empty();
    } catch (const KelUserException&) {
        return false;
    }
}

bool KelImageEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelImageEvent::HitTest(int x, int y) const
{
    if (!GetParent()) {
        return kKelHitNone;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return HitTestGeometry(x, y, geometry.drawingSize, geometry.placement);
}

KelMoveEntry* KelImageEvent::FindMoveEntryAt(int x, int y) const
{
    if (!GetParent()) {
        return nullptr;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return FindMoveEntryNear(x, y, geometry.drawingSize, geometry.placement);
}

void KelImageEvent::GetDescription(std::string& out) const
{
    // A new object skips the lookup, so number 7 reads "Image: 7" without a file name.
    out = Describe(m_imageNumber, IsNewObject() ? nullptr : FindImage(), "Image:NO IMAGE",
                   "Image: %d: ", "Image: %d");
}

void KelImageEvent::GetShortDescription(std::string& out) const
{
    out = Describe(m_imageNumber, IsNewObject() ? nullptr : FindImage(), "NO IMAGE", " %d: ", " %d");
}

KelRect KelImageEvent::GetDisplayRect() const
{
    int width = 0;
    int height = 0;
    if (!ImageSize(width, height)) {
        return {};
    }
    return KelPlaceBox(*this, width, height, KelGetEventGeometry(*this), false);
}

void KelImageEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
                         int solid) const
{
    if (m_imageNumber == -1 || !GetParent() || IsNewObject()) {
        return;
    }
    const KelImageData* image = FindImage();
    if (!image) {
        return;
    }
    // The origin is in unscaled units and is multiplied only when drawing. With an origin of 10, a
    // width of 32 and a scale of 2, the selection frame runs from 20 to 84.
    const KelPoint at = ComputeOrigin(displaySize, area);
    image->DrawPixels(canvas, at.x * scale, at.y * scale, scale, IsTransparent(),
                      GetTransparentColor().GetValue(), !solid, !solid);
    if (IsSelected()) {
        const KelRect size = image->GetRect();
        DrawSelectionFrame(canvas, at.x * scale, at.y * scale, (at.x + size.Width()) * scale,
                           (at.y + size.Height()) * scale);
    }
}

// ---- image tile event ----

KelImageTileEvent::KelImageTileEvent(KelDataRoot* root, KelBlock* block, const KelDisplayConfig* config)
    : KelImageEvent(root, block, config)
{
    // A new event outside the document: stored without recording or announcing.
    KelDisplayRecord& display = DisplayRecordForBuild();
    display.transparent = 0;
    display.plane = kTilePlane;
    SetMovePathShown(false);
    // Overrides the image event code set by the base constructor.
    SetTypeCode(kKelImageTileEventType);
}

KelImageTileEvent::KelImageTileEvent(const KelImageTileEvent& other) : KelImageEvent(other)
{
    // Clears the flag in the copy only; this is what makes every Clone of a tile non-transparent.
    DisplayRecordForBuild().transparent = 0;
}

KelImageTileEvent::~KelImageTileEvent() = default;

std::uint32_t KelImageTileEvent::GetArchiveSize() const
{
    return KelImageEvent::GetArchiveSize() + kTileRecordSize;
}

bool KelImageTileEvent::Write(KelArchive& archive) const
{
    KelImageEvent::Write(archive);
    KelWriteRecordHeader(archive, "IMTE", 0);
    return true;
}

bool KelImageTileEvent::Read(KelArchive& archive)
{
    KelImageEvent::Read(archive);
    KelRecordReader reader(archive, "IMTE");
    // No item is defined for this record, so whatever it holds is stepped over.
    while (reader.NextItem()) {
    }
    return true;
}

std::unique_ptr<KelEvent> KelImageTileEvent::Clone() const
{
    try {
        return std::make_unique<KelImageTileEvent>(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<KelEvent> KelImageTileEvent::CloneForSnapshot() const
{
    auto copy = std::make_unique<KelImageTileEvent>(*this);
    // The copy constructor has just cleared the flag, so it is put back from this event. Unlike
    // Clone, a failed allocation leaves here as an exception.
    copy->DisplayRecordForBuild().transparent = IsTransparent() ? 1 : 0;
    return copy;
}

int KelImageTileEvent::HitTest(int x, int y) const
{
    if (!GetParent()) {
        return kKelHitNone;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    const KelSize size = geometry.drawingSize;
    // The hit box is the whole drawing area rather than one tile, since the tiles cover all of it.
    return HitTestGeometry(x, y, size, {0, 0, size.cx, size.cy});
}

void KelImageTileEvent::GetDescription(std::string& out) const
{
    out = Describe(GetImageNumber(), FindImage(), "Image Tile:NO IMAGE", "Image Tile: %d: ", "Image Tile:%d");
}

void KelImageTileEvent::GetShortDescription(std::string& out) const
{
    out = Describe(GetImageNumber(), FindImage(), "NO IMAGE", " %d: ", " %d");
}

KelRect KelImageTileEvent::GetDisplayRect() const
{
    int width = 0;
    int height = 0;
    if (!ImageSize(width, height)) {
        return {};
    }
    return KelPlaceBox(*this, width, height, KelGetEventGeometry(*this), true);
}

// A positive position is moved back by enough whole tiles to reach zero or below: 70 with extent
// 32 loses 96 and gives -26, while 64 gives 0. For a negative position the remainder keeps its
// sign, so -70 gives -6.
int KelImageTileEvent::FirstTile(int at, int extent)
{
    if (extent <= 0) {
        return 0;
    }
    if (at > 0) {
        at -= ((at - 1) / extent + 1) * extent;
    }
    return at % extent;
}

void KelImageTileEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize,
                             const KelRect& /*area*/, int solid) const
{
    if (GetImageNumber() == -1 || !GetParent()) {
        return;
    }
    const KelImageData* image = FindImage();
    if (!image) {
        return;
    }
    const int iw = image->GetRect().Width();
    const int ih = image->GetRect().Height();
    // A picture without extent would tile forever.
    if (iw <= 0 || ih <= 0) {
        return;
    }
    const int w = displaySize.cx;
    const int h = displaySize.cy;
    const KelPoint at = ComputeOrigin(displaySize, {0, 0, w, h});
    // The tiles stay inside the drawing area, as the memory bitmap they were composed in did.
    const KelRect previousClip = canvas.GetClip();
    const KelRect device{canvas.GetOriginX(), canvas.GetOriginY(), canvas.GetOriginX() + w * scale,
                         canvas.GetOriginY() + h * scale};
    // Intersecting means the clip can only shrink, so an area the caller has excluded stays
    // excluded.
    canvas.SetClip(device.Intersect(previousClip));
    // With a width of 100, tiles of 32 and a position of 70, the columns are -26, 6, 38 and 70, so
    // one tile falls exactly on the event's coordinates.
    for (int column = FirstTile(at.x, iw); column < w; column += iw) {
        for (int row = FirstTile(at.y, ih); row < h; row += ih) {
            if (solid) {
                KelRect tile{column * scale, row * scale, (column + iw) * scale, (row + ih) * scale};
                image->Draw(canvas, tile, false, false, 0);
            } else {
                image->DrawPixels(canvas, column * scale, row * scale, scale, false, 0, true, true);
            }
        }
    }
    // Restored before the frame is drawn, so the frame is held only by the caller's clip. The
    // frame marks the single tile at the event's coordinates.
    canvas.SetClip(previousClip);
    if (IsSelected()) {
        DrawSelectionFrame(canvas, at.x * scale, at.y * scale, (at.x + iw) * scale, (at.y + ih) * scale);
    }
}
