#pragma once
// The scope of one change to an object: for its life the object carries the owner link of its source
// (the container or the data root that changes it) and, in the second form, the program-wide current
// context is a given code. Both are given back at the end. With a null target or source the guard does
// nothing. An operation that deletes the target before the guard ends calls Restore first.

#include "core/KelOwnerLink.h"

class KelAccessGuard {
public:
    KelAccessGuard(KelOwnerLink* target, const KelOwnerLink* source);
    KelAccessGuard(KelOwnerLink* target, const KelOwnerLink* source, std::uint32_t context);
    ~KelAccessGuard();
    KelAccessGuard(const KelAccessGuard&) = delete;
    KelAccessGuard& operator=(const KelAccessGuard&) = delete;

    // Gives both saved values back now and forgets the target.
    void Restore();
    // Sets the current context while the guard holds its target and answers the context it replaced;
    // a guard without a target changes nothing and answers 0. The end still gives back the context of
    // before the guard.
    std::uint32_t SetCurrentContext(std::uint32_t context);

private:
    KelOwnerLink* m_target = nullptr;
    KelLinkValue m_savedLink = 0;
    std::uint32_t m_savedContext = 0;
};
