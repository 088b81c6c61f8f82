// The main frame's imports and dropped files: the text import (33039) and the files dropped on the
// window, in the order the frame decides where each kind belongs.
#include "app/mainframe/CMainFrame.h"

#include "app/base/KelMessageBox.h"
#include "app/dialogs/KelConfirmDialogs.h"
#include "app/dialogs/KelSplashWnd.h"
#include "app/base/KelPropertySheetOnTop.h"
#include "app/mainframe/KelContentsInfoPages.h"
#include "app/mainframe/KelMainSplitter.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "resources/strings/KelStrings.h"
#include "core/KelViewHint.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/accessor/KelDataAccessor.h"
#include "editors/exchange/textimport/KelTextFileImport.h"
#include "graphics/KelGraphicsTrack.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"

#include <wx/bookctrl.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

// These ids go to KelMessageBox::ShowId, except 25052 and 25059, which are set as the message of
// the import confirmation, and 2119, a string that KelLoadString fetches for the sheet's caption.
constexpr std::uint32_t kMsgEditing = 20005;
constexpr std::uint32_t kMsgAacUnsuitable = 20016;
constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgReadingFailed = 25014;
constexpr std::uint32_t kMsgImportAac = 25052;
constexpr std::uint32_t kMsgImportText = 25059;
constexpr std::uint32_t kTextContentsSheet = 2119;

// Lowers the UTF-8 form of the path, so endings can be compared without regard to case. The lambda
// takes an unsigned char because std::tolower is undefined for negative values, which bytes of
// non-ASCII names could otherwise give.
std::string LowerName(const wxString& path)
{
    std::string name = path.utf8_string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The endings must be in lower case, since they are compared byte for byte with a name from
// LowerName. The size test comes first because the subtraction is unsigned and would wrap for a
// name shorter than the ending. For "a.kel" and ".kel" the compare starts at 5 - 4 = 1 and
// matches.
bool EndsWithAny(const std::string& name, std::initializer_list<const char*> endings)
{
    for (const char* ending : endings) {
        const std::size_t n = std::char_traits<char>::length(ending);
        if (name.size() >= n && name.compare(name.size() - n, n, ending) == 0) {
            return true;
        }
    }
    return false;
}

bool IsQuorName(const std::string& name)
{
    return EndsWithAny(name, {".mmf", ".mqf", ".m3f"});
}

bool IsAacName(const std::string& name)
{
    return EndsWithAny(name, {".m4a", ".mp4", ".3gp", ".3g2", ".aac"});
}

// Opens and has at least one byte.
bool IsReadableAndNotEmpty(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    // An empty file opens well, so the stream alone is not enough; peek then gives eof without
    // taking a byte.
    return in && in.peek() != std::ifstream::traits_type::eof();
}

// Messages of a drop belong to the frame for their time.
class OwnedMessages {
public:
    explicit OwnedMessages(wxWindow* owner) { KelMessageBox::SetModelessOwner(owner); }
    ~OwnedMessages() { KelMessageBox::ClearModelessOwner(); }
    OwnedMessages(const OwnedMessages&) = delete;
    OwnedMessages& operator=(const OwnedMessages&) = delete;
};

} // namespace

// Without a data root nothing counts as busy, so callers that need the root must test for it
// themselves.
bool CMainFrame::IsAnyTrackBusy() const
{
    KelDataRoot* root = GetDataRoot();
    return root && KelDataAccessor(*root).IsAnyTrackBusy();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event)
{
    if (event.GetNumberOfFiles() < 1) {
        return;
    }
    // Only the first file of a drop counts.
    DropFile(event.GetFiles()[0], event.GetPosition());
}

