// What each command asks of the sound library, argument by argument, and on which thread.
#include "tests/quormmsemu/player/PlayerHarness.h"

#include <set>

using namespace playertest;
using fakesound::Call;
using fakesound::Function;
using fakesound::kInstance;

namespace {

// One awaited library call. The argument list is compared as a whole, so a call with one argument
// too many or too few fails as surely as one with a wrong value.
struct Expected {
    Function function;
    std::vector<std::intptr_t> args;
};

// Writes the calls as "number(arg,arg,) " in the order they were made. The number is the value of
// the Function enumerator, since the text serves only as the message of a failed comparison.
std::string Describe(const std::vector<Call>& calls)
{
    std::string out;
    for (const Call& call : calls) {
        out += std::to_string(call.function) + "(";
        for (std::intptr_t arg : call.args) {
            out += std::to_string(arg) + ",";
        }
        out += ") ";
    }
    return out;
}

// Compares the calls one by one, in order. Neither extra nor left-out calls are tolerated, and the
// calling thread is not looked at here.
void ExpectCalls(const std::vector<Call>& calls, const std::vector<Expected>& expected)
{
    // The size must match before the loop, which indexes both lists. A fatal failure leaves only
    // this function: the calling test goes on with its next line.
    ASSERT_EQ(calls.size(), expected.size()) << Describe(calls);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].function, expected[i].function);
        EXPECT_EQ(calls[i].args, expected[i].args) << Describe(calls);
    }
}

// Builds the five arguments of a control call on the sound of the played content: instance, sound,
// control number, parameter and a last 0. Control(27, 1) gives {kInstance, kSoundId, 27, 1, 0}.
std::vector<std::intptr_t> Control(std::int32_t number, std::intptr_t parameter = 0)
{
    return {kInstance, kSoundId, number, parameter, 0};
}

} // namespace

