#pragma once
// What every document's data root takes from the application: the settings of Vosk.ini, the edition
// folder, the first terminal, the font manager and the play mode with the board type.

#include "core/KelDocumentEnvironment.h"

class KelApp;

class KelAppDocumentEnvironment : public KelDocumentEnvironment {
public:
    explicit KelAppDocumentEnvironment(KelApp& app) : m_app(app) {}

    int ReadIniInt(std::string_view section, std::string_view key, int def) const override;
    bool ReadIniStruct(std::string_view section, std::string_view key, void* buffer, std::size_t size) const override;
    std::string ReadIniCountedStruct(std::string_view section, std::string_view key) const override;
    void WriteIniInt(std::string_view section, std::string_view key, int value) override;
    void WriteIniStruct(std::string_view section, std::string_view key, const void* buffer, std::size_t size) override;
    void WriteIniCountedStruct(std::string_view section, std::string_view key, const std::string& text) override;
    std::string GetEditionDir() const override;
    const KelDisplayConfig* GetFirstTerminal() const override;
    KelFontManager* GetFontManager() const override;
    int GetPlayMode() const override;
    int QueryDeviceType() const override;

private:
    KelApp& m_app;
};
