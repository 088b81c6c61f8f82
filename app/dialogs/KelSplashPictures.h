#pragma once
// The splash pictures of the program, drawn at run time: the common picture 1380 and the second
// pictures 1382 (TQ-7 emulator), 1383 (ZU-5 emulator) and 1384 (board).

#include <wx/bitmap.h>

// A null bitmap for an id that is no splash picture.
wxBitmap KelDrawSplashPicture(int id);
