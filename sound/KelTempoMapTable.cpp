#include "sound/KelTempoMapTable.h"

#include "sound/KelNearSearch.h"

#include <algorithm>
#include <array>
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

// Milliseconds per beat of a segment; 0 when the records give no usable length (none, negative, not
// finite). Exponents beyond +-2000 count as +-2000.
[[gnu::always_inline]] inline double BeatLength(const KelTimeSignatureRecord& signature,
                                                const KelTempoRecord& tempo)
{
    const int exponent = signature.GetDenominatorExponent();
    const double share = static_cast<std::uint32_t>(exponent) + 1020u <= 2040u
                             ? WholeNoteShare(exponent)
                             : std::ldexp(4.0, -std::clamp(exponent, -2000, 2000));
    const double length = share * tempo.GetTempo() * 0.001;
    // One test of the bits for length > 0 and length <= the largest double: below +0, above it (infinity,
    // not a number) and negative numbers all lie outside.
    constexpr auto kLargest = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
    return std::bit_cast<std::uint64_t>(length) - 1u < kLargest ? length : 0.0;
}

// Whole beats of a segment over a small numerator, truncated and rounded up, as the division of their
// doubles gives them: one multiplication instead of a division on the walk's longest chain. The reciprocal
// overshoots n / k by less than n / 2^32, which stays below the 1 / k to the next whole number while
// n * k < 2^32 (n below 2^16, k below 2^8); the division of doubles cannot round across it either. The
// count rounded up is that of n + k - 1 truncated (still far below the bound), so both multiplications run
// side by side.
struct MeasureSplit {
    std::int64_t down;
    std::int64_t up;
};

constexpr std::int32_t kSmallNumerators = 256;
// Whole numbers below this are exact doubles.
constexpr double kExactWhole = 9007199254740992.0;
constexpr std::uint64_t kSmallBeats = 65536;

constexpr auto kReciprocals = [] {
    std::array<std::uint64_t, kSmallNumerators> r{};
    for (std::uint64_t k = 1; k < r.size(); ++k) {
        r[k] = (std::uint64_t{1} << 32) / k + 1;
    }
    return r;
}();

bool IsSmallNumerator(std::int32_t k)
{
    return k > 0 && k < kSmallNumerators;
}

MeasureSplit SplitSmall(std::int64_t beats, std::int32_t k)
{
    const auto n = static_cast<std::uint64_t>(beats);
    const std::uint64_t reciprocal = kReciprocals[static_cast<std::size_t>(k)];
    const std::uint64_t down = (n * reciprocal) >> 32;
    const std::uint64_t up = ((n + static_cast<std::uint64_t>(k) - 1) * reciprocal) >> 32;
    return {static_cast<std::int64_t>(down), static_cast<std::int64_t>(up)};
}

// What one segment adds to the walk's sums.
struct SegmentCounts {
    double exact;
    double beats;
    double firstMeasures;
    std::int64_t measures;
};

// Segments of many beats or wide time signatures, and those of damaged maps.
[[gnu::noinline]] SegmentCounts CountWideSegment(double exact, double numerator, bool plain,
                                                 bool& measuresRise)
{
    // A beat length is never negative, so the half-up count is at least 0.5 (or infinite).
    const double beats = static_cast<double>(TruncToInt64(exact + 0.5));
    const double perMeasure = Quotient(beats, numerator);
    const double firstMeasures = std::ceil(perMeasure);
    measuresRise = measuresRise && firstMeasures >= 0.0;
    return {exact, beats, firstMeasures, TruncToInt64(plain ? perMeasure : firstMeasures)};
}

// Whole beats of the segment rounded half up, and its measures; a partial measure before a mark counts as
// a whole one. Measure counts of the common case never fall.
SegmentCounts CountSegment(std::uint32_t elapsed, double beatLength, std::int32_t numerator, bool plain,
                           bool& measuresRise)
{
    const double exact = Quotient(static_cast<double>(elapsed), beatLength);
    const double halfUp = exact + 0.5;
    if (halfUp >= 0.0 && halfUp < static_cast<double>(kSmallBeats) && IsSmallNumerator(numerator))
        [[likely]] {
        const auto whole = static_cast<std::int64_t>(halfUp);
        const MeasureSplit split = SplitSmall(whole, numerator);
        return {exact, static_cast<double>(whole), static_cast<double>(split.up),
                plain ? split.down : split.up};
    }
    return CountWideSegment(exact, numerator, plain, measuresRise);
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
    Fill(last, kNoStop);
}

