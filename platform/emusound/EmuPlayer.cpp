/*
 * Drives an engine's Render from a single puller: RtAudio's callback when a device opens,
 * otherwise a clock thread that works out how many frames are due and may also write them to a WAV
 * file. A second thread polls the engine's end count and runs the end handler. The constructor
 * settles the sink before it starts the threads; the destructor joins them before it closes the
 * stream and the file.
 */
#include "platform/emusound/EmuPlayer.h"

#include <rtaudio/RtAudio.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace emusound {

namespace {

constexpr int kClockStepMs = 10;
constexpr unsigned int kDeviceFrames = 512;

} // namespace

bool DeviceWanted()
{
    const char* setting = std::getenv("VOSK_EMU_SOUND_OUTPUT");
    return !(setting && std::strcmp(setting, "null") == 0);
}

namespace {

std::mutex g_settingLock;
std::string g_wavPath;

} // namespace

void SetRenderWavPath(const std::string& path)
{
    std::lock_guard guard(g_settingLock);
    g_wavPath = path;
}

std::string RenderWavPath()
{
    std::lock_guard guard(g_settingLock);
    return g_wavPath;
}

bool DeviceAvailable()
{
    // The static keeps the first answer for the life of the process, so a device plugged in later
    // is not noticed.
    static const bool available = [] {
        if (!DeviceWanted()) {
            return false;
        }
        try {
            RtAudio probe;
            return probe.getDeviceCount() > 0 && probe.getDeviceInfo(probe.getDefaultOutputDevice()).probed;
        } catch (...) {
            return false;
        }
    }();
    return available;
}

Player::Player(int rate, SinkKind sink, const std::string& wavPath) : m_engine(rate)
{
    std::string path = wavPath;
    if (sink == SinkKind::Auto) {
        // A process-wide path turns Auto into a WAV sink, which also keeps the device closed
        // below; a path passed along with Auto is replaced.
        path = RenderWavPath();
        if (!path.empty()) {
            sink = SinkKind::Wav;
        }
    }
    if (sink == SinkKind::Wav) {
        m_wav.Open(path, m_engine.Rate());
    }
    // The tests short-circuit: a device is opened only for Auto when one is wanted, and the clock
    // starts only without one, since two pullers would make play run too fast.
    if (sink != SinkKind::Auto || !DeviceWanted() || !OpenDevice()) {
        m_clock = std::thread([this] { ClockLoop(); });
    }
    m_watcher = std::thread([this] { WatchLoop(); });
}

Player::~Player()
{
    {
        std::lock_guard guard(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_clock.joinable()) {
        m_clock.join();
    }
    if (m_watcher.joinable()) {
        m_watcher.join();
    }
    if (m_device) {
        // An exception leaving a destructor would end the process, so RtAudio's errors stop here.
        try {
            if (m_device->isStreamRunning()) {
                m_device->stopStream();
            }
            if (m_device->isStreamOpen()) {
                m_device->closeStream();
            }
        } catch (...) {
        }
        m_device.reset();
    }
    m_wav.Close();
}

void Player::SetEndHandler(std::function<void()> handler)
{
    std::lock_guard guard(m_lock);
    m_endHandler = std::move(handler);
}

int Player::DeviceCallback(void* out, void*, unsigned int frames, double, unsigned int, void* self)
{
    auto* player = static_cast<Player*>(self);
    player->m_engine.Render(static_cast<std::int16_t*>(out), static_cast<int>(frames));
    return 0;
}

bool Player::OpenDevice()
{
    // RtAudio reports a missing or failing device by throwing; that is the null sink's case.
    try {
        auto device = std::make_unique<RtAudio>();
        if (device->getDeviceCount() < 1) {
            return false;
        }
        RtAudio::StreamParameters parameters;
        parameters.deviceId = device->getDefaultOutputDevice();
        parameters.nChannels = 2;
        unsigned int frames = kDeviceFrames;
        device->openStream(&parameters, nullptr, RTAUDIO_SINT16, static_cast<unsigned int>(m_engine.Rate()),
                           &frames, &Player::DeviceCallback, this);
        device->startStream();
        // The callback may already be running before this line, which works because it uses only
        // the engine and not m_device.
        m_device = std::move(device);
        return true;
    } catch (...) {
        return false;
    }
}

void Player::ClockLoop()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::int64_t pulled = 0;
    std::vector<std::int16_t> block;
    std::unique_lock guard(m_lock);
    while (!m_quit) {
        m_wake.wait_for(guard, std::chrono::milliseconds(kClockStepMs));
        if (m_quit) {
            break;
        }
        // Rendering and file writing run without the lock, so SetEndHandler and the destructor
        // need not wait for a block.
        guard.unlock();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const std::int64_t due = elapsed * m_engine.Rate() / 1000000;
        // Due frames come from the total time since the start, so rounding does not add up: at
        // 44100 Hz, 10 ms gives 441 and 25 ms gives 1102, hence 661 more. One pull is capped at a
        // second of frames; after a longer stall the rest is skipped, as pulled jumps to due.
        const int frames = static_cast<int>(std::min<std::int64_t>(due - pulled, m_engine.Rate()));
        if (frames > 0) {
            block.resize(2 * static_cast<std::size_t>(frames));
            m_engine.Render(block.data(), frames);
            if (m_wav.IsOpen()) {
                m_wav.Write(block.data(), static_cast<std::size_t>(frames));
            }
            pulled = due;
        }
        guard.lock();
    }
}

void Player::WatchLoop()
{
    std::uint32_t seen = m_engine.EndCount();
    std::unique_lock guard(m_lock);
    while (!m_quit) {
        m_wake.wait_for(guard, std::chrono::milliseconds(5));
        const std::uint32_t now = m_engine.EndCount();
        if (now != seen) {
            seen = now;
            // Copied under the lock and called without it, so a handler may call SetEndHandler. It
            // must not destroy the player, whose destructor joins this thread.
            auto handler = m_endHandler;
            guard.unlock();
            if (handler) {
                handler();
            }
            guard.lock();
        }
    }
}

} // namespace emusound
