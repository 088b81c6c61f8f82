/*
 * Holds the effects of displayed objects: a table ties each effect code to a decoder and a step.
 * QuorRunEffectDecoders runs the decoders once the object has its surface and position; they check
 * the record's data and set nextStep, the time of the first step. QuorStepNode then calls a step
 * when it is due. A negative result from a decoder or step makes the caller remove the record,
 * while the node keeps the state the effect left. Effects act on the node's position, visibility,
 * visible rectangle or colours, which the drawing helpers further down compute or apply.
 */
#include "libs/quormmsemu/engine/QuorEffects.h"

#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorObjectKinds.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorWipeWalk.h"

#include <algorithm>

namespace quormms {

namespace {

// Sums in 64 bits and clamps to the 32-bit range, so that long durations stop at the largest time
// rather than wrap.
std::int32_t AddTime(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, 2147483647));
}

// Reads n variable numbers from the record's data; false when the data ends first.
bool ReadNumbers(const QuorEffectRecord& r, std::uint32_t* out, int n)
{
    const std::uint8_t* pos = r.data;
    const std::uint8_t* end = r.data + r.length;
    for (int i = 0; i < n; ++i) {
        if (!QuorReadVarNum(pos, end, out[i])) {
            return false;
        }
    }
    return true;
}

std::int32_t Elapsed(const QuorDisplayNode& node)
{
    return node.current - node.start;
}

// A placeholder takes no colour effects. The wipe is a single change, due the given time after the
// object's start.
int QuorDecodeWipe(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    std::uint32_t time = 0;
    if (node.placeholder || !ReadNumbers(r, &time, 1)) {
        return -1;
    }
    r.nextStep = AddTime(node.start, time);
    return 0;
}

int QuorStepWipe(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    // The first call redraws and returns 1. nextStep is left in the past, so the next call comes
    // at the following step and returns -1 to have the record removed.
    if (r.wipeState != 0) {
        return -1;
    }
    r.wipeState = 1;
    return QuorRedrawWithColors(g, node, true) == 0 ? 1 : -1;
}

// Only the kinds drawn as text (1 and 5) can be wiped character by character. The durations are
// not unpacked: the record keeps a read position in the event's data and takes them as time
// passes.
int QuorDecodeWipeSequence(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    if (node.placeholder || (node.kind != 1 && node.kind != 5)) {
        return -1;
    }
    const std::uint8_t* pos = r.data;
    const std::uint8_t* end = r.data + r.length;
    if (!QuorReadVarNum(pos, end, r.stepCount)) {
        return -1;
    }
    r.nextDuration = pos;
    r.durationsEnd = end;
    r.nextStep = node.start;
    return 0;
}

// The next duration without taking it; false when the record holds no more.
bool PeekDuration(const QuorEffectRecord& r, std::uint32_t& duration)
{
    const std::uint8_t* pos = r.nextDuration;
    return r.stepsDone < r.stepCount && QuorReadVarNum(pos, r.durationsEnd, duration);
}

// Takes all durations that have run out since the last call, so a late frame wipes several
// characters at once. With durations 10, 20 and 30 and 35 ticks elapsed, two are taken, characters
// 0 and 1 are wiped, and the next step is due at start + 60.
int QuorStepWipeSequence(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    std::uint32_t duration = 0;
    if (!PeekDuration(r, duration)) {
        return -1;
    }
    const std::int32_t elapsed = Elapsed(node);
    if (elapsed < 0) {
        return 0;
    }
    std::uint32_t fresh = 0;
    while (PeekDuration(r, duration) && r.elapsedTotal + duration <= elapsed) {
        QuorReadVarNum(r.nextDuration, r.durationsEnd, duration);
        r.elapsedTotal += duration;
        ++r.stepsDone;
        ++fresh;
    }
    const bool more = PeekDuration(r, duration);
    // With no duration left the step is due again immediately; that call finds nothing to read and
    // returns -1, which ends the effect.
    r.nextStep = more ? AddTime(node.start, r.elapsedTotal + duration) : node.current;
    if (fresh == 0) {
        return 0;
    }
    QuorWipeCharacters(g, node, r.wipeChar, r.wipeChar + fresh);
    r.wipeChar += fresh;
    return 1;
}

