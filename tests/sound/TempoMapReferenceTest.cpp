// The tempo map against a plain model of how it has always worked: every change re-sorts its list with
// the exchange sort, rebuilds the merged list with it, and every conversion walks the merged list from
// the start. Stored maps with ties, equal times, unsorted records, time signatures and tempos at one time,
// marks between them and damaged values must read to the same records in the same order, and convert the
// same, as the model gives; so must the same records added one by one.

#include "sound/KelTempoMap.h"

#include "core/KelArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- The model ----------------------------------------------------------------------------------

struct ModelRecord {
    // One of the KelTempoMapRecord kind values. It decides which other fields count: numerator and
    // exponent for a time signature, tempo for a tempo, only the time for a mark.
    int kind = 0;
    std::uint32_t time = 0;
    std::int32_t numerator = 0;
    std::int32_t exponent = 0;
    // Microseconds to a quarter note: 120 beats a minute is 60000000 / 120 = 500000.
    double tempo = 0.0;
};
using ModelPtr = std::shared_ptr<ModelRecord>;
using ModelList = std::vector<ModelPtr>;

// The denominator is held as a power of two, so (4, 2) is 4/4 and (6, 3) is 6/8. Each call makes a
// new record, which matters because the adders below overwrite the time of the record they are
// given.
ModelPtr Signature(std::uint32_t time, std::int32_t numerator, std::int32_t exponent)
{
    return std::make_shared<ModelRecord>(
        ModelRecord{KelTempoMapRecord::kTimeSignature, time, numerator, exponent});
}

ModelPtr Tempo(std::uint32_t time, double tempo)
{
    return std::make_shared<ModelRecord>(ModelRecord{KelTempoMapRecord::kTempo, time, 0, 0, tempo});
}

ModelPtr Mark(std::uint32_t time)
{
    return std::make_shared<ModelRecord>(ModelRecord{KelTempoMapRecord::kMark, time});
}

// Casting a double outside the range of the target integer is undefined, so infinities and huge
// values are held to 9.2e18, just inside 2^63, and NaN, which a clamp would let through, becomes
// 0.
std::int64_t Trunc64(double v)
{
    return std::isnan(v) ? 0 : static_cast<std::int64_t>(std::clamp(v, -9.2e18, 9.2e18));
}

