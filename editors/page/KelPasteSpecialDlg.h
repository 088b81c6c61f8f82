#pragma once
// "Paste With Appointed Form": lists the ways the clipboard's events can be pasted (string ids the
// caller offers) sorted by their text, preselects the one chosen last time ("Paste Special Dlg" /
// "Default"), and gives back the chosen id, -1 after Cancel or without a selection.

#include "app/base/KelDialog.h"

#include <cstdint>
#include <vector>

class KelAppSettings;
class wxButton;
class wxListBox;

class KelPasteSpecialDlg : public KelDialog {
public:
    static constexpr int kDialogId = 2050;
    static constexpr int kFormList = 3541;

    explicit KelPasteSpecialDlg(wxWindow* parent);

    // Where the remembered form is kept; null remembers nothing.
    void SetSettings(KelAppSettings* settings) { m_settings = settings; }
    void AddForm(std::uint32_t stringId) { m_forms.push_back(stringId); }
    std::int32_t GetChosenForm() const { return m_chosen; }

    // The list filled and the remembered form (or the first line) selected.
    bool TransferDataToWindow() override;
    wxListBox* GetFormList() const { return m_list; }
    wxButton* GetOkButton() const { return m_ok; }
    // What OK and Cancel do, for the buttons and for tests.
    void Accept();
    void Decline();

private:
    void UpdateOk();

    KelAppSettings* m_settings = nullptr;
    std::vector<std::uint32_t> m_forms;
    std::int32_t m_chosen = -1;
    wxListBox* m_list = nullptr;
    wxButton* m_ok = nullptr;
};

// The dialog run modally over the forms; the chosen string id, -1 after Cancel or without a selection.
std::int32_t KelChoosePasteForm(wxWindow* parent, KelAppSettings* settings, const std::vector<std::uint32_t>& forms);
