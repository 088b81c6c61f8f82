#pragma once
// When the frame's menu commands (other than the transport and the bar toggles) are enabled and
// checked, by their id, over a snapshot of the frame.

#include "app/commands/KelFrameCommandTarget.h"

bool KelFrameRuleEnabled(int commandId, const KelFrameState& s);
bool KelFrameRuleChecked(int commandId, const KelFrameState& s);
// Generate: only while stopped; in developer mode always, else when the system code page fits the
// edition.
bool KelGenerateEnabled(const KelFrameState& s);
