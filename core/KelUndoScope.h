#pragma once
// The scope of one undoable user step: opens a change group on the undo stack and empties the redo
// stack; its end closes the group, which is dropped when the step recorded nothing, and marks the
// document modified when it kept one. When the group cannot be opened it shows the message its caller
// names and throws std::bad_alloc, so the step never runs unrecorded.
//
// A scope opened while a group is open (a step that calls another, or a change made while Undo or Redo
// replays) joins that group: whatever the nesting, one user step is one group.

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
    bool m_joined = false;
};
