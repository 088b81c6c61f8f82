/*
 * Checks how a score track takes in a chunk, turns its sequence into events, rebuilds the chunk
 * and passes through an archive record. Tests mostly build a body with ScoreBody and SubChunk,
 * hand it to AddScoreTrack, and then query the track itself or a KelDataAccessor over the root.
 * Round trips write into one archive and read its bytes into a second track, which is given the
 * root but not added to it. Edition, clipboard and contents type are state outside the track, so
 * tests that depend on them set them up before the track exists.
 */
#include "ScoreTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelArchive.h"
#include "core/KelModelRegistry.h"
#include "core/huffman/HuffmanBitReader.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelScoreEvent.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelMemoryClipboard.h"

#include <gtest/gtest.h>

namespace {

// Two notes on channel 0 (gate 16), an end of sequence.
const Bytes kSequence = {0x00, 0x80, 0x05, 0x10, 0x19, 0x80, 0x07, 0x10, 0x00, 0xFF, 0x2F, 0x00};

Bytes Decompress(const Bytes& packed)
{
    // An EXPECT is used because an ASSERT needs a function returning void. On failure the code
    // goes on with a size of 0, so the caller's comparison fails too instead of the test crashing.
    const auto n = GetHuffmanCheckedDecodedSize(packed.data(), static_cast<std::uint32_t>(packed.size()));
    EXPECT_TRUE(n.has_value());
    Bytes out(n.value_or(0));
    HuffmanBitReader coder(packed.data(), static_cast<std::uint32_t>(packed.size()), out.data(),
                           static_cast<std::uint32_t>(out.size()));
    coder.Decode();
    return out;
}

// The sub-chunks of a rebuilt chunk, by id.
Bytes RebuiltSub(const std::vector<std::uint8_t>& chunk, const char* id, std::size_t offset)
{
    // The chunk header takes 8 bytes (MTR, number, size) and offset skips the format's own bytes
    // before the first sub-chunk. Each step is the 8-byte sub-chunk header plus its body. Sizes
    // are taken as written, so the chunk must be well formed.
    for (std::size_t at = 8 + offset; at + 8 <= chunk.size();) {
        const std::size_t size = KelUnknownTrack::GetU32BE(chunk.data() + at + 4);
        if (std::equal(id, id + 4, chunk.begin() + static_cast<std::ptrdiff_t>(at))) {
            return Bytes(chunk.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         chunk.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        }
        at += 8 + size;
    }
    // An id that isn't found gives the same result as a sub-chunk with an empty body.
    return {};
}

TEST(ScoreTrack, BrokenChunksAreRefusedWithoutSubChunks)
{
    struct Case {
        const char* name;
        Bytes body;
        int result;
    };
    Bytes pastTheEnd = ScoreBody(2, {SubChunk("Mtsq", kSequence)});
    // Format 2 puts 4 header bytes and 16 status bytes before the sub-chunks, so the low byte of
    // the first big-endian size is at 20 + 7. It goes from 12 to 13 while only 12 bytes follow.
    pastTheEnd[20 + 7] += 1; // the size runs one byte past the body
    const Case cases[] = {
        {"no Mtsq", ScoreBody(2, {SubChunk("MspI", {})}), -1},
        {"a sub-chunk past the body", pastTheEnd, -1},
        {"undecodable format-1 sequence", ScoreBody(1, {SubChunk("Mtsq", {0, 0, 0, 9, 0xFF})}), -1},
        {"empty body", {}, -1},
        {"plain", ScoreBody(2, {SubChunk("Mtsq", kSequence)}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        int result = 0;
        KelScoreTrack* track = AddScoreTrack(root, 6, c.body, &result);
        EXPECT_EQ(result, c.result);
        // A refusal must also drop sub-chunks that were readable: in the first case a complete
        // MspI is there and only the Mtsq is lacking.
        EXPECT_EQ(track->GetSubChunks().empty(), c.result != 0);
    }
}

TEST(ScoreTrack, FormatOneIsDecompressedOnEntryAndRebuiltByEdition)
{
    // Only the sequence is compressed; the sub-chunk header and its size describe the packed
    // bytes.
    const Bytes body = ScoreBody(1, {SubChunk("Mtsq", Compress(kSequence))});
    struct Case {
        std::int32_t edition;
        int format;
        bool compressed;
    };
    // The same input gives two outputs: Pellinor rebuilds it as format 1 with a packed sequence,
    // Generic as format 2 with a plain one.
    for (const Case c : {Case{kKelEditionPellinor, 1, true}, Case{kKelEditionGeneric, 2, false}}) {
        SCOPED_TRACE(c.edition);
        KelEditionScope edition(c.edition);
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, 6, body);
        ASSERT_EQ(Bytes(track->GetSequenceBody().begin(), track->GetSequenceBody().end()), kSequence);
        EXPECT_EQ(track->GetItemCount(), 2); // the notes; the end of sequence is no event

        ASSERT_TRUE(track->RebuildTrackData(false));
        const auto& chunk = track->GetChunkData();
        // Index 8 is the first body byte, right after the 8-byte chunk header, and holds the
        // format type.
        EXPECT_EQ(chunk[8], c.format);
        // 20 is the 4 header bytes plus 16 status bytes, which holds for the rebuilt chunk in both
        // formats.
        const Bytes sequence = RebuiltSub(chunk, "Mtsq", 20);
        EXPECT_EQ(c.compressed ? Decompress(sequence) : sequence, kSequence);

        // The record keeps format 1 and, in edition 34, the compressed form with flag 1.
        KelArchive out;
        // The record is written after the rebuild on purpose: in the Generic case the chunk now
        // says format 2, yet the track read back must still report 1.
        track->Write(out);
        KelScoreTrack back(&root);
        KelArchive in(out.GetBytes());
        back.Read(in);
        EXPECT_EQ(back.GetFormatType(), 1);
        EXPECT_EQ(Bytes(back.GetSequenceBody().begin(), back.GetSequenceBody().end()), kSequence);
    }
}

TEST(ScoreTrack, ReportFormTellsWhetherThereIsContent)
{
    struct Case {
        int number;
        Bytes sequence;
        bool report;
    };
    // The same bare end of sequence counts as nothing on track 6 but as content on track 3, so the
    // answer depends on the track number as well as on the events.
    const Case cases[] = {
        {6, {0x00, 0xFF, 0x2F, 0x00}, false},
        {6, kSequence, true},
        {3, {0x00, 0xFF, 0x2F, 0x00}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, c.number, ScoreBody(2, {SubChunk("Mtsq", c.sequence)}));
        // Plain auto makes a copy here, so the comparison below can show that the report form
        // leaves the chunk as it was.
        const auto before = track->GetChunkData();
        EXPECT_EQ(track->RebuildTrackData(true), c.report);
        EXPECT_EQ(track->GetChunkData(), before);
        // The root holds just this one track, so the accessor's answer for the whole root must
        // match the track's own.
        EXPECT_EQ(KelDataAccessor(root).HasScoreOrAacData(), c.report);
    }
}

TEST(ScoreTrack, RecordRoundTripsEveryFormat)
{
    for (const int format : {0, 2, 3}) {
        SCOPED_TRACE(format);
        ScoreTestRoot root;
        // Format 0 gets a sequence of its own, four zero bytes, instead of the note bytes used for
        // formats 2 and 3.
        const Bytes sequence = format == 0 ? Bytes{0x00, 0x00, 0x00, 0x00} : kSequence;
        // The time-base codes differ, 2 for duration and 3 for gate, so that swapping them in the
        // record would show: they read back as 4 and 5. The status bytes are nonzero for the same
        // reason.
        KelScoreTrack* track = AddScoreTrack(
            root, 6,
            ScoreBody(format, {SubChunk("MspI", {'X', 'X', ':', ','}), SubChunk("Mtsq", sequence)}, 2, 3,
                      0x34));
        KelChunkBuffer loop;
        loop.SetType(7);
        // The length is given because the literal contains zero bytes, which would end a plain C
        // string at once.
        loop.GetBytes().Assign("\0\0\0\1\0\0\0\2\0\0\0\3", 12);
        track->SetLoopRecord(loop);
        track->SetPeakGain(-9);
        KelMixerSettings& mixer = track->GetMixerSettings();
        mixer.reverbRequested = 1;
        mixer.chorusPresent = 1;
        // Neighbouring fields hold different values, so two of them written in the wrong order
        // would be noticed. Channel 31 below is the last valid index and checks the upper end of
        // the range.
        mixer.channels[3] = {3, 1, 2, 3, 4, 5, 1, 0, 1, 6, 7, 8, 9};
        mixer.channels[31].used = 1;
        mixer.channels[31].pan = 10;

        KelArchive out;
        ASSERT_TRUE(track->Write(out));
        // GetArchiveSize works out the length separately from Write, so a field added to one must
        // be added to the other.
        EXPECT_EQ(out.GetLength(), track->GetArchiveSize());

        KelScoreTrack back(&root);
        KelArchive in(out.GetBytes());
        ASSERT_TRUE(back.Read(in));
        // Read must use up the whole record. Leftover bytes would shift whatever is read next from
        // the same archive.
        EXPECT_EQ(in.GetBytesLeft(), 0u);
        EXPECT_EQ(back.GetTrackNumber(), 6);
        EXPECT_EQ(back.GetFormatType(), format);
        EXPECT_EQ(back.GetDurationTimeBase(), 4);
        EXPECT_EQ(back.GetGateTimeBase(), 5);
        EXPECT_EQ(back.GetChannelStatus(), track->GetChannelStatus());
        EXPECT_EQ(back.GetLoopRecord().GetType(), 7u);
        EXPECT_EQ(back.GetLoopRecord().GetBytes().GetSize(), 12);
        ASSERT_EQ(back.GetSubChunks().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(BodyOf(*back.GetSubChunks()[i]), BodyOf(*track->GetSubChunks()[i]));
        }
        EXPECT_EQ(back.GetPeakGain(), -9);
        EXPECT_EQ(back.GetMixerSettings(), mixer);
        // The events are compared by count only; the sub-chunk bodies above are compared byte for
        // byte.
        EXPECT_EQ(back.GetItemCount(), track->GetItemCount());
        EXPECT_EQ(back.GetRowCount(), KelScoreTrack::RowCount(format));
    }
}

TEST(ScoreTrack, RecordSkipsMixerChannelsBeyondThe32)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kSequence)}));
    // One used channel puts a single mixer record at the end of the output, which is what makes
    // the fixed distance from the end below work.
    track->GetMixerSettings().channels[5].used = 1;
    KelArchive out;
    track->Write(out);
    Bytes bytes = out.GetBytes();
    // The last record's channel index (13 bytes from the end) names channel 40.
    bytes[bytes.size() - 13] = 40;
    KelScoreTrack back(&root);
    KelArchive in(bytes);
    back.Read(in);
    // Valid indexes are 0 to 31, so the record for 40 is dropped. Equality with the defaults also
    // shows that it wasn't stored under another channel.
    EXPECT_EQ(back.GetMixerSettings(), KelMixerSettings{});
}

