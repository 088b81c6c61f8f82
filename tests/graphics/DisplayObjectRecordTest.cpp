/*
 * Pins down the byte layout of a stored display object and how it is read back. WriteObject turns
 * an event into bytes, some tests patch those bytes by hand or through WithSubRecord, and a second
 * event reads them from a KelArchive. Settings then compares the two events, or single getters are
 * checked. The offsets used here assume an event written with empty move and wipe lists, so a
 * change to the record's layout shifts the constants in several tests at once.
 */
#include "GfxTestObjects.h"

#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kCdoeStart = 62; // behind "EVNT" and "GEVT"

// Every setting of a display object, for comparing two field by field.
struct Settings {
    // Collects everything through the getters, so a setting without a line here is not compared by
    // the round trip test.
    explicit Settings(const KelDisplayObject& e)
    {
        e.GetDisplayRecord(display);
        e.GetWipeRecord(wipe);
        e.GetWipeSequenceRecord(wipeSequence);
        e.GetFadeRecord(fade);
        e.GetMoveRecord(move);
        e.GetBannerRecord(banner);
        e.GetBlinkRecord(blink);
        e.GetColorBlinkRecord(colorBlink);
        parameter = e.GetParameter();
        resizable = e.IsResizable();
        movePath = e.IsMovePathShown();
        type = e.GetTypeCode();
        times = {e.GetDisplayTime(), e.GetLifetime()};
        positions = {e.GetTimeEditPos(), e.GetTrackViewRow()};
    }
    // The defaulted comparison covers each member declared below, so a new one joins in by itself
    // once the constructor fills it.
    bool operator==(const Settings&) const = default;

    KelDisplayRecord display;
    KelWipeRecord wipe;
    KelWipeSequenceRecord wipeSequence;
    KelFadeRecord fade;
    KelMoveRecord move;
    KelBannerRecord banner;
    KelBlinkRecord blink;
    KelColorBlinkRecord colorBlink;
    std::uint8_t parameter;
    bool resizable;
    bool movePath;
    std::uint32_t type;
    std::pair<std::uint32_t, std::uint32_t> times;
    std::pair<std::int32_t, std::int32_t> positions;
};

// Neighbouring fields mostly get different values, so that two fields swapped between writing and
// reading show up as a difference. Coordinate flags 6 mean symmetrical X and layout Y, and y = 77
// lies within the layout range of 0 to 127.
void FillEverything(StandInEvent& e)
{
    KelDisplayRecord display;
    display.coordinateFlags = 6;
    display.x = -20;
    display.y = 77;
    display.textColor = KelColor(0x102030);
    display.backdropColor = KelColor(0x405060);
    display.thirdColor = KelColor(0x708090);
    display.transparent = 1;
    display.transparentColor = KelColor(0xA0B0C0);
    display.plane = 16;
    e.SetDisplayRecord(display);
    e.SetWipeRecord({1, 1500, KelColor(0x0000FF), KelColor(0x00FF00), KelColor(0xFF0000)});
    e.SetWipeSequenceRecord({1, {100, 200, 300}});
    e.SetFadeRecord({1, 2, 900, 3, 800});
    e.SetMoveRecord({5, {{0, 1, 2, 1000}, {9, -3, 4, 2000}}});
    e.SetBannerRecord({1, 13, 32, 4, 5, 60, 700});
    e.SetBlinkRecord({1, 11, 22, 33});
    e.SetColorBlinkRecord({1, 44, 55, 66});
    e.SetParameter(70);
    e.MakeResizable(true);
    e.ShowMovePath(false);
    e.SetTimeEditPos(50, false);
    e.SetTrackViewRow(3, false);
    e.SetDisplayTime(1234, false, nullptr);
    e.SetLifetime(4321);
}

// An item is a four-byte number, a four-byte size and the payload. The head is 29 bytes: tag and
// item count take 8, the one-byte parameter item 8 + 1, and the following 32-bit item 8 + 4.
TEST(DisplayObjectRecord, EmptyListsGiveFiveHundredNinetyFiveBytes)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    const std::vector<std::uint8_t> bytes = WriteObject(event);
    EXPECT_EQ(bytes.size(), kCdoeStart + 595);
    EXPECT_EQ(event.GetArchiveSize(), bytes.size());
    const std::vector<std::uint8_t> head(bytes.begin() + kCdoeStart, bytes.begin() + kCdoeStart + 29);
    EXPECT_EQ(head, Bytes().Tag("CDOE").U32(5).U32(0).U32(1).U8(64).Item32(1, 0).data);
}

