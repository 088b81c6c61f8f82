/*
 * Turns timed entries into one byte stream per display plane. The entries are sorted by time, then
 * SequenceWriter appends each to its plane as a wait in ticks followed by an event, and Finish
 * closes the planes that hold bytes. A display record is put together in scratch buffers first,
 * because its length stands in front of its contents. A value that does not fit throws UnfitValue
 * from any depth, and BuildQuorSequences turns that into the error text and returns no planes.
 */
#include "content/builder/QuorSequences.h"

#include "content/builder/QuorGraphicsChunks.h"
#include "content/builder/QuorNumbers.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Thrown inside the writer when a value does not fit; turned into the track's error text.
struct UnfitValue {
    std::string what;
};

// Appends values to a buffer it does not own. The range checks here are needed because
// AppendVarNum and AppendCoord write nothing for a value out of range, which would shift every
// later field of the record.
class RecordWriter {
public:
    explicit RecordWriter(Bytes& out) : m_out(out) {}

    void Byte(std::uint32_t value, const char* what)
    {
        if (value > 0xFF) {
            throw UnfitValue{what};
        }
        m_out.push_back(static_cast<std::uint8_t>(value));
    }
    void Var(std::uint32_t value, const char* what)
    {
        if (value > kVarNumMax) {
            throw UnfitValue{what};
        }
        AppendVarNum(m_out, value);
    }
    void Pos(std::int32_t value, const char* what)
    {
        if (value < -2048 || value > 2047) {
            throw UnfitValue{what};
        }
        AppendCoord(m_out, value);
    }
    void Raw(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

private:
    Bytes& m_out;
};

// Writes `code`, a length of what `fill` writes (one byte or a VarNum), then those bytes.
template <typename Fill>
void Framed(Bytes& out, std::uint8_t code, bool byteLength, Fill fill)
{
    // The contents are gathered apart because their length is written before them. With
    // byteLength, more than 255 bytes of contents refuse the track.
    Bytes inner;
    RecordWriter w(inner);
    fill(w);
    out.push_back(code);
    RecordWriter outer(out);
    if (byteLength) {
        outer.Byte(static_cast<std::uint32_t>(inner.size()), "record length");
    } else {
        outer.Var(static_cast<std::uint32_t>(inner.size()), "record length");
    }
    out.insert(out.end(), inner.begin(), inner.end());
}

// Blink phases last at least about 100 ms.
std::uint32_t BlinkTicks(std::uint32_t ms, std::uint32_t msPerTick)
{
    const std::uint32_t ticks = ms / msPerTick;
    // A phase that rounds down to less than 100 ms is replaced by the first whole tick count above
    // 100 ms. With 20 ms ticks, 90 ms gives 4 ticks or 80 ms, so 100 / 20 + 1 = 6 ticks are
    // written.
    return ticks * msPerTick < 100 ? 100 / msPerTick + 1 : ticks;
}

void AppendBody(Bytes& out, const QuorDisplayEvent& e)
{
    RecordWriter w(out);
    switch (e.kind) {
    case kQuorKindText:
        out.push_back(1);
        w.Var(static_cast<std::uint32_t>(e.text.size()), "text length");
        w.Raw(e.text);
        break;
    case kQuorKindBitmap:
    case kQuorKindImage:
        out.push_back(e.kind == kQuorKindBitmap ? 2 : 3);
        // The length of what follows, the single byte of the object number.
        out.push_back(1);
        w.Byte(e.objectNumber, "object number");
        break;
    case kQuorKindRectangle:
        Framed(out, 4, true, [&e](RecordWriter& r) {
            r.Var(e.width, "rectangle width");
            r.Var(e.height, "rectangle height");
            r.Byte(e.color, "colour");
        });
        break;
    case kQuorKindTextBlock:
        Framed(out, 5, false, [&e](RecordWriter& r) {
            r.Pos(e.blockWidth, "text block width");
            r.Var(e.spacing, "text block spacing");
            r.Byte(e.color, "colour");
            r.Raw(e.text);
        });
        break;
    case kQuorKindImageTile:
    case kQuorKindBitmapTile:
        Framed(out, e.kind == kQuorKindImageTile ? 6 : 7, true, [&e](RecordWriter& r) {
            r.Byte(e.objectNumber, "object number");
            r.Var(0, "");
            r.Var(0, "");
            r.Byte(0xF0 | (e.tileFlags & 0x0F), "tile flags");
            r.Pos(e.tileX, "tile x");
            r.Pos(e.tileY, "tile y");
        });
        break;
    default:
        // An unknown kind refuses the track, since a record without a body would otherwise be
        // written.
        throw UnfitValue{"event kind"};
    }
}

void AppendEffects(Bytes& out, const QuorDisplayEvent& e, const QuorSequenceOptions& o)
{
    // Each effect is written only when the event has it, in rising order of its code. Times are
    // divided by the tick and rounded down.
    const std::uint32_t tick = o.msPerTick;
    if (!e.paramChanges.empty()) {
        Framed(out, 128, false, [&e](RecordWriter& r) {
            for (const auto& [tag, value] : e.paramChanges) {
                r.Byte(tag, "parameter tag");
                r.Byte(value, "parameter value");
            }
        });
    }
    if (e.wipeTime) {
        Framed(out, 129, true, [&](RecordWriter& r) { r.Var(*e.wipeTime / tick, "wipe time"); });
    }
    if (!e.wipeSteps.empty()) {
        Framed(out, 130, false, [&](RecordWriter& r) {
            r.Var(static_cast<std::uint32_t>(e.wipeSteps.size()), "wipe step count");
            std::uint64_t sumMs = 0;
            std::uint64_t written = 0;
            for (const std::uint32_t ms : e.wipeSteps) {
                std::uint64_t step = ms / tick;
                // With compensation each step is the difference of running totals, so rounding
                // losses do not add up. With 100 ms ticks, three steps of 150 ms give 1, 2 and 1
                // ticks instead of 1, 1 and 1.
                if (o.wipeStepCompensation) {
                    sumMs += ms;
                    step = sumMs / tick - written;
                }
                written += step;
                // The cap keeps the cast from wrapping a huge step into a small one; Var then
                // refuses it.
                r.Var(static_cast<std::uint32_t>(std::min<std::uint64_t>(step, 0xFFFFFFFF)), "wipe step");
            }
        });
    }
    if (e.banner) {
        const KelBannerRecord& b = *e.banner;
        Framed(out, 131, false, [&](RecordWriter& r) {
            r.Byte(b.flags & 0x0F, "");
            r.Byte(e.bannerBackground, "colour");
            r.Var(b.windowSize, "banner window size");
            // The sum is made in 64 bits so that it cannot wrap, and is cut to the largest VarNum
            // instead of refusing the track.
            r.Var(std::min<std::uint64_t>(std::uint64_t{b.marginSize} + e.bannerExtent, kVarNumMax), "");
            r.Pos(static_cast<std::int32_t>(b.startPosition), "banner start position");
            r.Var(b.moveDistance, "banner move distance");
            r.Var(b.time / tick, "banner time");
        });
    }
    if (!e.move.entries.empty()) {
        Framed(out, 132, false, [&](RecordWriter& r) {
            // The step must fit one byte in ticks, while the times of the entries below may be
            // VarNums.
            r.Byte(e.move.step / tick, "move step");
            r.Var(static_cast<std::uint32_t>(e.move.entries.size()), "move step count");
            for (const KelMoveEntry& m : e.move.entries) {
                r.Byte(0xF0 | (m.coordinateFlags & 0x0F), "");
                r.Pos(m.x, "move x");
                r.Pos(m.y, "move y");
                r.Var(m.time / tick, "move time");
            }
        });
    }
    if (e.blink) {
        Framed(out, 133, true, [&](RecordWriter& r) {
            r.Var(BlinkTicks(e.blink->displayTime, tick), "blink display time");
            r.Var(BlinkTicks(e.blink->nonDisplayTime, tick), "blink non-display time");
            r.Var(e.blink->count, "blink count");
        });
    }
    if (e.colorBlink) {
        Framed(out, 134, true, [&](RecordWriter& r) {
            r.Var(BlinkTicks(e.colorBlink->normalTime, tick), "colour blink normal time");
            r.Var(BlinkTicks(e.colorBlink->wipedTime, tick), "colour blink wiped time");
            r.Var(e.colorBlink->count, "colour blink count");
        });
    }
    if (e.fade) {
        const KelFadeRecord& f = *e.fade;
        Framed(out, 135, true, [&](RecordWriter& r) {
            const std::int64_t in = f.inTime / tick;
            const std::int64_t outTicks = f.outTime / tick;
            // What the fades leave of the lifetime, each part rounded to ticks first: 1000 ms with
            // 300 in and 200 out at 100 ms ticks keeps 10 - 3 - 2 = 5. The arithmetic is signed
            // because fades longer than the lifetime give a negative rest, written as 0.
            const std::int64_t keep = std::int64_t{e.lifetime / tick} - in - outTicks;
            r.Byte(((f.inStyle & 0x0F) << 4) | (f.outStyle & 0x0F), "fade styles");
            r.Var(static_cast<std::uint32_t>(in), "fade-in time");
            r.Var(static_cast<std::uint32_t>(std::max<std::int64_t>(keep, 0)), "fade keep time");
            r.Var(static_cast<std::uint32_t>(outTicks), "fade-out time");
        });
    }
}

// The stream of one plane and its clocks.
struct Plane {
    Bytes bytes;
    // The time last waited to, in exact milliseconds.
    std::uint64_t timeMs = 0;
    // The sum of all waits written so far; times the tick length it can lag behind timeMs through
    // rounding.
    std::uint64_t ticks = 0;
    // When the plane's content ends, which may be later than its last event begins.
    std::uint64_t endMs = 0;
    // The start delay still to be written; 0 once Flush has done so.
    std::uint32_t pendingDelay = 0;
    bool started = false;
};

class SequenceWriter {
public:
    explicit SequenceWriter(const QuorSequenceOptions& o) : m_o(o)
    {
        // The delay is only noted here. Writing it now would give all planes bytes, and Finish
        // would then emit planes without any event.
        for (Plane& p : m_planes) {
            p.pendingDelay = o.startDelay;
        }
    }