TEST(ScoreTrack, OlderUnknownTrackRecordIsParsed)
{
    ScoreTestRoot root;
    KelUnknownTrack old(&root);
    // The type code marks the record as a score track although it is written by KelUnknownTrack,
    // which holds the chunk as raw bytes. KelScoreTrack must then parse that chunk while reading.
    old.SetTypeCode(kKelTrackTypeScore);
    old.SetTrackNumber(6);
    old.SetChunkData(ScoreChunk(6, ScoreBody(2, {SubChunk("Mtsq", kSequence)})));
    KelArchive out;
    old.Write(out);

    KelScoreTrack track(&root);
    KelArchive in(out.GetBytes());
    ASSERT_TRUE(track.Read(in));
    EXPECT_EQ(track.GetFormatType(), 2);
    EXPECT_EQ(track.GetItemCount(), 2);
    EXPECT_EQ(track.GetRowCount(), 16);
}

TEST(ScoreTrack, NewTrackEmptiesAClipboardHoldingNotes)
{
    struct Case {
        const char* name;
        std::uint32_t firstType;
        bool emptied;
    };
    for (const Case c :
         {Case{"note", 1, true}, Case{"XV event", 16, true}, Case{"graphics event", 0x1010, false}}) {
        SCOPED_TRACE(c.name);
        KelMemoryClipboard clipboard;
        Bytes blob = {0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        // The type is appended with its low byte first, so 0x1010 becomes 10 10 00 00. It follows
        // the 12 fixed bytes above.
        for (int i = 0; i < 4; ++i) {
            blob.push_back(static_cast<std::uint8_t>(c.firstType >> (8 * i)));
        }
        clipboard.WriteEventData(blob);
        // The copy keeps the current registry's other entries and swaps only the clipboard.
        // Clipboard, registry and scope are declared in this order so that the scope ends first,
        // while both objects it uses still exist.
        KelModelRegistry registry(KelCurrentModelRegistry());
        registry.SetClipboard(&clipboard);
        KelModelRegistryScope scope(registry);
        // Taken just before the constructor runs, so that only what the constructor does to the
        // clipboard is counted.
        const int before = clipboard.emptied;
        KelScoreTrack track(nullptr);
        EXPECT_EQ(clipboard.emptied > before, c.emptied);
        EXPECT_EQ(clipboard.hasEventData, !c.emptied);
    }
}

TEST(ScoreTrack, EventsAreBuiltOnlyForTracksNumbered5To7AndWithoutXvInTheKoreanEdition)
{
    // A note and an XV event.
    const Bytes sequence = {0x00, 0x80, 0x05, 0x10, 0x00, 0xD0, 0x01, 0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        std::int32_t edition;
        int number;
        int events;
    };
    // The Korean row loses just the XV event and keeps the note, giving 1 instead of 2. Track 4
    // gets no events even though its sequence is the same.
    const Case cases[] = {
        {kKelEditionGeneric, 7, 2},
        {kKelEditionKorean, 7, 1},
        {kKelEditionGeneric, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << " " << c.number);
        KelEditionScope edition(c.edition);
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, c.number, ScoreBody(2, {SubChunk("Mtsq", sequence)}));
        EXPECT_EQ(track->GetItemCount(), c.events);
    }
}

