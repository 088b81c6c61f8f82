// The player's transport over the real stand-in: playing, pausing, stopping, the end of a one-shot play
// and endless repeat, the position on the steady clock, the limit and warning boxes, the library's error
// boxes only while errors are shown, and the checked loads.
#include "PlayerHarness.h"

#include "GraphicsDocumentSupport.h"
#include "graphics/KelBitmapTextEvent.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "terminal/emulator/KelSoundOutputNote.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace playertest;

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, which changes of the system time do not move; fractions
// are cut off.
std::int32_t MsSince(Clock::time_point start)
{
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

TEST_F(PlayerFixture, PositionFollowsTheClockPauseKeepsItAndStopResetsIt)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->SeekTo(0, true));
    // The true start lies somewhere between `before` and `after`, so time since `after` is the
    // least that can have played and time since `before` the most.
    const Clock::time_point before = Clock::now();
    ASSERT_EQ(player->Play(), 1);
    const Clock::time_point after = Clock::now();
    EXPECT_EQ(player->GetPlayState(), 1);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The lower bound is read before the position and the upper bound after it. In any other
        // order a delay between the reads could push a correct position out of its bounds.
        const std::int32_t earliest = MsSince(after);
        const std::int32_t position = player->GetPosition();
        const std::int32_t latest = MsSince(before);
        // One frame step of "100 msec" either way.
        EXPECT_GE(position, earliest - 100) << "sample " << i;
        EXPECT_LE(position, latest + 100) << "sample " << i;
    }

    player->Pause();
    EXPECT_EQ(player->GetPlayState(), 2);
    const std::int32_t paused = player->GetPosition();
    // Four sleeps of 150 ms make at least 600 ms of play. Less one frame step of 100 ms that is
    // 500, which leaves room above 400.
    EXPECT_GT(paused, 400);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(player->GetPosition(), paused) << "the position stands while paused";

    ASSERT_EQ(player->Play(), 1) << "play resumes where the pause left it";
    const std::int32_t resumed = player->QueryPosition();
    EXPECT_GE(resumed, paused);
    // The pause lasted at least 200 ms, so a clock that had run on through it would give `paused +
    // 200` or more and miss this limit.
    EXPECT_LT(resumed, paused + 150);

    player->StopPlaying();
    EXPECT_EQ(player->GetPlayState(), 0);
    const std::int32_t stoppedAt = player->GetKeptPosition();
    // The library reports the shown frame's time, which may trail the clock read just after the resume.
    EXPECT_GE(stoppedAt, paused) << "a successful StopPlaying keeps the last position";

    // Stop goes further than StopPlaying: it also sets the kept position back to 0 and clears the
    // screen.
    player->Stop();
    EXPECT_EQ(player->GetKeptPosition(), 0);
    EXPECT_EQ(PixelsOf(KelDibSurface::kWhite).size(),
              std::size_t(player->GetScreen()->GetSize().width * player->GetScreen()->GetSize().height))
        << "Stop clears the screen to white";
}

TEST_F(PlayerFixture, OneShotEndsWithEventTwoAndRepeatGoesOnUntilStopped)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());

    // One shot from near the end.
    ASSERT_TRUE(player->SeekTo(2700, true));
    ASSERT_EQ(player->Play(), 1);
    // A pass lasts 3000 ms, so about 300 ms remain from 2700. The five seconds are only the
    // longest wait before the test gives up.
    ASSERT_TRUE(sink.AwaitEvent(kTqpiEventEnd, std::chrono::seconds(5)));
    EXPECT_FALSE(player->IsStarted());
    EXPECT_FALSE(player->IsPaused());
    // The end of play leaves the melody open and standing by, the same status that a prepared seek
    // reaches.
    EXPECT_EQ(player->GetStatus(), 3);
    EXPECT_EQ(player->GetPlayState(), 0);

    // Repeat from the same place runs past the end and on.
    player->Stop();
    player->SetRepeatMenuId(KelPlayer::kRepeatMenu);
    ASSERT_TRUE(player->SeekTo(2700, true));
    // The sink still holds the end event of the one-shot play, so the count is compared with this
    // value and not with zero.
    const std::size_t endsBefore = sink.Events().size();
    ASSERT_EQ(player->Play(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(player->GetPlayState(), 1) << "still playing a pass later";
    EXPECT_EQ(sink.Events().size(), endsBefore) << "no end of play";
    // 700 ms after a start at 2700 the position is about 3400, and 3400 % 3000 = 400. A play stuck
    // in the first pass would give 2700 or more and fail, whether or not the position starts over
    // with each pass.
    EXPECT_LT(player->GetPosition() % 3000, 1000) << "the next pass plays";
    player->StopPlaying();
    EXPECT_EQ(player->GetPlayState(), 0);
}

TEST_F(PlayerFixture, OpenMelodyStandsByOnceAndIsReadyAtZero)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->PrepareContent(true));
    // Preparing loads the content and gives status 1. Opening the melody then stands it by and
    // gives status 3.
    EXPECT_EQ(player->GetStatus(), 1);
    EXPECT_FALSE(player->HoldsPlayMutex()) << "the lock is held only while preparing";
    ASSERT_TRUE(player->OpenMelody());
    EXPECT_EQ(player->GetStatus(), 3);
    EXPECT_EQ(player->GetOpenRecord().intervalCode, 0);
    EXPECT_EQ(player->GetOpenRecord().eventCallback, &KelPlayer::PlayerEventCallback);
    EXPECT_EQ(player->GetOpenRecord().context, player->GetScreen()->DrawingContext());
    EXPECT_EQ(player->GetOpenRecord().doubleBuffer, 1);
    EXPECT_EQ(player->QueryPosition(), 0);
}

