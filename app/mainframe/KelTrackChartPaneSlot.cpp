/*
 * Puts the track chart and its information view into two slots of the main window and keeps them
 * tied to the current document. The chart slot looks for a changed document or information pane on
 * idle, makes a link view on the document, and passes data root, tempo map and scale to the views
 * through Attach. Hints and menu commands come back through that link. The chart reaches the frame
 * and the graphics view through a services object, which looks both up on each call, so either may
 * be absent.
 */
#include "app/mainframe/KelTrackChartPaneSlot.h"

#include "app/bars/KelTimeDisplay.h"
#include "app/commands/KelCommandIds.h"
#include "app/document/KelDocument.h"
#include "app/document/KelViewHintObject.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelChartDocumentLink.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPaneDocLink.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/sound/KelTrackChartInfoView.h"
#include "views/sound/KelTrackChartView.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <algorithm>
#include <iterator>

namespace {

// Declared early for the link alias. The link is created in OnIdle, where KelChartSlot is
// complete, so the link's compile-time test for a Forward method finds the one below.
class KelChartSlot;

using KelChartDocLink = KelPaneDocLink<KelChartSlot>;

class KelInfoSlot : public KelPanePlaceholder {
public:
    KelInfoSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
        : KelPanePlaceholder(parent, id, "KelTrackChartInfoView", kKindChart, size)
    {
        m_view = new KelTrackChartInfoView(this, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 1 with wxEXPAND makes the view fill the slot, so it covers the name that the
        // placeholder paints.
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
    }
    KelTrackChartInfoView* GetView() const { return m_view; }

private:
    KelTrackChartInfoView* m_view = nullptr;
};

// What the chart asks of the main window, over the frame and its pane (0,1).
class KelChartFrameServices : public KelSoundViewFrame, public KelGraphicsViewNeighbours {
public:
    explicit KelChartFrameServices(wxWindow* slot) : m_slot(slot) {}
    void SetChart(KelTrackChartView* chart) { m_chart = chart; }

    // Looked up anew on each call and null when the slot's top-level window is not a CMainFrame,
    // so callers test it before use.
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(wxGetTopLevelParent(m_slot)); }
    KelGraphicsTrackView* Graphics() const
    {
        CMainFrame* frame = Frame();
        return frame != nullptr ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
    }

