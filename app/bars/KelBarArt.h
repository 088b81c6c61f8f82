#pragma once
// The pictures of the tool-bar buttons and of the dialog bars' image buttons, drawn in code on the pixel
// grid (no smoothing), so that they stay sharp at the sizes the bars use.

#include <wx/bitmap.h>
#include <wx/image.h>

// Bitmap ids of the dialog bars' button strips.
inline constexpr int kArtRewind = 1349;
inline constexpr int kArtRewind100 = 1351;
inline constexpr int kArtPlay = 1324;
inline constexpr int kArtPlaying = 1342;
inline constexpr int kArtPause = 1325;
inline constexpr int kArtStop = 1331;
inline constexpr int kArtForward100 = 1327;
inline constexpr int kArtForward = 1329;
inline constexpr int kArtVolume = 501;

// The mask colour of the button strips: pixels of this colour are transparent.
inline constexpr unsigned long kArtMaskColour = 0x00FF00;

// The picture of a tool-bar command, size x size pixels with a transparent background; a command
// without a picture of its own gets a neutral one.
wxImage KelToolArtImage(int commandId, int size = 16);
wxBitmap KelToolArt(int commandId, int size = 16);

// A strip of four looks (normal, pressed, focused, disabled), each cell x cell, on the mask colour, for
// KelImageButton. An unknown bitmap id gives an empty strip.
wxImage KelButtonStripImage(int bitmapId, int cell);
wxBitmap KelButtonStrip(int bitmapId, int cell);
