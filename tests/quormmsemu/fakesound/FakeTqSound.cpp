// The fake's 17 entry points (fewer with FAKE_TQSOUND_PARTIAL, to show that a library lacking names
// still binds).
#include "tests/quormmsemu/fakesound/FakeTqSound.h"

// C linkage keeps the names unmangled and default visibility exports them even from a build that
// hides symbols, so they can be looked up by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace fakesound;

namespace {

// One state for the whole library, built on first use; the initialization of a local static is
// thread-safe, so the first calls may come from several threads.
State& TheState()
{
    static State state;
    return state;
}

// Records the call and notes an overlap with another thread's call.
class Entry {
public:
    Entry(Function function, std::vector<std::intptr_t> args) : m_state(TheState())
    {
        // The count before the increment is nonzero when another call is still inside. A hook that
        // calls an entry point on the same thread counts as an overlap too.
        if (m_state.inside.fetch_add(1) != 0) {
            m_state.overlapped = true;
        }
        Call call{function, std::move(args), std::this_thread::get_id()};
        std::function<void(const Call&)> hook;
        {
            std::lock_guard guard(m_state.lock);
            m_state.calls.push_back(call);
            // The hook is copied under the lock but run after it is released, so it can take the
            // lock itself or block without holding up access to the state. The forced result is
            // picked up here as well, so one that the hook sets applies from the next call on.
            hook = m_state.onCall;
            const auto forced = m_state.results.find(function);
            if (forced != m_state.results.end()) {
                m_forced = true;
                m_result = forced->second;
            }
        }
        if (hook) {
            hook(call);
        }
    }
    // Each entry point uses a temporary Entry, which lives until its return expression is
    // evaluated. The call therefore counts as inside through the hook and the answer.
    ~Entry() { m_state.inside.fetch_sub(1); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // The forced result (the model then stays as it was), else the model's under the state's lock.
    template <typename F> std::int32_t Answer(F model)
    {
        if (m_forced) {
            return m_result;
        }
        // This is a second, separate lock, so the model sees changes made by the hook or by other
        // threads since the call was recorded.
        std::lock_guard guard(m_state.lock);
        return model(m_state);
    }

private:
    State& m_state;
    bool m_forced = false;
    std::int32_t m_result = 0;
};

} // namespace

FAKE_EXPORT State* FakeTqSound_State(void)
{
    return &TheState();
}

FAKE_EXPORT int32_t TqSound_Initialize(void)
{
    return Entry(kInitialize, {}).Answer([](State&) { return 0; });
}

FAKE_EXPORT int32_t TqSound_Terminate(void)
{
    return Entry(kTerminate, {}).Answer([](State&) { return 0; });
}

FAKE_EXPORT int32_t TqSound_DeviceControl(uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3)
{
    // Distinct answers per code let a test see that each caller got its own.
    return Entry(kDeviceControl, {code, p1, p2, p3}).Answer([&](State& s) {
        // Code 5 with p1 = 2 answers 5002; code 11 answers a value that the test sets in the
        // state.
        return code == 11 ? s.clockAnswer : code * 1000 + p1;
    });
}

#ifndef FAKE_TQSOUND_PARTIAL
FAKE_EXPORT int32_t TqSound_DeviceControlEx(int32_t code, int32_t p1, int32_t p2)
{
    return Entry(kDeviceControlEx, {code, p1, p2}).Answer([&](State&) { return code * 1000 + p1 + p2; });
}
#endif

FAKE_EXPORT int32_t TqSound_Create(int32_t mode)
{
    return Entry(kCreate, {mode}).Answer([](State&) { return kInstance; });
}

FAKE_EXPORT int32_t TqSound_Delete(int32_t instance)
{
    return Entry(kDelete, {instance}).Answer([](State&) { return 0; });
}

FAKE_EXPORT int32_t TqSound_Load(int32_t instance, const void* data, int32_t size, int32_t mode,
                                 TqSoundEventFn event, int32_t ext)
{
    // Pointers are recorded as integers, so a test can compare them with what it passed but the
    // data itself is not copied.
    return Entry(kLoad, {instance, reinterpret_cast<std::intptr_t>(data), size, mode,
                         reinterpret_cast<std::intptr_t>(event), ext})
        .Answer([&](State& s) {
            s.soundState = 1;
            // A load without a callback keeps the one from an earlier load.
            if (event != nullptr) {
                s.event = event;
            }
            // Each modelled load gets a new id, but there is one soundState for all ids: loading
            // or unloading one sound changes what is reported for the others.
            return s.nextId++;
        });
}

FAKE_EXPORT int32_t TqSound_Unload(int32_t instance, int32_t id, int32_t ext)
{
    return Entry(kUnload, {instance, id, ext}).Answer([](State& s) {
        s.soundState = 0;
        return 0;
    });
}

#ifndef FAKE_TQSOUND_PARTIAL
FAKE_EXPORT int32_t TqSound_Open(int32_t instance, int32_t id, int32_t param, int32_t ext)
{
    return Entry(kOpen, {instance, id, param, ext}).Answer([](State& s) {
        s.soundState = 2;
        return 0;
    });
}
#endif

FAKE_EXPORT int32_t TqSound_Close(int32_t instance, int32_t id, int32_t ext)
{
    return Entry(kClose, {instance, id, ext}).Answer([](State& s) {
        // Closing returns to the loaded state 1 from whatever state came before, with no check
        // that the sound was open.
        s.soundState = 1;
        return 0;
    });
}

#ifndef FAKE_TQSOUND_PARTIAL
FAKE_EXPORT int32_t TqSound_Control(int32_t instance, int32_t id, int32_t control, intptr_t parameter,
                                    int32_t ext)
{
    return Entry(kControl, {instance, id, control, parameter, ext}).Answer([&](State& s) {
        // Overrides per control number come before the model, while a result forced for the whole
        // function is handled earlier in Answer and skips this lookup.
        const auto forced = s.controlResults.find(control);
        if (forced != s.controlResults.end()) {
            return forced->second;
        }
        // Controls 4, 5 and 6 report the position, length and state held by the fake; 32 fails
        // with -1, and other numbers answer 0.
        switch (control) {
        case 4:
            return s.position;
        case 5:
            return s.length;
        case 6:
            return s.soundState;
        case 32:
            return -1;
        default:
            return 0;
        }
    });
}
#endif

FAKE_EXPORT int32_t TqSound_Standby(int32_t instance, int32_t id, int32_t ext)
{
    return Entry(kStandby, {instance, id, ext}).Answer([](State& s) {
        // Only an opened sound moves from 2 to 3. In other states the call changes nothing but
        // still answers 0.
        if (s.soundState == 2) {
            s.soundState = 3;
        }
        return 0;
    });
}

FAKE_EXPORT int32_t TqSound_Seek(int32_t instance, int32_t id, int32_t position, int32_t wait, int32_t ext)
{
    return Entry(kSeek, {instance, id, position, wait, ext}).Answer([&](State& s) {
        // The position stays at this value until the next seek or until a test changes it;
        // starting the sound does not move it.
        s.position = position;
        return 0;
    });
}

FAKE_EXPORT int32_t TqSound_Start(int32_t instance, int32_t id, int32_t repeat, int32_t ext)
{
    return Entry(kStart, {instance, id, repeat, ext}).Answer([](State& s) {
        // Starting is accepted from any state, so a skipped open or standby shows up in the
        // recorded calls, not in the answer.
        s.soundState = 4;
        return 0;
    });
}

FAKE_EXPORT int32_t TqSound_Pause(int32_t instance, int32_t id, int32_t ext)
{
    // Pause and restart leave soundState alone: a started sound still reports 4 while paused.
    return Entry(kPause, {instance, id, ext}).Answer([](State&) { return 0; });
}

FAKE_EXPORT int32_t TqSound_Restart(int32_t instance, int32_t id, int32_t ext)
{
    return Entry(kRestart, {instance, id, ext}).Answer([](State&) { return 0; });
}

FAKE_EXPORT int32_t TqSound_Stop(int32_t instance, int32_t id, int32_t ext)
{
    return Entry(kStop, {instance, id, ext}).Answer([](State& s) {
        // Stopping a started sound goes back to 3, the state standby leaves, and keeps the
        // position; a sound that was not started keeps its state.
        if (s.soundState == 4) {
            s.soundState = 3;
        }
        return 0;
    });
}
