// Each command in each play state, and each engine event in each play state with the notifications the
// host gets for it.
#include "tests/quormmsemu/player/PlayerHarness.h"

using namespace playertest;

// One harness serves the whole table: GoTo puts the player into the state, the row's command runs
// once, and both its answer and the state it leaves are compared. For example, Load in state 0
// answers the new handle and leaves state 1, while Load in state 3 answers -3 and leaves 3.
TEST(QuorPlayerStates, EachCommandInEachState)
{
    constexpr std::int32_t kHandle = 0x7FFF0000; // replaced by the loaded handle
    struct Case {
        const char* command;
        // The rows share one signature so that they fit in a table. Load ignores the handle and
        // works from the content; the other rows ignore the content.
        std::int32_t (*run)(Harness&, std::int32_t handle, const Bytes& content);
        std::int32_t results[5]; // by state; kHandle: the loaded handle
        int after[5];            // the state it leaves
    };
    const Case cases[] = {
        {"Load",
         [](Harness& h, std::int32_t, const Bytes& c) { return h.Load(c); },
         {kHandle, -3, -3, -3, -3},
         {1, 1, 2, 3, 4}},
        {"Unload",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Unload(handle); },
         {-2, 0, -8, -8, -8},
         {0, 0, 2, 3, 4}},
        {"Open",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Open(handle); },
         {-2, 0, -8, -8, -8},
         {0, 2, 2, 3, 4}},
        {"Standby",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Standby(handle); },
         {-2, -8, 0, -8, -8},
         {0, 1, 3, 3, 4}},
        {"Seek",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Seek(handle, 10); },
         {-2, -8, -8, 0, -8},
         {0, 1, 2, 3, 4}},
        {"Start",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.StartPlay(handle); },
         {-2, -8, -8, 0, -8},
         {0, 1, 2, 4, 4}},
        {"Stop",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Stop(handle); },
         {-2, -8, -8, 0, 0},
         {0, 1, 2, 3, 3}},
        {"Close",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Close(handle); },
         {-2, -8, 0, 0, 0},
         {0, 1, 1, 1, 1}},
        {"WaitReady",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.WaitReady(handle, 0); },
         {-2, 0, 0, 0, 0},
         {0, 1, 2, 3, 4}},
        {"Control: state",
         [](Harness& h, std::int32_t handle, const Bytes&) { return h.Control(handle, 0x100006); },
         {-2, 1, 2, 3, 4},
         {0, 1, 2, 3, 4}},
    };
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    for (const Case& c : cases) {
        for (int state = 0; state <= 4; ++state) {
            SCOPED_TRACE(std::string(c.command) + " in state " + std::to_string(state));
            std::int32_t handle = h.GoTo(content, state);
            if (state == 0) {
                // The handle of content that was unloaded.
                handle = 2992;
            }
            const std::int32_t result = c.run(h, handle, content);
            // kHandle only marks the place of the handle, so it is swapped for 2992 before the
            // comparison. The other entries are compared as they stand.
            EXPECT_EQ(result, c.results[state] == kHandle ? 2992 : c.results[state]);
            EXPECT_EQ(h.State(), c.after[state]);
            // Two kinds of case end with nothing loaded: Unload in state 1, and a command other
            // than Load in state 0. The content is loaded again here, so the next case starts from
            // a loaded player.
            if (c.after[state] == 0) {
                h.GoTo(content, 1);
            }
        }
    }
    h.GoTo(content, 0);
}

