/*
 * Lets the user edit one parameter set on a private copy and writes the copy back only on OK.
 * KelShowParamDialog takes a KelParamSetValues from the set and hands it to the dialog, whose
 * constructor builds the controls and ends in Init, which fills them. From then on the edits live
 * in the controls, the colours in their swatches. TransferDataFromWindow checks the font size and
 * gathers everything into the copy. Once ShowModal has returned wxID_OK, WriteTo carries the copy
 * into the set; with any other result the set stays as it was.
 */
#include "pages/dialogs/KelParamDlg.h"

#include "app/base/KelDialog.h"
#include "app/colorctl/KelColorControls.h"
#include "app/controls/CEditEx2.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelParamType.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/dialogs/rules/KelMoveStepRules.h"
#include "pages/dialogs/rules/KelParamSetValues.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>
#include <memory>

namespace {

namespace ParamIds = KelParamDlgIds;

constexpr std::uint32_t kBackdropCaption = 40301;

// One colour line of the grid. `which` is also the index into m_colors and into the values' colour
// array, so a row may be moved in the table without changing what it edits. `enabled` is only the
// button's starting state; Init decides the backdrop's again.
struct ColorRow {
    KelParamColor which;
    const char* label;
    int swatchId;
    int buttonId;
    bool enabled;
};
// Two columns: each colour beside its colour after wipe.
constexpr ColorRow kColorRows[] = {
    {kKelParamText, "Text color", ParamIds::kTextColor, ParamIds::kTextColorButton, true},
    {kKelParamTextAfterWipe, "Text color after wipe", ParamIds::kTextAfterWipe,
     ParamIds::kTextAfterWipeButton, true},
    {kKelParamBackground, "Background color", ParamIds::kBackground, ParamIds::kBackgroundButton, true},
    {kKelParamBackgroundAfterWipe, "Background color after wipe ", ParamIds::kBackgroundAfterWipe,
     ParamIds::kBackgroundAfterWipeButton, true},
    {kKelParamEdge, "Edge color", ParamIds::kEdge, ParamIds::kEdgeButton, false},
    {kKelParamEdgeAfterWipe, "Edge color after wipe", ParamIds::kEdgeAfterWipe,
     ParamIds::kEdgeAfterWipeButton, false},
    {kKelParamBackdrop, "Backdrop color", ParamIds::kBackdrop, ParamIds::kBackdropButton, true},
};

class KelParamDlg : public KelDialog {
public:
    KelParamDlg(wxWindow* parent, const KelParamSetValues& values, const std::string& userFontName)
        : KelDialog(parent, ParamIds::kDialog, "Change Parameter"), m_values(values)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        // Four columns with gaps of 6 down and 8 across, filled left to right as label, field,
        // label, field. The order of the Add calls therefore decides the layout, and one added or
        // dropped shifts every cell after it.
        auto* top = new wxFlexGridSizer(4, 6, 8);
        top->AddGrowableCol(1);
        AddLabel(this, top, "Parameter name");
        m_name = new CEditEx2(this, ParamIds::kName, wxString(), wxDefaultPosition, wxSize(180, -1));
        top->Add(m_name, 1, wxEXPAND);
        AddLabel(this, top, "Parameter type");
        m_kind = new wxTextCtrl(this, ParamIds::kKind, wxString(), wxDefaultPosition, wxSize(56, -1),
                                wxTE_READONLY);
        top->Add(m_kind);

        AddLabel(this, top, "Font");
        m_font = new wxChoice(this, ParamIds::kFont);
        // The list gets this single entry. Init selects it only if it equals the set's font name;
        // otherwise nothing is selected.
        m_font->Append(userFontName.empty() ? wxString(kKelStandardFontName)
                                            : wxString::FromUTF8(userFontName));
        top->Add(m_font, 1, wxEXPAND);
        AddLabel(this, top, "Font size");
        auto* sizeField = new wxBoxSizer(wxHORIZONTAL);
        m_fontSize = KelMakeSpinField(this, sizeField, ParamIds::kFontSize, ParamIds::kFontSizeSpin, 3);
        top->Add(sizeField);

