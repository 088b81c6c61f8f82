/*
 * Installs the openers for the terminal list and the MIDI time code dialog, together with the
 * emulator windows. The time code settings live in one section of the program's settings: they are
 * read afresh at each opening, edited in a local copy and written back when the dialog returns
 * true. The openers keep a reference to the application, so it has to outlive them.
 */
#include "app/shell/KelAppTerminalOpeners.h"

#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/shell/KelApp.h"
#include "app/shell/KelAppEmulatorWindows.h"
#include "core/KelDataRoot.h"
#include "terminal/config/ui/KelTerminalInformation.h"
#include "terminal/emulator/ui/KelMidiTimeCodeDlg.h"

namespace {

// Reading and writing share this section and the same key names; a key renamed on one side alone
// would lose the stored value.
constexpr const char* kTimeCodeSection = "MIDI Machine Control";

// The defaults are a disabled time code, an empty device name and an offset of zero.
KelEmulatorController::TimeCodeSettings ReadTimeCodeSettings(const KelApp& app)
{
    KelEmulatorController::TimeCodeSettings settings;
    settings.enabled = app.ReadIniInt(kTimeCodeSection, "Enable", 0) != 0;
    settings.deviceName = app.ReadIniString(kTimeCodeSection, "MIDI out device", "");
    settings.hour = app.ReadIniInt(kTimeCodeSection, "Offset Hour", 0);
    settings.minute = app.ReadIniInt(kTimeCodeSection, "Offset Minute", 0);
    settings.second = app.ReadIniInt(kTimeCodeSection, "Offset Second", 0);
    settings.frame = app.ReadIniInt(kTimeCodeSection, "Offset Frame", 0);
    return settings;
}

void WriteTimeCodeSettings(KelApp& app, const KelEmulatorController::TimeCodeSettings& settings)
{
    app.WriteIniInt(kTimeCodeSection, "Enable", settings.enabled ? 1 : 0);
    app.WriteIniString(kTimeCodeSection, "MIDI out device", settings.deviceName);
    app.WriteIniInt(kTimeCodeSection, "Offset Hour", settings.hour);
    app.WriteIniInt(kTimeCodeSection, "Offset Minute", settings.minute);
    app.WriteIniInt(kTimeCodeSection, "Offset Second", settings.second);
    app.WriteIniInt(kTimeCodeSection, "Offset Frame", settings.frame);
}

} // namespace

void KelRegisterTerminalOpeners(KelApp& app)
{
    KelRegisterEmulatorWindows(app);
    // Both are modal: the frame keeps nothing.
    KelWindowOpeners::Register(kCmdTerminalInformation, [&app](const KelWindowOpenContext& c) -> wxWindow* {
        // Needs a data root; a false result from the dialog leaves it unmarked.
        if (c.root != nullptr && KelRunTerminalInformation(c.frame, app, *c.root)) {
            c.root->SetModified();
        }
        return nullptr;
    });
    KelWindowOpeners::Register(kCmdMidiTimeCode, [&app](const KelWindowOpenContext& c) -> wxWindow* {
        KelEmulatorController::TimeCodeSettings settings = ReadTimeCodeSettings(app);
        // On a false result the edited copy is dropped and the stored settings stay.
        if (KelRunMidiTimeCodeDialog(c.frame, app.GetEmulatorController(), settings)) {
            WriteTimeCodeSettings(app, settings);
        }
        return nullptr;
    });
}
