#pragma once
// A pane slot's place among the current document's views: the document deletes it when it closes (the
// slot hears of it through LinkGone) and hands it every hint (the slot's Hint). A slot that goes first
// detaches it. A slot with a Forward takes the menu and update events first while its link is the
// document manager's current view.

#include "app/document/KelViewHintObject.h"

#include <wx/docview.h>

template <class Slot> class KelPaneDocLink : public wxView {
public:
    explicit KelPaneDocLink(Slot* slot) : m_slot(slot) {}
    ~KelPaneDocLink() override
    {
        if (m_slot)
            m_slot->LinkGone(this);
    }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        if (m_slot)
            m_slot->Hint(KelGetViewHint(hint));
    }
    bool OnClose(bool) override { return true; }
    void Detach() { m_slot = nullptr; }

protected:
    bool TryBefore(wxEvent& event) override
    {
        if constexpr (requires(Slot& slot, wxEvent& e) { slot.Forward(e); }) {
            if (m_slot && m_slot->Forward(event)) {
                return true;
            }
        }
        return wxView::TryBefore(event);
    }

private:
    Slot* m_slot;
};
