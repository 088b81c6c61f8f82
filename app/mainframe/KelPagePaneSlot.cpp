/*
 * Ties the page to the main window and to the current document. KelPageSlot holds the page and
 * answers its questions by looking up the frame each time; KelPageDocView is a small wxView that
 * stands for the page in the document's view list. An idle handler notices a change of document,
 * drops the old link and makes a new one. Hints and menu events then run from the link through the
 * slot to the page. Either side may go first: the slot detaches the link, or the link reports its
 * end through LinkGone.
 */
#include "app/mainframe/KelPagePaneSlot.h"

#include "app/document/KelDocument.h"
#include "app/document/KelViewHintObject.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelFrameEventStatus.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelMainSplitter.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "editors/page/KelPageViewHost.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/sound/KelTrackChartInfoView.h"

#include <wx/docview.h>
#include <wx/sizer.h>

namespace {

class KelPageSlot;

// A window counts as inside itself. Null for either argument gives false, so focus that goes to no
// known window doesn't count as going to a pane.
bool IsInside(const wxWindow* window, const wxWindow* pane)
{
    for (const wxWindow* w = window; w && pane; w = w->GetParent()) {
        if (w == pane) {
            return true;
        }
    }
    return false;
}

// The page's place among the document's views. While the page is the active pane the document manager
// hands it the menu and update events first, and it passes them to the page.
class KelPageDocView : public wxView {
public:
    explicit KelPageDocView(KelPageSlot* slot) : m_slot(slot) {}
    ~KelPageDocView() override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override;
    bool OnClose(bool) override { return true; }
    // Cuts the way back to the slot: the destructor then no longer calls LinkGone, and later hints
    // and events don't reach the page.
    void Detach() { m_slot = nullptr; }

protected:
    bool TryBefore(wxEvent& event) override;

private:
    KelPageSlot* m_slot;
};

class KelPageSlot : public KelPanePlaceholder, public KelPageViewHost {
public:
    KelPageSlot(wxWindow* parent, wxWindowID id, const wxSize& size, KelAppSettings* settings)
        : KelPanePlaceholder(parent, id, "KelPageEditViewAtTime", kKindNone, size), m_settings(settings)
    {
        m_view = new KelPageEditViewAtTime(this, wxID_ANY, this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
        m_view->OnInitialUpdate();
        m_view->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            Activate(true, nullptr);
        });
        m_view->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            // Menus, bars and dialogs take the focus for a moment; another pane takes over the view.
            if (IsOtherPane(e.GetWindow())) {
                Activate(false, e.GetWindow());
            }
        });
        Bind(wxEVT_IDLE, &KelPageSlot::OnIdle, this);
    }
    // The page is a child window, destroyed by the window base class after the host part of this
    // object has gone, so it must forget its host here.
    ~KelPageSlot() override
    {
        m_view->SetHost(nullptr);
        DetachLink();
    }

    KelPageEditViewAtTime* GetView() const { return m_view; }
    int GetMagnification() const override { return m_view->GetMagnification(); }
    // Magnifications count from 1, so 3 runs the command kZoomFirstCommand + 2.
    void SetMagnification(int magnification) override
    {
        m_view->RunZoomCommand(KelPageView::kZoomFirstCommand + magnification - 1);
    }
    void Hint(const KelViewHint* hint) { m_view->HandleHint(hint); }
    bool IsActive() const { return m_view->IsActiveView(); }
    bool Forward(wxEvent& event)
    {
        const wxEventType type = event.GetEventType();
        if (!IsActive() || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI)) {
            return false;
        }
        // ProcessEventLocally keeps an unhandled event from climbing to the parents, which could
        // bring it back to the document manager and here again.
        return m_view->GetEventHandler()->ProcessEventLocally(event);
    }
    // Reached when the link is deleted from outside the slot, as a closing document does with its
    // views. Clearing m_document matters too: OnIdle compares addresses, and a new document may
    // get the address of the old one.
    void LinkGone(KelPageDocView* link)
    {
        if (link != m_link) {
            return;
        }
        m_link = nullptr;
        m_document = nullptr;
        m_view->SetDataRoot(nullptr);
    }

    // ---- what the page asks of the main window ----
    KelAppSettings* GetSettings() const override { return m_settings; }
    wxMenuBar* GetMenuBar() const override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->GetMenuBar() : nullptr;
    }
    void RefreshMainBars() override
    {
        if (CMainFrame* frame = Frame()) {
            frame->PostRefreshBars();
        }
    }
    void ShowEventStatus(KelEvent* event) override
    {
        if (CMainFrame* frame = Frame()) {
            KelShowFrameEventStatus(*frame, event);
        }
    }
    bool GetDragModeMoveInfo() const override
    {
        CMainFrame* frame = Frame();
        return frame && frame->GetDragModeMoveInfo();
    }
    bool SetDragModeMoveInfo(bool on) override
    {
        CMainFrame* frame = Frame();
        return frame && frame->SetDragModeMoveInfo(on);
    }
    void SetOdGuidelineState(bool on) override
    {
        if (CMainFrame* frame = Frame()) {
            frame->SetOdGuidelineState(on);
        }
    }
    void SetSplitterSize(int width, int height) override
    {
        CMainFrame* frame = Frame();
        if (KelMainSplitter* splitter = frame ? frame->GetSplitter() : nullptr) {
            splitter->SetColumnSash(width);
            splitter->SetSashPosition(height);
        }
    }
    bool HasGraphicsView() const override { return GraphicsView() != nullptr; }
    // Gives 0 without a view, which is also a valid time; HasGraphicsView tells the two cases
    // apart.
    std::int64_t GetGraphicsViewTime() const override
    {
        const KelGraphicsTrackView* view = GraphicsView();
        return view ? view->GetCurrentTime() : 0;
    }
    void DeselectSoundTracks() override
    {
        CMainFrame* frame = Frame();
        if (KelTrackChartInfoView* info = frame ? KelGetTrackChartInfoView(frame->GetPane10()) : nullptr) {
            info->SelectTrack(nullptr);
        }
    }
    bool IsLowerPane(const wxWindow* window) const override
    {
        CMainFrame* frame = Frame();
        return frame && (IsInside(window, frame->GetPane10()) || IsInside(window, frame->GetPane11()));
    }
    bool IsFrameActive() const override
    {
        CMainFrame* frame = Frame();
        return frame && frame->IsActive();
    }

