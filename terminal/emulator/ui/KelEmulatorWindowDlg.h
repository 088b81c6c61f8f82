#pragma once
// The "Emulator Window" dialog (4108): one row per terminal of the emulator controller, sorted by name
// or by the file's time or kept in list order (the header's image shows which); "Open" opens the chosen
// terminal's emulator window unless it shows already. The rows reported as selected become the main
// frame's presets. While the dialog is open the controller knows it, so that an emulator window closed
// from its caption tells the dialog to look at "Open" again.

#include "app/base/KelDialog.h"

#include <wx/imaglist.h>

#include <cstdint>
#include <string>
#include <vector>

class KelAppSettings;
class KelEmulatorController;
class wxButton;
class wxListCtrl;
class wxListEvent;

class KelEmulatorWindowDlg : public KelDialog {
public:
    static constexpr int kDialogId = 4108;
    static constexpr int kListId = 1182;
    static constexpr int kOpenId = 3685;

    struct Row {
        std::int32_t position;
        bool selected;
    };

    // presets: the configuration file paths whose rows start selected.
    KelEmulatorWindowDlg(wxWindow* parent, KelAppSettings& settings, KelEmulatorController& controller,
                         std::vector<std::string> presets);
    ~KelEmulatorWindowDlg() override;

    int SortMode() const { return m_mode; }
    const std::vector<Row>& Result() const { return m_result; }
    wxListCtrl& List() { return *m_list; }
    wxButton& OpenButton() { return *m_open; }
    // The controller's position of the terminal in a list row.
    int PositionAtRow(int row) const;

    void OnOpen();
    void OnHeaderClick();
    // "Open" is enabled when the selected row's terminal has no visible window.
    void UpdateOpenButton();

private:
    void FillRows();
    void SortRows();
    void ShowHeaderImage();
    int SelectedRow() const;
    void SelectPositions(const std::vector<int>& positions);
    std::vector<int> SelectedPositions() const;

    KelAppSettings& m_settings;
    KelEmulatorController& m_controller;
    std::vector<std::string> m_presets;
    std::vector<Row> m_result;
    wxImageList m_images;
    wxListCtrl* m_list = nullptr;
    wxButton* m_open = nullptr;
    int m_mode = 4;
};
