/*
 * Presses Play in the main frame and watches the player until the wanted number of plays has
 * ended. The frame's idle event starts a timer; from then on a tick either presses Play or follows
 * the play in progress. A play counts as over when the player has left state 1 and the frame has
 * finished handling the end event. Finish stops the timer and queues the caller's callback.
 */
#include "app/shell/KelTestPlayback.h"

#include "app/commands/KelCommandIds.h"
#include "app/mainframe/CMainFrame.h"
#include "app/shell/KelTestAutomation.h"
#include "terminal/emulator/KelPlayer.h"

#include <wx/app.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 5;
// The views take the opened document when the program first goes idle, and stop the player as they do;
// a person presses Play later than that.
constexpr int kSettleMs = 300;
constexpr auto kScreenshotAfter = std::chrono::milliseconds(500);
constexpr auto kLongestPlay = std::chrono::seconds(60);

class KelTestPlayback final : public wxTimer {
public:
    KelTestPlayback(CMainFrame& frame, const KelPlayer& player, int presses, std::function<void()> finished)
        : m_frame(frame), m_player(player), m_pressesLeft(presses), m_finished(std::move(finished))
    {
    }

    // Idle events keep coming, so only the first may start the timer.
    void Begin()
    {
        if (!m_begun) {
            m_begun = true;
            StartOnce(kSettleMs);
        }
    }
    // Called once the frame has done what the end of a play makes it do.
    void EndHandled() { m_endHandled = true; }

    void Notify() override
    {
        if (m_done) {
            return;
        }
        // The first tick ends the settling delay; from here the timer repeats every 5 ms.
        if (IsOneShot()) {
            Start(kPollMs);
        }
        if (!m_playing) {
            Press();
        } else {
            Follow();
        }
    }

private:
    // Goes through the frame's event handlers as a menu event, so the command takes the path of a
    // chosen menu entry.
    void Command(int id)
    {
        wxCommandEvent press(wxEVT_MENU, id);
        press.SetEventObject(&m_frame);
        m_frame.GetEventHandler()->ProcessEvent(press);
    }

    void Press()
    {
        // Before the first play there is nothing to stop; later ones are preceded by Stop.
        if (m_pressed) {
            Command(kCmdStop);
        }
        m_pressed = true;
        --m_pressesLeft;
        Command(kCmdPlay);
        // ProcessEvent has already run the handlers, so a state other than 1 means the press
        // started no play.
        if (m_player.GetPlayState() != 1) {
            KelTestAutomation::Log("PLAY refused");
            Finish();
            return;
        }
        m_playing = true;
        m_start = Clock::now();
        KelTestAutomation::Log("PLAY started");
    }

    void Follow()
    {
        // A zero m_endAt means the end has not been seen yet. The time is taken at the first tick
        // that finds the player out of state 1, so waiting for the frame's handling does not
        // lengthen the logged play.
        if (m_endAt == Clock::time_point{}) {
            const auto elapsed = Clock::now() - m_start;
            if (m_player.GetPlayState() == 1) {
                if (elapsed >= kLongestPlay) {
                    KelTestAutomation::Log("PLAY timeout");
                    Finish();
                } else if (!m_shotTaken && elapsed >= kScreenshotAfter) {
                    m_shotTaken = true;
                    KelTestAutomation::Screenshot(&m_frame, "playing");
                }
                return;
            }
            m_endAt = Clock::now();
        }
        if (!m_endHandled) {
            return;
        }
        m_playing = false;
        m_endHandled = false;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_endAt - m_start).count();
        m_endAt = {};
        KelTestAutomation::Log("PLAY ended " + std::to_string(ms));
        const wxStatusBar* bar = m_frame.GetMainStatusBar();
        KelTestAutomation::Log("STATUSBAR " + (bar ? bar->GetStatusText(0).utf8_string() : std::string()));
        // With two presses the count is 1 after the first play and the next tick presses again;
        // after the second it is 0 and the run finishes.
        if (m_pressesLeft <= 0) {
            KelTestAutomation::Screenshot(&m_frame, "played");
            Finish();
        }
    }

    void Finish()
    {
        m_done = true;
        Stop();
        if (std::function<void()> finished = std::move(m_finished)) {
            // Queued, because the callback may close the frame, which owns this timer, while
            // Notify is still running.
            wxTheApp->CallAfter(finished);
        }
    }

    CMainFrame& m_frame;
    const KelPlayer& m_player;
    int m_pressesLeft;
    std::function<void()> m_finished;
    bool m_begun = false;
    bool m_done = false;
    bool m_pressed = false;
    bool m_playing = false;
    bool m_shotTaken = false;
    bool m_endHandled = false;
    Clock::time_point m_start;
    Clock::time_point m_endAt;
};

} // namespace

void KelRunTestPlayback(CMainFrame& frame, const KelPlayer& player, int presses,
                        std::function<void()> finished)
{
    // The frame's handlers own it: it goes with the frame.
    auto playback = std::make_shared<KelTestPlayback>(frame, player, presses, std::move(finished));
    frame.Bind(wxEVT_IDLE, [playback](wxIdleEvent& event) {
        event.Skip();
        playback->Begin();
    });
    // Bound after the frame's own handler, so called before it: what that does is done by the next turn.
    frame.Bind(wxEVT_KEL_PLAY_END, [playback](wxCommandEvent& event) {
        event.Skip();
        // A weak pointer, so the queued call neither keeps the playback alive nor touches it once
        // the frame is gone.
        std::weak_ptr<KelTestPlayback> later = playback;
        wxTheApp->CallAfter([later] {
            if (auto p = later.lock()) {
                p->EndHandled();
            }
        });
    });
}
