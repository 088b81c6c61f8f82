/*
 * Puts the graphics track view into a pane of the main frame and connects it to the rest of the
 * program. The slot watches for the current document in idle time, links itself to it and gives
 * the view its data root; zoom and time mode travel from the slot's time scale to the view. In the
 * other direction the view calls its neighbours object, which passes the calls on to the frame,
 * the player, the page view, the settings or the track chart. Targets that do not exist are passed
 * over, so the view works in a partly built frame.
 */
#include "app/mainframe/KelGraphicsPaneSlot.h"

#include "app/bars/KelTimeDisplay.h"
#include "app/document/KelDocument.h"
#include "app/document/KelViewHintObject.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelFrameEventStatus.h"
#include "app/mainframe/KelMainFrameLayout.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "app/mainframe/KelPaneDocLink.h"
#include "app/mainframe/KelTransportDriver.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelAnsiText.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "graphics/KelBlock.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <wx/docview.h>
#include <wx/sizer.h>

namespace {

class KelGraphicsSlot;

// The main frame as the view reaches it: time displays, status panes, bars and the player. The panes
// the frame still shows as placeholders answer quietly.
class KelFrameNeighbours : public KelGraphicsViewNeighbours {
public:
    // The slot is kept only as the starting point from which Frame finds the main window.
    explicit KelFrameNeighbours(wxWindow* slot) : m_slot(slot) {}

    // The track chart's share (play cursor, origin, range, selection) goes to the pane (1,1) slot.
    void SetChart(KelGraphicsViewNeighbours* chart) { m_chart = chart; }
    // This and the next four calls are dropped while no chart is set, so the graphics view can run
    // before the track chart exists.
    void SetPlayCursorTime(std::int64_t ms, bool repaint) override
    {
        if (m_chart)
            m_chart->SetPlayCursorTime(ms, repaint);
    }
    void SetRowsOriginX(int x) override
    {
        if (m_chart)
            m_chart->SetRowsOriginX(x);
    }
    void SetHorizontalRange(std::int64_t max, std::int64_t position) override
    {
        if (m_chart)
            m_chart->SetHorizontalRange(max, position);
    }
    void InvalidateTrackChart() override
    {
        if (m_chart)
            m_chart->InvalidateTrackChart();
    }
    void SelectTrack(void* track) override
    {
        if (m_chart)
            m_chart->SelectTrack(track);
    }

    // The time goes to two places, the frame's time display and the page view in pane (0,0). Each
    // is tested on its own, so one missing does not keep the other from following.
    void SetTime(std::int64_t ms) override
    {
        CMainFrame* frame = Frame();
        if (frame && frame->GetTimeDisplay())
            frame->GetTimeDisplay()->SetTime(ms);
        if (KelPageEditViewAtTime* page = frame ? KelGetPageView(frame->GetPane00()) : nullptr)
            page->SetCurrentTime(ms);
    }
    // A null block is passed on as well, so the page view hears when there is no target any more.
    void SetEditTarget(KelBlock* block) override
    {
        CMainFrame* frame = Frame();
        if (KelPageEditViewAtTime* page = frame ? KelGetPageView(frame->GetPane00()) : nullptr)
            page->SetTargetBlock(block);
    }
    void ShowPlayTime(std::int64_t ms) override
    {
        if (CMainFrame* frame = Frame(); frame && frame->GetPlayBarTimeDisplay())
            frame->GetPlayBarTimeDisplay()->SetTime(ms);
    }
    // Without a player the answer is 0, the same value CanCloseNow uses when it has no driver.
    int GetPlayState() const override
    {
        const KelTransportDriver* transport = Transport();
        return transport ? transport->GetPlayState() : 0;
    }
    std::int64_t GetPlayPosition() const override
    {
        const KelTransportDriver* transport = Transport();
        return transport ? transport->GetPosition() : 0;
    }
    // A seek from the ruler, as the frame's own moves seek: on the current document, then the marker.
    void SeekPlayer(std::int64_t ms) override
    {
        CMainFrame* frame = Frame();
        KelTransportDriver* transport = Transport();
        // A seek asked for while the driver is busy is dropped, not kept for later; the frame's
        // Move does the same.
        if (!frame || !transport || transport->IsBusy())
            return;
        transport->SetDataRoot(frame->GetDataRoot());
        transport->SeekTo(ms, 1);
    }
    void ShowEventStatus(KelEvent* event) override
    {
        if (CMainFrame* frame = Frame())
            KelShowFrameEventStatus(*frame, event);
    }
    // Null clears the display. Otherwise the block's ANSI name is converted to UTF-8 and passed on
    // with its start and length. The status is a local, so its address is good only during the
    // call.
    void ShowItemStatus(KelBlock* block) override
    {
        CMainFrame* frame = Frame();
        if (!frame)
            return;
        if (!block) {
            frame->ShowItemStatus(nullptr);
            return;
        }
        KelBlockStatus status;
        status.name = KelAnsiToUtf8(block->GetName());
        status.start = block->GetStartTime();
        status.length = block->GetLength();
        frame->ShowItemStatus(&status);
    }
    void ShowContentsStatus() override
    {
        if (CMainFrame* frame = Frame())
            frame->ShowContentsStatus();
    }
    void RefreshFileInfoDlg() override
    {
        if (CMainFrame* frame = Frame())
            frame->RefreshFileInfoDlg();
    }
    // The refresh is posted instead of being run inside the view's call.
    void RefreshAllBars() override
    {
        if (CMainFrame* frame = Frame())
            frame->PostRefreshBars();
    }
    void InvalidatePlayerContent() override
    {
        if (KelTransportDriver* transport = Transport())
            transport->InvalidateContent();
    }
    void ResetPlayer() override
    {
        // The transport stops and forgets the content; it has no call of its own to free it yet.
        if (KelTransportDriver* transport = Transport()) {
            transport->Stop();
            transport->InvalidateContent();
        }
    }

