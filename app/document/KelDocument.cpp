#include "app/document/KelDocument.h"

#include "app/base/KelMessageBox.h"
#include "app/document/KelViewHintObject.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelArchive.h"
#include "core/KelAccessGuard.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelStrings.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <atomic>

wxIMPLEMENT_DYNAMIC_CLASS(KelDocument, wxDocument);

namespace {

constexpr std::uint32_t kFilterKel = 25204;
constexpr std::uint32_t kFilterKelVer2 = 25205;

std::atomic<KelDocumentEnvironment*> g_environment{nullptr};
KelAppSettings* g_folderSettings = nullptr;
std::function<wxString(const KelSaveDialogSpec&)> g_saveDialogRunner;

wxString RunSaveDialog(wxWindow* parent, const KelSaveDialogSpec& spec)
{
    wxFileDialog dialog(parent, spec.title, spec.folder, spec.name, spec.filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString FromModel(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

} // namespace

void KelDocument::SetEnvironment(KelDocumentEnvironment* environment)
{
    g_environment = environment;
}

void KelDocument::SetFolderSettings(KelAppSettings* settings)
{
    g_folderSettings = settings;
}

void KelDocument::SetSaveDialogRunner(std::function<wxString(const KelSaveDialogSpec&)> runner)
{
    g_saveDialogRunner = std::move(runner);
}

wxString KelDocument::GetFileFilter(bool ver2)
{
    // "*" rather than "*.*" for all files: names without a dot are files too.
    return FromModel(KelLoadString(ver2 ? kFilterKelVer2 : kFilterKel)) + "|*.kel|All Files (*.*)|*";
}

KelDocument::KelDocument() : m_root(g_environment.load())
{
    m_link.ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    m_root.SetDocument(this);
}

KelDocument::~KelDocument()
{
    m_root.ClearContents();
    m_root.SetDocument(nullptr);
}

namespace {
std::function<void()> g_changeListener;
}

void KelDocument::SetChangeListener(std::function<void()> listener)
{
    g_changeListener = std::move(listener);
}

void KelDocument::UpdateAllViews(const KelViewHint& hint)
{
    KelViewHintObject object(hint);
    wxDocument::UpdateAllViews(nullptr, &object);
    if (g_changeListener) {
        g_changeListener();
    }
}

void KelDocument::SendContentsReplaced()
{
    UpdateAllViews(KelViewHint(kKelHintContentsReplaced));
}

wxString KelDocument::GetProposedSaveName() const
{
    // A new document carries the framework's default name as its file name until it is saved.
    const wxString path = GetFilename();
    if (!path.empty() && GetDocumentSaved()) {
        return path;
    }
    return FromModel(KelProposeSaveName(std::string(GetTitle().utf8_str())));
}

KelSaveDialogSpec KelDocument::BuildSaveDialog() const
{
    KelSaveDialogSpec spec;
    spec.title = "Save As";
    const wxFileName proposed(GetProposedSaveName());
    spec.name = proposed.GetFullName();
    spec.folder = proposed.GetPath();
    if (spec.folder.empty() && g_folderSettings) {
        spec.folder = wxString::FromUTF8(g_folderSettings->GetLastFolder());
    }
    spec.filter = GetFileFilter(m_ver2);
    return spec;
}

bool KelDocument::OnNewDocument()
{
    if (!KelCheckNoTrackBusy(m_root)) {
        return false;
    }
    {
        KelAccessGuard guard(&m_root, &m_link);
        if (!wxDocument::OnNewDocument() || !m_root.Reinitialise()) {
            return false;
        }
    }
    KelLoadUserFontTemp(m_root);
    KelDataAccessor(m_root).EnsureGraphicsTrack();
    Modify(false);
    return true;
}

bool KelDocument::OnOpenDocument(const wxString& path)
{
    // A failed open gives the document back as it was, its name and title included (the path is taken
    // only by an open that succeeded), so that a Save cannot put an empty document over the old file.
    // Before the snapshot, whose writing recomputes the contents type and so marks the document.
    const bool wasModified = IsModified();
    const std::vector<std::uint8_t> snapshot = TakeSnapshot();
    SendContentsReplaced();
    m_openEnd = KelLoadReport();
    const std::uint32_t savedContext = m_link.SetCurrentContext(kKelContextOpening);
    bool opened = false;
    {
        KelAccessGuard guard(&m_root, &m_link);
        opened = wxDocument::OnOpenDocument(path);
        if (!opened) {
            RestoreSnapshot(snapshot);
        }
    }
    KelDataAccessor(m_root).EnsureGraphicsTrack();
    m_link.SetCurrentContext(kKelContextNone);
    UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &m_root));
    if (m_openEnd.IsBannerCorrected()) {
        KelMessageBox::SetModelessOwner(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        KelShowBannerCorrection(m_openEnd);
        KelMessageBox::ClearModelessOwner();
    }
    m_link.SetCurrentContext(savedContext);
    // What the load itself changed is the file's content, not an edit.
    Modify(opened ? false : wasModified);
    if (opened) {
        // The title names the opened file, and the windows that show it are told.
        SetTitle(wxFileName(path).GetFullName());
        SetFilename(path, true);
    }
    return opened;
}

std::vector<std::uint8_t> KelDocument::TakeSnapshot() const
{
    try {
        KelArchive archive;
        archive.Reserve(m_root.GetFileSize(false));
        m_root.WriteFile(archive, false);
        return archive.GetBytes();
    } catch (...) {
        // Without a snapshot a failed open leaves an empty document, as a new one.
        return {};
    }
}

void KelDocument::RestoreSnapshot(const std::vector<std::uint8_t>& bytes)
{
    DeleteContents();
    if (!bytes.empty()) {
        // Quiet: what this reading could say was said when the document was opened or made.
        KelReadDocumentBytes(m_root, bytes.data(), bytes.size());
    }
}

bool KelDocument::DoOpenDocument(const wxString& path)
{
    DeleteContents();
    return KelLoadDocumentFile(m_root, std::string(path.fn_str()), &m_openEnd);
}

bool KelDocument::DoSaveDocument(const wxString& path)
{
    return KelSaveDocumentFile(m_root, std::string(path.fn_str()), m_ver2);
}

bool KelDocument::DeleteContents()
{
    KelAccessGuard guard(&m_root, &m_link);
    SendContentsReplaced();
    m_root.ClearContents();
    KelSaveUserFontTemp(m_root);
    Modify(false);
    SendContentsReplaced();
    return wxDocument::DeleteContents();
}

bool KelDocument::OnSaveModified()
{
    return KelCheckNoTrackBusy(m_root) && wxDocument::OnSaveModified();
}

bool KelDocument::Save()
{
    if (m_ver2 && !KelCheckVer2Limit(m_root)) {
        return false;
    }
    if (GetFilename().empty() || !GetDocumentSaved()) {
        return SaveAs();
    }
    return OnSaveDocument(GetFilename());
}

bool KelDocument::SaveAs()
{
    if (m_ver2 && !KelCheckVer2Limit(m_root)) {
        return false;
    }
    const KelSaveDialogSpec spec = BuildSaveDialog();
    const wxString answer = g_saveDialogRunner ? g_saveDialogRunner(spec) : RunSaveDialog(GetDocumentWindow(), spec);
    if (answer.empty()) {
        return false;
    }
    wxFileName chosen(answer);
    if (!chosen.HasExt()) {
        chosen.SetExt("kel");
    }
    if (g_folderSettings) {
        g_folderSettings->SetLastFolder(chosen.GetPath().utf8_string());
    }
    if (!OnSaveDocument(chosen.GetFullPath())) {
        return false;
    }
    // The title names the saved file, and the windows that show it are told.
    SetTitle(chosen.GetFullName());
    SetFilename(chosen.GetFullPath(), true);
    if (wxDocManager* manager = GetDocumentManager()) {
        manager->AddFileToHistory(chosen.GetFullPath());
    }
    return true;
}