// Walks one content through a whole life on one harness, and compares each command's answer and
// the library calls it led to with a table.
TEST(QuorSoundCalls, EachCommandCallsTheLibraryAsTheTableSays)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    ASSERT_EQ(h.Start(), 1);
    ASSERT_EQ(h.Initialize(), 0);
    ExpectCalls(h.fake.state->Calls(), {{fakesound::kInitialize, {}},
                                        {fakesound::kCreate, {1}},
                                        {fakesound::kDeviceControl, {11, 0, 0, 0}}});
    // 0x1200 / 2 = 0x900; 2 * floor(8 * 0x900 / 9).
    EXPECT_EQ(h.api.Player()->ClockCorrection(), 2 * (8 * 0x900 / 9));

    // The library is expected to receive the address of the caller's own bytes, so the pointer and
    // the size are turned into integers that compare with the recorded arguments.
    const auto data = reinterpret_cast<std::intptr_t>(content.data());
    const auto size = static_cast<std::intptr_t>(content.size());
    // The Load step stores the handle here and the later steps read it through their reference
    // captures, so the steps cannot be reordered or run singly.
    std::int32_t handle = -1;
    h.fake.state->ClearCalls();
    struct Step {
        const char* command;
        std::function<std::int32_t()> run;
        std::int32_t result;
        std::vector<Expected> calls;
    };
    // Values are narrowed on their way to the library for some commands. Open passes the low 16
    // bits of its parameter, 0x12345 becoming 0x2345. DeviceControl passes low bytes, 0x101 to
    // 0x404 becoming 1 to 4, which the fake answers with 1 * 1000 + 2 = 1002. DeviceControlEx
    // passes its three values whole. Control 0x10014 arrives as number 19, with sound 0 because
    // the handle is -1.
    const std::vector<Step> steps = {
        {"Load",
         [&] { return handle = h.Load(content); },
         2992,
         {{fakesound::kControl, Control(5)}, {fakesound::kControl, Control(32)}}},
        {"Open",
         [&] {
             h.openArg.soundOpenParam = 0x12345;
             return h.Open(handle);
         },
         0,
         {{fakesound::kOpen, {kInstance, kSoundId, 0x2345, 0}}}},
        {"Standby",
         [&] { return h.Standby(handle, 1, 0); },
         0,
         {{fakesound::kControl, Control(6)},
          {fakesound::kStandby, {kInstance, kSoundId, 0}},
          {fakesound::kControl, Control(6)},
          {fakesound::kSeek, {kInstance, kSoundId, 0, 0, 0}}}},
        {"Seek",
         [&] { return h.Seek(handle, 1250); },
         0,
         {{fakesound::kControl, Control(6)}, {fakesound::kSeek, {kInstance, kSoundId, 1250, 0, 0}}}},
        {"Start",
         [&] { return h.StartPlay(handle); },
         0,
         {{fakesound::kControl, Control(6)},
          {fakesound::kControl, Control(27, 1)},
          {fakesound::kStart, {kInstance, kSoundId, 0, 0}}}},
        {"Stop",
         [&] {
             {
                 // The playing clock reads the position on the playback thread meanwhile.
                 std::lock_guard guard(h.fake.state->lock);
                 // Stop is expected to read this position with control 4 before it stops the
                 // sound, then to seek the sound to 700 and leave 700 in the host's position cell.
                 h.fake.state->position = 700;
             }
             return h.Stop(handle);
         },
         0,
         {{fakesound::kControl, Control(4)},
          {fakesound::kControl, Control(6)},
          {fakesound::kStop, {kInstance, kSoundId, 0}},
          {fakesound::kControl, Control(6)},
          {fakesound::kSeek, {kInstance, kSoundId, 700, 0, 0}}}},
        {"Close",
         [&] { return h.Close(handle); },
         0,
         {{fakesound::kControl, Control(6)}, {fakesound::kClose, {kInstance, kSoundId, 0}}}},
        {"DeviceControl",
         [&] { return h.Send(QuorCommandCode::DeviceControl, nullptr, 0x101, 0x202, 0x303, 0x404); },
         1002,
         {{fakesound::kDeviceControl, {1, 2, 3, 4}}}},
        {"DeviceControlEx",
         [&] { return h.Send(QuorCommandCode::DeviceControlEx, nullptr, 5, 0x10006, -7); },
         5000 + 0x10006 - 7,
         {{fakesound::kDeviceControlEx, {5, 0x10006, -7}}}},
        {"Control 0x10014",
         [&] { return h.Control(-1, 0x10014, 9); },
         0,
         {{fakesound::kControl, {kInstance, 0, 19, 9, 0}}}},
        {"Lock", [&] { return h.Send(QuorCommandCode::Lock); }, 0, {}},
        {"Unlock", [&] { return h.Send(QuorCommandCode::Unlock); }, 0, {}},
        {"Unload", [&] { return h.Unload(handle); }, 0, {{fakesound::kUnload, {kInstance, kSoundId, 0}}}},
        {"Terminate",
         [&] { return h.Terminate(); },
         0,
         {{fakesound::kDelete, {kInstance}}, {fakesound::kTerminate, {}}}},
    };
    // Gathers the threads of the calls of all steps, so that the end of the test can show there
    // was just one.
    std::set<std::thread::id> threads;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // Forgets the calls of the step before, so that what is recorded from here on belongs to
        // this step.
        h.fake.state->ClearCalls();
        EXPECT_EQ(step.run(), step.result);
        std::vector<Call> calls = h.fake.state->Calls();
        // While the clock follows the sound, the playback thread reads the play position (control 4)
        // whenever it looks at the clock: those reads are not the command's.
        const std::vector<SizeCall> sizes = h.host.Sizes();
        // The size callback, which runs during Load, tells which thread is the command worker.
        // Without a recorded size there is no thread to compare with, and front() would not be
        // allowed.
        if (!sizes.empty()) {
            // Only reads from other threads are dropped. Stop's own control 4 runs on the worker
            // and stays, as its table entry demands. The argument count is tested before the
            // control number at index 2 is read.
            std::erase_if(calls, [&](const Call& call) {
                return call.thread != sizes.front().thread && call.function == fakesound::kControl &&
                       call.args.size() > 2 && call.args[2] == 4;
            });
        }
        for (const Call& call : calls) {
            threads.insert(call.thread);
        }
        // Load's first call is checked by hand, because the test cannot know the address of the
        // event function it hands over and can only ask that it is not null.
        if (std::string(step.command) == "Load") {
            ASSERT_FALSE(calls.empty());
            const Call load = calls.front();
            EXPECT_EQ(load.function, fakesound::kLoad);
            ASSERT_EQ(load.args.size(), 6u);
            EXPECT_EQ(load.args[0], kInstance);
            EXPECT_EQ(load.args[1], data);
            EXPECT_EQ(load.args[2], size);
            EXPECT_EQ(load.args[3], 0) << "mode";
            EXPECT_NE(load.args[4], 0) << "the event function of played content";
            EXPECT_EQ(load.args[5], 0);
            // With the load call taken out, the two control calls of the table entry are left to
            // compare.
            calls.erase(calls.begin());
        }
        ExpectCalls(calls, step.calls);
    }
    // The value Stop stored. Close, Unload and Terminate have run since and left it alone.
    EXPECT_EQ(h.positionCell, 700);
    // Every other call came from the command worker, the thread the size callback ran on.
    ASSERT_EQ(h.host.Sizes().size(), 1u);
    // Together the next checks say that the worker is not the thread giving the commands, and that
    // no library call that was kept came from elsewhere.
    const std::thread::id worker = h.host.Sizes().front().thread;
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(threads, std::set<std::thread::id>{worker});
    EXPECT_FALSE(h.fake.state->overlapped.load());
}