// Decides in stages who takes the file: first the pane under the pointer gives a time, block and
// row, then the data accessor may take the file with them, and only what it refuses is handled by
// its ending. The point is in the frame's client coordinates. While a splash window is up or a
// track is busy, the drop ends without a message.
void CMainFrame::DropFile(const wxString& path, const wxPoint& point)
{
    if (KelSplashWnd::Current()) {
        return;
    }
    Raise();
    if (IsAnyTrackBusy()) {
        return;
    }
    KelDataRoot* root = GetDataRoot();
    const std::string name = LowerName(path);
    OwnedMessages owned(this);

    // The graphics track view answers first, then the track view; a pane that stands in answers none.
    const wxPoint screen = ClientToScreen(point);
    const bool inClient = m_splitter && m_splitter->GetScreenRect().Contains(screen);
    KelPaneDrop drop;
    KelPanePlaceholder* timePane = nullptr;
    if (inClient) {
        for (KelPanePlaceholder* pane : {GetPane01(), GetPane11()}) {
            if (!pane || !pane->GetScreenRect().Contains(screen)) {
                continue;
            }
            // A time of -1 means that this pane does not answer, and the loop goes on to the next
            // one. The pane that does answer is kept, because the time may have to be shown in it
            // later.
            drop = pane->AnswerDrop(screen);
            if (drop.time != -1) {
                timePane = pane;
                break;
            }
        }
    }
    // Inside the splitter but with no time from a pane, the file must have a known ending and at
    // least one byte before anything else is tried. So "notes.txt" dropped there gives 25014,
    // while outside the splitter it skips this test and gives 25010 if the accessor does not take
    // it.
    if (inClient && drop.time == -1) {
        const bool known = IsQuorName(name) || IsAacName(name) || EndsWithAny(name, {".kel"});
        if (!known || !IsReadableAndNotEmpty(path)) {
            KelMessageBox::ShowId(kMsgReadingFailed, KelMsgIcon::Error);
            return;
        }
    }
    // The accessor is asked before playback is stopped, so a file it takes leaves the frame's Stop
    // calls below unused. Only the pane from GetPane01 is then told to show the time.
    if (root && KelDataAccessor(*root).DropFile(path.utf8_string(), drop.time, drop.block, drop.row, this)) {
        if (timePane && timePane == GetPane01()) {
            timePane->ShowDropTime(drop.time);
        }
        return;
    }
    Stop();
    Stop();
    wxBusyCursor wait;
    if (IsQuorName(name)) {
        if (!ImportQuorFile(wxFileName(path).GetFullName(), path)) {
            KelMessageBox::ShowId(kMsgIllegalFormat, KelMsgIcon::Information);
        }
    } else if (IsAacName(name)) {
        // The condition groups as (playMode == 1 && m_transport), so the type is 0 without a
        // transport and the device is queried only in play mode 1. As 0 is neither 23 nor 35, a
        // missing transport ends in the same refusal as an unsuitable device.
        const std::int32_t type = m_context.playMode == 1 && m_transport ? m_transport->QueryDeviceType() : 0;
        if (m_context.playMode != 1 || (type != 23 && type != 35)) {
            // Asked again although the drop began with the same test, since the accessor and Stop
            // have run in between; this time the user gets a message.
            KelMessageBox::ShowId(kMsgIllegalFormat, KelMsgIcon::Information);
        } else if (IsAnyTrackBusy()) {
            KelMessageBox::ShowId(kMsgEditing, KelMsgIcon::Error);
        } else if (!IsAacSuitable()) {
            KelMessageBox::ShowId(kMsgAacUnsuitable, KelMsgIcon::Error);
        } else {
            ImportAacFile(wxFileName(path).GetFullName(), path);
        }
    } else if (EndsWithAny(name, {".kel"})) {
        m_openDocument(path);
    } else {
        KelMessageBox::ShowId(kMsgIllegalFormat, KelMsgIcon::Information);
    }
}

// AAC data needs a document with no audio track, and with either no score track or one in format 6
// or 7. A missing data root counts as unsuitable.
bool CMainFrame::IsAacSuitable() const
{
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return false;
    }
    KelDataAccessor accessor(*root);
    return !accessor.HasAudioTrack() &&
           (!accessor.HasScoreTrack() || accessor.HasScoreTrackFormat6() || accessor.HasScoreTrackFormat7());
}

bool CMainFrame::ImportQuorFile(const wxString&, const wxString&)
{
    // The QUOR reader comes with its own folder; until it registers, a QUOR file is not taken.
    return false;
}

// When m_runModal is set it replaces ShowModal and must return the same kind of result, because
// callers compare it with wxID_OK.
int CMainFrame::RunImportConfirm(KelImportConfirmDlg& dialog)
{
    return m_runModal ? m_runModal(dialog) : dialog.ShowModal();
}

// The flag changes before the bars are refreshed, so whatever reads it during the refresh sees the
// new state; EndImport keeps the same order. It is a plain bool, so the pairs must not be nested.
void CMainFrame::BeginImport()
{
    m_importing = true;
    RefreshAllBars();
}

void CMainFrame::EndImport()
{
    m_importing = false;
    RefreshAllBars();
}

// Both importers call this last, after setting their guard's context to kKelContextNone but while
// the guard is still alive. Either pane may be missing.
void CMainFrame::RefreshAfterImport(KelDataRoot& root)
{
    ClearTrackSelection();
    for (KelPanePlaceholder* pane : {GetPane10(), GetPane11()}) {
        if (pane) {
            pane->Refresh();
        }
    }
    RefreshChartPanes();
    ResetTimeMarks(true);
    root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &root));
    UpdatePlayInfoBar();
}