TEST_F(PlayerFixture, LibraryErrorBoxesShowOnlyWhileErrorsAreShown)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    struct Case {
        bool show;
        bool open; // else a start that the library refuses
        std::uint32_t message;
    };
    // Opening twice belongs to message 5010 and a refused start to 5011; 0 means that no box may
    // appear.
    const Case cases[] = {{true, true, 5010}, {false, true, 0}, {true, false, 5011}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.show << c.open);
        messages.Clear();
        player->SetShowErrors(c.show);
        // Needed in every round, because the failure provoked in the round before has terminated
        // the library.
        ASSERT_TRUE(player->PrepareContent(true));
        if (c.open) {
            ASSERT_TRUE(player->OpenMelody());
            EXPECT_FALSE(player->OpenMelody()) << "an opened melody opens no second time";
        } else {
            // The content is only prepared here and OpenMelody has not run, so the library has
            // nothing standing by to start.
            EXPECT_FALSE(player->StartAt(0, 100)) << "a melody not stood by does not start";
        }
        EXPECT_FALSE(player->IsInitialized()) << "the failure terminates the library";
        EXPECT_EQ(messages.Ids(),
                  c.message ? std::vector<std::uint32_t>{c.message} : std::vector<std::uint32_t>{});
    }
}

TEST_F(PlayerFixture, MissingLibraryShowsItsMessageAlsoWithErrorsOff)
{
    KelTempDir empty;
    // The folder is empty, so Initialize finds no library to load.
    edition->SetLibraryFolder(empty.Path());
    // The message has to come with both settings, unlike the library's own errors, which the
    // switch silences.
    for (bool show : {true, false}) {
        messages.Clear();
        player->SetShowErrors(show);
        EXPECT_FALSE(player->Initialize());
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{33074});
    }
}

TEST_F(PlayerFixture, ImageObjectLimitAndTheSameChannelWarning)
{
    struct Case {
        int bitmaps;
        int bitmapTexts;
        bool sameChannelClear;
        bool prepared;
        std::vector<std::uint32_t> messages;
    };
    // Bitmaps and bitmap texts count together: 240 + 16 = 256 still loads, 240 + 17 = 257 does
    // not, and 256 bitmaps alone are allowed. The last row raises a warning only, so its content
    // is prepared all the same.
    const Case cases[] = {
        {240, 16, false, true, {}},
        {240, 17, false, false, {20117}},
        {256, 0, false, true, {}},
        {0, 0, true, true, {20119}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bitmaps << " + " << c.bitmapTexts);
        messages.Clear();
        // The content of the previous round is released before its document is replaced.
        player->FreeContent();
        MakeNewDocument(root);
        auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        for (int n = 0; n < c.bitmaps; ++n) {
            ASSERT_TRUE(track->ReserveObjectNumber(n));
            track->AddBitmap(MakeBitmap(n));
        }
        // Something to play besides the objects counted.
        AddEvent<KelTextEvent>(root, *track, AddBlock(root, *track, 0, 2000))->SetText("A");
        for (int i = 0; i < c.bitmapTexts; ++i) {
            // Each block starts where the one before ends (0, 100, 200 and so on), so the texts
            // are never shown together. The limit therefore applies to the whole content and not
            // to what is visible at one time.
            auto* text = AddEvent<KelBitmapTextEvent>(root, *track, AddBlock(root, *track, 100 * i, 100));
            text->SetText("T");
        }
        if (c.sameChannelClear) {
            KelAudioWaveTableOf(root).SetSameChannelFlag(false);
        }
        ASSERT_TRUE(Attach());
        EXPECT_EQ(player->PrepareContent(true), c.prepared);
        // A positive melody number means loaded content, so it must go hand in hand with the
        // result of the preparation.
        EXPECT_EQ(player->GetMelody() > 0, c.prepared) << "nothing is loaded past the limit";
        EXPECT_EQ(messages.Ids(), c.messages);
        EXPECT_FALSE(player->IsShowingMessage());
    }
}

