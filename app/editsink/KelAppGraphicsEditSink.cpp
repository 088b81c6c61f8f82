/*
 * Carries the graphics model's edit requests to dialogs and to the main window's track pane.
 * Requests that come with a parent window run a dialog and hand its answer back through the return
 * value and the reference parameters. Requests about the view look the pane up through m_frame and
 * do nothing when there is none. The attribute sheet is the one window kept between calls: it is
 * made by ShowAttributeSheet, used by ApplyAttributeSheet and dropped by CloseAttributeSheet, in
 * that order.
 */
#include "app/editsink/KelAppGraphicsEditSink.h"

#include "app/colorsheet/KelColorSheet.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelEdition.h"
#include "editors/page/KelExchangeFileDialogs.h"
#include "editors/page/dialogs/KelTextMergeDlg.h"
#include "editors/page/dialogs/KelTextSplitDlg.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelBackdropColorPage.h"
#include "pages/KelEventSheet.h"
#include "pages/KelMultiEventSheet.h"
#include "pages/dialogs/KelMoveDlg.h"
#include "views/graphics/KelGraphicsTrackInfoDlg.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"

namespace {

// The model hands windows through as opaque references; they are the GUI's own windows.
wxWindow* WindowOf(KelWindowRef parent)
{
    // The cast makes no check at run time, so the reference must have been made from a wxWindow
    // pointer.
    return static_cast<wxWindow*>(parent);
}

} // namespace

KelAppGraphicsEditSink::KelAppGraphicsEditSink(std::function<CMainFrame*()> frame) : m_frame(std::move(frame)) {}

KelAppGraphicsEditSink::~KelAppGraphicsEditSink() = default;

// Goes from the frame function to the frame, its view and the view's pane, and gives null as soon
// as one of them is absent. Callers test the result at each use and do not store it.
KelGraphicsTrackPane* KelAppGraphicsEditSink::TrackPane() const
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    KelGraphicsTrackView* view = frame ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
    return view ? view->GetTrackPane() : nullptr;
}

// The settings belong to the frame, so the pointer is good only while that frame exists. The file
// dialogs below are also called when it is null.
KelAppSettings* KelAppGraphicsEditSink::Settings() const
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    return frame ? &frame->GetSettings() : nullptr;
}