private:
    // Looked up on every call, and null when the top-level window isn't a CMainFrame, so each
    // caller tests it.
    CMainFrame* Frame() const
    {
        return dynamic_cast<CMainFrame*>(wxGetTopLevelParent(const_cast<KelPageSlot*>(this)));
    }
    const KelGraphicsTrackView* GraphicsView() const
    {
        CMainFrame* frame = Frame();
        return frame ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
    }
    bool IsOtherPane(const wxWindow* window) const
    {
        CMainFrame* frame = Frame();
        return frame && (IsInside(window, frame->GetPane01()) || IsLowerPane(window));
    }
    // The early return keeps a repeated focus event from activating the page twice. The link
    // follows the page's state so that the document manager takes it as the current view and hands
    // it the commands.
    void Activate(bool on, wxWindow* other)
    {
        if (on == m_view->IsActiveView()) {
            return;
        }
        m_view->OnActivate(on, other);
        if (m_link && m_link->GetDocument()) {
            m_link->Activate(on);
        }
    }
    void DetachLink()
    {
        if (m_link) {
            // Detach has to come before the delete: otherwise the destructor would call LinkGone,
            // which clears m_document and the page's data root in the middle of a change.
            m_link->Detach();
            delete m_link;
            m_link = nullptr;
        }
    }

    // A new or opened document becomes the current one; the page follows it from time 0.
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        auto* document = manager ? dynamic_cast<KelDocument*>(manager->GetCurrentDocument()) : nullptr;
        // This runs on every idle event, so an unchanged document must cost next to nothing. When
        // the current document goes away or isn't a KelDocument, the steps below drop the link and
        // leave the page with a null data root.
        if (document == m_document) {
            return;
        }
        DetachLink();
        m_document = document;
        m_view->SetDataRoot(document ? &document->GetDataRoot() : nullptr);
        if (document) {
            m_link = new KelPageDocView(this);
            m_link->SetDocument(document);
            m_view->SetCurrentTime(0);
            m_view->SelectFirstOfBlock();
            // Activate does nothing for a page that is already active, so the new link has to be
            // activated here, or commands would miss the page until the focus next changed panes.
            if (m_view->IsActiveView()) {
                m_link->Activate(true);
            }
        }
    }

    KelAppSettings* m_settings;
    KelPageEditViewAtTime* m_view = nullptr;
    KelPageDocView* m_link = nullptr;
    KelDocument* m_document = nullptr;
};

KelPageDocView::~KelPageDocView()
{
    if (m_slot) {
        m_slot->LinkGone(this);
    }
}

void KelPageDocView::OnUpdate(wxView*, wxObject* hint)
{
    if (m_slot) {
        m_slot->Hint(KelGetViewHint(hint));
    }
}

bool KelPageDocView::TryBefore(wxEvent& event)
{
    return (m_slot && m_slot->Forward(event)) || wxView::TryBefore(event);
}

} // namespace

KelPanePlaceholder* KelCreatePageSlot(wxWindow* parent, wxWindowID id, const wxSize& size,
                                      KelAppSettings* settings)
{
    return new KelPageSlot(parent, id, size, settings);
}

// Null or a window of another class fails the cast and gives null, so any pane window can be
// passed in.
KelPageEditViewAtTime* KelGetPageView(wxWindow* slot)
{
    auto* page = dynamic_cast<KelPageSlot*>(slot);
    return page ? page->GetView() : nullptr;
}