    // KelSoundViewFrame
    bool HasGraphicsView() const override { return Graphics() != nullptr; }
    std::int64_t GetGraphicsExtent() const override
    {
        const KelGraphicsTrackView* graphics = Graphics();
        return graphics != nullptr ? graphics->GetHorizontalExtent() : 0;
    }
    // The graphics view scrolls by a distance, so the wanted position is turned into one: position
    // 500 with the view at 300 gives dx 200. The vertical position stays as it is.
    void ScrollGraphicsTo(std::int64_t position) override
    {
        if (KelGraphicsTrackView* graphics = Graphics()) {
            const std::int64_t dx = position - graphics->GetScrollPosition().x;
            graphics->OnScrollBy(wxSize(static_cast<int>(dx), 0), true);
        }
    }
    void MoveGraphicsCursorToPixel(int paneX) override
    {
        if (KelGraphicsTrackView* graphics = Graphics()) {
            graphics->SetCursorAtPixel(paneX);
        }
    }
    void PostToGraphicsView(int commandId) override
    {
        // The graphics view takes its commands through its dispatch, not as window events.
        if (KelGraphicsTrackView* graphics = Graphics()) {
            // Runs later from the event loop, not inside the chart's own handler. A window's
            // pending calls are discarded when it is destroyed, so the captured pointer is still
            // good whenever the command runs.
            graphics->CallAfter([graphics, commandId] { graphics->RunViewCommand(commandId); });
        }
    }
    wxWindow* GetMainWindow() const override { return Frame(); }
    wxMenuBar* GetMenuBar() const override { return Frame() != nullptr ? Frame()->GetMenuBar() : nullptr; }
    int GetPlayMode() const override { return Frame() != nullptr ? Frame()->GetFrameState().playMode : 0; }
    void RefreshAllBars() override
    {
        // The bars are refreshed only once the frame reports itself created, so a call during its
        // construction does nothing.
        if (CMainFrame* frame = Frame(); frame != nullptr && frame->IsCreated()) {
            frame->RefreshAllBars();
        }
    }
    void UpdatePlayInfoBar() override
    {
        if (CMainFrame* frame = Frame(); frame != nullptr && frame->GetPlayInfoBar() != nullptr) {
            frame->UpdatePlayInfoBar();
        }
    }
    void RebuildTrackBar() override
    {
        if (CMainFrame* frame = Frame()) {
            frame->RebuildTrackBar();
        }
    }
    void Stop() override
    {
        if (CMainFrame* frame = Frame(); frame != nullptr && frame->GetTransport() != nullptr) {
            frame->Stop();
        }
    }
    int GetEmulatorVolume() const override { return Frame() != nullptr ? Frame()->GetEmulatorVolume() : 0; }
    void SetPlayerVolume(int volume) override
    {
        if (CMainFrame* frame = Frame(); frame != nullptr && frame->GetTransport() != nullptr) {
            frame->GetTransport()->SetVolume(volume);
        }
    }
    // Puts both time displays back to zero and gives them the chart's unit and map. Either display
    // may be missing and is then skipped. Tick mode becomes display mode 0, every other time mode
    // becomes 2.
    void ResetTimeDisplays(int timeMode, const KelTempoMapBase* map) override
    {
        CMainFrame* frame = Frame();
        if (frame == nullptr) {
            return;
        }
        for (KelTimeDisplay* display : {frame->GetTimeDisplay(), frame->GetPlayBarTimeDisplay()}) {
            if (display != nullptr) {
                display->SetTime(0);
                display->SetDisplayMode(timeMode == KelTimeScale::kTickMode ? 0 : 2);
                display->SetTempoMap(map);
            }
        }
    }
    // Queues the command as a menu event, so it is handled after the current handler has returned.
    // wxQueueEvent takes ownership of the event, which is why it is made with new and not deleted
    // here.
    void PostCommand(int commandId) override
    {
        if (CMainFrame* frame = Frame()) {
            wxQueueEvent(frame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, commandId));
        }
    }
    void ShowAacInformation(wxWindow*) override { PostCommand(kAacInformation); }
    // Rescans first, so that the count and positions read below belong to the fresh list. Without
    // a frame or transport the list is empty.
    std::vector<KelTerminalWindowEntry> RescanTerminals() override
    {
        std::vector<KelTerminalWindowEntry> entries;
        CMainFrame* frame = Frame();
        KelTransportDriver* transport = frame != nullptr ? frame->GetTransport() : nullptr;
        if (transport == nullptr) {
            return entries;
        }
        transport->RescanTerminalFiles(frame->GetDataRoot());
        for (int i = 0; i < transport->CountTerminals(); ++i) {
            const bool visible = transport->IsWindowVisible(i);
            // GetName drops directory and extension, so "dir/abc.ext" is listed as "abc". The one
            // visibility answer fills three fields of the entry.
            entries.push_back({wxFileName(wxString::FromUTF8(transport->GetTerminalPath(i))).GetName().utf8_string(),
                               visible, visible, visible});
        }
        return entries;
    }
    int CountOpenEmulatorWindows() const override
    {
        CMainFrame* frame = Frame();
        return frame != nullptr && frame->GetTransport() != nullptr ? frame->GetTransport()->CountOpenWindows() : 0;
    }

    // KelGraphicsViewNeighbours
    void SetPlayCursorTime(std::int64_t ms, bool /*repaint*/) override
    {
        // Every move of the graphics view's cursor comes here; a move is shown at once.
        if (m_chart != nullptr && m_chart->GetPlayCursorTime() != ms) {
            m_chart->MovePlayCursor(ms);
        }
    }
    // The value passed in is not used: the chart computes its own track origin and is set to that.
    void SetRowsOriginX(int) override
    {
        if (m_chart != nullptr) {
            m_chart->SetOriginX(m_chart->GetTrackOriginX());
        }
    }
    void SetHorizontalRange(std::int64_t max, std::int64_t position) override
    {
        if (m_chart != nullptr) {
            m_chart->FollowHorizontal(max, position);
        }
    }

private:
    static constexpr int kAacInformation = 40441;
    wxWindow* m_slot;
    // Null until SetChart, which is why the neighbour calls above test it.
    KelTrackChartView* m_chart = nullptr;
};

// What the score track asks of the track chart beside its sheets: the chart's mode and time mode, the
// current time of the graphics track view, and repaints of the lower panes.
class KelChartScorePart : public KelScoreViewHost {
public:
    // Takes a reference to the slot's pointer, not its value: this object is built before the
    // chart view exists, and the reference shows the view once the slot's constructor has made it.
    // The getters must not be called before then.
    KelChartScorePart(KelTrackChartView*& view, KelChartFrameServices& services) : m_view(view), m_services(services) {}

