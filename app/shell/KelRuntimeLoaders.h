#pragma once
// The two run-time loaders of the application: the gradient function of the system's imaging library
// (offered only on Windows: here it never loads, and drawing uses its own gradient) and the voice-script
// library with the three exports the program binds by name.

#include "libs/xvd_xvsdlg/XvdXvsDll.h"
#include "terminal/emulator/KelLibraryLoader.h"

class KelMsimgLoader : public KelLibraryLoader {
public:
    void Free() override;
    virtual bool IsReady() const;
    // Frees what is held and looks for the gradient function; true whether or not it was found.
    virtual bool LoadGradientFill();
    void* GetGradientFill() const { return m_gradientFill; }

private:
    void* m_gradientFill = nullptr;
};

class KelVoiceScriptLibrary : public KelLibraryLoader {
public:
    static constexpr const char* kLibraryName = "Xvd_XvsDlg";

    void Free() override;
    // The library and all three exports are there.
    virtual bool IsReady() const;
    // Frees what is held, loads the library and takes the three exports; true whenever it loaded.
    virtual bool Bind();

    XvdCntXVScriptFn CntXVScript() const { return m_count; }
    XvdCtrlXVScriptFn CtrlXVScript() const { return m_control; }
    XvdCtrlScriptEditDlgFn CtrlScriptEditDlg() const { return m_editDialog; }

    static KelVoiceScriptLibrary& Global();

private:
    XvdCntXVScriptFn m_count = nullptr;
    XvdCtrlXVScriptFn m_control = nullptr;
    XvdCtrlScriptEditDlgFn m_editDialog = nullptr;
};

KelMsimgLoader& KelGlobalMsimgLoader();
