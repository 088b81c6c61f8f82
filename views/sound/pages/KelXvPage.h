#pragma once
// The page "XV" (4104) of the sheet "XV Event": which registered XV-Script a new XV event plays, on which
// channel and from when. ">>" opens the XV registration in its designation caption; the sheet's OK waits
// for a chosen script.

#include "views/sound/pages/KelSoundEventPage.h"

struct KelScoreSheetChoice;
class wxStaticText;

class KelXvPage : public KelSoundEventPage {
public:
    KelXvPage();

    void SetContext(KelScoreTrack* track, std::int64_t start, int channel, int scriptIndex);
    // After OK: the start (the offset is the processor's to add), the channel and the script slot.
    void CreateEvent(KelScoreSheetChoice& choice) const;

    bool OnInitDialog() override;
    bool TransferDataFromWindow() override;
    void OnOK() override;

protected:
    void CreateControls(wxWindow* panel) override;
    bool AcceptsStart(std::int64_t typed) override;

private:
    // Steps 4 and 5 of the first show, again after ">>".
    void ShowScript();
    void OnBrowse();

    wxStaticText* m_text = nullptr;
};