    void Window(int plane, const QuorDisplayWindow& w)
    {
        Bytes inner;
        RecordWriter r(inner);
        r.Byte(0xF0 | (w.flags & 0x0F), "");
        r.Pos(w.left, "display window left");
        r.Pos(w.top, "display window top");
        r.Var(static_cast<std::uint32_t>(std::max(w.right - w.left, 0)), "display window width");
        r.Var(static_cast<std::uint32_t>(std::max(w.bottom - w.top, 0)), "display window height");
        Bytes& out = m_planes[static_cast<std::size_t>(plane)].bytes;
        // A wait of zero ticks. The window does not go through Flush, so it stands ahead of the
        // start delay.
        out.push_back(0);
        out.push_back(33);
        // The length fits a byte: one byte of flags and four numbers of at most two bytes make 9
        // at most.
        out.push_back(static_cast<std::uint8_t>(inner.size()));
        out.insert(out.end(), inner.begin(), inner.end());
    }

    void Add(const QuorSequenceEntry& entry)
    {
        if (const auto* backdrop = std::get_if<QuorBackdropEntry>(&entry.what)) {
            Plane& p = Flush(0);
            // Only a change of colour is written. m_backdrop starts as the backdrop colour of the
            // options, so an entry that repeats it adds no event, though Flush has already written
            // a pending delay.
            if (backdrop->color == m_backdrop) {
                return;
            }
            WaitTo(p, entry.time);
            p.bytes.push_back(32);
            p.bytes.push_back(1);
            p.bytes.push_back(QuorRgb332(backdrop->color));
            p.endMs = PlaneTime(p);
            m_backdrop = backdrop->color;
        } else if (const auto* control = std::get_if<QuorControlEntry>(&entry.what)) {
            Plane& p = Flush(0);
            WaitTo(p, entry.time);
            p.bytes.insert(p.bytes.end(), control->bytes.begin(), control->bytes.end());
        } else {
            const auto& e = std::get<QuorDisplayEvent>(entry.what);
            // Flush indexes the plane array without a check of its own, so the number is tested
            // before.
            if (e.plane >= kQuorPlaneCount) {
                throw UnfitValue{"display plane"};
            }
            WriteRecord(e);
            Plane& p = Flush(e.plane);
            WaitTo(p, entry.time);
            p.bytes.insert(p.bytes.end(), m_head.begin(), m_head.end());
            p.bytes.insert(p.bytes.end(), m_rest.begin(), m_rest.end());
            // Events on a plane may overlap, so an earlier, longer one can still set the end.
            p.endMs = std::max<std::uint64_t>(p.endMs, PlaneTime(p) + e.lifetime);
        }
    }

