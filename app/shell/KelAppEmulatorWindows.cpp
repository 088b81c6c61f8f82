/*
 * Connects the emulator controller to the application and registers the opener of the emulator
 * window dialog. Registration gives the controller its edition folder, window maker and settings
 * store; the opener later refreshes the controller's terminal list, runs the dialog and, on OK,
 * saves the paths of the chosen terminals. Those paths live in the settings under numbered keys,
 * are read up to the first empty one, and fill the dialog the next time it opens.
 */
#include "app/shell/KelAppEmulatorWindows.h"

#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/shell/KelApp.h"
#include "core/KelPlayMode.h"
#include "terminal/emulator/ui/KelEmulatorFrame.h"
#include "terminal/emulator/ui/KelEmulatorWindowDlg.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace {

constexpr char kSection[] = "Emulator";

// Numbers start at 1: n = 3 gives "preset.3.filename".
std::string PresetKey(int n)
{
    return wxString::Format("preset.%d.filename", n).utf8_string();
}

// Adapts the application's settings to the store interface the controller expects. It holds a
// reference, so the settings must outlive it.
class KelAppEmulatorSettings final : public KelEmulatorSettingsStore {
public:
    explicit KelAppEmulatorSettings(KelAppSettings& settings) : m_settings(settings) {}
    bool ReadStruct(const std::string& section, const std::string& key, void* buffer,
                    std::size_t size) const override
    {
        return m_settings.ReadIniStruct(section, key, buffer, size);
    }
    std::string ReadString(const std::string& section, const std::string& key) const override
    {
        return m_settings.ReadIniString(section, key, "");
    }
    void WriteStruct(const std::string& section, const std::string& key, const void* buffer,
                     std::size_t size) override
    {
        m_settings.WriteIniStruct(section, key, buffer, size);
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        m_settings.WriteIniString(section, key, value);
    }

private:
    KelAppSettings& m_settings;
};

std::vector<std::string> ReadPresets(const KelAppSettings& settings)
{
    std::vector<std::string> presets;
    // The first empty value ends the list, so a gap hides what follows: with keys 1 and 3 filled
    // and key 2 empty, one path comes back.
    for (int n = 1;; ++n) {
        std::string path = settings.ReadIniString(kSection, PresetKey(n), "");
        if (path.empty()) {
            return presets;
        }
        presets.push_back(std::move(path));
    }
}

void WritePresets(KelAppSettings& settings, const std::vector<std::string>& presets)
{
    // The old count is taken before anything is written, so that leftover keys get blanked. With
    // three old presets and one new, the loop writes key 1 and empties keys 2 and 3; otherwise the
    // next read would bring the old second and third back.
    const std::size_t before = ReadPresets(settings).size();
    for (std::size_t i = 0; i < std::max(before, presets.size()); ++i) {
        settings.WriteIniString(kSection, PresetKey(static_cast<int>(i + 1)),
                                i < presets.size() ? presets[i] : "");
    }
}

} // namespace

void KelRegisterEmulatorWindows(KelApp& app)
{
    // Static because the controller is given their addresses and goes on after this function
    // returns. The settings store stays bound to the application of the first call.
    static KelEmulatorWindowFactory s_maker;
    static KelAppEmulatorSettings s_settings(app);
    KelEmulatorController& controller = app.GetEmulatorController();
    controller.SetEditionFolder(app.GetEditionDir(), KelGetCurrentPlayMode());
    controller.SetWindowMaker(&s_maker);
    controller.SetSettingsStore(&s_settings);

    KelWindowOpeners::Register(kCmdEmulatorWindow, [&app](const KelWindowOpenContext& c) -> wxWindow* {
        KelEmulatorController& emulators = app.GetEmulatorController();
        // The data root and the terminal files are brought up to date before the dialog is built,
        // because its rows are matched to the controller's list by position afterwards.
        emulators.SetDataRoot(c.root);
        emulators.RescanTerminalFiles();
        KelEmulatorWindowDlg dialog(c.frame, app, emulators, ReadPresets(app));
        if (dialog.ShowModal() == wxID_OK) {
            std::vector<std::string> presets;
            for (const KelEmulatorWindowDlg::Row& row : dialog.Result()) {
                const KelTerminalEntry* entry = emulators.GetTerminalAt(row.position);
                // Unselected rows and positions that no longer give an entry are left out, so the
                // saved presets are numbered without gaps.
                if (row.selected && entry != nullptr) {
                    presets.push_back(entry->path);
                }
            }
            WritePresets(app, presets);
        }
        return nullptr;
    });
}