// The device, busy and suitability tests all come before the file chooser. An unsuitable play mode
// or device ends the command silently here, whereas a dropped file gets a message.
void CMainFrame::OnImportAac()
{
    Stop();
    Stop();
    const std::int32_t type = m_context.playMode == 1 && m_transport ? m_transport->QueryDeviceType() : 0;
    if (m_context.playMode != 1 || (type != 23 && type != 35)) {
        return;
    }
    if (IsAnyTrackBusy()) {
        KelMessageBox::ShowId(kMsgEditing, KelMsgIcon::Error);
        return;
    }
    if (!IsAacSuitable()) {
        KelMessageBox::ShowId(kMsgAacUnsuitable, KelMsgIcon::Error);
        return;
    }
    const wxString path = m_chooseFile(
        "AAC Files (*.m4a; *.mp4; *.3gp; *.3g2; *.aac)|*.m4a;*.mp4;*.3gp;*.3g2;*.aac|All Files (*.*)|*.*", "m4a");
    if (path.empty()) {
        return;
    }
    // The pair encloses the call because ImportAacFile can return false from several places, a
    // cancelled confirmation among them, and the flag must be reset after each.
    BeginImport();
    ImportAacFile(wxFileName(path).GetFullName(), path);
    EndImport();
}

// Replaces the document's AAC data once the user has confirmed. The file is loaded into a separate
// object before the document is touched, so a cancel or a failed load leaves the data as it was.
bool CMainFrame::ImportAacFile(const wxString&, const wxString& path)
{
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return false;
    }
    KelImportConfirmDlg confirm(this);
    confirm.SetCaptionArgument("Import AAC file");
    confirm.SetMessageId(kMsgImportAac);
    for (auto option : {KelImportConfirmDlg::kContents, KelImportConfirmDlg::kClearPlay,
                        KelImportConfirmDlg::kClearGraphics}) {
        // All three options are shown unchecked and locked, so the dialog only asks for a yes or
        // no.
        confirm.SetCheck(option, false);
        confirm.SetEnabled(option, false);
    }
    if (RunImportConfirm(confirm) != wxID_OK) {
        return false;
    }
    m_settings.SetLastFolder(wxFileName(path).GetPath().utf8_string());
    auto data = std::make_unique<KelAacData>();
    if (!data->LoadFile(path.utf8_string())) {
        return false;
    }
    // Playback is looked at again because the dialog has run since the caller's Stop.
    if (m_transport && m_transport->GetPlayState() != 0) {
        Stop();
    }
    ClearSoundWindows();
    root->Clear(0);
    KelAccessGuard guard(root, &m_ownerLink, kImportContext);
    // The old data goes with the slot's previous holder.
    KelAacDataListOf(*root).SetAt(0, std::move(data));
    // An existing AAC track is kept and only told that its data changed. The new data must already
    // be in slot 0 at this point, for this track as for a newly made one.
    if (KelTrack* track = root->FindTrackOfType(kKelTrackTypeAac)) {
        track->OnDataChanged();
    } else {
        KelTrack* made = nullptr;
        try {
            // The data root's factory takes a number for it (25032 when none is free, then it throws).
            made = root->CreateTrack(kKelTrackTypeAac, true);
        } catch (...) {
            return false;
        }
        made->OnDataChanged();
        root->AddTrackTail(made, false);
    }
    AddScoreTrackForAac(*root);
    guard.SetCurrentContext(kKelContextNone);
    RefreshAfterImport(*root);
    return true;
}

