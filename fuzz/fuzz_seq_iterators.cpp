// fuzz-libs: vosk_sound
// Every sequence iterator walks any bytes to their end: each step moves forward (or ends the walk), and
// every query of every position stays inside the bytes. The first byte picks nothing; all dialects run
// over the same input, which lives in a buffer of its own size so the sanitizer sees any over-read.
#include "sound/KelMasterSeqIterator.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelShortSeqIterators.h"

#include <cstdlib>
#include <vector>

namespace {

template <class It, class Query> void Walk(It it, Query query)
{
    std::int32_t last = -1;
    while (!it.AtEnd()) {
        if (it.GetOffset() <= last) {
            std::abort();
        }
        last = it.GetOffset();
        it.GetDuration();
        it.GetGateTime();
        it.IsLast();
        query(it);
        const bool more = it.Next();
        if (!more && !it.AtEnd()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::uint8_t* p = bytes.data();
    const auto n = static_cast<std::int32_t>(bytes.size());
    Walk(KelCompactSeqIterator(p, n), [](const KelCompactSeqIterator& it) {
        it.GetChannel();
        it.GetOctave();
        it.GetNoteCode();
        it.IsNoteEvent();
    });
    Walk(KelAudioSeqIterator(p, n), [](const KelAudioSeqIterator& it) { it.GetChannel(); });
    for (bool mode : {false, true}) {
        Walk(KelMasterSeqIterator(p, n, mode), [](const KelMasterSeqIterator& it) {
            it.IsEndOfSequence();
            it.GetEscapeKind(it.GetEventData());
        });
    }
    for (int format : {1, 2, 3}) {
        Walk(KelMidiSeqIterator(p, n, format), [](const KelMidiSeqIterator& it) {
            it.GetChannel();
            it.IsNoteEvent();
            it.IsXvEvent();
            it.GetNoteNumber();
            it.IsEndOfSequence();
        });
    }
    return 0;
}
