// The main frame's menu commands: the view settings, the windows other folders register, the text
// export, the help files and the removal of the sound side.
#include "app/mainframe/CMainFrame.h"

#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/bars/KelZoomToolBar.h"
#include "app/base/KelMessageBox.h"
#include "app/commands/KelFrameRules.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/dialogs/KelConfirmDialogs.h"
#include "app/mainframe/KelContentsInfoPages.h"
#include "app/mainframe/KelMainSplitter.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "graphics/KelBlock.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "views/sound/KelScoreTrackSelectBar.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <fstream>

namespace {

constexpr const char* kMainWindowSection = "Main Window";
constexpr std::uint32_t kKindText = 0x40002;
constexpr std::uint32_t kKindTextBlock = 0x40020;
constexpr std::uint32_t kMsgManualMissing = 25004;
constexpr std::uint32_t kMsgLinksMissing = 25005;
constexpr std::uint32_t kMsgCannotSave = 25048;
constexpr std::uint32_t kMsgDeleteAac = 25062;

// The menu state (GetFrameState) and the text export (WriteTextExport) both decide by this test,
// so the flag that text exists and the events written out follow the same rule.
bool IsTextKind(std::uint32_t type)
{
    return type == kKindText || type == kKindTextBlock;
}

} // namespace

// Builds a fresh snapshot on each call from the frame's own flags, the transport, the panes and
// the document. A service or pane that is null is skipped and its fields keep their defaults.
// Nothing is cached, so the answer is as current as the objects it reads.
KelFrameState CMainFrame::GetFrameState() const
{
    KelFrameState s;
    s.playState = m_transport ? m_transport->GetPlayState() : 0;
    s.importing = m_importing;
    s.editionCode = m_context.editionCode;
    s.playMode = m_context.playMode;
    s.developerMode = m_context.developerMode;
    s.codePage = KelGetSystemCodePage();
    // The device is queried only in play mode 1; in other modes boardReady keeps its default and
    // the transport is not asked.
    if (m_context.playMode == 1 && m_transport) {
        const std::int32_t type = m_transport->QueryDeviceType();
        s.boardReady = type == 23 || type == 35;
    }
    s.openEmulatorWindows = m_transport ? m_transport->CountOpenWindows() : 0;
    // The key is tested first because this method is const: operator[] would insert an entry and
    // at() throws for a missing one. The second half tests the weak reference, since a closed
    // window leaves its entry behind with an empty reference.
    s.userFontOpen = m_windowSlots.count(kCmdEditUserFont) != 0 && m_windowSlots.at(kCmdEditUserFont);

    if (const KelPanePlaceholder* graphics = GetPane01()) {
        s.timeMode = graphics->GetTimeScale().GetTimeMode();
        s.maxZoom = graphics->GetTimeScale().GetMaxZoom();
    }
    s.zoom = m_zoom;
    if (const KelPanePlaceholder* chart = GetPane11()) {
        s.displayKind = chart->GetDisplayKind();
    }
    if (const KelPanePlaceholder* page = GetPane00()) {
        s.pageMagnification = page->GetMagnification();
    }
    s.drawRs = m_drawRsGuideline;
    s.drawOd = m_drawOdGuideline;

    KelDataRoot* root = GetDataRoot();
    // Everything below reads the document, so without one the snapshot ends here: dataRoot, the
    // track flags and the counts stay at their defaults.
    if (!root) {
        return s;
    }
    s.dataRoot = true;
    s.contentsPages = KelContentsPagesRegistered(m_context.editionCode);
    s.planeMask = root->GetPlaneMask();
    KelDataAccessor accessor(*root);
    for (const KelTrack* track : root->GetTracks()) {
        const std::uint32_t type = track->GetTypeCode();
        // Both flags accumulate over the tracks. A document holding nothing but graphics tracks
        // leaves them false; one AAC track sets both.
        s.nonGraphicsTrack = s.nonGraphicsTrack || type != kKelTrackTypeGraphics;
        s.aacTrack = s.aacTrack || type == kKelTrackTypeAac;
    }
    s.audioTrack = accessor.HasAudioTrack();
    s.scoreTrack = accessor.HasScoreTrack();
    s.scoreFormat67 = accessor.HasScoreTrackFormat6() || accessor.HasScoreTrackFormat7();
    s.canAddXv = accessor.CanAddXvEvent();
    s.canAddAudio = accessor.CanAddAudioEvent();
    if (const KelTrack* graphics = root->FindTrackOfType(kKelTrackTypeGraphics)) {
        s.graphicsTrack = true;
        s.graphicsSelected = graphics->IsSelected();
        s.blocks = graphics->GetEntryCount();
        s.backdrops = graphics->GetItemCount();
        for (const KelTrackEntry* entry : graphics->GetEntries()) {
            // Entries of another class than KelBlock are passed over, so they add nothing to
            // graphicsEvents or textEvents.
            if (const auto* block = dynamic_cast<const KelBlock*>(entry)) {
                s.graphicsEvents += block->GetEventCount();
                for (const KelEvent* event : block->GetEvents()) {
                    s.textEvents = s.textEvents || IsTextKind(event->GetTypeCode());
                }
            }
        }
    }
    return s;
}

