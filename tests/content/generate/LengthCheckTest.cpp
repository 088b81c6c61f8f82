/*
 * Builds small MMMD files and checks the number QuorLengthCheck gives for their playing times. A
 * length is bad when bits 4 to 14 of its milliseconds are clear. The score gives 27007, the
 * graphics 27008, both together 27009 and their sum 27010, while 0 stands for good files and for
 * files that cannot be read. The helpers nest from the inside out: a sequence goes into a track
 * chunk, and File wraps the chunks and adds the size and the CRC.
 */
#include "content/generate/QuorLengthCheck.h"

#include "core/huffman/HuffmanBitReader.h"
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The prefix takes a three-letter literal with its closing zero. The fourth byte is passed apart
// because in MTR and GTR chunks it is a number.
Bytes Chunk(const char (&prefix)[4], std::uint8_t fourth, const Bytes& body)
{
    Bytes out{static_cast<std::uint8_t>(prefix[0]), static_cast<std::uint8_t>(prefix[1]),
              static_cast<std::uint8_t>(prefix[2]), fourth};
    QuorAppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Chunk4(const char (&tag)[5], const Bytes& body)
{
    const char prefix[4] = {tag[0], tag[1], tag[2], 0};
    return Chunk(prefix, static_cast<std::uint8_t>(tag[3]), body);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes File(std::initializer_list<Bytes> chunks)
{
    Bytes body = Join(chunks);
    Bytes file{'M', 'M', 'M', 'D'};
    // The size counts the two CRC bytes as well. They are appended as zeros first, because
    // QuorWriteCrc fills space that is already there.
    QuorAppendU32(file, static_cast<std::uint32_t>(body.size() + 2));
    file.insert(file.end(), body.begin(), body.end());
    file.resize(file.size() + 2);
    QuorWriteCrc(file);
    return file;
}

const Bytes kCnti = Chunk4("CNTI", {0, 0x40, 1, 0xF8, 0});

// A score track chunk: the track header (time base code at byte 2) and the given sub-chunks.
Bytes Score(std::uint8_t track, std::uint8_t timeBase, const Bytes& subChunks, std::uint8_t format = 0)
{
    // The header length depends on the track number. Tracks 0 and 8, used for the refused files,
    // get the sizes 6 and 20.
    std::size_t header = track <= 4 ? 6 : track == 7 ? 36 : 20;
    Bytes body(header, 0);
    body[0] = format;
    body[2] = timeBase;
    body.insert(body.end(), subChunks.begin(), subChunks.end());
    return Chunk("MTR", track, body);
}

// A MIDI-like sequence of `ticks` in items of at most 127 ticks, closed by an end-of-track event.
Bytes MidiTicks(std::uint32_t ticks)
{
    Bytes seq;
    // A wait of up to 127 fits one byte. 300 ticks become 127, 127 and 46, with an FF 00 event
    // after each of the first two.
    while (ticks > 127) {
        seq.insert(seq.end(), {127, 0xFF, 0x00});
        ticks -= 127;
    }
    seq.insert(seq.end(), {static_cast<std::uint8_t>(ticks), 0xFF, 0x2F, 0x00});
    return seq;
}

Bytes Graphics(std::uint8_t timeBase, std::uint32_t ticks)
{
    Bytes seq;
    while (ticks > 0) {
        // A graphics wait may take two bytes, up to kVarNumMax. 0x7FF0 ticks become waits of 16511
        // and 16241 with a zero entry after each.
        const std::uint32_t step = std::min(ticks, kVarNumMax);
        AppendVarNum(seq, step);
        seq.push_back(0x00);
        ticks -= step;
    }
    seq.insert(seq.end(), {0, 0, 0, 0});
    // Byte 4 is the time base, and byte 5 the number of option bytes that follow, here AA and BB.
    // The sub-chunks start after those.
    Bytes body{0, 0, 0, 0, timeBase, 2, 0xAA, 0xBB};
    const Bytes setup = Chunk4("Gtsu", {1, 2, 3});
    body.insert(body.end(), setup.begin(), setup.end());
    const Bytes gsq = Chunk("Gsq", 0, seq);
    body.insert(body.end(), gsq.begin(), gsq.end());
    return Chunk("GTR", 1, body);
}

std::uint32_t Check(const Bytes& file, int mode)
{
    return QuorLengthCheck(file.data(), file.size(), mode);
}

// 15 ms leaves bits 4 to 14 clear and is bad, while 16 ms sets bit 4 and is good. Time base 0 is 1
// ms a tick.
TEST(LengthCheck, ScoreLengthBitTest)
{
    EXPECT_EQ(Check(File({kCnti, Score(5, 0, Chunk4("Mtsq", MidiTicks(15)))}), 1), 27007u);
    EXPECT_EQ(Check(File({kCnti, Score(5, 0, Chunk4("Mtsq", MidiTicks(16)))}), 1), 0u);
    EXPECT_EQ(Check(File({kCnti, Score(5, 0, Chunk4("Mtsq", MidiTicks(15)))}), 0), 27007u);
    // 32768 ms has bits 4 to 14 clear; 32784 does not.
    EXPECT_EQ(Check(File({kCnti, Score(6, 0, Chunk4("Mtsq", MidiTicks(32768)))}), 1), 27007u);
    EXPECT_EQ(Check(File({kCnti, Score(6, 0, Chunk4("Mtsq", MidiTicks(32784)))}), 1), 0u);
}

TEST(LengthCheck, GraphicsAndSumByMode)
{
    // Mode 0 looks at the score alone, modes 1 and 2 at graphics and sum too. 3277 ticks of 10 ms
    // are 32770 ms, which is bad, and 3279 give 32790, where bit 4 is set. 16 and 0x7FF0 ms are
    // good by themselves but add up to 0x8000. The time base outside the table gives 27007
    // although 100 ms would be good.
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t mode0, mode1, mode2;
    } cases[] = {
        {"graphics 3277 ticks at 10 ms", File({kCnti, Graphics(16, 3277)}), 0, 27008, 27008},
        {"graphics 3279 ticks at 10 ms", File({kCnti, Graphics(16, 3279)}), 0, 0, 0},
        {"sum 0x8000 ms", File({kCnti, Score(5, 0, Chunk4("Mtsq", MidiTicks(16))), Graphics(0, 0x7FF0)}), 0, 27010,
         27010},
        {"both bad", File({kCnti, Score(5, 0, Chunk4("Mtsq", MidiTicks(15))), Graphics(0, 3)}), 27007, 27009,
         27009},
        {"no score and no graphics", File({kCnti}), 0, 0, 0},
        {"time base outside the table", File({kCnti, Score(5, 4, Chunk4("Mtsq", MidiTicks(100)))}), 27007, 27007,
         27007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.file, 0), c.mode0);
        EXPECT_EQ(Check(c.file, 1), c.mode1);
        EXPECT_EQ(Check(c.file, 2), c.mode2);
        // Modes outside 0 to 2 report nothing, even for bad files.
        EXPECT_EQ(Check(c.file, 3), 0u);
        EXPECT_EQ(Check(c.file, -1), 0u);
    }
}

