#pragma once
// What the tests of the text pages share beside the sheet tests' fixture: the fonts the text fields
// draw with, message boxes answered without showing them, a list chosen from as a user does, and the
// sheet's OK button.

#include "tests/pages/PagesTestSupport.h"

#include "app/base/KelMessageBox.h"
#include "core/font/KelFontManager.h"
#include "graphics/KelGraphicsEnvironment.h"

#include <wx/choice.h>

#include <vector>

// The fonts the text fields draw with; nothing else of the world around the model.
class KelFontsOnlyEnvironment : public KelGraphicsEnvironment {
public:
    KelFontsOnlyEnvironment() { fonts.InitStandardFont(); }
    KelFontManager* GetFontManager() const override { return &fonts; }
    const KelDisplayConfig* FindTerminal(const std::string&) const override { return nullptr; }
    std::string GetTerminalName(const KelDisplayConfig&) const override { return {}; }
    KelFont* GetDocumentFont(const KelDataRoot*) const override { return nullptr; }
    const KelDisplayConfig* GetDocumentDisplayConfig(const KelDataRoot*) const override { return nullptr; }
    const KelDisplayConfig* GetTrackDisplayConfig(const KelTrack*) const override { return nullptr; }
    KelSize GetTrackAreaSize(const KelTrack*) const override { return {}; }
    bool GetDisplayGeometry(const KelDataRoot*, KelPlacementGeometry&) const override { return false; }
    const KelImageData* FindImage(const KelTrack*, int) const override { return nullptr; }
    bool FindBitmapRect(const KelTrack*, int, KelRect&) const override { return false; }
    mutable KelFontManager fonts;
};

// Message boxes answered without showing them; the ids they were shown for.
class KelAnsweredMessages {
public:
    explicit KelAnsweredMessages(int answer = kKelAnswerOk)
    {
        m_previous = KelMessageBox::SetHook([this, answer](const KelMessageBoxRequest& request) {
            ids.push_back(request.stringId);
            return answer;
        });
    }
    ~KelAnsweredMessages() { KelMessageBox::SetHook(m_previous); }
    std::vector<std::uint32_t> ids;

private:
    KelMessageBoxHook m_previous;
};

inline bool KelSheetOkEnabled(KelPropertySheetOnTop& sheet)
{
    wxWindow* ok = sheet.FindWindow(wxID_OK);
    return ok && ok->IsEnabled();
}

inline void KelChooseInList(const KelPropertyPage& page, int id, int index)
{
    auto* list = dynamic_cast<wxChoice*>(page.FindControl(id));
    ASSERT_NE(list, nullptr);
    list->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, id);
    chosen.SetEventObject(list);
    chosen.SetInt(index);
    list->ProcessWindowEvent(chosen);
}
