// Starting and stopping the interface, Initialize and Terminate, and the sound library's file name.
#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"
#include "tests/quormmsemu/engine/GraphicsHarness.h"
#include "tests/quormmsemu/player/PlayerHarness.h"

#include <atomic>
#include <string>
#include <thread>

using namespace playertest;

namespace {

// Tells whether the library function was called at least once, whatever the arguments, the order
// or the thread.
bool Called(fakesound::State& fake, fakesound::Function function)
{
    for (const fakesound::Call& call : fake.Calls()) {
        if (call.function == function) {
            return true;
        }
    }
    return false;
}

// Every command code the exports send.
const QuorCommandCode kCommands[] = {
    QuorCommandCode::Load,        QuorCommandCode::Unload,        QuorCommandCode::Open,
    QuorCommandCode::Close,       QuorCommandCode::Standby,       QuorCommandCode::Seek,
    QuorCommandCode::Start,       QuorCommandCode::Stop,          QuorCommandCode::WaitReady,
    QuorCommandCode::Control,     QuorCommandCode::DeviceControl, QuorCommandCode::DeviceControlEx,
    QuorCommandCode::Lock,        QuorCommandCode::Unlock,        QuorCommandCode::Terminate,
    QuorCommandCode::OpenArgInit,
};

} // namespace

// Each case spoils one value of a block that would otherwise be accepted, so the -2 can be laid to
// that rule. A refused start must leave no thread, no library call and nothing that stands in the
// way of a later start.
TEST(QuorInterfaceStart, EachBlockRuleInOrderRefusesWithNothingRunning)
{
    struct Case {
        const char* rule;
        void (*spoil)(QuorMmsSystemParam&);
    };
    const Case cases[] = {
        {"soundMode above 3", [](QuorMmsSystemParam& p) { p.soundMode = 4; }},
        {"soundMode negative", [](QuorMmsSystemParam& p) { p.soundMode = -1; }},
        {"samplingRate 11025", [](QuorMmsSystemParam& p) { p.samplingRate = 11025; }},
        {"deviceType 4", [](QuorMmsSystemParam& p) { p.deviceType = 4; }},
        {"deviceType 128", [](QuorMmsSystemParam& p) { p.deviceType = 128; }},
        {"pixelFormat 16", [](QuorMmsSystemParam& p) { p.pixelFormat = 16; }},
        {"utf8Content 2", [](QuorMmsSystemParam& p) { p.utf8Content = 2; }},
        {"displayEnabled 2", [](QuorMmsSystemParam& p) { p.displayEnabled = 2; }},
        {"defaultAreaSize 0", [](QuorMmsSystemParam& p) { p.defaultAreaSize[0] = 0; }},
        {"defaultAreaSize beyond the display", [](QuorMmsSystemParam& p) { p.defaultAreaSize[1] = 161; }},
        {"altAreaSize 0", [](QuorMmsSystemParam& p) { p.altAreaSize[1] = 0; }},
        {"altAreaSize beyond the display", [](QuorMmsSystemParam& p) { p.altAreaSize[0] = 121; }},
        {"displaySize beyond the screen",
         [](QuorMmsSystemParam& p) {
             // The area widths go down to 1 so that they surely fit the display, leaving only the
             // display's own width of 121 against the screen to refuse the block.
             p.displaySize[0] = 121;
             p.defaultAreaSize[0] = p.altAreaSize[0] = 1;
         }},
        {"displaySize 0 with the display on", [](QuorMmsSystemParam& p) { p.displaySize[1] = 0; }},
        {"first font cell 0", [](QuorMmsSystemParam& p) { p.fontCellSizes[0] = 0; }},
        {"first font cell 65", [](QuorMmsSystemParam& p) { p.fontCellSizes[1] = 65; }},
        {"third font cell 65 with the display on", [](QuorMmsSystemParam& p) { p.fontCellSizes[4] = 65; }},
        {"scaleLimit 4097", [](QuorMmsSystemParam& p) { p.scaleLimit = 4097; }},
        {"fitToDisplay 2", [](QuorMmsSystemParam& p) { p.fitToDisplay = 2; }},
    };
    // Counted before any harness exists, as the number to come back to after each refused start.
    const std::size_t threads = quorfixture::ThreadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Harness h;
        QuorMmsSystemParam param = StartBlock();
        c.spoil(param);
        EXPECT_EQ(h.Start(param), -2);
        EXPECT_EQ(quorfixture::ThreadCount(), threads);
        // Initialize answers -1 when the interface is not started, unlike the -2 of a refused
        // block.
        EXPECT_EQ(h.Initialize(), -1) << "stopped";
        EXPECT_TRUE(h.fake.state->Calls().empty());
        // The failed start left nothing bound: a good block starts.
        EXPECT_EQ(h.Start(), 1);
    }
}

