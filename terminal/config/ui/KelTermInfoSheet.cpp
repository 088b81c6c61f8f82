/*
 * Moves a terminal configuration between three notebook pages and *.cfg files. A save has the
 * pages checked, asks for a file, lets each page write its part into a fresh KelDisplayConfig and
 * then writes that to disk. A load goes the other way: the file is read into a local config, which
 * reaches the pages only after the read succeeded. The base class does the file work and calls
 * virtual hooks for the values and the suggested name; the derived sheet answers them from its
 * pages.
 */
#include "terminal/config/ui/KelTermInfoSheet.h"

#include "core/KelArchive.h"
#include "core/KelLoadReport.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "terminal/config/KelTerminalList.h"
#include "terminal/config/ui/KelTermPages.h"

#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <filesystem>

namespace {

constexpr char kFilter[] = "Terminal Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*";

} // namespace

KelTermInfoSheet::KelTermInfoSheet(wxWindow* parent, wxWindowID id, std::string editionDir)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTAB_TRAVERSAL),
      m_caption(wxString::FromUTF8(KelLoadString(2111))), m_editionDir(std::move(editionDir))
{
}

std::string KelTermInfoSheet::TerminalFolder() const
{
    return KelTerminalFolderOf(m_editionDir);
}

// The folder is made before either way of asking, so a chooser set through SetFileChooser finds it
// too. That chooser's answer goes back unchanged; the extension rule below applies to the dialog
// alone.
std::string KelTermInfoSheet::Choose(bool save, const std::string& name)
{
    const std::string folder = TerminalFolder();
    KelEnsureTerminalFolder(folder);
    if (m_chooser) {
        return m_chooser(save, folder, name);
    }
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString::FromUTF8(folder),
                        wxString::FromUTF8(save ? name : std::string("*.cfg")), kFilter,
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        return {};
    }
    std::string path(dialog.GetPath().ToUTF8());
    // The default extension, as the file dialog of the program adds it.
    if (save && std::filesystem::path(path).extension().empty()) {
        // "panel" becomes "panel.cfg", while "panel.txt" and "panel.v2" already have an extension
        // and stay as typed.
        path += ".cfg";
    }
    return path;
}

// An empty result means a cancel or a failed write, and only the failed write shows a message. The
// saved flag is set after the file is written, never before.
std::string KelTermInfoSheet::SaveAs()
{
    const std::string path = Choose(true, GetDefaultFileName());
    if (path.empty()) {
        return {};
    }
    // Items no page writes keep their construction values.
    KelDisplayConfig config;
    SaveToConfig(config);
    std::string error;
    if (!KelWriteTerminalFile(path, config, error)) {
        // The old file stays as it was, and so does the saved flag.
        KelMessageBoxText(error, KelMsgIcon::Error);
        return {};
    }
    m_saved = true;
    return path;
}

bool KelTermInfoSheet::LoadCommand()
{
    const std::string path = Choose(false, {});
    if (path.empty()) {
        return false;
    }
    // Reading into a local config keeps the sheet intact: a file that fails half way has changed
    // no page, and the saved flag is not touched by loading.
    KelDisplayConfig config;
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        config.Read(archive, true);
    } catch (const KelLoadError& e) {
        KelMessageBoxId(e.GetMessageId(), KelMsgIcon::Error);
        return false;
    } catch (const KelArchiveException& e) {
        KelMessageBoxId(e.GetCause() == KelArchiveException::Cause::FileError ? 25012 : 25010, KelMsgIcon::Error);
        return false;
    } catch (const std::exception&) {
        // The general handler has to come last, because handlers are tried in order and one for a
        // base type would also take the exceptions derived from it.
        KelMessageBoxId(25010, KelMsgIcon::Error);
        return false;
    }
    LoadFromConfig(config);
    return true;
}

// ---------------------------------------------------------------------------------------------------

KelTermInfoSheetV5::KelTermInfoSheetV5(wxWindow* parent, wxWindowID id, std::string editionDir, std::int32_t edition)
    : KelTermInfoSheet(parent, id, std::move(editionDir))
{
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_lcdSize = new KelTerm2PageLcdSize(m_notebook, edition);
    m_font = new KelTerm2PageFont(m_notebook, edition);
    m_limit = new KelTerm2PageLimit(m_notebook, edition);
    m_notebook->AddPage(m_lcdSize, "Display Size");
    m_notebook->AddPage(m_font, "Font");
    m_notebook->AddPage(m_limit, "Limitation");
    // Both handlers are bound after the pages are added, so a selection change raised while the
    // notebook is being filled reaches neither of them.
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &KelTermInfoSheetV5::OnPageChanging, this);
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (auto* page = dynamic_cast<KelTermPage*>(m_notebook->GetPage(static_cast<size_t>(event.GetSelection())))) {
            page->SetActive();
        }
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(sizer);
}

void KelTermInfoSheetV5::OnPageChanging(wxBookCtrlEvent& event)
{
    const int from = event.GetOldSelection();
    // Without a previously selected page there is nothing to ask, and wxNOT_FOUND must not be
    // turned into a page index.
    if (from == wxNOT_FOUND) {
        return;
    }
    auto* page = dynamic_cast<KelTermPage*>(m_notebook->GetPage(static_cast<size_t>(from)));
    if (page != nullptr && !page->KillActive()) {
        event.Veto();
    }
}

void KelTermInfoSheetV5::SaveToConfig(KelDisplayConfig& config)
{
    m_lcdSize->SaveToConfig(config);
    m_font->SaveToConfig(config);
    m_limit->SaveToConfig(config);
}

void KelTermInfoSheetV5::LoadFromConfig(const KelDisplayConfig& config)
{
    m_lcdSize->LoadFromConfig(config);
    m_font->LoadFromConfig(config);
    m_limit->LoadFromConfig(config);
}

// Differs from LoadFromConfig in the first two pages, which take their members through LoadMembers
// and need the separate ShowMembers calls to bring them into the windows. The limitation page
// loads and shows in one call.
void KelTermInfoSheetV5::LoadPages(const KelDisplayConfig& config)
{
    m_lcdSize->LoadMembers(config);
    m_font->LoadMembers(config);
    m_limit->LoadFromConfig(config);
    m_lcdSize->ShowMembers();
    m_font->ShowMembers();
    m_limit->UpdateRadios();
}

// The chain stops at the first page that fails, so the later ones are neither read nor normalised,
// and the focus stays on the field that was refused. LimitTest comes last and is the one step that
// also rewrites texts.
bool KelTermInfoSheetV5::Validate()
{
    return m_font->ExchangeFromWindow() && m_lcdSize->ExchangeFromWindow() && m_limit->LimitTest();
}

KelDisplayConfig::Size KelTermInfoSheetV5::GetEffectiveAreaSize() const
{
    return m_lcdSize->GetEffectiveAreaSize();
}

std::string KelTermInfoSheetV5::GetDefaultFileName() const
{
    return m_lcdSize->GetTerminalName();
}

// The check runs before the file dialog, so a refused field returns the same empty path as a
// cancel and the user is not asked for a name first.
std::string KelTermInfoSheetV5::SaveAs()
{
    return Validate() ? KelTermInfoSheet::SaveAs() : std::string();
}