// The events are handed straight to the player on the test's own thread and the host's list is
// read as soon as the call returns, so a notification has to be given before OnEngineEvent comes
// back.
TEST(QuorPlayerStates, EngineEventsInEachStateTellTheHostWhatTheTableSays)
{
    using Events = std::vector<std::pair<int, int>>;
    struct Case {
        int event, argument;
        Events told[5]; // by state 1..4 (index 0 unused)
        int after[5];
    };
    const Events none;
    // Pairs are compared in order: event 4 with argument 1 must tell {4, 0} before {2, 0}. Events
    // 4 and 7 count only in state 4, which they turn into 3, whereas event 3 is told from state 2
    // on and changes no state. The rows for -1 and 8 lie on either side of 0 to 7 and expect
    // nothing.
    const Case cases[] = {
        {0, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {1, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {2, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {3, 0, {none, none, {{1, 0}}, {{1, 0}}, {{1, 0}}}, {0, 1, 2, 3, 4}},
        {4, 0, {none, none, none, none, {{2, 0}}}, {0, 1, 2, 3, 3}},
        {4, 1, {none, none, none, none, {{4, 0}, {2, 0}}}, {0, 1, 2, 3, 3}},
        {5, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {6, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {7, 0, {none, none, none, none, {{4, 0}}}, {0, 1, 2, 3, 3}},
        {8, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
        {-1, 0, {none, none, none, none, none}, {0, 1, 2, 3, 4}},
    };
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    for (const Case& c : cases) {
        for (int state = 1; state <= 4; ++state) {
            SCOPED_TRACE("event " + std::to_string(c.event) + "(" + std::to_string(c.argument) +
                         ") in state " + std::to_string(state));
            h.GoTo(content, state);
            h.api.Player()->OnEngineEvent(c.event, c.argument);
            // The host's whole list is compared, so notices from the way to this state must be out
            // of it by now; otherwise the empty expectations in state 3 would fail.
            EXPECT_EQ(h.host.Events(), c.told[state]);
            EXPECT_EQ(h.State(), c.after[state]);
        }
    }
    h.GoTo(content, 0);
}

// From state 4, event 3 stops, seeks and starts the sound again, event 7 stops and seeks, event 4
// only stops, and event 5 only asks a control. The exact order of the calls is part of the
// expectation.
TEST(QuorPlayerStates, EngineEventsMoveThePlayingSound)
{
    using fakesound::Call;
    struct Case {
        int event;
        std::vector<fakesound::Function> calls;
        // Holds one number for each kControl in calls, so the two lists change together: event 3
        // has four kControl entries and the four numbers 6, 6, 6 and 27.
        std::vector<std::int32_t> controls; // the control numbers asked, in order
        std::int32_t soundStart;
    };
    const Case cases[] = {
        {3,
         {fakesound::kControl, fakesound::kStop, fakesound::kControl, fakesound::kSeek, fakesound::kControl,
          fakesound::kControl, fakesound::kStart},
         {6, 6, 6, 27},
         0},
        {4, {fakesound::kControl, fakesound::kStop}, {6}, -1},
        {5, {fakesound::kControl}, {4}, 0},
        {7, {fakesound::kControl, fakesound::kStop, fakesound::kControl, fakesound::kSeek}, {6, 6}, 0},
    };
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        h.GoTo(content, 4);
        h.api.Player()->OnEngineEvent(c.event, 0);
        std::vector<fakesound::Function> functions;
        std::vector<std::int32_t> controls;
        for (const Call& call : h.fake.state->Calls()) {
            if (call.thread != std::this_thread::get_id()) {
                continue; // the playback thread reading the position its clock follows
            }
            functions.push_back(call.function);
            if (call.function == fakesound::kControl) {
                controls.push_back(static_cast<std::int32_t>(call.args[2]));
            }
        }
        EXPECT_EQ(functions, c.calls);
        EXPECT_EQ(controls, c.controls);
        // A second end event finds the state changed and leaves the sound alone.
        h.fake.state->ClearCalls();
        // The second event is the other one of the pair: 7 after 4, and 4 after 7. Events 3 and 5
        // are followed by a 7 as well, but they left the sound playing, so nothing is checked for
        // them.
        h.api.Player()->OnEngineEvent(c.event == 7 ? 4 : 7, 0);
        if (c.event == 4 || c.event == 7) {
            for (const Call& call : h.fake.state->Calls()) {
                // The list was cleared just before, so a call from the test's thread could only
                // come from the second event.
                EXPECT_NE(call.thread, std::this_thread::get_id());
            }
            EXPECT_EQ(h.State(), 3);
        }
    }
    h.GoTo(content, 0);
}

TEST(QuorPlayerStates, TheReadyNoticeComesOnceAndNotAfterClose)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.GoTo(content, 2);
    ASSERT_EQ(h.Standby(handle), 0);
    // Blocks until the standby is acknowledged, which puts the first ready notice in the list
    // before the extra event 2 is sent.
    EXPECT_EQ(h.WaitReady(handle, -1), 0);
    h.api.Player()->OnEngineEvent(2, 0);
    const std::vector<std::pair<int, int>> once{{0, 0}};
    EXPECT_EQ(h.host.Events(), once);
    EXPECT_EQ(h.Control(handle, 0x100006), 3) << "nothing outstanding";
    ASSERT_EQ(h.Seek(handle, 100), 0);
    // The list is not cleared in between, so 2 counts the standby's notice and the seek's. Without
    // this wait the Close could overtake the seek's notice.
    h.host.AwaitEvents(2);
    ASSERT_EQ(h.Close(handle), 0);
    h.api.Player()->OnEngineEvent(2, 0);
    const std::vector<std::pair<int, int>> twice{{0, 0}, {0, 0}};
    EXPECT_EQ(h.host.Events(), twice);
}