std::int32_t Sat32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// A zero divisor yields 0 instead of infinity or NaN. Segments whose beat has no usable length,
// and signatures with numerator 0, therefore add no beats or measures to the sums.
double Div(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// Adds modulo 2^64 through unsigned arithmetic, since signed overflow would be undefined and
// damaged numerators or tempos can give counts near the limits of Trunc64.
std::int64_t Wrap(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

class ModelMap {
public:
    ModelMap() { Reset(50000000.0); }

    // Also replaces the three initial records with new ones, so no record of an earlier use stays
    // reachable through the merged list after the Rebuild.
    void Reset(double initialTempo)
    {
        signatures.clear();
        tempos.clear();
        marks.clear();
        initialSignature = Signature(0, 4, 2);
        initialMark = Mark(0);
        initialTempo_ = Tempo(0, initialTempo);
        Rebuild();
    }

    // Not a stable sort: a swap can carry a record past another of equal time. Records A and B at
    // 5 followed by C at 1 become C, B, A. The order of ties is part of what the tests compare, so
    // std::sort or std::stable_sort cannot stand in here.
    static void ExchangeSort(ModelList& list)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                // Times are compared as signed, so 0x80000000 and above sort ahead of 0. The
                // strict comparison leaves two equal times alone when they meet directly.
                if (static_cast<std::int32_t>(list[i]->time) > static_cast<std::int32_t>(list[j]->time)) {
                    std::swap(list[i], list[j]);
                }
            }
        }
    }

    // Of a run of equal times only the last one after the sort survives, so the result depends on
    // how ExchangeSort orders ties.
    static void Normalise(ModelList& list)
    {
        ExchangeSort(list);
        ModelList kept;
        for (const ModelPtr& r : list) {
            if (!kept.empty() && kept.back()->time == r->time) {
                kept.pop_back();
            }
            kept.push_back(r);
        }
        list = kept;
    }

    static void DeleteAt(ModelList& list, std::uint32_t time)
    {
        std::erase_if(list, [time](const ModelPtr& r) { return r->time == time; });
    }

    // Collects signatures, then tempos, then marks, and sorts the lot. That starting order
    // matters, because it decides with the sort how records of one time end up. The merged list
    // shares its records with the three lists, so a value changed in place shows in it at once
    // while its order stays until the next call.
    void Rebuild()
    {
        merged.clear();
        for (auto [list, initial] : {std::pair{&signatures, initialSignature},
                                     std::pair{&tempos, initialTempo_}, std::pair{&marks, initialMark}}) {
            // An initial record stands in when its list has nothing at time 0 in front. It enters
            // with its own time, which a stored map may set to something other than 0. Since the
            // lists are sorted as signed, a front record at 0x90000000 also brings the initial one
            // in, even if the list holds a record at 0 further on.
            if (list->empty() || (*list)[0]->time != 0) {
                merged.push_back(initial);
            }
            merged.insert(merged.end(), list->begin(), list->end());
        }
        ExchangeSort(merged);
    }

    void AddSignature(ModelPtr r)
    {
        // The first signature away from 0 gets a 4/4 placed before it, whatever the initial
        // signature says. From then on the initial one is no longer put in the merged list.
        if (signatures.empty() && r->time != 0) {
            signatures.push_back(Signature(0, 4, 2));
        }
        Normalise(signatures);
        // Snap walks the merged list, so the list must already hold the 4/4 just added when the
        // new time is worked out.
        Rebuild();
        r->time = static_cast<std::uint32_t>(Snap(static_cast<std::int32_t>(r->time)));
        // Must follow the snap: it is the snapped time that may already be taken, and the new
        // record replaces the one found there.
        DeleteAt(signatures, r->time);
        signatures.push_back(r);
        Normalise(signatures);
        Rebuild();
    }

    void AddTempo(ModelPtr r)
    {
        // The tempo put at 0 is 1000000, not the initial tempo, and it takes part in the snap that
        // follows. With only 4/4 in force a measure then lasts 4000 ms, so a first tempo at 5000
        // moves to 8000; at 500000 it would have moved to 6000.
        if (tempos.empty() && r->time != 0) {
            tempos.push_back(Tempo(0, 1000000.0));
        }
        Rebuild();
        r->time = static_cast<std::uint32_t>(Snap(static_cast<std::int32_t>(r->time)));
        DeleteAt(tempos, r->time);
        tempos.push_back(r);
        Normalise(tempos);
        Rebuild();
    }

    // Marks keep the time they are given; only signatures and tempos are snapped. Removing an
    // equal time first leaves no duplicates, so a plain sort is enough.
    void AddMark(ModelPtr r)
    {
        if (marks.empty() && r->time != 0) {
            marks.push_back(Mark(0));
        }
        DeleteAt(marks, r->time);
        marks.push_back(r);
        ExchangeSort(marks);
        Rebuild();
    }

    // One step of the walk: the segment a record ends, with the records in force before it.
    struct Walk {
        const ModelMap& map;
        std::size_t i = 0;
        // The walk starts with the initial records in force even when their own times are not 0,
        // or when they are not in the merged list at all.
        const ModelRecord* signature = map.initialSignature.get();
        const ModelRecord* tempo = map.initialTempo_.get();
        std::uint32_t previous = 0;

        bool More() const { return i < map.merged.size(); }
        const ModelRecord& Record() const { return *map.merged[i]; }
        // The difference is taken modulo 2^32. Going from a record at 0xFFFFF000, which sorts
        // early, to one at 0 gives 4096 and not a negative length.
        double Length() const { return static_cast<std::uint32_t>(Record().time - previous); }
        // Milliseconds in one beat of the current denominator: tempo 500000 gives 500 for exponent
        // 2 and 250 for exponent 3. A zero, negative, infinite or NaN result becomes 0, which Div
        // then turns into no beats.
        double Beat() const
        {
            // Clamping the exponent keeps the negation from overflowing at INT32_MIN. It loses
            // nothing, because 2^2000 and 2^-2000 are already beyond what a double can hold.
            const double b =
                std::ldexp(4.0, -std::clamp(signature->exponent, -2000, 2000)) * tempo->tempo * 0.001;
            return b > 0.0 && std::isfinite(b) ? b : 0.0;
        }
        double Numerator() const { return signature->numerator; }
        // Whole beats, rounded half up: 2100 ms at 500 ms a beat is 4.2 and counts as 4. MsToBeats
        // keeps the fraction instead, so the two directions are not exact inverses.
        double Beats() const { return static_cast<double>(Trunc64(Div(Length(), Beat()) + 0.5)); }
        bool Plain() const { return Record().kind != KelTempoMapRecord::kMark; }
        // Makes the record just reached take effect for the segment after it. A mark changes
        // neither signature nor tempo and only moves the start of the next segment.
        void Pass()
        {
            if (Record().kind == KelTempoMapRecord::kTimeSignature) {
                signature = &Record();
            } else if (Record().kind == KelTempoMapRecord::kTempo) {
                tempo = &Record();
            }
            previous = Record().time;
            ++i;
        }
    };

    // The sum of the lengths runs in 64 bits, so it can pass 2^32 where the wrapped record times
    // cannot.
    double MsToBeats(std::int64_t t) const
    {
        std::int64_t a = 0;
        double s = 0.0;
        Walk w{*this};
        for (; w.More(); w.Pass()) {
            const auto l = static_cast<std::int64_t>(w.Length());
            // The second test catches a time that falls exactly on a segment of length 0, which
            // the half-open range cannot contain.
            if ((a <= t && t < a + l) || t == a) {
                return s + Div(static_cast<double>(t - a), w.Beat());
            }
            s += Div(w.Length(), w.Beat());
            a += l;
        }
        // Reached for times at or after the last record, and also for negative ones, which lie in
        // no segment. Those are measured back from the end of the walk with the last signature and
        // tempo.
        return s + Div(static_cast<double>(t - a), w.Beat());
    }

    std::int32_t BeatsToMs(double x) const
    {
        double s = 0.0;
        Walk w{*this};
        for (; w.More(); w.Pass()) {
            const double n = w.Beats();
            if ((s <= x && x < s + n) || x == s) {
                const double offset = (x - s) * w.Beat();
                // The kind of the record that ends the segment picks the rounding: half up before
                // a signature or tempo, upwards before a mark. An offset of 333.2 ms gives 333 in
                // the first case and 334 in the second.
                return Sat32(w.previous + (w.Plain() ? Trunc64(offset + 0.5) : Trunc64(std::ceil(offset))));
            }
            s += n;
        }
        // NaN fails every comparison above and arrives here, where Trunc64 makes it 0 and the
        // answer is the time of the last record. The sum is done in 64 bits, so a time from 2^31
        // up saturates instead of turning negative.
        return Sat32(Trunc64((x - s) * w.Beat() + 0.5) + w.previous);
    }

    // Measures are numbered from 0. The beat is read as unsigned 32 bits, so -1 means beat
    // 4294967295.
    std::int32_t MeasureAt(std::int64_t beat) const
    {
        const double x = static_cast<std::uint32_t>(beat);
        double s = 0.0;
        std::int64_t m = 0;
        Walk w{*this};
        for (; w.More(); w.Pass()) {
            const double n = w.Beats();
            const double k = w.Numerator();
            if ((s <= x && x < s + n) || x == s) {
                return Sat32(Wrap(m, Trunc64(Div(x - s, k))));
            }
            s += n;
            // A measure left incomplete counts only when a mark ends the segment: 15 beats in 4/4
            // add 3 before a signature or tempo and 4 before a mark.
            m = Wrap(m, w.Plain() ? Trunc64(Div(n, k)) : Trunc64(std::ceil(Div(n, k))));
        }
        return Sat32(Wrap(m, Trunc64(Div(x - s, w.Numerator()))));
    }

    // Gives the first beat of a measure, with the measure number read as unsigned.
    std::int64_t MeasureStart(std::int32_t measure) const
    {
        const double m = static_cast<std::uint32_t>(measure);
        double s = 0.0, first = 0.0;
        Walk w{*this};
        for (; w.More(); w.Pass()) {
            const double n = w.Beats();
            const double k = w.Numerator();
            // Unlike in MeasureAt, an incomplete measure counts as one before every kind of
            // record. With 6 beats of 4/4 before the next record, measures 0 and 1 start at beats
            // 0 and 4, and measure 2 starts at beat 6, on the record itself.
            const double q = std::ceil(Div(n, k));
            if ((first <= m && m < first + q) || m == first) {
                return Sat32(Trunc64(s + (m - first) * k));
            }
            s += n;
            first += q;
        }
        return Sat32(Trunc64(s + (m - first) * w.Numerator()));
    }

    // Keeps a time that is the start of its measure and moves any other to the start of the next.
    // With 500 ms beats in 4/4, 2100 is beat 4.2, in measure 1, which starts at 2000; so it goes
    // to measure 2 at 4000.
    std::int32_t Snap(std::int32_t t) const
    {
        const std::int32_t m = MeasureAt(Trunc64(MsToBeats(t)));
        if (BeatsToMs(static_cast<double>(MeasureStart(m))) == t) {
            return t;
        }
        // The step to the next measure goes through unsigned so that 2147483647 does not overflow.
        // It becomes a negative number that MeasureStart reads back as 2147483648.
        return BeatsToMs(
            static_cast<double>(MeasureStart(static_cast<std::int32_t>(static_cast<std::uint32_t>(m) + 1u))));
    }

    // merged holds the same record objects as the other three lists, plus initial records where
    // Rebuild needs them.
    ModelList signatures, tempos, marks, merged;
    ModelPtr initialSignature, initialMark, initialTempo_;
};

