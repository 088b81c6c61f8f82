#pragma once
// How the block edits meet the program's own failures (archive, user, memory): the body runs, and such a
// failure shows 25028 "Memory insufficient.  Cannot continue." and answers false. Anything else is a
// fault of the program and passes on. KelRunStep does the same inside one undo step, which closes on
// every path; a step that cannot be opened has shown its message already and answers false.

#include "core/KelArchive.h"
#include "core/KelLoadReport.h"
#include "core/KelUndoScope.h"
#include "resources/strings/KelMessages.h"

#include <new>
#include <optional>

constexpr std::uint32_t kKelMemoryMessage = 25028;

template <class Body> bool KelRunShowingFailure(Body&& body)
{
    try {
        body();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const KelArchiveException&) {
    } catch (const KelUserException&) {
    }
    KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
    return false;
}

template <class Body> bool KelRunStep(KelEditHistory& history, Body&& body)
{
    std::optional<KelUndoScope> step;
    try {
        step.emplace(history, kKelMemoryMessage);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return KelRunShowingFailure(body);
}
