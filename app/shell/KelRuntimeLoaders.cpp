/*
 * Loads libraries at run time and guards the function pointers taken from them. Bind fills the
 * pointers, IsReady tells whether they can be called, and Free clears them before the library
 * itself is let go, so none is left pointing into unloaded code.
 */
#include "app/shell/KelRuntimeLoaders.h"

void KelMsimgLoader::Free()
{
    m_gradientFill = nullptr;
    KelLibraryLoader::Free();
}

bool KelMsimgLoader::IsReady() const
{
    return IsLoaded() && m_gradientFill != nullptr;
}

bool KelMsimgLoader::LoadGradientFill()
{
    Free();
    return true;
}

KelMsimgLoader& KelGlobalMsimgLoader()
{
    static KelMsimgLoader loader;
    return loader;
}

void KelVoiceScriptLibrary::Free()
{
    m_count = nullptr;
    m_control = nullptr;
    m_editDialog = nullptr;
    KelLibraryLoader::Free();
}

bool KelVoiceScriptLibrary::IsReady() const
{
    return IsLoaded() && m_count && m_control && m_editDialog;
}

bool KelVoiceScriptLibrary::Bind()
{
    // Freeing first means a failed load leaves no old pointers behind.
    Free();
    if (!Load(kLibraryName)) {
        return false;
    }
    m_count = reinterpret_cast<XvdCntXVScriptFn>(Symbol("XvdXvsDll_CntXVScript"));
    m_control = reinterpret_cast<XvdCtrlXVScriptFn>(Symbol("XvdXvsDll_CtrlXVScript"));
    m_editDialog = reinterpret_cast<XvdCtrlScriptEditDlgFn>(Symbol("XvdXvsDll_CtrlScriptEditDlg"));
    // An export that was not found still gives true here, so IsReady is the test to make before a
    // call.
    return true;
}

KelVoiceScriptLibrary& KelVoiceScriptLibrary::Global()
{
    static KelVoiceScriptLibrary library;
    return library;
}