// ---- Stored maps ------------------------------------------------------------------------------

struct StoredMap {
    // Items in file order; item 1 carries the initial records.
    std::vector<int> items = {1, 2, 3, 4};
    // The kind is filled in here because ModelRead copies the whole record over the model's own.
    ModelRecord initialSignature{KelTempoMapRecord::kTimeSignature, 0, 4, 2};
    ModelRecord initialTempo{KelTempoMapRecord::kTempo, 0, 0, 0, 500000.0};
    std::vector<ModelRecord> signatures, tempos, marks;
};

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Copies the bit pattern and writes the low word first, so the value returns exactly, also when it
// is extreme.
void PutDouble(std::vector<std::uint8_t>& out, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(out, static_cast<std::uint32_t>(bits));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Writes the number of items, then for each its id, the size of its body in bytes and the body. Id
// 1 holds the initial records in 24 bytes; 2, 3 and 4 hold a count and then signatures of 12
// bytes, tempos of 12 or marks of 4. An id listed twice writes its list twice.
std::vector<std::uint8_t> Bytes(const StoredMap& stored)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::uint32_t>(stored.items.size()));
    for (int id : stored.items) {
        // The body is built apart because its size has to stand in front of it.
        std::vector<std::uint8_t> body;
        if (id == 1) {
            Put32(body, stored.initialSignature.time);
            Put32(body, static_cast<std::uint32_t>(stored.initialSignature.numerator));
            Put32(body, static_cast<std::uint32_t>(stored.initialSignature.exponent));
            Put32(body, stored.initialTempo.time);
            PutDouble(body, stored.initialTempo.tempo);
        } else {
            const auto& list = id == 2 ? stored.signatures : id == 3 ? stored.tempos : stored.marks;
            Put32(body, static_cast<std::uint32_t>(list.size()));
            for (const ModelRecord& r : list) {
                Put32(body, r.time);
                if (id == 2) {
                    Put32(body, static_cast<std::uint32_t>(r.numerator));
                    Put32(body, static_cast<std::uint32_t>(r.exponent));
                } else if (id == 3) {
                    PutDouble(body, r.tempo);
                }
            }
        }
        Put32(out, static_cast<std::uint32_t>(id));
        Put32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// What the map's Read does, in the model.
void ModelRead(ModelMap& model, const StoredMap& stored)
{
    model.Reset(50000000.0);
    // Changed in place, so the merged list made by Reset sees the new tempo without a rebuild.
    model.initialTempo_->tempo = 500000.0;
    for (int id : stored.items) {
        if (id == 1) {
            *model.initialSignature = stored.initialSignature;
            *model.initialTempo_ = stored.initialTempo;
        }
        const auto& list = id == 2 ? stored.signatures : id == 3 ? stored.tempos : stored.marks;
        // For item 1 the line above picks the marks, so an empty list takes their place here and
        // nothing is added.
        for (const ModelRecord& r : id == 1 ? std::vector<ModelRecord>{} : list) {
            if (id == 2) {
                // The adders move the time of what they are given, so each gets a new record and
                // the stored one stays as written.
                model.AddSignature(Signature(r.time, r.numerator, r.exponent));
            } else if (id == 3) {
                model.AddTempo(Tempo(r.time, r.tempo));
            } else {
                model.AddMark(Mark(r.time));
            }
        }
    }
    // Needed when item 1 comes last: its values are copied into the initial records in place, and
    // their new times would otherwise not be sorted in.
    model.Rebuild();
}

// ---- Comparing ------------------------------------------------------------------------------------

std::string Describe(const KelTempoMapRecord& r)
{
    // The number after the slash is the exponent, so 3/4 at 4000 ends in "@4000 3/2". Both
    // overloads must write the same format, since the pictures are compared as text.
    std::string s = std::to_string(r.GetKind()) + "@" + std::to_string(r.GetTime());
    if (r.GetKind() == KelTempoMapRecord::kTimeSignature) {
        const auto& t = static_cast<const KelTimeSignatureRecord&>(r);
        s += " " + std::to_string(t.GetNumerator()) + "/" + std::to_string(t.GetDenominatorExponent());
    } else if (r.GetKind() == KelTempoMapRecord::kTempo) {
        s += " " + std::to_string(static_cast<const KelTempoRecord&>(r).GetTempo());
    }
    return s;
}

std::string Describe(const ModelRecord& r)
{
    std::string s = std::to_string(r.kind) + "@" + std::to_string(r.time);
    if (r.kind == KelTempoMapRecord::kTimeSignature) {
        s += " " + std::to_string(r.numerator) + "/" + std::to_string(r.exponent);
    } else if (r.kind == KelTempoMapRecord::kTempo) {
        s += " " + std::to_string(r.tempo);
    }
    return s;
}

// Every record named by where it is held ("initial" or its list and place) and its values; the merged
// list by those names, so that of two equal records the right one must stand at each place.
struct Picture {
    std::vector<std::string> signatures, tempos, marks, merged;
    std::string initialSignature, initialTempo;
    bool operator==(const Picture&) const = default;
};

Picture Take(const KelTempoMap& map)
{
    Picture p;
    // Records are told apart by address, as two of them may hold equal values.
    std::map<const void*, std::string> names{{&map.GetInitialTimeSignature(), "initial signature"},
                                             {&map.GetInitialTempo(), "initial tempo"}};
    const auto list = [&](const KelPtrList& from, std::vector<std::string>& out, const char* name) {
        KelPtrListIterator it(from);
        for (void* item = nullptr; it.Next(item);) {
            // Runs before the push, so the size is the place the record is about to take.
            names[item] = name + std::to_string(out.size());
            out.push_back(Describe(*static_cast<const KelTempoMapRecord*>(item)));
        }
    };
    list(map.GetTimeSignatures(), p.signatures, "signature ");
    list(map.GetTempos(), p.tempos, "tempo ");
    list(map.GetMarks(), p.marks, "mark ");
    // Has to come after the three lists, whose passes fill in the names looked up here.
    KelPtrListIterator it(map.GetMergedList());
    for (void* item = nullptr; it.Next(item);) {
        const auto* r = static_cast<const KelTempoMapRecord*>(item);
        const auto found = names.find(item);
        // The initial mark is not among the names, so a record that none of them covers is called
        // that. Its kind and time follow, which still exposes a wrong record.
        p.merged.push_back((found != names.end() ? found->second : "initial mark") + " " + Describe(*r));
    }
    p.initialSignature = Describe(map.GetInitialTimeSignature());
    p.initialTempo = Describe(map.GetInitialTempo());
    return p;
}

Picture Take(const ModelMap& model)
{
    Picture p;
    std::map<const ModelRecord*, std::string> names{{model.initialSignature.get(), "initial signature"},
                                                    {model.initialTempo_.get(), "initial tempo"}};
    const auto list = [&](const ModelList& from, std::vector<std::string>& out, const char* name) {
        for (const ModelPtr& r : from) {
            names[r.get()] = name + std::to_string(out.size());
            out.push_back(Describe(*r));
        }
    };
    list(model.signatures, p.signatures, "signature ");
    list(model.tempos, p.tempos, "tempo ");
    list(model.marks, p.marks, "mark ");
    for (const ModelPtr& r : model.merged) {
        const auto found = names.find(r.get());
        p.merged.push_back((found != names.end() ? found->second : "initial mark") + " " + Describe(*r));
    }
    p.initialSignature = Describe(*model.initialSignature);
    p.initialTempo = Describe(*model.initialTempo_);
    return p;
}

void ExpectSameConversions(const KelTempoMap& map, const ModelMap& model)
{
    std::vector<std::int64_t> times = {-1000, -1, 0, 1, 499, 500, 1000, 1999, 2000, 2001, 123456, 1 << 30};
    for (const ModelPtr& r : model.merged) {
        // Just before, on and just after every record, where the choice of segment changes, and a
        // little way into the segment behind it.
        for (std::int64_t d : {-1, 0, 1, 250}) {
            times.push_back(static_cast<std::int64_t>(r->time) + d);
        }
    }
    for (std::int64_t t : times) {
        SCOPED_TRACE(t);
        // Doubles are compared exactly, not within a tolerance, so the map must arrive at the very
        // same value as the walk.
        EXPECT_EQ(map.MsToBeats(t), model.MsToBeats(t));
        const double beats = model.MsToBeats(t);
        // Both sides get the model's beats, so a difference in MsToBeats does not spread into
        // these checks. Whole beats fall on the segment limits, halves test the rounding, and
        // negative ones fall before the first segment.
        for (double x : {beats, std::floor(beats), std::floor(beats) + 0.5, -beats}) {
            EXPECT_EQ(map.BeatsToMs(x), model.BeatsToMs(x)) << x;
        }
        const std::int64_t beat = Trunc64(beats);
        EXPECT_EQ(map.GetMeasureAt(beat), model.MeasureAt(beat));
        EXPECT_EQ(map.GetMeasureStart(static_cast<std::int32_t>(t / 1000)),
                  model.MeasureStart(static_cast<std::int32_t>(t / 1000)));
        EXPECT_EQ(map.SnapToMeasureStart(static_cast<std::int32_t>(t)),
                  model.Snap(static_cast<std::int32_t>(t)));
    }
    EXPECT_EQ(map.BeatsToMs(std::nan("")), model.BeatsToMs(std::nan("")));
}

void ExpectSameRead(const StoredMap& stored)
{
    ModelMap model;
    ModelRead(model, stored);
    KelTempoMap map;
    KelArchive in(Bytes(stored));
    // ASSERT leaves only this function. A caller that wants to stop as well has to ask
    // HasFatalFailure.
    ASSERT_TRUE(map.Read(in));
    EXPECT_EQ(Take(map), Take(model));
    ExpectSameConversions(map, model);
}

// ---- Cases ------------------------------------------------------------------------------------------

ModelRecord S(std::uint32_t time, std::int32_t numerator = 4, std::int32_t exponent = 2)
{
    return {KelTempoMapRecord::kTimeSignature, time, numerator, exponent};
}

ModelRecord T(std::uint32_t time, double tempo)
{
    return {KelTempoMapRecord::kTempo, time, 0, 0, tempo};
}

ModelRecord M(std::uint32_t time)
{
    return {KelTempoMapRecord::kMark, time};
}

TEST(TempoMapReference, StoredMapsReadAsTheyAlwaysDid)
{
    struct Case {
        const char* name;
        StoredMap stored;
    };
    std::vector<Case> cases;
    const auto add = [&cases](const char* name, auto change) {
        StoredMap stored;
        change(stored);
        cases.push_back({name, stored});
    };
    // All four items are still written, the three lists with a count of 0, so the initial records
    // alone make up the merged list.
    add("empty map", [](StoredMap&) {});
    add("in time order, on measure starts", [](StoredMap& m) {
        m.signatures = {S(0), S(8000, 3, 2), S(14000, 6, 3)};
        m.tempos = {T(0, 500000), T(2000, 400000), T(8000, 600000), T(20000, 450000)};
        m.marks = {M(0), M(3000), M(8000)};
    });
    add("time signature and tempo share times after an odd and an even count of marks", [](StoredMap& m) {
        m.signatures = {S(0), S(4000, 3, 2), S(10000, 5, 3), S(16000)};
        m.tempos = {T(0, 500000), T(4000, 300000), T(10000, 700000), T(16000, 500000)};
        m.marks = {M(0), M(1000), M(5000), M(9000), M(12000)};
    });
    add("unsorted records", [](StoredMap& m) {
        m.signatures = {S(12000, 3, 2), S(0), S(4000, 7, 3)};
        m.tempos = {T(9000, 250000), T(3000, 800000), T(0, 500000), T(6000, 400000)};
        m.marks = {M(7000), M(0), M(2500)};
    });
    add("equal times in one list: the later record wins", [](StoredMap& m) {
        m.signatures = {S(0), S(4000, 3, 2), S(4000, 5, 2), S(0, 2, 1)};
        m.tempos = {T(2000, 400000), T(2000, 300000), T(0, 600000), T(0, 500000)};
        m.marks = {M(1500), M(1500), M(0)};
    });
    // The signatures at 2100 and 2500 both move to 4000, so the 6/8 replaces the 3/4. The one at
    // 100 moves to 2000, behind a 4/4 placed at 0. The marks stay where they are.
    add("records between measure starts snap, and collide once snapped", [](StoredMap& m) {
        m.signatures = {S(100), S(2100, 3, 2), S(2500, 6, 3)};
        m.tempos = {T(10, 500000), T(1234, 400000), T(1500, 450000), T(7777, 350000)};
        m.marks = {M(1234), M(4321)};
    });
    // Every list gets a default record at 0. The tempo at 5000 is snapped with the default 1000 ms
    // beat: beat 5 lies in measure 1, and measure 2 begins with the signature at 6000, so the
    // tempo lands there.
    add("first records away from time 0", [](StoredMap& m) {
        m.signatures = {S(6000, 3, 2)};
        m.tempos = {T(5000, 300000)};
        m.marks = {M(700)};
    });
    // The order of the items matters: here the signatures snap against tempos already read, while
    // in the usual order they are placed under the initial tempo alone.
    add("marks before tempos, time signatures last, initial records at the end", [](StoredMap& m) {
        m.items = {4, 3, 2, 1};
        m.signatures = {S(0), S(4000, 3, 2)};
        m.tempos = {T(0, 500000), T(4000, 250000)};
        m.marks = {M(0), M(2000), M(4000)};
    });
    add("items repeated", [](StoredMap& m) {
        m.items = {1, 3, 2, 3, 4, 4, 1};
        m.signatures = {S(0), S(6000, 3, 2)};
        m.tempos = {T(3000, 250000), T(0, 450000)};
        m.marks = {M(100), M(6000)};
    });
    // While the tempo list is empty, the initial tempo stands in the merged list at 1000 and
    // splits the segment there, which the snapping of the signatures has to take into account.
    add("initial records at other times than 0", [](StoredMap& m) {
        m.initialSignature = S(3000, 3, 2);
        m.initialTempo = T(1000, 400000);
        m.signatures = {S(2000, 5, 2), S(9000)};
        m.tempos = {T(4000, 300000), T(9000, 600000)};
        m.marks = {M(3000), M(9000)};
    });
    // The mark at 0x90000000 sorts before the one at 0, so the merged list receives the initial
    // mark besides the mark at 0.
    add("times of 2^31 ms and more", [](StoredMap& m) {
        m.signatures = {S(0), S(0x80000000u, 3, 2), S(4000)};
        m.tempos = {T(0xFFFFF000u, 300000), T(2000, 600000), T(0, 500000)};
        m.marks = {M(0x90000000u), M(1000)};
    });
    add("no numerator, no tempo, negative and extreme values", [](StoredMap& m) {
        m.initialSignature = S(0, 0, 2);
        m.signatures = {S(0, 0, 2), S(4000, -3, 2), S(9000, 4, 40), S(12000, 2, -3)};
        m.tempos = {T(0, 0.0), T(3000, -500000), T(6000, 500000), T(8000, 1e300)};
        m.marks = {M(5000), M(11000)};
    });
    add("denominator exponents around the ends of the normal numbers", [](StoredMap& m) {
        m.initialSignature = S(0, 4, -1021);
        m.signatures = {S(2000, 3, -1020), S(4000, 3, 1020),  S(6000, 2, 1021),   S(8000, 2, 1022),
                        S(10000, 2, 1025), S(12000, 2, 1074), S(14000, 2, -2001), S(16000, 2, 2001)};
        m.tempos = {T(0, 500000), T(5000, 1e-300), T(9000, 1e300)};
    });
    // A beat of 1 ms: segments of about 2^16 beats, numerators on both sides of 2^8 and the largest.
    add("wide time signatures and segments of many beats", [](StoredMap& m) {
        m.initialTempo = T(0, 1000.0);
        m.signatures = {S(0, 255),        S(65535, 256),      S(131071, 257, 2),
                        S(196608, 1),     S(262145, 1000, 2), S(400000, 2147483647, 2),
                        S(500000, 254, 1)};
        m.tempos = {T(0, 1000.0), T(300000, 999.5), T(450000, 0.25), T(520000, 1000.0)};
        m.marks = {M(70000), M(196607), M(480000), M(530000)};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameRead(c.stored);
    }
}

// Maps built from a seed: a grid of times with some off it, shared between the kinds, in time order or
// shuffled, now and then with a damaged value.
StoredMap RandomMap(std::mt19937& rng, int records)
{
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::uint32_t> times;
    for (int i = 0; i < records; ++i) {
        // One time in five falls anywhere below 200000; the others are multiples of 2000, the
        // length of a 4/4 measure at tempo 500000, so that many need no snapping.
        times.push_back(pick(5) == 0 ? static_cast<std::uint32_t>(pick(200000))
                                     : 2000u * static_cast<std::uint32_t>(pick(records * 2)));
    }
    StoredMap m;
    if (pick(6) == 0) {
        m.initialSignature = S(static_cast<std::uint32_t>(pick(3) * 1000), 1 + pick(8), pick(5));
        m.initialTempo = T(static_cast<std::uint32_t>(pick(3) * 1000), 200000.0 + pick(800000));
    }
    for (int i = 0; i < records; ++i) {
        // Drawn from the pool with repeats, which is how records of different kinds, and of the
        // same kind, come to share a time.
        const std::uint32_t time = times[static_cast<std::size_t>(pick(records))];
        switch (pick(4)) {
        case 0:
            // About one signature in twelve has a numerator of 0, -1 or -2.
            m.signatures.push_back(S(time, pick(12) == 0 ? -pick(3) : 1 + pick(11), pick(6)));
            break;
        case 1:
            m.marks.push_back(M(time));
            break;
        // Two of the four draws end here, so about half of the records are tempos.
        default:
            m.tempos.push_back(T(time, pick(20) == 0 ? 0.0 : 150000.0 + pick(1500000)));
            break;
        }
    }
    for (auto* list : {&m.signatures, &m.tempos, &m.marks}) {
        if (pick(3) != 0) {
            // The stable sort keeps records of equal time in the order drawn, and that order
            // decides which of them replaces the other when read.
            std::stable_sort(list->begin(), list->end(),
                             [](const ModelRecord& a, const ModelRecord& b) { return a.time < b.time; });
        }
    }
    if (pick(5) == 0) {
        std::shuffle(m.items.begin(), m.items.end(), rng);
    }
    return m;
}

TEST(TempoMapReference, SeededMapsReadAsTheyAlwaysDid)
{
    // The seed is fixed, so a failing round, named by its trace, comes back on the next run.
    std::mt19937 rng(20240);
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        ExpectSameRead(RandomMap(rng, 4 + i % 40));
        // Without this the loop would go on after a read that failed inside the helper.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Maps of the size a long piece stores: the lists a map built through its adders writes (three tempos in
// four, the rest time signatures and marks, in time order: read again, the records drift from their
// stored times and merge), and seeded mixes of a few hundred records.
StoredMap StoredFromBuiltMap(int records)
{
    KelTempoMap map;
    map.Reset();
    map.SetInitialTempo(120);
    map.SetInitialTimeSignature(4, 4);
    std::uint32_t time = 0;
    for (int i = 0; i < records; ++i) {
        time += 1500 + static_cast<std::uint32_t>(i % 5) * 700;
        if (i % 8 == 3) {
            map.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(time, 3 + i % 4, 2 + i % 2));
        } else if (i % 8 == 7) {
            map.AddOtherRecord(std::make_unique<KelTempoMark>(time));
        } else {
            map.AddTempo(std::make_unique<KelTempoRecord>(time, 350000.0 + (i % 9) * 40000.0));
        }
    }
    // The times are taken from the map after its adders have moved them, not from the loop above.
    StoredMap stored;
    stored.initialSignature = S(0, map.GetInitialTimeSignature().GetNumerator(),
                                map.GetInitialTimeSignature().GetDenominatorExponent());
    stored.initialTempo = T(0, map.GetInitialTempo().GetTempo());
    const auto each = [](const KelPtrList& list, auto add) {
        KelPtrListIterator it(list);
        for (void* item = nullptr; it.Next(item);) {
            add(*static_cast<const KelTempoMapRecord*>(item));
        }
    };
    each(map.GetTimeSignatures(), [&stored](const KelTempoMapRecord& r) {
        const auto& s = static_cast<const KelTimeSignatureRecord&>(r);
        stored.signatures.push_back(S(s.GetTime(), s.GetNumerator(), s.GetDenominatorExponent()));
    });
    each(map.GetTempos(), [&stored](const KelTempoMapRecord& r) {
        stored.tempos.push_back(T(r.GetTime(), static_cast<const KelTempoRecord&>(r).GetTempo()));
    });
    each(map.GetMarks(), [&stored](const KelTempoMapRecord& r) { stored.marks.push_back(M(r.GetTime())); });
    return stored;
}

TEST(TempoMapReference, LongMapsReadAsTheyAlwaysDid)
{
    for (const int records : {120, 400}) {
        SCOPED_TRACE(records);
        ExpectSameRead(StoredFromBuiltMap(records));
    }
    std::mt19937 rng(4711);
    for (const int records : {150, 300}) {
        SCOPED_TRACE(records);
        ExpectSameRead(RandomMap(rng, records));
    }
}

// A map read again takes the records it held for the ones it reads: each read, also after one cut short
// halfway, must give what a new map reading the same bytes gives.
TEST(TempoMapReference, ReadingIntoAFullMapGivesWhatANewMapReads)
{
    std::mt19937 rng(515);
    // Kept across all rounds, so from the second round on it is full when Read starts.
    KelTempoMap map;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::uint8_t> bytes =
            Bytes(round % 3 == 0 ? StoredFromBuiltMap(40 + round * 10) : RandomMap(rng, 10 + round * 7));
        // Rounds 1, 5 and 9 first read half of the bytes. The sizes written in front then promise
        // more than the archive holds, so Read must throw, and the full read after it must not be
        // affected.
        if (round % 4 == 1) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
            KelArchive cutIn(cut);
            EXPECT_ANY_THROW(map.Read(cutIn));
        }
        KelTempoMap fresh;
        KelArchive freshIn(bytes);
        ASSERT_TRUE(fresh.Read(freshIn));
        KelArchive in(bytes);
        ASSERT_TRUE(map.Read(in));
        EXPECT_EQ(Take(map), Take(fresh));
        // The step of 997 shares no factor with the 2000 ms grid, so the times fall at changing
        // places within the measures.
        for (std::int64_t t = -10; t < 400000; t += 997) {
            ASSERT_EQ(map.MsToBeats(t), fresh.MsToBeats(t));
            ASSERT_EQ(map.BeatsToMs(static_cast<double>(t) / 300.0),
                      fresh.BeatsToMs(static_cast<double>(t) / 300.0));
            ASSERT_EQ(map.SnapToMeasureStart(static_cast<std::int32_t>(t)),
                      fresh.SnapToMeasureStart(static_cast<std::int32_t>(t)));
        }
    }
}

