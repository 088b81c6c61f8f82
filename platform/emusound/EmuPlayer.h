#pragma once
// An engine with its output. The output is a sound device through RtAudio when one opens; with none, or
// with VOSK_EMU_SOUND_OUTPUT=null, a null sink that pulls frames on the steady clock, so time still runs;
// with a WAV path, a sink on the same clock that writes what a user would hear to that file. The end of
// play is told on the player's own thread, never on the output's.

#include "platform/emusound/EmuEngine.h"
#include "platform/emusound/EmuWavFile.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class RtAudio;

namespace emusound {

enum class SinkKind { Auto, Null, Wav };

class Player {
public:
    Player(int rate, SinkKind sink, const std::string& wavPath = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Engine& GetEngine() { return m_engine; }
    const Engine& GetEngine() const { return m_engine; }
    // True when a sound device plays, false for a null or WAV sink.
    bool IsDevice() const { return m_device != nullptr; }
    // Called once per end of play, on the player's watcher thread.
    void SetEndHandler(std::function<void()> handler);

private:
    static int DeviceCallback(void* out, void* in, unsigned int frames, double time, unsigned int status,
                              void* self);
    bool OpenDevice();
    void ClockLoop();
    void WatchLoop();

    Engine m_engine;
    std::unique_ptr<RtAudio> m_device;
    WavWriter m_wav;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::function<void()> m_endHandler;
    std::thread m_clock;
    std::thread m_watcher;
};

// Whether a sound device would be used: false when VOSK_EMU_SOUND_OUTPUT is "null".
bool DeviceWanted();
// Whether a device is there to open (asked once per process; false when none is wanted).
bool DeviceAvailable();

// A process-wide WAV path: while set, players made with SinkKind::Auto write to it on the play clock
// (each such player starts the file afresh, so only the played melody's should be made meanwhile).
void SetRenderWavPath(const std::string& path);
std::string RenderWavPath();

} // namespace emusound