// Covers a start block with soundMode 0, and content loaded into the examined slot beside the
// played one.
TEST(QuorSoundCalls, SoundModeZeroAndTheExaminedSlot)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    QuorMmsSystemParam param = StartBlock();
    param.soundMode = 0;
    h.Ready(param);
    const std::int32_t examined = h.Load(content, 2);
    ASSERT_GE(examined, 0);
    // The low four bits of a handle give the slot: 1 here, while the 2992 of the played content in
    // the test above is 0xBB0 and gives 0.
    EXPECT_EQ(examined & 0xF, 1);
    std::vector<Call> calls = h.fake.state->Calls();
    // The load call and the two control calls that follow it. The count must hold before calls[0]
    // is read.
    ASSERT_EQ(calls.size(), 3u) << Describe(calls);
    EXPECT_EQ(calls[0].args[3], 2) << "mode";
    EXPECT_EQ(calls[0].args[4], 0) << "no event function for the examined slot";
    h.fake.state->ClearCalls();
    EXPECT_EQ(h.Unload(examined), 0);
    EXPECT_TRUE(h.fake.state->Calls().empty()) << "its sound part is left to the library";

    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    h.fake.state->ClearCalls();
    ASSERT_EQ(h.Open(handle), 0);
    // In this mode Open is followed by control 31, which the Open of the first test does not send.
    ExpectCalls(h.fake.state->Calls(),
                {{fakesound::kOpen, {kInstance, 4, 0, 0}}, {fakesound::kControl, {kInstance, 4, 31, 0, 0}}});
    h.fake.state->ClearCalls();
    // With soundMode 0 these two are answered without reaching the library: DeviceControlEx with
    // -24, and DeviceControl 20 with 0. Number 21 is the first value tried that goes through, and
    // the fake answers 21 * 1000 + 1.
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControlEx, nullptr, 1, 2, 3), -24);
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControl, nullptr, 20, 1, 2, 3), 0);
    EXPECT_TRUE(h.fake.state->Calls().empty());
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControl, nullptr, 21, 1, 2, 3), 21001);
}

