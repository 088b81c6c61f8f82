#pragma once
// The XV and audio event sheets, the XV and audio registration dialogs and the audio information dialog.
// The sheets reach the score track's processor through KelSoundSheetHost, which the program registers in
// its model registry; the main frame's registration commands call the Show functions.
//
// What the windows need of the program (the player, the main window's volume, the last folder, the
// preview's library) comes through one environment the program sets at start. Tests replace pieces of
// it, and answer the file dialogs through graphics/gui's file hook (KelSetObjectFileHook).

#include "sound/score/KelScoreViewHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KelAudioWaveTable;
class KelDataRoot;
class KelWavePreviewLibrary;
class KelXvEventTable;
class wxWindow;

struct KelSoundPageEnvironment {
    // The main window's emulator volume, 0..127.
    std::function<int()> emulatorVolume;
    // The program's player: 1 while it plays.
    std::function<int()> playerState;
    // Stops the player, closes the emulator windows and the emulator, posts the bars' refresh and ends the
    // player's use of the library, so that the audio page's preview has the library alone.
    std::function<void(bool playing)> releaseEmulator;
    std::function<std::string()> getLastFolder;
    std::function<void(const std::string&)> setLastFolder;
    // Null: the emulator library of the play mode.
    std::function<std::unique_ptr<KelWavePreviewLibrary>()> makePreviewLibrary;
};

// Replaces the environment; answers the one it replaced.
KelSoundPageEnvironment KelSetSoundPageEnvironment(KelSoundPageEnvironment environment);
const KelSoundPageEnvironment& KelGetSoundPageEnvironment();
std::unique_ptr<KelWavePreviewLibrary> KelMakeProgramPreviewLibrary();

// The score view host whose sheets are these pages; what it is asked of the track chart goes to the
// chart part when one is set (else the answers of a program without a chart).
class KelSoundSheetHost : public KelScoreViewHost {
public:
    bool ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice) override;
    bool ShowWaveSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice) override;
    int GetChartMode() const override;
    int GetChartTimeMode() const override;
    std::uint32_t GetCursorTime() const override;
    void RestartNewEventTimer() override;
    void UpdateMixerWindow() override;
    void RepaintLowerPanes() override;

    // Not owned; null drops it.
    void SetChartPart(KelScoreViewHost* chart) { m_chart = chart; }
    KelScoreViewHost* GetChartPart() const { return m_chart; }

private:
    KelScoreViewHost* m_chart = nullptr;
};

// The registration dialogs as the main frame's commands and the pages' ">>" run them: on a working copy
// of the document's table. On OK the copy holds the result and `selected` the chosen slot (-1 for none).
struct KelRegistrationRequest {
    wxWindow* parent = nullptr;
    KelDataRoot* root = nullptr;
    // 1: captioned "XV Designation".
    int captionMode = 0;
    int selected = -1;
    bool selectionRequired = false;
};

struct KelRegistrationResult {
    bool ok = false;
    int selected = -1;
    bool modified = false;
    // The language the XV dialog found on its first fill (Chinese edition), for a Cancel to restore.
    std::int32_t savedXvLanguage = -1;
};

KelRegistrationResult KelRunXvRegistration(const KelRegistrationRequest& request, KelXvEventTable& working);
KelRegistrationResult KelRunAudioRegistration(const KelRegistrationRequest& request,
                                              KelAudioWaveTable& working);

// The main frame's commands: the dialog on the document's table, which takes the copy on OK when it
// changed (the events of changed slots fitted) and marks the document modified.
void KelOpenXvRegistration(wxWindow* parent, KelDataRoot& root);
void KelOpenAudioRegistration(wxWindow* parent, KelDataRoot& root);

// The audio information dialog on a pan pair; true for OK.
bool KelRunWaveInformationEdit(wxWindow* parent, int& panMode, int& panValue);

namespace KelSoundPageIds {
constexpr int kXvPage = 4104;
constexpr int kXvText = 32852;
constexpr int kXvBrowse = 3822;
constexpr int kXvChannel = 3775;
constexpr int kStartTime = 305;
constexpr int kStartSpin = 310;

constexpr int kWavePage = 1355;
constexpr int kWaveText = 3735;
constexpr int kWaveBrowse = 3736;
constexpr int kVelocityCheck = 3776;
constexpr int kVelocity = 3753;
constexpr int kWaveChannel = 3777;
constexpr int kPreview = 3728;
constexpr int kVolumeLabel = 3779;
constexpr int kVolume = 3752;

constexpr int kXvRegistration = 3959;
constexpr int kXvList = 3823;
constexpr int kXvLanguage = 3778;
constexpr int kXvRegister = 3816;
constexpr int kXvReplace = 3817;
constexpr int kXvExport = 3818;
constexpr int kXvDelete = 3819;
constexpr int kXvEdit = 3703;
constexpr int kXvNew = 3705;

constexpr int kAudioRegistration = 4129;
constexpr int kAudioList = 3729;
constexpr int kAudioRegister = 3730;
constexpr int kAudioReplace = 3731;
constexpr int kAudioDelete = 3732;
constexpr int kAudioEdit = 3778;

constexpr int kWaveInformation = 1388;
constexpr int kPanCheck = 3773;
constexpr int kPanSlider = 3777;
constexpr int kPanpot = 3774;
constexpr int kPanClear = 3775;
constexpr int kPanOff = 3776;

// Icons and the mark bitmap, drawn in KelSoundPageArt.
constexpr int kIconXv = 1371;
constexpr int kIconPlay = 1372;
constexpr int kIconAudio = 1375;
constexpr int kIconStop = 1378;
constexpr int kMarkBitmap = 283;
} // namespace KelSoundPageIds
