/*
 * Turns the timed events of three sequences into display nodes, frame by frame. Restart picks the
 * pass and places the readers; Advance then takes the earliest event again and again until one
 * lies beyond the look-ahead or cannot be finished yet. An image event first becomes a job for the
 * worker, and its surface belongs to the stepper until a node takes it. Since one job is held at a
 * time, an unfinished image also holds back the events after it.
 */
#include "libs/quormmsemu/engine/QuorFrameStepper.h"

#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorCompose.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorSurface.h"

#include <algorithm>

namespace quormms {

namespace {

std::int32_t Add(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, 2147483647));
}

void RaiseJobSignal(void* argument)
{
    static_cast<QuorClock*>(argument)->Signal(1, kQuorSignalJob);
}

} // namespace

bool QuorFrameStepper::HeldByNode(const QuorSurface* surface) const
{
    for (const auto& list : m_g.context.lists) {
        for (const QuorDisplayNode* node = list.head; node != nullptr; node = node->next) {
            if (node->surface == surface) {
                return true;
            }
        }
    }
    return false;
}

QuorFrameStepper::QuorFrameStepper(QuorGraphics& g, QuorJobWorker& jobs, QuorClock& clock)
    : m_g(g), m_jobs(jobs), m_clock(clock)
{
}

QuorFrameStepper::~QuorFrameStepper()
{
    DropJob();
}

// Rounds down: with a unit of 20, 119 ms is tick 5. A unit below 1 counts as 1, which rules out
// division by zero.
std::int32_t QuorFrameStepper::Ticks(std::int32_t ms) const
{
    return ms / std::max(1, m_g.context.unit);
}

void QuorFrameStepper::DropJob()
{
    if (m_jobSurface == nullptr) {
        return;
    }
    // An unfinished job is cancelled before its surface is freed, as the worker may still be
    // writing to it.
    if (!m_jobDecoded) {
        m_jobs.Cancel();
    }
    QuorFreeSurface(m_g, m_jobSurface);
    m_jobSurface = nullptr;
    m_jobDecoded = false;
}

void QuorFrameStepper::Restart(std::int32_t loopLengthMs, std::int32_t lookAheadMs, std::int32_t timeMs)
{
    m_loop = std::max(1, loopLengthMs);
    m_lookAhead = std::max(0, lookAheadMs);
    QuorClearDisplay(m_g);
    DropJob();
    PositionSequences(timeMs);
}

void QuorFrameStepper::PositionSequences(std::int32_t timeMs)
{
    // A negative time means the next pass. Otherwise the pass holding the time is chosen: with a
    // loop of 10000, 25300 gives 20000. Reading starts at the pass start, so earlier events are
    // gone through again.
    m_passStart = timeMs < 0 ? Add(m_passStart, m_loop) : m_loop * (timeMs / m_loop);
    const std::int64_t passEnd = std::int64_t{m_passStart} + m_loop;
    const std::int32_t unit = std::max(1, m_g.context.unit);
    for (int s = 0; s < 3; ++s) {
        Reader& r = m_readers[s];
        std::uint32_t wait = 0;
        r.has = m_g.context.content != nullptr && r.reader.Open(*m_g.context.content, s, wait) &&
                r.reader.HasEvent();
        r.nextMs = Add(m_passStart, std::int64_t{wait} * unit);
        if (r.nextMs >= passEnd) {
            r.has = false;
        }
    }
    QuorRestartPeriod(m_g, Ticks(m_passStart));
}

int QuorFrameStepper::Earliest() const
{
    int best = -1;
    for (int s = 0; s < 3; ++s) {
        // The strict comparison lets the lower sequence go first when times are equal.
        if (m_readers[s].has && (best < 0 || m_readers[s].nextMs < m_readers[best].nextMs)) {
            best = s;
        }
    }
    return best;
}

std::int32_t QuorFrameStepper::NextEventTime() const
{
    const int e = Earliest();
    return e < 0 ? kQuorNoEvent : m_readers[e].nextMs;
}

void QuorFrameStepper::MoveOn(int sequence)
{
    Reader& r = m_readers[sequence];
    const std::int64_t next =
        std::int64_t{r.nextMs} + std::int64_t{r.reader.Wait()} * std::max(1, m_g.context.unit);
    // An event at or after the pass end is dropped: in a pass from 0 to 10000, one at 9600
    // followed by a wait of 500 ends the sequence.
    if (next < std::int64_t{m_passStart} + m_loop && r.reader.Next()) {
        r.nextMs = static_cast<std::int32_t>(next);
        r.has = r.reader.HasEvent();
    } else {
        r.has = false;
    }
    // The next pass begins only when all three sequences have run out.
    if (Earliest() < 0) {
        PositionSequences(-1);
    }
}

