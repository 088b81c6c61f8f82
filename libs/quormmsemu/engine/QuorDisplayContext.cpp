/*
 * Turns sequence events into displayed objects, areas and backdrop colours, and steps those
 * objects as time moves on. QuorInterpretEvent dispatches an event; an object event takes a node
 * from a fixed pool, parses its records, creates its surface, places it, runs the effect decoders
 * and steps it once. A frame calls QuorBeginFrameWalk and then QuorNextNode until it gives null,
 * because nextChange is rebuilt from the backdrop ring and lowered by each node stepped. Nodes,
 * records, areas, ring and walk position are shared through g.context, which must be initialised
 * before the first event.
 */
#include "libs/quormmsemu/engine/QuorDisplayContext.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorEffects.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorObjectKinds.h"
#include "libs/quormmsemu/engine/QuorSurface.h"

#include <algorithm>
#include <cstring>

namespace quormms {

namespace {

// Adds in 64 bits and saturates, so a very long duration ends at kQuorNever instead of wrapping to
// a negative time: 2000000000 + 500000000 gives 2147483647.
std::int32_t AddTime(std::int32_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, kQuorNever));
}

QuorRect16 WholeDisplay(const QuorGraphics& g)
{
    return {0, 0, g.display.displayWidth, g.display.displayHeight};
}

// Between two resets nextChange only goes down, so it holds the earliest time reported by a node
// or an event. QuorBeginFrameWalk sets it afresh for each walk.
void Lower(QuorGraphics& g, std::int32_t time)
{
    g.context.nextChange = std::min(g.context.nextChange, time);
}

// Takes entries from the front and stops at the first that is not yet due, so colours must be
// queued in order of time. When several are due together, the last of them stays.
void ApplyDueBackdrops(QuorDisplayContext& c, std::int32_t time)
{
    while (c.ringCount > 0 && c.ring[c.ringRead].due <= time) {
        c.backdrop = c.ring[c.ringRead].color;
        c.ringRead = static_cast<std::uint8_t>((c.ringRead + 1) % kQuorBackdropRing);
        --c.ringCount;
    }
}

// The count tells a full ring from an empty one, since the read and write positions are equal in
// both cases. A full ring gives -1 and changes nothing, which lets QuorInterpretEvent ask for a
// retry.
int QuorQueueBackdropColor(QuorDisplayContext& c, std::uint8_t color, std::int32_t due)
{
    if (c.ringCount >= kQuorBackdropRing) {
        return -1;
    }
    c.ring[c.ringWrite] = {color, due};
    c.ringWrite = static_cast<std::uint8_t>((c.ringWrite + 1) % kQuorBackdropRing);
    ++c.ringCount;
    return 0;
}

// Finds the list through the node's sequence (1 or 2), so it must run before the node is cleared.
// Where a neighbour is missing, the list's head or tail is changed instead.
void ListRemove(QuorDisplayContext& c, QuorDisplayNode& node)
{
    QuorDisplayContext::List& list = c.lists[node.sequence - 1];
    (node.previous ? node.previous->next : list.head) = node.next;
    (node.next ? node.next->previous : list.tail) = node.previous;
    // A walk standing on this node moves to its successor; otherwise it would keep pointing at a
    // slot that QuorFreeNode is about to zero.
    if (c.walk == &node) {
        c.walk = node.next;
    }
}

// The record already on the node for this code (or, in the shared slot, for any code of that slot).
QuorEffectRecord* FindRecord(QuorDisplayNode& node, std::int32_t code, bool shared)
{
    for (QuorEffectRecord* r = node.effects; r != nullptr; r = r->next) {
        if (r->code == code) {
            return r;
        }
        // The three codes exclude each other in the shared slot: with 0x81 already on a text
        // object, a later 0x86 finds that record and takes it over.
        if (shared && (r->code == 0x81 || r->code == 0x82 || r->code == 0x86)) {
            return r;
        }
    }
    return nullptr;
}

// Appending keeps the list in the order the records were added, which is also the order in which
// decoders and steps run.
void AppendRecord(QuorDisplayNode& node, QuorEffectRecord& record)
{
    QuorEffectRecord** at = &node.effects;
    while (*at != nullptr) {
        at = &(*at)->next;
    }
    *at = &record;
}

