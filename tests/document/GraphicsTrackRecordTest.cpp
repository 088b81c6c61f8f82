/*
 * Checks the graphics track's own record and the data kept with it: track information, parameter
 * sets, object numbers, registered images, block names, and the changes made through dialogs.
 * Helpers build records item by item, so a test can leave items out, store values beyond the
 * limits or damage a chosen byte. The records are then read alone through a KelArchive, or within
 * a whole document through Save and Load. The dialog tests put a DialogSink in place, which
 * answers for the user and keeps what it was shown. Undo tests compare the track's values before
 * and after each step.
 */
#include "GraphicsDocumentSupport.h"
#include "TestImages.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDocumentHost.h"
#include "core/KelRectSubObject.h"
#include "core/KelTaggedRecord.h"
#include "core/KelUndoScope.h"
#include "core/KelViewHint.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelImageData.h"
#include "graphics/KelTrackInfoCodes.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <functional>

namespace {

std::vector<std::uint8_t> SmallPng()
{
    // A picture that really decodes is needed, as a registered image that does not is left out on
    // loading. Three samples for each of 4 by 2 pixels make 24 bytes.
    TestPng png;
    png.width = 4;
    png.height = 2;
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.rows.assign(4 * 2 * 3, 0x80);
    return EncodePng(png);
}

// An "IMGD" record as the program writes it: type, number, file bytes, name.
std::vector<std::uint8_t> ImageRecord(std::int32_t number, const std::vector<std::uint8_t>& file,
                                      std::int32_t type = KelImageData::kTypePng)
{
    KelArchive archive;
    KelWriteRecordHeader(archive, "IMGD", 4);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(type));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(number));
    KelWriteItemBytes(archive, 2, file);
    // The name item holds a length word of 4 bytes and then 3 characters, so its size is 7 and
    // there is no terminating zero.
    KelWriteItemHeader(archive, 3, 4 + 3);
    archive.WriteU32(3);
    archive.Write("pic", 3);
    return archive.GetBytes();
}

std::unique_ptr<KelImageData> MakeImage(std::int32_t number)
{
    // The image is filled by reading a record, the same way as in a load, so every test image also
    // passes through the reader.
    auto image = std::make_unique<KelImageData>();
    KelArchive record(ImageRecord(number, SmallPng()));
    image->Read(record);
    return image;
}

std::vector<std::uint8_t> TrackBytes(const KelGraphicsTrack& track)
{
    KelArchive archive;
    track.Write(archive);
    return archive.GetBytes();
}

// A "TINF" record of just the items given as {id, first value, second value} (the second for the size
// pairs 7 and 9).
std::vector<std::uint8_t> TrackInfoRecord(std::initializer_list<std::array<std::int32_t, 3>> items)
{
    KelArchive archive;
    KelWriteRecordHeader(archive, "TINF", static_cast<std::uint32_t>(items.size()));
    for (const auto& [id, first, second] : items) {
        // Items 7 and 9 carry a width and a height in 8 bytes. Other items carry one value in 4
        // bytes, and the third number given for them is ignored: {3, 2, 0} writes just the 2.
        const bool pair = id == 7 || id == 9;
        KelWriteItemHeader(archive, static_cast<std::uint32_t>(id), pair ? 8 : 4);
        archive.WriteI32(first);
        if (pair) {
            archive.WriteI32(second);
        }
    }
    return archive.GetBytes();
}

