#include "graphics/KelRectangleEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelCsv.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "core/pixeldraw/KelDcHelper.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplaySettingsCopy.h"
#include "graphics/KelEventPlacement.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrackLink.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr std::uint32_t kItemWidth = 0;
constexpr std::uint32_t kItemHeight = 1;
constexpr std::uint32_t kItemColor = 2;
// Bytes that Write puts behind the base record: the RCTE header and its three items.
// GetArchiveSize reports this number, so an item added to Write has to be counted here too.
constexpr std::uint32_t kRecordSize = 44;
constexpr int kGhostWeight = 48;

// The length is checked before the digit pairs are cut at offsets 2, 4 and 6, so each cut lies
// inside the field. "0xFF8000" gives red 255, green 128 and blue 0; a field of another length
// throws.
KelColor ColorFromCsv(const std::string& field)
{
    if (field.size() != 8) {
        throw KelCsvFormatError(KelCsvFormatError::Cause::NotHex, "colour field is not 0xRRGGBB");
    }
    const std::string_view view(field);
    KelColor color;
    color.SetRgb(static_cast<std::uint8_t>(ParseHexField(view.substr(2, 2))),
                 static_cast<std::uint8_t>(ParseHexField(view.substr(4, 2))),
                 static_cast<std::uint8_t>(ParseHexField(view.substr(6, 2))));
    return color;
}

} // namespace

KelRectangleEvent::KelRectangleEvent(KelDataRoot* root, KelBlock* block) : KelDisplayObject(root, block)
{
    SetTypeCode(kKelRectangleEventType);
    m_displayConfig = KelGetGraphicsEnvironment().GetDocumentDisplayConfig(root);
    SetResizable(1);
}

KelRectangleEvent::KelRectangleEvent(const KelRectangleEvent& other)
    : KelDisplayObject(other), m_width(other.m_width), m_height(other.m_height), m_color(other.m_color),
      m_displayConfig(other.m_displayConfig)
{
}

// The type code is set again because the copied part may carry that of the event it came from.
// Width, height and colour start at their defaults.
KelRectangleEvent::KelRectangleEvent(const KelDisplayObject& part) : KelDisplayObject(part)
{
    SetTypeCode(kKelRectangleEventType);
    m_displayConfig = KelGetGraphicsEnvironment().GetDocumentDisplayConfig(part.GetDataRoot());
    SetResizable(1);
}

KelRectangleEvent::~KelRectangleEvent() = default;

