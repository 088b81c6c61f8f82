#pragma once
// The scope of one undoable user step: opens a change group on the undo stack and empties the redo
// stack; its end closes the group, which is dropped when the step recorded nothing. When the group
// cannot be opened it shows the message its caller names and throws std::bad_alloc, so the step never
// runs unrecorded.

#include <cstdint>

class KelEditHistory;

class KelUndoScope {
public:
    KelUndoScope(KelEditHistory& history, std::uint32_t messageId);
    ~KelUndoScope();
    KelUndoScope(const KelUndoScope&) = delete;
    KelUndoScope& operator=(const KelUndoScope&) = delete;

private:
    KelEditHistory& m_history;
};
