// The documents the *.kel fuzz target starts from: one per track and event kind and one with all of them,
// each built here, saved, loaded and saved again to the same bytes. The committed copies in the target's
// corpus must still load with what they were made to hold; VOSK_WRITE_KEL_CORPUS=1 rewrites them after a
// change of the file's form.

#include "GraphicsDocumentSupport.h"

#include "TestImages.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioEvent.h"
#include "sound/KelAudioTrack.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreTrack.h"
#include "tests/support/AdtsFrames.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <type_traits>

namespace {

// The AAC record is read only when the program drives a board.
class BoardEnvironment : public MemoryEnvironment {
public:
    BoardEnvironment()
    {
        playMode = 1;
        deviceType = 23;
    }
};

// Appends the id, the body's length as four bytes with the highest first, and the body. The array
// parameter takes four letters and the closing zero, so an id of another length does not compile,
// and id + 4 leaves the zero out. The 14 bytes of the master sequence give the length 00 00 00 0E.
std::vector<std::uint8_t> ChunkBody(std::vector<std::uint8_t> header, const char (&id)[5],
                                    const std::vector<std::uint8_t>& body)
{
    header.insert(header.end(), id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
        header.push_back(static_cast<std::uint8_t>(body.size() >> shift));
    }
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

std::vector<std::uint8_t> CorpusPng()
{
    TestPng png;
    png.width = 4;
    png.height = 2;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < 8; ++i) {
        png.rows.insert(png.rows.end(), {0x80, 0x20, static_cast<std::uint8_t>(i * 30)});
    }
    return EncodePng(png);
}

// The image gets its state from its own reader: a record is written by hand and passed to Read.
// The record header promises four items, so items 0 to 3 must follow. The number in the record has
// to be the one the caller reserves in the track.
std::unique_ptr<KelImageData> MakeCorpusImage(std::int32_t number)
{
    KelArchive record;
    KelWriteRecordHeader(record, "IMGD", 4);
    KelWriteItemU32(record, 0, 1); // PNG
    KelWriteItemU32(record, 1, static_cast<std::uint32_t>(number));
    KelWriteItemBytes(record, 2, CorpusPng());
    // This item is written in two parts, a header that announces four bytes and then those bytes.
    // The two must agree, or a reader that goes by lengths loses its place.
    KelWriteItemHeader(record, 3, 4);
    record.WriteU32(0);
    auto image = std::make_unique<KelImageData>();
    KelArchive in(record.GetBytes());
    image->Read(in);
    return image;
}

// The block is inserted empty and the returned pointer is for filling it. The combined document
// gets ten blocks with the same start, 1000, which the sorted insertion has to take as separate
// entries.
KelGraphicsBlock* AddBlock(KelDataRoot& root, std::uint32_t start)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    auto* block = new KelGraphicsBlock(&root, track, start, 2000);
    track->InsertEntrySorted(block, false);
    return block;
}

// The event enters the block with its default content; callers set text, colour or picture number
// afterwards through the returned pointer.
template <class Event> Event* AddEvent(KelDataRoot& root, KelGraphicsBlock* block)
{
    auto* event = new Event(&root, block);
    block->InsertEventSorted(event, false, false);
    // Decided at compile time, so an event type outside KelDisplayObject need not have
    // GetParameter at all.
    if constexpr (std::is_base_of_v<KelDisplayObject, Event>) {
        // As an editor's insertion counts it, and a load recounts it.
        GraphicsTrackOf(root)->AddParameterUse(event->GetParameter());
    }
    return event;
}

void AddTextEvent(KelDataRoot& root)
{
    AddEvent<KelTextEvent>(root, AddBlock(root, 1000))->SetText("Hello");
}

void AddTextBlockEvent(KelDataRoot& root)
{
    AddEvent<KelTextBlockEvent>(root, AddBlock(root, 1000))->SetText("Two\r\nlines");
}

void AddRectangleEvent(KelDataRoot& root)
{
    auto* event = AddEvent<KelRectangleEvent>(root, AddBlock(root, 1000));
    event->SetColor(KelColor(0x00FF00));
    event->SetSize({30, 20});
}

void AddImage(KelDataRoot& root, std::int32_t number)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    track->ReserveObjectNumber(number);
    track->AddImage(MakeCorpusImage(number));
}

// The picture is added before the event that names it. The four picture events use the numbers 3,
// 4, 5 and 6, so the combined document holds their pictures without two of them sharing a number.
// A new picture event needs its own number.
void AddImageEvent(KelDataRoot& root)
{
    AddImage(root, 3);
    AddEvent<KelImageEvent>(root, AddBlock(root, 1000))->SetImageNumber(3, false);
}

