/*
 * Passes play commands to the player and keeps the time code output and the frame's play button in
 * step. Play commands return at once while Refuses is true; the display calls and SetDataRoot go
 * through regardless. The time code gets its position before it starts, and on stopping it halts
 * before the player does.
 */
#include "terminal/emulator/KelEmulatorController.h"

namespace {

// A seek through the controller is in progress: message boxes pump messages, so one may start another.
std::atomic<bool> g_seeking{false};

} // namespace

KelEmulatorController::KelEmulatorController(KelEmulatorLibrary* library, std::string lockDir,
                                             std::shared_ptr<KelMtcClock> clock,
                                             std::shared_ptr<KelMtcPort> port)
    : m_player(library, std::move(lockDir)), m_timeCode(std::move(clock), std::move(port))
{
}

KelEmulatorController::~KelEmulatorController()
{
    // A window still there lets go of the controller before it goes.
    CloseAllWindows();
    // m_entries is declared before the player and would be destroyed after it; clearing here lets
    // the entries go while the player still exists.
    m_entries.clear();
}

void KelEmulatorController::SetButton(bool playing)
{
    if (m_host) {
        m_host->SetPlayButton(playing);
    }
}

// The button shows playing before the player starts and goes back if Play returns 0; only a
// successful start restores minimised windows.
int KelEmulatorController::Play()
{
    if (Refuses()) {
        return 0;
    }
    SetButton(true);
    m_timeCode.SetPosition(m_player.GetPosition());
    const int result = m_player.Play();
    if (m_timeCodeSettings.enabled) {
        m_timeCode.Start();
    }
    if (result) {
        RestoreMinimizedWindows();
        if (m_host) {
            m_host->RestoreEmulatorWindows();
        }
    } else {
        SetButton(false);
    }
    return result;
}

void KelEmulatorController::StopPlaying()
{
    if (Refuses()) {
        return;
    }
    SetButton(false);
    if (m_host) {
        m_host->CancelMode();
    }
    m_timeCode.Stop();
    m_player.StopPlaying();
}

// Returns true even when refused, so the result does not say whether the player stopped.
bool KelEmulatorController::Stop()
{
    if (!Refuses()) {
        m_player.Stop();
        m_timeCode.CloseDevice();
    }
    return true;
}

void KelEmulatorController::Pause()
{
    if (Refuses()) {
        return;
    }
    m_timeCode.Stop();
    m_player.Pause();
}

bool KelEmulatorController::SeekTo(std::int32_t position, bool prepare)
{
    if (Refuses()) {
        return false;
    }
    bool expected = false;
    // The exchange lets one seek run at a time, across all controllers; a nested one returns false
    // and changes nothing. Code added below must still reach the reset of the flag, or no further
    // seek could start.
    if (!g_seeking.compare_exchange_strong(expected, true)) {
        return false;
    }
    m_player.SetShowErrors(false);
    m_timeCode.SetPosition(position);
    m_player.SeekTo(position, prepare);
    m_player.SetShowErrors(true);
    g_seeking = false;
    return true;
}

bool KelEmulatorController::Reload()
{
    if (Refuses()) {
        return false;
    }
    if (m_timeCodeSettings.enabled) {
        m_timeCode.OpenDevice();
    }
    const bool reloaded = m_player.Reload();
    if (!reloaded) {
        SetButton(false);
    }
    return reloaded;
}

bool KelEmulatorController::PrepareContent(bool rebuild)
{
    return !Refuses() && m_player.PrepareContent(rebuild);
}

void KelEmulatorController::FreeContent()
{
    if (!Refuses()) {
        m_player.FreeContent();
    }
}

void KelEmulatorController::CloseEmulator()
{
    if (!Refuses()) {
        m_player.Terminate();
    }
}

bool KelEmulatorController::AttachDisplay(KelDibSurfaceOwner* view, const KelDisplayConfig& config, int width,
                                          int height, const KelDisplayConfig::Rect& rect, int zoom)
{
    return m_player.AttachDisplay(view, config, width, height, rect, zoom);
}

void KelEmulatorController::DetachDisplay(KelDibSurfaceOwner* view)
{
    m_player.DetachDisplay(view);
}

void KelEmulatorController::MoveScreen(KelDibSurfaceOwner* view, int x, int y)
{
    m_player.MoveScreen(view, x, y);
}

void KelEmulatorController::SetScreenZoom(KelDibSurfaceOwner* view, int zoom)
{
    m_player.SetScreenZoom(view, zoom);
}

// m_root is a plain pointer without ownership, so it must be replaced before the document it
// points to goes.
void KelEmulatorController::SetDataRoot(KelDataRoot* root)
{
    m_root = root;
    m_player.SetDataRoot(root);
}
