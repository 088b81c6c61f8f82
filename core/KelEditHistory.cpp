/*
 * Records the changes of a step into an open group and keeps finished groups on an undo and a redo
 * stack. BeginGroup picks the stack, the add methods append to its open group, and EndGroup moves
 * that group to the closed ones. The current stack number ties these calls together, so a record
 * added outside such a pair is refused. Removal works on closed groups only and frees records from
 * the newest back.
 */
#include "core/KelEditHistory.h"

#include <new>

KelEditHistory::~KelEditHistory()
{
    Clear(0);
}

KelEditHistory::Stack* KelEditHistory::GetStack(int stack)
{
    // Any other number gives null, which is how a current stack of 0 means that nothing is being
    // recorded.
    return stack == kKelUndoStack ? &m_undo : stack == kKelRedoStack ? &m_redo : nullptr;
}

const KelEditHistory::Stack* KelEditHistory::GetStack(int stack) const
{
    return stack == kKelUndoStack ? &m_undo : stack == kKelRedoStack ? &m_redo : nullptr;
}

void KelEditHistory::CloseOpenGroup(Stack& stack)
{
    // An empty group is dropped here, so a step that changed nothing leaves no entry to undo.
    if (stack.open && !stack.open->empty()) {
        stack.groups.push_back(std::move(stack.open));
    }
    stack.open.reset();
}

bool KelEditHistory::BeginGroup(int stack)
{
    // Set before the check: after a bad number the add methods refuse records instead of adding
    // them to the stack used before.
    m_currentStack = stack;
    Stack* target = GetStack(stack);
    if (!target) {
        return false;
    }
    try {
        CloseOpenGroup(*target);
        // Room for the new group is made now, so that closing it later need not allocate and
        // cannot lose the step.
        target->groups.reserve(target->groups.size() + 1);
        target->open = std::make_unique<KelChangeGroup>();
        target->open->reserve(10);
    } catch (const std::bad_alloc&) {
        target->open.reset();
        return false;
    }
    return true;
}

bool KelEditHistory::Append(std::unique_ptr<KelChangeRecord> record)
{
    Stack* target = GetStack(m_currentStack);
    if (!target || !target->open) {
        // The caller still owns the saved object: keep the record from freeing it.
        record->ReleaseSaved();
        return false;
    }
    try {
        // If the vector cannot grow, push_back leaves `record` unmoved, so the handler can still
        // detach the saved object before the record dies.
        target->open->push_back(std::move(record));
    } catch (...) {
        // The record was not stored; the caller frees its copy.
        if (record) {
            record->ReleaseSaved();
        }
        throw;
    }
    return true;
}

bool KelEditHistory::AddRecord(std::uint32_t code, KelDataObject* object, KelDataObject* previous,
                               KelTrack* container, KelDataObject* saved)
{
    // Checked before the record is built, so a refusal never puts `saved` into a record's hands.
    if (!IsGroupOpen()) {
        return false;
    }
    return Append(std::make_unique<KelChangeRecord>(code, object, previous, container, saved));
}

bool KelEditHistory::AddColorRecord(std::uint32_t previousColor, KelTrack* container)
{
    if (!IsGroupOpen()) {
        return false;
    }
    return Append(std::make_unique<KelChangeRecord>(kKelChangeTrackColor, previousColor, container));
}

void KelEditHistory::EndGroup()
{
    if (Stack* target = GetStack(m_currentStack)) {
        CloseOpenGroup(*target);
    }
    m_currentStack = 0;
}

bool KelEditHistory::IsGroupOpen() const
{
    const Stack* target = GetStack(m_currentStack);
    return target && target->open;
}

bool KelEditHistory::HasGroups(int stack) const
{
    const Stack* target = GetStack(stack);
    return target && !target->groups.empty();
}

bool KelEditHistory::IsRecorded(std::uint32_t code, const KelDataObject* object) const
{
    // Looks only at the group being recorded, and compares objects by address.
    const KelChangeGroup* group = GetOpenGroup();
    if (!group) {
        return false;
    }
    for (const auto& record : *group) {
        if (record->GetCode() == code && record->GetObject() == object) {
            return true;
        }
    }
    return false;
}

void KelEditHistory::DropLastGroup(int stack)
{
    RemoveNewestGroup(stack);
}

void KelEditHistory::Clear(int stack)
{
    // Newest first: a later record may name an object that an older one keeps alive.
    auto clear = [](Stack& target) {
        while (!target.groups.empty()) {
            KelChangeGroup& group = *target.groups.back();
            // Popped one by one because the standard does not fix the order in which a vector
            // destroys its elements.
            while (!group.empty()) {
                group.pop_back();
            }
            target.groups.pop_back();
        }
    };
    if (stack == 0 || stack == kKelUndoStack) {
        clear(m_undo);
    }
    if (stack == 0 || stack == kKelRedoStack) {
        clear(m_redo);
    }
}

std::size_t KelEditHistory::GetGroupCount(int stack) const
{
    const Stack* target = GetStack(stack);
    return target ? target->groups.size() : 0;
}

KelChangeGroup* KelEditHistory::GetNewestGroup(int stack)
{
    Stack* target = GetStack(stack);
    // Groups are held by pointer, so the result stays valid while the stack grows, until this
    // group is removed.
    return target && !target->groups.empty() ? target->groups.back().get() : nullptr;
}

const KelChangeGroup* KelEditHistory::GetOpenGroup() const
{
    const Stack* target = GetStack(m_currentStack);
    return target ? target->open.get() : nullptr;
}

void KelEditHistory::RemoveNewestGroup(int stack)
{
    Stack* target = GetStack(stack);
    if (target && !target->groups.empty()) {
        KelChangeGroup& group = *target->groups.back();
        // Same order as in Clear, last record first; an unknown or empty stack is left alone.
        while (!group.empty()) {
            group.pop_back();
        }
        target->groups.pop_back();
    }
}