TEST(GraphicsTrackRecord, NewTrackWritesItsDefaultsAndReadsThemBack)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    ASSERT_NE(track, nullptr);
    const std::vector<std::uint8_t> bytes = Save(root);
    const std::size_t record = GraphicsTrackRecordOffset(bytes);
    ASSERT_NE(record, std::string::npos);
    // The base track's record lies directly in front of the graphics record. Going back by its
    // archive size must land on its tag, which also proves that the size is right.
    EXPECT_EQ(
        std::string(bytes.begin() + static_cast<std::ptrdiff_t>(record - track->KelTrack::GetArchiveSize()),
                    bytes.begin() +
                        static_cast<std::ptrdiff_t>(record - track->KelTrack::GetArchiveSize() + 4)),
        "TRCK");
    // A new track writes all nine items, even the empty lists and the zero delay; the shorter form
    // further down has eight.
    EXPECT_EQ(U32At(bytes, record + 4), 9u);
    const std::uint32_t expected[] = {0, 0, 35, 0, 24}; // format, player, character code, colour, timebase
    for (std::uint32_t id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        const std::size_t item = GraphicsTrackItemOffset(bytes, id);
        // The offset helper answers 0 for an item that is not there, and reading at that offset
        // would compare bytes of the file's beginning.
        ASSERT_NE(item, 0u);
        EXPECT_EQ(U32At(bytes, item + 4), 4u);
        EXPECT_EQ(U32At(bytes, item + 8), expected[id]);
    }
    const std::size_t info = GraphicsTrackItemOffset(bytes, 5);
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(info + 8),
                          bytes.begin() + static_cast<std::ptrdiff_t>(info + 12)),
              "TINF");
    // Items 6 and 7 are the lists of images and bitmaps, each just a count of 0 here, and item 8
    // is the start delay. All three are therefore 4 bytes holding zero.
    for (std::uint32_t id : {6u, 7u, 8u}) {
        SCOPED_TRACE(id);
        const std::size_t item = GraphicsTrackItemOffset(bytes, id);
        ASSERT_NE(item, 0u);
        EXPECT_EQ(U32At(bytes, item + 4), 4u);
        EXPECT_EQ(U32At(bytes, item + 8), 0u);
    }

    // Every field comes back; the start delay only where the variant keeps it.
    KelGraphicsTrackInfo info2 = track->GetTrackInfo();
    // None of these values is a default, so a field that the reader skips shows up as a difference
    // in the comparison of the whole structure below.
    info2.formatType = 3;
    info2.colorType = 2;
    info2.timebaseCode = 17;
    info2.areaWidth = 300;
    info2.displayHeight = 200;
    info2.paramSets[5].name = "Title";
    info2.paramSets[5].fontSize = 16;
    track->SetTrackInfo(info2);
    track->SetStartDelay(700);
    // The second form leaves out item 8. It has 8 items instead of 9, and the delay of 700 comes
    // back as 0 while all the track information stays equal.
    for (const bool ver2 : {false, true}) {
        SCOPED_TRACE(ver2);
        const std::vector<std::uint8_t> saved = Save(root, ver2);
        EXPECT_EQ(saved.size(), root.GetFileSize(ver2));
        EXPECT_EQ(U32At(saved, GraphicsTrackRecordOffset(saved) + 4), ver2 ? 8u : 9u);
        EXPECT_EQ(GraphicsTrackItemOffset(saved, 8) != 0, !ver2);
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, saved));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetTrackInfo(), track->GetTrackInfo());
        EXPECT_EQ(read->GetStartDelay(), ver2 ? 0 : 700);
    }
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(GraphicsTrackRecord, WrongTagShows25010AndEndsTheLoad)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    std::vector<std::uint8_t> bytes = TrackBytes(*GraphicsTrackOf(root));
    const std::size_t record = GraphicsTrackRecordOffset(bytes);
    ASSERT_NE(record, std::string::npos);
    // Only the last letter of the tag changes; the rest of the record stays valid, so the tag
    // alone has to cause the failure.
    bytes[record + 3] = 'X';
    KelGraphicsTrack read(&root);
    KelArchive archive(bytes);
    // The helper shows the message belonging to the failure and then lets the exception through.
    // Callers still have to handle it, and the message appears once.
    EXPECT_THROW(KelReadShowingReport(archive, [&] { read.Read(archive); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});

    // A wrong "TINF" tag answers false after the same message.
    messages.Clear();
    // A record without items is enough here, because the tag is checked before anything else is
    // read.
    std::vector<std::uint8_t> info = TrackInfoRecord({});
    info[0] = 'X';
    KelArchive infoArchive(info);
    EXPECT_FALSE(KelReadShowingReport(infoArchive, [&] { return read.ReadTrackInfo(infoArchive); }));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(GraphicsTrackRecord, TrackInformationClampsItsSizes)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelGraphicsTrack track(&root);
    // Each side is limited by itself. Zero and below become 120, while values above 800 in width
    // or 480 in height are cut to that limit: 1000 by 600 gives 800 by 480. The limits themselves
    // and the smallest size, 1 by 1, pass unchanged.
    const struct {
        std::int32_t width, height, clampedWidth, clampedHeight;
    } cases[] = {
        {0, -5, 120, 120}, {1000, 600, 800, 480}, {800, 480, 800, 480}, {1, 1, 1, 1}, {-1, 0, 120, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The same pair goes in as the area size, item 7, and as the display size, item 9, so both
        // are held to one rule.
        KelArchive archive(TrackInfoRecord({{7, c.width, c.height}, {9, c.width, c.height}}));
        ASSERT_TRUE(track.ReadTrackInfo(archive));
        EXPECT_EQ(track.GetAreaSize(), (KelSize{c.clampedWidth, c.clampedHeight}));
        EXPECT_EQ(track.GetDisplaySize(), (KelSize{c.clampedWidth, c.clampedHeight}));
    }
    // Sizes the record leaves out become 120 by 120.
    KelArchive none(TrackInfoRecord({{3, 2, 0}}));
    ASSERT_TRUE(track.ReadTrackInfo(none));
    EXPECT_EQ(track.GetAreaSize(), (KelSize{120, 120}));
    EXPECT_EQ(track.GetTimebase(), 2);
}

TEST(GraphicsTrackRecord, CharacterCodeFollowsTheEdition)
{
    // A code that the edition does not take is replaced by that edition's default, as 35 is by 2
    // in the Korean one. The Pellinor edition takes two codes: 35 and 128 stay, and 0 becomes 128.
    const struct {
        std::int32_t edition, stored, read;
    } cases[] = {
        {kKelEditionGeneric, 2, 35},   {kKelEditionChinese, 0, 35},     {kKelEditionArvo, 35, 0},
        {kKelEditionZandrel, 128, 0},  {kKelEditionKorean, 35, 2},      {kKelEditionPellinor, 0, 128},
        {kKelEditionPellinor, 35, 35}, {kKelEditionPellinor, 128, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << ": " << c.stored);
        // The edition has to be in force before the record is read, since reading is where the
        // code is replaced.
        KelEditionScope edition(c.edition);
        KelDataRoot root;
        KelGraphicsTrack track(&root);
        KelArchive archive(TrackInfoRecord({{2, c.stored, 0}}));
        ASSERT_TRUE(track.ReadTrackInfo(archive));
        EXPECT_EQ(track.GetCharacterCode(), c.read);
    }
}

TEST(GraphicsTrackRecord, ParameterSetsStartAsDefaultAndUnknownAndAreLookedUpByNumber)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    KelGraphicsTrack& track = *GraphicsTrackOf(root);
    const KelParamSets& sets = track.GetTrackInfo().paramSets;
    EXPECT_EQ(sets[0].name, "Default");
    EXPECT_EQ(sets[0].number, 0);
    for (int i = 1; i < kKelParamSetCount; ++i) {
        EXPECT_EQ(sets[static_cast<std::size_t>(i)].name, "Unknown");
        // Set 0 has number 0 and the others follow from 64 on: set 1 is number 64 and set 64, the
        // last, is number 127.
        EXPECT_EQ(sets[static_cast<std::size_t>(i)].number, 63 + i);
    }
    // Numbers from 64 to 127 find the set at number minus 63, so 127 gives 64. Everything below
    // and above falls back to set 0, and no number can lead outside the array.
    const struct {
        int number, set;
    } lookups[] = {{0, 0}, {62, 0}, {63, 0}, {64, 1}, {127, 64}, {128, 0}, {255, 0}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.number);
        KelParamType set;
        track.GetParamType(static_cast<std::uint8_t>(l.number), set);
        EXPECT_EQ(set.number, sets[static_cast<std::size_t>(l.set)].number);
        EXPECT_EQ(KelParamSetIndex(static_cast<std::uint8_t>(l.number)), l.set);
    }
    // Uses count only for 63..127 and never below 0.
    EXPECT_EQ(track.ReleaseParameterUse(70), 0);
    EXPECT_EQ(track.AddParameterUse(70), 1);
    // Numbers outside the counted range are accepted and answer 0 without being counted anywhere,
    // so callers need not check first.
    EXPECT_EQ(track.AddParameterUse(62), 0);
    EXPECT_EQ(track.AddParameterUse(200), 0);
    EXPECT_EQ(track.ReleaseParameterUse(70), 0);
    EXPECT_EQ(track.ReleaseParameterUse(70), 0);
    EXPECT_EQ(UseCountOf(track, 0), 0);
}

