#pragma once
// Steps the graphics track to a frame time without the clock: the three sequence readers in time order
// (the earliest reader first, the lower sequence on a tie), events interpreted up to the frame time plus
// the look-ahead, an image event waiting for its job (late once the frame time reaches the event), the
// nodes stepped and the frame composed and presented. Times here are milliseconds; the display context
// counts ticks.

#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorImageJobs.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include <cstdint>

namespace quormms {

class QuorClock;

class QuorFrameStepper {
public:
    QuorFrameStepper(QuorGraphics& g, QuorJobWorker& jobs, QuorClock& clock);
    ~QuorFrameStepper();
    QuorFrameStepper(const QuorFrameStepper&) = delete;
    QuorFrameStepper& operator=(const QuorFrameStepper&) = delete;

    // Clears the display and positions the sequences for `timeMs`.
    void Restart(std::int32_t loopLengthMs, std::int32_t lookAheadMs, std::int32_t timeMs);
    // -1 moves on by one pass.
    void PositionSequences(std::int32_t timeMs);
    // A loop length or look-ahead changed while playing: the next pass takes it.
    void SetLoop(std::int32_t loopLengthMs, std::int32_t lookAheadMs)
    {
        m_loop = loopLengthMs > 0 ? loopLengthMs : 1;
        m_lookAhead = lookAheadMs > 0 ? lookAheadMs : 0;
    }

    enum class Result { Done, Wait, Retry, None };
    // The playback thread judges lateness by the running clock; without it the frame time decides.
    void SetLateByClock(bool byClock) { m_lateByClock = byClock; }
    // The event of the earliest reader (late once the frame time, or the running clock, reached it).
    Result ProcessEvent(std::int32_t frameMs);
    // Steps the nodes, interprets what is due and composes and presents the frame.
    void Step(std::int32_t frameMs);
    // Steps and interprets without composing.
    void Advance(std::int32_t frameMs);

    bool JobPending() const { return m_jobSurface != nullptr; }
    // Blocks until the pending job has ended (tests and the fuzz target).
    void WaitForJob();
    // The time of the next event (ms), or kQuorNoEvent.
    std::int32_t NextEventTime() const;
    std::int32_t PassStart() const { return m_passStart; }

    static constexpr std::int32_t kQuorNoEvent = 2147483647;

private:
    struct Reader {
        QuorSequenceReader reader;
        std::int32_t nextMs = 0;
        bool has = false;
    };

    int Earliest() const;
    void MoveOn(int sequence);
    void DropJob();
    bool HeldByNode(const QuorSurface* surface) const;
    std::int32_t Ticks(std::int32_t ms) const;

    QuorGraphics& m_g;
    QuorJobWorker& m_jobs;
    QuorClock& m_clock;
    Reader m_readers[3];
    std::int32_t m_passStart = 0;
    std::int32_t m_loop = 1;
    std::int32_t m_lookAhead = 0;
    QuorSurface* m_jobSurface = nullptr;
    bool m_jobDecoded = false;
    bool m_lateByClock = false;
};

} // namespace quormms