// Registered window openers come first: a command with an opener never reaches the switch, even if
// it has a case there. An id known to neither is ignored.
void CMainFrame::RunFrameCommand(int commandId)
{
    if (KelWindowOpeners::IsRegistered(commandId)) {
        OpenRegisteredWindow(commandId);
        return;
    }
    switch (commandId) {
    case kCmdZoomIn:
    case kCmdZoomOut:
        Zoom(commandId == kCmdZoomIn);
        break;
    case kCmdTimeSignatureDisplay:
        SetTimeAxis(KelTimeScale::kTickMode);
        break;
    case kCmdActualTimeDisplay:
        SetTimeAxis(KelTimeScale::kMsMode);
        break;
    case kCmdRsTagLine:
        // The member is flipped first, then saved, then handed to the page view. When the pane at
        // (0, 0) has no page view the new setting is still kept and written; only the redraw is
        // left out.
        m_drawRsGuideline = !m_drawRsGuideline;
        m_settings.WriteIniInt(kMainWindowSection, "DrawRsGuideline", m_drawRsGuideline ? 1 : 0);
        if (KelPageEditViewAtTime* page = KelGetPageView(GetPane00())) {
            page->SetDrawRsGuideline(m_drawRsGuideline);
            page->Refresh(false);
        }
        break;
    case kCmdOdGuideline:
        m_drawOdGuideline = !m_drawOdGuideline;
        m_settings.WriteIniInt(kMainWindowSection, "DrawOdGuideline", m_drawOdGuideline ? 1 : 0);
        if (KelPageEditViewAtTime* page = KelGetPageView(GetPane00())) {
            page->SetDrawOdGuideline(m_drawOdGuideline);
            page->Refresh(false);
        }
        break;
    case kCmdPlane0:
    case kCmdPlane1:
    case kCmdPlane2:
        // Each plane command owns one bit of the mask: plane 0 is 1, plane 1 is 2 and plane 2 is
        // 4.
        TogglePlane(commandId == kCmdPlane0 ? 1u : commandId == kCmdPlane1 ? 2u : 4u);
        break;
    case kCmdPageZoom1:
    case kCmdPageZoom2:
    case kCmdPageZoom3:
    case kCmdPageZoom4:
        if (KelPanePlaceholder* page = GetPane00()) {
            // This arithmetic relies on the four page-zoom ids being consecutive and in this
            // order: the first gives magnification 1, the fourth gives 4. Renumbering the ids
            // would change the result.
            page->SetMagnification(commandId - kCmdPageZoom1 + 1);
            page->Refresh();
        }
        break;
    case kCmdPianoRollDisplay:
        SetDisplayKind(KelPanePlaceholder::kKindPianoRoll);
        break;
    case kCmdChartDisplay:
        SetDisplayKind(KelPanePlaceholder::kKindChart);
        break;
    case kCmdQuantizeSwitch:
        QuantizeFromCheckBox();
        break;
    case kCmdExportText:
        ExportText();
        break;
    case kCmdHelp:
        // This tail is only the start of a file name; OpenHelpFile recognises it and completes it
        // from the edition folder.
        OpenHelpFile("/VOSK_UM_", kMsgManualMissing);
        break;
    case kCmdLinks:
        OpenHelpFile("/help/links.html", kMsgLinksMissing);
        break;
    case kCmdDeletePlayInformation:
        DeletePlayInformation();
        break;
    case kCmdDeleteAac:
        DeleteAac();
        break;
    case kCmdImportAac:
        OnImportAac();
        break;
    case kCmdContentsInformation:
        OnContentsInformation();
        break;
    case kCmdImportText:
        OnImportText();
        break;
    default:
        break;
    }
}

