/*
 * Defines the runtime class information through which wxWidgets can create KelFrameTestView.
 */
#include "FrameDocumentTest.h"

wxIMPLEMENT_DYNAMIC_CLASS(KelFrameTestView, wxView);