    bool ShowXvSheet(const KelScoreSheetContext&, KelScoreSheetChoice&) override { return false; }
    bool ShowWaveSheet(const KelScoreSheetContext&, KelScoreSheetChoice&) override { return false; }
    int GetChartMode() const override { return m_view->GetDisplayKind(); }
    int GetChartTimeMode() const override { return m_view->GetTimeMode(); }
    std::uint32_t GetCursorTime() const override
    {
        const KelGraphicsTrackView* graphics = m_services.Graphics();
        // Negative times are raised to 0 before the cast, since -1 would otherwise become
        // 4294967295.
        return graphics != nullptr ? static_cast<std::uint32_t>(std::max<std::int64_t>(graphics->GetCurrentTime(), 0))
                                   : 0;
    }
    // The chart keeps no timer for new events.
    void RestartNewEventTimer() override {}
    // No mixer window is built.
    void UpdateMixerWindow() override {}
    void RepaintLowerPanes() override
    {
        m_view->Refresh();
        if (CMainFrame* frame = m_services.Frame()) {
            if (wxWindow* info = frame->GetPane10()) {
                info->Refresh();
            }
        }
    }

private:
    KelTrackChartView*& m_view;
    KelChartFrameServices& m_services;
};

class KelChartSlot : public KelPanePlaceholder {
public:
    // Builds the chart and joins it to the services in both directions. No document is attached
    // here: the first idle event that finds one does that.
    KelChartSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
        : KelPanePlaceholder(parent, id, "KelTrackChartView", kKindChart, size), m_services(this),
          m_chartDocument(this), m_scorePart(m_view, m_services)
    {
        m_view = new KelTrackChartView(this, wxID_ANY);
        m_view->SetFrame(&m_services);
        m_services.SetChart(m_view);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
        Bind(wxEVT_IDLE, &KelChartSlot::OnIdle, this);
        WatchFocus(m_view);
    }
    // Withdraws the pointers that others hold to members of this slot (the score part, the chart
    // document and the services) while those members still exist. The chart view is a child
    // window, destroyed later by the base class, so it can still be called here.
    ~KelChartSlot() override
    {
        SetScorePart(nullptr);
        m_view->SetChartDocument(nullptr);
        if (CMainFrame* frame = m_services.Frame()) {
            KelSetGraphicsChartNeighbours(frame->GetPane01(), nullptr);
        }
        if (m_link) {
            // Detaching first keeps the link's destructor from calling LinkGone, whose Attach
            // would hand m_services to the graphics view again just after it was withdrawn.
            m_link->Detach();
            delete m_link;
        }
    }

    // The frame changes zoom and time mode on the slot's time scale and then repaints the slot.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        // Done before the repaint is requested, so that the chart is painted with the new zoom and
        // time mode.
        SyncScale();
        KelPanePlaceholder::Refresh(eraseBackground, rect);
    }

    KelTrackChartView* GetView() const { return m_view; }
    // A file dropped on the chart lands at the time under the pointer, on the row's channel.
    KelPaneDrop AnswerDrop(const wxPoint& screenPoint) const override
    {
        // The point is converted to the coordinates of the chart view, not of the slot, because
        // the view does the hit tests. The block in the answer stays null.
        const wxPoint client = m_view->ScreenToClient(screenPoint);
        KelPaneDrop drop;
        drop.time = m_view->TimeFromPoint(client.x, client.y);
        drop.row = m_view->ChannelAtPoint(client.x, client.y);
        return drop;
    }
    // While the chart or its information pane holds the focus, the chart's commands from the main
    // menu and bars are the chart's.
    bool Forward(wxEvent& event)
    {
        // Called by the link before the ordinary handlers see the event. False lets the event go
        // on its usual way, so commands outside the list, other event types and anything arriving
        // while the chart is inactive are left to the frame.
        const wxEventType type = event.GetEventType();
        if (!m_active || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI) || !IsChartCommand(event.GetId())) {
            return false;
        }
        // Local processing does not pass an unhandled event up to the parent windows. It comes
        // back as false instead, and the link then carries on with its normal handling.
        return m_view->GetEventHandler()->ProcessEventLocally(event);
    }
    bool IsActive() const { return m_active; }
    // Called from the link's destructor when the document deletes it. Only the pointer may be
    // compared at that point. Clearing m_link before Attach makes sure that nothing uses or
    // deletes the link again, and Attach(nullptr) takes the document's data away from the views.
    void LinkGone(KelChartDocLink* link)
    {
        if (link != m_link)
            return;
        m_link = nullptr;
        m_document = nullptr;
        Attach(nullptr);
    }
    // The chart is updated before the information view, which is looked up each time because its
    // pane may be absent.
    void Hint(const KelViewHint* hint)
    {
        m_view->OnUpdate(hint);
        if (KelTrackChartInfoView* info = Info()) {
            info->OnUpdate(hint);
        }
    }