bool KelAppGraphicsEditSink::ChooseEventFile(KelWindowRef parent, std::string& path)
{
    return KelChooseEventFile(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseEventFileToSave(KelWindowRef parent, std::string& path)
{
    return KelChooseEventFileToSave(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseCsvFileToSave(KelWindowRef parent, std::string& path)
{
    return KelChooseCsvFileToSave(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseCsvFileToOpen(KelWindowRef parent, std::string& path)
{
    return KelChooseCsvFileToOpen(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseObjectFile(KelWindowRef parent, bool image, std::string& path)
{
    // The current edition goes along with the kind of object, image or not, so the file dialog can
    // take both into account.
    return KelChooseObjectFile(static_cast<wxWindow*>(parent), Settings(), KelGetCurrentEdition(), image,
                               path);
}

bool KelAppGraphicsEditSink::EditEvent(KelEvent& event, KelWindowRef parent, KelBlock* block, int firstPage)
{
    return KelRunEventSheet(event, WindowOf(parent), block, firstPage);
}

bool KelAppGraphicsEditSink::EditBackdropColor(KelBackdropColorEvent& entry, KelWindowRef parent, KelTrack* track)
{
    return KelEditBackdropColorEntry(entry, WindowOf(parent), track);
}

bool KelAppGraphicsEditSink::ChooseBackdropColor(KelWindowRef parent, std::uint8_t& rgb332)
{
    return KelChooseBackdropColor(WindowOf(parent), rgb332);
}

KelEvent* KelAppGraphicsEditSink::ChooseTextToMerge(KelWindowRef parent, KelEvent& event)
{
    // The event's own parent is passed as the place to look for a partner, and the event itself as
    // the one to be merged.
    return KelShowTextMerge(WindowOf(parent), event.GetParent(), &event,
                            KelGetGraphicsEnvironment().GetFontManager());
}

bool KelAppGraphicsEditSink::SplitTextDialog(KelWindowRef parent, KelEvent& event, KelFont* font,
                                             std::string& before, std::string& after)
{
    // The cast gives null for an event that is not a text; the answer is then false, no dialog
    // opens, and `before` and `after` stay as they were.
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    return text && KelShowTextSplit(WindowOf(parent), text->GetTextString(), font,
                                    KelGetGraphicsEnvironment().GetFontManager(), before, after);
}

bool KelAppGraphicsEditSink::ShowAttributeSheet(KelWindowRef parent, const KelAttributeSheetRequest& request)
{
    // The sheet is stored before it is shown, so an ApplyAttributeSheet that arrives while Show is
    // still running already finds it. A sheet left from an earlier request is destroyed by the
    // assignment.
    m_attributeSheet = std::make_unique<KelMultiEventSheet>(request);
    return m_attributeSheet->Show(WindowOf(parent));
}

void KelAppGraphicsEditSink::ApplyAttributeSheet(const KelAttributeSheetRequest& /*request*/)
{
    // The sheet works from the request it was built with, so the parameter is not needed; without
    // a sheet the call does nothing.
    if (m_attributeSheet) {
        m_attributeSheet->Apply();
    }
}

void KelAppGraphicsEditSink::CloseAttributeSheet(const KelAttributeSheetRequest& /*request*/)
{
    m_attributeSheet.reset();
}

bool KelAppGraphicsEditSink::ShowMoveDialog(KelWindowRef parent, KelMoveDialogValues& values)
{
    return KelShowMoveDialog(static_cast<wxWindow*>(parent), values);
}

bool KelAppGraphicsEditSink::OpenBlockEditor(KelBlock& /*block*/, KelDocumentHost* /*document*/)
{
    return false;
}

bool KelAppGraphicsEditSink::EditTrackInformation(KelGraphicsTrack& track, KelTrackInfoChoices& choices)
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    KelTrackInfoEnvironment environment;
    // Without a frame the two folder hooks stay empty, while the file chooser and the edition are
    // set either way. The hooks hold the frame's settings by reference, so they must not be called
    // after the frame is gone.
    if (frame) {
        KelAppSettings& settings = frame->GetSettings();
        environment.getLastFolder = [&settings] { return settings.GetLastFolder(); };
        environment.setLastFolder = [&settings](const std::string& folder) {
            settings.SetLastFolder(folder);
        };
    }
    environment.chooseFile = &KelChooseParamSetFile;
    environment.editionCode = KelGetCurrentEdition();
    return KelRunGraphicsTrackInfo(frame, track, choices, std::move(environment));
}

void KelAppGraphicsEditSink::RegisterObjects(KelGraphicsTrack& track)
{
    const KelWindowOpener* opener = KelWindowOpeners::Find(kCmdObjectRegistration);
    // Does nothing when no opener is registered for the command or when a registration is already
    // running on this track, so a second request does not open a second window.
    if (!opener || track.IsRegistrationRunning()) {
        return;
    }
    KelWindowOpenContext context;
    context.frame = m_frame ? m_frame() : nullptr;
    context.root = track.GetDataRoot();
    context.editionCode = KelGetCurrentEdition();
    (*opener)(context);
}

std::optional<std::int32_t> KelAppGraphicsEditSink::AdjustTrackViewRow(KelBlock& block, std::int32_t row)
{
    KelGraphicsTrackPane* pane = TrackPane();
    // An empty result tells the caller that there is no pane to limit the row; otherwise the row
    // is limited relative to the row where the block stands.
    if (!pane) {
        return std::nullopt;
    }
    return pane->LimitEventRowOffset(row, pane->FindBlockRow(&block));
}

void KelAppGraphicsEditSink::PostLimitsCheck()
{
    if (CMainFrame* frame = m_frame ? m_frame() : nullptr) {
        // The event is queued, so the check runs from the event loop after the current edit has
        // returned. The queue takes ownership of the event, which is why it is made with new and
        // not deleted here.
        frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_KEL_CHECK_IMAGE_LIMIT));
    }
}

void KelAppGraphicsEditSink::ClearTrackViewSelection()
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->ClearSelection();
    }
}

void KelAppGraphicsEditSink::SelectBlockRow(KelBlock& block)
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->SelectBlock(&block);
    }
}

void KelAppGraphicsEditSink::ScrollSelectionIntoView()
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->ScrollSelectionIntoView();
    }
}

void KelAppGraphicsEditSink::InvalidateBlock(KelBlock& block)
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->InvalidateBlock(&block);
    }
}