// Runs twice for a banner, first while the records are parsed and then with the surface present,
// so it must set its fields afresh each time. A window or time of 0 is refused; the time is a
// divisor in QuorStepBanner.
int DecodeBannerRecord(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    const std::uint8_t* pos = r.data;
    const std::uint8_t* end = r.data + r.length;
    std::uint32_t window = 0, repeat = 0, distance = 0, time = 0;
    std::int32_t start = 0;
    if (end - pos < 2) {
        return -1;
    }
    r.bannerFlags = pos[0];
    r.bannerColor = pos[1];
    pos += 2;
    if (!QuorReadVarNum(pos, end, window) || !QuorReadVarNum(pos, end, repeat) ||
        !QuorReadShortNum(pos, end, start) || !QuorReadVarNum(pos, end, distance) ||
        !QuorReadVarNum(pos, end, time) || window == 0 || time == 0) {
        return -1;
    }
    const std::int32_t scale = g.display.scale;
    r.bannerWindow = std::max(1, QuorScale(scale, static_cast<std::int32_t>(window)));
    r.bannerStart = QuorScale(scale, start);
    // Distance 0 is kept as a mark for scrolling without end, so a small distance that scales down
    // to 0 is raised to 1.
    r.bannerDistance = distance == 0 ? 0 : std::max(1, QuorScale(scale, static_cast<std::int32_t>(distance)));
    r.bannerTime = static_cast<std::int32_t>(time);
    std::int32_t extent = 0;
    if (node.surface != nullptr) {
        extent = (r.bannerFlags & 8) != 0 ? node.surface->height : node.surface->width;
    }
    // The repeat distance is at least the surface's extent along the scrolling axis: its height
    // with flag 8, otherwise its width.
    r.bannerRepeat = std::max(QuorScale(scale, static_cast<std::int32_t>(repeat)), extent);
    r.bannerOffset = r.bannerStart;
    r.nextStep = kQuorDueEveryFrame;
    node.banner = &r;
    return 0;
}

int QuorStepBanner(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    std::int64_t elapsed = Elapsed(node);
    // A banner with a distance stops there: elapsed time is held at bannerTime and the next step
    // is put off to the node's end.
    if (r.bannerDistance > 0 && elapsed > r.bannerTime) {
        elapsed = r.bannerTime;
        r.nextStep = node.end;
    }
    // Without a distance the banner moves 100 scaled units per bannerTime for as long as the
    // object lives.
    const std::int64_t distance = r.bannerDistance == 0 ? QuorScale(g.display.scale, 100) : r.bannerDistance;
    // Rounds through tenths. Distance 50, time 200 and 30 elapsed give 75 tenths, so 8 pixels;
    // from start 10 the offset becomes 18, or 2 when flag 4 reverses the direction.
    const std::int64_t offset = (elapsed * distance * 10 / r.bannerTime + 5) / 10;
    const std::int64_t current = (r.bannerFlags & 4) != 0 ? r.bannerStart - offset : r.bannerStart + offset;
    r.bannerOffset = static_cast<std::int32_t>(std::clamp<std::int64_t>(current, INT32_MIN, INT32_MAX));
    return 1;
}

