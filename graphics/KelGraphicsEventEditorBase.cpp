/*
 * Keeps the editor's target and passes the end of editing to an optional hook at most once.
 */
#include "graphics/KelGraphicsEventEditorBase.h"

#include "graphics/KelBlock.h"

KelGraphicsEventEditorBase::~KelGraphicsEventEditorBase()
{
    FlushHook();
}

void KelGraphicsEventEditorBase::SetTarget(KelDataObject* target, KelEditorHook* hook)
{
    m_target = target;
    m_hook = hook;
}

int KelGraphicsEventEditorBase::FlushHook()
{
    KelEditorHook* hook = m_hook;
    // Cleared before the call, so a nested flush or the destructor finds no hook and cannot call
    // it again.
    m_hook = nullptr;
    return hook ? hook->ForgetEditor() : 0;
}
