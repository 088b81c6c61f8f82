/*
 * Lets a test drive the player as a host would, with time, sound and callbacks in the test's
 * hands. Harness packs each call into a command for the interface; what comes back through the
 * callbacks is recorded by Host under its lock, and tests read copies of the records or wait for
 * them. Content is loaded, opened, put on standby, waited for and then started, and GoTo walks
 * that path to a wanted state once the system is initialised. Because the callbacks find their
 * host through one static pointer, only one Harness may exist at a time.
 */
#pragma once
// The C interface over a manual time source, bound to a fake sound library, with a host that records
// its callbacks and the thread each came on. A hook may run inside a callback (to call back into the
// interface from there).

#include "libs/quormmsemu/QuorInterface.h"
#include "libs/quormmsemu/QuorPlayer.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"
#include "tests/quormmsemu/fakesound/FakeTqSound.h"
#include "tests/quormmsemu/fixture/QuorFixture.h"
#include "tests/quormmsemu/fixture/QuorHostFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace playertest {

using quorfixture::Bytes;
using quorfixture::StartBlock;
using quormms::QuorCommandCode;

// The sound number the library asks the sound library for when it opens content.
inline constexpr std::int32_t kSoundId = 3;

// Holds the fake loaded for the test's whole life, so its state is the one the library binds.
struct FakeLibrary {
    // Loading the same file again yields the same loaded object, so the library under test and the
    // test share one state. Reset drops what an earlier test may have left in it. If loading
    // fails, handle and state stay null, and Ready and GoTo, which use the state, cannot be
    // called.
    explicit FakeLibrary(const char* file) : path(file)
    {
        handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            state = reinterpret_cast<FakeTqSoundStateFn>(dlsym(handle, "FakeTqSound_State"))();
            state->Reset();
        }
    }
    ~FakeLibrary()
    {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    // Only the pointer is kept, so the string must outlive this object; Harness passes it on to
    // the interface.
    const char* path;
    void* handle = nullptr;
    // Points into the loaded library and ends with it.
    fakesound::State* state = nullptr;
};

// The area the callback was offered, not the size it answered.
struct SizeCall {
    std::int16_t width, height;
    std::thread::id thread;
};

struct HostEvent {
    std::int32_t kind, value;
    std::thread::id thread;
    // Leaves out the thread, so a test can compare a record with a plain {kind, value}.
    bool operator==(const std::pair<int, int>& other) const
    {
        return kind == other.first && value == other.second;
    }
};

// The host's callbacks have no context argument: one host at a time.
class Host {
public:
    Host() { s_current = this; }
    ~Host() { s_current = nullptr; }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static void Size(std::int32_t, std::int16_t width, std::int16_t height, std::int16_t* outWidth,
                     std::int16_t* outHeight)
    {
        // The hook is copied under the lock but run after it is released. It may call back into
        // the interface and so cause another callback, or read the records; with the lock held,
        // either would deadlock, since the mutex is not recursive.
        Host& host = *s_current;
        std::function<void()> hook;
        {
            std::lock_guard guard(host.m_lock);
            host.m_sizes.push_back({width, height, std::this_thread::get_id()});
            *outWidth = host.pictureWidth > 0 ? host.pictureWidth : width;
            *outHeight = host.pictureHeight > 0 ? host.pictureHeight : height;
            hook = host.onSize;
        }
        if (hook) {
            hook();
        }
    }
    static void Event(std::int32_t kind, std::int32_t value)
    {
        Host& host = *s_current;
        std::function<void(std::int32_t)> hook;
        {
            std::lock_guard guard(host.m_lock);
            host.m_events.push_back({kind, value, std::this_thread::get_id()});
            hook = host.onEvent;
        }
        // Waiters are woken before the hook runs, so AwaitEvents can return while the hook is
        // still at work.
        host.m_changed.notify_all();
        if (hook) {
            hook(kind);
        }
    }