// Converts the points to display positions once, which needs the node's final size and the
// coordinate systems still held in the context for this object. Data that ends early keeps the
// complete points read before it.
int QuorDecodeMove(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    const std::uint8_t* pos = r.data;
    const std::uint8_t* end = r.data + r.length;
    std::uint32_t interval = 0, count = 0;
    if (!QuorReadVarNum(pos, end, interval) || !QuorReadVarNum(pos, end, count)) {
        return -1;
    }
    count = std::min<std::uint32_t>(count, kQuorMovePoints);
    int hSystem = g.context.current.hSystem, vSystem = g.context.current.vSystem;
    std::int32_t read = 0;
    for (; read < static_cast<std::int32_t>(count); ++read) {
        // A position byte changes the systems for its own point and those that follow; a field of
        // 3 keeps the one in force.
        if (pos < end && *pos >= 0xF0) {
            if (((*pos >> 2) & 3) != 3) {
                hSystem = (*pos >> 2) & 3;
            }
            if ((*pos & 3) != 3) {
                vSystem = *pos & 3;
            }
            ++pos;
        }
        std::int32_t x = 0, y = 0;
        std::uint32_t leg = 0;
        if (!QuorReadShortNum(pos, end, x) || !QuorReadShortNum(pos, end, y) ||
            !QuorReadVarNum(pos, end, leg)) {
            break;
        }
        r.points[read] = {static_cast<std::int16_t>(QuorPlaceX(g, node.sequence, hSystem, x, node.width)),
                          static_cast<std::int16_t>(QuorPlaceY(g, node.sequence, vSystem, y, node.height)),
                          static_cast<std::int32_t>(leg)};
    }
    r.moveCount = read;
    r.moveInterval = static_cast<std::int32_t>(interval);
    r.moveStartX = node.x;
    r.moveStartY = node.y;
    // Without an interval the object moves on each frame; with one, the first step is due at the
    // object's start.
    r.nextStep = interval > 0 ? node.start : kQuorDueEveryFrame;
    return 0;
}

// Walks the legs from the start to find the one that holds the elapsed time, so skipped frames do
// no harm. From x 0 through 100 (leg 50) to 160 (leg 20), 60 elapsed ticks are 10 into the second
// leg, giving 130. Past the last leg the object stays at the last point and the effect ends.
int QuorStepMove(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    const std::int64_t elapsed = Elapsed(node);
    if (elapsed < 0) {
        return 0;
    }
    QuorPoint from{r.moveStartX, r.moveStartY};
    std::int64_t legStart = 0;
    for (std::int32_t i = 0; i < r.moveCount; ++i) {
        const QuorMovePoint& p = r.points[i];
        const std::int64_t legEnd = legStart + p.legTime;
        if (elapsed < legEnd) {
            const QuorPoint at =
                QuorInterpolate(p.legTime, from, {p.x, p.y}, static_cast<std::int32_t>(elapsed - legStart));
            node.x = static_cast<std::int16_t>(at.x);
            node.y = static_cast<std::int16_t>(at.y);
            if (r.moveInterval > 0) {
                // Counts from the former due time, not from the current frame, so that due times
                // stay whole intervals after the start.
                r.nextStep = AddTime(r.nextStep, r.moveInterval);
            }
            return 1;
        }
        from = {p.x, p.y};
        legStart = legEnd;
    }
    node.x = static_cast<std::int16_t>(from.x);
    node.y = static_cast<std::int16_t>(from.y);
    return -1;
}

int DecodePhases(QuorDisplayNode& node, QuorEffectRecord& r)
{
    std::uint32_t v[3] = {};
    // Both parts of the period must be longer than 0, since Phase divides by their sum. The third
    // number, the limit on changes, may be 0, which means no limit.
    if (!ReadNumbers(r, v, 3) || v[0] == 0 || v[1] == 0) {
        return -1;
    }
    r.phaseFirst = static_cast<std::int32_t>(v[0]);
    r.phaseSecond = static_cast<std::int32_t>(v[1]);
    r.phaseCount = static_cast<std::int32_t>(v[2]);
    r.nextStep = AddTime(node.start, r.phaseFirst);
    return 0;
}

