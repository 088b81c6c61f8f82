#pragma once
// The base of the program's property sheets: OK and Cancel without an Apply button, registered with the
// popup guard and owning the application's message boxes while it is up, and a close code that a page
// leaves before it closes the sheet (the text pages store -5 before OK and -6 before Cancel).
//
// The pages (KelPropertyPage) belong to the owner; the sheet makes a page's window when it is first
// shown and runs the page protocol: leaving a page or OK asks the current page's OnKillActive, which may
// refuse.

#include <wx/icon.h>
#include <wx/propdlg.h>

#include <cstdint>
#include <vector>

class KelPropertyPage;
class wxBookCtrlEvent;

class KelPropertySheetOnTop : public wxPropertySheetDialog {
public:
    KelPropertySheetOnTop(wxWindow* parent, const wxString& caption);
    // The caption from the string table; startPage is the index shown first.
    KelPropertySheetOnTop(std::uint32_t captionId, wxWindow* parent, int startPage = 0);
    ~KelPropertySheetOnTop() override;

    void SetCloseCode(std::int32_t code) { m_closeCode = code; }
    std::int32_t GetCloseCode() const { return m_closeCode; }
    // A page that closes the sheet itself (the text page's Enter and Esc): the code is stored and the
    // run ends with the result 0, without asking any page; the page has read its own controls.
    void EndWithCloseCode(std::int32_t code);
    bool IsRegistered() const { return m_registered; }
    // The small icon's resource id (-1: none) and its picture, which the window gets when it is built.
    void SetSmallIconId(int id) { m_smallIconId = id; }
    void SetSmallIcon(int id, const wxIcon& icon);
    int GetSmallIconId() const { return m_smallIconId; }

    void AddPage(KelPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    KelPropertyPage* GetPage(int index) const;
    int GetPageIndex(const KelPropertyPage* page) const;
    // Before the run: the page shown first. While it runs: a page change (the current page may refuse).
    bool SetActivePage(int index);
    bool SetActivePage(KelPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    int GetActiveIndex() const { return m_active; }
    KelPropertyPage* GetActivePage() const { return GetPage(m_active); }

    // Builds the tabs and shows the first page; DoModal does it, tests that show the sheet without a
    // modal loop call it themselves.
    void BuildPages();
    // The modal run: wxID_OK or wxID_CANCEL.
    int DoModal();
    // What the OK and Cancel buttons do; false when a page refused to be left.
    bool PressOK();
    void PressCancel();

protected:
    // When the window is built, before the first page shows.
    virtual void OnInitSheet() {}
    // From OnInitSheet: the page to show first instead of the one given at construction.
    void SetStartPage(int index) { m_active = index; }

private:
    void OnShow(wxShowEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void Activate(int index);
    void Finish(int code);
    void Register();
    void Unregister();

    std::vector<KelPropertyPage*> m_pages;
    std::int32_t m_closeCode = 0;
    int m_active = 0;
    int m_smallIconId = -1;
    wxIcon m_smallIcon;
    bool m_built = false;
    // The book's own selection events are ours only once every tab is in.
    bool m_ready = false;
    bool m_registered = false;
};