        AddLabel(this, top, "Attribute");
        m_attribute = new wxChoice(this, ParamIds::kAttribute);
        top->Add(m_attribute, 1, wxEXPAND);
        AddLabel(this, top, "Direction");
        auto* direction = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP opens a new radio group that the next button joins, so setting one clears the
        // other.
        m_horizontal = new wxRadioButton(this, ParamIds::kHorizontal, "Horizontal", wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
        m_vertical = new wxRadioButton(this, ParamIds::kVertical, "Vertical");
        direction->Add(m_horizontal, 0, wxRIGHT, 8);
        direction->Add(m_vertical);
        top->Add(direction, 0, wxALIGN_CENTER_VERTICAL);
        all->Add(top, 0, wxEXPAND | wxALL, 10);

        auto* systems = new wxStaticBoxSizer(wxHORIZONTAL, this, "Coordinate system");
        m_xSystem = AddSystem(systems, "X", ParamIds::kXSystem);
        systems->AddSpacer(16);
        m_ySystem = AddSystem(systems, "Y", ParamIds::kYSystem);
        all->Add(systems, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

        auto* colorBox = new wxStaticBoxSizer(wxVERTICAL, this, "Color");
        // Controls placed in a static box sizer take the box itself as parent, not the dialog.
        wxWindow* box = colorBox->GetStaticBox();
        auto* colors = new wxFlexGridSizer(4, 6, 8);
        for (const ColorRow& row : kColorRows) {
            AddLabel(box, colors, row.label);
            auto* field = new wxBoxSizer(wxHORIZONTAL);
            // The handler below captures this array element by reference. That holds after the
            // loop ends because m_colors is a member of fixed size whose elements never move.
            KelColorFieldSpec& color = m_colors[row.which];
            color = KelMakeColorField(box, field, row.swatchId, row.buttonId, 0);
            color.button->Enable(row.enabled);
            color.button->Bind(wxEVT_BUTTON,
                               [this, &color](wxCommandEvent&) { KelPickFieldColor(this, color); });
            colors->Add(field);
        }
        // The seven rows above fill 14 cells, so this check box and its colour field take cells 15
        // and 16, beside the backdrop in the fourth row.
        m_transparent = new wxCheckBox(box, ParamIds::kTransparent, "Transparent color");
        colors->Add(m_transparent, 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxBoxSizer(wxHORIZONTAL);
        KelColorFieldSpec& transparent = m_colors[kKelParamTransparent];
        transparent =
            KelMakeColorField(box, field, ParamIds::kTransparentColor, ParamIds::kTransparentColorButton, 0);
        transparent.button->Bind(
            wxEVT_BUTTON, [this, &transparent](wxCommandEvent&) { KelPickFieldColor(this, transparent); });
        colors->Add(field);
        colorBox->Add(colors, 0, wxALL, 6);
        all->Add(colorBox, 0, wxEXPAND | wxALL, 10);

        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizerAndFit(all);
        CentreOnParent();

        // Only the button follows the check box. The swatch keeps its colour while the box is off,
        // and OK stores that colour either way.
        m_transparent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_colors[kKelParamTransparent].button->Enable(m_transparent->GetValue());
        });
        // Must come last, since Init uses every control created above.
        Init();
    }

    const KelParamSetValues& GetValues() const { return m_values; }

    // Init calls this, and it is also the hook wxWidgets runs when a dialog is initialised, so it
    // has to stand being repeated. It leaves the swatches out for that reason: a second run
    // doesn't put back colours already picked.
    bool TransferDataToWindow() override
    {
        m_name->SetCodePageText(m_values.name);
        m_kind->ChangeValue(wxString::FromUTF8(m_values.kindText));
        m_fontSize->ChangeText(wxString::Format("%d", static_cast<int>(m_values.fontSize)));
        // An index of -1, for an attribute value with no row, leaves the list without a selection.
        m_attribute->SetSelection(m_values.attributeIndex);
        // Two states only: 0 is horizontal, any other value shows as vertical, and reading back
        // gives 0 or 1.
        m_horizontal->SetValue(m_values.direction == 0);
        m_vertical->SetValue(m_values.direction != 0);
        m_xSystem->SetSelection(m_values.xSystem);
        m_ySystem->SetSelection(m_values.ySystem);
        m_transparent->SetValue(m_values.transparent);
        return true;
    }