// 1 in the first part of the period, 0 in the second, -1 once the allowed changes are spent (`first`
// then tells the part the last allowed change left).
int Phase(const QuorDisplayNode& node, QuorEffectRecord& r, bool& first)
{
    const std::int64_t elapsed = Elapsed(node);
    const std::int64_t period = std::int64_t{r.phaseFirst} + r.phaseSecond;
    // Counts two changes per full period and one more in the second part. Parts of 8 and 4 with 21
    // elapsed give 2 * 1 + 1 = 3: the second part of the second period, with the next change at
    // start + 24.
    const std::int64_t changes = 2 * (elapsed / period) + (elapsed % period >= r.phaseFirst ? 1 : 0);
    if (r.phaseCount != 0 && changes > r.phaseCount) {
        // An even limit ends in the first part and an odd one in the second. With limit 2 and
        // parts 8 and 4, the object remains as it was from tick 12 on.
        first = r.phaseCount % 2 == 0;
        r.nextStep = node.end;
        return -1;
    }
    first = elapsed % period < r.phaseFirst;
    const std::int64_t periodStart = node.start + elapsed / period * period;
    r.nextStep = AddTime(periodStart, first ? r.phaseFirst : period);
    return first ? 1 : 0;
}

int QuorDecodeBlink(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    return DecodePhases(node, r);
}

int QuorStepBlink(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    if (Elapsed(node) < 0) {
        return 0;
    }
    bool first = true;
    const int phase = Phase(node, r, first);
    // Set even when the changes are spent, so the object keeps the right final visibility after
    // the record is removed.
    node.visible = first ? 1 : 0;
    return phase < 0 ? -1 : 1;
}

int QuorDecodeColorBlink(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    return node.placeholder ? -1 : DecodePhases(node, r);
}

// Shows the normal colours in the first part of the period and the wiped colours in the second.
// The redraw comes before the end is reported, so the last part's colours remain.
int QuorStepColorBlink(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& r)
{
    if (Elapsed(node) < 0) {
        return 0;
    }
    bool first = true;
    const int phase = Phase(node, r, first);
    if (QuorRedrawWithColors(g, node, !first) != 0) {
        return -1;
    }
    return phase < 0 ? -1 : 1;
}

// The first byte holds the fade-in style in its high half and the fade-out style in its low half:
// 0x2B is 2 in and 11 out. The three durations become absolute times; start 100 with 20, 50 and 30
// gives 120, 170 and 200.
int QuorDecodeFade(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    if (r.length < 1 || r.data[0] == 0) {
        return -1;
    }
    const std::uint8_t* pos = r.data + 1;
    const std::uint8_t* end = r.data + r.length;
    std::uint32_t in = 0, display = 0, out = 0;
    if (!QuorReadVarNum(pos, end, in) || !QuorReadVarNum(pos, end, display) ||
        !QuorReadVarNum(pos, end, out)) {
        return -1;
    }
    r.fadeIn = r.data[0] >> 4;
    r.fadeOut = r.data[0] & 0x0F;
    r.fadeInEnd = AddTime(node.start, in);
    r.fadeOutStart = AddTime(r.fadeInEnd, display);
    r.fadeOutEnd = AddTime(r.fadeOutStart, out);
    r.nextStep = node.start;
    // Hides the object until the first step has computed its shape. QuorPlaceObject has made the
    // whole object visible before, so the decoders must run after it.
    if (in > 0) {
        node.visibleRect = {0, 0, 0, 0};
    }
    return 0;
}

// The three points are the top left, bottom left and top right corners; height comes from the
// second and width from the third.
void SetVisible(QuorDisplayNode& node, const QuorPoint (&p)[3])
{
    node.visibleRect = {static_cast<std::int16_t>(p[0].x), static_cast<std::int16_t>(p[0].y),
                        static_cast<std::int16_t>(p[2].x - p[0].x),
                        static_cast<std::int16_t>(p[1].y - p[0].y)};
}

void Fading(QuorDisplayNode& node, int fromStyle, int toStyle, std::int32_t duration, std::int32_t t)
{
    QuorPoint from[3], to[3], at[3];
    QuorFadeShape(fromStyle, node.width, node.height, from);
    QuorFadeShape(toStyle, node.width, node.height, to);
    for (int i = 0; i < 3; ++i) {
        at[i] = QuorInterpolate(duration, from[i], to[i], t);
    }
    SetVisible(node, at);
}

