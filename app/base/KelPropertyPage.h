#pragma once
// A page of a KelPropertySheetOnTop. The page is an object without a window until it is first shown:
// its owner loads values into it, and a page never shown gives back what it was loaded with. On first
// show the sheet gives it a panel, CreateControls fills the panel and OnInitDialog runs; then OnSetActive
// each time the page becomes current, OnKillActive when it is left or OK is pressed (false refuses: the
// page change is vetoed, OK does nothing). Values move with TransferDataToWindow / TransferDataFromWindow.

#include <wx/string.h>

class KelPropertySheetOnTop;
class wxWindow;

class KelPropertyPage {
public:
    KelPropertyPage(int dialogId, const wxString& tabLabel) : m_dialogId(dialogId), m_tabLabel(tabLabel) {}
    KelPropertyPage(const KelPropertyPage&) = delete;
    KelPropertyPage& operator=(const KelPropertyPage&) = delete;
    virtual ~KelPropertyPage() = default;

    int GetDialogId() const { return m_dialogId; }
    const wxString& GetTabLabel() const { return m_tabLabel; }
    void SetTabLabel(const wxString& label) { m_tabLabel = label; }
    // The panel once the page has been shown, else null.
    wxWindow* GetWindow() const { return m_window; }
    bool IsCreated() const { return m_window != nullptr; }
    KelPropertySheetOnTop* GetSheet() const { return m_sheet; }
    // A control of the page by its id; null before the page is shown.
    wxWindow* FindControl(int id) const;
    // While OnSetActive runs: whether the page has only just been made.
    bool IsFirstActivation() const { return m_firstActivation; }

    virtual bool OnInitDialog() { return TransferDataToWindow(); }
    // Every time but the first (OnInitDialog has just filled the controls) the members are shown again,
    // so that what another page changed in them meanwhile is what the page shows.
    virtual bool OnSetActive();
    virtual bool OnKillActive() { return TransferDataFromWindow(); }
    virtual bool TransferDataToWindow() { return true; }
    virtual bool TransferDataFromWindow() { return true; }
    // After OK has been accepted (every page, shown or not) and after Cancel.
    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    // Builds the page's controls on the panel (with a sizer).
    virtual void CreateControls(wxWindow* panel) = 0;

private:
    friend class KelPropertySheetOnTop;
    void Attach(KelPropertySheetOnTop* sheet) { m_sheet = sheet; }
    void Create(wxWindow* panel);

    int m_dialogId;
    wxString m_tabLabel;
    wxWindow* m_window = nullptr;
    KelPropertySheetOnTop* m_sheet = nullptr;
    // Set by the sheet for the activation that follows OnInitDialog.
    bool m_firstActivation = false;
};