TEST(GraphicsTrackRecord, ParameterSetRecordKeepsWhatItLeavesOut)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelParamSets sets{};
    KelResetParamSets(sets, nullptr);
    // The record below has no font size, so 20 must stay. It does have a use count, 42, which must
    // not replace the 9.
    sets[3].fontSize = 20;
    sets[3].useCount = 9;
    // 66 sets of only a number and a name (and a use count, which is not taken): the 66th is dropped.
    KelArchive archive;
    archive.WriteTag("PRMS");
    archive.WriteU32(66);
    for (int i = 0; i < 66; ++i) {
        // Each set begins with its own item count and has no tag; only the whole list is tagged.
        archive.WriteU32(3);
        KelWriteItemU8(archive, 0, static_cast<std::uint8_t>(i));
        KelWriteItemString(archive, 1, "S" + std::to_string(i));
        KelWriteItemU32(archive, 15, 42);
    }
    // A marker behind the list. Reading it next proves that the 66th set was dropped but its bytes
    // were still consumed; otherwise whatever follows the list in a file would be read from the
    // wrong place.
    archive.WriteU32(0xABCD);
    KelArchive in(archive.GetBytes());
    ASSERT_TRUE(KelReadParamSets(in, sets, nullptr));
    EXPECT_EQ(in.ReadU32(), 0xABCDu);
    EXPECT_EQ(sets[3].name, "S3");
    // The stored number replaces the one from the reset: set 3 had 66 and now has 3.
    EXPECT_EQ(sets[3].number, 3);
    EXPECT_EQ(sets[3].fontSize, 20);
    EXPECT_EQ(sets[3].useCount, 9);
    // Index 64 is the last set there is room for.
    EXPECT_EQ(sets[64].name, "S64");

    // A wrong tag has to be noticed before any set is touched, so the caller keeps its old sets
    // when reading answers false.
    const KelParamSets before = sets;
    std::vector<std::uint8_t> wrong = archive.GetBytes();
    wrong[0] = 'X';
    KelArchive bad(wrong);
    EXPECT_FALSE(KelReadShowingReport(bad, [&] { return KelReadParamSets(bad, sets, nullptr); }));
    EXPECT_EQ(sets, before);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});

    // The writer's size is what it writes.
    KelArchive out;
    KelWriteParamSets(out, sets);
    EXPECT_EQ(out.GetLength(), KelGetParamSetsSize(sets));
}

