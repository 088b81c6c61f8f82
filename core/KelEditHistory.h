#pragma once
// The two stacks of change groups behind Undo (stack 1) and Redo (stack 2). A group is the list of
// change records of one step in the order they were added; each stack keeps its groups oldest first and
// has at most one open group, which the current stack's recording goes into.

#include "core/KelChangeRecord.h"
#include "core/KelDataObject.h"

#include <memory>
#include <vector>

using KelChangeGroup = std::vector<std::unique_ptr<KelChangeRecord>>;

constexpr int kKelUndoStack = 1;
constexpr int kKelRedoStack = 2;

class KelEditHistory : public KelDataObject {
public:
    KelEditHistory() = default;
    ~KelEditHistory() override;

    // Makes `stack` current (whatever it is) and opens a new group in it, closing an open one first.
    // False for a stack other than 1 and 2 or when the group cannot be allocated.
    virtual bool BeginGroup(int stack);
    // Appends to the open group of the current stack; false when none is open, and the caller keeps
    // (and frees) `saved`. When it answers true the record owns `saved` as its kind says.
    virtual bool AddRecord(std::uint32_t code, KelDataObject* object, KelDataObject* previous,
                           KelTrack* container, KelDataObject* saved);
    virtual bool AddColorRecord(std::uint32_t previousColor, KelTrack* container);
    // Closes the open group of the current stack (kept only when it holds records); no stack is current.
    virtual void EndGroup();
    virtual bool IsGroupOpen() const;
    virtual bool HasGroups(int stack) const;
    virtual bool IsRecorded(std::uint32_t code, const KelDataObject* object) const;
    virtual void DropLastGroup(int stack);
    // Frees every group of stack 1, of stack 2, or of both for 0.
    virtual void Clear(int stack);
    // A user step has ended and kept its group: the owner of the history marks its document modified.
    virtual void OnStepRecorded() {}

    int GetCurrentStack() const { return m_currentStack; }
    std::size_t GetGroupCount(int stack) const;
    // The newest closed group of a stack, null when it has none.
    KelChangeGroup* GetNewestGroup(int stack);
    const KelChangeGroup* GetOpenGroup() const;

protected:
    void RemoveNewestGroup(int stack);

private:
    struct Stack {
        std::vector<std::unique_ptr<KelChangeGroup>> groups;
        std::unique_ptr<KelChangeGroup> open;
    };
    Stack* GetStack(int stack);
    const Stack* GetStack(int stack) const;
    static void CloseOpenGroup(Stack& stack);
    bool Append(std::unique_ptr<KelChangeRecord> record);

    int m_currentStack = 0;
    Stack m_undo;
    Stack m_redo;
};
