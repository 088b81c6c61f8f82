#include "core/KelUndoScope.h"

#include "core/KelEditHistory.h"
#include "resources/strings/KelMessages.h"

#include <new>

KelUndoScope::KelUndoScope(KelEditHistory& history, std::uint32_t messageId) : m_history(history)
{
    if (!m_history.BeginGroup(kKelUndoStack)) {
        if (messageId != 0) {
            KelMessageBoxId(messageId, KelMsgIcon::Error);
        }
        throw std::bad_alloc();
    }
    m_history.Clear(kKelRedoStack);
}

KelUndoScope::~KelUndoScope()
{
    m_history.EndGroup();
}
