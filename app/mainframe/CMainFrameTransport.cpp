// The main frame's transport: play, pause, stop, the moves, the monitor thread's position updates and
// end of play, the private messages of the play keys and emulator views, and the close rule.
#include "app/mainframe/CMainFrame.h"

#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/base/KelMessageBox.h"
#include "app/commands/KelTransportRules.h"
#include "app/controls/KelTransportMessages.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/sound/KelTrackChartView.h"

#include <wx/utils.h>

#include <algorithm>

namespace {

// The last play state seen; a change the player made by itself refreshes the bars.
int g_lastSeenPlayState = 0;

constexpr std::uint32_t kMsgNoTerminal = 6;
constexpr std::uint32_t kMsgBoardMissing = 25067;

// Play and OpenCloseEmulator stop with a message when playMode is 1 and the device type is neither
// of these two.
bool IsBoardType(std::int32_t type)
{
    return type == 23 || type == 35;
}

// CanCloseNow uses this to hold back closing. A graphics track is also searched block by block, so
// one busy block is enough even when the track's own count is zero. A root without tracks gives
// false.
bool AnyBusy(const KelDataRoot& root)
{
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetBusyCount() > 0) {
            return true;
        }
        if (track->GetTypeCode() == kKelTrackTypeGraphics) {
            for (const KelTrackEntry* block : track->GetEntries()) {
                if (block->GetBusyCount() > 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// The root is asked for anew on each call, so a change of document is picked up at the next call.
// The result can be null, also when no callback is set.
KelDataRoot* CMainFrame::GetDataRoot() const
{
    return m_context.dataRoot ? m_context.dataRoot() : nullptr;
}

bool CMainFrame::HasTracks() const
{
    const KelDataRoot* root = GetDataRoot();
    return root && root->GetTrackCount() > 0;
}

// A true result also proves that the pane exists and that its time scale has a tempo map. Move
// relies on this when it uses the pane without a null test of its own.
bool CMainFrame::IsBeatMode() const
{
    const KelPanePlaceholder* graphics = GetPane01();
    return graphics && graphics->GetTimeScale().GetTimeMode() == KelTimeScale::kTickMode &&
           graphics->GetTimeScale().GetTempoMap() != nullptr;
}

// Without a driver, the state, busy and position fields keep the defaults of KelTransportState,
// while the values the frame knows itself are still filled in.
KelTransportState CMainFrame::GetTransportState() const
{
    KelTransportState s;
    if (m_transport) {
        s.state = m_transport->GetPlayState();
        s.busy = m_transport->IsBusy();
        s.position = m_transport->GetPosition();
    }
    s.importing = m_importing;
    s.tracks = HasTracks();
    s.beatMode = IsBeatMode();
    s.presetCount = m_presetCount;
    return s;
}

void CMainFrame::RunTransport(int commandId)
{
    switch (commandId) {
    case kCmdPlay:
        Play();
        break;
    case kCmdPause:
        Pause();
        break;
    case kCmdStop:
        Stop();
        break;
    case kCmdDownloadAgain:
        DownloadAgain();
        break;
    case kCmdOpenCloseEmulator:
        OpenCloseEmulator();
        break;
    // Any id not named above goes to Move, which returns without seeking when it does not know the
    // id either.
    default:
        Move(commandId);
        break;
    }
}

std::vector<std::string> CMainFrame::ReadPresetFiles() const
{
    std::vector<std::string> files;
    for (int n = 1;; ++n) {
        const std::string path = m_settings.ReadIniString("Emulator", wxString::Format("preset.%d.filename", n).utf8_string(), "");
        if (path.empty()) {
            break;
        }
        files.push_back(path);
    }
    return files;
}

// Sees to it that an emulator window is open before Play goes on; false makes Play give up. The
// listed terminals are opened only when no window is visible, so windows already on screen stay as
// they are. The caller must have tested m_transport.
bool CMainFrame::OpenPresetWindows()
{
    KelTransportDriver& t = *m_transport;
    const std::vector<std::string> wanted = ReadPresetFiles();
    const int count = t.CountTerminals();
    bool anyVisible = false;
    for (int i = 0; i < count; ++i) {
        anyVisible = anyVisible || t.IsWindowVisible(i);
    }
    if (!anyVisible) {
        for (int i = 0; i < count; ++i) {
            // Without presets only terminal 0 counts as listed. Otherwise the terminal's path must
            // equal a preset entry exactly, letter case included.
            const bool listed = wanted.empty() ? i == 0
                                               : std::find(wanted.begin(), wanted.end(), t.GetTerminalPath(i)) !=
                                                     wanted.end();
            if (listed) {
                t.OpenEmulatorWindow(i, 1);
            }
        }
    }
    // The fallback for when the step above left nothing open, for example with two terminals and
    // presets that name neither: terminal 0 is opened instead. With no terminal at all, the user
    // is told and play is given up.
    if (t.CountOpenWindows() == 0) {
        if (count == 0) {
            KelMessageBox::ShowId(kMsgNoTerminal, KelMsgIcon::Warning);
            return false;
        }
        t.OpenEmulatorWindow(0, 0);
        // The open call returns no result, so success is read from IsEmulatorOpen. The bars are
        // refreshed here because Play returns on false before its own refresh.
        if (!t.IsEmulatorOpen()) {
            RefreshAllBars();
            return false;
        }
        Raise();
    }
    return true;
}

// The order matters: the terminal files are rescanned before OpenPresetWindows counts them, the
// root is set before Reload, and volume and play follow only a successful Reload. A busy driver
// turns the request away silently.
void CMainFrame::Play()
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    KelTransportDriver& t = *m_transport;
    KelDataRoot* root = GetDataRoot();
    t.RescanTerminalFiles(root);
    if (m_context.playMode == 1 && !IsBoardType(t.QueryDeviceType())) {
        KelMessageBox::ShowId(kMsgBoardMissing, KelMsgIcon::Error);
        return;
    }
    if (!OpenPresetWindows()) {
        return;
    }
    // The flag is cleared by a plain assignment further down, so a return added in between would
    // leave it set.
    m_playStarting = true;
    {
        // The inner block ends the busy cursor before the last refresh of the bars.
        wxBusyCursor wait;
        t.SetDataRoot(root);
        if (t.Reload()) {
            RefreshAllBars();
            t.SetVolume(GetEmulatorVolume());
            t.Play();
        }
    }
    m_playStarting = false;
    RefreshAllBars();
}

void CMainFrame::Pause()
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    m_transport->Pause();
    RefreshAllBars();
}

// State 1 pauses. Any other state takes the full Play path with its rescan, window checks and
// Reload, also when play was only paused.
void CMainFrame::TogglePlay()
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    if (m_transport->GetPlayState() != 1) {
        Play();
    } else {
        m_transport->Pause();
        RefreshAllBars();
    }
}

// StopPlaying comes before Stop, and hidden windows are closed after both, as in OnPlayEnd. Unlike
// there, the player, the ruler's marker and the time display all go back to 0.
void CMainFrame::Stop()
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    KelTransportDriver& t = *m_transport;
    t.StopPlaying();
    t.Stop();
    t.CloseHiddenWindows();
    t.SeekTo(0, 0);
    SetPlayPosition(0);
    if (KelTimeDisplay* display = GetPlayBarTimeDisplay()) {
        display->SetTime(0);
    }
    RefreshAllBars();
}

