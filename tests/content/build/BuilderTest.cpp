/*
 * Builds whole contents from documents made in code and takes the bytes apart again. A test
 * changes the document or the options first, then builds, and then splits the result into its
 * top-level chunks to compare ids, order and bodies. The document is examined after the build too:
 * integrity tags and the AAC file offset are written back into it, while its character code,
 * profile item and score sequence have to stay as they were. Other tests feed the result to the
 * content checker, compare the three build entries with each other and make sure that a refused
 * build leaves an existing file alone.
 */
#include "GraphicsDocumentSupport.h"

#include "bench/BenchImages.h"

#include "content/analyser/QuorContentChecker.h"
#include "content/builder/QuorCrc16.h"
#include "content/builder/QuorIntegrityTag.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/generate/QuorLengthCheck.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelEdition.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreTrack.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The body comes without the eight header bytes, but an integrity tag covers the header as well.
// The tests therefore go back to the file and take body.size() + 8 bytes from the offset.
struct Chunk {
    std::string id;
    std::size_t offset; // of the header in the file
    Bytes body;
};

// The top-level chunks inside "MMMD", in file order.
std::vector<Chunk> TopChunks(const Bytes& file)
{
    std::vector<Chunk> out;
    EXPECT_GE(file.size(), 10u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MMMD");
    // The size leaves out the id and itself, eight bytes, but includes the closing CRC.
    EXPECT_EQ(QuorReadU32(&file[4]), file.size() - 8);
    std::size_t pos = 8;
    // The last two bytes are the CRC and not part of any chunk, so the walk goes on only while a
    // whole header fits in front of them.
    while (pos + 8 <= file.size() - 2) {
        const std::uint32_t size = QuorReadU32(&file[pos + 4]);
        EXPECT_LE(pos + 8 + size, file.size() - 2);
        out.push_back(
            {std::string(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4),
             pos,
             Bytes(file.begin() + static_cast<long>(pos) + 8,
                   file.begin() + static_cast<long>(pos + 8 + size))});
        pos += 8 + size;
    }
    // The walk has to end exactly on the CRC; stray bytes between the last chunk and the CRC fail
    // here.
    EXPECT_EQ(pos, file.size() - 2);
    return out;
}

std::vector<std::string> Ids(const std::vector<Chunk>& chunks)
{
    std::vector<std::string> ids;
    for (const Chunk& c : chunks) {
        // The fourth byte of a track id is the track's number, so it is cut off to keep the
        // expected lists readable. CNTI and OPDA are shortened with it to CNT and OPD.
        ids.push_back(c.id.substr(0, 3));
    }
    return ids;
}

// A three-letter prefix finds the first track of that kind whatever its number. The result points
// into the caller's vector and is valid only as long as that vector; null means that there is no
// such chunk.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& prefix)
{
    for (const Chunk& c : chunks) {
        if (c.id.compare(0, prefix.size(), prefix) == 0) {
            return &c;
        }
    }
    return nullptr;
}

void AppendU32(Bytes& out, std::uint32_t v)
{
    // Highest byte first, so a size of 0x0102 is written as 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The array of five is four letters and the closing zero, which is not copied. An id literal of
// another length does not compile.
Bytes SubChunk(const char (&id)[5], const Bytes& body)
{
    Bytes out(id, id + 4);
    AppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A format-2 score track of the root with that number, time-base code and "Mtsq" sequence.
KelScoreTrack* AddScoreTrack(KelDataRoot& root, int number, const Bytes& sequence, std::uint8_t timebase = 2)
{
    // Four bytes and the 16 zeros below make the 20 header bytes of format 2. The time base code
    // appears twice; the tests here count on 4 ms per tick for code 2 and 10 ms for 0x10.
    Bytes body = {2, 0, timebase, timebase};
    body.insert(body.end(), 16, 0);
    const Bytes mtsq = SubChunk("Mtsq", sequence);
    body.insert(body.end(), mtsq.begin(), mtsq.end());
    Bytes chunk = {'M', 'T', 'R', static_cast<std::uint8_t>(number)};
    AppendU32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    auto track = std::make_unique<KelScoreTrack>(&root);
    track->SetTrackNumber(number);
    EXPECT_EQ(track->SetTrackData(chunk), 0);
    KelScoreTrack* raw = track.get();
    // The unique_ptr gives the track up to the root here, so the returned pointer is only for
    // looking at it while the root lives.
    root.AddTrackTail(track.release(), false);
    return raw;
}

// The sub-chunk of that id inside a score chunk body (after the 20 header bytes of format 2), whole.
Bytes ScoreSubChunk(const Bytes& body, const std::string& id)
{
    // Starts behind the 20 header bytes and steps from sub-chunk to sub-chunk by its size plus the
    // eight bytes of its header.
    for (std::size_t pos = 20; pos + 8 <= body.size();) {
        const std::size_t size = QuorReadU32(&body[pos + 4]);
        if (std::string(body.begin() + static_cast<long>(pos), body.begin() + static_cast<long>(pos) + 4) ==
            id) {
            // The end is held to the body, so a size that reaches too far yields a short copy and
            // the comparison in the test fails.
            return Bytes(body.begin() + static_cast<long>(pos),
                         body.begin() + static_cast<long>(std::min(body.size(), pos + 8 + size)));
        }
        pos += 8 + size;
    }
    // An empty result means that the id was not found, which the gain check below uses to expect
    // no setup chunk.
    return {};
}

// One note of 16 ticks at time 0, the end at its end; and a sequence with nothing but its end.
const Bytes kNoteSequence = {0x00, 0x81, 0x05, 0x10, 0x10, 0xFF, 0x2F, 0x00};
// A delta of 0 and the end mark FF 2F 00. The note sequence closes with the same mark, there after
// a delta of 0x10, the 16 ticks of its note.
const Bytes kEmptySequence = {0x00, 0xFF, 0x2F, 0x00};

class Builder : public ::testing::Test {
protected:
    void SetUp() override
    {
        track = MakeDocument(root);
        ASSERT_NE(track, nullptr);
        options.root = &root;
        options.target = 7;
        options.displaySizeFlag = 1;
    }

    // Builds with the document and options as they stand at the call, so a test may call it,
    // change something and call it again. A refusal fails the test with the builder's own error
    // text.
    Bytes Check()
    {
        Bytes file;
        EXPECT_TRUE(BuildQuorForCheck(file, options)) << options.errorText;
        return file;
    }

    // First of the members, so the edition is set before the document is constructed and outlasts
    // it.
    KelEditionScope edition{kKelEditionPellinor};
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    QuorBuildOptions options;
};

TEST_F(Builder, FileIsFramedAndClosedByItsCrc)
{
    const Bytes file = Check();
    ASSERT_GT(file.size(), 10u);
    // The CRC covers everything in front of it, the "MMMD" header and its size included, so a
    // change to any of those bytes has to show up in it.
    const std::uint16_t crc = QuorCrc16(std::span(file.data(), file.size() - 2));
    EXPECT_EQ(QuorReadU16(&file[file.size() - 2]), crc);
    const auto chunks = TopChunks(file);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().id, "CNTI");
    EXPECT_EQ(chunks.front().body.size(), 5u);
    EXPECT_EQ(chunks.front().body[2], 1) << "code type byte for target 7";
    EXPECT_NE(Find(chunks, "GTR"), nullptr);
    EXPECT_EQ(QuorLengthCheck(file.data(), file.size(), 1), 0u);
}

TEST_F(Builder, AnalyserReadsTheBuiltFileBack)
{
    auto* block = dynamic_cast<KelBlock*>(track->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    for (int plane : {0, 16, 254}) {
        auto* event = new KelBitmapEvent(&root, block);
        event->SetBitmapNumber(5, false);
        event->SetParameter(64);
        event->SetDisplayPlane(static_cast<std::uint32_t>(plane));
        block->InsertEventSorted(event, false, false);
    }
    Bytes file = Check();
    // The edition belongs to the checker and not to the bytes, so one build serves all three runs.
    for (const int checkerEdition : {16, 34, 48}) {
        SetCheckerEdition(checkerEdition);
        std::FILE* in = fmemopen(file.data(), file.size(), "rb");
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* report = open_memstream(&text, &size);
        EXPECT_EQ(QuorContentChecker(in, report, stderr, "current"), 0) << checkerEdition;
        std::fclose(report);
        std::fclose(in);
        // A return code of 0 is not enough, because the checker also returns 0 when it reports an
        // unknown chunk. The report itself has to be empty.
        EXPECT_EQ(std::string(text, size), "") << checkerEdition;
        std::free(text);
    }
}

TEST_F(Builder, EveryKindAndEffectOnSeveralPlanesReadsBackWithoutAnError)
{
    // The number is reserved and the image registered under it before the image event below refers
    // to 6.
    track->ReserveObjectNumber(6);
    track->AddImage(MakeBenchImage(6));
    auto* block = dynamic_cast<KelBlock*>(track->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    // Time, lifetime, position and plane are set before the sorted insertion. The event is handed
    // back so that each call can attach its one effect in the same statement.
    const auto add = [&](KelDisplayObject* event, std::uint32_t plane, std::uint32_t at) {
        event->SetDisplayTime(at, false, nullptr);
        event->SetLifetime(800);
        event->SetCoordinates(4, 8);
        event->SetDisplayPlane(plane);
        block->InsertEventSorted(event, false, false);
        return event;
    };
    auto* text = new KelTextEvent(&root, block);
    text->SetText("Hello, phone");
    add(text, 16, 0)->SetBlinkRecord(KelBlinkRecord{1, 100, 100, 3});
    auto* textBlock = new KelTextBlockEvent(&root, block);
    textBlock->SetText("Two\r\nlines");
    add(textBlock, 32, 100)->SetFadeRecord(KelFadeRecord{1, 1, 200, 1, 200});
    auto* bitmapText = new KelBitmapTextEvent(&root, block);
    bitmapText->SetText("Bitmap text");
    add(bitmapText, 48, 200)
        ->SetWipeRecord(KelWipeRecord{1, 400, KelColor(0xFF0000), KelColor(0), KelColor(0)});
    auto* image = new KelImageEvent(&root, block);
    image->SetImageNumber(6, false);
    KelMoveRecord move;
    move.entries = {{0, 10, 10, 200}, {0, 20, 30, 400}};
    add(image, 64, 300)->SetMoveRecord(move);
    auto* bitmap = new KelBitmapEvent(&root, block);
    bitmap->SetBitmapNumber(5, false);
    add(bitmap, 254, 400)->SetBannerRecord(KelBannerRecord{1, 3, 64, 0, 0, 100, 600});
    auto* rectangle = new KelRectangleEvent(&root, block);
    rectangle->SetColor(KelColor(0x00FF00));
    add(rectangle, 16, 500)->SetColorBlinkRecord(KelColorBlinkRecord{1, 100, 100, 2});
    auto* control = new KelControlEvent(&root, block);
    // Does not go through the helper, because a control event gets only a time and its data here,
    // with no lifetime, coordinates or plane.
    control->SetDisplayTime(600, false, nullptr);
    control->SetData({1, 2, 3});
    block->InsertEventSorted(control, false, false);

    const Bytes file = Check();
    EXPECT_EQ(QuorLengthCheck(file.data(), file.size(), 1), 0u);
    for (const int checkerEdition : {16, 34, 48}) {
        SCOPED_TRACE(checkerEdition);
        SetCheckerEdition(checkerEdition);
        std::FILE* in = fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb");
        char* errors = nullptr;
        std::size_t errorSize = 0;
        std::FILE* error = open_memstream(&errors, &errorSize);
        char* lines = nullptr;
        std::size_t size = 0;
        std::FILE* report = open_memstream(&lines, &size);
        EXPECT_EQ(QuorContentChecker(in, report, error, "current"), 0);
        std::fclose(report);
        std::fclose(error);
        std::fclose(in);
        // The error text is checked apart from the code, since the checker can write an error,
        // such as an invalid object height, and still return 0.
        EXPECT_EQ(std::string(errors, errorSize), "");
        EXPECT_EQ(std::string(lines, size), "");
        std::free(errors);
        std::free(lines);
    }
}

TEST_F(Builder, GraphicsTagIsWrittenBackAndVerifies)
{
    const Bytes file = Check();
    const auto chunks = TopChunks(file);
    const Chunk* gtr = Find(chunks, "GTR");
    ASSERT_NE(gtr, nullptr);
    // Read after the build, which writes the tag into the document. Entry 1 belongs to the
    // graphics tracks and entry 0 to the score tracks.
    const std::string tag = KelContentsInfoOf(root).optionTexts[1];
    const std::span<const std::uint8_t> whole(file.data() + gtr->offset, gtr->body.size() + 8);
    EXPECT_TRUE(VerifyQuorIntegrityTag(tag, whole)) << tag;
}

TEST_F(Builder, GraphicsOffLeavesTheTracksOut)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = 0x45;
    KelSetContentsInfo(root, info);
    options.graphicsOff = 1;
    const auto chunks = TopChunks(Check());
    EXPECT_EQ(Find(chunks, "GTR"), nullptr);
    ASSERT_FALSE(chunks.empty());
    // The contents type was set to 0x45, and with the graphics left out its high nibble becomes 3.
    // The low nibble is not looked at here.
    EXPECT_EQ(chunks.front().body[1] & 0xF0, 0x30);
}

TEST_F(Builder, OverrideCodeTypeReachesTheGraphicsTracks)
{
    KelGraphicsTrackInfo trackInfo = track->GetTrackInfo();
    // The track and the contents information both start with 0x80, so a 35 in the built track can
    // only come from the override options.
    trackInfo.characterCode = 0x80;
    track->SetTrackInfo(trackInfo);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.codeType = 0x80;
    KelSetContentsInfo(root, info);
    options.overrideFlag = 1;
    options.overrideClass = 32;
    // 35 is 0x23, the one code of the 0x20 to 0x25 group that the next test expects to build.
    options.overrideCodeType = 35;
    const auto chunks = TopChunks(Check());
    const Chunk* gtr = Find(chunks, "GTR");
    ASSERT_NE(gtr, nullptr);
    // The option header starts at byte 6 and byte 5 holds its length, so at least six bytes have
    // to be there before it is read.
    ASSERT_GE(gtr->body.size(), 6u);
    EXPECT_EQ(gtr->body[2], 35);
    // A UTF-8 content carries the language option in the header.
    const std::string header(gtr->body.begin() + 6, gtr->body.begin() + 6 + gtr->body[5]);
    EXPECT_NE(header.find("GL"), std::string::npos);
    EXPECT_EQ(chunks.front().body[0], 32) << "the override class";
    EXPECT_EQ(track->GetTrackInfo().characterCode, 0x80) << "the document keeps its own";
}

TEST_F(Builder, UnicodeCodeTypesOtherThanUtf8AreRefused)
{
    for (const std::int32_t code : {0x20, 0x21, 0x22, 0x24, 0x25}) {
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        info.codeType = code;
        KelSetContentsInfo(root, info);
        Bytes file;
        EXPECT_FALSE(BuildQuorForCheck(file, options)) << code;
        EXPECT_EQ(options.errorText, KelLoadString(25045)) << code;
        // A refused build hands out no bytes, not even a partial content.
        EXPECT_TRUE(file.empty());
    }
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    // The same document and options were just refused five times, so this build also shows that a
    // refusal leaves nothing behind that blocks the next one.
    info.codeType = 0x23;
    KelSetContentsInfo(root, info);
    Check();
}

TEST_F(Builder, AacOffsetPointsAtTheFirstAacByte)
{
    EXPECT_EQ(Find(TopChunks(Check()), "MAR"), nullptr) << "no AAC data, no master audio";
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(4, 4, 2, 50)));
    // Kept before the data moves into the document's list, because the local unique_ptr is empty
    // afterwards.
    KelAacData* data = aac.get();
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    const Bytes file = Check();
    const auto chunks = TopChunks(file);
    ASSERT_NE(Find(chunks, "MAR"), nullptr);
    EXPECT_EQ(Ids(chunks).back(), "MAR");
    // The build stores the offset in the AAC data, so it has meaning only after Check has run.
    const std::uint32_t offset = data->GetFileOffset();
    // Says that offset plus length is at most the file size. The comparison below would otherwise
    // read past the end of the file.
    ASSERT_LT(offset + data->GetBytes().size(), file.size() + 1);
    EXPECT_TRUE(std::equal(data->GetBytes().begin(), data->GetBytes().end(), file.begin() + offset));
    const Chunk* opda = Find(chunks, "OPDA");
    ASSERT_NE(opda, nullptr);
    const std::string body(opda->body.begin(), opda->body.end());
    const std::size_t ai = body.find("AI");
    ASSERT_NE(ai, std::string::npos);
    // The four bytes of the offset begin five bytes behind the A of "AI", and they have to hold
    // the same number that the AAC data keeps.
    EXPECT_EQ(QuorReadU32(&opda->body[ai + 4 + 1]), offset);
}

TEST_F(Builder, ScoreTrackIsWrittenFromItsKeptBytes)
{
    auto* score = new StandInScoreTrack(&root);
    score->SetChunkId(kKelChunkIdScore);
    score->SetTrackNumber(5);
    root.AddTrackTail(score, false);
    EXPECT_EQ(Find(TopChunks(Check()), "MTR"), nullptr) << "a score track without events or AAC data";

    // A complete inner chunk: four letters, a size of 2 and two zero bytes. The track has no
    // events to encode, so these ten bytes have to come out as the chunk's body unchanged.
    const Bytes kept = {'M', 's', 'q', 'u', 0, 0, 0, 2, 0, 0};
    ASSERT_EQ(score->SetChunkData(kept), 0);
    const Bytes file = Check();
    const auto chunks = TopChunks(file);
    const Chunk* mtr = Find(chunks, "MTR");
    ASSERT_NE(mtr, nullptr);
    EXPECT_EQ(mtr->id[3], 5);
    EXPECT_EQ(mtr->body, kept);
    // The score track was added at the tail, behind the graphics track, and is still written in
    // front of it. The order of the chunks does not follow the order of the tracks.
    EXPECT_EQ(Ids(chunks), (std::vector<std::string>{"CNT", "OPD", "MTR", "GTR"}));
    const std::span<const std::uint8_t> whole(file.data() + mtr->offset, mtr->body.size() + 8);
    EXPECT_TRUE(VerifyQuorIntegrityTag(KelContentsInfoOf(root).optionTexts[0], whole));
}

TEST_F(Builder, ScoreTrackWithoutNotesOrAacWritesNoScoreChunk)
{
    AddScoreTrack(root, 6, kEmptySequence);
    const auto chunks = TopChunks(Check());
    EXPECT_EQ(Find(chunks, "MTR"), nullptr);
    EXPECT_EQ(Find(chunks, "MSTR"), nullptr);
}

TEST_F(Builder, ScoreChunkHoldsTheEncodedSequenceAndTheSetupGain)
{
    struct Case {
        int number;
        bool gainMessage; // only while the document has a score track numbered 7
    };
    for (const Case c : {Case{6, false}, Case{7, true}}) {
        SCOPED_TRACE(c.number);
        // A document of its own for each case, so the score track of one round is not there in the
        // next. The options are pointed at it in place of the fixture's root.
        KelDataRoot doc;
        ASSERT_NE(MakeDocument(doc), nullptr);
        KelScoreTrack* score = AddScoreTrack(doc, c.number, kNoteSequence);
        // Shows that the bytes were read as one note before the delay and the encoder come into
        // play.
        ASSERT_EQ(score->GetItemCount(), 1);
        // Moved by the delay: the encoder has to write the delay mark for the chunk to hold it.
        ASSERT_TRUE(score->SetStartDelay(400));
        options.root = &doc;
        const Bytes file = Check();
        const auto chunks = TopChunks(file);
        const Chunk* mtr = Find(chunks, "MTR");
        ASSERT_NE(mtr, nullptr);
        EXPECT_EQ(mtr->id[3], c.number);
        EXPECT_EQ(Ids(chunks), (std::vector<std::string>{"CNT", "OPD", "MTR", "GTR"}));
        // 100 ticks of delay (400 ms at 4 ms per tick) before the note, the end at the note's end.
        const Bytes sequence = {0x64, 0xFF, 0x00, 0x00, 0x81, 0x05, 0x10, 0x10, 0xFF, 0x2F, 0x00};
        // The first three bytes, 64 FF 00, are the delay mark: 400 ms / 4 ms = 100 = 0x64 ticks.
        // The eight bytes after it are the note sequence exactly as it was given to the track.
        EXPECT_EQ(ScoreSubChunk(mtr->body, "Mtsq"), SubChunk("Mtsq", sequence));
        // The byte after F0 counts what follows: 07 for the seven bytes from 43 up to and
        // including the closing F7.
        const Bytes gain = SubChunk("Mtsu", {0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x08, 0xF7});
        EXPECT_EQ(ScoreSubChunk(mtr->body, "Mtsu"), c.gainMessage ? gain : Bytes{});
        // The contents type follows the score track before the build: a number-7 track gives low nibble 9.
        if (c.number == 7) {
            EXPECT_EQ(chunks.front().body[1] & 0x0F, 9);
        }
        const std::span<const std::uint8_t> whole(file.data() + mtr->offset, mtr->body.size() + 8);
        EXPECT_TRUE(VerifyQuorIntegrityTag(KelContentsInfoOf(doc).optionTexts[0], whole));
        EXPECT_EQ(QuorLengthCheck(file.data(), file.size(), 1), 0u);
    }
}

TEST_F(Builder, StartDelayMovesTheProfileItemOfTheBuildOnly)
{
    KelScoreTrack* score = AddScoreTrack(root, 6, kNoteSequence);
    ASSERT_TRUE(score->SetStartDelay(400));
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(5);
    // Three words with the highest byte first: 0, 0x10 and 0x64. The delay of 400 ms is 100 ticks
    // at 4 ms, so the third word has to become 100 + 100 = 200 while the second stays 16.
    const std::uint8_t words[12] = {0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x64};
    item->GetBytes().Write(words, sizeof words);
    info.dataItems.push_back(std::move(item));
    KelSetContentsInfo(root, info);

    const auto chunks = TopChunks(Check());
    const Chunk* opda = Find(chunks, "OPDA");
    ASSERT_NE(opda, nullptr);
    const std::string body(opda->body.begin(), opda->body.end());
    // The item's id ends in its type as a raw byte, 5 here. The eight bytes of id and size come
    // before the words, which puts the second word at pro + 12 and the third at pro + 16.
    const std::size_t pro = body.find(std::string("Pro\x05", 4));
    ASSERT_NE(pro, std::string::npos);
    ASSERT_GE(opda->body.size(), pro + 8 + 12);
    EXPECT_EQ(QuorReadU32(&opda->body[pro + 8 + 4]), 0x10u);
    EXPECT_EQ(QuorReadU32(&opda->body[pro + 8 + 8]), 0x64u + 100) << "100 ticks of delay added";
    // Read afresh from the root, so it shows what the document holds after the build and not the
    // copy that was filled in above.
    KelContentsInfo after;
    KelGetContentsInfo(root, after);
    ASSERT_EQ(after.dataItems.size(), 1u);
    EXPECT_EQ(after.dataItems[0]->GetThirdWord(), 0x64u) << "the document's item stays";
}

TEST_F(Builder, AacLengthsTheBuiltSequenceAndTheDocumentKeepsItsOwn)
{
    // 10 ms per tick; the loop record's three words make the minimum count.
    KelScoreTrack* score = AddScoreTrack(root, 6, kEmptySequence, 0x10);
    KelChunkBuffer loop;
    // Only the last word is set, to 5. It moves the end of the empty sequence from tick 0 to tick
    // 5, which is the first byte expected of the document's own sequence below.
    const std::uint8_t words[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    loop.GetBytes().Write(words, sizeof words);
    score->SetLoopRecord(loop);
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(200, 4, 2, 50)));
    // Worked out before the data moves into the list. The track counts 10 ms per tick, so the play
    // length in ms is divided by 10.
    const std::uint32_t ticks = aac->GetPlayLength() / 10;
    // From 128 on the delta takes two bytes, the form that the expected sequence is written in.
    // 300 ticks, for example, would give 0x82 0x2C.
    ASSERT_GT(ticks, 127u);
    KelAacDataListOf(root).SetAt(0, std::move(aac));

    const auto chunks = TopChunks(Check());
    const Chunk* mtr = Find(chunks, "MTR");
    ASSERT_NE(mtr, nullptr) << "AAC data writes the score chunk even without notes";
    Bytes lengthened = {static_cast<std::uint8_t>(0x80 | (ticks >> 7)),
                        static_cast<std::uint8_t>(ticks & 0x7F), 0xFF, 0x2F, 0x00};
    EXPECT_EQ(ScoreSubChunk(mtr->body, "Mtsq"), SubChunk("Mtsq", lengthened));
    // The list has taken over the score track's 10 ms per tick.
    EXPECT_EQ(KelAacDataListOf(root).GetTimebase(), 10u);
    // Taken after the build. The longer end is in the written chunk only, and the document's
    // sequence still ends at the loop's tick 5.
    const Bytes own(score->GetSequenceBody().begin(), score->GetSequenceBody().end());
    EXPECT_EQ(own, (Bytes{0x05, 0xFF, 0x2F, 0x00})) << "the loop end, without the AAC length";
    EXPECT_EQ(Ids(chunks).back(), "MAR");
}