// 0 parsed; -1 no record free; -3 drop the object.
int QuorParseObjectRecords(QuorGraphics& g, QuorDisplayNode& node, const std::uint8_t* pos,
                           const std::uint8_t* end)
{
    // A record is a code byte, a variable-length number and that many data bytes. Code 0, an
    // unreadable length or a length beyond the event's end refuses the whole object, even if
    // earlier records were good.
    while (pos < end) {
        const std::uint8_t* source = pos;
        const std::uint8_t code = *pos++;
        std::uint32_t length = 0;
        if (code == 0 || !QuorReadVarNum(pos, end, length) || length > std::uint32_t(end - pos)) {
            return -3;
        }
        const std::uint8_t* data = pos;
        pos += length;
        // Codes below 0x80 name the object's kind. A later one replaces an earlier one, and effect
        // records are admitted by the kind known at that point, so the order of records matters.
        if (code < 0x80) {
            node.kind = code;
            node.kindRecord = data;
            node.kindLength = length;
            continue;
        }
        if (code == 0x80) {
            QuorDecodeAttributes(g, node, data, length);
            continue;
        }
        const QuorEffectAdmission admission = QuorFindEffectSlot(node.kind, code);
        if (admission == QuorEffectAdmission::Refused) {
            continue;
        }
        QuorEffectRecord* record = FindRecord(node, code, admission == QuorEffectAdmission::Shared);
        if (record == nullptr) {
            // An empty pool gives -1; the caller then frees the node with the records gathered so
            // far, so that a retry starts from nothing.
            record = QuorTakeRecord(g, false);
            if (record == nullptr) {
                return -1;
            }
            AppendRecord(node, *record);
        } else {
            // A later record of the slot starts afresh.
            QuorEffectRecord* next = record->next;
            std::memset(static_cast<void*>(record), 0, sizeof *record);
            record->next = next;
        }
        // The record points into the event's bytes instead of copying them. Those bytes must stay
        // valid while the record lives, since the wipe sequence still reads durations from them
        // during its steps.
        record->source = source;
        record->code = code;
        record->data = data;
        record->length = length;
        // The banner is decoded already here because QuorPlaceObject needs its window size. There
        // is no surface yet, so QuorRunEffectDecoders decodes it again later to include the
        // surface's extent in the repeat distance.
        if (code == 0x83 && QuorDecodeBanner(g, node, *record) != 0) {
            QuorRemoveRecord(g, node, *record);
        }
    }
    return 0;
}

// Needs the surface and a decoded banner, and must run before the effect decoders, which use the
// position and size set here. Banner flag 8 makes the window replace the height, otherwise it
// replaces the width.
void QuorPlaceObject(QuorGraphics& g, QuorDisplayNode& node, std::int32_t x, std::int32_t y)
{
    std::int32_t width = node.surface->width;
    std::int32_t height = node.surface->height;
    if (node.banner != nullptr) {
        ((node.banner->bannerFlags & 8) != 0 ? height : width) = node.banner->bannerWindow;
    }
    // Kinds 6 and 7 are placed against the whole display; the other kinds against the area of
    // their sequence.
    const bool tile = node.kind == 6 || node.kind == 7;
    const QuorParameterEntry& c = g.context.current;
    node.x = static_cast<std::int16_t>(QuorPlaceX(g, node.sequence, c.hSystem, x, width, tile));
    node.y = static_cast<std::int16_t>(QuorPlaceY(g, node.sequence, c.vSystem, y, height, tile));
    node.width = static_cast<std::int16_t>(width);
    node.height = static_cast<std::int16_t>(height);
    node.visibleRect = {0, 0, node.width, node.height};
}