// When the bitmap is not found, the rectangle comes back with its default size and without
// SetParent having been called. Otherwise its height is the bitmap's. The plain form spans the
// area in the text's colour; the wipe form starts left of the position and is given steps that
// carry it to the right.
std::unique_ptr<KelRectangleEvent> KelRectangleEvent::FromBitmapText(const KelBitmapTextSource& source,
                                                                     bool wipeForm)
{
    const KelDisplayObject& text = source.GetDisplayObject();
    std::unique_ptr<KelRectangleEvent> rectangle(new KelRectangleEvent(text));
    KelBlock* block = text.GetParent();
    const KelTrack* track = block ? block->GetTrack() : nullptr;
    const KelGraphicsEnvironment& environment = KelGetGraphicsEnvironment();
    KelRect bitmap;
    KelSize area;
    // A track link answers for both the bitmap and the area size, and a number it does not know is
    // not looked up elsewhere. The environment is asked only when there is no link, and then a
    // track is required.
    if (const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(block)) {
        const KelBitmapData* registered = link->FindBitmap(source.GetBitmapNumber());
        if (!registered) {
            return rectangle;
        }
        bitmap = registered->GetRect();
        area = link->GetEventGeometry().areaSize;
    } else if (!track || !environment.FindBitmapRect(track, source.GetBitmapNumber(), bitmap)) {
        return rectangle;
    } else {
        area = environment.GetTrackAreaSize(track);
    }
    const KelPoint position = source.GetPositionPair();
    // Built before it joins the block, so nothing is recorded or announced.
    KelDisplayRecord& display = rectangle->DisplayRecordForBuild();
    display.coordinateFlags = 0;
    display.y = position.y;
    rectangle->m_height = bitmap.Height();
    if (!wipeForm) {
        rectangle->m_width = area.cx;
        rectangle->m_color = text.GetTextColor();
        display.x = source.GetXValue();
        rectangle->SetParent(block);
        return rectangle;
    }
    const std::vector<std::int32_t>* offsets = source.GetRevealOffsets();
    // Without offsets there is no path to build, so the rectangle joins the block with its bitmap
    // height but default width and colour.
    if (!offsets) {
        rectangle->SetParent(block);
        return rectangle;
    }
    const std::int32_t last = offsets->empty() ? 0 : offsets->back();
    // At least as wide as the distance travelled, so after the last move the left edge is still
    // not right of the position and no gap opens behind it. With an area of 240, a last offset of
    // 100 and a position of 20, x goes from -220 to -120 and the right edge from 20 to 120.
    rectangle->m_width = std::max(area.cx, last);
    rectangle->m_color = text.GetTextColorAfterWipe();
    display.x = position.x - rectangle->m_width;
    MoveList& steps = rectangle->MoveEntriesForBuild();
    steps.clear();
    const auto addStep = [&steps, &position](std::int32_t x, std::uint32_t duration) {
        steps.push_back(std::make_unique<KelMoveEntry>(KelMoveEntry{0, x, position.y, duration}));
    };
    // A single wipe needs two entries: the start held for the wipe time, then the end position
    // with duration 0.
    if (text.GetWipeDesignation() == 1) {
        addStep(display.x, text.GetWipeTime());
        addStep(display.x + last, 0);
    } else if (text.GetWipeSequenceDesignation() != 0 &&
               offsets->size() >= text.GetWipeSequenceList().size()) {
        const auto& sequence = text.GetWipeSequenceList();
        std::int64_t sum = 0;
        std::int32_t reached = 0;
        // The condition above guarantees an offset for each sequence entry. With durations 10, 0,
        // 20 and offsets 30, 60, 100, the steps are offset 0 for 10 and offset 60 for 20.
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const auto duration = static_cast<std::int32_t>(sequence[i]);
            if (duration > 0) {
                addStep(display.x + reached, static_cast<std::uint32_t>(duration));
                sum += duration;
            }
            // Advances even when the entry added no step, so the next step starts from the full
            // distance reached so far.
            reached = (*offsets)[i];
        }
        // The end position lasts for what remains of the lifetime: 70 for a lifetime of 100 and a
        // sum of 30. The sum is 64 bits wide and the difference stops at 0, so durations longer
        // than the lifetime cannot wrap to a huge unsigned value. A negative last entry leaves
        // this step out.
        if (!sequence.empty() && static_cast<std::int32_t>(sequence.back()) >= 0) {
            addStep(display.x + reached, static_cast<std::uint32_t>(std::max<std::int64_t>(
                                             std::int64_t{text.GetLifetime()} - sum, 0)));
        }
    }
    rectangle->SetParent(block);
    return rectangle;
}

// ---- record ----

std::uint32_t KelRectangleEvent::GetArchiveSize() const
{
    return KelDisplayObject::GetArchiveSize() + kRecordSize;
}

bool KelRectangleEvent::Write(KelArchive& archive) const
{
    // The base record comes first; Read consumes the two in the same order.
    KelDisplayObject::Write(archive);
    KelWriteRecordHeader(archive, "RCTE", 3);
    KelWriteItemU32(archive, kItemWidth, static_cast<std::uint32_t>(m_width));
    KelWriteItemU32(archive, kItemHeight, static_cast<std::uint32_t>(m_height));
    KelWriteItemU32(archive, kItemColor, m_color.GetValue());
    return true;
}