    bool GetDragModeMoveInfo() const override
    {
        CMainFrame* frame = Frame();
        return frame && frame->GetDragModeMoveInfo();
    }
    void SetDragModeMoveInfo(bool on) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetDragModeMoveInfo(on);
    }
    // False, when there is no frame, tells the view that data was not filled in. The other reads
    // fall back to the given default or an empty string, and writes without a frame are dropped.
    bool ReadSettingBytes(const std::string& section, const std::string& key, void* data,
                          std::size_t size) const override
    {
        CMainFrame* frame = Frame();
        return frame && frame->GetSettings().ReadIniStruct(section, key, data, size);
    }
    int ReadSettingInt(const std::string& section, const std::string& key, int def) const override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->GetSettings().ReadIniInt(section, key, def) : def;
    }
    std::string ReadSettingString(const std::string& section, const std::string& key) const override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->GetSettings().ReadIniString(section, key, "") : std::string();
    }
    void WriteSettingBytes(const std::string& section, const std::string& key, const void* data,
                           std::size_t size) override
    {
        if (CMainFrame* frame = Frame())
            frame->GetSettings().WriteIniStruct(section, key, data, size);
    }
    void WriteSettingInt(const std::string& section, const std::string& key, int value) override
    {
        if (CMainFrame* frame = Frame())
            frame->GetSettings().WriteIniInt(section, key, value);
    }
    void WriteSettingString(const std::string& section, const std::string& key,
                            const std::string& value) override
    {
        if (CMainFrame* frame = Frame())
            frame->GetSettings().WriteIniString(section, key, value);
    }

private:
    // The frame is looked up on each call and not stored. The result is null when the slot's top
    // window is not a CMainFrame, which is why the callers test it.
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(wxGetTopLevelParent(m_slot)); }
    KelTransportDriver* Transport() const
    {
        CMainFrame* frame = Frame();
        return frame ? frame->GetTransport() : nullptr;
    }

    wxWindow* m_slot;
    // Not owned. Whoever sets it must clear it before the chart goes away.
    KelGraphicsViewNeighbours* m_chart = nullptr;
};

using KelGraphicsDocLink = KelPaneDocLink<KelGraphicsSlot>;

// The pane's window, holding the view, the link to the document and the neighbours object. The
// base class carries the time scale, which the frame changes; the slot copies it into the view.
class KelGraphicsSlot : public KelPanePlaceholder {
public:
    KelGraphicsSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
        : KelPanePlaceholder(parent, id, "KelGraphicsTrackView", kKindNone, size)
    {
        m_view = new KelGraphicsTrackView(this, wxID_ANY);
        // The neighbours are set before the first update, so the view can reach them from then on.
        // The member is already built at this point and needs only the slot's address.
        m_view->SetNeighbours(&m_neighbours);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
        // The view starts without a document; the first idle event that finds a current one
        // supplies its root.
        m_view->InitialUpdate(nullptr);
        Bind(wxEVT_IDLE, &KelGraphicsSlot::OnIdle, this);
    }
    ~KelGraphicsSlot() override
    {
        // The view, a child, outlives the members: it must not reach the frame through them.
        m_view->SetNeighbours(nullptr);
        // The slot deletes its link itself, after detaching it. A link reported through LinkGone
        // has been forgotten by then and is not deleted here.
        if (m_link) {
            m_link->Detach();
            delete m_link;
        }
    }