private:
    // A command the chart should take from the menu while it is active must be listed here as well
    // as handled by the chart view; otherwise Forward leaves it to the frame.
    static bool IsChartCommand(int id)
    {
        static constexpr int kIds[] = {kCmdEditUndo,   kCmdEditRedo,   kCmdEditCut,        kCmdEditCopy,
                                       kCmdEditPaste,  kCmdEditDelete, kCmdDeleteEvent,    kCmdEventAttribute,
                                       kCmdNewXv,      kCmdNewAudio,   KelTrackChartView::kCmdDeleteTrack,
                                       KelTrackChartView::kCmdGraphicsTrackInformation,
                                       KelTrackChartView::kCmdNotYetFirst, KelTrackChartView::kCmdNotYetSecond};
        return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
    }
    // Makes focus on this window switch the chart's command handling on, and a move into an upper
    // pane switch it off. Both handlers skip the event so that the window's own focus handling
    // still runs.
    void WatchFocus(wxWindow* window)
    {
        window->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            Activate(true);
        });
        window->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            // Menus and dialogs take the focus for a moment; an upper pane takes over the commands.
            CMainFrame* frame = m_services.Frame();
            // This is the window that gets the focus. It can be null, for example when another
            // program takes over, and the chart then stays active.
            const wxWindow* next = e.GetWindow();
            if (frame != nullptr && next != nullptr &&
                (IsInsideWindow(next, frame->GetPane00()) || IsInsideWindow(next, frame->GetPane01()))) {
                Activate(false);
            }
        });
    }
    // Climbs the parent chain, so the pane itself and windows nested at any depth in it count as
    // inside. A null window or pane gives false.
    static bool IsInsideWindow(const wxWindow* window, const wxWindow* pane)
    {
        for (const wxWindow* w = window; w != nullptr && pane != nullptr; w = w->GetParent()) {
            if (w == pane) {
                return true;
            }
        }
        return false;
    }
    // Every focus makes the link current again: another pane's view may have been current meanwhile.
    void Activate(bool on)
    {
        // Switching off twice does nothing, whereas switching on is passed to the link each time.
        if (!on && !m_active) {
            return;
        }
        // Recorded even when there is no link, so that OnIdle can activate a link made later,
        // while the chart already has the focus.
        m_active = on;
        if (m_link != nullptr && m_link->GetDocument() != nullptr) {
            m_link->Activate(on);
        }
    }
    // Null while pane (1,0) is missing or holds something other than the information slot.
    KelTrackChartInfoView* Info() const
    {
        CMainFrame* frame = m_services.Frame();
        return frame != nullptr ? KelGetTrackChartInfoView(frame->GetPane10()) : nullptr;
    }

    // The program's sheet host asks this chart what the score track asks of the chart.
    void SetScorePart(KelDataRoot* root)
    {
        // The host's part is cleared only while it is still this slot's own, so a part set by
        // another chart is not removed.
        if (m_scoreHost != nullptr && m_scoreHost->GetChartPart() == &m_scorePart) {
            m_scoreHost->SetChartPart(nullptr);
        }
        // The cast gives null when the registry's host is absent or of another kind, and no part
        // is set then.
        m_scoreHost = root != nullptr ? dynamic_cast<KelSoundSheetHost*>(KelRegistryOf(root).GetScoreViewHost()) : nullptr;
        if (m_scoreHost != nullptr) {
            m_scoreHost->SetChartPart(&m_scorePart);
        }
    }

    // Copies one way, from the slot's scale to the chart, and only what differs. Tick mode is held
    // back while the chart has no tempo map: the scale then says ticks and the chart keeps its
    // mode until a later call finds a map.
    void SyncScale()
    {
        const KelTimeScale& scale = GetTimeScale();
        if (scale.GetZoom() != m_view->GetZoom()) {
            m_view->SetZoom(scale.GetZoom(), true);
        }
        if (scale.GetTimeMode() != m_view->GetTimeMode() &&
            (scale.GetTimeMode() != KelTimeScale::kTickMode || m_view->GetTempoMap() != nullptr)) {
            m_view->SetTimeMode(scale.GetTimeMode());
        }
    }

    // Hands the views the document's data, or takes it away when document is null. OnIdle and
    // LinkGone both come here. The initial updates run last because they need the data, map and
    // scale set before them.
    void Attach(KelDocument* document)
    {
        KelDataRoot* root = document != nullptr ? &document->GetDataRoot() : nullptr;
        KelTrackChartInfoView* info = Info();
        // OnIdle compares the information view it finds with this one, so it must be set on each
        // attach, null included; otherwise every idle event would attach again.
        m_view->SetInfoView(info);
        m_view->SetDataRoot(root);
        // The deferred refresh after an edit works on the document's data.
        m_chartDocument.SetDataRoot(root);
        m_view->SetChartDocument(root != nullptr ? &m_chartDocument : nullptr);
        SetScorePart(root);
        if (info != nullptr) {
            info->SetChartView(m_view);
            info->SetDataRoot(root);
            // Attach runs again for each document, and each Bind adds another handler, so an
            // information view already watched is not bound twice.
            if (info != m_watchedInfo) {
                WatchFocus(info);
                m_watchedInfo = info;
            }
        }
        if (CMainFrame* frame = m_services.Frame()) {
            KelSetGraphicsChartNeighbours(frame->GetPane01(), &m_services);
        }
        // The map first: the frame's time-signature display needs it, or the chart stays in milliseconds.
        m_view->SetTempoMap(KelFindTempoMap(root));
        SyncScale();
        m_view->OnInitialUpdate();
        if (info != nullptr) {
            info->OnInitialUpdate();
        }
        m_view->UpdateWindowsMenu();
    }

    // A new or opened document becomes the current one; the views follow it. The information pane may
    // be made after this pane: it is looked for again until found.
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        auto* document = manager ? dynamic_cast<KelDocument*>(manager->GetCurrentDocument()) : nullptr;
        KelTrackChartInfoView* info = Info();
        // Ends the usual idle event cheaply. A change of the information view alone passes this
        // test but keeps the link, and only Attach runs again.
        if (document == m_document && info == m_view->GetInfoView())
            return;
        if (document != m_document) {
            if (m_link) {
                // Without this the deletion would call LinkGone and run a full Attach(nullptr) in
                // the middle of the switch.
                m_link->Detach();
                delete m_link;
                m_link = nullptr;
            }
            m_document = document;
            if (document) {
                m_link = new KelChartDocLink(this);
                // SetDocument also adds the link to the document's list of views, and from then on
                // hints arrive and closing the document deletes the link.
                m_link->SetDocument(document);
                if (m_active) {
                    m_link->Activate(true);
                }
            }
        }
        Attach(document);
    }

    // Declared before m_scorePart, which is constructed with a reference to it.
    KelChartFrameServices m_services;
    KelChartDocumentLink m_chartDocument;
    KelChartScorePart m_scorePart;
    KelSoundSheetHost* m_scoreHost = nullptr;
    KelTrackChartView* m_view = nullptr;
    KelChartDocLink* m_link = nullptr;
    KelDocument* m_document = nullptr;
    KelTrackChartInfoView* m_watchedInfo = nullptr;
    bool m_active = false;
};

} // namespace