// Keeps one slot for each command id, holding a weak reference to the window last opened for it. A
// live window is either brought forward or destroyed and replaced, depending on the command; an
// empty slot leads straight to the opener.
void CMainFrame::OpenRegisteredWindow(int commandId)
{
    const KelWindowOpener* opener = KelWindowOpeners::Find(commandId);
    if (!opener) {
        return;
    }
    // The first use of a command inserts an empty slot. The reference stays valid if the opener
    // causes other slots to be added, because std::map does not move its elements.
    wxWeakRef<wxWindow>& slot = m_windowSlots[commandId];
    if (slot) {
        // The user-font editor and the modeless windows come to the front; an editor frame is made anew.
        const bool reuse = commandId == kCmdEditUserFont || commandId == kCmdFileInformation ||
                           commandId == kCmdPlayInformation || commandId == kCmdPlayInformationButton ||
                           commandId == kCmdMixer;
        // The two play-information commands are separate keys, so each finds only the window
        // opened under its own id.
        if (reuse) {
            slot->Show();
            slot->Raise();
            return;
        }
        slot->Destroy();
        // wxWidgets may put off the deletion of a top-level window until idle time, and until then
        // the weak reference would still be set. Clearing it by hand keeps the slot from pointing
        // at a window that is on its way out.
        slot = nullptr;
    }
    KelWindowOpenContext context;
    context.frame = this;
    // This is null when no document is open, and the opener is called all the same.
    context.root = GetDataRoot();
    context.editionCode = m_context.editionCode;
    context.playMode = m_context.playMode;
    // If the opener returns null the slot stays empty, and the next call of the command tries
    // again.
    slot = (*opener)(context);
}

// Looks the id up with find, so asking does not create a slot. A command never opened and a window
// since closed both give null.
wxWindow* CMainFrame::GetOpenedWindow(int commandId) const
{
    const auto found = m_windowSlots.find(commandId);
    return found == m_windowSlots.end() ? nullptr : found->second.get();
}

// A smaller zoom value is the closer view, so zooming in subtracts the step and zooming out adds
// it. The result is kept between 1 and the graphics pane's maximum, and is then given to both
// time-scaled panes and the zoom bar so that they agree.
void CMainFrame::Zoom(bool in)
{
    KelPanePlaceholder* graphics = GetPane01();
    if (!graphics) {
        return;
    }
    const KelTimeScale& scale = graphics->GetTimeScale();
    const int step = scale.GetZoomStep();
    int zoom = m_zoom;
    if (in) {
        zoom = std::max(zoom - step, 1);
    } else {
        // Leaving the lower limit goes to the step itself, which puts the value back on the step
        // grid. With a step of 10, zooming in from 10 gives 1, and zooming out again gives 10
        // rather than 11.
        zoom = zoom <= 1 ? step : zoom + step;
        zoom = std::min(zoom, scale.GetMaxZoom());
    }
    m_zoom = zoom;
    for (KelPanePlaceholder* pane : {GetPane01(), GetPane11()}) {
        if (pane) {
            pane->GetTimeScale().SetZoom(zoom);
            pane->Refresh();
        }
    }
    m_zoomBar->SelectZoom(zoom);
}