// The same kinds of value that are refused with the display on are taken here, because the checks
// on them are left out when the display is off.
TEST(QuorInterfaceStart, WithTheDisplayOffNothingFromTheThirdFontCellOnIsChecked)
{
    Harness h;
    QuorMmsSystemParam param = StartBlock();
    param.displayEnabled = 0;
    param.defaultAreaSize[0] = param.altAreaSize[1] = -5;
    // A font cell takes two entries, so index 2 begins the second cell. Entries 0 and 1 keep their
    // good values, as the first cell is checked in any case.
    for (int i = 2; i < 8; ++i) {
        param.fontCellSizes[i] = 0;
    }
    param.workMemorySize = -1;
    param.scaleLimit = 0xFFFFFFFF;
    param.fitToDisplay = 9;
    EXPECT_EQ(h.Start(param), 1);
}

// A library that cannot be loaded gives -1, to be told from the -2 of a refused block.
TEST(QuorInterfaceStart, WithoutASoundLibraryTheStartFails)
{
    Harness h;
    // Setting the path succeeds although no such file exists: the name is only kept, and the file
    // is first looked for at the start.
    ASSERT_EQ(h.api.EmuSetPath("/nonexistent/folder/T7_EmuRmw7.so", nullptr), 0);
    EXPECT_EQ(h.Start(), -1);
    EXPECT_EQ(h.Initialize(), -1);
    // The bind comes before the block check.
    QuorMmsSystemParam bad = StartBlock();
    // The table above shows this value refused with -2 when the library is there. Getting -1
    // instead proves the order of the two steps.
    bad.pixelFormat = 16;
    EXPECT_EQ(h.Start(bad), -1);
}

