#pragma once
// Warnings a document load collects instead of stopping: the readers note what they replaced, and the
// loader shows one message after the load. One load at a time, on the GUI thread.

#include <string>
#include <vector>

// A stored terminal name that no installed terminal configuration carries.
void KelNoteUnknownTerminal(const std::string& name);
const std::vector<std::string>& KelGetUnknownTerminals();
// Shows one warning naming every noted terminal, when there is any, and forgets them; true when shown.
bool KelShowLoadWarnings();
void KelClearLoadWarnings();