    // Returning false keeps the dialog open. The font size is read first, into a local, so a
    // refused size leaves m_values untouched.
    bool TransferDataFromWindow() override
    {
        int fontSize = 0;
        // The edit itself accepts numbers outside the bounds, such as 300 in its three characters,
        // so 1..255 is enforced here.
        if (!KelReadField(*m_fontSize->GetEdit(), fontSize, kKelSmallestParamFontSize,
                          kKelLargestParamFontSize)) {
            return false;
        }
        m_values.fontSize = fontSize;
        m_values.name = m_name->GetCodePageText();
        m_values.attributeIndex = m_attribute->GetSelection();
        m_values.direction = m_vertical->GetValue() ? 1 : 0;
        m_values.xSystem = m_xSystem->GetSelection();
        m_values.ySystem = m_ySystem->GetSelection();
        m_values.transparent = m_transparent->GetValue();
        m_values.fontName = m_font->GetStringSelection().utf8_string();
        // Takes all eight swatches, those with a disabled button too; these still hold the colour
        // Init gave them, so it is written back unchanged.
        for (int i = 0; i < kKelParamColorCount; ++i) {
            m_values.colors[static_cast<std::size_t>(i)] =
                m_colors[static_cast<std::size_t>(i)].swatch->GetColor();
        }
        return true;
    }

private:
    static void AddLabel(wxWindow* parent, wxSizer* sizer, const char* text)
    {
        sizer->Add(new wxStaticText(parent, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    }

    wxChoice* AddSystem(wxStaticBoxSizer* sizer, const char* label, int id)
    {
        wxWindow* box = sizer->GetStaticBox();
        sizer->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
        auto* list = new wxChoice(box, id);
        // The names are added in code order, so a list index is the system code itself and needs
        // no mapping when it is stored.
        for (const std::uint32_t name : kKelCoordinateSystemNames) {
            list->Append(wxString::FromUTF8(KelLoadString(name)));
        }
        sizer->Add(list, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 6);
        return list;
    }

    // Brings the finished controls to the state of m_values. The attribute names have to be in
    // their list before TransferDataToWindow selects one by index.
    void Init()
    {
        for (const KelAttributeRow& row : kKelAttributeRows) {
            m_attribute->Append(wxString::FromUTF8(KelLoadString(row.stringId)));
        }
        m_font->SetStringSelection(wxString::FromUTF8(m_values.fontName));
        m_font->Disable();
        m_attribute->Disable();
        m_horizontal->Disable();
        m_vertical->Disable();
        // Clicks stay within the real bounds, while the edit takes -999..999, the widest numbers
        // of three digits.
        m_fontSize->SetClickRange(kKelSmallestParamFontSize, kKelLargestParamFontSize, 3);
        m_fontSize->SetStep(1, false);
        for (int i = 0; i < kKelParamColorCount; ++i) {
            m_colors[static_cast<std::size_t>(i)].swatch->SetColor(
                m_values.colors[static_cast<std::size_t>(i)]);
        }
        // Replaces the state from kColorRows: the button works only for the set of kind 0.
        KelColorFieldSpec& backdrop = m_colors[kKelParamBackdrop];
        backdrop.button->Enable(m_values.HasBackdrop());
        // Same condition as HasBackdrop, as FromSet derives both the text and the number from the
        // set's kind.
        if (m_values.kindText == "00h") {
            backdrop.captionId = kBackdropCaption;
        }
        TransferDataToWindow();
        // Setting a check box from code sends no wxEVT_CHECKBOX, so the handler bound in the
        // constructor has not run and the button is matched by hand.
        m_colors[kKelParamTransparent].button->Enable(m_values.transparent);
    }

    KelParamSetValues m_values;
    CEditEx2* m_name = nullptr;
    wxTextCtrl* m_kind = nullptr;
    wxChoice* m_font = nullptr;
    // Owned here because the binding is not a window; the raw pointers around it are child windows
    // that wxWidgets deletes with the dialog.
    std::unique_ptr<KelSpinBinding> m_fontSize;
    wxChoice* m_attribute = nullptr;
    wxRadioButton* m_horizontal = nullptr;
    wxRadioButton* m_vertical = nullptr;
    wxChoice* m_xSystem = nullptr;
    wxChoice* m_ySystem = nullptr;
    wxCheckBox* m_transparent = nullptr;
    // Indexed by KelParamColor. The button handlers keep references to the elements.
    std::array<KelColorFieldSpec, kKelParamColorCount> m_colors{};
};

} // namespace

bool KelShowParamDialog(wxWindow* parent, KelParamType& set, const std::string& userFontName)
{
    KelParamDlg dialog(parent, KelParamSetValues::FromSet(set), userFontName);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    dialog.GetValues().WriteTo(set);
    return true;
}