// Builds one object in full or leaves nothing behind: once the node is taken, each failing path
// frees it, which also releases its records and surface.
int QuorStartObject(QuorGraphics& g, int sequence, std::int32_t eventTime, std::int32_t now,
                    const QuorSequenceEvent& event, QuorSurface* decoded, bool placeholder,
                    std::int32_t& outNext)
{
    const std::uint8_t* pos = event.data;
    const std::uint8_t* end = event.data + event.length;
    std::uint32_t duration = 0;
    if (!QuorReadVarNum(pos, end, duration)) {
        return -3;
    }
    const std::int32_t endTime = AddTime(eventTime, duration);
    // An object whose time is already over is ignored before a node is taken, so late events do
    // not use up the pool. It also means that the first step below cannot end the node.
    if (now >= endTime) {
        return 0;
    }
    QuorDisplayNode* node = QuorTakeNode(g, sequence);
    if (node == nullptr) {
        return -1;
    }
    if (event.code < 0x40 || event.code > 0x7F) {
        QuorFreeNode(g, *node);
        return -3;
    }
    node->event = event.start;
    node->eventEnd = end;
    node->start = eventTime;
    node->end = endTime;
    node->current = eventTime;
    node->visible = 1;
    node->placeholder = placeholder ? 1 : 0;
    QuorDisplayContext& c = g.context;
    // Works on a copy, so attribute records and position bytes change the settings for this object
    // only and leave the stored entry as it was. Code 0x40 selects entry 0, 0x7F entry 63.
    c.current = c.entries[event.code - 0x40];
    node->normal = c.current.normal;
    node->wiped = c.current.wiped;
    node->fontKind = c.current.fontKind;
    node->fontSize = c.current.fontSize;

    int hSystem = 3, vSystem = 3;
    // A byte from 0xF0 up gives the coordinate systems, two bits each: 0xF6 means horizontal 1 and
    // vertical 2. The value 3 means not given and leaves the setting alone.
    if (pos < end && *pos >= 0xF0) {
        hSystem = (*pos >> 2) & 3;
        vSystem = *pos & 3;
        ++pos;
    }
    std::int32_t x = 0, y = 0;
    if (!QuorReadShortNum(pos, end, x) || !QuorReadShortNum(pos, end, y)) {
        QuorFreeNode(g, *node);
        return -3;
    }
    const int parsed = QuorParseObjectRecords(g, *node, pos, end);
    if (parsed != 0) {
        QuorFreeNode(g, *node);
        return parsed;
    }
    // Applied after the records have been parsed, so that the event's own position byte wins over
    // a coordinate attribute among them.
    if (hSystem != 3) {
        c.current.hSystem = static_cast<std::uint8_t>(hSystem);
    }
    if (vSystem != 3) {
        c.current.vSystem = static_cast<std::uint8_t>(vSystem);
    }
    if (node->kind == 0) {
        QuorFreeNode(g, *node);
        return -3;
    }
    // Out of memory drops the object like an unusable record: only pools and the queue are retried.
    if (QuorCreateObjectSurface(g, *node, decoded) != 0) {
        QuorFreeNode(g, *node);
        return -3;
    }
    QuorPlaceObject(g, *node, x, y);
    QuorRunEffectDecoders(g, *node);
    // A placeholder gets the same colours before and after a wipe. This comes last so that
    // attribute records cannot override it.
    if (node->placeholder) {
        node->normal = {0, 0, 1, 0};
        node->wiped = node->normal;
    }
    // Brings the new object to the present moment at once, so an object that starts late appears
    // with its effects already advanced. The node still exists afterwards, because now lies before
    // its end.
    QuorStepNode(g, now, *node);
    outNext = std::min(outNext, node->nextChange);
    return 1;
}

} // namespace

// Both colour sets share one transparency and one key colour; only text and background differ
// after a wipe. A coordinate byte of 6 gives horizontal system 1 and vertical system 2.
QuorParameterEntry QuorEntryFromAttributes(const std::uint8_t* a)
{
    QuorParameterEntry e;
    e.normal = {a[kQuorAttrTextColor], a[kQuorAttrBackColor], a[kQuorAttrTransparency],
                a[kQuorAttrTransparentColor]};
    e.wiped = {a[kQuorAttrTextColorWiped], a[kQuorAttrBackColorWiped], a[kQuorAttrTransparency],
               a[kQuorAttrTransparentColor]};
    e.hSystem = (a[kQuorAttrCoordinates] >> 2) & 3;
    e.vSystem = a[kQuorAttrCoordinates] & 3;
    e.fontKind = a[kQuorAttrFontKind];
    e.fontSize = a[kQuorAttrFontSize];
    return e;
}

// Keeps a pointer to the content, which must therefore outlive its use by the context. Sequence 0
// has an area like the others, though it can hold no objects.
void QuorInitDisplayContext(QuorGraphics& g, const QuorContent& content, std::int32_t unit)
{
    QuorDisplayContext& c = g.context;
    c.content = &content;
    c.unit = std::max(1, unit);
    for (int n = 0; n < 64; ++n) {
        c.entries[n] = QuorEntryFromAttributes(QuorContentGetParameterSet(content, n));
    }
    c.backdrop = QuorContentGetBackdropColor(content);
    c.ringRead = c.ringWrite = c.ringCount = 0;
    c.nextChange = kQuorNever;
    for (int s = 0; s < 3; ++s) {
        QuorResetArea(g, s);
    }
}