// Fades from the in style to the whole object, holds it, then fades to the out style. During both
// fades nextStep stays in the past, which makes the step run on each frame; only the hold sets a
// later time.
int QuorStepFade(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    const std::int32_t t = node.current;
    const std::int32_t inTime = r.fadeInEnd - node.start;
    if (t <= r.fadeInEnd && inTime > 0) {
        Fading(node, r.fadeIn, 0, inTime, t - node.start);
        return 1;
    }
    if (t <= r.fadeOutStart) {
        node.visibleRect = {0, 0, node.width, node.height};
        r.nextStep = r.fadeOutStart;
        return 1;
    }
    const std::int32_t outTime = r.fadeOutEnd - r.fadeOutStart;
    if (t > r.fadeOutEnd || outTime <= 0) {
        r.nextStep = node.end;
        return -1;
    }
    Fading(node, 0, r.fadeOut, outTime, t - r.fadeOutStart);
    return 1;
}

// Moves the due time past the current one, so a late frame causes one redraw however many
// animation frames it skipped. Due 100 with frameStep 30 at time 175 becomes 190. It needs a
// positive frameStep to advance.
int QuorStepAnimation(QuorGraphics&, QuorDisplayNode& node, QuorEffectRecord& r)
{
    if (node.current < r.nextStep) {
        return 0;
    }
    while (r.nextStep <= node.current) {
        r.nextStep = AddTime(r.nextStep, r.frameStep);
    }
    return 1;
}

} // namespace

// The 0xFFFF row ends the search in QuorFindEffect and must stay last. A null decoder or step
// means there is nothing to run for that code at that stage.
const QuorEffectRow QuorEffectTable[] = {
    {0x80, nullptr, nullptr},
    {0x81, QuorDecodeWipe, QuorStepWipe},
    {0x82, QuorDecodeWipeSequence, QuorStepWipeSequence},
    {0x83, DecodeBannerRecord, QuorStepBanner},
    {0x84, QuorDecodeMove, QuorStepMove},
    {0x85, QuorDecodeBlink, QuorStepBlink},
    {0x86, QuorDecodeColorBlink, QuorStepColorBlink},
    {0x87, QuorDecodeFade, QuorStepFade},
    {kQuorAnimationCode, nullptr, QuorStepAnimation},
    {0xFFFF, nullptr, nullptr},
};

const QuorEffectRow* QuorFindEffect(std::int32_t code)
{
    for (const QuorEffectRow* row = QuorEffectTable; row->code != 0xFFFF; ++row) {
        if (row->code == code) {
            return row;
        }
    }
    return nullptr;
}

// Reads pairs of number and value; an odd last byte and unknown numbers are ignored. Colours go to
// the node, while coordinate systems go to the context's current entry, where QuorPlaceObject and
// QuorDecodeMove pick them up.
void QuorDecodeAttributes(QuorGraphics& g, QuorDisplayNode& node, const std::uint8_t* data,
                          std::uint32_t length)
{
    QuorParameterEntry& current = g.context.current;
    for (std::uint32_t i = 0; i + 1 < length; i += 2) {
        const std::uint8_t value = data[i + 1];
        switch (data[i]) {
        case 2:
            node.fontSize = current.fontSize = value;
            break;
        case 16:
            node.normal.text = value;
            break;
        case 17:
            node.wiped.text = value;
            break;
        case 20:
            node.normal.back = value;
            break;
        case 21:
            node.wiped.back = value;
            break;
        case 32:
            current.hSystem = (value >> 2) & 3;
            current.vSystem = value & 3;
            break;
        case 49:
            node.normal.key = node.wiped.key = value;
            break;
        case 50:
            node.normal.transparency = node.wiped.transparency = value;
            break;
        default:
            break;
        }
    }
}

