#pragma once
// The image job worker: one thread for the library's life that runs the image decoder on one job at a
// time, outside the play-state lock, polling an abort flag the canceller raises. Its state is shared
// with the playback thread under the play-state lock; the completion callback runs on the worker.

#include "libs/quormmsemu/engine/QuorImageDecode.h"

#include <atomic>
#include <cstdint>

namespace quormms {

class QuorThreads;

enum class QuorJobWorkerState : std::uint8_t {
    NotStarted = 0,
    Starting = 1,
    Idle = 2,
    Posted = 3,
    Cancel = 4
};

using QuorJobDone = void (*)(void* argument);

// The image decoder the worker and the probe call (ProbeImage and DecodeImageJob); none: every image is
// of unknown format.
struct QuorImageDecoder {
    int (*probe)(QuorImageInfo& info) = nullptr;
    QuorImageDecodeFn decode = nullptr;
};

class QuorJobWorker {
public:
    explicit QuorJobWorker(QuorThreads& threads) : m_threads(threads) {}
    ~QuorJobWorker() { Stop(); }
    QuorJobWorker(const QuorJobWorker&) = delete;
    QuorJobWorker& operator=(const QuorJobWorker&) = delete;

    void SetDecoder(const QuorImageDecoder& decoder);
    QuorImageDecoder Decoder();

    // 0 started; -2 already running; -1 no thread.
    int Start();
    void Stop();
    QuorJobWorkerState State();

    // Only when idle (else -1).
    int Post(const QuorImageJob& job, QuorJobDone done, void* argument);
    // Only when a job is posted: raises the abort flag and waits until the worker has let go of it.
    void Cancel();
    // 0 idle (the last job ended), 1 busy, 2 no worker.
    int JobState();
    // The last result when idle (0 done, 1 failed, 2 cancelled), else -1.
    int JobResult();

private:
    void Main();

    QuorThreads& m_threads;
    QuorImageDecoder m_decoder;
    QuorJobWorkerState m_state = QuorJobWorkerState::NotStarted;
    bool m_quit = false;
    std::uint32_t m_starter = 0;
    std::uint32_t m_canceller = 0;
    QuorImageJob m_job;
    QuorJobDone m_done = nullptr;
    void* m_argument = nullptr;
    int m_result = 0;
    bool m_running = false;
    std::atomic<std::int32_t> m_abort{0};
};

} // namespace quormms