// Switches the time axis between ticks and real time for the panes, the time displays and the
// bars, then converts the zoom to the new unit. Without a graphics pane nothing changes.
void CMainFrame::SetTimeAxis(int mode)
{
    KelPanePlaceholder* graphics = GetPane01();
    if (!graphics) {
        return;
    }
    // Read before SetTimeMode below overwrites it, because ConvertZoom needs the mode that m_zoom
    // was expressed in.
    const int oldMode = graphics->GetTimeScale().GetTimeMode();
    const int display = mode == KelTimeScale::kTickMode ? KelTimeDisplay::kModeMeasureBeat : KelTimeDisplay::kModeHmsTenths;
    // The graphics pane changes mode only when it has a tempo map, and the two time displays are
    // given that same map along with the matching display mode.
    if (const KelTempoMapBase* map = graphics->GetTimeScale().GetTempoMap()) {
        graphics->GetTimeScale().SetTimeMode(mode);
        for (KelTimeDisplay* shown : {m_timeDisplay, GetPlayBarTimeDisplay()}) {
            if (shown) {
                shown->SetDisplayMode(display);
                shown->SetTempoMap(map);
            }
        }
    }
    // The lower pane is tested for a tempo map of its own; it may lack one even when the graphics
    // pane has one.
    if (KelPanePlaceholder* chart = GetPane11(); chart && chart->GetTimeScale().GetTempoMap()) {
        chart->GetTimeScale().SetTimeMode(mode);
    }
    m_quantizeBar->Refresh();
    m_zoomBar->SetTimeMode(mode);
    // The target mode is read back from the scale instead of taken from the argument: without a
    // tempo map the pane kept its old mode, and the conversion is then from a mode to itself.
    m_zoom = KelTimeScale::ConvertZoom(m_zoom, oldMode, graphics->GetTimeScale().GetTimeMode());
    for (KelPanePlaceholder* pane : {GetPane01(), GetPane11()}) {
        if (pane) {
            pane->GetTimeScale().SetZoom(m_zoom);
            pane->Refresh();
        }
    }
    m_zoomBar->SelectZoom(m_zoom);
}

void CMainFrame::TogglePlane(std::uint32_t bit)
{
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return;
    }
    KelAccessGuard guard(root, &m_ownerLink);
    // Exclusive-or flips just the one plane: a mask of 5 with bit 4 becomes 1, and the same
    // command again restores 5.
    root->SetPlaneMask(root->GetPlaneMask() ^ bit);
    // Must follow SetPlaneMask, since the accessor is given no mask and works from the root. Both
    // steps run under the one access guard, which carries the frame's owner link.
    KelDataAccessor(*root).ApplyPlaneMask();
}

// Changes the lower row between the track chart and the piano roll by building new panes rather
// than altering the old ones. Asking for the kind already shown returns early, with no rebuild and
// no change to the counter.
void CMainFrame::SetDisplayKind(int kind)
{
    KelPanePlaceholder* chart = GetPane11();
    if (!chart || chart->GetDisplayKind() == kind) {
        return;
    }
    const bool pianoRoll = kind == KelPanePlaceholder::kKindPianoRoll;
    // A copy, taken before any pane is replaced, so the tempo map and time mode no longer depend
    // on the old pane when the new one is set up. The graphics pane is preferred; the old lower
    // pane serves when there is none.
    KelTimeScale carried = GetPane01() ? GetPane01()->GetTimeScale() : chart->GetTimeScale();
    auto* info = pianoRoll ? new KelPanePlaceholder(m_splitter->GetRow(1), KelPaneId(1, 0),
                                                    "KelTrackPianoRollInfoView", kind, wxSize(160, 400))
                           : KelCreateTrackChartInfoSlot(m_splitter->GetRow(1), KelPaneId(1, 0), wxSize(160, 400));
    m_splitter->ReplacePane(1, 0, info);
    auto* view = pianoRoll ? new KelPanePlaceholder(m_splitter->GetRow(1), KelPaneId(1, 1), "KelTrackPianoRollView",
                                                    kind, wxSize(160, 400))
                           : KelCreateTrackChartSlot(m_splitter->GetRow(1), KelPaneId(1, 1), wxSize(160, 400));
    m_splitter->ReplacePane(1, 1, view);
    view->GetTimeScale().SetTempoMap(carried.GetTempoMap());
    view->GetTimeScale().SetTimeMode(carried.GetTimeMode());
    // The zoom comes from the frame's m_zoom, not from the carried scale, so the new pane matches
    // what the zoom commands last set.
    view->GetTimeScale().SetZoom(m_zoom);
    for (wxWindow* pane : {static_cast<wxWindow*>(info), static_cast<wxWindow*>(view)}) {
        // The empty handler does not call Skip(), so the wheel event ends here and goes no further
        // to other handlers of the pane or to its parents.
        pane->Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    }
    if (pianoRoll) {
        // The selection bar is rebuilt before its index is read. A negative index means no entry
        // is selected, and the first is then chosen for the piano roll.
        RebuildTrackBar();
        if (m_scoreTrackSelectBar->GetSelectedIndex() < 0) {
            m_scoreTrackSelectBar->SelectEntry(0);
        }
    }
    m_aui.GetPane(m_scoreTrackSelectBar).Show(pianoRoll);
    // Show() only marks the pane in the manager's layout; the bar appears or disappears on screen
    // with this Update().
    m_aui.Update();
    ++m_displayRebuilds;
}

