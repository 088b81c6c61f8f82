/*
 * Registers the openers for object registration and AAC information, and supplies the drop target
 * used when rows are dragged onto the page. Registration runs modally over the graphics track of
 * the root it is given, then either announces the change to the views or puts the document's
 * modified state back. The drop target translates between the main frame's panes and the page,
 * asking for the frame anew on each call. Unregistering undoes all of this and must come before
 * the settings go away, since the callbacks hold them by reference.
 */
#include "app/shell/KelAppObjectOpeners.h"

#include "app/base/KelMessageBox.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/document/KelDocument.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/gui/KelObjectRegistrationUi.h"
#include "sound/gui/KelAacInfoUi.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <wx/docview.h>

namespace {

constexpr std::uint32_t kMsgRegistrationUnderway = 25021;

// Gives the current document if the root belongs to it, otherwise null, so that the modified state
// of some other document is not touched.
KelDocument* DocumentOf(const KelDataRoot* root)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    auto* document = manager ? wxDynamicCast(manager->GetCurrentDocument(), KelDocument) : nullptr;
    return document && &document->GetDataRoot() == root ? document : nullptr;
}

// Rows dragged onto the page at the current time land at the display point under the pointer, at the
// graphics track view's current time.
class KelFramePanes : public KelObjectDropTarget {
public:
    // Takes a function instead of a frame pointer, so the object can be made before the frame
    // exists and sees null once it is gone.
    explicit KelFramePanes(std::function<CMainFrame*()> frame) : m_frame(std::move(frame)) {}

    wxWindow* GetPageWindow() override
    {
        CMainFrame* frame = m_frame();
        if (!frame)
            return nullptr;
        KelPageEditViewAtTime* page = KelGetPageView(frame->GetPane00());
        // Without a page view in the pane, the pane itself serves as the window.
        return page ? static_cast<wxWindow*>(page) : frame->GetPane00();
    }
    wxPoint ToDisplayPoint(const wxPoint& client) override
    {
        CMainFrame* frame = m_frame();
        KelPageEditViewAtTime* page = frame ? KelGetPageView(frame->GetPane00()) : nullptr;
        // With no page there is no mapping to apply, so the point comes back unchanged.
        if (!page)
            return client;
        const KelPoint point = page->Mapping().ClientToPage(client.x, client.y);
        return wxPoint(point.x, point.y);
    }
    std::uint32_t GetCurrentTime() override
    {
        CMainFrame* frame = m_frame();
        KelGraphicsTrackView* view = frame ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
        const std::int64_t time = view ? view->GetCurrentTime() : 0;
        // A missing view or a negative time becomes 0. Cast directly, -5 would wrap to 4294967291.
        return time > 0 ? static_cast<std::uint32_t>(time) : 0;
    }

private:
    std::function<CMainFrame*()> m_frame;
};

// Owns the drop target whose raw pointer is given to the registration dialog's code; that pointer
// has to be cleared before this is reset.
std::unique_ptr<KelFramePanes> g_panes;

void RunObjectRegistration(KelAppSettings& settings, const KelWindowOpenContext& c)
{
    auto* track =
        c.root ? dynamic_cast<KelGraphicsTrack*>(c.root->FindTrackOfType(kKelTrackTypeGraphics)) : nullptr;
    // Nothing happens without a root or when the root has no graphics track.
    if (!track) {
        return;
    }
    // A registration already running on this track is refused with a message instead of starting a
    // second one.
    if (track->IsRegistrationRunning()) {
        KelMessageBox::ShowId(kMsgRegistrationUnderway, KelMsgIcon::Error);
        return;
    }
    KelDocument* document = DocumentOf(c.root);
    // Read before the dialog opens, because drops made while it is up mark the document. On any
    // answer but OK this value is restored: a document that was unmodified is unmodified again,
    // one with earlier changes keeps its mark.
    const bool wasModified = document && document->IsModified();
    KelObjectRegistrationRequest request;
    request.parent = c.frame;
    request.track = track;
    request.mode = 0;
    request.editionCode = c.editionCode;
    request.matchingRow = false;
    request.getLastFolder = [&settings] { return settings.GetLastFolder(); };
    request.setLastFolder = [&settings](const std::string& folder) { settings.SetLastFolder(folder); };
    const KelObjectRegistrationResult result = KelShowObjectRegistration(request);
    if (result.answer == wxID_OK) {
        // The hint carries the track and its index, so views can tell which track changed.
        c.root->UpdateAllViews(KelTrackHint(kKelHintTrackChanged, track, c.root->FindTrackIndex(track)));
        c.root->SetModified();
    } else if (document) {
        // The drops it took back had marked the document.
        document->Modify(wasModified);
    }
}

} // namespace

void KelRegisterObjectOpeners(KelAppSettings& settings, std::function<CMainFrame*()> frame)
{
    g_panes = std::make_unique<KelFramePanes>(std::move(frame));
    KelSetObjectDropTarget(g_panes.get());
    // The property pages' designations open the dialog without the settings at hand.
    KelSetObjectLastFolder([&settings] { return settings.GetLastFolder(); },
                           [&settings](const std::string& folder) { settings.SetLastFolder(folder); });
    // Both commands run the same registration; the cast gives the list one type, int.
    for (int id : {static_cast<int>(kCmdObjectRegistration), static_cast<int>(kCmdRegisterImages)}) {
        KelWindowOpeners::Register(id, [&settings](const KelWindowOpenContext& c) -> wxWindow* {
            RunObjectRegistration(settings, c);
            return nullptr;
        });
    }
    KelWindowOpeners::Register(kCmdAacInformation, [](const KelWindowOpenContext& c) -> wxWindow* {
        // Without an AAC track there is nothing to show, and no dialog opens.
        if (!c.root || !c.root->FindTrackOfType(kKelTrackTypeAac)) {
            return nullptr;
        }
        auto* mainFrame = wxDynamicCast(c.frame, CMainFrame);
        KelAacInfoRequest request;
        request.parent = c.frame;
        request.root = c.root;
        request.playMode = c.playMode;
        // If the opener's frame is not a CMainFrame the volume falls back to 127, and the release
        // callback below does nothing.
        request.volume = mainFrame ? mainFrame->GetEmulatorVolume() : 127;
        // Lets the dialog stop the main frame's playback at the moment it needs the player, not
        // when it opens.
        request.releaseDocumentPlayer = [mainFrame] {
            if (mainFrame) {
                mainFrame->Stop();
            }
        };
        KelShowAacInformation(request);
        return nullptr;
    });
}

void KelUnregisterObjectOpeners()
{
    for (int id : {static_cast<int>(kCmdObjectRegistration), static_cast<int>(kCmdRegisterImages),
                   static_cast<int>(kCmdAacInformation)}) {
        KelWindowOpeners::Unregister(id);
    }
    // The pointer is withdrawn before g_panes is destroyed, so the dialog's code is not left with
    // a dangling target.
    KelSetObjectDropTarget(nullptr);
    KelSetObjectLastFolder(nullptr, nullptr);
    g_panes.reset();
}