    QuorSequences Finish()
    {
        QuorSequences out;
        for (int i = 0; i < kQuorPlaneCount; ++i) {
            Plane& p = m_planes[static_cast<std::size_t>(i)];
            if (p.bytes.empty()) {
                continue;
            }
            // If the last content outlasts the last event, a wait up to its end is added with a
            // zero byte as its event, so that the stream covers the whole display time.
            if (p.endMs > PlaneTime(p)) {
                WaitTo(p, p.endMs);
                p.bytes.push_back(0);
            }
            p.bytes.insert(p.bytes.end(), 4, 0);
            out.longestTicks = std::max<std::uint32_t>(out.longestTicks, static_cast<std::uint32_t>(p.endMs / m_o.msPerTick));
            // The bytes are moved out of the writer, so Finish comes once, after the last Add.
            out.planes[i] = std::move(p.bytes);
        }
        return out;
    }

private:
    std::uint64_t PlaneTime(const Plane& p) const
    {
        // With compensation the plane's time is what the written ticks amount to, otherwise the
        // exact time last asked for.
        return m_o.timingCompensation ? p.ticks * m_o.msPerTick : p.timeMs;
    }

    Plane& Flush(std::uint32_t plane)
    {
        Plane& p = m_planes[plane];
        // Writes the start delay at the plane's first use, as a wait with an empty event. The
        // plane's clock then stands at the delay, so entry times must already include it: WaitTo
        // refuses an earlier one.
        if (p.pendingDelay != 0) {
            WaitTo(p, p.pendingDelay);
            p.bytes.push_back(0);
            p.endMs = PlaneTime(p);
            p.pendingDelay = 0;
        }
        return p;
    }