// Works out a target from the present position and then seeks. Unknown ids, and the steps of 100
// in beat mode, return before the seek and leave the position and displays as they were.
void CMainFrame::Move(int commandId)
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    KelTransportDriver& t = *m_transport;
    t.SetDataRoot(GetDataRoot());
    const std::int64_t c = t.GetPosition();
    const KelPanePlaceholder* graphics = GetPane01();
    const bool beat = IsBeatMode();
    std::int64_t p = c;
    switch (commandId) {
    case kCmdForward:
        if (beat) {
            const KelTimeScale& scale = graphics->GetTimeScale();
            // In beat mode the position is converted through the time scale, moved by one unit
            // there and converted back, so the step is not a fixed 1000.
            p = scale.MsToTick(static_cast<double>(scale.TickToMsRounded(c) + 1));
        } else {
            p = c + 1000;
        }
        break;
    case kCmdRewind:
        if (beat) {
            const KelTimeScale& scale = graphics->GetTimeScale();
            // The lower limit is applied before the value is converted back, so a negative time
            // never reaches MsToTick.
            p = scale.MsToTick(static_cast<double>(std::max<std::int64_t>(scale.TickToMsRounded(c) - 1, 0)));
        } else {
            // The move stops at 0: 700 and 1000 both give 0, while 1001 gives 1 and 2500 gives
            // 1500.
            p = c < 1001 ? 0 : c - 1000;
        }
        break;
    case kCmdForward100:
        if (beat) {
            return;
        }
        p = c + 100;
        break;
    case kCmdRewind100:
        if (beat) {
            return;
        }
        // The same limit for the small step: 100 gives 0 and 101 gives 1.
        p = c < 101 ? 0 : c - 100;
        break;
    case kCmdGoToStart:
        p = 0;
        break;
    default:
        return;
    }
    // The position is read back after the seek, so the display and the marker show where the
    // driver went, which need not be p.
    t.SeekTo(p, 1);
    if (KelTimeDisplay* display = GetPlayBarTimeDisplay()) {
        display->SetTime(t.GetPosition());
    }
    SetPlayPosition(t.GetPosition());
}