// A move entry takes four 32-bit fields and a wipe time one, so two moves add 2 * 16 = 32 bytes
// and three times add 3 * 4 = 12. Item 2 holds the moves and grows from 506 to 538; item 3 holds
// the wipe times and grows from 32 to 44.
TEST(DisplayObjectRecord, ListItemsGrowWithTheirEntries)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    event.SetMoveRecord({0, {{0, 1, 1, 1}, {0, 2, 2, 2}}});
    event.SetWipeSequenceRecord({1, {10, 20, 30}});
    const std::vector<std::uint8_t> bytes = WriteObject(event);
    EXPECT_EQ(event.GetArchiveSize(), 62u + 595 + 32 + 12);
    ASSERT_EQ(bytes.size(), event.GetArchiveSize());
    const std::size_t item2 = kCdoeStart + 29;
    EXPECT_EQ(ReadU32At(bytes, item2), 2u);
    EXPECT_EQ(ReadU32At(bytes, item2 + 4), 538u);
    // The next item starts behind item 2's number and size, 8 bytes together, and its 538 bytes of
    // payload.
    const std::size_t item3 = item2 + 8 + 538;
    EXPECT_EQ(ReadU32At(bytes, item3), 3u);
    EXPECT_EQ(ReadU32At(bytes, item3 + 4), 44u);
}

TEST(DisplayObjectRecord, RoundTripsEveryField)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        GfxRoot root;
        StandInEvent event(&root, nullptr, 0x40010);
        if (filled) {
            FillEverything(event);
        }
        KelArchive archive(WriteObject(event));
        // The type code starts as 0 here, so a match with 0x40010 proves that it came from the
        // archive.
        StandInEvent read(&root, nullptr, 0);
        // This leftover entry must vanish on reading. The unfilled pass shows it best, because the
        // stored move list is empty there and appending would leave one entry.
        read.AddMoveStep(std::make_unique<KelMoveEntry>());
        read.Read(archive);
        EXPECT_EQ(archive.GetBytesLeft(), 0u);
        EXPECT_TRUE(Settings(read) == Settings(event));
    }
}

// A display object's records with one sub-record replaced.
std::vector<std::uint8_t> WithSubRecord(const char (&tag)[5], const std::vector<std::uint8_t>& replacement)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    std::vector<std::uint8_t> bytes = WriteObject(event);
    const std::string wanted(tag, 4);
    // Searches byte by byte, since the tag's position depends on the records before it, and
    // replaces the first match only.
    for (std::size_t at = kCdoeStart; at + 8 <= bytes.size(); ++at) {
        if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == wanted) {
            std::size_t end = at + 8;
            // A sub-record stores its item count and no total size, so its end is found by
            // stepping over each item: 8 bytes of number and size, then the payload.
            for (std::uint32_t i = 0; i < ReadU32At(bytes, at + 4); ++i) {
                end += 8 + ReadU32At(bytes, end + 4);
            }
            bytes.erase(bytes.begin() + at, bytes.begin() + end);
            bytes.insert(bytes.begin() + at, replacement.begin(), replacement.end());
            // Keep the sizes of the item around it in step.
            const std::int64_t grown = static_cast<std::int64_t>(replacement.size()) - (end - at);
            // Item 2's size field follows the 29 head bytes and the item's own four-byte number.
            const std::size_t item2Size = kCdoeStart + 29 + 4;
            const std::size_t sizeAt = wanted == "EWSQ" ? item2Size + 4 + 506 + 8 : item2Size;
            // The sum is taken modulo 2^32, so a replacement that is 12 bytes shorter adds
            // 0xFFFFFFF4 and thereby lowers the size by 12.
            const std::uint32_t size = ReadU32At(bytes, sizeAt) + static_cast<std::uint32_t>(grown);
            for (int i = 0; i < 4; ++i) {
                bytes[sizeAt + i] = static_cast<std::uint8_t>(size >> (8 * i));
            }
            return bytes;
        }
    }
    // This does not stop the caller: the test is marked as failed and carries on with the
    // unpatched bytes.
    ADD_FAILURE() << "no " << wanted;
    return bytes;
}

// All twelve items carry the number 7, so only their order can tell the reader which field each
// one fills.
TEST(DisplayObjectRecord, SubRecordsAreReadByPosition)
{
    Bytes edsp;
    edsp.Tag("EDSP").U32(12);
    for (std::uint32_t v : {4u, 5u, 6u, 7u, 0x0000FFu, 0x00FF00u, 0xFF0000u, 16u, 2u, 0xFFFFFFu, 9u, 99u}) {
        edsp.Item32(7, v);
    }
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0);
    KelArchive archive(WithSubRecord("EDSP", edsp.data));
    event.Read(archive);
    EXPECT_EQ(event.GetCoordinateFlags(), 4u);
    EXPECT_EQ(event.GetCoordinates(), (KelPoint{5, 6}));
    EXPECT_EQ(event.GetTimeEditPos(), 7);
    EXPECT_EQ(event.GetBackdropColor(), KelColor(0x00FF00));
    EXPECT_EQ(event.GetDisplayPlane(), 16u);
    // Only a stored 1 makes the event transparent.
    EXPECT_FALSE(event.IsTransparent());
    EXPECT_EQ(event.GetTrackViewRow(), 9);
}