TEST(ScoreTrack, AudioEventsByTrackNumberAndContentsType)
{
    struct Case {
        int number;
        int format;
        std::int32_t contentsType;
        bool audio;
    };
    // Type 57 is accepted on track 7 but not on track 6, so the list of types belongs to the track
    // number. Type 52 works on track 6 in format 2, but not on track 5 or in format 0.
    const Case cases[] = {
        {6, 2, 52, true}, {6, 2, 55, true},  {6, 2, 56, false}, {6, 2, 87, true},  {7, 2, 57, true},
        {7, 2, 73, true}, {7, 2, 58, false}, {6, 2, 57, false}, {5, 2, 52, false}, {6, 0, 52, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.format << " " << c.contentsType);
        ScoreTestRoot root;
        KelContentsInfoOf(root).contentsType = c.contentsType;
        const Bytes seq = c.format == 0 ? Bytes{0, 0, 0, 0} : kSequence;
        KelScoreTrack* track = AddScoreTrack(root, c.number, ScoreBody(c.format, {SubChunk("Mtsq", seq)}));
        EXPECT_EQ(track->CanUseAudioEvents(), c.audio);
    }
}

TEST(ScoreTrack, NotesInsideTheLoopOfTheContentsChunkAreFlagged)
{
    ScoreTestRoot root;
    // Loop from tick 5 to tick 30 (20 to 120 ms at 4 ms a tick).
    auto loop = std::make_unique<KelChunkBuffer>();
    loop->SetType(1);
    // Three big-endian words: 0, start 5 and end 30. The explicit length keeps the zero bytes.
    loop->GetBytes().Assign("\0\0\0\0\0\0\0\5\0\0\0\x1E", 12);
    KelContentsInfoOf(root).dataItems.push_back(std::move(loop));
    // Notes at 0, 100 (inside) and 200 ms, a control change inside.
    const Bytes seq = {0x00, 0x80, 0x05, 0x10, 0x19, 0x80, 0x06, 0x10, 0x00, 0xB0,
                       0x07, 0x64, 0x19, 0x80, 0x07, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    // The deltas are 0, 25, 0 and 25 ticks, so at 4 ms a tick the events fall at 0, 100, 100 and
    // 200 ms.
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    ASSERT_EQ(track->GetItemCount(), 4);
    // The control change shares its time with the flagged note, which shows that the flag depends
    // on the kind of event and not just on its time.
    const std::vector<bool> flagged = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track->GetItemAt(i)->GetSecondFlag(), flagged[static_cast<std::size_t>(i)]);
    }
    // The play length comes from the loop: (30 - 5) ticks at the gate time base.
    EXPECT_EQ(track->GetPlayLength(), 100);
    // The call returns 5, the loop's start in ticks, while the play length is in milliseconds: 25
    // * 4 = 100.
    EXPECT_EQ(track->UpdatePlayLengthFromLoop(), 5u);
}

TEST(ScoreTrack, SetupValueAndTrackNumberQueries)
{
    ScoreTestRoot root;
    AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kSequence)}));
    KelDataAccessor accessor(root);
    // The 6 and 7 in these queries are track numbers: the track is of format type 2 and the first
    // query still answers true.
    EXPECT_TRUE(accessor.HasScoreTrackFormat6());
    EXPECT_FALSE(accessor.HasScoreTrackFormat7());
    EXPECT_FALSE(accessor.HasScoreSetupValue1Or2()); // numbered 6
    AddScoreTrack(root, 3, ScoreBody(2, {SubChunk("Mtsq", kSequence)}));
    // Adding track 3 turns the answer to true while track 6 stays in the root, so one matching
    // track is enough.
    EXPECT_TRUE(accessor.HasScoreSetupValue1Or2());
}

} // namespace