// A library without some of its entry points is still accepted at the start. Only the commands
// that need one of the absent entries answer -1; the others work as usual.
TEST(QuorSoundCalls, ALibraryLackingNamesBindsAndThoseCallsAnswerMinusOne)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h(VOSK_TEST_FAKE_TQSOUND_PARTIAL);
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(h.api.Player()->Slot(0).soundLength, 0) << "no length without the control entry";
    EXPECT_EQ(h.Open(handle), -1);
    // The failed Open leaves the content loaded, so that it can still be unloaded below.
    EXPECT_EQ(h.State(), 1);
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControlEx, nullptr, 1, 2, 3), -1);
    EXPECT_EQ(h.Control(handle, 0x10014, 0), -1);
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControl, nullptr, 21, 1, 2, 3), 21001) << "a bound entry";
    for (const Call& call : h.fake.state->Calls()) {
        EXPECT_NE(call.function, fakesound::kControl);
        EXPECT_NE(call.function, fakesound::kOpen);
    }
    EXPECT_EQ(h.Unload(handle), 0);
}

// Calls the function the library was given at Load directly, as the library would. Bytes up to 125
// reach the host as event 3 with the byte as its value, but only between Open and Close.
TEST(QuorSoundCalls, TheSoundEventFunctionPassesBytesBelow126WhileOpened)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    TqSoundEventFn event = h.fake.state->event;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event(5), 0);
    EXPECT_TRUE(h.host.Events().empty()) << "no callback before Open";
    ASSERT_EQ(h.Open(handle), 0);
    // Values on both sides of the limit: 125 is the last one passed on and 126 the first one
    // dropped. The function answers 0 either way.
    for (const std::uint8_t byte : {0, 1, 125, 126, 200, 255}) {
        EXPECT_EQ(event(byte), 0);
    }
    const std::vector<std::pair<int, int>> expected{{3, 0}, {3, 1}, {3, 125}};
    EXPECT_EQ(h.host.Events(), expected);
    ASSERT_EQ(h.Close(handle), 0);
    // The library may still hold the pointer after Close, so calling it must stay possible. The
    // byte 7 would have been passed on while the content was open.
    event(7);
    EXPECT_EQ(h.host.Events(), expected) << "none after Close";
}

TEST(QuorSoundCalls, WhileTheHostHoldsTheSoundInterfaceCommandsThatNeedItAnswerMinusEight)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    h.Send(QuorCommandCode::Lock);
    h.Send(QuorCommandCode::Lock); // a second hold changes nothing
    // Everything refused below must be refused before the library is reached, so the list has to
    // be still empty after the last refusal.
    h.fake.state->ClearCalls();
    EXPECT_EQ(h.Load(content, 2), -8);
    EXPECT_EQ(h.Open(handle), -8);
    EXPECT_EQ(h.Unload(handle), -8);
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControl, nullptr, 21, 0, 0, 0), -8);
    EXPECT_EQ(h.Send(QuorCommandCode::DeviceControlEx, nullptr, 1, 0, 0), -8);
    EXPECT_EQ(h.Control(handle, 0x10014), -8);
    EXPECT_EQ(h.Control(handle, 0x1000B), -8);
    EXPECT_TRUE(h.fake.state->Calls().empty());
    // This control answers the content's state, 1 for loaded, which the player knows by itself.
    EXPECT_EQ(h.Control(handle, 0x100006), 1) << "a query without the sound library";
    EXPECT_GE(h.Load(GraphicsContent(), 0x82), 0) << "no sound part to load";
    h.Send(QuorCommandCode::Unlock);
    // One Unlock is enough after two Locks: holds are not counted.
    EXPECT_EQ(h.Open(handle), 0);
    EXPECT_EQ(h.Close(handle), 0);
    // Terminate is not refused like the commands above, although the interface is held. The unload
    // of the sound part must show among the calls made since the list was cleared.
    h.Send(QuorCommandCode::Lock);
    EXPECT_EQ(h.Terminate(), 0) << "Terminate ends the hold and gives the sound parts back";
    bool unloaded = false;
    for (const Call& call : h.fake.state->Calls()) {
        unloaded |= call.function == fakesound::kUnload;
    }
    EXPECT_TRUE(unloaded);
}