KelPanePlaceholder* KelCreateTrackChartSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    // The parent window owns the slot and deletes it with its other children.
    return new KelChartSlot(parent, id, size);
}

KelPanePlaceholder* KelCreateTrackChartInfoSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    return new KelInfoSlot(parent, id, size);
}

// A null slot, or a pane holding some other view, gives null, so callers can pass whatever the
// pane holds.
KelTrackChartView* KelGetTrackChartView(wxWindow* slot)
{
    auto* chart = dynamic_cast<KelChartSlot*>(slot);
    return chart ? chart->GetView() : nullptr;
}

// Without a pane the answer is milliseconds.
int KelLowerPaneTimeMode(KelPanePlaceholder* pane)
{
    if (pane == nullptr) {
        return KelTimeScale::kMsMode;
    }
    // The chart is asked before the pane's scale, because SyncScale may have left the two in
    // different modes.
    const KelTrackChartView* chart = KelGetTrackChartView(pane);
    return chart != nullptr ? chart->GetTimeMode() : pane->GetTimeScale().GetTimeMode();
}

KelTrackChartInfoView* KelGetTrackChartInfoView(wxWindow* slot)
{
    auto* info = dynamic_cast<KelInfoSlot*>(slot);
    return info ? info->GetView() : nullptr;
}