TEST(GraphicsTrackRecord, ObjectNumbersRunOutAndComeBack)
{
    KelDataRoot root;
    KelGraphicsTrack track(&root);
    // Numbers are given out in rising order from 0, and each of the 256 is used once before the
    // supply runs out with -1.
    for (int expected = 0; expected < 256; ++expected) {
        ASSERT_EQ(track.AllocObjectNumber(), expected);
    }
    EXPECT_EQ(track.AllocObjectNumber(), -1);
    // With every other number taken, the next allocation has no choice but the 17 just released.
    EXPECT_EQ(track.ReleaseObjectNumber(17), 17);
    EXPECT_FALSE(track.IsObjectNumberUsed(17));
    EXPECT_EQ(track.AllocObjectNumber(), 17);
    // One step beyond each end. Such numbers can be passed without harm: they are never reserved
    // or in use, and releasing one hands back the argument as it came.
    for (const int outside : {-1, 256}) {
        EXPECT_FALSE(track.ReserveObjectNumber(outside));
        EXPECT_FALSE(track.IsObjectNumberUsed(outside));
        EXPECT_EQ(track.ReleaseObjectNumber(outside), outside);
    }
    // All numbers are taken at this point, so reserving 3 is refused. It works once 3 has been
    // released, which shows that the answer tells whether the caller got the number.
    EXPECT_FALSE(track.ReserveObjectNumber(3));
    track.ReleaseObjectNumber(3);
    EXPECT_TRUE(track.ReserveObjectNumber(3));
}

