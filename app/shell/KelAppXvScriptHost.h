#pragma once
// The application's side of the XV-Script entries: the voice-script library's three exports as the
// start bound them, the application's XV language, edition and play mode, and its emulator, which the
// library's editor takes over while it runs.

#include "sound/KelXvScriptHost.h"

class KelApp;

class KelAppXvScriptHost : public KelXvScriptHost {
public:
    explicit KelAppXvScriptHost(KelApp& app) : m_app(app) {}

    bool IsLibraryReady() const override;
    std::int32_t CountScript(XvsScriptRecord& record) override;
    std::int32_t ControlScript(XvsScriptRecord& record, std::int32_t operation,
                               std::int32_t* parameter) override;
    std::int32_t EditScript(XvsScriptRecord& record, const std::string& emulatorPath, std::int32_t deviceFlag,
                            std::int32_t generation) override;
    std::int32_t GetXvLanguage() const override;
    void SetXvLanguage(std::int32_t code) override;
    std::int32_t GetEdition() const override;
    std::int32_t GetPlayMode() const override;
    void ReleaseEmulator() override;

private:
    KelApp& m_app;
};
