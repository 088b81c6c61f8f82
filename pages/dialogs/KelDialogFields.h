#pragma once
// Pieces the dialogs here build their fields from: a numeric edit with its spin button beside it, the
// reading of a field as a whole number, and a colour swatch with its ">>" button, which opens the colour
// sheet on the swatch's colour.

#include "core/KelColor.h"

#include <cstdint>
#include <memory>

class KelColorSwatch;
class KelNumEdit;
class KelSpinBinding;
class wxButton;
class wxSizer;
class wxWindow;

// "Value beyond range is designated.  Designate value from %d to %d.  "
constexpr std::uint32_t kKelMsgValueBeyondRange = 20003;

// The edit and its spin, added to the sizer side by side; the edit is wide enough to show `digits`
// characters whole.
std::unique_ptr<KelSpinBinding> KelMakeSpinField(wxWindow* parent, wxSizer* sizer, int editId, int spinId,
                                                 int digits = 5);

// The field's whole text as a number; otherwise a message, the focus in the field, and false.
bool KelReadField(KelNumEdit& field, int& value);
// The same within a range, whose message names it.
bool KelReadField(KelNumEdit& field, int& value, int minimum, int maximum);

struct KelColorFieldSpec {
    KelColorSwatch* swatch = nullptr;
    wxButton* button = nullptr;
    // The sheet's caption: 20113 "Color Designation" unless the owner names another.
    std::uint32_t captionId = 20113;
};

// The swatch and ">>" added to the sizer; a click on ">>" lets the author pick the swatch's colour.
KelColorFieldSpec KelMakeColorField(wxWindow* parent, wxSizer* sizer, int swatchId, int buttonId,
                                    KelColorRef color);
// The colour sheet over the field's colour (as its 8-bit code); true on OK, the swatch then showing the
// colour picked.
bool KelPickFieldColor(wxWindow* parent, KelColorFieldSpec& field);