// Applies the quantize check box to the document and to the settings. The time mode of the
// graphics pane decides whether the meter or the time value is meant; without that pane tick mode
// is assumed.
void CMainFrame::QuantizeFromCheckBox()
{
    KelDataRoot* root = GetDataRoot();
    auto* box = m_quantizeBar ? wxDynamicCast(m_quantizeBar->FindWindow(kCmdQuantizeSwitch), wxCheckBox) : nullptr;
    if (!root || !box) {
        return;
    }
    const bool on = box->GetValue();
    KelAccessGuard guard(root, &m_ownerLink);
    const KelPanePlaceholder* graphics = GetPane01();
    const int mode = graphics ? graphics->GetTimeScale().GetTimeMode() : KelTimeScale::kTickMode;
    if (mode == KelTimeScale::kTickMode) {
        // The "Real" key holds the value to use when quantizing is on, the plain key the value in
        // force. Switching off writes 0 to the plain key only, so the chosen meter is still there
        // when the box is ticked again.
        const int meter = on ? m_settings.ReadIniInt(kMainWindowSection, "Real Quantize Meter", 1) : 0;
        root->SetQuantizeMeter(meter);
        m_settings.WriteIniInt(kMainWindowSection, "Quantize Meter", meter);
    } else {
        // Off is 1 here, not 0 as for the meter. With the default of 50, ticking the box stores 50
        // and clearing it stores 1, while the "Real" key is left alone.
        const int time = on ? m_settings.ReadIniInt(kMainWindowSection, "Real Quantize Time", 50) : 1;
        root->SetQuantizeTime(time);
        m_settings.WriteIniInt(kMainWindowSection, "Quantize Time", time);
    }
    m_quantizeBar->Refresh();
}

bool CMainFrame::WriteTextExport(const std::string& path) const
{
    KelDataRoot* root = GetDataRoot();
    const KelTrack* graphics = root ? root->FindTrackOfType(kKelTrackTypeGraphics) : nullptr;
    if (!graphics || !graphics->IsSelected()) {
        // Nothing to export counts as success: without a document or a selected graphics track no
        // file is created or truncated, and ExportTextTo shows no error.
        return true;
    }
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        return false;
    }
    for (const KelTrackEntry* entry : graphics->GetEntries()) {
        if (const auto* block = dynamic_cast<const KelBlock*>(entry)) {
            for (const KelEvent* event : block->GetEvents()) {
                if (IsTextKind(event->GetTypeCode())) {
                    if (const auto* text = dynamic_cast<const KelTextEvent*>(event)) {
                        // The type code alone is not enough to read the text; the cast in the
                        // condition above must succeed as well, otherwise the event is left out.
                        out << text->GetTextString() << '\n';
                    }
                }
            }
        }
        // Closes each entry with an empty line, also one that had no text. A block with the texts
        // A and B gives the lines A, B and an empty one.
        out << '\n';
    }
    // Buffered output may fail only when it reaches the disk. Flushing first lets the stream state
    // returned below include such a failure.
    out.flush();
    return static_cast<bool>(out);
}