bool KelRectangleEvent::Read(KelArchive& archive)
{
    KelDisplayObject::Read(archive);
    KelRecordReader reader(archive, "RCTE");
    // Ids not listed here are passed over, and a member whose item is absent keeps the value it
    // had.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemWidth:
            m_width = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemHeight:
            m_height = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemColor:
            m_color.SetColor(reader.ReadU32());
            break;
        default:
            break;
        }
    }
    return true;
}

// ---- copies and changes ----

std::unique_ptr<KelEvent> KelRectangleEvent::Clone() const
{
    // Running out of memory is answered with null instead of an exception, so callers have to test
    // the result.
    try {
        return std::make_unique<KelRectangleEvent>(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// An event of another type is ignored without any announcement. The display configuration is not
// copied, so the rectangle keeps its own.
void KelRectangleEvent::CopyFrom(const KelEvent& other)
{
    const auto* source = dynamic_cast<const KelRectangleEvent*>(&other);
    if (!source) {
        return;
    }
    Announce(kKelHintEventChanged);
    KelCopyDisplaySettings(*this, *source, false);
    m_width = source->m_width;
    m_height = source->m_height;
    m_color = source->m_color;
    Announce(kKelHintEventMoved);
    // Told after the copy, so that the block sees the event's end as it now stands.
    if (KelBlock* block = GetParent()) {
        block->UpdateLength(GetEnd());
    }
}

// The order matters: the record must hold the old state, and the first announcement goes out while
// the old look is still in place, the second when the new one is. The guard lasts until the
// return, so it also covers the second announcement and the modified mark.
template <class Store> void KelRectangleEvent::Change(Store store)
{
    RecordBeforeChange();
    KelAccessGuard guard(GetParent(), this);
    Announce(kKelHintEventChanged);
    store();
    Announce(kKelHintEventChanged);
    MarkModified();
}

void KelRectangleEvent::SetColor(const KelColor& color)
{
    // An equal colour returns before Change, so it leaves no record and no modified mark.
    if (color != m_color) {
        Change([&] { m_color = color; });
    }
}

void KelRectangleEvent::SetSize(const KelSize& size)
{
    if (size.cx != m_width || size.cy != m_height) {
        Change([&] {
            m_width = size.cx;
            m_height = size.cy;
        });
    }
}

// ---- CSV ----

void KelRectangleEvent::GetCsvLine(std::string& out, int lineNumber, int blockNumber) const
{
    const KelColorRef color = m_color.GetValue();
    char line[160];
    std::snprintf(line, sizeof line, "\"%d\",\"%d\",\"%u\",\"%u\",\"%d\",\"%d\",\"0x%02X%02X%02X\"",
                  lineNumber, blockNumber, GetDisplayTime(), GetLifetime(), m_width, m_height,
                  KelColorRed(color), KelColorGreen(color), KelColorBlue(color));
    out = line;
}

bool KelRectangleEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    // All fields are parsed before the first setter runs, so a field that throws leaves the event
    // as it was. Fields 0 and 1, the line and block numbers, are not read back.
    const KelColor color = ColorFromCsv(GetStringField(fields, 6));
    const int width = GetIntField(fields, 4, false);
    const int height = GetIntField(fields, 5, false);
    const int time = GetIntField(fields, 2, false);
    const int lifetime = GetIntField(fields, 3, false);
    SetDisplayTime(static_cast<std::uint32_t>(time), false, block);
    SetLifetime(static_cast<std::uint32_t>(lifetime));
    SetSize({width, height});
    SetColor(color);
    return true;
}

// ---- display ----

bool KelRectangleEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelRectangleEvent::HitTest(int x, int y) const
{
    if (!GetParent()) {
        return kKelHitNone;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return HitTestGeometry(x, y, geometry.drawingSize, geometry.placement);
}

KelMoveEntry* KelRectangleEvent::FindMoveEntryAt(int x, int y) const
{
    if (!GetParent()) {
        return nullptr;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return FindMoveEntryNear(x, y, geometry.drawingSize, geometry.placement);
}

KelRect KelRectangleEvent::GetDisplayRect() const
{
    // Without a display configuration or a block there is nothing to place the box on, and the
    // rectangle is empty.
    if (!m_displayConfig || !GetParent()) {
        return {};
    }
    return KelPlaceBox(*this, m_width, m_height, KelGetEventGeometry(*this), false);
}

void KelRectangleEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize,
                             const KelRect& area, int solid) const
{
    // The origin is in display pixels and scaled only here: origin (10, 5) at scale 2 with size 40
    // x 30 covers (20, 10) to (100, 70).
    const KelPoint at = ComputeOrigin(displaySize, area);
    const KelRect drawn{scale * at.x, scale * at.y, scale * at.x + scale * m_width,
                        scale * at.y + scale * m_height};
    // A fill in the transparent colour would be invisible, so it is skipped; the selection frame
    // below is still drawn.
    if (!(IsTransparent() && GetTransparentColor() == m_color)) {
        if (solid) {
            canvas.FillRect(drawn, KelColorToPixel(m_color.GetValue()));
        } else {
            KelDcHelper(canvas).FillCheckerBlend(drawn.left, drawn.top, drawn.Width(), drawn.Height(),
                                                 m_color.GetValue(), kGhostWeight, scale);
        }
    }
    if (IsSelected()) {
        DrawSelectionFrame(canvas, drawn.left, drawn.top, drawn.right, drawn.bottom);
    }
}

KelDisplayObject::Cursor KelRectangleEvent::SetDragCursor(int hitCode) const
{
    return KelCornerCursor(hitCode);
}

// The dragged corner follows the pointer while the opposite one stays put, and a side over the
// limit is cut back on the dragged side. At zoom 2 the limit is 638. Codes other than the four
// corners go to the base class.
int KelRectangleEvent::ApplyDrag(int hitCode, KelRect& r, int x, int y, int extra1, int extra2) const
{
    const int limit = kLongestSide * extra1;
    switch (hitCode) {
    case kKelHitTopLeft:
        r = {x, y, r.right, r.bottom};
        if (r.Width() > limit) {
            r.left = r.right - limit;
        }
        if (r.Height() > limit) {
            r.top = r.bottom - limit;
        }
        break;
    case kKelHitTopRight:
        r = {r.left, y, x, r.bottom};
        if (r.Width() > limit) {
            r.right = r.left + limit;
        }
        if (r.Height() > limit) {
            r.top = r.bottom - limit;
        }
        break;
    case kKelHitBottomRight:
        r = {r.left, r.top, x, y};
        if (r.Width() > limit) {
            r.right = r.left + limit;
        }
        if (r.Height() > limit) {
            r.bottom = r.top + limit;
        }
        break;
    case kKelHitBottomLeft:
        r = {x, r.top, r.right, y};
        if (r.Width() > limit) {
            r.left = r.right - limit;
        }
        if (r.Height() > limit) {
            r.bottom = r.top + limit;
        }
        break;
    default:
        return KelDisplayObject::ApplyDrag(hitCode, r, x, y, extra1, extra2);
    }
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    // After the swap the pointer may be on another corner, and the caller needs that one to
    // continue the drag. Dragging the top left of (10, 10)-(50, 40) to (70, 20) gives (50,
    // 20)-(70, 40) and answers top right.
    const bool atLeft = x == r.left;
    const bool atTop = y == r.top;
    const bool atRight = x == r.right;
    const bool atBottom = y == r.bottom;
    if (atLeft && atTop) {
        return kKelHitTopLeft;
    }
    if (atRight && atTop) {
        return kKelHitTopRight;
    }
    if (atLeft && atBottom) {
        return kKelHitBottomLeft;
    }
    if (atRight && atBottom) {
        return kKelHitBottomRight;
    }
    // The limit held the corner back from the pointer, so no corner matches and the handle stays
    // the same.
    return hitCode;
}
