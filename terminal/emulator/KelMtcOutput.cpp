/*
 * Turns play position plus offset into MIDI quarter frames on a worker thread. Start works out the
 * first burst and the tick that stands for time 0, then sets the state to Running and wakes the
 * thread. Run compares the elapsed time with m_nextBurst, and SendBurst sends eight messages and
 * moves the counters on. Stop and SetPosition put a running generator back to Idle, while End is
 * final.
 */
#include "terminal/emulator/KelMtcOutput.h"

#include "terminal/emulator/KelMidiOut.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kBurstSteps[3] = {66, 67, 67};
// The running sums of the steps above: 0, 66, 66 + 67 = 133.
constexpr int kPairStarts[3] = {0, 66, 133};
// The last millisecond of each of the six frames of a 200 ms block.
constexpr int kFrameEnds[6] = {32, 65, 99, 132, 165, 200};
constexpr int kPollMs = 2;

class KelSteadyMtcClock : public KelMtcClock {
public:
    std::uint32_t NowMs() override
    {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

KelMtcOutput::KelMtcOutput(std::shared_ptr<KelMtcClock> clock, std::shared_ptr<KelMtcPort> port)
    : m_clock(clock ? std::move(clock) : std::make_shared<KelSteadyMtcClock>()),
      m_port(port ? std::move(port) : std::make_shared<KelMidiOut>())
{
    // Started in the body, when the members that Run reads are already constructed.
    m_thread = std::thread(&KelMtcOutput::Run, this);
}

KelMtcOutput::~KelMtcOutput()
{
    End();
    CloseDevice();
}

void KelMtcOutput::End()
{
    // A second End, such as the destructor's after an explicit one, finds no thread to join.
    if (!m_thread.joinable()) {
        return;
    }
    m_runState = static_cast<int>(RunState::End);
    Signal();
    m_thread.join();
}

void KelMtcOutput::Signal()
{
    {
        std::lock_guard guard(m_eventLock);
        // The flag keeps a signal that comes before the thread waits; a bare notification would be
        // lost.
        m_signalled = true;
    }
    m_event.notify_one();
}

std::int32_t KelMtcOutput::OffsetOf(int hours, int minutes, int seconds, int frames)
{
    frames = std::clamp(frames & ~1, 0, 28);
    hours = std::clamp(hours, 0, 12);
    minutes = std::clamp(minutes, 0, 59);
    seconds = std::clamp(seconds, 0, 59);
    // Six frames make 200 ms and each pair starts at its own millisecond: 28 frames give pair 14,
    // 14 % 3 = 2, so 133 + 4 * 200 = 933 ms.
    return kPairStarts[(frames / 2) % 3] + (frames / 6) * 200 + minutes * 60000 + hours * 3600000 +
           seconds * 1000;
}

void KelMtcOutput::SetOffset(int hours, int minutes, int seconds, int frames)
{
    m_offset = OffsetOf(hours, minutes, seconds, frames);
}

void KelMtcOutput::SetDeviceName(const std::string& name)
{
    m_deviceName = name;
}

bool KelMtcOutput::OpenDevice()
{
    return m_port->Open(m_deviceName);
}

void KelMtcOutput::CloseDevice()
{
    m_port->Close();
}

void KelMtcOutput::SetPosition(std::int32_t ms)
{
    m_position = ms;
    if (m_runState == static_cast<int>(RunState::Running)) {
        m_runState = static_cast<int>(RunState::Idle);
    }
}

void KelMtcOutput::Stop()
{
    if (m_runState != static_cast<int>(RunState::End)) {
        m_runState = static_cast<int>(RunState::Idle);
    }
}

KelMtcOutput::StartPoint KelMtcOutput::StartPointOf(std::int32_t offset, std::int32_t position)
{
    // The sum is taken in 64 bits, and a negative one counts as 0. With a sum of 1040 the
    // remainder 40 falls in frame 1, which moves up to frame 2: step 1, next burst 1000 + 66 =
    // 1066, frame (2 + 5 * 6) % 30 = 2.
    const std::int64_t a = std::max<std::int64_t>(0, std::int64_t{offset} + position);
    const int r = static_cast<int>(a % 200);
    int index = 0;
    for (int i = 0; i < 6; ++i) {
        if (r <= kFrameEnds[i]) {
            index = i;
            break;
        }
    }
    // Bursts start on even frames: an odd frame waits for the next pair, the last pair's for the next block.
    if (index % 2 != 0) {
        ++index;
    }
    if (index >= 6) {
        index = 0;
    }
    StartPoint p;
    p.stepIndex = index / 2;
    p.nextBurst = static_cast<std::int32_t>((a / 200) * 200 + kPairStarts[p.stepIndex]);
    p.frame = static_cast<int>((index + (a / 200) * 6) % 30);
    return p;
}

void KelMtcOutput::Start()
{
    if (m_runState == static_cast<int>(RunState::End)) {
        return;
    }
    // Going idle first makes the thread leave its sending loop after the current burst, which
    // frees the lock taken below.
    m_runState = static_cast<int>(RunState::Idle);
    const StartPoint p = StartPointOf(m_offset, m_position);
    {
        std::lock_guard guard(m_lock);
        m_nextBurst = p.nextBurst;
        m_stepIndex = p.stepIndex;
        m_frame = p.frame;
        m_piece = 0;
        // The tick is set back by offset and position, so that the clock minus the tick reads
        // offset + position + time since Start. For a sum of 1040 the burst at 1066 comes 26 ms
        // later. Unsigned arithmetic keeps the difference right when the clock wraps.
        m_startTick =
            m_clock->NowMs() - static_cast<std::uint32_t>(m_offset) - static_cast<std::uint32_t>(m_position);
    }
    m_runState = static_cast<int>(RunState::Running);
    Signal();
}

void KelMtcOutput::SendBurst()
{
    const std::int64_t t = m_nextBurst;
    const int hours = static_cast<int>(t / 3600000 % 24);
    const int minutes = static_cast<int>(t / 60000 % 60);
    const int seconds = static_cast<int>(t / 1000 % 60);
    const auto send = [this](int data) {
        m_port->SendShort(kQuarterFrame, static_cast<std::uint8_t>(data));
        // Eight sends bring the piece back to 0, the value Run requires before the next burst.
        m_piece = (m_piece + 1) % 8;
    };
    const auto advanceFrame = [this] { m_frame = m_frame >= 29 ? 0 : m_frame + 1; };
    // The high four bits number the piece and the low four carry half a value: frame 18 (0x12)
    // goes out as 0x02 and 0x11.
    send(0x00 | (m_frame & 0x0F));
    send(0x10 | (m_frame >> 4));
    send(0x20 | (seconds & 0x0F));
    send(0x30 | (seconds >> 4));
    advanceFrame();
    send(0x40 | (minutes & 0x0F));
    send(0x50 | (minutes >> 4));
    send(0x60 | (hours & 0x0F));
    // The last piece holds the top hour bit together with the rate bits for 30 frames, non-drop.
    send(0x76 | ((hours >> 4) & 1));
    advanceFrame();
    m_nextBurst += kBurstSteps[m_stepIndex];
    m_stepIndex = (m_stepIndex + 1) % 3;
}

void KelMtcOutput::Run()
{
    // The counters start at 0 from construction, before the thread: a Start that comes before the
    // thread has run keeps its own.
    for (;;) {
        const int state = m_runState;
        if (state == static_cast<int>(RunState::End)) {
            return;
        }
        if (state == static_cast<int>(RunState::Idle)) {
            std::unique_lock guard(m_eventLock);
            m_event.wait(guard, [this] { return m_signalled; });
            m_signalled = false;
            // The state is read again, as the signal may have come from End as well as from Start.
            continue;
        }
        {
            std::lock_guard guard(m_lock);
            // A loop, so that bursts missed during a long sleep are caught up; the state is
            // checked between them.
            while (m_runState == static_cast<int>(RunState::Running) &&
                   static_cast<std::int32_t>(m_clock->NowMs() - m_startTick) >= m_nextBurst) {
                if (m_piece == 0) {
                    SendBurst();
                }
            }
        }
        m_clock->Sleep(kPollMs);
    }
}
