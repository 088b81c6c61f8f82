#pragma once
// The state of the C interface: started and initialised flags, the interface lock that serialises the
// exported calls, the command worker, the kept start block, the host's drawing callbacks, the sound
// library's file name, and the engine and player the commands run on. The exports use one instance; a
// test may make its own over a manual time source.

#include "libs/quormmsemu/QuorMms.h"
#include "libs/quormmsemu/QuorSystemFont.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quormms {

class QuorAutoEvent;
class QuorEngine;
class QuorPlayer;
class QuorSoundLibrary;
class QuorTimeSource;

enum class QuorCommandCode : std::int32_t {
    None = 0, Load, Unload, OpenArgInit, Open, Close, Standby, Seek, Start, Stop, WaitReady, Control,
    DeviceControl, DeviceControlEx, Initialize, Lock, Unlock, Terminate,
};

struct QuorCommandRecord {
    QuorCommandCode code = QuorCommandCode::None;
    const void* pointer = nullptr;
    std::intptr_t args[4] = {};
    std::int32_t result = 0;
    std::int32_t controlResult = 0;
    // The command runs on the worker, so the caller's thread is noted for the state query.
    bool fromLibraryThread = false;
};

inline QuorCommandRecord QuorMakeCommand(QuorCommandCode code, const void* pointer = nullptr, std::intptr_t a0 = 0,
                                         std::intptr_t a1 = 0, std::intptr_t a2 = 0, std::intptr_t a3 = 0)
{
    QuorCommandRecord record;
    record.code = code;
    record.pointer = pointer;
    record.args[0] = a0;
    record.args[1] = a1;
    record.args[2] = a2;
    record.args[3] = a3;
    return record;
}

class QuorInterface {
public:
    explicit QuorInterface(QuorTimeSource& time);
    ~QuorInterface();
    QuorInterface(const QuorInterface&) = delete;
    QuorInterface& operator=(const QuorInterface&) = delete;

    std::int32_t SystemStart(const QuorMmsSystemParam* param, QuorMmsSizeCallback size,
                             QuorMmsClearCallback clear, QuorMmsDrawCallback draw);
    std::int32_t SystemStop();
    std::int32_t Command(QuorCommandRecord record);
    std::int32_t EmuGetInfo();
    std::int32_t EmuSetPath(const char* libraryName, const char* secondPath);

    // For tests: the player and engine while started (null otherwise).
    QuorPlayer* Player() { return m_player.get(); }
    QuorEngine* Engine() { return m_engine.get(); }
    QuorFontChoice FontChoice() { return m_systemFont.Choice(); }

private:
    bool OnLibraryThread();
    std::int32_t CommandLocked(QuorCommandRecord& record);
    void WorkerMain();
    std::int32_t Run(QuorCommandRecord& record);

    QuorTimeSource& m_time;
    std::mutex m_interface;
    bool m_started = false;
    bool m_initialised = false;
    QuorMmsSystemParam m_param{};
    QuorMmsSizeCallback m_size = nullptr;
    QuorMmsClearCallback m_clear = nullptr;
    QuorMmsDrawCallback m_draw = nullptr;
    std::mutex m_pathLock;
    std::string m_libraryName;
    std::string m_secondPath;

    std::unique_ptr<QuorSoundLibrary> m_sound;
    std::unique_ptr<QuorEngine> m_engine;
    std::unique_ptr<QuorPlayer> m_player;
    std::unique_ptr<QuorAutoEvent> m_commandEvent;
    std::unique_ptr<QuorAutoEvent> m_doneEvent;
    std::thread m_worker;
    std::atomic<std::thread::id> m_workerId{};
    bool m_quit = false;
    // Chosen at every successful Open, kept until the next one.
    QuorSystemFont m_systemFont;
    QuorCommandRecord m_record;
};

// The wide text path is the only one on this platform.
inline int IsWideTextPath()
{
    return 1;
}

// Checks a start block by the rules of the start, in order; false at the first that fails.
bool QuorMmsCheckSystemParam(const QuorMmsSystemParam& param);

} // namespace quormms
