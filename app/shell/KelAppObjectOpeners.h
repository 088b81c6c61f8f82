#pragma once
// The Object Registration dialog (40379, and the tool bar's 32858) and the AAC Information dialog
// (40441), opened through the main frame's openers; and the drop target over the main frame's panes
// that the registration's drag of rows onto the page asks.

#include <functional>

class CMainFrame;
class KelAppSettings;

void KelRegisterObjectOpeners(KelAppSettings& settings, std::function<CMainFrame*()> frame);
void KelUnregisterObjectOpeners();
