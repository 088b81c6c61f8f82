#pragma once
// The two confirmations before the sound side of a document is replaced: the import confirmation
// (dialog 101: a caption, a message, three check boxes whose values and availability the caller sets)
// and the Delete Play Information confirmation (dialog 2018).

#include "app/base/KelDialog.h"

#include <array>
#include <cstdint>

class wxCheckBox;
class wxStaticText;

class KelImportConfirmDlg : public KelDialog {
public:
    static constexpr int kIdContents = 1000;
    static constexpr int kIdClearPlay = 1192;
    static constexpr int kIdClearGraphics = 1193;
    static constexpr int kIdIcon = 1002;
    static constexpr int kIdText = 1003;
    enum Option { kContents = 0, kClearPlay = 1, kClearGraphics = 2 };

    explicit KelImportConfirmDlg(wxWindow* parent);

    // The caption is "%s" filled with it; an empty message keeps the dialog's own text.
    void SetCaptionArgument(const wxString& caption) { m_caption = caption; }
    void SetMessage(const wxString& text) { m_message = text; }
    void SetMessageId(std::uint32_t id);
    void SetCheck(Option option, bool on) { m_checks[option] = on; }
    void SetEnabled(Option option, bool on) { m_enabled[option] = on; }
    // After OK: what the boxes show (a disabled box keeps the value it was given).
    bool GetCheck(Option option) const { return m_checks[option]; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    wxCheckBox* GetBox(Option option) const { return m_boxes[option]; }
    wxString GetShownText() const;

private:
    void OnInit(wxInitDialogEvent& event);

    wxString m_caption;
    wxString m_message;
    std::array<bool, 3> m_checks{false, false, false};
    std::array<bool, 3> m_enabled{true, true, true};
    std::array<wxCheckBox*, 3> m_boxes{};
    wxStaticText* m_text = nullptr;
};

class KelDeletePlayInfoDlg : public KelDialog {
public:
    static constexpr int kIdIcon = 1004;
    explicit KelDeletePlayInfoDlg(wxWindow* parent);
};