// Copies the document's settings into one data object, lets the pages edit it, and writes it back
// page by page after OK. Each Save fills the part that the following lines apply, so a Save must
// stay ahead of its setters.
void CMainFrame::OnContentsInformation()
{
    KelDataRoot* root = GetDataRoot();
    if (!root || !KelContentsPagesRegistered(m_context.editionCode)) {
        return;
    }
    KelDataAccessor accessor(*root);
    accessor.UpdateContentsType();
    auto* graphics = dynamic_cast<KelGraphicsTrack*>(root->FindTrackOfType(kKelTrackTypeGraphics));

    KelContentsSheetData data;
    KelGetContentsInfo(*root, data.info);
    // Without a graphics track these three fields keep their defaults, and the matching writes
    // below are skipped by the same test.
    if (graphics) {
        data.areaSize = graphics->GetAreaSize();
        data.displaySize = graphics->GetDisplaySize();
        data.origin = graphics->GetOriginDesignation();
    }
    data.config = KelDisplayConfigOf(*root);

    KelPropertySheetOnTop sheet(this, wxString::FromUTF8(KelLoadString(kTextContentsSheet)));
    std::vector<std::unique_ptr<KelContentsInfoPage>> pages;
    for (const char* name : KelContentsPageClasses(m_context.editionCode)) {
        // Each listed name must be registered, since the result of Find is dereferenced directly.
        // The page is created as a child of the sheet's book control.
        pages.push_back((*KelContentsInfoPages::Find(name))(sheet.GetBookCtrl()));
    }
    // Pages are addressed by position from here on: 0 information, 1 sizes, 2 origin designation,
    // 3 terminal. The class list must therefore give at least four, in that order.
    pages[2]->LinkRenderingSizePage(pages[1].get());
    for (auto& page : pages) {
        page->Load(data);
        sheet.GetBookCtrl()->AddPage(page->GetWindow(), page->GetTitle());
    }
    sheet.CreateButtons(wxOK | wxCANCEL);
    sheet.LayoutDialog();
    if ((m_runModal ? m_runModal(sheet) : sheet.ShowModal()) != wxID_OK) {
        return;
    }
    // In this order: the QUOR information, the sizes, the origin designation, the terminal.
    pages[0]->Save(data);
    // Taken only after the sheet has closed, so the guard is not held while the user is still
    // editing.
    KelAccessGuard guard(root, &m_ownerLink);
    KelSetContentsInfo(*root, data.info);
    pages[1]->Save(data);
    if (graphics) {
        graphics->SetAreaSize(data.areaSize);
        graphics->SetDisplaySize(data.displaySize);
    }
    pages[2]->Save(data);
    // An unchanged origin sends no hint and leaves the ini values alone. After a change, both
    // window sections receive the frame's one guideline flag.
    if (graphics && !(graphics->GetOriginDesignation() == data.origin)) {
        graphics->SetOriginDesignation(data.origin);
        root->UpdateAllViews(KelDataRootHint(kKelHintContentsInfoChanged, root));
        m_settings.WriteIniInt("Main Window", "DrawOdGuideline", m_drawOdGuideline ? 1 : 0);
        m_settings.WriteIniInt("Block Edit Window", "DrawOdGuideline", m_drawOdGuideline ? 1 : 0);
    }
    pages[3]->Save(data);
    KelApplyDisplayConfig(*root, data.config);
    accessor.RefreshTextBlockEvents();
    const int edition = m_context.editionCode;
    // For editions 16, 64, 33, 35 and 48 the character codes of the graphics tracks are left
    // untouched.
    const bool lastRow = edition != 16 && edition != 64 && edition != 33 && edition != 35 && edition != 48;
    if (lastRow) {
        for (KelTrack* track : root->GetTracks()) {
            if (auto* g = dynamic_cast<KelGraphicsTrack*>(track)) {
                // The whole info is read, changed in one field and written back, which keeps its
                // other values. A codeType of 35 gives 35 and any other value gives 128, and this
                // goes to every graphics track, not just the one found above.
                KelGraphicsTrackInfo info = g->GetTrackInfo();
                info.characterCode = data.info.codeType == 35 ? 35 : 128;
                g->SetTrackInfo(info);
            }
        }
    }
    root->UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, root));
    UpdatePlayInfoBar();
}

// Nothing in the document changes until both the file chooser and the confirmation have been
// accepted.
void CMainFrame::OnImportText()
{
    Stop();
    Stop();
    if (IsAnyTrackBusy()) {
        KelMessageBox::ShowId(kMsgEditing, KelMsgIcon::Error);
        return;
    }
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return;
    }
    const wxString path = m_chooseFile("Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt");
    if (path.empty()) {
        return;
    }
    KelImportConfirmDlg confirm(this);
    confirm.SetCaptionArgument("Import Text file");
    confirm.SetMessageId(kMsgImportText);
    confirm.SetCheck(KelImportConfirmDlg::kContents, false);
    confirm.SetCheck(KelImportConfirmDlg::kClearPlay, false);
    // The one option left open to the user: it starts checked, and its final state is handed to
    // ImportFile.
    confirm.SetCheck(KelImportConfirmDlg::kClearGraphics, true);
    confirm.SetEnabled(KelImportConfirmDlg::kContents, false);
    confirm.SetEnabled(KelImportConfirmDlg::kClearPlay, false);
    if (RunImportConfirm(confirm) != wxID_OK) {
        return;
    }
    m_settings.SetLastFolder(wxFileName(path).GetPath().utf8_string());
    if (m_transport && m_transport->GetPlayState() != 0) {
        Stop();
    }
    // An import cannot be undone: the history goes first.
    root->Clear(0);
    KelAccessGuard guard(root, &m_ownerLink, kImportContext);
    KelTextFileImport::ImportFile(path.utf8_string(), *root, confirm.GetCheck(KelImportConfirmDlg::kClearGraphics));
    ClearSoundWindows();
    // The import context ends before the views are refreshed, while the guard itself lasts until
    // the function returns.
    guard.SetCurrentContext(kKelContextNone);
    RefreshAfterImport(*root);
}
