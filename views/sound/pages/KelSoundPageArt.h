#pragma once
// The pictures of the sound pages and dialogs, drawn here rather than shipped: the small icons of the XV
// (1371) and audio (1375) windows, the preview button's play (1372) and stop (1378) icons, and the mark
// strip (283) of the audio list, whose 15 x 15 cells at x 30 and 45 mark used and unused audio.

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace KelSoundPageArt {

wxIcon SmallIcon(int iconId);
wxBitmap ButtonIcon(int iconId);
wxBitmap MarkStrip();
constexpr int kMarkSize = 15;
constexpr int kMarkUsedX = 30;
constexpr int kMarkUnusedX = 45;

} // namespace KelSoundPageArt