    std::vector<SizeCall> Sizes()
    {
        std::lock_guard guard(m_lock);
        return m_sizes;
    }
    // Drops the threads, so that a whole sequence can be compared with a list of pairs;
    // EventRecords keeps them.
    std::vector<std::pair<int, int>> Events()
    {
        std::lock_guard guard(m_lock);
        std::vector<std::pair<int, int>> out;
        for (const HostEvent& e : m_events) {
            out.emplace_back(e.kind, e.value);
        }
        return out;
    }
    std::vector<HostEvent> EventRecords()
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    // Counts from the last Clear, not from the start, and waits without a limit.
    void AwaitEvents(std::size_t count)
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return m_events.size() >= count; });
    }
    // Empties the records only; hooks and picture size stay set.
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_sizes.clear();
        m_events.clear();
    }
    void SetOnEvent(std::function<void(std::int32_t)> hook)
    {
        std::lock_guard guard(m_lock);
        onEvent = std::move(hook);
    }
    void SetOnSize(std::function<void()> hook)
    {
        std::lock_guard guard(m_lock);
        onSize = std::move(hook);
    }

    // Size reads these under the lock but tests write them directly, so set them before a callback
    // can come. Each counts by itself: a width of 50 with height 0 answers 50 and the height as
    // given.
    std::int16_t pictureWidth = 0, pictureHeight = 0; // 0: the area as given

private:
    static inline Host* s_current = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<SizeCall> m_sizes;
    std::vector<HostEvent> m_events;
    std::function<void(std::int32_t)> onEvent;
    std::function<void()> onSize;
};

// Content: a graphics track of `ticks` ticks at 10 ms, with or without a score track. Its double-byte
// text code needs no pictogram set, which keeps GLYFBANK's sheets out of the many loads.
inline Bytes GraphicsTrackChunk(std::uint32_t ticks = 100, const Bytes& options = {})
{
    using namespace quorfixture;
    TrackHeader header;
    header.codeType = 2;
    return GraphicsTrack(header, options, Join({DefaultSetup(), PlainSequence(ticks)}));
}

inline Bytes GraphicsContent(std::uint32_t ticks = 100, const Bytes& options = {})
{
    using namespace quorfixture;
    return File({Cnti(), GraphicsTrackChunk(ticks, options)});
}

inline Bytes ScoreChunk()
{
    return quorfixture::Chunk("MTR", 0, {0x00, 0x00, 0x00, 0x01});
}

inline Bytes SoundAndGraphicsContent(std::uint32_t ticks = 100)
{
    using namespace quorfixture;
    return File({Cnti(), ScoreChunk(), GraphicsTrackChunk(ticks)});
}

inline Bytes SoundContent()
{
    using namespace quorfixture;
    return File({Cnti(), ScoreChunk()});
}