// Content is prepared only in state 0; in any other state the call has no lasting effect.
// m_playStarting is held during the work, as in Play.
void CMainFrame::DownloadAgain()
{
    if (!m_transport || m_transport->IsBusy()) {
        return;
    }
    m_playStarting = true;
    {
        wxBusyCursor wait;
        if (m_transport->GetPlayState() == 0) {
            m_transport->SetDataRoot(GetDataRoot());
            m_transport->PrepareContent(1);
        }
    }
    m_playStarting = false;
}

// A toggle over the preset terminals. If one listed window is visible, the windows of all
// terminals are closed, listed or not. If none is, the unlisted ones are destroyed and the listed
// ones opened. Without presets nothing happens, whereas Play would fall back to terminal 0.
void CMainFrame::OpenCloseEmulator()
{
    if (!m_transport) {
        return;
    }
    KelTransportDriver& t = *m_transport;
    t.RescanTerminalFiles(GetDataRoot());
    if (m_context.playMode == 1 && !IsBoardType(t.QueryDeviceType())) {
        KelMessageBox::ShowId(kMsgBoardMissing, KelMsgIcon::Error);
        return;
    }
    const std::vector<std::string> wanted = ReadPresetFiles();
    if (wanted.empty()) {
        return;
    }
    const int count = t.CountTerminals();
    const auto listed = [&](int i) {
        return std::find(wanted.begin(), wanted.end(), t.GetTerminalPath(i)) != wanted.end();
    };
    bool listedVisible = false;
    for (int i = 0; i < count; ++i) {
        listedVisible = listedVisible || (listed(i) && t.IsWindowVisible(i));
    }
    if (listedVisible) {
        for (int i = 0; i < count; ++i) {
            t.CloseEmulatorWindow(i);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!listed(i)) {
            t.DestroyEmulatorWindow(i);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (listed(i) && !t.IsWindowVisible(i)) {
            t.OpenEmulatorWindow(i, 1);
        }
    }
}

// OnPlayEnd calls this while it already holds m_positionLock, so the lock has to be one that the
// same thread can take again.
void CMainFrame::SetPlayPosition(std::int64_t position)
{
    std::lock_guard guard(m_positionLock);
    m_shownPosition = position;
    // The graphics track view's ruler marks the play position (and shows the play time); when it had to
    // scroll to keep the marker in sight, the track chart follows.
    KelGraphicsTrackView* view = KelGetGraphicsTrackView(GetPane01());
    if (view && view->SetPlayMarker(position)) {
        if (KelTrackChartView* chart = KelGetTrackChartView(GetPane11())) {
            chart->EnsureTimeVisible(position);
        }
    }
}

// The position is asked of the driver now and not taken from the event, so an event that waited in
// the queue still shows the current place. The pending flag is set and cleared in separate short
// lock scopes around that work.
void CMainFrame::OnPlayPosition()
{
    {
        std::lock_guard guard(m_positionLock);
        m_positionUpdatePending = true;
    }
    ++m_positionUpdates;
    SetPlayPosition(m_transport ? m_transport->GetPosition() : 0);
    // The updates still waiting in the queue are the same question: answered by this one.
    m_positionHandledUpTo = m_positionPosted.load();
    std::lock_guard guard(m_positionLock);
    m_positionUpdatePending = false;
}

// The position is read before StopPlaying and Stop and sought again after them, so the marker and
// the display stay where play ended. Stop, in contrast, returns to 0.
void CMainFrame::OnPlayEnd()
{
    if (!m_transport) {
        return;
    }
    KelTransportDriver& t = *m_transport;
    {
        std::lock_guard guard(m_positionLock);
        const std::int64_t last = t.GetPosition();
        t.StopPlaying();
        t.Stop();
        t.CloseHiddenWindows();
        t.SeekTo(last, 0);
        if (KelTimeDisplay* display = GetPlayBarTimeDisplay()) {
            display->SetTime(t.GetPosition());
        }
        SetPlayPosition(t.GetPosition());
    }
    PostRefreshBars();
    UpdateMixerState();
}

// State and position are read once, so each case judges the same moment. The methods called test
// for a busy driver again themselves.
void CMainFrame::OnTransportMessage(int message)
{
    if (!m_transport) {
        return;
    }
    const int state = m_transport->GetPlayState();
    const std::int64_t position = m_transport->GetPosition();
    const bool tracks = HasTracks();
    const bool notPlaying = state != 1;
    switch (message) {
    case kKelMsgPlayPause:
        // State 3 blocks both messages that can start play; CanCloseNow lets it pass like state 0.
        if (tracks && state != 3) {
            TogglePlay();
        }
        break;
    case kKelMsgPlay:
        if (tracks && state != 1 && state != 3) {
            Play();
        }
        break;
    case kKelMsgStop:
        // In state 0 Stop still runs when the position is not 0. After play has ended by itself at
        // 5000, for example, it takes the player back to the start.
        if (state != 0 || position != 0) {
            Stop();
        }
        break;
    case kKelMsgGoToStart:
        if (tracks && notPlaying && position != 0) {
            Move(kCmdGoToStart);
        }
        break;
    case kKelMsgPause:
        if (state == 1 && !m_transport->IsBusy()) {
            Pause();
        }
        break;
    case kKelMsgRewind:
        if (tracks && notPlaying && position != 0) {
            Move(kCmdRewind);
        }
        break;
    case kKelMsgStepBack:
        if (!IsBeatMode() && tracks && notPlaying && position != 0) {
            Move(kCmdRewind100);
        }
        break;
    case kKelMsgStepForward:
        if (!IsBeatMode() && tracks && notPlaying) {
            Move(kCmdForward100);
        }
        break;
    case kKelMsgForward:
        if (tracks && notPlaying) {
            Move(kCmdForward);
        }
        break;
    case kKelMsgMarkPlayPosition:
        // Marks are taken only in state 1. The ruler is redrawn only when InsertUIntValue returns
        // true.
        if (KelDataRoot* root = GetDataRoot(); root && state == 1) {
            if (root->InsertUIntValue(static_cast<std::uint32_t>(position))) {
                // Only the new mark's place on the ruler is drawn again, not the whole track.
                if (KelGraphicsTrackView* view = KelGetGraphicsTrackView(GetPane01())) {
                    view->InvalidateTimeMark(position);
                }
            }
        }
        break;
    default:
        break;
    }
}

// Closing is refused while a track or block is busy and in any play state but 0 and 3, so state 1
// holds the frame open. Having no driver counts as state 0.
bool CMainFrame::CanCloseNow() const
{
    if (const KelDataRoot* root = GetDataRoot(); root && AnyBusy(*root)) {
        return false;
    }
    const int state = m_transport ? m_transport->GetPlayState() : 0;
    return state == 0 || state == 3;
}

void CMainFrame::UpdateMixerState()
{
    // The mixer window comes with the sound views; without one there is nothing to enable.
}

// Runs from the idle handler, which fires often, so the bars are refreshed only on a change. The
// new state is stored before the refresh, so an idle event during it does not start another.
void CMainFrame::FollowPlayState()
{
    if (!m_transport) {
        return;
    }
    const int state = m_transport->GetPlayState();
    if (state != g_lastSeenPlayState) {
        g_lastSeenPlayState = state;
        RefreshAllBars();
    }
}

void CMainFrame::BindPrivateMessages()
{
    // This table and the next are matched by position, and the loop counts by this one. A new
    // message must be added to both at the same place.
    const wxEventTypeTag<wxCommandEvent> transport[] = {wxEVT_KEL_PLAY_PAUSE, wxEVT_KEL_PLAY,      wxEVT_KEL_STOP,
                                     wxEVT_KEL_GO_TO_START, wxEVT_KEL_PAUSE,    wxEVT_KEL_REWIND,
                                     wxEVT_KEL_STEP_BACK,   wxEVT_KEL_STEP_FORWARD, wxEVT_KEL_FORWARD,
                                     wxEVT_KEL_MARK_PLAY_POSITION};
    const int numbers[] = {kKelMsgPlayPause, kKelMsgPlay,     kKelMsgStop,        kKelMsgGoToStart,
                           kKelMsgPause,     kKelMsgRewind,   kKelMsgStepBack,    kKelMsgStepForward,
                           kKelMsgForward,   kKelMsgMarkPlayPosition};
    for (std::size_t i = 0; i < std::size(transport); ++i) {
        // A copy for each pass, captured by value, so each handler keeps its own number after the
        // loop has ended.
        const int message = numbers[i];
        Bind(transport[i], [this, message](wxCommandEvent&) { OnTransportMessage(message); });
    }
    Bind(wxEVT_KEL_PLAY_POSITION, [this](wxCommandEvent& event) {
        // The event carries its number in the extra long. If number 9 had been posted by the time
        // number 5 was handled, 6 to 9 fail this test and are dropped, which keeps a slow repaint
        // from piling up updates.
        if (event.GetExtraLong() > m_positionHandledUpTo) {
            OnPlayPosition();
        }
    });
    Bind(wxEVT_KEL_PLAY_END, [this](wxCommandEvent&) { OnPlayEnd(); });
    Bind(wxEVT_KEL_CHECK_IMAGE_LIMIT, [this](wxCommandEvent&) { CheckReferredImageLimit(); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        FollowPlayState();
    });
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    // A wheel over a pane scrolls nothing while the panes stand.
    for (wxWindow* pane : {static_cast<wxWindow*>(GetPane00()), static_cast<wxWindow*>(GetPane01()),
                           static_cast<wxWindow*>(GetPane10()), static_cast<wxWindow*>(GetPane11())}) {
        if (pane) {
            pane->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
                if (!GetPane01()) {
                    event.Skip();
                }
            });
        }
    }
}

// Skip lets the activation handling of wxWidgets run too. Dropped files are accepted only while
// the frame is active and m_dropAllowed is set, so losing activation turns acceptance off.
void CMainFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    SetDropAccepting(event.GetActive() && m_dropAllowed);
}

void CMainFrame::SetDropAccepting(bool on)
{
    // Accepting twice would put a second drop target over the first.
    if (on != m_dropAccepting) {
        m_dropAccepting = on;
        DragAcceptFiles(on);
    }
}
