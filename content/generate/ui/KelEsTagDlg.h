#pragma once
// "ES Tag Designation": whether the content may be edited, saved and transferred, as the ES edit status
// byte keeps it (a set bit forbids; a checked box allows). The ARVO edition always allows saving.

#include "app/base/KelDialog.h"

#include <cstdint>

class wxCheckBox;

class KelEsTagDlg : public KelDialog {
public:
    static constexpr int kDialogId = 1208;
    static constexpr int kEdit = 365;
    static constexpr int kSave = 369;
    static constexpr int kTransfer = 372;

    // The edition decides whether Save may be changed.
    KelEsTagDlg(wxWindow* parent, std::int32_t edition);

    void SetStatus(std::uint8_t status);
    // After OK.
    std::uint8_t GetStatus() const { return m_status; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    std::int32_t m_edition;
    std::uint8_t m_status = 0;
    bool m_edit = false;
    bool m_save = true;
    bool m_transfer = false;
    wxCheckBox* m_editBox = nullptr;
    wxCheckBox* m_saveBox = nullptr;
    wxCheckBox* m_transferBox = nullptr;
};
