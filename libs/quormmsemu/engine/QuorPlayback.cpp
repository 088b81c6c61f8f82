// The playback thread: waits for standby, then composes each frame ahead of its time and presents it
// when the clock reaches it, reacting to the posted commands at every wait and between events.
#include "libs/quormmsemu/engine/QuorEngine.h"

#include "libs/quormmsemu/engine/QuorCompose.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorPlaybackState.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <algorithm>

namespace quormms {

namespace {

constexpr std::uint16_t kWakeBits = kQuorSignalTime | kQuorSignalCommand | kQuorSignalJob;

// The sum is formed in 64 bits and clamped, so a time near the end of the range stops at
// kQuorNoTime instead of wrapping to a negative value.
std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, kQuorNoTime));
}

// The low byte of the argument counts passes, and the end lies one unit before the last pass
// closes: 3 passes of 1000 with unit 10 end at 2990. A count of 0 takes nearly as many whole loops
// as 32 bits hold, here 2147482 of them, ending at 2147481990.
std::int32_t EndTimeOf(std::uint32_t argument, std::int32_t loopLength, std::int32_t unit)
{
    const std::int32_t passes = static_cast<std::int32_t>(argument & 0xFF);
    const std::int64_t loop = std::max(1, loopLength);
    const std::int64_t end =
        passes == 0 ? loop * (2147483647 / loop - 1) - unit : std::int64_t{passes} * loop - unit;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, 0, kQuorNoTime));
}

} // namespace

// Needs the play-state lock held by the caller. Bit 31 turns the display on and the low byte goes
// to EndTimeOf, so 0x80000002 with a loop of 1000 and unit 10 shows the display and ends at 1990.
void QuorEngine::ApplyStandbyLocked(std::uint32_t argument)
{
    QuorPlaybackState& p = *m_playback;
    p.displayOn = (argument & 0x80000000u) != 0;
    p.endTime = EndTimeOf(argument, p.loopLength, p.unit);
    p.repeatsRemaining = p.repeatCount;
}

// Returns the posted command once, or 0 when there is none or it was already taken. The word is
// left holding just kQuorCommandTaken, which ReportTaken later looks for.
std::uint32_t QuorEngine::TakeCommand(std::uint32_t* argument)
{
    QuorPlayStateGuard guard(m_threads);
    QuorPlaybackState& p = *m_playback;
    const std::uint32_t command = p.command & 0xF;
    if (command == 0 || (p.command & kQuorCommandTaken) != 0) {
        return 0;
    }
    p.command = kQuorCommandTaken;
    if (argument != nullptr) {
        *argument = p.argument;
    }
    // Standby is applied under the same lock that takes it, so the new end time and display flag
    // are in place before other code can see the command as taken.
    if (command == kQuorCommandStandby) {
        ApplyStandbyLocked(p.argument);
    }
    return command;
}

// Acknowledges a taken command with event 2. The word must be exactly kQuorCommandTaken: with
// nothing outstanding, or a newer command posted over it, no event goes out. Clearing it first
// makes repeated calls harmless, and the event is sent after the lock is released.
void QuorEngine::ReportTaken()
{
    {
        QuorPlayStateGuard guard(m_threads);
        if (m_playback->command != kQuorCommandTaken) {
            return;
        }
        m_playback->command = 0;
    }
    SendEvent(2, 0);
}

void QuorEngine::ClearHostScreen()
{
    QuorGraphics& g = *m_playback->graphics;
    {
        QuorPlayStateGuard guard(m_threads);
        // Without content the whole display and presenter are taken over from the engine; with
        // content just the view and its offsets are refreshed, and the rest of the graphics
        // state's display stays as it is.
        if (m_playback->content == nullptr) {
            g.display = m_display;
            g.presenter = m_presenter;
        }
        g.display.view = m_display.view;
        g.display.viewOffsetX = m_display.viewOffsetX;
        g.display.viewOffsetY = m_display.viewOffsetY;
    }
    QuorFramePairClear(g);
}

