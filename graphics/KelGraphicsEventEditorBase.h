#pragma once
// The small base of the graphics event editor: the container its operations act on (a block or a
// graphics track) and an optional hook, told exactly once when the editing ends, by FlushHook or by
// the destructor. The block edit frame arms it with the block's editor interface, so that the block
// forgets the frame exactly once.

#include "core/KelOwnerLink.h"

class KelDataObject;
class KelEditorHook;

class KelGraphicsEventEditorBase : public KelOwnerLink {
public:
    KelGraphicsEventEditorBase() = default;
    KelGraphicsEventEditorBase(const KelGraphicsEventEditorBase&) = delete;
    KelGraphicsEventEditorBase& operator=(const KelGraphicsEventEditorBase&) = delete;
    // Calls the hook when it is still set.
    ~KelGraphicsEventEditorBase() override;

    // A hook set before is replaced without being called.
    void SetTarget(KelDataObject* target, KelEditorHook* hook);
    // Calls the hook once and forgets it; answers its result, 0 when there is none.
    int FlushHook();

    KelDataObject* GetTarget() const { return m_target; }

private:
    KelDataObject* m_target = nullptr;
    KelEditorHook* m_hook = nullptr;
};