    void WaitTo(Plane& p, std::uint64_t t)
    {
        // Compensation measures from the time the written ticks reach, which carries the lost
        // remainder into the next wait. With 100 ms ticks and events at 150 and 300 ms, the waits
        // are 1 and 2 ticks; without it they are 1 and 1.
        const std::uint64_t from = m_o.timingCompensation ? p.ticks * m_o.msPerTick : p.timeMs;
        // Keeps the unsigned subtraction below from wrapping. The start point is never later than
        // timeMs in either mode.
        if (t < p.timeMs) {
            throw UnfitValue{"time before the plane's current time"};
        }
        std::uint64_t ticks = (t - from) / m_o.msPerTick;
        p.ticks += ticks;
        while (ticks > kVarNumMax) {
            // The longest wait, 16511 ticks, and an empty event, since a wait must be followed by
            // an event. 20000 ticks become 16511 and then 3489.
            p.bytes.insert(p.bytes.end(), {0xFF, 0x7F, 0x00});
            ticks -= kVarNumMax;
        }
        // The stream now ends in a wait, so the caller has to append an event next.
        AppendVarNum(p.bytes, static_cast<std::uint32_t>(ticks));
        p.timeMs = t;
    }

    // The record's parameter number and length into m_head, the rest into m_rest: both are kept from
    // record to record, so that a record's bytes are not grown afresh each time.
    void WriteRecord(const QuorDisplayEvent& e)
    {
        if (e.paramNumber < 63 || e.paramNumber > 127) {
            throw UnfitValue{"parameter number"};
        }
        const bool tile = e.kind == kQuorKindImageTile || e.kind == kQuorKindBitmapTile;
        Bytes& rest = m_rest;
        rest.clear();
        RecordWriter r(rest);
        // A lifetime shorter than one tick still lasts one tick.
        r.Var(std::max<std::uint32_t>(e.lifetime / m_o.msPerTick, 1), "display duration");
        // Tiles write their position in the body, so flags and coordinates are zero here.
        r.Byte(tile ? 0xF0 : 0xF0 | (e.coordinateFlags & 0x0F), "");
        r.Pos(tile ? 0 : e.x, "x");
        r.Pos(tile ? 0 : e.y, "y");
        AppendBody(rest, e);
        AppendEffects(rest, e, m_o);
        m_head.clear();
        m_head.push_back(static_cast<std::uint8_t>(e.paramNumber));
        RecordWriter(m_head).Var(static_cast<std::uint32_t>(rest.size()), "record length");
    }

