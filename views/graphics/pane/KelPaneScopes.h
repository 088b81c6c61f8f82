#pragma once
// Scopes of the pane's commands: an object's busy count raised for as long as a dialog or an edit runs,
// and the view's frame owning the message boxes shown meanwhile; both undone on every way out.

#include "core/KelDataObject.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

class KelBusyHold {
public:
    explicit KelBusyHold(KelDataObject* object) : m_object(object)
    {
        if (m_object)
            m_object->AddBusy();
    }
    ~KelBusyHold()
    {
        if (m_object)
            m_object->ReleaseBusy();
    }
    KelBusyHold(const KelBusyHold&) = delete;
    KelBusyHold& operator=(const KelBusyHold&) = delete;

private:
    KelDataObject* m_object;
};

class KelMessageOwnerScope {
public:
    explicit KelMessageOwnerScope(KelGraphicsPaneHost* host) : m_host(host)
    {
        if (m_host)
            m_host->SetMessageOwner(true);
    }
    ~KelMessageOwnerScope()
    {
        if (m_host)
            m_host->SetMessageOwner(false);
    }
    KelMessageOwnerScope(const KelMessageOwnerScope&) = delete;
    KelMessageOwnerScope& operator=(const KelMessageOwnerScope&) = delete;

private:
    KelGraphicsPaneHost* m_host;
};
