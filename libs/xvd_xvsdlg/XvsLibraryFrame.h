#pragma once
// The library's process-wide objects, built when the library is loaded in this order and destroyed in
// the reverse order when it is unloaded. The edit dialog object is built once and reused by every run,
// so what an export does not set keeps what the previous run left.

#include <cstdint>
#include <string>

// The library's own module state (resources, window maps).
class CScriptEditApp {
};

// The values of the edit dialog that the exports set and read. Its window comes with its own work.
class CScriptEditDlg {
public:
    // Takes a script with its header in front; GetScript gives it back the same way.
    void SetScript(const std::string& text) { m_script = text; }
    const std::string& GetScript() const { return m_script; }

    // Runs the dialog modally: the dialog itself is not built yet, so every run ends as a Cancel and
    // leaves the script as it was.
    std::int32_t DoModal() { return kCancel; }

    static constexpr std::int32_t kCancel = 2;

    std::int32_t languageCode = 0;
    std::string header;
    std::uint32_t modeWord = 0;
    std::int32_t unchanged = 1;
    std::string filePath;
    std::string name;
    std::string emulatorPath;
    std::string title;
    std::int32_t volume = 100;
    std::int32_t deviceType = 0;
    std::int32_t voiceIndex = 0;
    std::int32_t limits = 0;
    std::int32_t imeOpen = 0;
    bool hostMode = false;
    bool saveOnClose = false;
    const void* voiceData = nullptr;
    std::int32_t voiceDataSize = 0;

private:
    std::string m_script;
};

// The script processor of the exports: checks and conversions come with its own work.
class CScriptProcessor {
public:
    // A processor code that is not 0: nothing was processed.
    static constexpr std::int32_t kNotProcessed = -19999;
    std::string result;
};

// The playing-time counters (Japanese, Korean, Chinese slots).
class CScriptTimeCounter {
};

class CScriptPlayback {
};

class CScriptFileService {
};

struct XvsLibraryFrame {
    CScriptEditApp app;
    CScriptEditDlg dialog;
    CScriptProcessor processor;
    CScriptTimeCounter counters;
    CScriptPlayback playback;
    CScriptFileService files;
};

XvsLibraryFrame& XvsFrame();

// The header of a language code, or null for a code that has none.
const char* XvsHeaderOf(std::int32_t languageCode);
