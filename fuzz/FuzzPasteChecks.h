#pragma once
// The paste checks pass damaged clipboard data on as the reader's failure, and the view then offers
// nothing: the targets over clipboard data run them through this.

#include "core/KelArchive.h"
#include "core/KelLoadReport.h"

#include <new>

template <class Check> void FuzzRunPasteCheck(Check check)
{
    try {
        check();
    } catch (const std::bad_alloc&) {
    } catch (const KelUserException&) {
    } catch (const KelArchiveException&) {
    }
}