TEST_F(PlayerFixture, CheckedLoadsAcceptBuiltContentAndRefuseDamagedBytes)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    ASSERT_TRUE(player->PrepareContent(true));
    // A copy, so the damage done below does not reach the content the player holds.
    const std::vector<std::uint8_t> built = player->GetContent();
    ASSERT_GT(built.size(), 100u);
    std::vector<std::uint8_t> changedCrc = built;
    // Flipping a single bit of the last byte leaves length and structure intact, so only the
    // checksum comparison can refuse it.
    changedCrc.back() ^= 0x01;
    const std::vector<std::uint8_t> cut(built.begin(), built.begin() + static_cast<long>(built.size() / 2));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    const Case cases[] = {{"built", built, true},
                          {"changed CRC byte", changedCrc, false},
                          {"cut", cut, false},
                          {"empty", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(player->CheckContentData(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())),
                  c.accepted);
    }
    // The check reports through its result alone; damaged bytes raise no box.
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(PlayerFixture, AnotherProcessHoldingTheLockMakesTheStateThreeUntilItGoes)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    // The other copy: a process that takes the lock as a player does and waits to be killed. Only
    // system calls after the fork.
    const std::string path = locks.Path() + "/" + KelPlayer::kPlayMutexName + ".lock";
    // Through the pipe the child tells the parent that it has the lock. Without it the parent
    // could ask for the state too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the file itself, because a flock lock belongs to the open file
        // description. The path was built before the fork, so no memory is allocated here.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_SH) != 0) {
            ::_exit(1);
        }
        const char byte = 1;
        (void)::write(ready[1], &byte, 1);
        // The child must stay alive, since the lock lasts only as long as its descriptor is open.
        for (;;) {
            ::pause();
        }
    }
    char byte = 0;
    // Blocks until the child has written its byte, which it does only after taking the lock.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // State 3 stands for a play in another process. Both Play and PrepareContent are refused while
    // it lasts.
    EXPECT_EQ(player->GetPlayState(), 3);
    EXPECT_EQ(player->Play(), 0);
    EXPECT_FALSE(player->PrepareContent(true));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The wait above returns once the child has ended and its descriptors are closed, so the lock
    // is certain to be free here.
    EXPECT_EQ(player->GetPlayState(), 0) << "the lock went with the killed process";
    ASSERT_TRUE(player->SeekTo(0, true));
    EXPECT_EQ(player->Play(), 1);
    EXPECT_TRUE(player->HoldsPlayMutex()) << "held while playing";
    player->StopPlaying();
}

TEST_F(PlayerFixture, WithoutASoundDeviceTheStatusNoteComesOncePerRun)
{
    // The null sink stands for a machine without a sound device.
    ::setenv("VOSK_EMU_SOUND_OUTPUT", "null", 1);
    std::vector<std::uint32_t> notes;
    player->SetSoundNoteHandler([&notes](std::uint32_t id) { notes.push_back(id); });
    // The results are kept and checked only after the variable is unset. A failed ASSERT leaves
    // the test at once and would otherwise pass the setting on to later tests.
    const bool first = player->Initialize();
    player->Terminate();
    const bool second = player->Initialize();
    player->Terminate();
    ::unsetenv("VOSK_EMU_SOUND_OUTPUT");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Two runs of the library bring one note, so Terminate does not reset what has already been
    // told.
    EXPECT_EQ(notes, std::vector<std::uint32_t>{25211});
}

TEST(SoundOutputNote, ADeviceWithoutTheSoundFontIsToldAndNoDeviceSaysItAll)
{
    // One code leads to at most one note. With 2 both the device and the sound font are lacking,
    // yet only the device is named; an unknown code stays silent, just like 1.
    const struct {
        std::int32_t output;
        std::uint32_t note;
    } cases[] = {
        {-1, 0},                    // a library that does not know the code
        {0, kKelMsgNoSoundDevice},  // the null sink
        {2, kKelMsgNoSoundDevice},  // no device and no sound font: all is silent anyway
        {1, 0},                     // a device and the sound font
        {3, kKelMsgNoSoundFont},    // a device, but the score's notes are silent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KelSoundOutputNote(c.output), c.note) << c.output;
    }
}