    // A reference: the options must outlive the writer. It is also declared ahead of m_backdrop,
    // whose initialiser reads it.
    const QuorSequenceOptions& m_o;
    Bytes m_head;
    Bytes m_rest;
    std::array<Plane, kQuorPlaneCount> m_planes{};
    KelColor m_backdrop = m_o.backdropColor;
};

} // namespace

QuorSequences BuildQuorSequences(std::vector<QuorSequenceEntry> entries, const QuorSequenceOptions& options)
{
    QuorSequences out;
    // The tick length is a divisor throughout the writer.
    if (options.msPerTick == 0) {
        out.error = "The graphics track's time base cannot be written.";
        return out;
    }
    // Pointers are sorted, not the entries: moving a display event with its vectors costs far more.
    std::vector<const QuorSequenceEntry*> sorted;
    sorted.reserve(entries.size());
    for (const QuorSequenceEntry& entry : entries) {
        sorted.push_back(&entry);
    }
    // Rising time is what WaitTo relies on. Entries with equal keys keep the order in which they
    // were gathered.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QuorSequenceEntry* a, const QuorSequenceEntry* b) {
        return std::tie(a->time, a->blockStart, a->blockIndex, a->order) <
               std::tie(b->time, b->blockStart, b->blockIndex, b->order);
    });
    SequenceWriter writer(options);
    const QuorSequenceEntry* current = nullptr;
    try {
        if (options.window) {
            writer.Window(16, *options.window);
            writer.Window(32, *options.window);
        }
        for (const QuorSequenceEntry* entry : sorted) {
            current = entry;
            writer.Add(*entry);
        }
        // Cleared so that a refusal in Finish is not blamed on the last entry; the windows are
        // likewise written before any entry is current.
        current = nullptr;
        return writer.Finish();
    } catch (const UnfitValue& unfit) {
        out.error = current == nullptr
                        ? "The graphics track holds a value the content file cannot hold: " + unfit.what + "."
                        : "Block " + std::to_string(current->blockIndex + 1) + " at " +
                              std::to_string(current->time) + " ms holds a value the content file cannot hold: " +
                              unfit.what + ".";
        return out;
    }
}
