#pragma once
// The page "Audio" (1355) of the sheet "Audio Event": which registered audio a new or edited audio event
// plays, on which channel, from when and with which velocity, and a preview of the audio through an
// emulator library of the page's own, opened when the page is first shown and released with its window.

#include "views/sound/pages/KelSoundEventPage.h"

#include <memory>

struct KelScoreSheetChoice;
class KelWavePreviewEngine;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxSlider;
class wxStaticText;
class wxThreadEvent;

class KelWavePage : public KelSoundEventPage {
public:
    // The message the end of a preview comes back as.
    static constexpr int kPreviewEndMessage = 1025;

    KelWavePage();
    ~KelWavePage() override;

    void SetContext(KelScoreTrack* track, std::int64_t start, int channel, int audioIndex, int velocity);
    // After OK: a start at which the channel cannot take audio moves to the time the track proposes
    // (`eventTime` when it proposes none); the choice gets it with the channel, audio slot and velocity.
    void CreateEvent(KelScoreSheetChoice& choice, std::int64_t eventTime) const;
    int GetVelocity() const { return m_velocity; }
    const wxString& GetVolumeLabel() const { return m_volumeLabel; }
    // Null until the page is shown.
    KelWavePreviewEngine* GetPreviewEngine() const { return m_engine.get(); }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataFromWindow() override;
    void OnOK() override;

protected:
    void CreateControls(wxWindow* panel) override;
    bool AcceptsStart(std::int64_t typed) override;

private:
    void ShowAudio();
    bool OpenPreview();
    void StartPreview();
    void StopPreview();
    void ReleasePreview();
    void ShowPreviewIcon(bool playing);
    void OnPreviewButton();
    void OnPreviewEnd(wxThreadEvent& event);
    void OnBrowse();
    bool ChannelTakesAudio(int channel, std::int64_t time) const;

    KelScoreTrack* m_track = nullptr;
    int m_velocity = -1;
    wxString m_volumeLabel;
    std::unique_ptr<KelWavePreviewEngine> m_engine;
    bool m_closed = false;
    wxStaticText* m_text = nullptr;
    wxButton* m_browse = nullptr;
    wxCheckBox* m_velocityCheck = nullptr;
    wxSlider* m_velocitySlider = nullptr;
    wxBitmapButton* m_preview = nullptr;
    wxStaticText* m_volumeText = nullptr;
    wxSlider* m_volume = nullptr;
};