void QuorEngine::PresentComposed(bool other)
{
    QuorGraphics& g = *m_playback->graphics;
    {
        // The host may have moved the view since the engine opened.
        QuorPlayStateGuard guard(m_threads);
        g.display.view = m_display.view;
        g.display.viewOffsetX = m_display.viewOffsetX;
        g.display.viewOffsetY = m_display.viewOffsetY;
    }
    if (other) {
        QuorFramePairPresentOther(g);
    } else {
        QuorFramePairPresent(g);
    }
}

// Decides under the lock which events are due and sends them after releasing it, so the handler
// does not run with the lock held. At most two arise in one call: a sound check, and either the
// end or a pass boundary. A stopped clock raises none.
void QuorEngine::TimedEvents(std::int32_t position)
{
    QuorPlaybackState& p = *m_playback;
    std::int32_t events[3][2];
    int count = 0;
    {
        QuorPlayStateGuard guard(m_threads);
        if (!m_clock.IsRunningLocked()) {
            return;
        }
        if (position >= p.soundCheckTime) {
            events[count][0] = 5;
            events[count++][1] = 0;
            p.soundCheckTime = SaturatingAdd(p.soundCheckTime, p.loopLength);
        }
        // With content the end counts as reached once the frame for it has been presented, not
        // when the clock gets there, so the last frame is shown before event 4. Without content
        // the clock alone decides.
        const std::int32_t reached = p.content != nullptr ? p.presentedTime : position;
        if (reached >= p.endTime) {
            m_clock.ReadAndStopLocked();
            events[count][0] = 4;
            events[count++][1] = p.repeatCount >= 0 && p.repeatsRemaining == 1 ? 1 : 0;
            p.repeatsRemaining = p.repeatCount;
        } else if (position >= p.nextPassBoundary && p.nextPassBoundary < p.endTime) {
            p.nextPassBoundary = SaturatingAdd(p.nextPassBoundary, p.loopLength);
            if (p.events.handler != nullptr) {
                // A repeatCount of -1 repeats without limit. With 2, the first two boundaries send
                // event 3 and count down to 0; the third stops the clock, restores the count and
                // sends event 7. Without a handler nothing is counted and playback runs on.
                if (p.repeatCount == -1 || p.repeatsRemaining > 0) {
                    if (p.repeatCount != -1) {
                        --p.repeatsRemaining;
                    }
                    events[count][0] = 3;
                    events[count++][1] = 0;
                } else {
                    m_clock.ReadAndStopLocked();
                    p.repeatsRemaining = p.repeatCount;
                    events[count][0] = 7;
                    events[count++][1] = 0;
                }
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        SendEvent(events[i][0], events[i][1]);
    }
}

// One turn of the thread: optionally sleep, raise timed events, present a due frame, then take one
// command. The result tells the loop to carry on, to rebuild from the clock's position, or to end.
QuorStepAction QuorEngine::PlaybackStep(bool wait)
{
    QuorPlaybackState& p = *m_playback;
    if (wait) {
        std::int64_t until = kQuorNoTime;
        {
            QuorPlayStateGuard guard(m_threads);
            // A composed frame not yet presented sets a wake time even with the clock stopped; the
            // other times matter just while it runs. If none applies, -1 is passed in place of a
            // time.
            if (p.content != nullptr && p.displayOn && p.composedTime >= 0 && p.composedTime != p.presentedTime) {
                until = p.composedTime;
            }
            if (m_clock.IsRunningLocked()) {
                until = std::min<std::int64_t>({until, p.nextPassBoundary, p.soundCheckTime,
                                                p.content != nullptr ? p.nextFrameTime : kQuorNoTime});
            }
        }
        const QuorClock::WaitResult waited =
            m_clock.Wait(kWakeBits, until >= kQuorNoTime ? -1 : static_cast<std::int32_t>(until));
        // The throttle: a thread that keeps waking early still rests now and then.
        const std::uint32_t now = m_threads.Time().NowMs();
        // A wait of 20 ms or more counts as rest. If shorter ones with no command or job signal go
        // on for 200 ms, a nap of 100 follows, and a command or job signal is still among its wake
        // bits.
        if (waited.waitedMs >= 20) {
            p.throttleMark = now;
        } else if ((waited.bits & (kQuorSignalCommand | kQuorSignalJob)) == 0 &&
                   QuorMsAfter(now, p.throttleMark) >= 200) {
            // A signal that ended the wait is answered first; the rest waits for the next early wake.
            p.throttleMark = now;
            m_clock.Nap(kQuorSignalCommand | kQuorSignalJob, 100);
        }
    }
    const std::int32_t position = m_clock.Read();
    // Runs before presenting, so when the frame for the end time is presented below, its end event
    // follows in a later step.
    TimedEvents(position);
    if (p.content != nullptr) {
        bool present = false;
        {
            QuorPlayStateGuard guard(m_threads);
            present = p.displayOn && p.composedTime >= 0 && p.composedTime != p.presentedTime &&
                      position >= p.composedTime;
        }
        if (present) {
            PresentComposed(false);
            QuorPlayStateGuard guard(m_threads);
            p.presentedTime = p.composedTime;
        }
    }
    std::uint32_t argument = 0;
    const std::uint32_t command = TakeCommand(&argument);
    QuorStepAction action = QuorStepAction::Go;
    bool clearScreen = false;
    bool showAgain = false;
    {
        QuorPlayStateGuard guard(m_threads);
        const std::int32_t at = std::clamp(m_clock.ReadLocked(), 0, p.endTime);
        // False without content, and this is tested first below, which keeps p.stepper from being
        // used when there may be none.
        const bool onShow = p.content != nullptr && p.displayOn && p.presentedTime >= 0 && at >= p.presentedTime;
        switch (command) {
        case kQuorCommandStop:
            action = QuorStepAction::End;
            break;
        case kQuorCommandPause:
            // With a frame presented at 500 and the next due at 600, a clock at 550 keeps the
            // display. A clock set back to 400 lies before the presented frame, so everything is
            // prepared again from there.
            if (onShow && (at < p.nextFrameTime || at < p.stepper->NextEventTime() ||
                           std::int64_t{at} < std::int64_t{p.passStart} + p.loopLength)) {
                // Forward within what is prepared: the display stays.
                action = QuorStepAction::Go;
            } else {
                action = QuorStepAction::Reposition;
            }
            break;
        case kQuorCommandStandby:
            action = QuorStepAction::Reposition;
            // TakeCommand has already stored standby's new display flag, so this clears according
            // to the new setting, not the previous one.
            clearScreen = p.displayOn;
            break;
        case kQuorCommandShow:
            clearScreen = !p.displayOn;
            p.displayOn = true;
            break;
        case kQuorCommandRefresh:
            clearScreen = p.displayOn;
            showAgain = p.displayOn && p.doubleBuffer && p.presentedTime >= 0;
            break;
        default:
            break;
        }
    }
    if (clearScreen) {
        ClearHostScreen();
    }
    if (showAgain) {
        PresentComposed(true);
    }
    // Only what this step took is done now; a standby taken before waits until its first frames are ready.
    if (action == QuorStepAction::Go && command != 0) {
        ReportTaken();
    }
    return action;
}

// Rebuilds the pass times from the clock, at 2350 with a loop of 1000 giving a pass from 2000 to
// 3000. Setting both frame times to -1 discards what was prepared and makes the next frame be
// composed afresh.
void QuorEngine::Restart()
{
    QuorPlaybackState& p = *m_playback;
    std::int32_t at = 0;
    {
        QuorPlayStateGuard guard(m_threads);
        // Clamping to the end keeps a finished clock in its last pass: with two passes of 1000
        // ending at 1990, a clock at 2000 gives a pass start of 1000.
        at = std::clamp(m_clock.ReadLocked(), 0, p.endTime);
        p.nextFrameTime = at;
        p.composedTime = -1;
        p.presentedTime = -1;
        p.passStart = p.loopLength * (at / std::max(1, p.loopLength));
        p.nextPassBoundary = SaturatingAdd(p.passStart, p.loopLength);
    }
    if (p.content != nullptr) {
        p.stepper->Restart(p.loopLength, p.lookAhead, at);
    }
}

void QuorEngine::SoundLoop()
{
    for (;;) {
        // A standby or a repositioning pause is acknowledged here, after Restart has set the new
        // times; commands that let the loop go on were already reported by PlaybackStep.
        ReportTaken();
        const QuorStepAction action = PlaybackStep(true);
        if (action == QuorStepAction::End) {
            return;
        }
        if (action == QuorStepAction::Reposition) {
            Restart();
        }
    }
}

// RunFrames returns either Reposition or End, and it begins with Restart, so calling it again is
// all that a reposition needs.
void QuorEngine::FrameLoop()
{
    while (RunFrames() == QuorStepAction::Reposition) {
    }
}

// Keeps one frame composed ahead of the clock. Each round applies the stepper's due events, works
// ahead while the last frame waits, composes the next and picks the time after it. PlaybackStep is
// called throughout, and a result other than Go abandons the round.
QuorStepAction QuorEngine::RunFrames()
{
    QuorPlaybackState& p = *m_playback;
    QuorGraphics& g = *p.graphics;
    QuorFrameStepper& stepper = *p.stepper;
    const auto ticks = [&](std::int32_t ms) { return ms / std::max(1, p.unit); };
    // Loop state only the thread changes; the shared copies are set under the lock for the commands.
    const auto setComposed = [&](std::int32_t time) {
        QuorPlayStateGuard guard(m_threads);
        p.composedTime = time;
    };
    const auto setNextFrame = [&](std::int32_t time) {
        QuorPlayStateGuard guard(m_threads);
        p.nextFrameTime = time;
    };
    std::int32_t loopLength = 1, lookAhead = 0, boundary = 0;
    const auto state = [&](std::int32_t& next, std::int32_t& composed, std::int32_t& presented,
                           std::int32_t& end) {
        QuorPlayStateGuard guard(m_threads);
        next = p.nextFrameTime;
        composed = p.composedTime;
        presented = p.presentedTime;
        end = p.endTime;
        loopLength = p.loopLength;
        lookAhead = p.lookAhead;
        boundary = p.nextPassBoundary;
    };
    Restart();
    for (;;) {
        std::int32_t next = 0, composed = 0, presented = 0, end = 0;
        state(next, composed, presented, end);
        stepper.SetLoop(loopLength, lookAhead);
        // Caught up: nothing left to prepare within the look-ahead.
        const std::int32_t nextEvent = stepper.NextEventTime();
        // Nothing is left to prepare within the look-ahead, so a standby or repositioning pause
        // still unreported can be acknowledged now.
        if (nextEvent == QuorFrameStepper::kQuorNoEvent ||
            std::int64_t{m_clock.Read()} + lookAhead < std::int64_t{nextEvent}) {
            ReportTaken();
        }
        // The next frame is already composed and presented, as happens at the end time, so the
        // thread sleeps here until a command asks for a reposition or the end.
        while (next == composed && composed == presented) {
            ReportTaken();
            if (const QuorStepAction action = PlaybackStep(true); action != QuorStepAction::Go) {
                return action;
            }
            state(next, composed, presented, end);
        }
        // The nodes themselves are not used; the walk is run to its end for what it leaves in the
        // graphics state.
        QuorBeginFrameWalk(g, ticks(next));
        while (QuorNextNode(g) != nullptr) {
        }
        // What is due by the next frame.
        for (;;) {
            const std::int32_t due = stepper.NextEventTime();
            if (due == QuorFrameStepper::kQuorNoEvent || due > next) {
                break;
            }
            const QuorFrameStepper::Result result = stepper.ProcessEvent(next);
            if (result == QuorFrameStepper::Result::None || result == QuorFrameStepper::Result::Retry) {
                break; // a full pool: a later frame takes it
            }
            // Sleeps just when the stepper answered Wait; after other results it merely looks in
            // on events, due frames and commands, so a long run of events does not hold them up.
            if (const QuorStepAction action = PlaybackStep(result == QuorFrameStepper::Result::Wait); action != QuorStepAction::Go) {
                return action;
            }
        }
        if (composed >= 0) {
            // Ahead while the frame on the way waits for its time.
            const std::int64_t limit = std::min<std::int64_t>(end, std::int64_t{boundary} + loopLength);
            while (!stepper.JobPending() && stepper.NextEventTime() < limit) {
                {
                    QuorPlayStateGuard guard(m_threads);
                    if (p.composedTime == p.presentedTime) {
                        break;
                    }
                }
                if (stepper.ProcessEvent(next) != QuorFrameStepper::Result::Done) {
                    break;
                }
                if (const QuorStepAction action = PlaybackStep(false); action != QuorStepAction::Go) {
                    return action;
                }
            }
            // The composed frame must be presented before another is composed, because setComposed
            // would replace its time. While the display is off the loop stays here, and
            // ReportTaken acknowledges a standby whose first frame is ready.
            for (;;) {
                state(next, composed, presented, end);
                if (composed == presented) {
                    break;
                }
                ReportTaken();
                if (const QuorStepAction action = PlaybackStep(true); action != QuorStepAction::Go) {
                    return action;
                }
            }
        }
        if (next != composed) {
            QuorFramePairBegin(g, ticks(next));
            while (QuorFramePairNext(g)) {
            }
            setComposed(next);
            composed = next;
        }
        if (next >= end) {
            continue; // the end: only commands move the loop now
        }
        const std::int32_t clock = m_clock.Read();
        // When composing fell behind, frames are skipped rather than queued: with next at 500, the
        // clock at 720 and a step of 100, the following frame is at 820, not 600.
        const std::int32_t base = clock > next && clock < end ? clock : next;
        std::int32_t candidate = SaturatingAdd(base, p.frameStep);
        std::int64_t change = g.context.nextChange == kQuorNever
                                  ? std::int64_t{kQuorNoTime}
                                  : std::int64_t{g.context.nextChange} * p.unit;
        change = std::min<std::int64_t>(change, stepper.NextEventTime());
        // If nothing changes until after the candidate, the frame moves to the change itself: from
        // 600 to 1500 if an event then comes first. An earlier change is picked up at the
        // candidate.
        if (change > candidate) {
            candidate = static_cast<std::int32_t>(std::min<std::int64_t>(change, kQuorNoTime));
        }
        // Capping at the end gives a frame at exactly that time, which TimedEvents needs before it
        // reports the end.
        setNextFrame(std::min(candidate, end));
    }
}

// The thread's whole life, framed by events 0 and 1. A stop is not answered with event 2; event 1,
// sent after the state is closed, stands for it.
void QuorEngine::PlaybackMain()
{
    QuorPlaybackState& p = *m_playback;
    SendEvent(0, 0);
    bool end = false;
    for (;;) {
        m_clock.Wait(kQuorSignalTime | kQuorSignalCommand, -1);
        const std::uint32_t command = TakeCommand(nullptr);
        if (command == 0) {
            continue;
        }
        if (command == kQuorCommandStop) {
            end = true;
            break;
        }
        // Standby stays unreported here; the loops acknowledge it once playback is prepared.
        if (command == kQuorCommandStandby) {
            break;
        }
        // Before standby a command is only acknowledged.
        ReportTaken();
    }
    if (!end) {
        bool displayOn = false;
        {
            QuorPlayStateGuard guard(m_threads);
            displayOn = p.displayOn;
        }
        if (displayOn) {
            ClearHostScreen();
        }
        if (p.content != nullptr) {
            p.stepper->SetLateByClock(true);
            FrameLoop();
        } else {
            Restart();
            SoundLoop();
        }
    }
    // The stepper goes first, then the graphics, and the work block last, because the graphics
    // state is laid on that block and the stepper works over it.
    if (p.stepper) {
        p.stepper.reset(); // frees a pending job's surface
    }
    if (p.content != nullptr) {
        QuorGraphicsClose(*p.graphics);
    }
    {
        QuorPlayStateGuard guard(m_threads);
        p.workBlock.reset();
        p.command = 0;
        p.open = false;
    }
    SendEvent(1, 0);
}

} // namespace quormms
