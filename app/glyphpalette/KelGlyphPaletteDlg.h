#pragma once
// The popup "Character Palette" (2000): pictograms and user-font (external) characters in tabs over one
// grid, staying on top beside its owner. Input hands the selected glyph to the tab's insert callback;
// closing, and losing activation while the close-on-deactivate flag is set, hands it -1.

#include "app/glyphpalette/KelGlyphPalette.h"

#include <wx/dialog.h>

class wxNotebook;
class wxBookCtrlEvent;
class wxScrollBar;

constexpr int kKelPaletteDialogId = 2000;
constexpr int kKelPaletteGridId = 2001;
constexpr int kKelPaletteScrollId = 2002;
constexpr int kKelPaletteInputId = 2003;
constexpr int kKelPaletteTabId = 282;

class KelGlyphPaletteDlg {
public:
    KelGlyphPaletteDlg() = default;
    KelGlyphPaletteDlg(const KelGlyphPaletteDlg&) = delete;
    KelGlyphPaletteDlg& operator=(const KelGlyphPaletteDlg&) = delete;
    ~KelGlyphPaletteDlg();

    bool ShowFor(int characterSet, const KelFontDescription* header, const KelGlyphCallbacks& pictograms,
                 const KelGlyphCallbacks& external, wxWindow* owner, bool closeOnDeactivate, int mode);
    void Destroy();

    wxDialog* GetWindow() const { return m_dialog; }
    KelGlyphPalette* GetGrid() const { return m_grid; }
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }
    wxNotebook* GetTabs() const { return m_tabs; }
    int GetMode() const { return m_mode; }
    bool GetCloseOnDeactivate() const { return m_closeOnDeactivate; }

    // What the buttons and the window manager do, reachable without a pointer.
    void Input();
    void Close();
    void Deactivate();
    void SelectTab(int tab);

private:
    void Create(wxWindow* owner);
    void FillTabs();
    void UpdateInput();
    void OnButton(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnScroll(wxScrollEvent& event);
    void CallInsert(const KelGlyphCallbacks& callbacks, int index);
    void GiveFocusBack();

    wxDialog* m_dialog = nullptr;
    wxNotebook* m_tabs = nullptr;
    KelGlyphPalette* m_grid = nullptr;
    wxScrollBar* m_scrollBar = nullptr;
    wxWindow* m_owner = nullptr;
    int m_characterSet = 0;
    int m_mode = 0;
    bool m_closeOnDeactivate = true;
    KelGlyphCallbacks m_pictograms;
    KelGlyphCallbacks m_external;
};