// A slot with sequence 0 is free, so the caller must pass 1 or 2. New nodes go to the tail, which
// makes a walk visit them in order of creation. Gives null when the pool is absent or full.
QuorDisplayNode* QuorTakeNode(QuorGraphics& g, int sequence)
{
    QuorDisplayContext& c = g.context;
    if (c.nodes == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < kQuorNodeCount; ++i) {
        QuorDisplayNode& node = c.nodes[i];
        if (node.sequence != 0) {
            continue;
        }
        std::memset(static_cast<void*>(&node), 0, sizeof node);
        node.sequence = static_cast<std::uint8_t>(sequence);
        QuorDisplayContext::List& list = c.lists[sequence - 1];
        node.previous = list.tail;
        (list.tail ? list.tail->next : list.head) = &node;
        list.tail = &node;
        return &node;
    }
    return nullptr;
}

// The order matters: records and surface go first, then the node leaves its list while its
// sequence is still known, and zeroing it finally marks the slot free. Freeing a node that is
// already free does nothing.
void QuorFreeNode(QuorGraphics& g, QuorDisplayNode& node)
{
    if (node.sequence == 0) {
        return;
    }
    while (node.effects != nullptr) {
        QuorRemoveRecord(g, node, *node.effects);
    }
    QuorFreeSurface(g, node.surface);
    ListRemove(g.context, node);
    std::memset(static_cast<void*>(&node), 0, sizeof node);
}

// A record with code 0 is free. The one returned belongs to no node yet, so the caller must set
// its code and link it.
QuorEffectRecord* QuorTakeRecord(QuorGraphics& g, bool animation)
{
    QuorEffectRecord* pool = animation ? g.context.animationRecords : g.context.records;
    if (pool == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < kQuorRecordCount; ++i) {
        if (pool[i].code == 0) {
            std::memset(static_cast<void*>(&pool[i]), 0, sizeof pool[i]);
            pool[i].code = -1; // taken until its caller names it
            pool[i].fromAnimationPool = animation;
            return &pool[i];
        }
    }
    return nullptr;
}

