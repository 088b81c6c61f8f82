#pragma once
// A click on a spin button's arrow as GTK delivers it: the toolkit steps its own value and the
// control's change handlers run, vetoes included.

class wxSpinButton;

void KelClickGtkSpin(wxSpinButton* spin, bool up);