void AddImageTileEvent(KelDataRoot& root)
{
    AddImage(root, 4);
    AddEvent<KelImageTileEvent>(root, AddBlock(root, 1000))->SetImageNumber(4, false);
}

void AddBitmap(KelDataRoot& root, std::int32_t number)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    track->ReserveObjectNumber(number);
    track->AddBitmap(MakeBitmap(number));
}

void AddBitmapEvent(KelDataRoot& root)
{
    AddBitmap(root, 5);
    AddEvent<KelBitmapEvent>(root, AddBlock(root, 1000))->SetBitmapNumber(5, false);
}

void AddBitmapTileEvent(KelDataRoot& root)
{
    AddBitmap(root, 6);
    AddEvent<KelBitmapTileEvent>(root, AddBlock(root, 1000))->SetBitmapNumber(6, false);
}

void AddBitmapTextEvent(KelDataRoot& root)
{
    AddEvent<KelBitmapTextEvent>(root, AddBlock(root, 1000))->SetText("Bitmap text");
}

void AddControlEvent(KelDataRoot& root)
{
    AddEvent<KelControlEvent>(root, AddBlock(root, 1000))->SetData({0x01, 0x02, 0x03, 0x04});
}

void AddAudioEvent(KelDataRoot& root)
{
    AddEvent<KelAudioEvent>(root, AddBlock(root, 1000));
}

// The backdrop is an item of the track itself, with no block around it. EventCount does not see
// it, so its table row checks GetItemCount instead.
void AddBackdropColor(KelDataRoot& root)
{
    auto* backdrop = new KelBackdropColorEvent();
    backdrop->MoveTo(2000, true);
    backdrop->SetColor(KelColor(0x0000FF));
    GraphicsTrackOf(root)->InsertItemSorted(backdrop, false);
}

// Returns nothing because a failing ASSERT leaves the function it stands in with a plain return.
// The caller then carries on with the document as far as it was built. Until release() the
// unique_ptr owns the track, so an early return frees it.
void AddMasterTrack(KelDataRoot& root)
{
    // A tempo, a packed time signature after 100 ticks and an end of sequence.
    const std::vector<std::uint8_t> sequence = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                                0x64, 0xB9, 0x03, 0x00, 0xFF, 0x2F, 0x00};
    auto track = std::make_unique<KelMasterTrack>(&root);
    ASSERT_EQ(track->SetTrackData(ChunkBody({0x00, 0x01, 0x02, 0x00}, "Mssq", sequence)), 0);
    track->SetTrackNumber(0);
    // The number goes to two places: SetTrackNumber stores it in the track, and this call takes it
    // in the root for the track's type. A negative result means it could not be claimed.
    ASSERT_GE(root.ClaimTrackNumber(kKelTrackTypeMaster, 0), 0);
    root.AddTrackTail(track.release(), false);
    // As the program leaves a document with a master track: its tempo map follows the track.
    KelDataAccessor(root).SyncTempoMap();
}

void AddAudioTrack(KelDataRoot& root)
{
    const std::vector<std::uint8_t> sequence = {0x0A, 0x01, 0x03, 0x14, 0x02, 0x05};
    auto track = std::make_unique<KelAudioTrack>(&root);
    ASSERT_EQ(track->SetTrackData(ChunkBody({0x00, 0x00, 0x80, 0x40, 0x02, 0x02}, "Atsq", sequence)), 0);
    track->SetTrackNumber(1);
    ASSERT_GE(root.ClaimTrackNumber(kKelTrackTypeAudio, 1), 0);
    root.AddTrackTail(track.release(), false);
}

void AddAacData(KelDataRoot& root)
{
    auto data = std::make_unique<KelAacData>();
    ASSERT_TRUE(data->SetData(MakeAdtsFrames(4, 4, 2, 40)));
    data->SetName("theme");
    KelAacDataListOf(root).SetAt(0, std::move(data));
    // With the score track the AAC audio plays beside (an open makes one for a document without), in
    // the form an open leaves it: the loudness normalised, the stream-audio part built.
    auto* score = dynamic_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
    ASSERT_NE(score, nullptr);
    score->SetTrackNumber(6);
    ASSERT_GE(root.ClaimTrackNumber(kKelTrackTypeScore, 6), 0);
    root.AddTrackTail(score, false);
    ASSERT_EQ(score->SetTrackData(TwoNoteScoreChunk()), 0);
    // Save(root) has finished before Load begins, so the document is replaced by what its own
    // bytes say. Pointers taken into the root earlier, score among them, must not be used after
    // this.
    ASSERT_TRUE(Load(root, Save(root)));
}