// Unlinks before zeroing, since zeroing erases the link to the next record. Code 0 then returns
// the record to its pool, and the node's shortcuts to it are dropped so that none is left
// dangling.
void QuorRemoveRecord(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& record)
{
    for (QuorEffectRecord** at = &node.effects; *at != nullptr; at = &(*at)->next) {
        if (*at == &record) {
            *at = record.next;
            break;
        }
    }
    if (node.banner == &record) {
        node.banner = nullptr;
    }
    if (node.animation == &record) {
        node.animation = nullptr;
    }
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

int QuorNodeCount(const QuorGraphics& g)
{
    int count = 0;
    for (int s = 0; s < 2; ++s) {
        for (const QuorDisplayNode* n = g.context.lists[s].head; n != nullptr; n = n->next) {
            ++count;
        }
    }
    return count;
}

void QuorClearDisplay(QuorGraphics& g)
{
    QuorDisplayContext& c = g.context;
    for (auto& list : c.lists) {
        while (list.head != nullptr) {
            QuorFreeNode(g, *list.head);
        }
    }
    c.walk = nullptr;
    for (int s = 0; s < 3; ++s) {
        QuorResetArea(g, s);
    }
    c.backdrop = c.content ? QuorContentGetBackdropColor(*c.content) : 0;
    c.ringRead = c.ringWrite = c.ringCount = 0;
    c.nextChange = kQuorNever;
}

// Objects are not removed here: their end is brought forward to the given time, and QuorStepNode
// frees them when that time is reached. The areas are reset at once, while the backdrop colour
// waits in the ring.
void QuorRestartPeriod(QuorGraphics& g, std::int32_t time)
{
    QuorDisplayContext& c = g.context;
    QuorQueueBackdropColor(c, c.content ? QuorContentGetBackdropColor(*c.content) : 0, time);
    for (int s = 0; s < 3; ++s) {
        QuorResetArea(g, s);
    }
    for (auto& list : c.lists) {
        for (QuorDisplayNode* n = list.head; n != nullptr; n = n->next) {
            n->end = std::min(n->end, time);
        }
    }
    Lower(g, time);
}

void QuorResetArea(QuorGraphics& g, int sequence)
{
    g.context.areas[sequence] = WholeDisplay(g);
}

// System 0 measures from the start of the range and system 1 from its end, both in scaled units.
// System 2 ignores the range and spreads values 0 to 127 over the room the object leaves on the
// display.
std::int32_t QuorPlaceCoordinate(const QuorGraphics& g, int system, std::int32_t value, std::int32_t extent,
                                 std::int32_t rangeStart, std::int32_t rangeLength,
                                 std::int32_t displayExtent)
{
    const std::int32_t scale = g.display.scale;
    switch (system) {
    case 0:
        return rangeStart + QuorScale(scale, value);
    case 1:
        return rangeStart + rangeLength - extent - QuorScale(scale, value);
    case 2: {
        const std::int64_t span = std::int64_t{displayExtent} - extent;
        // Works in tenths to round to the nearest pixel. Display 100, object 20 and value 64 give
        // span 80, then 51200 / 127 = 403, and (403 + 5) / 10 = 40.
        const std::int64_t q = 10 * span * value / 127;
        return static_cast<std::int32_t>((q + (span < 0 ? -5 : 5)) / 10);
    }
    default:
        return 0;
    }
}

std::int32_t QuorPlaceX(const QuorGraphics& g, int sequence, int system, std::int32_t value,
                        std::int32_t extent, bool wholeDisplay)
{
    const QuorRect16 area = wholeDisplay ? WholeDisplay(g) : g.context.areas[sequence];
    return QuorPlaceCoordinate(g, system, value, extent, area.x, area.width, g.display.displayWidth);
}

std::int32_t QuorPlaceY(const QuorGraphics& g, int sequence, int system, std::int32_t value,
                        std::int32_t extent, bool wholeDisplay)
{
    const QuorRect16 area = wholeDisplay ? WholeDisplay(g) : g.context.areas[sequence];
    return QuorPlaceCoordinate(g, system, value, extent, area.y, area.height, g.display.displayHeight);
}

// Gives 0 when the data does not begin with a position byte, and -3 when a system is left open or
// a number is missing; the old area stays in both cases.
int QuorSetArea(QuorGraphics& g, int sequence, const std::uint8_t* data, std::uint32_t length)
{
    const std::uint8_t* pos = data;
    const std::uint8_t* end = data + length;
    if (pos >= end || *pos < 0xF0) {
        return 0;
    }
    const int hSystem = (*pos >> 2) & 3;
    const int vSystem = *pos & 3;
    ++pos;
    if (hSystem == 3 || vSystem == 3) {
        return -3;
    }
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    if (!QuorReadShortNum(pos, end, x) || !QuorReadShortNum(pos, end, y) ||
        !QuorReadVarNum(pos, end, width) || !QuorReadVarNum(pos, end, height)) {
        return -3;
    }
    // An area is at least one pixel in each direction, even if scaling brings it down to 0.
    const std::int32_t w = std::max(1, QuorScale(g.display.scale, static_cast<std::int32_t>(width)));
    const std::int32_t h = std::max(1, QuorScale(g.display.scale, static_cast<std::int32_t>(height)));
    QuorRect16 area;
    // The new area is placed relative to the present one, which is still stored here; it must be
    // replaced only after both coordinates are known.
    area.x = static_cast<std::int16_t>(QuorPlaceX(g, sequence, hSystem, x, w));
    area.y = static_cast<std::int16_t>(QuorPlaceY(g, sequence, vSystem, y, h));
    area.width = static_cast<std::int16_t>(std::min(w, 32767));
    area.height = static_cast<std::int16_t>(std::min(h, 32767));
    g.context.areas[sequence] = area;
    return 1;
}

// Decides by kind which effects may be attached. Kinds 1 and 5 keep 0x81, 0x82 and 0x86 in one
// slot, kind 2 refuses only 0x82, kinds 3 and 4 refuse all three, and 6 and 7 take no effects.
QuorEffectAdmission QuorFindEffectSlot(std::uint8_t kind, std::int32_t code)
{
    const bool textLike = code == 0x81 || code == 0x82 || code == 0x86;
    switch (kind) {
    case 1:
    case 5:
        return textLike ? QuorEffectAdmission::Shared : QuorEffectAdmission::Own;
    case 2:
        return code == 0x82 ? QuorEffectAdmission::Refused : QuorEffectAdmission::Own;
    case 3:
    case 4:
        return textLike ? QuorEffectAdmission::Refused : QuorEffectAdmission::Own;
    case 6:
    case 7:
        return QuorEffectAdmission::Refused;
    default:
        // Before the kind record: admitted with its own record.
        return QuorEffectAdmission::Own;
    }
}

int QuorInterpretEvent(QuorGraphics& g, int sequence, std::int32_t eventTime, std::int32_t now,
                       const QuorSequenceEvent& event, QuorSurface* decoded, bool placeholder,
                       std::int32_t& outNext)
{
    outNext = kQuorNever;
    if (sequence < 0 || sequence > 2) {
        return 0;
    }
    int result = 0;
    const std::uint8_t code = event.code;
    if (code == 0x01) {
        QuorResetArea(g, sequence);
        result = 1;
    } else if (code == 0x20) {
        if (sequence != 0 || event.length < 1) {
            return 0;
        }
        QuorDisplayContext& c = g.context;
        if (QuorQueueBackdropColor(c, event.data[0], eventTime) != 0) {
            return -1;
        }
        // A colour for time 0 is set directly, without waiting for the ring to reach it.
        if (eventTime == 0) {
            c.backdrop = event.data[0];
        }
        ApplyDueBackdrops(c, now);
        outNext = eventTime;
        result = 1;
    } else if (code == 0x21) {
        result = QuorSetArea(g, sequence, event.data, event.length);
    } else if (code >= 0x40) {
        if (sequence == 0) {
            return -3;
        }
        result = QuorStartObject(g, sequence, eventTime, now, event, decoded, placeholder, outNext);
    }
    Lower(g, outNext);
    return result;
}

// Runs the due effects and then works out when the node must be looked at again. After -1 the node
// has been freed and must not be touched.
int QuorStepNode(QuorGraphics& g, std::int32_t time, QuorDisplayNode& node)
{
    if (time < node.start) {
        node.nextChange = node.start;
        Lower(g, node.nextChange);
        return 0;
    }
    if (time >= node.end) {
        QuorFreeNode(g, node);
        return -1;
    }
    node.current = time;
    int changed = 0;
    for (QuorEffectRecord* r = node.effects; r != nullptr;) {
        // The successor is saved first because a step result below zero removes the record and
        // clears its link.
        QuorEffectRecord* next = r->next;
        const QuorEffectRow* row = QuorFindEffect(r->code);
        if (row != nullptr && row->step != nullptr &&
            (r->nextStep == kQuorDueEveryFrame || time >= r->nextStep)) {
            const int result = row->step(g, node, *r);
            if (result < 0) {
                QuorRemoveRecord(g, node, *r);
            } else {
                changed |= result;
            }
        }
        r = next;
    }
    std::int32_t nextChange = node.end;
    for (const QuorEffectRecord* r = node.effects; r != nullptr; r = r->next) {
        const QuorEffectRow* row = QuorFindEffect(r->code);
        if (row == nullptr || row->step == nullptr) {
            continue; // a code without a step never changes the picture
        }
        const std::int32_t due = r->nextStep == kQuorDueEveryFrame ? AddTime(time, 1) : r->nextStep;
        // While a blink hides the object, other effects change nothing that can be seen, so the
        // blink's own next change replaces the minimum and the search stops.
        if (r->code == 0x85 && !node.visible) {
            nextChange = due;
            break;
        }
        nextChange = std::min(nextChange, due);
    }
    node.nextChange = nextChange;
    Lower(g, nextChange);
    return changed != 0 ? 1 : 0;
}

// Starts nextChange from the next waiting backdrop colour. It is complete only after the walk has
// reached the end, when the nodes have added their own times.
void QuorBeginFrameWalk(QuorGraphics& g, std::int32_t time)
{
    QuorDisplayContext& c = g.context;
    c.frameTime = time;
    c.walk = c.lists[0].head != nullptr ? c.lists[0].head : c.lists[1].head;
    ApplyDueBackdrops(c, time);
    c.nextChange = c.ringCount > 0 ? c.ring[c.ringRead].due : kQuorNever;
}

QuorDisplayNode* QuorNextNode(QuorGraphics& g)
{
    QuorDisplayContext& c = g.context;
    while (c.walk != nullptr) {
        QuorDisplayNode* node = c.walk;
        // Read before the step, which may free the node and zero its links. After the last node of
        // the first list the walk goes on with the second.
        QuorDisplayNode* next = node->next;
        if (next == nullptr && node->sequence == 1) {
            next = c.lists[1].head;
        }
        const int stepped = QuorStepNode(g, c.frameTime, *node);
        c.walk = next;
        if (stepped >= 0) {
            return node;
        }
    }
    return nullptr;
}

std::uint8_t QuorGetBackdropColor(const QuorGraphics& g)
{
    return g.context.backdrop;
}

} // namespace quormms