// A start while already started answers 1 and ignores all it is given, even a null block and null
// callbacks.
TEST(QuorInterfaceStart, ASecondStartChangesNothing)
{
    const Bytes content = GraphicsContent();
    Harness h;
    ASSERT_EQ(h.Start(), 1);
    QuorMmsSystemParam other = StartBlock();
    other.displaySize[0] = 60;
    EXPECT_EQ(h.api.SystemStart(&other, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(h.api.SystemStart(nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(h.Initialize(), 0);
    // Still the width of the first block, not the 60 of the second.
    EXPECT_EQ(h.api.Player()->Settings().displaySize[0], 120);
    ASSERT_GE(h.Load(content), 0);
    EXPECT_EQ(h.host.Sizes().size(), 1u) << "the first start's size callback";
}

// Follows the interface through its stages: not started, started, initialised, terminated and
// initialised again. A command given too early answers -1 and has no effect, while EmuGetInfo
// gives the same value at each stage it is asked.
TEST(QuorInterfaceStart, CommandsBeforeStartAndBeforeInitializeAnswerMinusOne)
{
    Harness h;
    for (const QuorCommandCode code : kCommands) {
        SCOPED_TRACE(static_cast<int>(code));
        QuorMmsOpenArg arg{};
        EXPECT_EQ(h.Send(code, &arg), -1) << "before start";
    }
    EXPECT_EQ(h.Initialize(), -1) << "before start";
    EXPECT_EQ(h.api.EmuGetInfo(), 0x05080006);
    ASSERT_EQ(h.Start(), 1);
    EXPECT_EQ(h.api.EmuGetInfo(), 0x05080006);
    for (const QuorCommandCode code : kCommands) {
        SCOPED_TRACE(static_cast<int>(code));
        QuorMmsOpenArg arg{};
        // OpenArgInit would clear the block it is handed, so a 7 that survives shows that the
        // command was turned away and not merely answered with -1.
        arg.intervalCode = 7;
        EXPECT_EQ(h.Send(code, &arg), -1) << "before Initialize";
        EXPECT_EQ(arg.intervalCode, 7) << "not run";
    }
    EXPECT_TRUE(h.fake.state->Calls().empty());
    EXPECT_EQ(h.Initialize(), 0);
    EXPECT_EQ(h.Initialize(), -1) << "twice";
    EXPECT_EQ(h.api.EmuGetInfo(), 0x05080006);
    // Counts the library's own initialisation, which must have happened once although Initialize
    // was sent three times.
    std::size_t initializations = 0;
    for (const fakesound::Call& call : h.fake.state->Calls()) {
        initializations += call.function == fakesound::kInitialize;
    }
    EXPECT_EQ(initializations, 1u);
    QuorMmsOpenArg arg;
    // Filled with a non-zero pattern first, so that the zeros found afterwards can only come from
    // the command.
    std::memset(&arg, 0x5A, sizeof arg);
    EXPECT_EQ(h.Send(QuorCommandCode::OpenArgInit, &arg), 0);
    const QuorMmsOpenArg zero{};
    EXPECT_EQ(std::memcmp(&arg, &zero, sizeof arg), 0);
    EXPECT_EQ(h.Terminate(), 0);
    EXPECT_EQ(h.Terminate(), -1);
    EXPECT_EQ(h.Initialize(), 0) << "again after Terminate";
}

// When Initialize refuses the settings with -2, a further Initialize answers -1 and content
// commands answer -8. Terminate answers -1 as well, yet it clears this condition: the next
// Initialize gets as far as -2 again.
TEST(QuorInterfaceStart, AFailedInitializeStaysInitialisedUntilTerminate)
{
    struct Case {
        const char* what;
        void (*spoil)(QuorMmsSystemParam&);
    };
    // Blocks the start takes (the display is off) that Initialize refuses.
    const Case cases[] = {
        {"font cell above 64", [](QuorMmsSystemParam& p) { p.fontCellSizes[5] = 65; }},
        {"screen width 0", [](QuorMmsSystemParam& p) { p.screenSize[0] = p.displaySize[0] = 0; }},
        {"screen height negative",
         [](QuorMmsSystemParam& p) {
             // The display height is lowered along with the screen height, -3 against -1, so that
             // the display does not reach beyond the screen and the start has no reason to refuse.
             p.screenSize[1] = -1;
             p.displaySize[1] = -3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes content = GraphicsContent();
        Harness h;
        QuorMmsSystemParam param = StartBlock();
        param.displayEnabled = 0;
        c.spoil(param);
        ASSERT_EQ(h.Start(param), 1);
        EXPECT_EQ(h.Initialize(), -2);
        EXPECT_EQ(h.Initialize(), -1);
        EXPECT_EQ(h.Load(content), -8) << "the command layer is not initialised";
        EXPECT_EQ(h.Unload(0), -8);
        EXPECT_EQ(h.Open(0), -8);
        EXPECT_EQ(h.Control(0, 0x100006), -8);
        // The settings are refused before the sound library is initialised.
        EXPECT_FALSE(Called(*h.fake.state, fakesound::kInitialize));
        EXPECT_EQ(h.Terminate(), -1);
        EXPECT_EQ(h.Initialize(), -2) << "possible again";
    }
}

// Stopping the interface in the middle of playback must do Terminate's work too: end the threads,
// and close and unload the sound before the library is let go.
TEST(QuorInterfaceStart, StopWithoutTerminateEndsEveryThread)
{
    const std::size_t threads = quorfixture::ThreadCount();
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(h.Open(handle), 0);
    ASSERT_EQ(h.Standby(handle), 0);
    ASSERT_EQ(h.StartPlay(handle), 0);
    // The worker, the playback thread and the image job worker.
    EXPECT_EQ(quorfixture::ThreadCount(), threads + 3);
    EXPECT_EQ(h.api.SystemStop(), 0);
    EXPECT_EQ(quorfixture::ThreadCount(), threads);
    // Each of these calls must have been made at some point; their order is not checked here.
    for (const fakesound::Function f : {fakesound::kStop, fakesound::kClose, fakesound::kUnload,
                                        fakesound::kDelete, fakesound::kTerminate}) {
        EXPECT_TRUE(Called(*h.fake.state, f)) << f;
    }
    EXPECT_EQ(h.api.SystemStop(), 0) << "a second Stop";
    EXPECT_EQ(h.Initialize(), -1) << "stopped";
    // A stopped interface needs a new start before Initialize is accepted, and both succeed on the
    // same harness.
    EXPECT_EQ(h.Start(), 1) << "and started again";
    EXPECT_EQ(h.Initialize(), 0);
}

// Names of up to 255 characters are accepted. A longer one in either place refuses the whole call,
// and what was set before stays in force.
TEST(QuorInterfaceStart, TheLibraryNameIsMeasuredBeforeItIsKept)
{
    const std::string longName(256, 'x');
    // The slash and 254 letters make 255 characters, the longest name taken.
    const std::string longest = "/" + std::string(254, 'y');
    struct Case {
        const char* what;
        const char* name;
        const char* second;
        std::int32_t result;
    };
    const Case cases[] = {
        {"a 256-character name", longName.c_str(), nullptr, -1},
        {"a 256-character second path", "/other.so", longName.c_str(), -1},
        {"255 characters", longest.c_str(), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        EXPECT_EQ(h.api.EmuSetPath(c.name, c.second), c.result);
        if (c.result == 0) {
            // No file has this name, so the failing start shows that the new name replaced the
            // working one.
            EXPECT_EQ(h.Start(), -1) << "the new name is used";
        } else {
            // The start succeeds only with the fake library set up by the harness. In the second
            // case it also shows that the acceptable first name was not kept when the second was
            // refused.
            ASSERT_EQ(h.Start(), 1) << "the old name is kept";
            ASSERT_EQ(h.Initialize(), 0);
            EXPECT_TRUE(Called(*h.fake.state, fakesound::kInitialize));
        }
    }
}

TEST(QuorInterfaceStart, NamesWithoutAFolderAreLookedUpInTheLibraryFolder)
{
    using quormms::QuorSoundLibraryPath;
    // An empty name stands for the default file.
    const std::string byDefault = QuorSoundLibraryPath("");
    EXPECT_EQ(byDefault.front(), '/');
    // The 23 characters are the 10 of "/lib/vosk/" and the 13 of the file name.
    EXPECT_EQ(byDefault.substr(byDefault.size() - 23), "/lib/vosk/T7_EmuRmw7.so");
    // Cutting the 13 characters of the default file name leaves the folder with its closing slash,
    // to which a bare name is added. A name with a full path is used as it is.
    EXPECT_EQ(QuorSoundLibraryPath("Other.so"), byDefault.substr(0, byDefault.size() - 13) + "Other.so");
    EXPECT_EQ(QuorSoundLibraryPath("/abs/Other.so"), "/abs/Other.so");
    Harness h;
    // Null instead of a name is accepted and brings back the default, replacing the harness's fake
    // library.
    ASSERT_EQ(h.api.EmuSetPath(nullptr, nullptr), 0);
    // The default file does not lie beside this test program.
    EXPECT_EQ(h.Start(), -1);
}

namespace {

// Data starting "?PNG" is an 8 x 6 image whose decoding runs until the job is aborted.
struct EndlessDecode {
    // Static because the decoder is a plain function pointer without an object of its own, and
    // atomic because the decoding thread writes what the test thread reads.
    static inline std::atomic<bool> entered{false};
    static inline std::atomic<bool> aborted{false};
    // Runs until the job's abort flag is set and has no other way out. If Terminate waited for the
    // thread without setting the flag, the test would hang.
    static int Decode(const quormms::QuorImageJob& job)
    {
        entered = true;
        while (job.abort->load() == 0) {
            std::this_thread::yield();
        }
        // Set only after the loop, so it proves that the decode saw the flag.
        aborted = true;
        return -1;
    }
};

} // namespace

// Terminate must end the playback thread and the image job worker, whether content is playing or a
// decode is under way that does not finish by itself.
TEST(QuorInterfaceStart, TerminateWhilePlayingOrDecodingJoinsBothThreads)
{
    namespace g = quorgraphics;
    using quorfixture::Chunk;
    using quorfixture::Var;
    // An image at 500 ms: its job starts within the look-ahead as soon as the first frame is ready.
    const Bytes withImage = g::GraphicsContent(
        g::kBack, g::kParams, Chunk("Gimd", Chunk("Gig", 4, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3})),
        g::Seq(0x10, {Var(50), g::ObjectEvent(0x40, 40, 0, 2, 2, g::Record(3, {4})), Var(50)}));
    struct Case {
        const char* what;
        Bytes content;
        bool decoding;
    };
    const Case cases[] = {
        {"playing on the clock", SoundAndGraphicsContent(), false},
        {"in the middle of an image decode", withImage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t threads = quorfixture::ThreadCount();
        // The flags are static and outlive a case, so they are cleared before each one.
        EndlessDecode::entered = false;
        EndlessDecode::aborted = false;
        Harness h;
        h.Ready();
        // Put in place before Load, so that no image of the content is handled by another decoder.
        h.api.Engine()->SetImageDecoder({&g::ProbeFakePng, &EndlessDecode::Decode});
        const std::int32_t handle = h.Load(c.content);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(h.Open(handle), 0);
        ASSERT_EQ(h.Standby(handle, static_cast<std::int32_t>(0x80000001u), 0), 0);
        if (c.decoding) {
            // Waits until the decoder is really running, so that Terminate meets it in the middle
            // of its work and not before the job has begun.
            while (!EndlessDecode::entered) {
                std::this_thread::yield();
            }
        } else {
            ASSERT_EQ(h.WaitReady(handle, -1), 0);
            ASSERT_EQ(h.StartPlay(handle), 0);
        }
        // The worker, the playback thread and the image job worker.
        EXPECT_EQ(quorfixture::ThreadCount(), threads + 3);
        EXPECT_EQ(h.Terminate(), 0);
        // The command worker outlives Terminate, which is why Initialize can be sent again below.
        // It ends when the interface is stopped, as the test of SystemStop shows.
        EXPECT_EQ(quorfixture::ThreadCount(), threads + 1) << "only the command worker is left";
        // Expected true only in the decoding case. The other content starts no such decode, so the
        // flag stays as it was cleared.
        EXPECT_EQ(EndlessDecode::aborted.load(), c.decoding) << "the decode ended by its abort flag";
        EXPECT_EQ(h.State(), 0);
        EXPECT_EQ(h.Initialize(), 0) << "and the library can start again";
    }
}
