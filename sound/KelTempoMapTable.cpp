#include "sound/KelTempoMapTable.h"

#include "sound/KelNearSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Saturating conversions: a damaged map (a tempo or numerator of 0, extreme exponents) gives large or
// undefined quotients, which must not turn into undefined integer conversions.
std::int64_t TruncToInt64(double v)
{
    constexpr double kLimit = 9.2e18;
    // One test for the common case; a NaN fails it.
    if (v > -kLimit && v < kLimit) {
        return static_cast<std::int64_t>(v);
    }
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

std::int32_t SaturateToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TruncToInt32(double v)
{
    return SaturateToInt32(TruncToInt64(v));
}

// Measure counts of a damaged map can pass the 64-bit range; they wrap instead of overflowing.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// A zero divisor (no tempo, no beat length, a numerator of 0) gives a quotient of 0: such a segment
// holds no beats and no measures.
double Quotient(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// 4 / 2^exponent, as ldexp gives it: built from its bits while it is a normal number, which a map
// refills for nearly every entry.
double WholeNoteShare(int exponent)
{
    if (exponent < -1020 || exponent > 1020) {
        return std::ldexp(4.0, -exponent);
    }
    return std::bit_cast<double>(static_cast<std::uint64_t>(1025 - exponent) << 52);
}

// Milliseconds per beat of a segment; 0 when the records give no usable length.
double BeatLength(const KelTimeSignatureRecord& signature, const KelTempoRecord& tempo)
{
    const int exponent = std::clamp(signature.GetDenominatorExponent(), -2000, 2000);
    const double length = WholeNoteShare(exponent) * tempo.GetTempo() * 0.001;
    return length > 0.0 && std::isfinite(length) ? length : 0.0;
}

} // namespace

KelTempoMapTable::KelTempoMapTable(const KelTempoRun& order, const KelTimeSignatureRecord& signature,
                                   const KelTempoRecord& tempo)
    : m_order(order), m_startSignature(&signature), m_startTempo(&tempo)
{
}

void KelTempoMapTable::SetStartRecords(const KelTimeSignatureRecord& signature, const KelTempoRecord& tempo)
{
    m_startSignature = &signature;
    m_startTempo = &tempo;
    m_valid = 0;
}

void KelTempoMapTable::InvalidateAfter(std::size_t position)
{
    m_valid = std::min(m_valid, position + 1);
}

void KelTempoMapTable::Complete()
{
    Ensure(m_order.size());
}

void KelTempoMapTable::SetInForce(Entry& entry) const
{
    entry.beatLength = BeatLength(*entry.signature, *entry.tempo);
    entry.numerator = entry.signature->GetNumerator();
}

void KelTempoMapTable::Ensure(std::size_t last)
{
    if (last < m_valid) {
        return;
    }
    Fill(last);
}

void KelTempoMapTable::Fill(std::size_t last)
{
    if (m_entries.size() != m_order.size() + 1) {
        m_entries.resize(m_order.size() + 1);
    }
    if (m_valid == 0) {
        Entry& start = m_entries[0];
        start = Entry{};
        start.signature = m_startSignature;
        start.tempo = m_startTempo;
        SetInForce(start);
        m_valid = 1;
    }
    // The walk's state stays in locals from entry to entry: only the sums carry over from one entry to
    // the next, not through the stored entries.
    const Entry& from = m_entries[m_valid - 1];
    std::int64_t ms = from.ms;
    double exactBeats = from.exactBeats;
    double beats = from.beats;
    std::int64_t measures = from.measures;
    double firstMeasure = from.firstMeasure;
    bool measuresRise = from.measuresRise;
    std::uint32_t previousTime = from.previousTime;
    const KelTimeSignatureRecord* signature = from.signature;
    const KelTempoRecord* tempo = from.tempo;
    double beatLength = from.beatLength;
    double numerator = from.numerator;
    for (std::size_t i = m_valid; i <= last; ++i) {
        const KelTempoMapRecord& record = *m_order[i - 1];
        const int kind = record.GetKind();
        const std::uint32_t time = record.GetTime();
        const bool plain = kind == KelTempoMapRecord::kTimeSignature || kind == KelTempoMapRecord::kTempo;
        m_entries[i - 1].endsAtMark = !plain;
        const std::uint32_t elapsed = time - previousTime;
        const double exact = Quotient(static_cast<double>(elapsed), beatLength);
        // Whole beats of the segment, rounded half up.
        const double n = static_cast<double>(TruncToInt64(exact + 0.5));
        const double perMeasure = Quotient(n, numerator);
        const double q = std::ceil(perMeasure);
        ms += static_cast<std::int64_t>(elapsed);
        exactBeats += exact;
        beats += n;
        // A partial measure before a mark counts as a whole one.
        measures = WrappingAdd(measures, TruncToInt64(plain ? perMeasure : q));
        firstMeasure += q;
        measuresRise = measuresRise && q >= 0.0;
        previousTime = time;
        if (kind == KelTempoMapRecord::kTimeSignature) {
            signature = static_cast<const KelTimeSignatureRecord*>(&record);
            numerator = signature->GetNumerator();
        } else if (kind == KelTempoMapRecord::kTempo) {
            tempo = static_cast<const KelTempoRecord*>(&record);
        }
        if (plain) {
            beatLength = BeatLength(*signature, *tempo);
        }
        Entry& f = m_entries[i];
        f.ms = ms;
        f.exactBeats = exactBeats;
        f.beats = beats;
        f.measures = measures;
        f.firstMeasure = firstMeasure;
        f.measuresRise = measuresRise;
        f.previousTime = previousTime;
        f.signature = signature;
        f.tempo = tempo;
        f.beatLength = beatLength;
        f.numerator = numerator;
    }
    m_valid = std::max(m_valid, last + 1);
}

const KelTempoMapTable::Entry& KelTempoMapTable::End()
{
    Ensure(m_order.size());
    return m_entries[m_order.size()];
}

template <class Sum, class T>
std::size_t KelTempoMapTable::FindSegment(Sum sum, T value, bool sumMayFall, std::size_t& hint)
{
    const std::size_t count = m_order.size();
    if (m_valid == 0) {
        Ensure(0);
    }
    // The walk passes segment i when value >= sum(entry i + 1) and value != sum(entry i); with a rising
    // sum that starts at or below value, the segments it stops at are those from the first one on where
    // value < sum(i + 1) or value <= sum(i).
    const auto stopsRising = [&](std::size_t i) {
        return value < sum(m_entries[i + 1]) || value <= sum(m_entries[i]);
    };
    // Where the sum rises up to a filled segment, that segment is the walk's stop when it is the first
    // one it stops at.
    const auto risesTo = [&](std::size_t i) { return !sumMayFall || m_entries[i + 1].measuresRise; };
    if (hint < count) {
        for (const std::size_t h : {hint, hint + 1}) {
            if (h < count && h + 1 < m_valid && risesTo(h) && stopsRising(h) &&
                (h == 0 || !stopsRising(h - 1))) {
                hint = h;
                return h;
            }
        }
    }
    std::size_t i = 0;
    if (m_valid >= 2 && risesTo(m_valid - 2)) {
        const std::size_t last = m_valid - 2;
        if (stopsRising(last)) {
            hint = KelFirstHoldingNear(stopsRising, last, hint);
            return hint;
        }
        i = m_valid - 1;
    }
    // On from the filled entries, as the walk itself goes.
    for (; i < count; ++i) {
        Ensure(i + 1);
        const T from = sum(m_entries[i]);
        if ((from <= value && value < sum(m_entries[i + 1])) || value == from) {
            hint = i;
            return i;
        }
    }
    hint = count;
    return count;
}

double KelTempoMapTable::MsToBeats(std::int64_t time)
{
    std::size_t hint = kNoHint;
    return MsToBeats(time, hint);
}

std::int32_t KelTempoMapTable::BeatsToMs(double beats)
{
    std::size_t hint = kNoHint;
    return BeatsToMs(beats, hint);
}

std::int32_t KelTempoMapTable::GetMeasureAt(std::int64_t beat)
{
    std::size_t hint = kNoHint;
    return GetMeasureAt(beat, hint);
}

std::int64_t KelTempoMapTable::GetMeasureStart(std::int32_t measure)
{
    std::size_t hint = kNoHint;
    return GetMeasureStart(measure, hint);
}

void KelTempoMapTable::FillThroughMs(std::int64_t time)
{
    if (m_valid == 0) {
        Fill(0);
    }
    // Where the filled sums already pass the time, the search stops among them.
    if (m_valid >= 2 && (time < m_entries[m_valid - 1].ms || time <= m_entries[m_valid - 2].ms)) {
        return;
    }
    // The millisecond sums follow from the record times alone: find the segment the walk stops at first,
    // then fill up to it in one run instead of an entry a step.
    const std::size_t count = m_order.size();
    std::size_t i = m_valid - 1;
    std::int64_t from = m_entries[i].ms;
    std::uint32_t previous = m_entries[i].previousTime;
    for (; i < count; ++i) {
        const std::uint32_t recordTime = m_order[i]->GetTime();
        const std::int64_t to =
            from + static_cast<std::int64_t>(static_cast<std::uint32_t>(recordTime - previous));
        if ((from <= time && time < to) || time == from) {
            break;
        }
        from = to;
        previous = recordTime;
    }
    Ensure(std::min(i + 1, count));
}

double KelTempoMapTable::MsToBeats(std::int64_t time, std::size_t& hint)
{
    // A complete table (every conversion after a change) has nothing to fill.
    if (time >= 0 && m_valid <= m_order.size()) {
        FillThroughMs(time);
    }
    // A negative time lies before every segment: the walk runs to its end.
    const std::size_t i =
        time < 0 ? m_order.size() : FindSegment([](const Entry& e) { return e.ms; }, time, false, hint);
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    return e.exactBeats + Quotient(static_cast<double>(time - e.ms), e.beatLength);
}

std::int32_t KelTempoMapTable::BeatsToMs(double x, std::size_t& hint)
{
    const std::size_t count = m_order.size();
    // A negative position (or none) lies before every segment.
    const std::size_t i =
        x >= 0.0 ? FindSegment([](const Entry& e) { return e.beats; }, x, false, hint) : count;
    if (i == count) {
        const Entry& e = End();
        const std::int64_t ms = TruncToInt64((x - e.beats) * e.beatLength + 0.5);
        return SaturateToInt32(ms + e.previousTime);
    }
    const Entry& e = m_entries[i];
    const double offset = (x - e.beats) * e.beatLength;
    // A segment that ends at a mark rounds up, so a position never falls before the mark.
    const std::int64_t ms = e.endsAtMark ? TruncToInt64(std::ceil(offset)) : TruncToInt64(offset + 0.5);
    return SaturateToInt32(e.previousTime + ms);
}

std::int32_t KelTempoMapTable::GetMeasureAt(std::int64_t beat, std::size_t& hint)
{
    const double x = static_cast<std::uint32_t>(beat);
    const std::size_t i = FindSegment([](const Entry& e) { return e.beats; }, x, false, hint);
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    return SaturateToInt32(WrappingAdd(e.measures, TruncToInt64(Quotient(x - e.beats, e.numerator))));
}

std::int64_t KelTempoMapTable::GetMeasureStart(std::int32_t measure, std::size_t& hint)
{
    const double m = static_cast<std::uint32_t>(measure);
    const std::size_t i = FindSegment([](const Entry& e) { return e.firstMeasure; }, m, true, hint);
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    return TruncToInt32(e.beats + (m - e.firstMeasure) * e.numerator);
}

std::int32_t KelTempoMapTable::SnapToMeasureStart(std::int32_t time)
{
    std::size_t hint = kNoHint;
    return SnapToMeasureStart(time, hint);
}

std::int32_t KelTempoMapTable::SnapToMeasureStart(std::int32_t time, std::size_t& hint)
{
    // A measure start can lie many segments before the time (measure starts count a partial measure as a
    // whole one, measure numbers do not), so the searches at the time keep a guess of their own.
    const std::int32_t measure = GetMeasureAt(TruncToInt64(MsToBeats(time, m_timeHint)), m_timeHint);
    const std::int32_t start = BeatsToMs(static_cast<double>(GetMeasureStart(measure, hint)), hint);
    if (start == time) {
        return time;
    }
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(measure) + 1u);
    return BeatsToMs(static_cast<double>(GetMeasureStart(next, hint)), hint);
}