TEST(GraphicsTrackRecord, RegisteredImageListFindsRemovesAndDeletes)
{
    KelDataRoot root;
    KelGraphicsTrack track(&root);
    EXPECT_EQ(track.GetFirstImagePosition(), kKelNoPosition);
    KelImageData* first = track.AddImage(MakeImage(4));
    // Two images may share a number; the list does not refuse the second. Searching by number
    // finds the earlier one, so the order of adding matters, and only the search by pointer can
    // tell the two apart.
    KelImageData* second = track.AddImage(MakeImage(4));
    KelImageData* third = track.AddImage(MakeImage(9));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(track.GetFirstImagePosition(), 0);
    EXPECT_EQ(track.FindImage(4), first);
    EXPECT_EQ(track.FindImagePosition(9), 2);
    EXPECT_EQ(track.FindImageListPosition(second), 1);
    EXPECT_EQ(track.FindImageListPosition(nullptr), kKelNoPosition);
    EXPECT_TRUE(track.HasRegisteredImage(9));
    EXPECT_FALSE(track.HasRegisteredImage(5));

    // Removing hands ownership to the caller, while DeleteImage destroys the object itself. The
    // later image with the same number moves up and is the next one found.
    std::unique_ptr<KelImageData> removed = track.RemoveImageByNumber(4);
    EXPECT_EQ(removed.get(), first);
    EXPECT_EQ(track.FindImage(4), second);
    EXPECT_EQ(track.RemoveImageByNumber(77), nullptr);
    EXPECT_TRUE(track.DeleteImage(4));
    // The second image with number 4 was the last, so there is nothing left to delete and the
    // answer is false.
    EXPECT_FALSE(track.DeleteImage(4));
    EXPECT_TRUE(track.DeleteImageObject(third));
    EXPECT_EQ(track.GetImageList().size(), 0u);
    // An object that is not in the list passes to the call and is deleted all the same.
    EXPECT_TRUE(track.DeleteImageObject(removed.release()));
    EXPECT_FALSE(track.DeleteImageObject(nullptr));
}

