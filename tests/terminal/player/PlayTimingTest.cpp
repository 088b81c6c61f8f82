// The player's timing over the real stand-in: a document with a score and no graphics plays on the
// sound's time to its end, and a moving picture is presented about twice as often at "50 msec" as at
// "100 msec".
#include "PlayerHarness.h"

#include "sound/score/KelScoreTrack.h"

#include <cstdlib>

using namespace playertest;

namespace {

using Clock = std::chrono::steady_clock;
using ScoreBytes = std::vector<std::uint8_t>;

void PutBigEndian32(ScoreBytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// A standard-format score track numbered 6 at 1 ms per tick: one note with a gate of 800 ms, then the
// end of the track 1200 ms after it (variable-length numbers 0x86 0x20 and 0x89 0x30).
void AddOneNoteScore(KelDataRoot& root)
{
    const ScoreBytes sequence = {0x00, 0x90, 69, 100, 0x86, 0x20, 0x89, 0x30, 0xFF, 0x2F, 0x00};
    ScoreBytes body = {2, 0, 0, 0};
    body.insert(body.end(), static_cast<std::size_t>(KelScoreTrack::StatusByteCount(2)), 0);
    body.insert(body.end(), {'M', 't', 's', 'q'});
    PutBigEndian32(body, static_cast<std::uint32_t>(sequence.size()));
    body.insert(body.end(), sequence.begin(), sequence.end());
    ScoreBytes chunk = {'M', 'T', 'R', 6};
    PutBigEndian32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    auto track = std::make_unique<KelScoreTrack>(&root);
    track->SetTrackNumber(6);
    ASSERT_EQ(track->SetTrackData(chunk), 0);
    root.AddTrackTail(track.release(), false);
}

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
    AddOneNoteScore(root);
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->SeekTo(0, true)) << "content without a picture still opens";
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(player->Play(), 1);
    EXPECT_EQ(player->GetPlayState(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(player->GetPosition(), 200) << "the position runs";
    ASSERT_TRUE(sink.AwaitEvent(kTqpiEventEnd, std::chrono::seconds(10)));
    const std::int32_t took = ElapsedMsSince(start);
    EXPECT_GE(took, 700) << "the play lasts at least the note";
    EXPECT_LT(took, 4000);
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
