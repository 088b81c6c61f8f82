#include "core/KelUndoScope.h"

#include "core/KelEditHistory.h"
#include "resources/strings/KelMessages.h"

#include <new>

KelUndoScope::KelUndoScope(KelEditHistory& history, std::uint32_t messageId) : m_history(history)
{
    if (m_history.IsGroupOpen()) {
        m_joined = true;
        return;
    }
    if (!m_history.BeginGroup(kKelUndoStack)) {
        // Whatever was half opened is closed, so no later change records into a step that never ran.
        m_history.EndGroup();
        if (messageId != 0) {
            KelMessageBoxId(messageId, KelMsgIcon::Error);
        }
        throw std::bad_alloc();
    }
    m_history.Clear(kKelRedoStack);
}

KelUndoScope::~KelUndoScope()
{
    if (m_joined) {
        return;
    }
    const KelChangeGroup* group = m_history.GetOpenGroup();
    const bool recorded = group && !group->empty();
    m_history.EndGroup();
    if (recorded) {
        m_history.OnStepRecorded();
    }
}