TEST(GraphicsTrackRecord, RegisteredImagesLoadByTheirRulesAndABrokenOneIsLeftOut)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // 300 lies outside 0 to 255. It is written with the others but dropped on loading, so the list
    // comes back as 3 and 4 in their old order.
    for (const std::int32_t number : {3, 300, 4}) {
        ASSERT_NE(track->AddImage(MakeImage(number)), nullptr);
    }
    const std::vector<std::uint8_t> bytes = Save(root);
    EXPECT_EQ(bytes.size(), root.GetFileSize(false));
    {
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, bytes));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        ASSERT_EQ(read->GetImageList().size(), 2u);
        EXPECT_EQ(read->GetImageList()[0]->GetNumber(), 3);
        EXPECT_EQ(read->GetImageList()[1]->GetNumber(), 4);
        EXPECT_EQ(read->FindImage(3)->GetFileBytes(), track->FindImage(3)->GetFileBytes());
        EXPECT_EQ(read->FindImage(4)->GetFileName(), "pic");
        EXPECT_TRUE(read->IsObjectNumberUsed(3));
        EXPECT_TRUE(read->IsObjectNumberUsed(4));
        // Number 5 belongs to the bitmap of the document. Reserving the image numbers must not
        // clear it.
        EXPECT_TRUE(read->IsObjectNumberUsed(5));
        // 300 cut to one byte would be 44. This number staying free shows that the range is
        // checked on the full value before anything is reserved.
        EXPECT_FALSE(read->IsObjectNumberUsed(44));
        EXPECT_TRUE(messages.Ids().empty());
    }

    const std::size_t item = GraphicsTrackItemOffset(bytes, 6);
    ASSERT_NE(item, 0u);
    // The first record starts behind the item's id, size and image count, 4 bytes each.
    const std::size_t firstRecord = item + 12;
    ASSERT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(firstRecord),
                          bytes.begin() + static_cast<std::ptrdiff_t>(firstRecord + 4)),
              "IMGD");
    // The first image's picture no longer decodes: it alone is left out.
    std::vector<std::uint8_t> undecodable = bytes;
    // From the tag it is 40 bytes to the file data: 8 for tag and count, 12 each for the type and
    // number items, and 8 for the header of the data item.
    const std::size_t fileBytes = firstRecord + 8 + 12 + 12 + 8;
    // The second byte of a PNG signature is the letter P. Finding it confirms the offset, and
    // changing it makes the picture unreadable while the record's structure stays whole.
    ASSERT_EQ(undecodable[fileBytes + 1], 'P');
    undecodable[fileBytes + 1] = 'X';
    {
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, undecodable));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        ASSERT_EQ(read->GetImageList().size(), 1u);
        EXPECT_EQ(read->GetImageList()[0]->GetNumber(), 4);
        // An image that is left out must not keep its number, or 3 would be lost to new objects.
        EXPECT_FALSE(read->IsObjectNumberUsed(3));
        // The bitmap list comes after the images. Finding bitmap 5 shows that reading went on at
        // the right place behind the broken picture.
        EXPECT_NE(read->FindBitmap(5), nullptr);
        EXPECT_EQ(read->GetEntryCount(), 1);
        EXPECT_EQ(messages.Messages().size(), 1u);
    }
    // A record that cannot be found where the next should begin: the rest of the list is left out with
    // one message, and the rest of the document loads.
    messages.Clear();
    std::vector<std::uint8_t> lost = bytes;
    // Now the record's tag is damaged rather than the picture. The end of this record is no longer
    // known, so the later images, good as they are, are given up too.
    lost[firstRecord] = 'X';
    {
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, lost));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        EXPECT_TRUE(read->GetImageList().empty());
        EXPECT_NE(read->FindBitmap(5), nullptr);
        EXPECT_EQ(read->GetItemCount(), 1);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    }
}

TEST(GraphicsTrackRecord, BlocksAreNamedFromTheCounterAndSizedByTheOrigin)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    KelRectSubObject origin = KelContentsInfoOf(root).originDesignation;
    // The block takes the size of this rectangle but not its place: 110 minus 10 is 100 wide, 70
    // minus 20 is 50 high, and the area starts at 0, 0.
    origin.left = 10;
    origin.top = 20;
    origin.right = 110;
    origin.bottom = 70;
    KelContentsInfoOf(root).originDesignation = origin;
    const std::uint32_t counter = root.GetBlockCounter();
    // Each block made with a root uses up one counter value, so the two names differ by one and
    // the counter ends two higher.
    KelGraphicsBlock first(&root, track, 0, 3000);
    KelGraphicsBlock second(&root, track, 0, 3000);
    EXPECT_EQ(first.GetName(), "Block" + std::to_string(counter));
    EXPECT_EQ(second.GetName(), "Block" + std::to_string(counter + 1));
    EXPECT_EQ(root.GetBlockCounter(), counter + 2);
    EXPECT_EQ(first.GetArea(), (KelBlockArea{0, 0, 100, 50}));
    // A copy takes the name and does not count.
    KelGraphicsBlock copy(first);
    EXPECT_EQ(copy.GetName(), first.GetName());
    EXPECT_EQ(root.GetBlockCounter(), counter + 2);

    // Without a root there is no counter and no origin to ask. The name stays bare and the area
    // takes its fixed size of 96 by 104.
    KelGraphicsBlock alone(nullptr, nullptr, 0, 3000);
    EXPECT_EQ(alone.GetName(), "Block");
    EXPECT_EQ(alone.GetArea(), (KelBlockArea{0, 0, 96, 104}));
}