    // The frame changes zoom and time mode on the slot's time scale and then repaints the slot.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        SyncScale();
        KelPanePlaceholder::Refresh(eraseBackground, rect);
    }

    KelGraphicsTrackView* GetView() const { return m_view; }
    void SetChartNeighbours(KelGraphicsViewNeighbours* chart) { m_neighbours.SetChart(chart); }
    void Hint(const KelViewHint* hint) { m_view->HandleHint(hint); }

    // A drop lands at the time and in the block under the point.
    KelPaneDrop AnswerDrop(const wxPoint& screenPoint) const override
    {
        KelPaneDrop drop;
        if (m_document) {
            const wxPoint client = m_view->ScreenToClient(screenPoint);
            drop.time = m_view->GetDropTime(client);
            drop.block = drop.time != -1 ? m_view->GetDropBlock(client) : nullptr;
        }
        return drop;
    }
    void ShowDropTime(std::int64_t time) override
    {
        m_view->SetCursorTime(time);
        m_view->Refresh();
        // Update paints at once, so the cursor follows the mouse during the drag and does not wait
        // for the next paint event.
        m_view->Update();
    }

    // A call from a link other than the present one is ignored, so an old link cannot clear a
    // newer document. Setting m_document to null makes OnIdle treat the next document as new, even
    // if it has the same address.
    void LinkGone(KelGraphicsDocLink* link)
    {
        if (link != m_link)
            return;
        m_link = nullptr;
        m_document = nullptr;
        m_view->InitialUpdate(nullptr);
    }

private:
    // Mode and zoom are set only where they differ from the view's, so an ordinary repaint of the
    // slot does not set them again.
    void SyncScale()
    {
        const KelTimeScale& scale = GetTimeScale();
        if (scale.GetTimeMode() != m_view->GetTimeMode())
            m_view->SetTimeMode(scale.GetTimeMode());
        if (scale.GetZoom() != m_view->GetZoom())
            m_view->SetZoom(scale.GetZoom());
    }

    // A new or opened document becomes the current one; the view follows it.
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        auto* document = manager ? dynamic_cast<KelDocument*>(manager->GetCurrentDocument()) : nullptr;
        if (document == m_document)
            return;
        if (m_link) {
            m_link->Detach();
            delete m_link;
            m_link = nullptr;
        }
        m_document = document;
        if (document) {
            m_link = new KelGraphicsDocLink(this);
            m_link->SetDocument(document);
        }
        // After the update: the time-signature display needs the document's tempo map.
        m_view->InitialUpdate(document ? &document->GetDataRoot() : nullptr);
        // Run again after the update, so the view of a new document has the slot's present zoom
        // and time mode.
        SyncScale();
    }

    // Held by value, so the view's pointer to it ends with the slot; the destructor clears that
    // pointer first.
    KelFrameNeighbours m_neighbours{this};
    KelGraphicsTrackView* m_view = nullptr;
    KelGraphicsDocLink* m_link = nullptr;
    // Not owned. It serves for the comparison in OnIdle and as the sign in AnswerDrop that drops
    // can be taken.
    KelDocument* m_document = nullptr;
};

} // namespace

// The parent window owns the slot, as with any wxWidgets child, so the caller must not delete it.
KelPanePlaceholder* KelCreateGraphicsTrackSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    return new KelGraphicsSlot(parent, id, size);
}

// Null for a null pointer and for a pane that is some other kind of window, so callers can pass
// any pane of the frame and test the result.
KelGraphicsTrackView* KelGetGraphicsTrackView(wxWindow* slot)
{
    auto* graphics = dynamic_cast<KelGraphicsSlot*>(slot);
    return graphics ? graphics->GetView() : nullptr;
}

// Passing null for the chart cuts the connection. A window that is not a graphics slot is left
// alone.
void KelSetGraphicsChartNeighbours(wxWindow* slot, KelGraphicsViewNeighbours* chart)
{
    if (auto* graphics = dynamic_cast<KelGraphicsSlot*>(slot))
        graphics->SetChartNeighbours(chart);
}

// Defined here with the slot because it needs the view's full type to convert it to a command
// target. The result is null while the pane holds no graphics slot.
KelViewCommandTarget* CMainFrame::GetGraphicsViewTarget() const
{
    return KelGetGraphicsTrackView(GetPane01());
}
