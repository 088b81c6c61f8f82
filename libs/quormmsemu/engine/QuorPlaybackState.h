#pragma once
// What the playback thread shares with the engine's commands, all of it changed under the play-state
// lock: the times of the pass, the frames and the end, the repeats, the command word and the frame
// stepper over the graphics state laid on the work block.

#include "libs/quormmsemu/engine/QuorEngineTables.h"
#include "libs/quormmsemu/engine/QuorFrameStepper.h"
#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>
#include <memory>

namespace quormms {

struct QuorContent;

inline constexpr std::uint32_t kQuorCommandTaken = 0x80000000u;
inline constexpr std::uint32_t kQuorCommandStop = 1;
inline constexpr std::uint32_t kQuorCommandPause = 2;
inline constexpr std::uint32_t kQuorCommandStandby = 3;
inline constexpr std::uint32_t kQuorCommandShow = 4;
inline constexpr std::uint32_t kQuorCommandRate = 5;
inline constexpr std::uint32_t kQuorCommandRefresh = 6;

// What a look at the commands asks of the loop.
enum class QuorStepAction : int { Go, Reposition, End };

struct QuorPlaybackState {
    bool open = false;
    const QuorContent* content = nullptr;
    QuorEngineEventSink events;
    std::int32_t unit = 1;
    std::int32_t duration = 0;
    std::int32_t loopLength = 0;
    std::int32_t nextPassBoundary = 0;
    std::int32_t passStart = 0;
    std::int32_t soundCheckTime = 2147483647;
    std::int32_t endTime = 2147483647;
    std::int32_t composedTime = -1;
    std::int32_t presentedTime = -1;
    std::int32_t nextFrameTime = 0;
    std::int32_t frameStep = 100;
    std::int32_t lookAhead = 3000;
    std::int32_t repeatCount = -1;
    std::int32_t repeatsRemaining = -1;
    bool doubleBuffer = false;
    bool displayOn = false;
    std::uint32_t command = 0; // low four bits the command, kQuorCommandTaken once the thread took it
    std::uint32_t argument = 0;
    std::uint32_t throttleMark = 0; // when the thread last slept long enough
    std::unique_ptr<std::uint64_t[]> workBlock;
    std::unique_ptr<QuorGraphics> graphics = std::make_unique<QuorGraphics>();
    std::unique_ptr<QuorFrameStepper> stepper;
};

} // namespace quormms