// Stands in for the open document. It collects the code of each view hint in order and keeps the
// last modified flag, so a test can see what an edit announced.
class RecordingDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint& hint) override { codes.push_back(hint.GetCode()); }
    void SetModifiedFlag(bool on) override { modified = on; }
    std::vector<std::uint32_t> codes;
    bool modified = false;
};

// A sink whose dialogs answer as the test says.
class DialogSink : public KelGraphicsEditSink {
public:
    // The sink registers itself, so tests only have to declare one; the track and the operator
    // find it without being given it. The overlay member is already built when this body runs.
    DialogSink() { m_registry->SetGraphicsEditSink(this); }
    bool EditEvent(KelEvent&, KelWindowRef, KelBlock*, int) override { return false; }
    bool EditBackdropColor(KelBackdropColorEvent&, KelWindowRef, KelTrack*) override { return false; }
    bool ShowMoveDialog(KelWindowRef, KelMoveDialogValues&) override { return false; }
    bool OpenBlockEditor(KelBlock&, KelDocumentHost*) override { return false; }
    bool ChooseBackdropColor(KelWindowRef, std::uint8_t& rgb332) override
    {
        // The colour is one byte with three bits for red, three for green and two for blue, so
        // 0xE0 is full red alone.
        rgb332 = colour;
        return true;
    }
    bool EditTrackInformation(KelGraphicsTrack&, KelTrackInfoChoices& choices) override
    {
        // The choices are kept before the answer can change them, so shown holds what the dialog
        // was opened with.
        shown = choices;
        if (answer) {
            answer(choices);
        }
        // An empty function stands for Cancel: nothing is changed and the result is false. With a
        // function set, the dialog counts as confirmed.
        return static_cast<bool>(answer);
    }
    void RegisterObjects(KelGraphicsTrack& track) override { registered = &track; }

    std::uint8_t colour = 0xE0; // red
    KelTrackInfoChoices shown;
    std::function<void(KelTrackInfoChoices&)> answer;
    KelGraphicsTrack* registered = nullptr;

private:
    KelRegistryOverlay m_registry;
};

TEST(GraphicsTrackRecord, DefaultBackdropColourIsOneUndoableStep)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    RecordingDocument document;
    root.SetDocument(&document);
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    const KelColor white(0xFFFFFF);
    ASSERT_EQ(track->GetDefaultBackdropColor(), white);

    // Through the colour sheet at a time before any entry: the track's own colour changes.
    DialogSink sink;
    // Making the document sends hints too. Clearing them leaves only those caused by the colour
    // change.
    document.codes.clear();
    EXPECT_TRUE(KelGraphicsEventOperator(*track, nullptr).ModifyBackdropColor(nullptr, 500));
    const KelColor red(Rgb332ToColor(sink.colour));
    EXPECT_EQ(track->GetDefaultBackdropColor(), red);
    // Guards the test itself: if the chosen colour were white, the checks around Undo and Redo
    // would pass without any change.
    EXPECT_NE(red, white);
    EXPECT_NE(std::find(document.codes.begin(), document.codes.end(), kKelHintTrackChanged),
              document.codes.end());
    EXPECT_TRUE(document.modified);
    root.Undo();
    EXPECT_EQ(track->GetDefaultBackdropColor(), white);
    root.Redo();
    EXPECT_EQ(track->GetDefaultBackdropColor(), red);
}