// Each sequence adds up to an invalid length: 27007 shows that the walk understood every event, a fault
// would give 0. Eight more ticks in front make it pass.
TEST(LengthCheck, SequenceGrammars)
{
    // The first row's waits 5, 4, 3, 2 and 1 add up to 15, and the gate of the note does not
    // count. In the second row FF 00 is 127 * 128 + 128 = 16384 ticks, and at 2 ms they make 32768
    // ms.
    struct Case {
        const char* name;
        std::uint8_t track;
        Bytes sequence;
        std::uint8_t timeBase = 0;
    } cases[] = {
        {"compact: note with gate, control, 3-byte event, short meta, exclusive, end mark", 1,
         {5, 0x41, 0x83, 0x00, 4, 0x00, 0x10, 3, 0x00, 0x35, 0x01, 2, 0xFF, 0x00, 1, 0xFF, 0xF0, 2, 0x11, 0xF7, 0, 0, 0,
          0}},
        {"compact: two-byte duration of 16384 ticks at 2 ms", 3, {0xFF, 0x00, 0x41, 0x01}, 1},
        {"16 channels: notes with gates, controls, programs, exclusive", 5,
         {1, 0x80, 0x40, 0x81, 0x00, 2, 0x91, 0x40, 0x7F, 5, 3, 0xB0, 7, 100, 4, 0xC1, 3, 1, 0xE0, 0, 64, 2, 0xF0, 6, 1,
          2, 3, 4, 5, 0xF7, 2, 0xA0, 1, 2, 0, 0xD0, 1, 0, 0xFF, 0x2F, 0x00}},
        {"16 channels: a pressure event cut at the end ends the walk", 6, {15, 0xA0, 0x01}},
        {"32 channels: notes of both widths and the other events", 7,
         {1, 0x05, 0x40, 0x00, 1, 0x15, 0x40, 0x50, 0x00, 2, 0x35, 1, 2, 2, 0x45, 1, 2, 0x55, 1, 2, 0x65, 1, 2, 3,
          0x9F, 1, 2, 0x81, 0x00, 2, 0xFF, 0x00}},
        {"32 channels: a channel pressure cut at the end", 7, {15, 0xD3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(File({kCnti, Score(c.track, c.timeBase, Chunk4("Mtsq", c.sequence))}), 1), 27007u);
        // Eight ticks turn 15 ms into 23 and, at 2 ms a tick, 32768 into 32784. Both then have bit
        // 4 set.
        Bytes longer{8, 0xFF, 0x00};
        // Tracks 1 to 4 use the compact grammar, so the filler event there has another form.
        if (c.track <= 4) {
            longer = {8, 0x00, 0x10};
        }
        longer.insert(longer.end(), c.sequence.begin(), c.sequence.end());
        EXPECT_EQ(Check(File({kCnti, Score(c.track, c.timeBase, Chunk4("Mtsq", longer))}), 1), 0u);
    }
}

TEST(LengthCheck, DamagedOrUnexpectedContentIsSilent)
{
    // This sequence gives 27007 in an intact file, so the zeros below come from the damage and not
    // from a good length.
    const Bytes bad = Chunk4("Mtsq", MidiTicks(15));
    Bytes crc = File({kCnti, Score(5, 0, bad)});
    crc[crc.size() - 1] ^= 1;
    Bytes cut = File({kCnti, Score(5, 0, bad)});
    cut.resize(cut.size() - 3);
    Bytes oversized = File({kCnti, Score(5, 0, bad)});
    // Byte 7 is the lowest byte of the container size, which now points one byte past the end.
    oversized[7] += 1;
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"track number 0", File({kCnti, Score(0, 0, bad)})},
        {"track number 8", File({kCnti, Score(8, 0, bad)})},
        {"wrong CRC", crc},
        {"cut short", cut},
        {"container size past the end", oversized},
        {"unknown chunk", File({kCnti, Chunk4("XXXX", {1}), Score(5, 0, bad)})},
        {"sub-chunk past its chunk", File({kCnti, Score(5, 0, Join({bad, Bytes{'M', 't', 's', 'u', 0, 0, 0, 9}}))})},
        {"unknown sub-chunk", File({kCnti, Score(5, 0, Join({Chunk4("Mxxx", {1}), bad}))})},
        {"MspI too short on tracks 1 to 4", File({kCnti, Score(2, 0, Join({Chunk4("MspI", Bytes(15, 0)),
                                                                              Chunk4("Mtsq", {15, 0x41, 0x01})}))})},
        {"event of a status the grammar refuses", File({kCnti, Score(5, 0, Chunk4("Mtsq", {15, 0x70, 0x00}))})},
        {"exclusive without its end byte", File({kCnti, Score(5, 0, Chunk4("Mtsq", {15, 0xF0, 6, 1, 2, 3, 4, 5, 6}))})},
        {"graphics event past its sequence",
         File({kCnti, Chunk("GTR", 1, Join({Bytes{0, 0, 0, 0, 0, 0}, Chunk("Gsq", 0, {15, 0x05, 0x09, 1})}))})},
        {"graphics option bytes past the body", File({kCnti, Chunk("GTR", 1, Bytes{0, 0, 0, 0, 0, 9, 1})})},
        {"tiny", Bytes{'M', 'M', 'M', 'D', 0, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.file, 1), 0u);
        EXPECT_EQ(Check(c.file, 0), 0u);
    }
    EXPECT_EQ(QuorLengthCheck(nullptr, 0, 1), 0u);
}

