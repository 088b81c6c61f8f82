#pragma once
// The "Terminal Information" dialog (1323): every terminal file of the edition's "conf" folder in a list
// of two-line rows (terminal name, file name) under a header whose image shows the sort order, and the
// terminal information sheet beside it showing the current terminal. A selection change is carried out
// by a 100 ms timer, never inside the list's notification; a changed terminal is offered for saving
// (9027) before it is left and when the dialog closes. "Set to contents information" gives the sheet's
// terminal to the document.
//
// GTK's list control draws no rows of ours, so the list is a wxVListBox under a header control.

#include "app/base/KelDialog.h"
#include "terminal/config/KelTerminalList.h"

#include <wx/timer.h>
#include <wx/vlbox.h>

#include <cstdint>
#include <memory>
#include <vector>

class KelAppSettings;
class KelDataRoot;
class KelTermInfoSheetV5;
class wxButton;
class wxHeaderCtrlSimple;
class wxHeaderCtrlEvent;

// The five header images of the sort orders (65 x 13 each, green transparent), drawn here.
wxBitmap KelTerminalHeaderImage(int order);

class KelTerminalRows : public wxVListBox {
public:
    KelTerminalRows(wxWindow* parent, wxWindowID id, std::int32_t edition);

    void SetRows(std::vector<KelTerminalListEntry*> rows);
    KelTerminalListEntry* EntryAt(int row) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int RowHeight() const;
    // The two lines a row shows.
    static wxString NameLine(const KelTerminalListEntry& entry);
    static wxString FileLine(const KelTerminalListEntry& entry);

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    std::int32_t m_edition;
    wxFont m_bold;
    wxFont m_normal;
    std::vector<KelTerminalListEntry*> m_rows;
};

class KelTerminalListDlg : public KelDialog {
public:
    KelTerminalListDlg(wxWindow* parent, KelAppSettings& settings, KelDataRoot& root);
    ~KelTerminalListDlg() override;

    bool IsSheetSaved() const;

    // The dialog's parts, for its owner and its tests.
    KelTerminalList& List() { return m_list; }
    KelTermInfoSheetV5& Sheet() { return *m_sheet; }
    KelTerminalRows& Rows() { return *m_rows; }
    int SortOrder() const { return m_order; }
    bool IsSwitchPending() const { return m_pendingSwitch; }

    void FillList();
    // The list's selection report for that row.
    void OnRowSelected(int row);
    // What the 100 ms timer runs.
    void RunSwitch();
    void OnHeaderClick();
    void OnSave();
    void OnLoad();
    void OnSetToContents();
    // "Close": false while the sheet does not validate (the dialog stays).
    bool CloseDialog();

private:
    void SelectRow(int row);
    void OfferToSaveCurrent();
    void UpdateSetButton();
    void ShowHeaderImage();

    KelAppSettings& m_settings;
    KelDataRoot& m_root;
    std::int32_t m_edition;
    KelTerminalList m_list;
    wxHeaderCtrlSimple* m_header = nullptr;
    KelTerminalRows* m_rows = nullptr;
    KelTermInfoSheetV5* m_sheet = nullptr;
    wxButton* m_setButton = nullptr;
    wxTimer m_timer;
    bool m_pendingSwitch = true;
    int m_switchRow = -1;
    int m_order = kKelTerminalSortNone;
};
