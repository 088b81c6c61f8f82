#pragma once
// What the pane asks of the view that owns it: the status panes of the main frame, the page edit view's
// edit target and repaints. The view implements it; tests record the calls.

#include "core/KelOwnerLink.h"

class KelBlock;
class KelEvent;

class KelGraphicsPaneHost : public KelOwnerLink {
public:
    // Null shows the pane's "Not selected" text.
    virtual void ShowEventStatus(KelEvent* /*event*/) {}
    virtual void ShowBlockStatus(KelBlock* /*block*/) {}
    virtual void SetEditTarget(KelBlock* /*block*/) {}
    // Pane coordinates; the view converts to its client area.
    virtual void InvalidatePaneRect(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, bool /*now*/) {}
    virtual void ReleasePress() {}
};