Bytes Compress(const Bytes& plain)
{
    // The output must have its full size before the coder is made, since the coder gets a bare
    // pointer and a length.
    Bytes out(GetHuffmanEncodedSize(plain.data(), static_cast<std::uint32_t>(plain.size())));
    HuffmanBitReader coder(plain.data(), static_cast<std::uint32_t>(plain.size()), out.data(),
                           static_cast<std::uint32_t>(out.size()));
    coder.Encode();
    return out;
}

TEST(LengthCheck, CompressedScoreIsMeasuredAfterExpansion)
{
    for (std::uint32_t ticks : {15u, 16u}) {
        SCOPED_TRACE(ticks);
        // The graphics last 50000 ms, a good length by itself and in the sum, so the score alone
        // decides the result.
        const Bytes file =
            File({kCnti, Score(5, 0, Join({Chunk4("Mtsu", {1, 2}), Chunk4("Mtsq", Compress(MidiTicks(ticks)))}), 1),
                  Graphics(16, 5000)});
        const Bytes before = file;
        EXPECT_EQ(Check(file, 1), ticks == 15 ? 27007u : 0u);
        // The expansion must not touch the caller's bytes.
        EXPECT_EQ(file, before);
    }
    // Damaged compressed bytes are read as they are: the walk then faults and stays silent.
    Bytes packed = Compress(MidiTicks(15));
    packed[0] = 0x7F;
    EXPECT_EQ(Check(File({kCnti, Score(5, 0, Chunk4("Mtsq", packed), 1)}), 1), 0u);
    // Only format 1 is expanded.
    EXPECT_EQ(Check(File({kCnti, Score(5, 0, Chunk4("Mtsq", Compress(MidiTicks(15))), 0)}), 1), 0u);
}

} // namespace
