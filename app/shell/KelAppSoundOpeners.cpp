/*
 * Connects the sound dialogs and event sheets to the running application. Registration gives the
 * model registry the sheet host, hands the sound pages a set of callbacks into the application,
 * and installs an opener per command id. The callbacks and the host pointer stay in use after the
 * call, so unregistering has to come before the application goes away.
 */
#include "app/shell/KelAppSoundOpeners.h"

#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/mainframe/CMainFrame.h"
#include "app/shell/KelApp.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "views/sound/pages/KelSoundPagesUi.h"

namespace {

KelSoundSheetHost g_sheetHost;

} // namespace

void KelRegisterSoundOpeners(KelApp& app, KelModelRegistry& registry)
{
    registry.SetScoreViewHost(&g_sheetHost);
    KelSoundPageEnvironment environment;
    // The frame is looked up at each call; without one the volume is 127.
    environment.emulatorVolume = [&app] {
        return app.GetMainFrame() ? app.GetMainFrame()->GetEmulatorVolume() : 127;
    };
    environment.playerState = [&app] { return app.GetEmulatorController().GetPlayer().GetPlayState(); };
    // Ends a running play through the frame first, then closes the windows before the emulator,
    // and terminates the player last. Without a frame the emulator is still closed.
    environment.releaseEmulator = [&app](bool playing) {
        CMainFrame* frame = app.GetMainFrame();
        if (playing && frame) {
            frame->Stop();
        }
        KelEmulatorController& controller = app.GetEmulatorController();
        controller.CloseAllWindows();
        controller.CloseEmulator();
        if (frame) {
            frame->PostRefreshBars();
        }
        controller.GetPlayer().Terminate();
    };
    environment.getLastFolder = [&app] { return app.GetLastFolder(); };
    environment.setLastFolder = [&app](const std::string& folder) { app.SetLastFolder(folder); };
    KelSetSoundPageEnvironment(std::move(environment));
    KelWindowOpeners::Register(kCmdXvRegistration, [](const KelWindowOpenContext& c) -> wxWindow* {
        if (c.root) {
            KelOpenXvRegistration(c.frame, *c.root);
        }
        return nullptr;
    });
    KelWindowOpeners::Register(kCmdAudioRegistration, [](const KelWindowOpenContext& c) -> wxWindow* {
        if (c.root) {
            KelOpenAudioRegistration(c.frame, *c.root);
        }
        return nullptr;
    });
}

void KelUnregisterSoundOpeners(KelModelRegistry& registry)
{
    KelWindowOpeners::Unregister(kCmdXvRegistration);
    KelWindowOpeners::Unregister(kCmdAudioRegistration);
    // Cleared only while it is still this host, so a host set by someone else stays.
    if (registry.GetScoreViewHost() == &g_sheetHost) {
        registry.SetScoreViewHost(nullptr);
    }
    // The empty environment drops the callbacks, which hold references to the application.
    KelSetSoundPageEnvironment({});
}
