// The initialisation record from the screen's terminal, re-initialisation on a changed terminal, and
// the volume's range.
#include "PlayerHarness.h"

using namespace playertest;

namespace {

// Joins two bytes, low byte first, and narrows through int16 so that the sign survives: 0x96 0x00
// reads as 150, while 0xFF 0xFF reads as -1.
int At16(const KelPlayer::InitRecord& r, std::size_t at)
{
    return static_cast<std::int16_t>(r[at] | r[at + 1] << 8);
}

int At32(const KelPlayer::InitRecord& r, std::size_t at)
{
    // The top byte is widened to unsigned before its shift, because a byte of 0x80 or more moved
    // up by 24 would not fit a signed int.
    return static_cast<std::int32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 |
                                     std::uint32_t(r[at + 3]) << 24);
}

// A terminal whose sizes all differ: display 200 x 220, effective area 150 x 160, default areas 120 x 130
// and 110 x 100, Q-VGA contents.
KelDisplayConfig DistinctTerminal(const KelDisplayConfig& base)
{
    // Works on a copy, so the document's own configuration stays as it was. With no two sizes
    // equal, a record field filled from the wrong item or with width and height swapped fails the
    // test.
    KelDisplayConfig c = base;
    c.SetItem(1, 200);
    c.SetItem(2, 220);
    c.SetItem(5, 150);
    c.SetItem(6, 160);
    c.SetItem(25, 120);
    c.SetItem(26, 130);
    c.SetItem(27, 110);
    c.SetItem(28, 100);
    c.SetQvgaContents(true);
    return c;
}

} // namespace

TEST_F(PlayerFixture, RecordTakesTheScreensTerminalByEdition)
{
    // `first` is expected at bytes 28 and 30, `second` at 32 and 34. The generic edition repeats
    // the effective area in both, while the other edition puts the two default areas there.
    struct Case {
        std::int32_t edition;
        int first[2];
        int second[2];
    };
    const Case cases[] = {{kKelEditionGeneric, {150, 160}, {150, 160}},
                          {kKelEditionArvo, {120, 130}, {110, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        edition->SetEdition(c.edition);
        MakeNewDocument(root);
        const KelDisplayConfig config = DistinctTerminal(KelDisplayConfigOf(root));
        // Either a true result or an existing screen will do, since the screen is dereferenced
        // below for its font table.
        ASSERT_TRUE(player->AttachDisplay(&owner, config, 150, 160, {0, 0, 150, 160}, 1) ||
                    player->GetScreen());
        const KelPlayer::InitRecord r = player->BuildInitRecord();
        EXPECT_EQ(At32(r, 0), 2);
        EXPECT_EQ(At32(r, 4), 32000);
        EXPECT_EQ(r[8], 129);
        EXPECT_EQ(At32(r, 16), 15);
        EXPECT_EQ(At32(r, 24), 1);
        EXPECT_EQ(At16(r, 28), c.first[0]);
        EXPECT_EQ(At16(r, 30), c.first[1]);
        EXPECT_EQ(At16(r, 32), c.second[0]);
        EXPECT_EQ(At16(r, 34), c.second[1]);
        EXPECT_EQ(At16(r, 36), 150);
        EXPECT_EQ(At16(r, 38), 160);
        EXPECT_EQ(At16(r, 40), 200);
        EXPECT_EQ(At16(r, 42), 220);
        const KelDisplayFontTable& fonts = player->GetScreen()->GetFontTable();
        // Default, small, medium, large.
        const int order[4] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(At16(r, 44 + 4 * i), fonts.entries[order[i]].width) << "font " << i;
            EXPECT_EQ(At16(r, 46 + 4 * i), fonts.entries[order[i]].height) << "font " << i;
        }
        // The last font pair sits at 56 and 58, so the fields end with byte 59 and the rest of the
        // record must be zero.
        for (std::size_t at = 60; at < r.size(); ++at) {
            EXPECT_EQ(r[at], 0) << at;
        }
        player->DetachDisplay(&owner);
    }
}

TEST_F(PlayerFixture, AChangedTerminalReinitialisesAtTheNextPreparation)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->PrepareContent(true));
    EXPECT_FALSE(player->NeedsReinitialize());
    // Kept by value, so the preparation below cannot change what it is compared with.
    const KelPlayer::InitRecord before = player->GetRecordInUse();

    // The view is attached again with another terminal: a new screen of another size.
    RecordingOwner other;
    const KelDisplayConfig changed = DistinctTerminal(KelDisplayConfigOf(root));
    player->AttachDisplay(&other, changed, 150, 160, {0, 0, 150, 160}, 1);
    EXPECT_TRUE(player->NeedsReinitialize());
    // Passes false, unlike the first preparation, and the content must still come out built.
    ASSERT_TRUE(player->PrepareContent(false));
    EXPECT_NE(player->GetRecordInUse(), before);
    EXPECT_EQ(player->GetRecordInUse(), player->BuildInitRecord()) << "the library was initialised afresh";
    EXPECT_FALSE(player->NeedsReinitialize());
    EXPECT_TRUE(player->IsContentBuilt()) << "and the content built again";
    // `other` dies with this test body, before TearDown destroys the player, so it is detached
    // while it still exists.
    player->DetachDisplay(&other);
}

TEST_F(PlayerFixture, VolumeIsClampedAndRefreshRatesMapToIntervalCodes)
{
    const std::pair<int, int> volumes[] = {{200, 127}, {-5, 0}, {127, 127}, {0, 0}, {64, 64}};
    for (const auto& [given, kept] : volumes) {
        player->SetVolume(given);
        EXPECT_EQ(player->GetVolume(), kept) << given;
    }
    // An unknown menu id falls back to code 0, the same as 40413.
    const std::pair<int, int> rates[] = {{40411, 3}, {40413, 0}, {40414, 2}, {40415, 1}, {12345, 0}};
    for (const auto& [menu, code] : rates) {
        EXPECT_EQ(KelPlayer::GetIntervalCode(menu), code) << menu;
    }
}