void AddFortyBitmaps(KelDataRoot& root)
{
    for (std::int32_t number = 1; number <= 40; ++number) {
        AddBitmap(root, number);
    }
}

void AddFortyImages(KelDataRoot& root)
{
    for (std::int32_t number = 1; number <= 40; ++number) {
        AddImage(root, number);
    }
}

// The list deduces one function pointer type, so each helper in it must take a root and return
// nothing. AddAacData stands last: its save and load run over what the others added, so the whole
// document takes the form a load leaves.
void AddEverything(KelDataRoot& root)
{
    for (auto add : {AddTextEvent, AddTextBlockEvent, AddRectangleEvent, AddImageEvent, AddImageTileEvent,
                     AddBitmapEvent, AddBitmapTileEvent, AddBitmapTextEvent, AddControlEvent, AddAudioEvent,
                     AddBackdropColor, AddMasterTrack, AddAudioTrack, AddAacData}) {
        add(root);
    }
}

struct CorpusDocument {
    const char* file;
    void (*add)(KelDataRoot&);
    // What a load of the file must hold.
    std::function<bool(KelDataRoot&)> holds;
};

// Without a graphics track the answer is 0, so a document that lost it fails the check for one
// event. Track entries that are not graphics blocks are passed over.
std::size_t EventCount(KelDataRoot& root, std::uint32_t type)
{
    std::size_t count = 0;
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    if (!track) {
        return 0;
    }
    for (KelTrackEntry* entry : track->GetEntries()) {
        if (auto* block = dynamic_cast<KelGraphicsBlock*>(entry)) {
            for (KelEvent* event : block->GetEvents()) {
                count += event->GetTypeCode() == type ? 1 : 0;
            }
        }
    }
    return count;
}

// Exactly one is wanted, so an event read twice fails just as a lost one does. The type is
// captured by value because the lambda outlives this call.
std::function<bool(KelDataRoot&)> HoldsEvent(std::uint32_t type)
{
    return [type](KelDataRoot& root) { return EventCount(root, type) == 1; };
}

std::function<bool(KelDataRoot&)> HoldsTrack(std::uint32_t type)
{
    return [type](KelDataRoot& root) { return root.FindTrackOfType(type) != nullptr; };
}

// Registered pictures 1 to 40.
template <class Picture>
bool HoldsEachNumber(KelDataRoot& root, Picture* (KelGraphicsTrack::*find)(std::int32_t))
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    for (std::int32_t number = 1; number <= 40; ++number) {
        // The member pointer is FindBitmap or FindImage, so both kinds share the loop. Its range
        // has to match the one in AddFortyBitmaps and AddFortyImages.
        if (!(track->*find)(number)) {
            return false;
        }
    }
    return true;
}

// The three tests below run over these rows. A new row needs its file written into the corpus
// before the tests of the committed copies can pass.
const CorpusDocument kDocuments[] = {
    {"text_event.kel", AddTextEvent, HoldsEvent(kKelTextEventType)},
    {"text_block_event.kel", AddTextBlockEvent, HoldsEvent(kKelTextBlockEventType)},
    {"rectangle_event.kel", AddRectangleEvent, HoldsEvent(kKelRectangleEventType)},
    {"image_event.kel", AddImageEvent, HoldsEvent(kKelImageEventType)},
    {"image_tile_event.kel", AddImageTileEvent, HoldsEvent(kKelImageTileEventType)},
    {"bitmap_event.kel", AddBitmapEvent, HoldsEvent(kKelTypeBitmapEvent)},
    {"bitmap_tile_event.kel", AddBitmapTileEvent, HoldsEvent(kKelTypeBitmapTileEvent)},
    {"bitmap_text_event.kel", AddBitmapTextEvent, HoldsEvent(kKelTypeBitmapTextEvent)},
    {"control_event.kel", AddControlEvent, HoldsEvent(kKelTypeControlEvent)},
    {"audio_event.kel", AddAudioEvent, HoldsEvent(kKelTypeAudioEvent)},
    {"backdrop_color.kel", AddBackdropColor,
     [](KelDataRoot& root) { return GraphicsTrackOf(root)->GetItemCount() > 0; }},
    {"master_track.kel", AddMasterTrack, HoldsTrack(kKelTrackTypeMaster)},
    {"audio_track.kel", AddAudioTrack, HoldsTrack(kKelTrackTypeAudio)},
    {"aac_data.kel", AddAacData, [](KelDataRoot& root) { return KelAacDataListOf(root).GetCount() == 1; }},
    {"forty_bitmaps.kel", AddFortyBitmaps,
     [](KelDataRoot& root) { return HoldsEachNumber(root, &KelGraphicsTrack::FindBitmap); }},
    {"forty_images.kel", AddFortyImages,
     [](KelDataRoot& root) { return HoldsEachNumber(root, &KelGraphicsTrack::FindImage); }},
    {"every_kind.kel", AddEverything,
     [](KelDataRoot& root) {
         // A sample of the kinds; the others are left to the byte comparison, where a lost event
         // changes the second save.
         return EventCount(root, kKelTextEventType) == 1 && EventCount(root, kKelTypeBitmapTextEvent) == 1 &&
                EventCount(root, kKelTypeAudioEvent) == 1 && root.FindTrackOfType(kKelTrackTypeMaster) &&
                root.FindTrackOfType(kKelTrackTypeAudio) && KelAacDataListOf(root).GetCount() == 1;
     }},
};