class Harness {
public:
    explicit Harness(const char* fakePath = VOSK_TEST_FAKE_TQSOUND) : fake(fakePath)
    {
        // The path has to be set before SystemStart, so that the fake is what gets bound.
        api.EmuSetPath(fake.path, nullptr);
    }
    // Runs before any member is destroyed, so callbacks during the stop still find the host, the
    // fake and the clock.
    ~Harness() { api.SystemStop(); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Passes no drawing callbacks; a test that wants frames calls api.SystemStart itself.
    std::int32_t Start(const QuorMmsSystemParam& param = StartBlock())
    {
        return api.SystemStart(&param, &Host::Size, nullptr, nullptr);
    }
    // Started and initialised, with the fake's record cleared.
    void Ready(const QuorMmsSystemParam& param = StartBlock())
    {
        // A failure leaves only Ready, not the test that called it.
        ASSERT_EQ(Start(param), 1);
        ASSERT_EQ(Initialize(), 0);
        fake.state->ClearCalls();
    }

    std::int32_t Send(QuorCommandCode code, const void* pointer = nullptr, std::intptr_t a0 = 0,
                      std::intptr_t a1 = 0, std::intptr_t a2 = 0, std::intptr_t a3 = 0)
    {
        return api.Command(quormms::QuorMakeCommand(code, pointer, a0, a1, a2, a3));
    }
    std::int32_t Initialize() { return Send(QuorCommandCode::Initialize); }
    std::int32_t Terminate() { return Send(QuorCommandCode::Terminate); }
    std::int32_t Load(const Bytes& content, std::int32_t flags = 0)
    {
        return Send(QuorCommandCode::Load, content.data(), static_cast<std::int32_t>(content.size()), flags);
    }
    std::int32_t Unload(std::int32_t handle) { return Send(QuorCommandCode::Unload, nullptr, handle); }
    std::int32_t Open(std::int32_t handle)
    {
        // The argument block and the position cell are members, not locals, so their addresses
        // stay valid for as long as the content is open.
        openArg.eventCallback = &Host::Event;
        openArg.positionCell = &positionCell;
        return Send(QuorCommandCode::Open, &openArg, handle);
    }
    std::int32_t Close(std::int32_t handle) { return Send(QuorCommandCode::Close, nullptr, handle); }
    std::int32_t Standby(std::int32_t handle, std::int32_t repeat = 1, std::int32_t start = 0)
    {
        return Send(QuorCommandCode::Standby, nullptr, handle, repeat, start);
    }
    std::int32_t Seek(std::int32_t handle, std::int32_t position)
    {
        return Send(QuorCommandCode::Seek, nullptr, handle, position);
    }
    std::int32_t StartPlay(std::int32_t handle) { return Send(QuorCommandCode::Start, nullptr, handle); }
    std::int32_t Stop(std::int32_t handle) { return Send(QuorCommandCode::Stop, nullptr, handle); }
    std::int32_t WaitReady(std::int32_t handle, std::int32_t timeout)
    {
        return Send(QuorCommandCode::WaitReady, nullptr, handle, timeout);
    }
    std::int32_t Control(std::int32_t handle, std::int32_t code, std::intptr_t parameter = 0)
    {
        return Send(QuorCommandCode::Control, nullptr, handle, code, parameter);
    }
    std::int32_t State() { return api.Player()->State(); }

    // Brings slot 0 from any state to `state` (0 nothing loaded ... 4 playing), with every request
    // acknowledged and the records cleared; answers the handle.
    std::int32_t GoTo(const Bytes& content, int state)
    {
        // Goes down to nothing loaded first, even if the wanted state is already reached, then
        // climbs step by step: from 4 to 2 it closes, unloads, loads and opens. The state is read
        // once, as Close alone would already change it. Use the returned handle afterwards, since
        // the content was loaded anew; for state 0 it is merely the old one.
        std::int32_t handle = api.Player()->Slot(0).handle;
        const int now = State();
        if (now >= 2) {
            EXPECT_EQ(Close(handle), 0);
        }
        if (now >= 1) {
            EXPECT_EQ(Unload(handle), 0);
        }
        if (state >= 1) {
            handle = Load(content);
            EXPECT_GE(handle, 0);
        }
        if (state >= 2) {
            EXPECT_EQ(Open(handle), 0);
        }
        if (state >= 3) {
            EXPECT_EQ(Standby(handle), 0);
            EXPECT_EQ(WaitReady(handle, -1), 0);
        }
        if (state >= 4) {
            EXPECT_EQ(StartPlay(handle), 0);
        }
        EXPECT_EQ(State(), state);
        // Cleared last, so the test sees only what happens after it has arrived.
        host.Clear();
        fake.state->ClearCalls();
        return handle;
    }

    // Declared before the interface, which is built on a reference to it, and therefore destroyed
    // after it.
    quormms::QuorManualTimeSource time;
    FakeLibrary fake;
    Host host;
    quormms::QuorInterface api{time};
    QuorMmsOpenArg openArg{};
    std::int32_t positionCell = -1;
};

} // namespace playertest
