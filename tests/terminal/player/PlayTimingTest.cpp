// The player's timing over the real stand-in: a document with a score and no graphics plays on the
// sound's time to its end, and a moving picture is presented about twice as often at "50 msec" as at
// "100 msec".
#include "PlayerHarness.h"

#include "tests/support/KelOneNoteScore.h"

#include <cstdlib>

using namespace playertest;

namespace {

using Clock = std::chrono::steady_clock;

// The null sink stands for a machine without a sound device while the test runs.
class NullSoundScope {
public:
    NullSoundScope() { ::setenv("VOSK_EMU_SOUND_OUTPUT", "null", 1); }
    ~NullSoundScope() { ::unsetenv("VOSK_EMU_SOUND_OUTPUT"); }
};

std::int32_t ElapsedMsSince(Clock::time_point start)
{
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

TEST_F(PlayerFixture, AScoreWithoutGraphicsPlaysOnItsTimeToTheEnd)
{
    NullSoundScope nullSound;
    MakeNewDocument(root);
    ASSERT_TRUE(KelAddOneNoteScore(root));
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->SeekTo(0, true)) << "content without a picture still opens";
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(player->Play(), 1);
    EXPECT_EQ(player->GetPlayState(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(player->GetPosition(), 200) << "the position runs";
    ASSERT_TRUE(sink.AwaitEvent(kTqpiEventEnd, std::chrono::seconds(10)));
    const std::int32_t took = ElapsedMsSince(start);
    EXPECT_GE(took, kKelOneNotePlayMs - 50) << "the play lasts the score";
    EXPECT_LT(took, kKelOneNotePlayMs + 2500);
    EXPECT_EQ(player->GetPlayState(), 0);
    EXPECT_TRUE(messages.Ids().empty()) << "no error box";
}

TEST_F(PlayerFixture, FiftyMillisecondsPresentAboutTwiceTheFramesOfAHundred)
{
    MakeNewDocument(root);
    KelGraphicsTrack* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    ASSERT_NE(track, nullptr);
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    info.timebaseCode = 0x10; // 10 ms, finer than either frame step
    track->SetTrackInfo(info);
    // A text that moves across the screen for three seconds: every frame step changes the picture.
    auto* text = AddEvent<KelTextEvent>(root, *track, AddBlock(root, *track, 0, 3000));
    text->SetText("M");
    text->SetTextColor(ColorOf(kTextColor));
    text->SetCoordinates(0, 0);
    text->SetLifetime(3000);
    KelMoveRecord move;
    move.entries = {{0, 0, 0, 0}, {0, 100, 100, 3000}};
    text->SetMoveRecord(move);
    ASSERT_TRUE(Attach());

    const auto framesIn = [&](int menu) {
        player->SetIntervalMenuId(menu);
        EXPECT_TRUE(player->PrepareContent(true));
        EXPECT_TRUE(player->OpenMelody());
        EXPECT_EQ(player->Play(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int before = owner.Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const int frames = owner.Frames() - before;
        player->Stop();
        return frames;
    };
    const int hundred = framesIn(40413);
    const int fifty = framesIn(40411);
    // 15 and 30 frames in 1.5 s, with room for a loaded machine.
    EXPECT_GE(hundred, 8);
    EXPECT_LE(hundred, 16);
    EXPECT_GE(fifty, hundred * 3 / 2) << hundred << " at 100 msec";
    EXPECT_LE(fifty, hundred * 5 / 2 + 2) << hundred << " at 100 msec";
}
