// Load: the sound library's verdict, the parser's, the handle, and the display area and scale the host
// is told through its size callback.
#include "tests/quormmsemu/player/PlayerHarness.h"

using namespace playertest;
using quorfixture::Chunk;
using quorfixture::Cnti;
using quorfixture::File;
using quorfixture::Join;

namespace {

std::size_t CountCalls(fakesound::State& fake, fakesound::Function function)
{
    std::size_t count = 0;
    for (const fakesound::Call& call : fake.Calls()) {
        // The comparison counts as 1 or 0.
        count += call.function == function;
    }
    return count;
}

Bytes GraphicsTrack()
{
    return GraphicsTrackChunk();
}

} // namespace

TEST(QuorPlayerLoad, TheSoundVerdictAndTheParserDecideTheResult)
{
    const Bytes both = SoundAndGraphicsContent();
    const Bytes graphics = GraphicsContent();
    const Bytes sound = SoundContent();
    const Bytes badType = File({Cnti(0, 0x3B), ScoreChunk(), GraphicsTrack()});
    const Bytes noCnti = File({ScoreChunk(), GraphicsTrack()});
    const Bytes nothing = File({Cnti()});
    // One row per outcome. The sound library's answer is weighed first: it can end the load, drop
    // the sound part, defer it or accept it. What remains is then up to the parser, which can
    // still refuse content whose sound was accepted.
    struct Case {
        const char* what;
        const Bytes* content;
        std::int32_t soundAnswer; // of TqSound_Load
        // A handle is the sum of both lengths with the low four bits cleared, plus the slot: 1000
        // ms of graphics and 2000 ms of sound give 3000 & 0x7FF0 = 2992, graphics alone 1000 &
        // 0x7FF0 = 992.
        std::int32_t result;
        // Bit 1 stands for sound and bit 4 for graphics, so 5 is both. Failing rows carry 0, which
        // is not compared.
        std::int32_t kinds;
        // True where the library had accepted the sound (answer 3) but the load has no use for it,
        // because the content has no sound part or the parser refused the file.
        bool unloaded; // the sound part given back
        bool deferred;
    };
    const Case cases[] = {
        {"sound and graphics", &both, 3, 2992, 5, false, false},
        {"refused sound -24 fails", &both, -24, -16, 0, false, false},
        {"refused sound -19 fails", &both, -19, -16, 0, false, false},
        {"refused sound -16 fails", &both, -16, -16, 0, false, false},
        {"sound -2 plays the graphics only", &both, -2, 992, 4, false, false},
        {"sound -1 plays the graphics only", &both, -1, 992, 4, false, false},
        {"sound -3 plays the graphics only", &both, -3, 992, 4, false, false},
        {"sound -18 ends at once", &both, -18, -18, 0, false, false},
        {"sound -17 ends at once", &both, -17, -17, 0, false, false},
        {"other codes defer the sound", &both, -5, 992, 4, false, true},
        {"graphics content the library took: its data goes", &graphics, 3, 992, 4, true, false},
        {"sound only", &sound, 3, 2000, 1, false, false},
        {"sound only, sound -2: nothing left", &sound, -2, -16, 0, false, false},
        {"contents type refused", &badType, 3, -18, 0, true, false},
        {"no contents information", &noCnti, 3, -16, 0, true, false},
        {"nothing playable", &nothing, 3, -16, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each row, so call counts, size callbacks and slot 0 start out empty.
        Harness h;
        h.Ready();
        h.fake.state->results[fakesound::kLoad] = c.soundAnswer;
        const std::int32_t result = h.Load(*c.content);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(CountCalls(*h.fake.state, fakesound::kUnload), c.unloaded ? 1u : 0u);
        // The host hears of a size only when the load succeeds and graphics are among the kinds.
        EXPECT_EQ(h.host.Sizes().size(), result >= 0 && (c.kinds & 4) ? 1u : 0u);
        const quormms::QuorSlot& slot = h.api.Player()->Slot(0);
        if (result >= 0) {
            EXPECT_EQ(slot.handle, result);
            EXPECT_EQ(slot.kinds, c.kinds);
            EXPECT_EQ(slot.soundDeferred, c.deferred);
            // The slot keeps the library's id only while it holds the sound: graphics content that
            // was answered 3 has given it back and shows -1.
            EXPECT_EQ(slot.soundId, c.soundAnswer >= 0 && !c.unloaded ? c.soundAnswer : -1);
            EXPECT_EQ(h.State(), 1);
            EXPECT_EQ(h.Control(result, 0x100100), c.kinds);
        } else {
            EXPECT_EQ(slot.handle, -1);
            EXPECT_EQ(h.State(), 0);
            // Without this a forced -24 would fail the next load too, and the test could not tell
            // whether the slot was free.
            h.fake.state->results.clear();
            EXPECT_EQ(h.Load(graphics), 992) << "the slot stayed free";
        }
    }
}

TEST(QuorPlayerLoad, ArgumentsAndSlots)
{
    const Bytes content = GraphicsContent();
    Harness h;
    h.Ready();
    const auto size = static_cast<std::int32_t>(content.size());
    EXPECT_EQ(h.Send(QuorCommandCode::Load, content.data(), 0, 0), -2);
    EXPECT_EQ(h.Send(QuorCommandCode::Load, content.data(), -4, 0), -2);
    EXPECT_EQ(h.Send(QuorCommandCode::Load, nullptr, size, 0), -2);
    EXPECT_EQ(h.Send(QuorCommandCode::Load, content.data(), size, 3), -2);
    EXPECT_EQ(h.Send(QuorCommandCode::Load, content.data(), size, 0x103), -2) << "only the low byte counts";
    // Bad arguments are turned down before the sound library is asked. The 0x103 above has the low
    // byte 3, which is refused like a plain 3.
    EXPECT_TRUE(h.fake.state->Calls().empty());
    const std::int32_t played = h.Load(content, 1);
    EXPECT_EQ(played, 992);
    // Flags 0 and 1 both mean slot 0, which the load above has taken; an occupied slot answers -3.
    EXPECT_EQ(h.Load(content, 0), -3);
    EXPECT_EQ(h.Load(content, 3), -2);
    ASSERT_EQ(h.Open(played), 0);
    ASSERT_EQ(h.Standby(played), 0);
    ASSERT_EQ(h.StartPlay(played), 0);
    // Noted while slot 0 plays, to show that examining other content in slot 1 does not change the
    // pictogram set in use.
    const std::int32_t pictograms = h.api.Player()->PictogramSet();
    const std::int32_t examined = h.Load(SoundContent(), 2);
    // 2000 & 0x7FF0 is still 2000, and slot 1 in the low bits makes it 2001.
    EXPECT_EQ(examined, 2001) << "slot 1 while slot 0 plays";
    EXPECT_EQ(h.State(), 4);
    EXPECT_EQ(h.api.Player()->PictogramSet(), pictograms);
    EXPECT_EQ(h.Load(content, 2), -3);
    // The handle picks the slot: this one answers loaded (1) while slot 0 is still playing (4).
    EXPECT_EQ(h.Control(examined, 0x100006), 1);
    EXPECT_EQ(h.Control(examined, 0x10100005), 2000);
    EXPECT_EQ(h.Unload(examined), 0);
    EXPECT_EQ(h.Unload(examined), -2) << "gone";
    EXPECT_EQ(h.Unload(played), -8) << "playing";
    EXPECT_EQ(h.Unload(played + 2), -2) << "slot 2";
    // 992 + 0x10 = 1008 has slot 0 in its low bits but differs from the handle kept there, so
    // finding a slot is not enough.
    EXPECT_EQ(h.Unload(played + 0x10), -2) << "not the slot's handle";
}

TEST(QuorPlayerLoad, TheHandleCountsBothLengths)
{
    struct Case {
        std::int32_t soundLength;
        std::int32_t handle;
    };
    // Bits above 0x7FF0 drop out: 0x12345 + 1000 = 0x1272D gives 0x2720. The largest length is
    // summed in 64 bits here, since it would overflow an int; 0x800003E7 leaves 0x3E0, which is
    // 992 and not negative.
    const Case cases[] = {
        {2000, (3000 & 0x7FF0)},
        {0x12345, ((0x12345 + 1000) & 0x7FF0)},
        {0x7FFFFFFF, static_cast<std::int32_t>((0x7FFFFFFFLL + 1000) & 0x7FF0)},
        {-5, 992}, // a failure code is no length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundLength);
        const Bytes content = SoundAndGraphicsContent();
        Harness h;
        h.Ready();
        h.fake.state->length = c.soundLength;
        EXPECT_EQ(h.Load(content), c.handle);
    }
}

TEST(QuorPlayerLoad, TheFeatureKindCountsOnlyWithASoundMode)
{
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const Bytes content = SoundAndGraphicsContent();
        Harness h;
        QuorMmsSystemParam param = StartBlock();
        param.soundMode = mode;
        h.Ready(param);
        // Control 32 answers 0 in both rounds, so the sound mode is the only difference between
        // them.
        h.fake.state->controlResults[32] = 0;
        const std::int32_t handle = h.Load(content);
        ASSERT_GE(handle, 0);
        // 0x15 is sound and graphics (0x05) with the bit 0x10 added, which appears only in mode 1.
        EXPECT_EQ(h.Control(handle, 0x100100), mode ? 0x15 : 0x05);
    }
}

