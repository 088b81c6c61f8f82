#pragma once
// The small icons of the two text dialogs, drawn here: two text bars running into one (1364, Text
// Merge) and one running into two (1365, Text Split).

#include <wx/icon.h>

constexpr int kKelTextMergeIcon = 1364;
constexpr int kKelTextSplitIcon = 1365;

// A null icon for any other id.
wxIcon KelTextDialogIcon(int iconId);
