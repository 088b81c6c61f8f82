/*
 * Checks the iterators that step through sequence data, and the two number codings under them. An
 * iterator stands on one event, a duration followed by event bytes; accessors read that event,
 * Next moves on and returns false when nothing follows, and AtEnd then holds. The audio iterator
 * reads short numbers, the MIDI one variable-length numbers, and the master one either, by a
 * constructor flag. Several tables give the offset expected after one step, which pins the size of
 * the event before it. The closing tests feed empty and cut data to all four iterators.
 */
#include "sound/KelMasterSeqIterator.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelShortSeqIterators.h"

#include "core/KelChunkStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The iterators and number readers take signed 32-bit lengths, hence the cast from size_t.
std::int32_t Len(const Bytes& b)
{
    return static_cast<std::int32_t>(b.size());
}

TEST(SeqNumbers, ShortAndVariableLengthCodings)
{
    // A short number has at most two bytes: with bit 7 set in the first, it is ((first & 0x7F) +
    // 1) * 128 + (second & 0x7F). So 0x81 0x05 is 2 * 128 + 5 = 261, but 1 * 128 + 5 = 133 as a
    // variable-length number. In the last row the short form ignores bit 7 of 0xE8 and stops at 4
    // * 128 + 104 = 616, while the other form goes on to a third byte.
    const struct {
        Bytes bytes;
        std::int32_t shortValue;
        std::int32_t shortSize;
        std::int32_t varValue;
        std::int32_t varSize;
    } cases[] = {
        {{0x7F}, 127, 1, 127, 1},       {{0x80, 0x00}, 128, 2, 0, 2},
        {{0x81, 0x05}, 261, 2, 133, 2}, {{0xFF, 0x7F}, 16511, 2, 16383, 2},
        {{0x81, 0x00}, 256, 2, 128, 2}, {{0x83, 0xE8, 0x07}, 616, 2, (3 << 14) | (0x68 << 7) | 7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const KelSeqNumber s = KelReadShortNumber(c.bytes.data(), Len(c.bytes));
        EXPECT_EQ(s.value, c.shortValue);
        EXPECT_EQ(s.size, c.shortSize);
        const KelSeqNumber v = KelReadVarLenNumber(c.bytes.data(), Len(c.bytes));
        EXPECT_EQ(v.value, c.varValue);
        EXPECT_EQ(v.size, c.varSize);
        EXPECT_TRUE(v.complete);
    }
    // Cut numbers report themselves incomplete and read no further.
    const Bytes cut = {0x81, 0x82};
    // Bit 7 of 0x81 asks for a second byte, which the length of 1 withholds although the buffer
    // has one.
    EXPECT_FALSE(KelReadShortNumber(cut.data(), 1).complete);
    // Both bytes have bit 7 set, so the number never closes; the size still counts the two bytes
    // taken.
    const KelSeqNumber v = KelReadVarLenNumber(cut.data(), 2);
    EXPECT_FALSE(v.complete);
    EXPECT_EQ(v.size, 2);
    EXPECT_EQ(KelReadShortNumber(cut.data(), 0).size, 0);
}

TEST(CompactSeqIterator, ReadsOneNoteThenThePadding)
{
    // After the duration, 0x60 splits into two bits of channel, two of octave and four of note
    // code: 01, 10, 0000. The gate is 0x0A, and the four zero bytes are padding.
    const Bytes data = {0x05, 0x60, 0x0A, 0x00, 0x00, 0x00, 0x00};
    KelCompactSeqIterator it(data.data(), Len(data));
    EXPECT_FALSE(it.AtEnd());
    EXPECT_EQ(it.GetDuration(), 5);
    EXPECT_TRUE(it.IsNoteEvent());
    EXPECT_EQ(it.GetChannel(), 1);
    EXPECT_EQ(it.GetOctave(), 2);
    EXPECT_EQ(it.GetNoteCode(), 0);
    EXPECT_EQ(it.GetGateTime(), 10);
    EXPECT_EQ(it.GetEventData(), data.data() + 1);
    EXPECT_TRUE(it.IsLast());
    // This step succeeds although it lands on the padding, so a true result does not promise
    // another event: AtEnd holds with four bytes left, and the accessors give their fallbacks.
    EXPECT_TRUE(it.Next());
    EXPECT_EQ(it.GetBytesLeft(), 4);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.GetChannel(), -1);
    EXPECT_EQ(it.GetGateTime(), 0);
}