void QuorRunEffectDecoders(QuorGraphics& g, QuorDisplayNode& node)
{
    for (QuorEffectRecord* r = node.effects; r != nullptr;) {
        QuorEffectRecord* next = r->next;
        const QuorEffectRow* row = QuorFindEffect(r->code);
        if (row != nullptr && row->decode != nullptr && row->decode(g, node, *r) != 0) {
            QuorRemoveRecord(g, node, *r);
        }
        r = next;
    }
}

int QuorDecodeBanner(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& record)
{
    return DecodeBannerRecord(g, node, record);
}

// Text kinds are drawn again in the chosen set. Other kinds have their surface recoloured from the
// other set to the chosen one, which relies on the surface holding one of the two.
int QuorRedrawWithColors(QuorGraphics& g, QuorDisplayNode& node, bool afterWipe)
{
    if (node.surface == nullptr) {
        return -1;
    }
    const QuorColorSet& chosen = afterWipe ? node.wiped : node.normal;
    const QuorColorSet& other = afterWipe ? node.normal : node.wiped;
    node.wipedColors = afterWipe ? 1 : 0;
    if (node.kind == 1 || node.kind == 5) {
        return QuorDrawNodeText(g, node, chosen);
    }
    QuorReplaceColors(*node.surface, nullptr, other, chosen);
    return 0;
}

QuorPoint QuorInterpolate(std::int32_t duration, QuorPoint from, QuorPoint to, std::int32_t t)
{
    // The end point once t reaches the duration: the truncating form alone misses it by one for
    // negative steps.
    if (duration <= 0 || t >= duration) {
        return to;
    }
    // Computes in tenths and 64 bits, then rounds: from 0 to 25 over 20 ticks, t = 7 gives 87
    // tenths and so 9.
    auto one = [&](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(a + ((std::int64_t{t} * (b - a) * 10) / duration + 5) / 10);
    };
    return {one(from.x, to.x), one(from.y, to.y)};
}

// Gives the shape a fade starts from or ends in. Styles 1 to 3 are upright lines at the left,
// right and middle, 4 to 6 level lines at the top, bottom and middle, 7 to 10 corners and 11 the
// centre. Style 1 on a 100 by 40 object, halfway in, shows 50 by 40.
void QuorFadeShape(int style, std::int32_t w, std::int32_t h, QuorPoint (&p)[3])
{
    const std::int32_t w2 = w / 2, h2 = h / 2;
    struct Shape {
        QuorPoint a, b, c;
    };
    const Shape shapes[] = {
        {{0, 0}, {0, h}, {w, 0}}, // 0 and others: the whole object
        {{0, 0}, {0, h}, {0, 0}}, {{w, 0}, {w, h}, {w, 0}},       {{w2, 0}, {w2, h}, {w2, 0}},
        {{0, 0}, {0, 0}, {w, 0}}, {{0, h}, {0, h}, {w, h}},       {{0, h2}, {0, h2}, {w, h2}},
        {{0, 0}, {0, 0}, {0, 0}}, {{0, h}, {0, h}, {0, h}},       {{w, 0}, {w, 0}, {w, 0}},
        {{w, h}, {w, h}, {w, h}}, {{w2, h2}, {w2, h2}, {w2, h2}},
    };
    const Shape& s = shapes[style >= 1 && style <= 11 ? style : 0];
    p[0] = s.a;
    p[1] = s.b;
    p[2] = s.c;
}

// Frame numbers start at 1 and wrap around. With 4 frames and frameStep 30, 130 elapsed ticks give
// 130 / 30 = 4, 4 % 4 = 0, so frame 1 again.
std::int32_t QuorAnimationFrame(const QuorDisplayNode& node, const QuorEffectRecord& record,
                                const QuorAnimationEntry& entry)
{
    if (entry.frames <= 1 || record.frameStep <= 0) {
        return 1;
    }
    const std::int32_t elapsed = std::max(0, node.current - node.start);
    return (elapsed / record.frameStep) % entry.frames + 1;
}

} // namespace quormms
