// The Control codes of opened content: loop length, tempo, view, host context, refresh, repeat count,
// the sound library's controls passed through, and the on-demand sound of Control 0x1000A.
#include "tests/quormmsemu/player/PlayerHarness.h"

#include "libs/quormmsemu/engine/QuorEngine.h"

#include <future>

using namespace playertest;
using fakesound::Call;
using fakesound::kInstance;

namespace {

// The sound library's Control calls since the record was cleared: (number, parameter).
std::vector<std::pair<std::intptr_t, std::intptr_t>> SoundControls(Harness& h)
{
    // The argument lists compared in the Control 0x1000A test run instance, sound id, number,
    // parameter, so indexes 2 and 3 hold the wanted pair. Calls() hands out a copy made under the
    // fake's lock, so the library's threads may go on recording while the loop reads.
    std::vector<std::pair<std::intptr_t, std::intptr_t>> out;
    for (const Call& call : h.fake.state->Calls()) {
        if (call.function == fakesound::kControl && call.args.size() >= 4) {
            out.emplace_back(call.args[2], call.args[3]);
        }
    }
    return out;
}

using Controls = std::vector<std::pair<std::intptr_t, std::intptr_t>>;

// Sound and graphics content on a ready library; every test leaves slot 0 empty.
class QuorControlCodes : public testing::Test {
protected:
    void SetUp() override { h.Ready(); }
    void TearDown() override { h.GoTo(content, 0); }

    // Declared before h and therefore destroyed after it, as members go in reverse order.
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    // This one is destroyed before h, but TearDown has emptied slot 0 by then, so the harness does
    // not end with these bytes still loaded.
    const Bytes graphics = GraphicsContent(); // without a sound part
};

} // namespace

