/*
 * Plays an AAC preview as a timed wait: Load measures the decoded length, and Start runs a thread
 * that sleeps that long and then reports the end. The calls go Load, Open, Standby, Start, with
 * Stop leading back to ready and Close to loaded. The status, stop flag and callback are shared
 * with the thread under m_lock, and Join is the one place that ends the thread.
 */
#include "platform/emustub/EmuAacPreview.h"

#include "platform/emusound/EmuAac.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace emustub {

namespace {

constexpr std::int32_t kAacRefused = -1;
constexpr std::int32_t kAacBadArgument = -2;

} // namespace

EmuAacPreview::~EmuAacPreview()
{
    Stop();
}

void EmuAacPreview::Measure(std::size_t size)
{
    emusound::MasterAudio master;
    master.audioType = 2;
    // A size beyond the loaded bytes is cut to what is there.
    master.data = emusound::Bytes(m_bytes.data(), std::min(size, m_bytes.size()));
    const emusound::MasterPcm decoded = emusound::DecodeMasterAudio(master);
    m_lengthMs = decoded.playMs;
}

std::int32_t EmuAacPreview::Load(const void* data, std::int32_t size)
{
    if (!data || size <= 0) {
        return kAacRefused;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.assign(bytes, bytes + size);
    if (emusound::ScanAdts(emusound::Bytes(m_bytes.data(), m_bytes.size())).frames == 0) {
        m_bytes.clear();
        return kAacRefused;
    }
    Measure(m_bytes.size());
    std::lock_guard guard(m_lock);
    m_status = kTqpiStatusLoaded;
    return 0;
}

std::int32_t EmuAacPreview::Open(const TqpiOpenArg& arg)
{
    std::lock_guard guard(m_lock);
    if (m_status != kTqpiStatusLoaded) {
        return kAacRefused;
    }
    m_callback = arg.eventCallback;
    m_context = arg.context;
    m_status = kTqpiStatusOpened;
    return 0;
}

std::int32_t EmuAacPreview::Standby(std::int32_t, std::int32_t)
{
    std::lock_guard guard(m_lock);
    if (m_status != kTqpiStatusOpened && m_status != kTqpiStatusReady) {
        return kAacRefused;
    }
    m_status = kTqpiStatusReady;
    return 0;
}

std::int32_t EmuAacPreview::Start()
{
    // Comes before the lock, because the clock thread needs m_lock to finish and joining it while
    // holding the lock would deadlock. It also leaves m_clock free for a new thread. A Start
    // during a play therefore restarts it.
    Join();
    std::lock_guard guard(m_lock);
    if (m_status != kTqpiStatusReady) {
        return kAacRefused;
    }
    m_status = kTqpiStatusPlaying;
    // Join has just set this flag; left set, it would end the new wait at once.
    m_stop = false;
    // The repeat is read here, so a later change counts from the next Start. A length of 1500 ms
    // with repeat 3 waits 4500 ms, and a repeat of 0 or less plays once.
    const auto length = std::chrono::milliseconds(m_lengthMs * std::max<std::int32_t>(1, m_repeat));
    m_clock = std::thread([this, length] {
        std::unique_lock lock(m_lock);
        // The predicate ignores spurious wake-ups and also catches a stop set before the wait
        // began.
        const bool stopped = m_wake.wait_for(lock, length, [this] { return m_stop; });
        m_status = kTqpiStatusReady;
        const TqpiEventCallback callback = m_callback;
        void* context = m_context;
        // The callback and its context were copied under the lock, and the call is made after its
        // release so that the callback does not run with m_lock held.
        lock.unlock();
        // A play that ran out tells its end; one stopped by the host does not.
        if (!stopped && callback) {
            callback(context, 2, 0);
        }
    });
    return 0;
}

void EmuAacPreview::Join()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_clock.joinable()) {
        m_clock.join();
    }
}

std::int32_t EmuAacPreview::Stop()
{
    Join();
    std::lock_guard guard(m_lock);
    if (m_status == kTqpiStatusPlaying) {
        m_status = kTqpiStatusReady;
    }
    return 0;
}

std::int32_t EmuAacPreview::Close()
{
    Join();
    std::lock_guard guard(m_lock);
    // Join has already brought a running play back to ready, so this refuses only a preview that
    // was not opened.
    if (m_status < kTqpiStatusOpened) {
        return kAacRefused;
    }
    m_callback = nullptr;
    m_context = nullptr;
    m_status = kTqpiStatusLoaded;
    return 0;
}

std::int32_t EmuAacPreview::Status()
{
    std::lock_guard guard(m_lock);
    return m_status;
}

std::int32_t EmuAacPreview::Control(std::int32_t code, void* data)
{
    if (code == kTqpiControlStatus) {
        // Answered before the null test, since the status needs no data.
        return Status();
    }
    if (!data) {
        return kAacBadArgument;
    }
    std::int32_t values[2] = {0, 0};
    // The payload control reads two 32-bit values from the host and the other codes one, so the
    // host's buffer must be at least that large.
    std::memcpy(values, data, code == kEmuControlAacPayload ? sizeof values : sizeof values[0]);
    switch (code) {
    case kEmuControlAacPayload:
        // Only the payload plays: the padding after it is no audio.
        if (values[1] < 0) {
            return kAacBadArgument;
        }
        Measure(static_cast<std::size_t>(values[1]));
        return 0;
    case kTqpiControlRepeat:
        m_repeat = values[0];
        return 0;
    case kTqpiControlVolume:
        m_volume = std::clamp(values[0], 0, 127);
        return 0;
    default:
        return kAacRefused;
    }
}

} // namespace emustub
