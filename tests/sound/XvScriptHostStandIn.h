#pragma once
// A voice-script library stand-in: conversions swap the tag (operation 2 gives "XV#J", 3 "XV#G"), the
// playing time is the text's length, and the edit dialog answers as told. Every call is recorded.

#include "core/KelModelRegistry.h"
#include "tests/support/KelTestRegistry.h"
#include "sound/KelXvScriptHost.h"

#include <string>
#include <vector>

class XvHostStandIn : public KelXvScriptHost {
public:
    struct Edit {
        std::int32_t languageCode;
        std::string text;
        std::string name;
        std::string path;
        std::int32_t flag;
        std::int32_t generation;
    };

    explicit XvHostStandIn(std::int32_t editionCode, std::int32_t playModeCode = 0)
        : edition(editionCode), playMode(playModeCode)
    {
        m_registry->SetXvScriptHost(this);
    }
    // The code page that wins over the edition's while this host is registered (0: none).
    void UseCodePage(int codePage) { m_registry->SetCodePageOverride(codePage); }
    XvHostStandIn(const XvHostStandIn&) = delete;
    XvHostStandIn& operator=(const XvHostStandIn&) = delete;

    bool IsLibraryReady() const override { return ready; }
    std::int32_t CountScript(XvsScriptRecord& record) override
    {
        ++counts;
        countedMode = record.languageCode;
        return record.scriptLength;
    }
    std::int32_t ControlScript(XvsScriptRecord& record, std::int32_t operation, std::int32_t*) override
    {
        operations.push_back(operation);
        std::string text = record.scriptText;
        if (text.size() >= 4) {
            text[3] = operation == 2 ? 'J' : 'G';
        }
        m_result = text;
        record.resultText = m_result.c_str();
        return 0;
    }
    std::int32_t EditScript(XvsScriptRecord& record, const std::string& path, std::int32_t flag,
                            std::int32_t generation) override
    {
        edits.push_back({record.languageCode, record.scriptText, record.name, path, flag, generation});
        if (editAnswer == kXvsDialogOk) {
            record.resultText = editedText.c_str();
            record.resultLength = static_cast<std::int32_t>(editedText.size());
            record.resultName = editedName.c_str();
        }
        return editAnswer;
    }
    std::int32_t GetEdition() const override { return edition; }
    std::int32_t GetPlayMode() const override { return playMode; }
    std::string GetLibraryFolder() const override { return "/lib"; }
    void ReleaseEmulator() override { ++releases; }

    bool ready = true;
    std::int32_t edition;
    std::int32_t playMode;
    int counts = 0;
    std::int32_t countedMode = -1;
    int releases = 0;
    std::vector<std::int32_t> operations;
    std::vector<Edit> edits;
    std::int32_t editAnswer = kXvsDialogCancel;
    std::string editedText;
    std::string editedName;

private:
    // The host and its code page are entries of a registry of its own, gone with it.
    KelRegistryOverlay m_registry;
    std::string m_result;
};