TEST(GraphicsTrackRecord, TrackInformationDialogAppliesItsChoicesAndCannotBeUndone)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    auto* backdrop = dynamic_cast<KelBackdropColorEvent*>(track->GetFirstItem());
    ASSERT_NE(backdrop, nullptr);
    // 1234 is chosen to fall between the steps of the timebase set further down, so that a later
    // adjustment can be seen.
    backdrop->MoveTo(1234, true);
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    info.timebaseCode = 0;
    info.characterCode = 0;
    track->SetTrackInfo(info);
    {
        // This step exists so that the undo stack holds something. The test then shows that Cancel
        // leaves it there and that applying the dialog empties it.
        KelUndoScope step(root, 25028);
        track->SetDefaultBackdropColor(KelColor(0x00FF00), true);
    }
    ASSERT_TRUE(root.HasGroups(kKelUndoStack));

    DialogSink sink;
    // Cancel changes nothing; the dialog was shown the stored choices with the use counts at 0.
    const std::vector<std::uint8_t> before = Save(root);
    track->ShowInformation();
    // The dialog works with positions in its lists of choices, not with the stored codes; the
    // helpers used below turn a code into such a position.
    EXPECT_EQ(sink.shown.timebase, 0);
    EXPECT_EQ(sink.shown.characterCode, 0);
    // Set 7 is number 70, which the event in the document uses once. The dialog gets its copy with
    // 0 while the track keeps the 1.
    EXPECT_EQ(sink.shown.paramSets[7].useCount, 0);
    EXPECT_EQ(UseCountOf(*track, 70), 1);
    EXPECT_EQ(Save(root), before);
    EXPECT_TRUE(root.HasGroups(kKelUndoStack));

    sink.answer = [](KelTrackInfoChoices& choices) {
        choices.timebase = KelTimebaseIndexOfCode(24);
        choices.characterCode = KelCharCodeIndexOfCode(2);
        choices.formatType = 1;
        choices.paramSets[7].name = "Caption";
    };
    track->EditProperties();
    EXPECT_EQ(track->GetTimebase(), 24);
    EXPECT_EQ(track->GetCharacterCode(), 2);
    EXPECT_EQ(track->GetTrackInfo().formatType, 1);
    EXPECT_EQ(track->GetTrackInfo().paramSets[7].name, "Caption");
    // The sets that come back from the dialog carry use counts of 0. The track must not take these
    // over, or it would lose the use by the existing event.
    EXPECT_EQ(UseCountOf(*track, 70), 1);
    // Changing the timebase also moves existing entries to its steps, here from 1234 to 1200.
    EXPECT_EQ(backdrop->GetTime(), 1200u);
    // Both stacks are emptied, so the earlier colour change can no longer be undone either. Its
    // step was recorded under the old timebase.
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    EXPECT_FALSE(root.HasGroups(kKelRedoStack));

    // A code that no choice stands for shows the edition's default instead.
    KelEditionScope pellinor(kKelEditionPellinor);
    info = track->GetTrackInfo();
    info.characterCode = 99;
    track->SetTrackInfo(info);
    sink.answer = nullptr;
    track->EditProperties();
    EXPECT_EQ(sink.shown.characterCode, KelCharCodeIndexOfCode(128));
    // The default is only put into the dialog's choices. As the dialog is cancelled, the unknown
    // code 99 stays stored.
    EXPECT_EQ(track->GetCharacterCode(), 99);

    track->RegisterObjects();
    EXPECT_EQ(sink.registered, track);
}

TEST(GraphicsTrackRecord, CopyFromTakesEverythingButTheStartDelay)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelGraphicsTrack source(&root);
    KelGraphicsTrackInfo info = source.GetTrackInfo();
    info.timebaseCode = 3;
    info.paramSets[2].name = "Copied";
    source.SetTrackInfo(info);
    source.ReserveObjectNumber(12);
    source.SetStartDelay(900);
    source.AddImage(MakeImage(12));

    KelGraphicsTrack target(&root);
    // CopyCodes takes the track information and the used numbers but leaves the target's delay at
    // 0. Clone, further down, takes the delay of 900 as well.
    target.CopyCodes(source);
    EXPECT_EQ(target.GetTrackInfo(), source.GetTrackInfo());
    EXPECT_TRUE(target.IsObjectNumberUsed(12));
    EXPECT_EQ(target.GetStartDelay(), 0);
    EXPECT_TRUE(target.GetImageList().empty());

    const std::unique_ptr<KelTrack> clone = source.Clone();
    const auto* copy = dynamic_cast<const KelGraphicsTrack*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStartDelay(), 900);
    // Neither way copies the images, yet number 12 stays marked as used in both. A copy can thus
    // hold a number for which it has no image.
    EXPECT_TRUE(copy->GetImageList().empty());
    EXPECT_TRUE(copy->IsObjectNumberUsed(12));
}

} // namespace
