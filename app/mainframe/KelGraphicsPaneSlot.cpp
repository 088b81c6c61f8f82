#include "app/mainframe/KelGraphicsPaneSlot.h"

#include "app/document/KelDocument.h"
#include "app/document/KelViewHintObject.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <wx/docview.h>
#include <wx/sizer.h>

namespace {

class KelGraphicsSlot;

// The view's place among the document's views; the document deletes it when it closes.
class KelGraphicsDocLink : public wxView {
public:
    explicit KelGraphicsDocLink(KelGraphicsSlot* slot) : m_slot(slot) {}
    ~KelGraphicsDocLink() override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool) override { return true; }
    void Detach() { m_slot = nullptr; }

private:
    KelGraphicsSlot* m_slot;
};

class KelGraphicsSlot : public KelPanePlaceholder {
public:
    KelGraphicsSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
        : KelPanePlaceholder(parent, id, "KelGraphicsTrackView", kKindNone, size)
    {
        m_view = new KelGraphicsTrackView(this, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
        m_view->InitialUpdate(nullptr);
        Bind(wxEVT_IDLE, &KelGraphicsSlot::OnIdle, this);
    }
    ~KelGraphicsSlot() override
    {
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

    // A drop lands at the view's current time; the block under the point is not looked up yet.
    KelPaneDrop AnswerDrop(const wxPoint&) const override
    {
        KelPaneDrop drop;
        if (m_document) {
            drop.time = m_view->GetCurrentTime();
        }
        return drop;
    }
    void ShowDropTime(std::int64_t time) override
    {
        m_view->SetCursorTime(time);
        m_view->Refresh();
        m_view->Update();
    }

    void LinkGone(KelGraphicsDocLink* link)
    {
        if (link != m_link)
            return;
        m_link = nullptr;
        m_document = nullptr;
        m_view->InitialUpdate(nullptr);
    }

private:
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
        SyncScale();
        m_view->InitialUpdate(document ? &document->GetDataRoot() : nullptr);
    }

    KelGraphicsTrackView* m_view = nullptr;
    KelGraphicsDocLink* m_link = nullptr;
    KelDocument* m_document = nullptr;
};

KelGraphicsDocLink::~KelGraphicsDocLink()
{
    if (m_slot)
        m_slot->LinkGone(this);
}

void KelGraphicsDocLink::OnUpdate(wxView*, wxObject* hint)
{
    if (m_slot)
        m_slot->GetView()->HandleHint(KelGetViewHint(hint));
}

} // namespace

KelPanePlaceholder* KelCreateGraphicsTrackSlot(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    return new KelGraphicsSlot(parent, id, size);
}

KelGraphicsTrackView* KelGetGraphicsTrackView(wxWindow* slot)
{
    auto* graphics = dynamic_cast<KelGraphicsSlot*>(slot);
    return graphics ? graphics->GetView() : nullptr;
}