void CMainFrame::ExportText()
{
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString::FromUTF8(m_settings.GetLastFolder()), wxEmptyString,
                        "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    wxString path = dialog.GetPath();
    if (wxFileName(path).GetExt().empty()) {
        path += ".txt";
    }
    // The folder is remembered before the file is written, so it is kept even when the export then
    // fails.
    m_settings.SetLastFolder(wxFileName(path).GetPath().utf8_string());
    ExportTextTo(path.utf8_string());
}

bool CMainFrame::ExportTextTo(const std::string& path)
{
    // Not a silent skip: a file that cannot be written is said so.
    if (!WriteTextExport(path)) {
        KelMessageBox::ShowId(kMsgCannotSave, KelMsgIcon::Error);
        return false;
    }
    return true;
}

// Opens a file below the edition folder with the launcher. A missing file and a launcher that
// reports failure give the same message, and the launcher is not called for a missing file.
void CMainFrame::OpenHelpFile(const char* tail, std::uint32_t missingMessage)
{
    const std::string folder = m_settings.GetEditionDir();
    std::string file = folder + tail;
    if (std::string(tail) == "/VOSK_UM_") {
        // The manual's name ends with the last two characters of the edition folder: a folder
        // ending in "x12" gives "/VOSK_UM_12.pdf". The length test matters because size() - 2
        // would wrap round for a shorter name and substr would throw.
        file += (folder.size() >= 2 ? folder.substr(folder.size() - 2) : folder) + ".pdf";
    }
    // A launcher may answer success for a file that is not there: the file is looked at first.
    if (!wxFileName::FileExists(wxString::FromUTF8(file)) ||
        !m_launch("file://" + file)) {
        KelMessageBox::ShowId(missingMessage, KelMsgIcon::Information);
    }
}

// Closes the play-information and mixer windows. Both deletions call it before they touch the
// data, so these windows are not left open on sound data that is being removed.
void CMainFrame::ClearSoundWindows()
{
    for (int id : {kCmdPlayInformation, kCmdPlayInformationButton, kCmdMixer}) {
        if (wxWindow* window = GetOpenedWindow(id)) {
            window->Destroy();
            // Erasing the slot at once means a later command opens a new window instead of raising
            // the one being destroyed.
            m_windowSlots.erase(id);
        }
    }
}

// The marker and the play bar's time go to 0 only when the transport answers 1. With no transport
// or another answer they keep showing the old position.
void CMainFrame::SeekToStart()
{
    if (m_transport && m_transport->SeekTo(0, 0) == 1) {
        SetPlayPosition(0);
        if (KelTimeDisplay* display = GetPlayBarTimeDisplay()) {
            display->SetTime(0);
        }
    }
}

// Removes the sound side of the document: its events, its sound data, the AAC data and the
// imported file name. Marks, position and windows are reset first, then the data is changed under
// one guard that lasts to the end of the method.
void CMainFrame::DeletePlayInformation()
{
    const int state = m_transport ? m_transport->GetPlayState() : 0;
    if (state != 0 && state != 3) {
        // Stopping comes before the question, so cancelling the dialog leaves playback stopped.
        // States 0 and 3 need no stop.
        Stop();
    }
    KelDeletePlayInfoDlg dialog(this);
    if ((m_runModal ? m_runModal(dialog) : dialog.ShowModal()) != wxID_OK) {
        return;
    }
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return;
    }
    ResetTimeMarks(true);
    SeekToStart();
    ClearSoundWindows();
    KelAccessGuard guard(root, &m_ownerLink);
    KelDataAccessor accessor(*root);
    accessor.RemoveXvEventsFromBlocks();
    accessor.RemoveAudioEventsFromBlocks();
    accessor.ResetSoundData();
    // The contents type is worked out after the events and sound data are gone; done earlier it
    // would still see them.
    accessor.UpdateContentsType();
    KelAacDataListOf(*root).SetAt(0, nullptr);
    KelContentsInfo info;
    // The whole record is read, one field cleared and the record written back, so the other
    // contents information survives.
    KelGetContentsInfo(*root, info);
    info.importedFileName.clear();
    KelSetContentsInfo(*root, info);
    ShowContentsStatus();
    if (m_transport) {
        // Called after the data has changed, to tell the player that the content it holds is out
        // of date.
        m_transport->InvalidateContent();
    }
    accessor.CheckReferredImageLimit(false);
    UpdatePlayInfoBar();
}