QuorFrameStepper::Result QuorFrameStepper::ProcessEvent(std::int32_t frameMs)
{
    const int s = Earliest();
    if (s < 0) {
        return Result::None;
    }
    Reader& r = m_readers[s];
    const QuorSequenceEvent& event = r.reader.Current();
    // When lateness goes by the clock, a stopped clock makes nothing late, so an image can be
    // waited for without limit.
    const bool late = m_lateByClock ? m_clock.IsRunning() && m_clock.Read() >= r.nextMs : frameMs >= r.nextMs;
    QuorSurface* decoded = nullptr;
    bool placeholder = false;
    if (m_jobSurface != nullptr) {
        const int poll = m_jobDecoded ? 0 : QuorPollImageJob(m_g, m_jobs, m_jobSurface);
        if (poll == 1 && !late) {
            return Result::Wait;
        }
        if (poll == 1) {
            m_jobs.Cancel();
            QuorMakePlaceholder(*m_jobSurface);
            placeholder = true;
        }
        if (poll < 0) {
            m_jobSurface = nullptr;
            m_jobDecoded = false;
            MoveOn(s);
            return Result::Done;
        }
        decoded = m_jobSurface;
        // Remembered so that a Retry below keeps the finished surface and the next call does not
        // poll again.
        m_jobDecoded = true;
    } else {
        QuorImageProbe probe;
        if (QuorProbeImageEvent(m_g, m_jobs.Decoder(), probe, event) == 1) {
            // The second test also catches events already over while the clock is stopped: with a
            // unit of 20, an event at 1000 ms lasting 30 ticks is skipped from 1600 ms.
            if (late || std::int64_t{Ticks(frameMs)} >= std::int64_t{Ticks(r.nextMs)} + probe.duration) {
                MoveOn(s);
                return Result::Done;
            }
            // Reset before the job starts; afterwards it could wipe out the signal of a job that
            // finished quickly.
            m_clock.Signal(0, kQuorSignalJob);
            m_jobSurface = QuorStartImageJob(m_g, m_jobs, probe, RaiseJobSignal, &m_clock);
            m_jobDecoded = false;
            return m_jobSurface != nullptr ? Result::Wait : Result::Retry;
        }
    }
    std::int32_t next = kQuorNever;
    const int result =
        QuorInterpretEvent(m_g, s, Ticks(r.nextMs), Ticks(frameMs), event, decoded, placeholder, next);
    if (result == -1) {
        return Result::Retry;
    }
    if (decoded != nullptr) {
        // The probe judges by the first kind record and the object by the last: a surface no node took
        // goes back here.
        if (decoded->used && !HeldByNode(decoded)) {
            QuorFreeSurface(m_g, decoded);
        }
        // The surface now has another owner or is freed, so DropJob must not free it again.
        m_jobSurface = nullptr;
        m_jobDecoded = false;
    }
    MoveOn(s);
    return Result::Done;
}

void QuorFrameStepper::Advance(std::int32_t frameMs)
{
    QuorBeginFrameWalk(m_g, Ticks(frameMs));
    while (QuorNextNode(m_g) != nullptr) {
    }
    // A pass holds finitely many events; the bound keeps a wrapped pass from spinning here.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        // With a frame at 4000 and a look-ahead of 3000, an event at 7000 is still taken. This
        // early start gives image jobs time to finish.
        const std::int32_t due = NextEventTime();
        if (due == kQuorNoEvent || std::int64_t{due} > std::int64_t{frameMs} + m_lookAhead) {
            break;
        }
        const Result result = ProcessEvent(frameMs);
        if (result != Result::Done) {
            break;
        }
    }
}

void QuorFrameStepper::Step(std::int32_t frameMs)
{
    Advance(frameMs);
    QuorFramePairCompose(m_g, Ticks(frameMs));
    QuorFramePairPresent(m_g);
}

void QuorFrameStepper::WaitForJob()
{
    // Checked again after each wake, because the time signal ends the wait too. The result is left
    // for ProcessEvent to collect.
    while (m_jobSurface != nullptr && !m_jobDecoded && m_jobs.JobState() == 1) {
        m_clock.Wait(kQuorSignalTime | kQuorSignalJob, -1);
    }
}

} // namespace quormms
