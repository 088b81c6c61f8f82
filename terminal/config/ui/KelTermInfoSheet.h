#pragma once
// The terminal information sheet: the three terminal pages in a notebook, saving the edited terminal as a
// *.cfg file of the edition's "conf" folder and loading one. The terminal list embeds it as a child
// window beside its list, which a sheet dialog cannot be here: the sheet is a panel whose notebook keeps
// the page protocol (leaving a page asks the page, which may keep itself). The file dialogs start in the
// "conf" folder (made when missing) and never change the process's current directory.

#include "terminal/config/KelDisplayConfig.h"

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>

class KelTerm2PageFont;
class KelTerm2PageLcdSize;
class KelTerm2PageLimit;
class wxBookCtrlEvent;
class wxNotebook;

class KelTermInfoSheet : public wxPanel {
public:
    // Chooses a file: `save` for the save dialog, the folder it starts in and the suggested name; an
    // empty answer is a cancel. The default shows the file dialogs; tests put their own.
    using FileChooser = std::function<std::string(bool save, const std::string& folder, const std::string& name)>;

    KelTermInfoSheet(wxWindow* parent, wxWindowID id, std::string editionDir);

    bool IsSaved() const { return m_saved; }
    void SetSaved(bool saved) { m_saved = saved; }
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    const wxString& GetCaption() const { return m_caption; }

    // Saves the sheet's terminal as a file; the path written, empty when nothing was written.
    virtual std::string SaveAs();
    virtual KelDisplayConfig::Size GetEffectiveAreaSize() const { return {16, 16}; }
    virtual std::string GetDefaultFileName() const { return {}; }
    virtual void SaveToConfig(KelDisplayConfig&) {}
    virtual void LoadFromConfig(const KelDisplayConfig&) {}
    // The load command: a chosen file's values into the sheet; false when nothing was loaded.
    bool LoadCommand();

    std::string TerminalFolder() const;

protected:
    std::string Choose(bool save, const std::string& name);

    wxString m_caption;

private:
    std::string m_editionDir;
    FileChooser m_chooser;
    bool m_saved = false;
};

class KelTermInfoSheetV5 : public KelTermInfoSheet {
public:
    KelTermInfoSheetV5(wxWindow* parent, wxWindowID id, std::string editionDir, std::int32_t edition);

    void SaveToConfig(KelDisplayConfig& config) override;
    void LoadFromConfig(const KelDisplayConfig& config) override;
    // All three pages at once, for the list's selection: the group sizes clamped, a default area of 0
    // shown as the area's size.
    void LoadPages(const KelDisplayConfig& config);
    bool Validate() override;
    KelDisplayConfig::Size GetEffectiveAreaSize() const override;
    std::string GetDefaultFileName() const override;
    std::string SaveAs() override;

    wxNotebook* Notebook() const { return m_notebook; }
    KelTerm2PageLcdSize& LcdSizePage() const { return *m_lcdSize; }
    KelTerm2PageFont& FontPage() const { return *m_font; }
    KelTerm2PageLimit& LimitPage() const { return *m_limit; }

private:
    void OnPageChanging(wxBookCtrlEvent& event);

    wxNotebook* m_notebook = nullptr;
    KelTerm2PageLcdSize* m_lcdSize = nullptr;
    KelTerm2PageFont* m_font = nullptr;
    KelTerm2PageLimit* m_limit = nullptr;
};