TEST(CompactSeqIterator, EscapesAndOctaveShifts)
{
    // 00 32 FE: a 3-byte escape shifting the octave by -126; 00 12 02: a 2-byte escape whose shift byte
    // is the next event's duration (+2).
    const struct {
        Bytes data;
        // The fifth row shows a counted escape: one duration byte, 0xFF 0x07, the length 0x02 and
        // two data bytes make 6.
        std::int32_t offsetAfter;
        // The shift byte is sign and magnitude, not two's complement: 0xFE is -(0xFE & 0x7F) =
        // -126.
        std::int32_t shift;
        // Comes from the top two bits of the second escape byte, so 0xC5 gives 3. Escapes that
        // begin with 0xFF have no channel.
        std::int32_t channel;
    } cases[] = {
        {{0x00, 0x00, 0x32, 0xFE, 0x01, 0x10, 0x01}, 4, -126, 0},
        {{0x00, 0x00, 0x12, 0x02, 0x10, 0x01}, 3, 2, 0},
        {{0x00, 0x00, 0xC5, 0x01, 0x10, 0x01}, 3, 0, 3},
        {{0x00, 0xFF, 0x00, 0x01, 0x10, 0x01}, 3, 0, -1},
        {{0x00, 0xFF, 0x07, 0x02, 0xAA, 0xBB, 0x01, 0x10, 0x01}, 6, 0, -1},
        {{0x00, 0x20, 0x85, 0x00, 0x01, 0x10, 0x01}, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.data));
        KelCompactSeqIterator it(c.data.data(), Len(c.data));
        // Read before Next, so it belongs to the escape itself; the offset and the shift below are
        // the state after passing it.
        EXPECT_EQ(it.GetChannel(), c.channel);
        ASSERT_TRUE(it.Next());
        EXPECT_EQ(it.GetOffset(), c.offsetAfter);
        EXPECT_EQ(it.GetOctaveShift(), c.shift);
    }
}

TEST(CompactSeqIterator, OctaveShiftSurvivesIsLastAndGoesWithRewind)
{
    // The escape 00 32 03 raises the octave by 3, and 0x20 is then a note with octave bits 2.
    const Bytes data = {0x00, 0x00, 0x32, 0x03, 0x00, 0x20, 0x05};
    KelCompactSeqIterator it(data.data(), Len(data));
    ASSERT_TRUE(it.Next());
    // IsLast has to look beyond the current event; the octave read next shows that this does not
    // lose the shift.
    EXPECT_TRUE(it.IsLast());
    EXPECT_EQ(it.GetOctave(), 2 + 3);
    it.Rewind();
    EXPECT_EQ(it.GetOctaveShift(), 0);
    // Passing the escape a second time sets the shift to 3 again, ready for the Init check.
    ASSERT_TRUE(it.Next());
    // Init keeps the shift; only Rewind clears it.
    it.Init(data.data() + 4, 3);
    EXPECT_EQ(it.GetOctave(), 5);
}

TEST(AudioSeqIterator, ReadsChannelAndGateWithoutOctaves)
{
    // duration 10, channel 2 note gate 200 (two bytes); duration 20, 00 32 FE escape (no shift here).
    const Bytes data = {0x0A, 0x85, 0x80, 0x48, 0x14, 0x00, 0x32, 0xFE, 0x03, 0x45, 0x05};
    // The gate 0x80 0x48 is a short number: (0 + 1) * 128 + 72 = 200. The top two bits of 0x85 are
    // 10, which is channel 2.
    KelAudioSeqIterator it(data.data(), Len(data));
    EXPECT_EQ(it.GetChannel(), 2);
    EXPECT_EQ(it.GetGateTime(), 200);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetDuration(), 20);
    EXPECT_EQ(it.GetChannel(), 0);
    EXPECT_EQ(it.GetGateTime(), 0);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetChannel(), 1);
    EXPECT_EQ(it.GetGateTime(), 5);
    EXPECT_FALSE(it.Next());
    EXPECT_TRUE(it.AtEnd());
}

