/*
 * Checks what the ID3 query answers for tags at the front and at the end of a stream. Whole files
 * are built in memory, and a table pairs a file and a query type with the expected code, kind,
 * encoding and text. Text is answered as an offset and a length into the file, so the check cuts
 * those bytes out and compares them; numbers are compared as decimal strings.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

#include "AudioStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Failing cases give just the code, since the other fields are not compared then.
struct Answer {
    int code;
    std::int32_t kind = 0;
    std::int32_t encoding = 0;
    std::string text{}; // the bytes at the answered offset; for numbers the decimal value
};

void ExpectAnswer(const Bytes& file, int type, const Answer& a)
{
    // The -1 values make an output field that a successful query leaves unwritten show up as a
    // mismatch.
    KelAudioInfoQuery query{type, -1, -1, -1, -1};
    ASSERT_EQ(KelQueryId3(file.data(), file.size(), query), a.code);
    if (a.code != 0) {
        return;
    }
    EXPECT_EQ(query.kind, a.kind);
    EXPECT_EQ(query.encoding, a.encoding);
    if (query.kind == kAudioInfoNumber) {
        EXPECT_EQ(std::to_string(query.value), a.text);
        EXPECT_EQ(query.length, 0);
    } else {
        // This has to stop the check, because the next line would otherwise build a string from
        // beyond the end of the file.
        ASSERT_LE(static_cast<std::size_t>(query.value) + query.length, file.size());
        EXPECT_EQ(std::string(file.begin() + query.value, file.begin() + query.value + query.length), a.text);
    }
}

TEST(Id3Tags, AnswerTextsAndNumbers)
{
    const Bytes audio = Mpeg({.frames = 3});
    const Bytes v1 = audio + Id3v1("Title", "1999", 0, 7, 17);
    // A track number counts only if the byte before it is zero; the 'x' there makes the 7 part of
    // the comment.
    const Bytes v1NoTrack = audio + Id3v1("", "", 'x', 7, 17);
    // The extra bytes mark where a text must end: an 'x' after the title's zero, a 'C' after the
    // album's zero pair. The year frame is well formed except for its flag byte 0x40.
    const Bytes v3 =
        Id3v2(3, Id3v2Frame(3, "TPE1", Bytes{0} + Text("Band")) +
                     Id3v2Frame(3, "TIT2", Bytes{0} + Text("Song") + Bytes{0, 'x'}) +
                     Id3v2Frame(3, "COMM", Bytes{0} + Text("eng") + Text("desc") + Bytes{0} + Text("Note")) +
                     Id3v2Frame(3, "TALB", Bytes{1, 0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0, 'C', 0}) +
                     Id3v2Frame(3, "TYER", Bytes{0} + Text("2001"), 0x40)) +
        audio;
    const Bytes v3Extended = Id3v2(3, Id3v2Frame(3, "TIT2", Bytes{0} + Text("Song")), true) + audio;
    const Bytes v2 =
        Id3v2(2, Id3v2Frame(2, "TT2", Bytes{0} + Text("Old")) + Id3v2Frame(2, "TRK", Bytes{0} + Text("4"))) +
        audio;
    // The frame is laid out as in 2.3, so the tag's version byte is the reason for the refusal.
    const Bytes v4 = Id3v2(4, Id3v2Frame(3, "TIT2", Bytes{0} + Text("New"))) + audio;
    Bytes overrun = Id3v2(3, Id3v2Frame(3, "TIT2", Bytes{0} + Text("Song")));
    // The tag header is 10 bytes and the frame's size ends at its byte 7. The claim rises from 5
    // to 64 bytes, while the tag body holds 22.
    overrun[10 + 7] = 0x40; // the frame claims more than the tag
    struct Case {
        const char* name;
        const Bytes& file;
        int type;
        Answer answer;
    };
    // A missing text answers -6 and an unsuitable query type -2. The UTF-16 text keeps its byte
    // order mark; its length of 6 is explicit because of the zeros inside, the last being the
    // literal's own terminator. The literal is split so that the 'A' is not read as part of the
    // hex escape.
    const Case cases[] = {
        {"ID3v1 title", v1, kAudioInfoTitle, {0, kAudioInfoTextId3v1, 0, "Title"}},
        {"ID3v1 year", v1, kAudioInfoYear, {0, kAudioInfoTextId3v1, 0, "1999"}},
        {"ID3v1 empty artist", v1, kAudioInfoArtist, {-6}},
        {"ID3v1 genre", v1, kAudioInfoGenre, {0, kAudioInfoNumber, 0, "17"}},
        {"ID3v1 track", v1, kAudioInfoTrack, {0, kAudioInfoNumber, 0, "7"}},
        {"ID3v1 without a track", v1NoTrack, kAudioInfoTrack, {-6}},
        {"ID3v2.3 artist", v3, kAudioInfoArtist, {0, kAudioInfoTextId3v2, 0, "Band"}},
        {"ID3v2.3 title ends at a zero", v3, kAudioInfoTitle, {0, kAudioInfoTextId3v2, 0, "Song"}},
        {"ID3v2.3 comment after language and description",
         v3,
         kAudioInfoComment,
         {0, kAudioInfoTextId3v2, 0, "Note"}},
        {"ID3v2.3 UTF-16 ends at a zero pair",
         v3,
         kAudioInfoAlbum,
         {0, kAudioInfoTextId3v2, 1,
          std::string("\xFF\xFE"
                      "A\0B",
                      6)}},
        {"ID3v2.3 frame with flags is passed over", v3, kAudioInfoYear, {-6}},
        {"ID3v2.3 missing frame", v3, kAudioInfoGenre, {-6}},
        {"ID3v2.3 with an extended header", v3Extended, kAudioInfoTitle, {0, kAudioInfoTextId3v2, 0, "Song"}},
        {"ID3v2.2 title", v2, kAudioInfoTitle, {0, kAudioInfoTextId3v2, 0, "Old"}},
        {"ID3v2.2 track", v2, kAudioInfoTrack, {0, kAudioInfoTextId3v2, 0, "4"}},
        {"ID3v2.4 is not read", v4, kAudioInfoTitle, {-6}},
        {"a frame past the tag", overrun, kAudioInfoTitle, {-6}},
        {"no tag", audio, kAudioInfoTitle, {-6}},
        {"a number type is not a tag query", v1, kAudioInfoBitRate, {-2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectAnswer(c.file, c.type, c.answer);
    }
}

} // namespace