// The same records given one by one to the map of a new document, interleaved, with the lists, the
// merged list and the conversions compared after every step.
TEST(TempoMapReference, RecordsAddedOneByOneMatchTheModel)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const StoredMap stored = RandomMap(rng, 6 + round);
        ModelMap model;
        model.Reset(50000000.0);
        // Brings the model to the same start as SetInitialTempo(120), which takes beats a minute
        // where the record holds microseconds.
        model.initialTempo_->tempo = 60000000.0 / 120;
        KelTempoMap map;
        map.Reset();
        map.SetInitialTempo(120);
        map.SetInitialTimeSignature(4, 4);
        std::vector<ModelRecord> all;
        for (const auto* list : {&stored.signatures, &stored.tempos, &stored.marks}) {
            all.insert(all.end(), list->begin(), list->end());
        }
        std::shuffle(all.begin(), all.end(), rng);
        for (const ModelRecord& r : all) {
            SCOPED_TRACE(Describe(r));
            if (r.kind == KelTempoMapRecord::kTimeSignature) {
                model.AddSignature(Signature(r.time, r.numerator, r.exponent));
                map.AddTimeSignature(
                    std::make_unique<KelTimeSignatureRecord>(r.time, r.numerator, r.exponent));
            } else if (r.kind == KelTempoMapRecord::kTempo) {
                model.AddTempo(Tempo(r.time, r.tempo));
                map.AddTempo(std::make_unique<KelTempoRecord>(r.time, r.tempo));
            } else {
                model.AddMark(Mark(r.time));
                map.AddOtherRecord(std::make_unique<KelTempoMark>(r.time));
            }
            // Comparing after each record shows which one first led the two apart. As this stands
            // in the test body itself, a failure ends the test.
            ASSERT_EQ(Take(map), Take(model));
        }
        ExpectSameConversions(map, model);
        // Changing an initial record in place leaves the merged list as it is until the next change.
        model.initialSignature->numerator = 3;
        // Conversions start from the initial signature, so they may change at once although no
        // record has moved.
        map.SetInitialTimeSignature(3, 4);
        EXPECT_EQ(Take(map), Take(model));
        ExpectSameConversions(map, model);
    }
}

