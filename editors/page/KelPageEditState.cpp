/*
 * Carries out the operations the page edit views share, mostly by passing them on through the back
 * pointer. Frame, title, timer and status requests go to the view's host, and coordinate
 * conversions go to a mapping built afresh for each call, so a change of scroll or magnification
 * takes effect at once. Several operations depend on m_singleBlock: with it set they work on the
 * editor's block, otherwise on the list of shown events.
 */
#include "editors/page/KelPageEditState.h"

#include "app/controls/KelTrackingToolTip.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "editors/page/KelPageEditView.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/model/KelPageMapping.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelGraphicsEventOperator.h"

#include <wx/menu.h>

// Only the address is stored. The view passes itself while its own members are not yet built, so
// nothing may be called on it here.
KelPageEditState::KelPageEditState(KelPageEditView& view) : m_view(&view) {}

KelPageEditState::~KelPageEditState() = default;

wxWindow* KelPageEditState::GetParentFrame() const
{
    return wxGetTopLevelParent(m_view);
}

void KelPageEditState::StopBlockFrameTimer()
{
    m_view->GetHost().StopBlockFrameTimer();
}

void KelPageEditState::RestartBlockFrameTimer()
{
    m_view->GetHost().RestartBlockFrameTimer();
}

void KelPageEditState::UpdateFrameTitle(bool flag)
{
    m_view->GetHost().UpdateFrameTitle(flag);
}

void KelPageEditState::ShowBlock(KelBlock& block, bool activate)
{
    m_view->GetHost().ShowBlock(block, activate);
}

void KelPageEditState::ResizeFrame(int width, int height)
{
    m_view->GetHost().FitFrameToClient(width, height);
}

KelDataRoot* KelPageEditState::GetDataRoot() const
{
    return m_view->m_dataRoot;
}

void KelPageEditState::RefreshMainBars()
{
    m_view->GetHost().RefreshMainBars();
}

// This only tells the host which event to show in its status and leaves m_currentEvent alone. A
// caller that changes the current event sets that field itself, as PickCurrentFromSelection does.
void KelPageEditState::SetCurrentEvent(KelEvent* event)
{
    m_view->GetHost().ShowEventStatus(event);
}

void KelPageEditState::OnActivate(bool activate, wxWindow* other)
{
    KelPageViewHost& host = m_view->GetHost();
    m_view->m_active = activate;
    // A view of a single block leaves the track selection alone; only the page at the current time
    // ties it to activation.
    if (!m_singleBlock) {
        host.DeselectSoundTracks();
        if (KelTrack* track = m_view->GetGraphicsTrack()) {
            // The guard covers both changes of the track and carries this view's owner link.
            KelAccessGuard guard(track, m_view->GetOwnerLinkObject());
            if (activate) {
                // Activation selects the graphics track. Deactivation deselects it only when the
                // host counts the window taking over as a lower pane, so for other windows the
                // track stays selected.
                track->SetSelected(true);
            } else if (host.IsLowerPane(other)) {
                track->SetSelected(false);
            }
        }
    }
    m_view->UpdateScrollSizes();
    m_view->Refresh(false);
}

bool KelPageEditState::PasteFromClipboard()
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    KelModelClipboard* clipboard = KelRegistryOf(GetDataRoot()).GetClipboard();
    // Without an edited block, or with a block that is in no track, there is nowhere to paste, and
    // the call ends without a message. A failed read below does show one.
    if (!block || !track) {
        return false;
    }
    std::vector<std::uint8_t> data;
    if (!clipboard || !clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    KelGraphicsEventOperator paster(*track, m_view->GetOwnerLinkObject());
    paster.PasteEvents(*block, data, nullptr);
    // The warning comes after the paste and does not change the result: the call still answers
    // true.
    if (paster.WasBannerLifted()) {
        KelMessageBoxId(25049, KelMsgIcon::Warning);
    }
    return true;
}

KelPoint KelPageEditState::PageToClient(int x, int y) const
{
    return m_view->Mapping().PageToClient(x, y);
}

KelRect KelPageEditState::PageRectToClient(const KelRect& rect) const
{
    return m_view->Mapping().PageRectToClient(rect);
}

KelPoint KelPageEditState::ClientToPage(int x, int y) const
{
    return m_view->Mapping().ClientToPage(x, y);
}

KelRect KelPageEditState::ClientRectToPage(const KelRect& rect) const
{
    return m_view->Mapping().ClientRectToPage(rect);
}

void KelPageEditState::SetSplitterColumn(int width, int height)
{
    m_view->GetHost().SetSplitterSize(width, height);
}

void KelPageEditState::ShowContextMenu(const KelPoint& point)
{
    wxMenu* menu = m_view->BuildContextMenu();
    // PopupMenu returns once the menu is closed and does not take ownership of it, so the menu is
    // deleted here afterwards.
    m_view->PopupMenu(menu, point.x, point.y);
    delete menu;
}

KelPoint KelPageEditState::ComputePageOrigin(const KelRect& pageRect) const
{
    const KelDisplayRect geometry = m_view->GetDisplayGeometry();
    const wxSize client = m_view->GetClientSize();
    return KelComputePageOrigin(pageRect, geometry.GetDisplaySize(), {geometry.x, geometry.y},
                                m_view->GetMagnification(), {client.x, client.y});
}

bool KelPageEditState::IsBusy() const
{
    if (m_singleBlock) {
        const KelBlock* block = m_editor.GetBlock();
        return block && block->GetBusyCount() != 0;
    }
    bool busy = false;
    // The walk has no early end, so the result is gathered with "or": once an entry has made it
    // true, later ones cannot clear it. An event without a parent block is judged by its own count
    // alone.
    m_shownEvents.ForEach([&](const KelShownEvent& entry) {
        const KelBlock* block = entry.event->GetParent();
        busy = busy || entry.event->GetBusyCount() != 0 || (block && block->GetBusyCount() != 0);
    });
    return busy;
}

bool KelPageEditState::ValidateCurrentEvent()
{
    if (!m_currentEvent) {
        return false;
    }
    bool offered = false;
    // The current event is looked up by its address among the events on offer. In single block
    // mode a missing block offers nothing, so the current event is dropped.
    if (m_singleBlock) {
        if (const KelBlock* block = m_editor.GetBlock()) {
            for (const KelEvent* event : block->GetEvents()) {
                offered = offered || event == m_currentEvent;
            }
        }
    } else {
        offered = m_shownEvents.Contains(m_currentEvent);
    }
    if (!offered) {
        m_currentEvent = nullptr;
    }
    return offered;
}

KelDisplayObject* KelPageEditState::CurrentObject() const
{
    // The cast gives null for a null pointer as well as for another kind of event, so callers need
    // one check only.
    return dynamic_cast<KelDisplayObject*>(m_currentEvent);
}