TEST(QuorPlayerLoad, TheCrcFlagLoadsNoSoundAndChecksTheFile)
{
    Harness h;
    h.Ready();
    Bytes content = SoundAndGraphicsContent();
    const std::int32_t handle = h.Load(content, 0x80);
    EXPECT_EQ(handle, 992) << "graphics only; the sound waits";
    EXPECT_TRUE(h.fake.state->Calls().empty());
    EXPECT_TRUE(h.api.Player()->Slot(0).soundDeferred);
    // The slot has to be free again, or the next load would answer -3 for the occupied slot
    // instead of the file's verdict.
    ASSERT_EQ(h.Unload(handle), 0);
    // One flipped bit in the middle of the file is enough for the same flag to refuse it.
    content[content.size() / 2] ^= 0x01;
    EXPECT_EQ(h.Load(content, 0x80), -16);
}

TEST(QuorPlayerLoad, AreaAndScaleInEveryBranch)
{
    const Bytes noSize = GraphicsContent();
    const auto sized = [](std::uint16_t w, std::uint16_t h) {
        return GraphicsContent(100, quorfixture::SizeOption(w, h));
    };
    struct Case {
        const char* what;
        Bytes content;
        std::int32_t flags;
        std::int32_t displayEnabled;
        std::uint8_t fit;
        // Shrinking applies only below this limit. 240 x 320 on a 120 x 160 display needs 2048:
        // under a limit of 4096 it is shrunk, at a limit of 2048 it is cropped and keeps scale
        // 4096.
        std::uint32_t scaleLimit;
        std::int16_t width, height;
        // In units of 1/4096, so 4096 is full size. The smaller ratio wins: 100 x 320 gives 160 *
        // 4096 / 320 = 2048 and a width of 50. For 4000 x 1, 120 * 4096 / 4000 is cut to 122, and
        // the height would come to 0 but is kept at 1.
        std::int32_t scale;
    };
    const Case cases[] = {
        {"no own size: the default area", noSize, 0, 1, 1, 4096, 120, 130, 4096},
        {"no own size, flag 0x20: the other area", noSize, 0x20, 1, 1, 4096, 100, 110, 4096},
        {"an own size of 0 counts as none", sized(0, 50), 0, 1, 1, 4096, 120, 130, 4096},
        {"display off: the display", sized(50, 50), 0, 0, 1, 4096, 120, 160, 4096},
        {"an own size that fits", sized(100, 90), 0, 1, 1, 4096, 100, 90, 4096},
        {"240 x 320 shrunk to the display", sized(240, 320), 0, 1, 1, 4096, 120, 160, 2048},
        {"240 x 320 with the limit at the scale: cropped", sized(240, 320), 0, 1, 1, 2048, 120, 160, 4096},
        {"wider than the display", sized(240, 160), 0, 1, 1, 4096, 120, 80, 2048},
        {"taller than the display", sized(100, 320), 0, 1, 1, 4096, 50, 160, 2048},
        {"a sliver keeps one row", sized(4000, 1), 0, 1, 1, 4096, 120, 1, 122},
        {"no fitting: cropped", sized(240, 320), 0, 1, 0, 4096, 120, 160, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        QuorMmsSystemParam param = StartBlock();
        param.displayEnabled = c.displayEnabled;
        param.fitToDisplay = c.fit;
        param.scaleLimit = c.scaleLimit;
        h.Ready(param);
        // A picture size that matches no area in the table, so the area (0x10100600) and the
        // host's picture (0x10100700) cannot be mistaken for each other. Set before Load, which
        // runs the size callback.
        h.host.pictureWidth = 77;
        h.host.pictureHeight = 66;
        const std::int32_t handle = h.Load(c.content, c.flags);
        ASSERT_GE(handle, 0);
        const std::vector<SizeCall> sizes = h.host.Sizes();
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].width, c.width);
        EXPECT_EQ(sizes[0].height, c.height);
        EXPECT_EQ(h.Control(handle, 0x10100800), c.scale);
        std::int16_t cells[2] = {};
        EXPECT_EQ(h.Control(handle, 0x10100600, reinterpret_cast<std::intptr_t>(cells)), 0);
        EXPECT_EQ(cells[0], c.width);
        EXPECT_EQ(cells[1], c.height);
        // The cells still hold the area from the request before, so 77 and 66 show that this one
        // wrote them anew.
        EXPECT_EQ(h.Control(handle, 0x10100700, reinterpret_cast<std::intptr_t>(cells)), 0);
        EXPECT_EQ(cells[0], 77) << "the host's picture";
        EXPECT_EQ(cells[1], 66);
        EXPECT_EQ(h.Control(handle, 0x10100700, 0), -2);
    }
}

TEST(QuorPlayerLoad, TheSizeCallbackRunsOncePerLoadWithGraphics)
{
    Harness h;
    h.Ready();
    const Bytes graphics = SoundAndGraphicsContent();
    const Bytes sound = SoundContent();
    for (int round = 0; round < 3; ++round) {
        const std::int32_t handle = h.Load(graphics);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(h.Unload(handle), 0);
        const std::int32_t soundOnly = h.Load(sound);
        ASSERT_GE(soundOnly, 0);
        ASSERT_EQ(h.Unload(soundOnly), 0);
        const std::int32_t examined = h.Load(graphics, 2);
        ASSERT_GE(examined, 0);
        ASSERT_EQ(h.Unload(examined), 0);
    }
    // Three rounds with two graphics loads each, one in slot 0 and one in slot 1; the sound-only
    // loads add none. Checked before the last load, which would add another.
    EXPECT_EQ(h.host.Sizes().size(), 6u);
    EXPECT_EQ(h.Load(Join({graphics, Bytes(3, 0)})) >= 0, true) << "trailing bytes are ignored";
}
