/*
 * Runs image decodes one at a time on a service thread, steered by a state that is read and
 * changed under the play-state lock. Start moves it from NotStarted through Starting to Idle, Post
 * makes it Posted, Cancel may turn that into Cancel, and Main brings it back to Idle with a
 * result. Waiting sides sleep on wake events outside the lock and check the state again after
 * waking. Post works only after Start has succeeded.
 */
#include "libs/quormmsemu/engine/QuorJobWorker.h"

#include "libs/quormmsemu/engine/QuorThreads.h"

namespace quormms {

void QuorJobWorker::SetDecoder(const QuorImageDecoder& decoder)
{
    QuorPlayStateGuard guard(m_threads);
    m_decoder = decoder;
}

QuorImageDecoder QuorJobWorker::Decoder()
{
    QuorPlayStateGuard guard(m_threads);
    return m_decoder;
}

int QuorJobWorker::Start()
{
    {
        QuorPlayStateGuard guard(m_threads);
        if (m_state != QuorJobWorkerState::NotStarted) {
            return -2;
        }
        m_state = QuorJobWorkerState::Starting;
        m_quit = false;
        // Noted before the thread exists, so Main knows whom to wake once it is ready.
        m_starter = m_threads.CurrentWakeToken();
    }
    // A worker that was told to quit may still be leaving.
    m_threads.JoinServiceThread(kQuorJobThread);
    if (m_threads.StartServiceThread(kQuorJobThread, [this] { Main(); }) != 0) {
        QuorPlayStateGuard guard(m_threads);
        m_state = QuorJobWorkerState::NotStarted;
        return -1;
    }
    // Being woken does not prove the worker is up, so the state decides and the wait is repeated
    // if needed.
    for (;;) {
        {
            QuorPlayStateGuard guard(m_threads);
            if (m_state != QuorJobWorkerState::Starting) {
                return 0;
            }
        }
        m_threads.WaitWakeEvent(-1);
    }
}

void QuorJobWorker::Main()
{
    {
        QuorPlayStateGuard guard(m_threads);
        m_state = QuorJobWorkerState::Idle;
        m_threads.SignalWakeEvent(m_starter);
    }
    for (;;) {
        QuorImageJob job;
        QuorImageDecoder decoder;
        {
            QuorPlayStateGuard guard(m_threads);
            if (m_quit) {
                m_state = QuorJobWorkerState::NotStarted;
                m_quit = false;
                return;
            }
            // A job cancelled before the worker picked it up is still taken: it runs with the
            // abort flag raised and reaches the code below that releases the waiting canceller.
            const bool work =
                (m_state == QuorJobWorkerState::Posted || m_state == QuorJobWorkerState::Cancel) &&
                !m_running;
            if (work) {
                m_running = true;
                // Job and decoder are copied under the lock, so a SetDecoder call during a decode
                // takes effect from the next job.
                job = m_job;
                decoder = m_decoder;
            }
        }
        if (!m_running) {
            m_threads.WaitWakeEvent(-1);
            continue;
        }
        // Decoding runs without the lock, so other threads can query, cancel or post meanwhile.
        // With no decoder set, the job ends as failed.
        const int decoded = decoder.decode != nullptr ? decoder.decode(job) : -2;
        QuorJobDone done = nullptr;
        void* argument = nullptr;
        {
            QuorPlayStateGuard guard(m_threads);
            // A cancel wins over the decode's own outcome: the result is 2 even if the picture was
            // finished in time.
            if (m_state == QuorJobWorkerState::Cancel) {
                m_result = 2;
                m_threads.SignalWakeEvent(m_canceller);
            } else {
                m_result = decoded == 0 ? 0 : 1;
            }
            m_state = QuorJobWorkerState::Idle;
            m_running = false;
            // Copied while locked, since a new Post may replace both as soon as the state is Idle.
            done = m_done;
            argument = m_argument;
        }
        // The callback also runs for cancelled jobs, possibly after Cancel has returned, so its
        // argument has to outlive that call. Stop joins the thread and thereby waits for it.
        if (done != nullptr) {
            done(argument);
        }
    }
}

void QuorJobWorker::Stop()
{
    // Ending the current job first keeps the join below from waiting for a full decode.
    Cancel();
    {
        QuorPlayStateGuard guard(m_threads);
        if (m_state == QuorJobWorkerState::NotStarted) {
            return;
        }
        m_quit = true;
        m_threads.SignalWakeEvent(QuorWakeTokenOf(kQuorJobThread));
    }
    m_threads.JoinServiceThread(kQuorJobThread);
}

QuorJobWorkerState QuorJobWorker::State()
{
    QuorPlayStateGuard guard(m_threads);
    return m_state;
}

int QuorJobWorker::Post(const QuorImageJob& job, QuorJobDone done, void* argument)
{
    QuorPlayStateGuard guard(m_threads);
    if (m_state != QuorJobWorkerState::Idle) {
        return -1;
    }
    m_job = job;
    m_abort.store(0);
    // The worker's own flag replaces any the caller put in the job; it was reset just before, so
    // an earlier cancel cannot stop this one.
    m_job.abort = &m_abort;
    m_done = done;
    m_argument = argument;
    m_state = QuorJobWorkerState::Posted;
    m_threads.SignalWakeEvent(QuorWakeTokenOf(kQuorJobThread));
    return 0;
}

void QuorJobWorker::Cancel()
{
    {
        QuorPlayStateGuard guard(m_threads);
        // The state stays Posted while the decoder runs, so this covers both a waiting and a
        // running job.
        if (m_state != QuorJobWorkerState::Posted) {
            return;
        }
        m_state = QuorJobWorkerState::Cancel;
        m_abort.store(1);
        m_canceller = m_threads.CurrentWakeToken();
        m_threads.SignalWakeEvent(QuorWakeTokenOf(kQuorJobThread));
    }
    for (;;) {
        {
            QuorPlayStateGuard guard(m_threads);
            if (m_state != QuorJobWorkerState::Cancel) {
                return;
            }
        }
        m_threads.WaitWakeEvent(-1);
    }
}

int QuorJobWorker::JobState()
{
    QuorPlayStateGuard guard(m_threads);
    switch (m_state) {
    case QuorJobWorkerState::Idle:
        return 0;
    case QuorJobWorkerState::NotStarted:
        return 2;
    // Starting, Posted and Cancel all count as busy.
    default:
        return 1;
    }
}

int QuorJobWorker::JobResult()
{
    QuorPlayStateGuard guard(m_threads);
    // A worker that has not run a job yet reports 0, the initial result.
    return m_state == QuorJobWorkerState::Idle ? m_result : -1;
}

} // namespace quormms
