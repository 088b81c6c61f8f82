#pragma once
// What an XV-Script entry needs of the program: the three exports of the voice-script library bound at
// start, the program's XV language, edition and play mode, the folder of the emulator libraries, and the
// emulator to be let go before the library's editor takes it. The application registers its host in the
// model registry at start; tests register stand-ins. Without one, the library is not ready and the
// edition and play mode are the process's.

#include "libs/xvd_xvsdlg/XvdXvsDll.h"

#include <cstdint>
#include <string>

class KelXvScriptHost {
public:
    virtual ~KelXvScriptHost() = default;

    // The library is loaded and all three exports were found.
    virtual bool IsLibraryReady() const { return false; }
    virtual std::int32_t CountScript(XvsScriptRecord& /*record*/) { return 0; }
    virtual std::int32_t ControlScript(XvsScriptRecord& /*record*/, std::int32_t /*operation*/,
                                       std::int32_t* /*parameter*/)
    {
        return -1;
    }
    virtual std::int32_t EditScript(XvsScriptRecord& /*record*/, const std::string& /*emulatorPath*/,
                                    std::int32_t /*deviceFlag*/, std::int32_t /*generation*/)
    {
        return kXvsDialogCancel;
    }

    // -1 while none is set. A set takes effect only while none is set; -1 clears it.
    virtual std::int32_t GetXvLanguage() const { return m_xvLanguage; }
    virtual void SetXvLanguage(std::int32_t code);

    virtual std::int32_t GetEdition() const;
    virtual std::int32_t GetPlayMode() const;
    // Where the emulator libraries lie: the program's library folder.
    virtual std::string GetLibraryFolder() const;
    // Stops playing and closes the emulator windows and the emulator, so the editor can load the library.
    virtual void ReleaseEmulator() {}

private:
    std::int32_t m_xvLanguage = -1;
};

// The registered host, or one that has no library.
KelXvScriptHost& KelCurrentXvScriptHost();
