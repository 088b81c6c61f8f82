/*
 * Creates small groups of controls for the dialogs and reads them back. The builders make the
 * windows under the parent, place them in the caller's sizer and return what the owner needs to
 * reach them. The readers parse the text; on a bad entry they warn, put the author back in the
 * field and leave the caller's variable as it was.
 */
#include "pages/dialogs/KelDialogFields.h"

#include "app/base/KelMessageBox.h"
#include "app/colorctl/KelColorControls.h"
#include "app/colorsheet/KelColorSheet.h"
#include "app/controls/KelNumEdit.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/dialogs/rules/KelNumberFieldRules.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include <algorithm>

std::unique_ptr<KelSpinBinding> KelMakeSpinField(wxWindow* parent, wxSizer* sizer, int editId, int spinId,
                                                 int digits)
{
    auto* edit = new KelNumEdit(parent, editId);
    // Measures a row of zeros, "000" for 3 digits. At least one is measured, since a negative
    // count would become a huge length in the cast.
    const int textWidth = edit->GetTextExtent(wxString('0', static_cast<size_t>(std::max(digits, 1)))).x;
    edit->SetMinSize(wxSize(textWidth + edit->GetSizeFromTextSize(0).x, -1));
    auto* spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    sizer->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    return std::make_unique<KelSpinBinding>(edit, spin);
}

namespace {

bool Refuse(KelNumEdit& field, const wxString& text)
{
    KelMessageBox::Show(text, KelMsgIcon::Warning);
    field.SetFocus();
    field.SelectAll();
    return false;
}

} // namespace

bool KelReadField(KelNumEdit& field, int& value)
{
    const std::optional<int> number = KelParseWholeNumber(field.GetValue().ToStdString());
    if (!number) {
        return Refuse(field, "Enter a whole number.");
    }
    value = *number;
    return true;
}

bool KelReadField(KelNumEdit& field, int& value, int minimum, int maximum)
{
    const std::optional<int> number = KelParseWholeNumber(field.GetValue().ToStdString());
    // Both bounds are allowed: with 1 to 99, 1 and 99 pass, while 0, 100 and text that is no
    // number get the same message.
    if (!number || *number < minimum || *number > maximum) {
        return Refuse(field, wxString::Format("Enter a whole number from %d to %d.", minimum, maximum));
    }
    value = *number;
    return true;
}

KelColorFieldSpec KelMakeColorField(wxWindow* parent, wxSizer* sizer, int swatchId, int buttonId,
                                    KelColorRef color)
{
    KelColorFieldSpec field;
    field.swatch = new KelColorSwatch(parent, swatchId, wxDefaultPosition, wxSize(40, 20));
    field.swatch->SetColor(color);
    field.button = new wxButton(parent, buttonId, ">>", wxDefaultPosition, wxSize(36, -1));
    sizer->Add(field.swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    sizer->Add(field.button, 0, wxALIGN_CENTER_VERTICAL);
    return field;
}

bool KelPickFieldColor(wxWindow* parent, KelColorFieldSpec& field)
{
    // The sheet works on 8-bit codes, so OK gives the swatch the colour of the code, which can
    // differ slightly from the one it had; Cancel keeps the exact colour.
    std::uint8_t code = ColorToRgb332(field.swatch->GetColor());
    if (!KelChooseColorCode(parent, field.captionId, code)) {
        return false;
    }
    field.swatch->SetColor(Rgb332ToColor(code));
    return true;
}
