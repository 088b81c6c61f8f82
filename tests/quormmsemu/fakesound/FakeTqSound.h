#pragma once
// A fake TQ-7 sound library for the message emulator library's tests: a shared object with the 17
// TqSound_ names that records every call with its arguments and thread and answers from a small model of
// one sound (loaded, opened, ready, playing), or as the test sets. The test reaches its state through
// FakeTqSound_State() in the same loaded object the library under test binds.

#include "platform/emustub/TqSoundApi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fakesound {

// In the order the library resolves the names.
enum Function : int {
    kInitialize,
    kTerminate,
    kDeviceControl,
    kDeviceControlEx,
    kCreate,
    kDelete,
    kLoad,
    kUnload,
    kOpen,
    kClose,
    kControl,
    kStandby,
    kSeek,
    kStart,
    kPause,
    kRestart,
    kStop,
    kFunctionCount,
};

struct Call {
    Function function;
    std::vector<std::intptr_t> args;
    std::thread::id thread;
};

inline constexpr std::int32_t kInstance = 0x51;

struct State {
    std::mutex lock;
    std::vector<Call> calls;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    // Answers that replace the model's: by function, and for Control by control number.
    std::map<int, std::int32_t> results;
    std::map<std::int32_t, std::int32_t> controlResults;
    // Runs inside the call, after it was recorded (a test may hold the caller there).
    std::function<void(const Call&)> onCall;

    // The model.
    std::int32_t nextId = 3;
    std::int32_t soundState = 0; // 0 none, 1 loaded, 2 opened, 3 ready, 4 playing
    std::int32_t position = 0;
    std::int32_t length = 2000;
    std::int32_t clockAnswer = 0x1200; // device control 11
    TqSoundEventFn event = nullptr;

    void Reset()
    {
        std::lock_guard guard(lock);
        calls.clear();
        overlapped = false;
        results.clear();
        controlResults.clear();
        onCall = nullptr;
        nextId = 3;
        soundState = 0;
        position = 0;
        length = 2000;
        clockAnswer = 0x1200;
        event = nullptr;
    }
    // The forced answers change under the lock: the library's threads may be calling meanwhile.
    void Force(int function, std::int32_t result)
    {
        std::lock_guard guard(lock);
        results[function] = result;
    }
    void ForceControl(std::int32_t number, std::int32_t result)
    {
        std::lock_guard guard(lock);
        controlResults[number] = result;
    }
    void ClearForced()
    {
        std::lock_guard guard(lock);
        results.clear();
        controlResults.clear();
    }
    std::vector<Call> Calls()
    {
        std::lock_guard guard(lock);
        return calls;
    }
    void ClearCalls()
    {
        std::lock_guard guard(lock);
        calls.clear();
    }
};

} // namespace fakesound

extern "C" {
typedef fakesound::State* (*FakeTqSoundStateFn)(void);
}
