#include "app/document/KelDocument.h"

#include "app/base/KelMessageBox.h"
#include "app/document/KelViewHintObject.h"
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

wxString FromModel(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

} // namespace

void KelDocument::SetEnvironment(KelDocumentEnvironment* environment)
{
    g_environment = environment;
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
    const wxString path = GetFilename();
    if (!path.empty()) {
        return path;
    }
    return FromModel(KelProposeSaveName(std::string(GetTitle().utf8_str())));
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
    SendContentsReplaced();
    m_openEnd = KelLoadReport();
    const std::uint32_t savedContext = m_link.SetCurrentContext(kKelContextOpening);
    bool opened = false;
    {
        KelAccessGuard guard(&m_root, &m_link);
        opened = wxDocument::OnOpenDocument(path);
    }
    // A failed open leaves an empty document behind, which still has its graphics track.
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
    Modify(false);
    return opened;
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
    const wxString filter = FromModel(KelLoadString(m_ver2 ? kFilterKelVer2 : kFilterKel)) + "|*.kel|" +
                            wxString(wxFileSelectorDefaultWildcardStr) + "|" +
                            wxFileSelectorDefaultWildcardStr;
    const wxFileName proposed(GetProposedSaveName());
    wxFileDialog dialog(GetDocumentWindow(), wxFileSelectorPromptStr, proposed.GetPath(),
                        proposed.GetFullName(), filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt()) {
        chosen.SetExt("kel");
    }
    if (!OnSaveDocument(chosen.GetFullPath())) {
        return false;
    }
    SetTitle(chosen.GetFullName());
    if (wxDocManager* manager = GetDocumentManager()) {
        manager->AddFileToHistory(chosen.GetFullPath());
    }
    return true;
}