// Where two saves part, for a readable failure.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Given both ends, the search stops where the shorter list stops. If ten bytes are the start
    // of twelve, the text reads "sizes 10 and 12, first difference at 10". The lists are the same
    // when both run out together.
    const auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (parted.first == a.end() && parted.second == b.end()) {
        return "same bytes";
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(parted.first - a.begin());
}

std::string CorpusPath(const char* file)
{
    return std::string(VOSK_KEL_CORPUS_DIR) + "/" + file;
}

std::vector<std::uint8_t> ReadCorpusFile(const char* file)
{
    // A file that cannot be opened yields an empty vector, because the iterator of a failed stream
    // equals the end iterator at once. The test of the committed files tells a missing file by
    // that.
    std::ifstream in(CorpusPath(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KelReaderCorpus, EachDocumentSavesLoadsAndSavesTheSameBytes)
{
    // The presence of the variable counts, not its value, so 0 writes the files too. In the order
    // of definition this test runs first, and the two below then read the fresh files.
    const bool write = std::getenv("VOSK_WRITE_KEL_CORPUS") != nullptr;
    for (const CorpusDocument& document : kDocuments) {
        SCOPED_TRACE(document.file);
        // Made anew for each document, so no setting passes to the next one, and declared before
        // the roots that get its address, so it outlives them.
        BoardEnvironment environment;
        KelDataRoot root(&environment);
        MakeNewDocument(root);
        document.add(root);
        const std::vector<std::uint8_t> saved = Save(root);

        KelDataRoot loaded(&environment);
        ASSERT_TRUE(Load(loaded, saved));
        EXPECT_TRUE(document.holds(loaded));
        EXPECT_EQ(FirstDifference(Save(loaded), saved), "same bytes");
        if (write) {
            std::ofstream out(CorpusPath(document.file), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(saved.data()),
                      static_cast<std::streamsize>(saved.size()));
            ASSERT_TRUE(out.good());
        }
    }
}

TEST(KelReaderCorpus, CommittedDocumentsLoadWithWhatTheyHold)
{
    for (const CorpusDocument& document : kDocuments) {
        SCOPED_TRACE(document.file);
        const std::vector<std::uint8_t> bytes = ReadCorpusFile(document.file);
        ASSERT_FALSE(bytes.empty()) << "missing from the corpus: run with VOSK_WRITE_KEL_CORPUS=1";
        BoardEnvironment environment;
        KelDataRoot root(&environment);
        ASSERT_TRUE(Load(root, bytes));
        EXPECT_TRUE(document.holds(root));
        // Compares with the committed bytes, not with a save made in this run. A writer that
        // changes its form fails here even if the reader still takes the old files.
        EXPECT_EQ(FirstDifference(Save(root), bytes), "same bytes");
    }
}

// The same through the files a user opens and saves: the file read into the archive's own buffer, read
// in place, and written back with the atomic write.
TEST(KelReaderCorpus, CommittedDocumentsOpenAndSaveAsFilesToTheSameBytes)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vosk_kel_corpus_files";
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / "saved.kel").string();
    for (const CorpusDocument& document : kDocuments) {
        SCOPED_TRACE(document.file);
        BoardEnvironment environment;
        KelDataRoot root(&environment);
        ASSERT_TRUE(KelLoadDocumentFile(root, CorpusPath(document.file)));
        EXPECT_TRUE(document.holds(root));
        // The same name is written in each round, so from the second document on the save replaces
        // an existing file.
        ASSERT_TRUE(KelSaveDocumentFile(root, saved, false));
        EXPECT_EQ(FirstDifference(KelArchive::LoadFile(saved).GetBytes(), ReadCorpusFile(document.file)),
                  "same bytes");
    }
    std::filesystem::remove_all(folder);
}

} // namespace
