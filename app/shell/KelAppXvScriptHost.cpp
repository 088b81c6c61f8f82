/*
 * Answers the XV-Script entries from the global voice-script library and the application. The
 * library's exports are called only when it is ready, so without it the caller gets a fixed result
 * instead of a call through a null pointer. Language, edition and play mode come straight from the
 * application.
 */
#include "app/shell/KelAppXvScriptHost.h"

#include "app/mainframe/CMainFrame.h"
#include "app/shell/KelApp.h"
#include "app/shell/KelRuntimeLoaders.h"

bool KelAppXvScriptHost::IsLibraryReady() const
{
    return KelVoiceScriptLibrary::Global().IsReady();
}

std::int32_t KelAppXvScriptHost::CountScript(XvsScriptRecord& record)
{
    return IsLibraryReady() ? KelVoiceScriptLibrary::Global().CntXVScript()(&record) : 0;
}

std::int32_t KelAppXvScriptHost::ControlScript(XvsScriptRecord& record, std::int32_t operation,
                                               std::int32_t* parameter)
{
    // An unready library gives -1 here, while CountScript gives 0.
    return IsLibraryReady() ? KelVoiceScriptLibrary::Global().CtrlXVScript()(&record, operation, parameter)
                            : -1;
}

std::int32_t KelAppXvScriptHost::EditScript(XvsScriptRecord& record, const std::string& emulatorPath,
                                            std::int32_t deviceFlag, std::int32_t generation)
{
    // To the caller an unready library looks like a cancelled dialog.
    if (!IsLibraryReady()) {
        return kXvsDialogCancel;
    }
    return KelVoiceScriptLibrary::Global().CtrlScriptEditDlg()(&record, nullptr, 0, emulatorPath.c_str(),
                                                               deviceFlag, generation);
}

std::int32_t KelAppXvScriptHost::GetXvLanguage() const
{
    return m_app.GetXvLanguage();
}

void KelAppXvScriptHost::SetXvLanguage(std::int32_t code)
{
    m_app.SetXvLanguage(code);
}

std::int32_t KelAppXvScriptHost::GetEdition() const
{
    return m_app.m_editionCode;
}

std::int32_t KelAppXvScriptHost::GetPlayMode() const
{
    return m_app.m_playMode;
}

void KelAppXvScriptHost::ReleaseEmulator()
{
    // The cast gives null when there is no top window or it is of another class; the emulator is
    // then left as it is.
    CMainFrame* frame = wxDynamicCast(m_app.GetTopWindow(), CMainFrame);
    if (frame == nullptr) {
        return;
    }
    KelEmulatorController& controller = m_app.GetEmulatorController();
    // State 1 is playing; the play is stopped before the windows and the emulator are closed.
    if (controller.GetPlayer().GetPlayState() == 1) {
        controller.StopPlaying();
    }
    controller.CloseAllWindows();
    controller.CloseEmulator();
    frame->PostRefreshBars();
}
