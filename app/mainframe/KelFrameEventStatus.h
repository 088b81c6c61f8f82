#pragma once
// The main window's current-event status (start, wipe and end times) for an event, or cleared for null.

class CMainFrame;
class KelEvent;

void KelShowFrameEventStatus(CMainFrame& frame, KelEvent* event);