// A stored designation of 2 reads as 1, unlike the transparent flag, where a stored 2 reads as not
// set.
TEST(DisplayObjectRecord, DesignationsReadAsTheyAlwaysHave)
{
    GfxRoot root;
    const Bytes blink = Bytes().Tag("EBNK").U32(4).Item32(0, 2).Item32(1, 5).Item32(2, 6).Item32(3, 7);
    StandInEvent event(&root, nullptr, 0);
    KelArchive archive(WithSubRecord("EBNK", blink.data));
    event.Read(archive);
    EXPECT_EQ(event.GetBlinkDesignation(), 1);
    EXPECT_EQ(event.GetBlinkCount(), 7u);
}

// The time is the banner's seventh value and has a lower limit of 100, so 50 and 0 become 100
// while 100 itself passes without a correction.
TEST(DisplayObjectRecord, ABannerTimeBelowOneHundredIsCorrectedAndReportedOnce)
{
    const struct {
        std::uint32_t stored;
        std::uint32_t read;
        bool reported;
    } cases[] = {{50, 100, true}, {100, 100, false}, {0, 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes banner;
        banner.Tag("EBNR").U32(7);
        for (std::uint32_t v : {1u, 3u, 64u, 0u, 0u, 100u, c.stored}) {
            banner.Item32(0, v);
        }
        const std::vector<std::uint8_t> one = WithSubRecord("EBNR", banner.data);
        // Two whole objects in one archive give two corrections for a single report, and the first
        // read has to end exactly where the second object begins.
        std::vector<std::uint8_t> two = one;
        two.insert(two.end(), one.begin(), one.end());
        KelMessageRecorder messages;
        KelLoadReport opening;
        GfxRoot root;
        KelArchive archive(two);
        archive.AttachLoadReport(&opening);
        for (int i = 0; i < 2; ++i) {
            StandInEvent event(&root, nullptr, 0);
            event.Read(archive);
            EXPECT_EQ(event.GetBannerTime(), c.read);
        }
        // Reading only notes the correction in the report; the message waits for
        // KelShowBannerCorrection, which also clears the note.
        EXPECT_TRUE(messages.Ids().empty());
        EXPECT_EQ(KelShowBannerCorrection(opening), c.reported);
        EXPECT_EQ(messages.Ids(), c.reported ? std::vector<std::uint32_t>{25049} : std::vector<std::uint32_t>{});
        EXPECT_FALSE(opening.IsBannerCorrected());
    }
}

TEST(DisplayObjectRecord, AnUnknownItemIsSkipped)
{
    GfxRoot root;
    StandInEvent source(&root, nullptr, 0x40010);
    source.SetParameter(99);
    std::vector<std::uint8_t> bytes = WriteObject(source);
    // Raises the low byte of the item count from 5 to 6, so that the appended item belongs to the
    // object.
    bytes[kCdoeStart + 4] = 6;
    Bytes extra;
    extra.U32(9).U32(12).U32(1).U32(2).U32(3);
    bytes.insert(bytes.end(), extra.data.begin(), extra.data.end());
    // One byte behind the object: exactly this byte may remain, which shows that the unknown item
    // was skipped by its stored size of 12.
    bytes.push_back(0xEE);
    StandInEvent event(&root, nullptr, 0);
    KelArchive archive(bytes);
    event.Read(archive);
    EXPECT_EQ(event.GetParameter(), 99);
    EXPECT_EQ(archive.GetBytesLeft(), 1u);
}

// Each case must throw and show exactly one message. The move count 0x10000000 is chosen with
// care: times 16 bytes per entry it is 2^32, which becomes 0 in 32-bit arithmetic, so a bounds
// check done that way would let it pass. Cutting 30 bytes removes the last item of 12 bytes and 18
// bytes of the one before it.
TEST(DisplayObjectRecord, MalformedRecordsEndTheLoadWithTheFormatMessage)
{
    GfxRoot root;
    StandInEvent source(&root, nullptr, 0x40010);
    const std::vector<std::uint8_t> good = WriteObject(source);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"wrong container tag",
         [&] {
             auto b = good;
             b[kCdoeStart] = 'X';
             return b;
         }()},
        {"wrong sub-record tag", WithSubRecord("ECHC", Bytes().Tag("ECHX").U32(0).data)},
        {"field wider than its item", WithSubRecord("ECBK", Bytes().Tag("ECBK").U32(1).U32(0).U32(2).U16(1).data)},
        {"move count past the item",
         WithSubRecord("EMOV", Bytes().Tag("EMOV").U32(2).Item32(0, 0).U32(1).U32(4).U32(0x10000000).data)},
        {"wipe count past the item",
         WithSubRecord("EWSQ", Bytes().Tag("EWSQ").U32(2).Item32(0, 1).U32(1).U32(8).U32(3).U32(7).data)},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        StandInEvent event(&root, nullptr, 0);
        KelArchive archive(c.bytes);
        EXPECT_THROW(KelReadShowingReport(archive, [&] { event.Read(archive); }), KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    }
}

} // namespace