TEST_F(QuorControlCodes, LoopLengthWithinTheContent)
{
    // 1000 ms of graphics at 10 ms a tick, 2000 ms of sound: the content is 2000 ms long.
    const struct {
        const char* name;
        int state;
        std::int32_t length;
        std::int32_t soundAnswer; // of control 13
        std::int32_t result;
        // The expected (number, parameter) pairs. An empty list means the request was turned down
        // before the sound library was asked, which is how a refusal by state (-8) or range (-2)
        // differs from the library's own (-1).
        Controls controls;
    } cases[] = {
        {"ready content", 3, 1000, 0, -8, {}},
        {"content length + 1", 2, 2001, 0, -2, {}},
        {"the content length", 2, 2000, 0, 0, {{13, 2000}}},
        {"five time units", 2, 50, 0, -2, {}},
        {"just over five time units", 2, 51, 0, 0, {{13, 51}}},
        {"negative", 2, -1, 0, -2, {}},
        {"refused by the sound library", 2, 1500, -3, -1, {{13, 1500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoTo also has to leave no Control calls of earlier rows in the record: the row for 51
        // leaves (13, 51), and the negative length after it expects an empty list.
        const std::int32_t handle = h.GoTo(content, c.state);
        if (c.soundAnswer != 0) {
            h.fake.state->ForceControl(13, c.soundAnswer);
        }
        EXPECT_EQ(h.Control(handle, 0x1011000D, c.length), c.result);
        // The forced answer goes before the next GoTo and before the requests after the table; a
        // -3 still in place would refuse the 600 ms set there.
        h.fake.state->ClearForced();
        EXPECT_EQ(SoundControls(h), c.controls);
        // Neither an accepted nor a refused length moves the content to another state.
        EXPECT_EQ(h.State(), c.state);
    }
    // The new loop length counts: one pass of a loop of 600 ms ends on its last tick, 590.
    std::int32_t handle = h.GoTo(content, 2);
    ASSERT_EQ(h.Control(handle, 0x1011000D, 600), 0);
    // One pass from 5000 ms starts beyond the 600 ms loop, so the position settles on the last of
    // its 60 ticks: 59 * 10 = 590.
    ASSERT_EQ(h.Standby(handle, 1, 5000), 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
    EXPECT_EQ(h.Control(handle, 0x10100004), 590);
    // Without a sound part the sound library is not asked.
    handle = h.GoTo(graphics, 2);
    EXPECT_EQ(h.Control(handle, 0x1011000D, 1000), 0);
    // The upper limit is the content's own length: 1001 is too long for 1000 ms of graphics,
    // though the content with sound took 2000.
    EXPECT_EQ(h.Control(handle, 0x1011000D, 1001), -2);
    EXPECT_TRUE(SoundControls(h).empty());
}

TEST_F(QuorControlCodes, TempoBetweenSeventyAndHundredThirtyPercent)
{
    const struct {
        const char* name;
        // Both limits are inclusive, and they are applied to the low byte: 0x7764 is far above
        // 130, but its low byte 0x64 is 100 and passes.
        std::intptr_t parameter;
        std::int32_t soundAnswer; // of control 1
        std::int32_t result;
        Controls controls;
    } cases[] = {
        {"69", 69, 0, -2, {}},
        {"131", 131, 0, -2, {}},
        {"70", 70, 0, 0, {{1, 70}}},
        {"130", 130, 0, 0, {{1, 130}}},
        {"the low byte only", 0x7764, 0, 0, {{1, 100}}},
        {"refused by the sound library", 90, -2, -1, {{1, 90}}},
    };
    // The rows share one handle because a tempo request leaves the content ready; hence the record
    // is cleared in each row rather than by a new GoTo.
    const std::int32_t handle = h.GoTo(content, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.fake.state->ClearCalls();
        if (c.soundAnswer != 0) {
            h.fake.state->ForceControl(1, c.soundAnswer);
        }
        EXPECT_EQ(h.Control(handle, 0x10110001, c.parameter), c.result);
        h.fake.state->ClearForced();
        EXPECT_EQ(SoundControls(h), c.controls);
        // The request was answered: nothing stays outstanding.
        EXPECT_EQ(h.Control(handle, 0x100006), 3);
    }
}

// While the playback thread has not answered a Standby, tempo and refresh are refused and the sound's
// tempo is left alone.
TEST_F(QuorControlCodes, RequestsWaitForTheLastAnswer)
{
    // Set before GoTo opens the content. Without double buffering a refresh answers -1 anyway, and
    // the refusal below would say nothing about the outstanding Standby.
    h.openArg.doubleBuffer = 1;
    const std::int32_t handle = h.GoTo(content, 2);
    // A handshake with the playback thread: inside reports that it has reached the event callback,
    // release lets it go on.
    std::promise<void> inside, release;
    std::shared_future<void> released = release.get_future().share();
    // Holds back only the first event of kind 0. A second set_value on the same promise would
    // throw std::future_error, and on the playback thread.
    bool first = true;
    h.host.SetOnEvent([&](std::int32_t kind) {
        if (kind == 0 && first) {
            first = false;
            inside.set_value();
            released.wait();
        }
    });
    ASSERT_EQ(h.Standby(handle), 0);
    // From here on the playback thread is known to be held in the callback, so the refusals below
    // do not depend on timing.
    inside.get_future().wait();
    h.fake.state->ClearCalls();
    // A tempo of 100 is within the limits, and the same request answers 0 once the Standby is
    // answered, so the -1 comes from the waiting alone.
    EXPECT_EQ(h.Control(handle, 0x10110001, 100), -1);
    EXPECT_EQ(h.Control(handle, 0x10100500), -1);
    EXPECT_EQ(h.Control(handle, 0x100006), 6);
    EXPECT_TRUE(SoundControls(h).empty());
    // Has to come before WaitReady, since the thread that reports ready is blocked until then.
    release.set_value();
    EXPECT_EQ(h.WaitReady(handle, -1), 0);
    // The callback refers to locals of this test, so it is taken out before they go out of scope.
    h.host.SetOnEvent(nullptr);
    EXPECT_EQ(h.Control(handle, 0x10110001, 100), 0);
    EXPECT_EQ(h.Control(handle, 0x10100500), 0);
    h.openArg.doubleBuffer = 0;
}

TEST_F(QuorControlCodes, ViewHostContextAndPassPosition)
{
    const std::int32_t handle = h.GoTo(content, 2);
    const auto cells = [](std::int16_t* six) { return reinterpret_cast<std::intptr_t>(six); };
    // Cells 2 and 3 are the width and height, and cell 4 is the horizontal offset: 30 and -5 come
    // back below as view.width and viewOffsetX.
    std::int16_t view[6] = {1, 2, 30, 40, -5, 6};
    std::int16_t read[6] = {};
    // A null pointer answers -2, while a block with a negative size answers -1.
    EXPECT_EQ(h.Control(handle, 0x10100200, 0), -2);
    EXPECT_EQ(h.Control(handle, 0x10100300, 0), -2);
    std::int16_t narrow[6] = {0, 0, -1, 10, 0, 0};
    std::int16_t flat[6] = {0, 0, 10, -1, 0, 0};
    EXPECT_EQ(h.Control(handle, 0x10100200, cells(narrow)), -1);
    EXPECT_EQ(h.Control(handle, 0x10100200, cells(flat)), -1);
    // Read after the two refused views, so it also shows that a refusal leaves the view as it was.
    ASSERT_EQ(h.Control(handle, 0x10100300, cells(read)), 0);
    std::int16_t picture[2] = {};
    ASSERT_EQ(h.Control(handle, 0x10100700, cells(picture)), 0);
    const std::int16_t opened[6] = {0, 0, picture[0], picture[1], 0, 0};
    EXPECT_TRUE(std::equal(read, read + 6, opened)) << "the picture as the view after Open";
    EXPECT_EQ(h.Control(handle, 0x10100200, cells(view)), 0);
    ASSERT_EQ(h.Control(handle, 0x10100300, cells(read)), 0);
    EXPECT_TRUE(std::equal(read, read + 6, view));
    const quormms::QuorDisplaySettings display = h.api.Engine()->Display();
    EXPECT_EQ(display.view.width, 30);
    EXPECT_EQ(display.viewOffsetX, -5);

    int context = 0;
    EXPECT_EQ(h.Control(handle, 0x10100400, reinterpret_cast<std::intptr_t>(&context)), 0);
    // The pointer itself is kept; its address is what counts here, not the value behind it.
    EXPECT_EQ(h.api.Engine()->Display().hostContext, &context);

    // A graphics code the library does not know.
    EXPECT_EQ(h.Control(handle, 0x10100900, 0), -2);
    EXPECT_EQ(h.Control(handle, 0x10110002, 0), -2);

    ASSERT_EQ(h.Standby(handle, 2, 0), 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
    ASSERT_EQ(h.Seek(handle, 2500), 0);
    EXPECT_EQ(h.Control(handle, 0x10100004), 500) << "the second pass of 2000 ms";
}

TEST_F(QuorControlCodes, RefreshAndRepeatCount)
{
    std::int32_t handle = h.GoTo(content, 2);
    // Opened but not ready: the state is checked first, so refresh answers -8 here and not the -1
    // for missing double buffering.
    EXPECT_EQ(h.Control(handle, 0x10100500), -8);
    EXPECT_EQ(h.Control(handle, 0x1011001B, 3), -8);
    handle = h.GoTo(content, 3);
    EXPECT_EQ(h.Control(handle, 0x10100500), -1) << "without double buffering";
    // The whole parameter is checked, unlike the tempo's: 256 would be 0 in its low byte and is
    // refused as 256. Of the negative counts tried, -1 is accepted and -2 is not.
    const struct {
        std::intptr_t count;
        std::int32_t result;
    } counts[] = {{1, 0}, {255, 0}, {-1, 0}, {0, -2}, {256, -2}, {-2, -2}};
    for (const auto& c : counts) {
        EXPECT_EQ(h.Control(handle, 0x1011001B, c.count), c.result) << c.count;
    }
    // The flag is part of the open argument, so it takes effect only when GoTo opens the content
    // again.
    h.openArg.doubleBuffer = 1;
    handle = h.GoTo(content, 3);
    EXPECT_EQ(h.Control(handle, 0x10100500), 0);
    EXPECT_EQ(h.Control(handle, 0x100006), 3) << "the refresh was answered";
    handle = h.GoTo(content, 4);
    // Playing content still takes a refresh, but no longer a repeat count.
    EXPECT_EQ(h.Control(handle, 0x10100500), 0);
    EXPECT_EQ(h.Control(handle, 0x1011001B, 2), -8) << "playing";
    h.openArg.doubleBuffer = 0;
}

TEST_F(QuorControlCodes, SoundControlsPassThrough)
{
    const struct {
        const char* name;
        std::int32_t code;
        std::intptr_t parameter;
        std::int32_t answer; // of the sound library
        std::int32_t result;
        // Codes 0x1001xxxx pass the low byte on, so 0x1234 arrives as 0x34; codes 0x1000xxxx pass
        // the parameter whole. Answers of 0 and above come back unchanged, negative ones as -1.
        Controls controls;
    } cases[] = {
        {"control 0, low byte", 0x10010000, 0x1234, 7, 7, {{0, 0x34}}},
        {"control 2, low byte", 0x10010002, 0x1FF, 0, 0, {{2, 0xFF}}},
        {"control 31, low byte", 0x1001001F, 0x101, 0, 0, {{31, 1}}},
        {"any other number, whole parameter", 0x10000007, 0x12345, 9, 9, {{7, 0x12345}}},
        {"a negative answer", 0x10000009, 1, -30, -1, {{9, 1}}},
    };
    const std::int32_t handle = h.GoTo(content, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.fake.state->ClearCalls();
        // The low 16 bits of the code are the sound library's control number: 0x1001001F gives
        // 0x1F, which is 31.
        h.fake.state->ForceControl(c.code & 0xFFFF, c.answer);
        EXPECT_EQ(h.Control(handle, c.code, c.parameter), c.result);
        h.fake.state->ClearForced();
        EXPECT_EQ(SoundControls(h), c.controls);
    }
    // Without a sound part every pass-through answers 0 unasked.
    const std::int32_t silent = h.GoTo(graphics, 3);
    EXPECT_EQ(h.Control(silent, 0x10010000, 5), 0);
    EXPECT_EQ(h.Control(silent, 0x1001001F, 5), 0);
    EXPECT_TRUE(SoundControls(h).empty());
}

TEST(QuorControlCodesWithoutSoundMode, ControlThirtyOneIsRefused)
{
    // The sound mode is part of the start block, so this test needs a harness of its own, started
    // with a changed block.
    Harness quiet;
    QuorMmsSystemParam param = StartBlock();
    param.soundMode = 0;
    quiet.Ready(param);
    const Bytes content = SoundAndGraphicsContent();
    const std::int32_t played = quiet.GoTo(content, 3);
    EXPECT_EQ(quiet.Control(played, 0x1001001F, 1), -1);
    // Control 2 still passes, so the missing sound mode shuts out control 31 and not the sound
    // controls as a whole.
    EXPECT_EQ(quiet.Control(played, 0x10010002, 1), 0);
    // No fixture does this here, and content is destroyed before quiet, so the slot is emptied
    // while the bytes still exist.
    quiet.GoTo(content, 0);
}

TEST_F(QuorControlCodes, DeferredSoundLoadsOnceForControlTen)
{
    // An answer the loader does not know defers the sound part.
    h.fake.state->Force(fakesound::kLoad, -5);
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    // Otherwise the load that Control 0x1000A makes on demand would get the same -5.
    h.fake.state->ClearForced();
    ASSERT_TRUE(h.api.Player()->Slot(0).soundDeferred);
    h.fake.state->ClearCalls();
    EXPECT_EQ(h.Control(handle, 0x1000A, 44), 0);
    EXPECT_EQ(h.Control(handle, 0x1000A, 45), 0);
    const std::vector<Call> calls = h.fake.state->Calls();
    // One load and two controls: the first request loads the sound and then sends its parameter,
    // the second finds it loaded.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].function, fakesound::kLoad);
    EXPECT_EQ(calls[0].args[3], 3) << "loaded in mode 3";
    EXPECT_EQ(calls[0].args[4], 0) << "without an event function";
    const std::vector<std::intptr_t> ten44{kInstance, kSoundId, 10, 44, 0}, ten45{kInstance, kSoundId, 10, 45, 0};
    EXPECT_EQ(calls[1].args, ten44);
    EXPECT_EQ(calls[2].args, ten45);
    EXPECT_EQ(h.api.Player()->Slot(0).soundId, -1) << "not the played sound part";
    h.fake.state->ClearCalls();
    EXPECT_EQ(h.Unload(handle), 0);
    // The sound loaded on demand belongs to the slot all the same, and Unload gives it back
    // exactly once.
    const std::vector<Call> unload = h.fake.state->Calls();
    ASSERT_EQ(unload.size(), 1u);
    EXPECT_EQ(unload[0].function, fakesound::kUnload);
    EXPECT_EQ(unload[0].args[1], kSoundId);

    // A slot without a sound part, and a load that fails, answer -2.
    const std::int32_t silent = h.Load(graphics);
    EXPECT_EQ(h.Control(silent, 0x1000A, 1), -2);
    EXPECT_EQ(h.Unload(silent), 0);
}