TEST(MidiSeqIterator, StandardNoteThenEndOfSequence)
{
    const Bytes data = {0x00, 0x90, 0x3C, 0x40, 0x81, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    KelMidiSeqIterator it(data.data(), Len(data), 1);
    EXPECT_TRUE(it.IsNoteEvent());
    EXPECT_EQ(it.GetNoteNumber(), 0x3C);
    EXPECT_EQ(it.GetGateTime(), 128);
    EXPECT_FALSE(it.IsEndOfSequence());
    // The end mark still follows and counts as an event of its own.
    EXPECT_FALSE(it.IsLast());
    ASSERT_TRUE(it.Next());
    // One duration byte, then status, note, velocity and a two-byte gate make 6.
    EXPECT_EQ(it.GetOffset(), 6);
    EXPECT_TRUE(it.IsEndOfSequence());
    EXPECT_TRUE(it.IsLast());
    EXPECT_FALSE(it.Next());
    EXPECT_TRUE(it.AtEnd());
    // The pointer is now one past the buffer: it may be compared but not read.
    EXPECT_EQ(it.GetEventData(), data.data() + data.size());
}

TEST(MidiSeqIterator, EventSizesByDialect)
{
    const struct {
        const char* name;
        int format;
        Bytes data; // one event, then a 00 00 01 marker event
        // For the exclusive, the duration, 0xF0, the length, five data bytes and 0xF7 make 9, so
        // the end mark lies outside the length. A status without meaning in the format takes no
        // bytes, which leaves 1 for the duration alone; the walk still advances and cannot stick
        // there.
        std::int32_t offsetAfter;
    } cases[] = {
        {"exclusive", 1, {0x00, 0xF0, 0x05, 0x43, 0x79, 0x06, 0x7F, 0x00, 0xF7, 0x00, 0x00}, 9},
        {"lone end mark", 1, {0x00, 0xF7, 0x00, 0x00}, 2},
        {"control change", 1, {0x00, 0xB3, 0x07, 0x64, 0x00, 0x00}, 4},
        {"program change", 2, {0x00, 0xC3, 0x07, 0x00, 0x00}, 3},
        {"no operation", 1, {0x00, 0xFF, 0x00, 0x00, 0x00}, 3},
        {"unknown meta", 1, {0x00, 0xFF, 0x51, 0x00, 0x00}, 2},
        {"standard status below 0x80", 1, {0x00, 0x45, 0x00}, 1},
        {"wide note channel 5", 3, {0x00, 0x05, 0x3C, 0x81, 0x00, 0x00, 0x00}, 5},
        {"wide velocity note", 3, {0x00, 0x15, 0x3C, 0x40, 0x10, 0x00, 0x00}, 5},
        {"wide message without channel", 3, {0x00, 0x2A, 0x01, 0x02, 0x00, 0x00}, 4},
        {"wide program change", 3, {0x00, 0x45, 0x01, 0x00, 0x00}, 3},
        {"wide 0x7n", 3, {0x00, 0x75, 0x00}, 1},
        {"long duration", 1, {0x83, 0xE8, 0x07, 0xC0, 0x01, 0x00, 0x00}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMidiSeqIterator it(c.data.data(), Len(c.data), c.format);
        ASSERT_TRUE(it.Next());
        EXPECT_EQ(it.GetOffset(), c.offsetAfter);
    }
}

TEST(MidiSeqIterator, ChannelsAndKindsByStatus)
{
    const struct {
        int format;
        std::uint8_t status;
        // The low four bits of the status, plus 16 in format 3 when bit 7 is set: 0x85 is 5 + 16 =
        // 21. In format 1, 0xF7 gives 7 in this way, while 0xF0 gives -1.
        std::int32_t channel;
        bool note;
        bool xv;
        // -1 for XV events too: they count as notes but have no note number.
        std::int32_t noteNumber;
    } cases[] = {
        {3, 0x85, 21, true, false, 0x3C}, {3, 0x2A, -1, false, false, -1}, {3, 0x05, 5, true, false, 0x3C},
        {3, 0x53, 3, true, true, -1},     {3, 0xD3, 19, true, true, -1},   {3, 0x7F, -1, false, false, -1},
        {3, 0xA1, -1, false, false, -1},  {3, 0xB1, 17, false, false, -1}, {1, 0xD3, 3, true, true, -1},
        {1, 0x93, 3, true, false, 0x3C},  {1, 0xF0, -1, false, false, -1}, {1, 0xF7, 7, false, false, -1},
        {1, 0x05, 5, false, false, -1},   {2, 0xFF, -1, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << " status " << int(c.status));
        const Bytes data = {0x00, c.status, 0x3C, 0x40, 0x05};
        KelMidiSeqIterator it(data.data(), Len(data), c.format);
        EXPECT_EQ(it.GetChannel(), c.channel);
        EXPECT_EQ(it.IsNoteEvent(), c.note);
        EXPECT_EQ(it.IsXvEvent(), c.xv);
        EXPECT_EQ(it.GetNoteNumber(), c.noteNumber);
    }
}

TEST(MidiSeqIterator, WalksTheBodyOfASubChunk)
{
    KelChunkStream chunk;
    const Bytes body = {0x00, 0x80, 0x30, 0x0A, 0x00, 0xFF, 0x2F, 0x00};
    chunk.Write("Mtsq", 4);
    // The size is not known yet; UpdateSize sets it once the body is written.
    chunk.WriteU32BE(0);
    chunk.Write(body.data(), Len(body));
    chunk.UpdateSize();
    KelMidiSeqIterator it(chunk, 2);
    // Only the body counts; the four bytes of name and four of size before it are skipped.
    EXPECT_EQ(it.GetBytesLeft(), 8);
    // The status 0x80 has no velocity byte, so the gate 0x0A comes right after the note number.
    EXPECT_EQ(it.GetGateTime(), 10);
    ASSERT_TRUE(it.Next());
    EXPECT_TRUE(it.IsEndOfSequence());
}

TEST(MasterSeqIterator, MetaEventsAndEscapeKinds)
{
    // Variable-length mode: tempo FF 51 03 07 A1 20, time signature FF 58 04 ..., mark FF 5B, a short run,
    // then the end of sequence.
    const Bytes data = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x81, 0x00, 0xFF, 0x58, 0x04, 0x03,
                        0x02, 0x18, 0x08, 0x10, 0xFF, 0x5B, 0x05, 0xB9, 0x03, 0x00, 0xFF, 0x2F, 0x00};
    // The flag selects variable-length durations: 0x81 0x00 is 128 here, but 256 for the iterator
    // made without the flag below.
    KelMasterSeqIterator it(data.data(), Len(data), true);
    const struct {
        std::int32_t duration;
        // 2 for the tempo, 1 for the time signature, 3 for the mark and -1 for the rest. The end
        // of sequence is also -1, so it needs its own query.
        int kind;
        bool end;
    } expected[] = {{0, 2, false}, {128, 1, false}, {16, 3, false}, {5, -1, false}, {0, -1, true}};
    for (const auto& e : expected) {
        SCOPED_TRACE(it.GetOffset());
        ASSERT_FALSE(it.AtEnd());
        EXPECT_EQ(it.GetDuration(), e.duration);
        EXPECT_EQ(it.GetEscapeKind(it.GetEventData()), e.kind);
        EXPECT_EQ(it.IsEndOfSequence(), e.end);
        it.Next();
    }
    EXPECT_TRUE(it.AtEnd());
    // Points at the last byte of the buffer, where looking for a second escape byte would read
    // past the end.
    EXPECT_EQ(it.GetEscapeKind(data.data() + data.size() - 1), -1);

    // Short mode: runs of bytes with bit 7 set closed by one below 0x80.
    const Bytes runs = {0x05, 0xB9, 0x03, 0x81, 0x00, 0xF0, 0x90, 0x20};
    // 0x03 closes the first run, so the next duration starts at offset 3. 0xF0 0x90 0x20 is one
    // run that uses up the data, and the second step fails.
    KelMasterSeqIterator shortIt(runs.data(), Len(runs));
    ASSERT_TRUE(shortIt.Next());
    EXPECT_EQ(shortIt.GetOffset(), 3);
    EXPECT_EQ(shortIt.GetDuration(), 256);
    EXPECT_FALSE(shortIt.Next());
}

TEST(SeqIterators, EmptyDataIsAtItsEnd)
{
    KelCompactSeqIterator compact(nullptr, 0);
    KelAudioSeqIterator audio(nullptr, 0);
    KelMasterSeqIterator master(nullptr, 0, true);
    KelMidiSeqIterator midi(nullptr, 0, 3);
    // Called through the base class, so one set of fallbacks holds for the four iterators: a null
    // pointer with length 0 must not be read.
    KelSeqIterator* all[] = {&compact, &audio, &master, &midi};
    for (KelSeqIterator* it : all) {
        EXPECT_TRUE(it->AtEnd());
        EXPECT_EQ(it->GetDuration(), 0);
        EXPECT_EQ(it->GetEventData(), nullptr);
        EXPECT_FALSE(it->Next());
        EXPECT_EQ(it->GetGateTime(), 0);
    }
}

// Every prefix of a well-formed sequence walks to its end without reading past it (the sanitizers watch
// the reads: each prefix lives in a buffer of its own size).
TEST(SeqIterators, CutDataEndsTheWalkCleanly)
{
    const Bytes standard = {0x00, 0x90, 0x3C, 0x40, 0x81, 0x00, 0x00, 0xF0, 0x05, 0x43, 0x79,
                            0x06, 0x7F, 0x00, 0xF7, 0x83, 0xE8, 0x07, 0xFF, 0x2F, 0x00};
    const Bytes compact = {0x81, 0x05, 0x60, 0x8A, 0x01, 0x00, 0x32, 0xFE, 0x00, 0xFF, 0x05, 0x01, 0x02};
    const Bytes master = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x81, 0x00, 0xB9, 0x83, 0x03};
    for (std::size_t cut = 0; cut <= standard.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The bytes are written as standard ones; walking them as format 3 too puts mismatched
        // statuses through the same checks.
        for (int format : {1, 3}) {
            Bytes prefix(standard.begin(), standard.begin() + cut);
            KelMidiSeqIterator it(prefix.data(), Len(prefix), format);
            int steps = 0;
            // The limit turns an iterator that no longer advances into a failed test instead of an
            // endless loop; 21 bytes need far fewer than 100 steps.
            while (!it.AtEnd() && steps < 100) {
                it.GetChannel();
                it.GetGateTime();
                it.GetNoteNumber();
                it.IsEndOfSequence();
                it.IsLast();
                it.Next();
                ++steps;
            }
            EXPECT_LT(steps, 100);
            // An event whose stated size runs past the cut must not push the offset beyond the
            // end.
            EXPECT_GE(it.GetBytesLeft(), 0);
        }
    }
    for (std::size_t cut = 0; cut <= compact.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes prefix(compact.begin(), compact.begin() + cut);
        KelCompactSeqIterator it(prefix.data(), Len(prefix));
        KelAudioSeqIterator audio(prefix.data(), Len(prefix));
        // There is no step limit here: the loop ends only because Next returns false once the data
        // is used up.
        while (it.Next()) {
            it.GetOctave();
            it.GetGateTime();
        }
        while (audio.Next()) {
            audio.GetChannel();
        }
        EXPECT_TRUE(it.AtEnd());
        EXPECT_TRUE(audio.AtEnd());
    }
    for (std::size_t cut = 0; cut <= master.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes prefix(master.begin(), master.begin() + cut);
        // Both duration codings are walked, since a cut can fall inside a number in either.
        for (bool mode : {false, true}) {
            KelMasterSeqIterator it(prefix.data(), Len(prefix), mode);
            while (it.Next()) {
                it.GetEscapeKind(it.GetEventData());
                it.IsEndOfSequence();
            }
            EXPECT_TRUE(it.AtEnd());
        }
    }
}

} // namespace