// Makes the library refuse one call at a time and checks the answer and the state that follows.
// Most refusals become -1, such as Open's -5, while Open's -26 is passed on. A refused Close or
// Unload still completes and answers -10 or -11, and a refused Stop still leaves state 3.
TEST(QuorSoundCalls, ARefusingLibrarySetsTheStateBack)
{
    struct Case {
        const char* what;
        int state; // where the command is given
        void (*refuse)(fakesound::State&);
        std::int32_t (*run)(Harness&, std::int32_t handle);
        std::int32_t result;
        int after;
    };
    const Case cases[] = {
        {"Open answered -26", 1, [](fakesound::State& f) { f.Force(fakesound::kOpen, -26); },
         [](Harness& h, std::int32_t handle) { return h.Open(handle); }, -26, 1},
        {"Open refused", 1, [](fakesound::State& f) { f.Force(fakesound::kOpen, -5); },
         [](Harness& h, std::int32_t handle) { return h.Open(handle); }, -1, 1},
        {"Standby with the sound not opened", 2, [](fakesound::State& f) { f.ForceControl(6, 1); },
         [](Harness& h, std::int32_t handle) { return h.Standby(handle); }, -1, 2},
        {"Standby whose seek fails", 2, [](fakesound::State& f) { f.Force(fakesound::kSeek, -1); },
         [](Harness& h, std::int32_t handle) { return h.Standby(handle); }, -1, 2},
        {"Seek refused", 3, [](fakesound::State& f) { f.Force(fakesound::kSeek, -4); },
         [](Harness& h, std::int32_t handle) { return h.Seek(handle, 300); }, -1, 3},
        {"Start refused", 3, [](fakesound::State& f) { f.Force(fakesound::kStart, -1); },
         [](Harness& h, std::int32_t handle) { return h.StartPlay(handle); }, -1, 3},
        {"Stop refused", 4, [](fakesound::State& f) { f.Force(fakesound::kStop, -1); },
         [](Harness& h, std::int32_t handle) { return h.Stop(handle); }, -1, 3},
        {"Close refused: closed all the same", 3,
         [](fakesound::State& f) { f.Force(fakesound::kClose, -1); },
         [](Harness& h, std::int32_t handle) { return h.Close(handle); }, -10, 1},
        {"Unload refused: freed all the same", 1,
         [](fakesound::State& f) { f.Force(fakesound::kUnload, -1); },
         [](Harness& h, std::int32_t handle) { return h.Unload(handle); }, -11, 0},
    };
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The harness is shared, so each case also starts from what the refusal before it left
        // behind. The handle is fetched anew because the last case frees the content.
        const std::int32_t handle = h.GoTo(content, c.state);
        // Set only once the state is reached, or the commands leading there would be refused too.
        c.refuse(*h.fake.state);
        EXPECT_EQ(c.run(h, handle), c.result);
        EXPECT_EQ(h.State(), c.after);
        // The forced answers must go before the next case, whose way to its state uses the same
        // library calls.
        h.fake.state->ClearForced();
        // After Unload there is no content left to ask, so the slot itself is checked: a free slot
        // has the handle -1.
        if (c.after == 0) {
            EXPECT_EQ(h.api.Player()->Slot(0).handle, -1);
        } else {
            // Nothing was left outstanding: the content goes on from there.
            EXPECT_EQ(h.Control(handle, 0x100006), c.after);
        }
    }
    h.GoTo(content, 0);
}