std::size_t KelTempoMapTable::Fill(std::size_t last, std::int64_t stopMs)
{
    // Grown with the order's room rather than by an entry an insertion; entries past the order's end are
    // never read.
    if (m_entries.size() <= m_order.size()) {
        m_entries.resize(m_order.capacity() + 1);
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
    std::int32_t wholeNumerator = signature->GetNumerator();
    const KelTempoMapRecord* const* const records = m_order.data();
    Entry* const entries = m_entries.data();
    std::size_t i = m_valid;
    for (; i <= last; ++i) {
        const KelTempoMapRecord& record = *records[i - 1];
        const int kind = record.GetKind();
        const std::uint32_t time = record.GetTime();
        const bool plain = kind != KelTempoMapRecord::kMark;
        entries[i - 1].endsAtMark = !plain;
        const std::uint32_t elapsed = time - previousTime;
        const SegmentCounts c = CountSegment(elapsed, beatLength, wholeNumerator, plain, measuresRise);
        const std::int64_t segmentStart = ms;
        ms += static_cast<std::int64_t>(elapsed);
        exactBeats += c.exact;
        beats += c.beats;
        measures = WrappingAdd(measures, c.measures);
        firstMeasure += c.firstMeasures;
        previousTime = time;
        // The time signature and tempo in force after this record; a mark keeps the beat length.
        if (plain) {
            if (kind == KelTempoMapRecord::kTimeSignature) {
                signature = static_cast<const KelTimeSignatureRecord*>(&record);
                wholeNumerator = signature->GetNumerator();
            } else {
                tempo = static_cast<const KelTempoRecord*>(&record);
            }
            beatLength = BeatLength(*signature, *tempo);
        }
        Entry& f = entries[i];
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
        f.numerator = wholeNumerator;
        // The segment a millisecond search stops at is the last one it needs filled. The fill starts at
        // or below stopMs and stops once it passes it, so every segment starts at or below it.
        if (stopMs < ms || stopMs == segmentStart) {
            m_valid = std::max(m_valid, i + 1);
            return i - 1;
        }
    }
    m_valid = std::max(m_valid, i);
    return m_order.size();
}

const KelTempoMapTable::Entry& KelTempoMapTable::End()
{
    Ensure(m_order.size());
    return m_entries[m_order.size()];
}

template <bool kGuessed, class Sum, class T>
[[gnu::always_inline]] inline std::size_t KelTempoMapTable::FindSegment(Sum sum, T value, bool sumMayFall,
                                                                        std::size_t& hint)
{
    if constexpr (!kGuessed) {
        return SearchSegment(sum, value, sumMayFall, hint);
    } else {
        const std::size_t count = m_order.size();
        const auto stopsRising = [&](std::size_t i) { return StopsRising(sum, value, i); };
        const auto risesTo = [&](std::size_t i) { return RisesTo(sumMayFall, i); };
        // The guess, else the segment after it.
        const std::size_t h = hint;
        if (h < count && h + 1 < m_valid && risesTo(h)) {
            if (stopsRising(h)) {
                if (h == 0 || !stopsRising(h - 1)) {
                    return h;
                }
            } else if (h + 1 < count && h + 2 < m_valid && risesTo(h + 1) && stopsRising(h + 1)) {
                hint = h + 1;
                return h + 1;
            }
        } else if (h == count && count > 0 && m_valid > count && risesTo(count - 1) && !stopsRising(count - 1)) {
            // The walk ran to its end before and does again (the snaps of records past the map's end).
            return count;
        }
        return SearchSegmentPastGuess(sum, value, sumMayFall, hint);
    }
}

// Out of line, so that a snap's searches that end at their guess set up nothing for it.
template <class Sum, class T>
[[gnu::noinline]] std::size_t KelTempoMapTable::SearchSegmentPastGuess(Sum sum, T value, bool sumMayFall,
                                                                       std::size_t& hint)
{
    return SearchSegment(sum, value, sumMayFall, hint);
}

template <class Sum, class T>
[[gnu::always_inline]] inline std::size_t KelTempoMapTable::SearchSegment(Sum sum, T value, bool sumMayFall,
                                                                          std::size_t& hint)
{
    const std::size_t count = m_order.size();
    const auto stopsRising = [&](std::size_t i) { return StopsRising(sum, value, i); };
    const auto risesTo = [&](std::size_t i) { return RisesTo(sumMayFall, i); };
    if (m_valid == 0) {
        Ensure(0);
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
    return MsToBeats<false>(time, hint);
}

std::int32_t KelTempoMapTable::BeatsToMs(double beats)
{
    std::size_t hint = kNoHint;
    return BeatsToMs<false>(beats, hint);
}

std::int32_t KelTempoMapTable::GetMeasureAt(std::int64_t beat)
{
    std::size_t hint = kNoHint;
    return GetMeasureAt<false>(beat, hint);
}

std::int64_t KelTempoMapTable::GetMeasureStart(std::int32_t measure)
{
    std::size_t hint = kNoHint;
    return TruncToInt32(MeasureStartBeats<false>(measure, hint));
}

std::size_t KelTempoMapTable::FillThroughMs(std::int64_t time)
{
    if (m_valid == 0) {
        Fill(0);
    }
    // Where the filled sums already pass the time, the search stops among them.
    if (m_valid >= 2 && (time < m_entries[m_valid - 1].ms || time <= m_entries[m_valid - 2].ms)) {
        return kNoHint;
    }
    // The millisecond sums never fall and the filled ones stay below the time (or equal to it only at
    // the last filled entry), so no segment before the first stale one stops the walk.
    return Fill(m_order.size(), time);
}

template <bool kGuessed>
[[gnu::always_inline]] inline double KelTempoMapTable::MsToBeats(std::int64_t time, std::size_t& hint)
{
    // A complete table (every conversion after a change) has nothing to fill.
    std::size_t i = kNoHint;
    if (time >= 0 && m_valid <= m_order.size()) {
        i = FillThroughMs(time);
    }
    // A negative time lies before every segment: the walk runs to its end.
    if (time < 0) {
        i = m_order.size();
    } else if (i == kNoHint) {
        i = FindSegment<kGuessed>([](const Entry& e) { return e.ms; }, time, false, hint);
    } else {
        hint = i;
    }
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    return e.exactBeats + Quotient(static_cast<double>(time - e.ms), e.beatLength);
}

template <bool kGuessed>
[[gnu::always_inline]] inline std::int32_t KelTempoMapTable::BeatsToMs(double x, std::size_t& hint)
{
    const std::size_t count = m_order.size();
    // A negative position (or none) lies before every segment.
    const std::size_t i =
        x >= 0.0 ? FindSegment<kGuessed>([](const Entry& e) { return e.beats; }, x, false, hint) : count;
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

template <bool kGuessed>
[[gnu::always_inline]] inline std::int32_t KelTempoMapTable::GetMeasureAt(std::int64_t beat,
                                                                          std::size_t& hint)
{
    const auto position = static_cast<std::uint32_t>(beat);
    const double x = position;
    const std::size_t i = FindSegment<kGuessed>([](const Entry& e) { return e.beats; }, x, false, hint);
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    // A numerator is a 32-bit number, and a position and the beat sums are whole numbers, so a small
    // difference is exact. Whole beats into the segment: their measures by multiplication, as in the fill.
    // Below 2^53 the difference is taken of the integers, beside the conversions to doubles rather than
    // after them.
    const auto k = static_cast<std::int32_t>(e.numerator);
    if (e.beats >= 0.0 && e.beats < kExactWhole && IsSmallNumerator(k)) {
        const std::int64_t into = static_cast<std::int64_t>(position) - static_cast<std::int64_t>(e.beats);
        if (into >= 0 && into < static_cast<std::int64_t>(kSmallBeats)) {
            return SaturateToInt32(WrappingAdd(e.measures, SplitSmall(into, k).down));
        }
    }
    const double into = x - e.beats;
    if (into >= 0.0 && into < static_cast<double>(kSmallBeats) && IsSmallNumerator(k)) {
        return SaturateToInt32(WrappingAdd(e.measures, SplitSmall(static_cast<std::int64_t>(into), k).down));
    }
    return SaturateToInt32(WrappingAdd(e.measures, TruncToInt64(Quotient(into, e.numerator))));
}

template <bool kGuessed>
[[gnu::always_inline]] inline double KelTempoMapTable::MeasureStartBeats(std::int32_t measure,
                                                                         std::size_t& hint)
{
    const double m = static_cast<std::uint32_t>(measure);
    const std::size_t i = FindSegment<kGuessed>([](const Entry& e) { return e.firstMeasure; }, m, true, hint);
    const Entry& e = i == m_order.size() ? End() : m_entries[i];
    return e.beats + (m - e.firstMeasure) * e.numerator;
}

namespace {

// A measure start's beats as a position: each term is a whole number (the sums count whole beats and
// measures, a numerator is an integer; at the size of damaged maps every double is one), so the
// truncation to a 32-bit number leaves a value in its range as it is.
double StartPosition(double beats)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return beats >= kLow && beats <= kHigh ? beats : static_cast<double>(TruncToInt32(beats));
}

} // namespace

std::int32_t KelTempoMapTable::SnapToMeasureStart(std::int32_t time)
{
    std::size_t hint = kNoHint;
    return SnapToMeasureStart(time, hint);
}

std::int32_t KelTempoMapTable::SnapToMeasureStart(std::int32_t time, std::size_t& hint)
{
    // A measure start can lie many segments before the time (measure starts count a partial measure as a
    // whole one, measure numbers do not), so the searches at the time keep a guess of their own.
    const std::int32_t measure =
        GetMeasureAt<true>(TruncToInt64(MsToBeats<true>(time, m_timeHint)), m_timeHint);
    const std::int32_t start = BeatsToMs<true>(StartPosition(MeasureStartBeats<true>(measure, hint)), hint);
    if (start == time) {
        return time;
    }
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(measure) + 1u);
    return BeatsToMs<true>(StartPosition(MeasureStartBeats<true>(next, hint)), hint);
}