TEST_F(Builder, GenerateWritesWhatTheCheckBuilds)
{
    KelTempDir dir;
    const std::string path = (std::filesystem::path(dir.Path()) / "out.mmf").string();
    // The document is built three times in this test, for the check, the file and the player, and
    // each has to give the same bytes. A build that left traces in the document would show up as a
    // difference.
    const Bytes checked = Check();
    ASSERT_TRUE(GenerateQuorFile(path.c_str(), options));
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, checked);

    Bytes played;
    EXPECT_TRUE(BuildQuorForPlay(
        [&played](const std::uint8_t* bytes, std::size_t length) {
            // Copied inside the callback, so the comparison does not depend on how long the
            // builder keeps its buffer.
            played.assign(bytes, bytes + length);
            return true;
        },
        options));
    EXPECT_EQ(played, checked);
}

TEST_F(Builder, RefusedBuildsAndFailedWritesKeepThePreviousFile)
{
    KelTempDir dir;
    const std::string path = (std::filesystem::path(dir.Path()) / "out.mmf").string();
    {
        // The inner block closes the stream, so the old text is in the file before the first build
        // tries to replace it.
        std::ofstream old(path, std::ios::binary);
        old << "previous";
    }
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.codeType = 0x21;
    KelSetContentsInfo(root, info);
    // The file has to survive a build that is refused for its code type. The null path after it
    // has to give false as well.
    EXPECT_FALSE(GenerateQuorFile(path.c_str(), options));
    EXPECT_FALSE(GenerateQuorFile(nullptr, options));
    const std::string missingFolder = (std::filesystem::path(dir.Path()) / "none" / "out.mmf").string();
    const std::uint8_t byte = 1;
    // One byte for a folder that does not exist, then a negative length for the file that does.
    // Both give false, and the second must not have emptied the file by opening it.
    EXPECT_FALSE(WriteBytesToFile(1, missingFolder.c_str(), &byte));
    EXPECT_FALSE(WriteBytesToFile(-1, path.c_str(), &byte));
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "previous");
}

TEST_F(Builder, NullRootBuildsNothing)
{
    QuorBuildOptions none;
    Bytes file;
    EXPECT_FALSE(BuildQuorForCheck(file, none));
    EXPECT_FALSE(GenerateQuorFile("x.mmf", none));
    // The callback accepts whatever it is given, so a false result can only come from the build
    // itself.
    EXPECT_FALSE(BuildQuorForPlay([](const std::uint8_t*, std::size_t) { return true; }, none));
}

} // namespace