// Narrower than DeletePlayInformation: it removes the AAC track and its data but does not touch
// the other sound events or the imported file name. Here too playback is stopped before the
// question is asked.
void CMainFrame::DeleteAac()
{
    const int state = m_transport ? m_transport->GetPlayState() : 0;
    if (state != 0 && state != 3) {
        Stop();
    }
    if (KelMessageBox::ShowId(kMsgDeleteAac, KelMsgIcon::Warning, KelMsgButtons::OkCancel) != kKelAnswerOk) {
        return;
    }
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return;
    }
    ClearSoundWindows();
    ResetTimeMarks(true);
    SeekToStart();
    KelAccessGuard guard(root, &m_ownerLink);
    // The track may be absent; the AAC data is cleared and the player told in either case.
    if (KelTrack* aac = root->FindTrackOfType(kKelTrackTypeAac)) {
        root->RemoveTrack(aac, false);
    }
    KelAacDataListOf(*root).SetAt(0, nullptr);
    if (m_transport) {
        m_transport->InvalidateContent();
    }
    KelDataAccessor(*root).CheckReferredImageLimit(false);
    UpdatePlayInfoBar();
}

void CMainFrame::ClearTrackSelection()
{
    // The track chart clears its track selection once it is a view of its own; the placeholder has none.
}

// Repaints the right-hand column only, the two panes that share the time scale; the page and
// information panes are left as they are.
void CMainFrame::RefreshChartPanes()
{
    for (KelPanePlaceholder* pane : {GetPane01(), GetPane11()}) {
        if (pane) {
            pane->Refresh();
        }
    }
}

void CMainFrame::AddScoreTrackForAac(KelDataRoot& root)
{
    KelDataAccessor(root).AddScoreTrackAndNotify();
}

void CMainFrame::ResetTimeMarks(bool redraw)
{
    // The time marks of the graphics track view: the panes show none while they stand in.
    if (redraw) {
        if (wxWindow* graphics = GetPane01()) {
            graphics->Refresh();
        }
    }
}

void CMainFrame::OnInitMenu(wxMenuEvent& event)
{
    // Skip() lets the other handlers of this event run too, whatever this method does next.
    event.Skip();
    // Menus that do not belong to the frame's menu bar, such as a context menu, are left alone. An
    // event without a menu goes on to the update.
    if (event.GetMenu() != nullptr && event.GetMenu()->GetMenuBar() != GetMenuBar()) {
        return;
    }
    RemoveMenuItemsByMode();
    SyncRecentFilesPlaceholder();
}

// Runs each time a menu of the bar opens. Removal is lasting, so on later runs FindItem returns
// null for these ids and nothing happens.
void CMainFrame::RemoveMenuItemsByMode()
{
    wxMenuBar* bar = GetMenuBar();
    if (!bar) {
        return;
    }
    std::vector<int> removed;
    if (m_context.editionCode != 34) {
        removed.push_back(kCmdIntegrationIndicator);
    }
    // Play modes 0 and 2 lose the three AAC commands; in other modes they stay.
    if (m_context.playMode == 0 || m_context.playMode == 2) {
        removed.insert(removed.end(), {kCmdImportAac, kCmdDeleteAac, kCmdAacInformation});
    }
    for (int id : removed) {
        wxMenu* menu = nullptr;
        if (wxMenuItem* item = bar->FindItem(id, &menu); item && menu) {
            // FindItem also reports the menu that holds the item, which may be a submenu, and the
            // item has to be removed through that menu. Destroy() deletes the item, where Remove()
            // would leave it to the caller.
            menu->Destroy(item);
        }
    }
}
