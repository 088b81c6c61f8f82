/*
 * Most calls that would act on a player append a short text to one list, which a test takes out
 * with Take to compare with the order it expects. Seeking, volume and the queries leave no entry.
 * The position and the list share one mutex and the play state is atomic; the other public members
 * are plain and have no such guard. No time runs here: the position changes only through SeekTo,
 * Advance and SetPosition.
 */
#pragma once
// A player for the frame's transport tests: states 0 to 3, a position that moves while playing as far
// as the test lets its clock run, a busy flag, seeking, terminal entries, and a record of the calls.

#include "app/mainframe/KelTransportDriver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class KelFakeTransport : public KelTransportDriver {
public:
    int GetPlayState() const override { return state.load(); }
    bool IsBusy() const override { return busy; }
    std::int64_t GetPosition() const override
    {
        std::lock_guard guard(m_lock);
        return position;
    }
    std::int32_t QueryDeviceType() override { return deviceType; }
    void SetVolume(int v) override { volume = v; }
    void InvalidateContent() override { Call("invalidate"); }

    void RescanTerminalFiles(KelDataRoot*) override { Call("rescan"); }
    int CountTerminals() const override { return static_cast<int>(terminals.size()); }
    std::string GetTerminalPath(int i) const override { return terminals.at(i); }
    bool IsWindowVisible(int i) const override { return visible.at(i); }
    void OpenEmulatorWindow(int i, int) override
    {
        Call("open " + std::to_string(i));
        // Toggles, so a second open of the same index hides the window again; both calls are
        // recorded as "open".
        visible.at(i) = !visible.at(i);
    }
    void CloseEmulatorWindow(int i) override
    {
        Call("close " + std::to_string(i));
        visible.at(i) = false;
    }
    void DestroyEmulatorWindow(int i) override
    {
        Call("destroy " + std::to_string(i));
        visible.at(i) = false;
    }
    int CountOpenWindows() const override
    {
        int n = 0;
        for (bool v : visible) {
            n += v ? 1 : 0;
        }
        return n;
    }
    bool IsEmulatorOpen() const override { return CountOpenWindows() > 0; }
    void LoadSettings() override { Call("load settings"); }

    void SetDataRoot(KelDataRoot*) override {}
    bool Reload() override
    {
        Call("reload");
        return reloads;
    }
    void Play() override
    {
        // Recorded before the state changes, so another thread can find the entry while the old
        // state still stands.
        Call("play");
        state = 1;
    }
    void Pause() override
    {
        Call("pause");
        state = 2;
    }
    void Stop() override
    {
        Call("stop");
        state = 0;
    }
    // Unlike Stop this leaves the state alone, so Advance still moves a playing position
    // afterwards.
    void StopPlaying() override { Call("stop playing"); }
    void CloseHiddenWindows() override {}
    int SeekTo(std::int64_t ms, int) override
    {
        std::lock_guard guard(m_lock);
        // From position 0, SeekTo(500) returns 1 and a second SeekTo(500) returns 0.
        const bool moved = ms != position;
        position = ms;
        return moved ? 1 : 0;
    }
    void PrepareContent(int) override { Call("prepare"); }

    // The clock of the melody: while playing the position moves on.
    void Advance(std::int64_t ms)
    {
        std::lock_guard guard(m_lock);
        if (state == 1) {
            position += ms;
        }
    }
    void SetPosition(std::int64_t ms)
    {
        std::lock_guard guard(m_lock);
        position = ms;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard guard(m_lock);
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::atomic<int> state{0};
    bool busy = false;
    bool reloads = true;
    std::int32_t deviceType = 0;
    int volume = -1;
    std::vector<std::string> terminals = {"/conf/a.cfg"};
    // Runs parallel to the paths: a test that adds a terminal must add a flag too, or at() throws.
    std::vector<bool> visible = {false};

private:
    // Takes the lock itself, and the mutex is not recursive, so callers must not hold it.
    void Call(const std::string& what)
    {
        std::lock_guard guard(m_lock);
        calls.push_back(what);
    }
    mutable std::mutex m_lock;
    std::int64_t position = 0;
    std::vector<std::string> calls;
};