TEST(TempoMapReference, TiesFollowTheCountOfMarksBefore)
{
    // The exchange sort leaves a time signature and a tempo of one time in construction order after an
    // even number of earlier marks (the mark at 0 and at 1000), and swapped after an odd number.
    for (const bool thirdMark : {false, true}) {
        SCOPED_TRACE(thirdMark);
        StoredMap stored;
        stored.signatures = {S(0), S(4000, 3, 2)};
        stored.tempos = {T(0, 500000), T(4000, 250000)};
        stored.marks = {M(0), M(1000)};
        if (thirdMark) {
            stored.marks.push_back(M(3000));
        }
        KelTempoMap map;
        KelArchive in(Bytes(stored));
        ASSERT_TRUE(map.Read(in));
        std::vector<int> kindsAt4000;
        KelPtrListIterator it(map.GetMergedList());
        for (void* item = nullptr; it.Next(item);) {
            const auto* r = static_cast<const KelTempoMapRecord*>(item);
            if (r->GetTime() == 4000) {
                kindsAt4000.push_back(r->GetKind());
            }
        }
        // Each earlier mark is swapped with whichever of the two stands first and sends it behind
        // the other. From signature, tempo, the marks at 0 and 1000 make two such swaps and
        // restore the order, kinds 1, 2; the mark at 3000 makes a third and leaves 2, 1.
        const std::vector<int> expected = thirdMark ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
        EXPECT_EQ(kindsAt4000, expected);
    }
}

} // namespace
