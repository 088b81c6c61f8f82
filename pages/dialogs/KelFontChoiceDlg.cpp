/*
 * Runs a modal font dialog on a copy of the caller's choice and redraws a sample when the author
 * changes a control. The controls are filled from m_choice; each change gathers their state into a
 * temporary choice, which is turned into a font spec for the sample window. Only a successful
 * TransferDataFromWindow writes m_choice, and the caller's choice is replaced after OK. The table
 * of character sets has to be complete before its list is filled, since rows are matched by
 * position.
 */
#include "pages/dialogs/KelFontChoiceDlg.h"

#include "app/base/KelDialog.h"
#include "app/controls/KelNumEdit.h"
#include "core/font/KelDesktopFaces.h"
#include "core/font/KelDesktopFont.h"
#include "graphics/KelBitmapTextFit.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/dialogs/rules/KelNumberFieldRules.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>
#include <vector>

namespace {

namespace FontIds = KelFontChoiceIds;

constexpr char kStandInSample[] = "AaBbYyZz 123";

// The text as the renderer draws it, black on white, with the top of its line at the top.
class KelFontSample : public wxWindow {
public:
    KelFontSample(wxWindow* parent, std::u32string text)
        : wxWindow(parent, FontIds::kSample, wxDefaultPosition, wxSize(360, 96), wxBORDER_SUNKEN),
          m_text(std::move(text))
    {
        // OnPaint covers the whole client area itself, so no background needs to be erased first,
        // which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &KelFontSample::OnPaint, this);
    }

    void ShowFont(const KelDesktopFontSpec& spec)
    {
        // Only the spec is kept here; the font is made in OnPaint, so several changes before the
        // next paint cost one font.
        m_spec = spec;
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        KelMonoImage ink(size.x, size.y);
        KelDesktopFont font;
        // A font that can't be created draws nothing, and the sample stays blank.
        if (font.Create(m_spec)) {
            // The line starts 4 pixels from the left and is centred in height: 96 pixels and a
            // line of 20 give (96 - 20) / 2 = 38. A line taller than the window starts at 0, so
            // its top stays in view and its bottom is cut.
            font.DrawText(m_text, ink, 4, std::max(0, (size.y - font.GetLineHeight()) / 2));
        }
        // An image needs a positive size, so an empty client area still gets one pixel each way;
        // the loops run over the real size and stay within the buffer.
        wxImage image(std::max(size.x, 1), std::max(size.y, 1));
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const unsigned char level = ink.Get(x, y) ? 0 : 255;
                // Three bytes a pixel, row after row: with a width of 350, x = 2 and y = 1 start
                // at byte 3 * (350 + 2) = 1056.
                unsigned char* pixel = rgb + 3 * (static_cast<std::size_t>(y) * size.x + x);
                pixel[0] = pixel[1] = pixel[2] = level;
            }
        }
        dc.DrawBitmap(wxBitmap(image), 0, 0);
    }

    std::u32string m_text;
    KelDesktopFontSpec m_spec;
};

class KelFontChoiceDlg : public KelDialog {
public:
    KelFontChoiceDlg(wxWindow* parent, const KelFontChoice& choice, const std::string& sampleText)
        : KelDialog(parent, wxID_ANY, "Font"), m_choice(choice), m_charSets(KelFontCharSets())
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        auto* columns = new wxBoxSizer(wxHORIZONTAL);

        auto* faceColumn = new wxBoxSizer(wxVERTICAL);
        faceColumn->Add(new wxStaticText(this, wxID_ANY, "Face"), 0, wxBOTTOM, 4);
        m_faces = new wxListBox(this, FontIds::kFace, wxDefaultPosition, wxSize(220, 180));
        for (const std::string& face : KelDesktopFaceNames()) {
            m_faces->Append(wxString::FromUTF8(face));
        }
        faceColumn->Add(m_faces, 1, wxEXPAND);
        columns->Add(faceColumn, 1, wxEXPAND | wxRIGHT, 12);

        auto* right = new wxBoxSizer(wxVERTICAL);
        right->Add(new wxStaticText(this, wxID_ANY, "Size (points)"), 0, wxBOTTOM, 4);
        auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
        m_size = KelMakeSpinField(this, sizeRow, FontIds::kSize, FontIds::kSizeSpin, 3);
        right->Add(sizeRow, 0, wxBOTTOM, 10);
        auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Style");
        wxWindow* box = style->GetStaticBox();
        m_bold = new wxCheckBox(box, FontIds::kBold, "Bold");
        m_italic = new wxCheckBox(box, FontIds::kItalic, "Italic");
        m_underline = new wxCheckBox(box, FontIds::kUnderline, "Underline");
        m_strikeOut = new wxCheckBox(box, FontIds::kStrikeOut, "Strike-out");
        for (wxCheckBox* check : {m_bold, m_italic, m_underline, m_strikeOut}) {
            style->Add(check, 0, wxALL, 3);
        }
        right->Add(style, 0, wxEXPAND | wxBOTTOM, 10);
        right->Add(new wxStaticText(this, wxID_ANY, "Character set"), 0, wxBOTTOM, 4);
        m_charSet = new wxChoice(this, FontIds::kCharSet);
        right->Add(m_charSet, 0, wxEXPAND);
        columns->Add(right, 0, wxEXPAND);
        all->Add(columns, 1, wxEXPAND | wxALL, 10);

        auto* sampleBox = new wxStaticBoxSizer(wxVERTICAL, this, "Sample");
        // The bytes become code points once, here; from then on only the font of the sample
        // changes.
        const std::u32string sample =
            KelCodePageToCodePoints(sampleText.empty() ? kStandInSample : sampleText);
        m_sample = new KelFontSample(sampleBox->GetStaticBox(), sample);
        sampleBox->Add(m_sample, 1, wxEXPAND | wxALL, 4);
        all->Add(sampleBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizerAndFit(all);
        CentreOnParent();

        m_faces->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSample(); });
        m_size->GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            // Lets the edit's other handlers see the change too.
            event.Skip();
            ShowSample();
        });
        for (wxCheckBox* check : {m_bold, m_italic, m_underline, m_strikeOut}) {
            check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowSample(); });
        }
        m_charSet->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSample(); });
        // Has to come last, because it fills the controls and draws the sample.
        Init();
    }

    const KelFontChoice& GetChoice() const { return m_choice; }

    bool TransferDataToWindow() override
    {
        // Setting the list, the check boxes and the choice from code sends no events, so the
        // sample needs the explicit call at the end.
        m_faces->SetStringSelection(
            wxString::FromUTF8(KelFontChoiceFace(m_choice.faceName, m_choice.charSet)));
        m_size->ChangeText(wxString::Format("%d", m_choice.pointSize));
        m_bold->SetValue(m_choice.bold);
        m_italic->SetValue(m_choice.italic);
        m_underline->SetValue(m_choice.underline);
        m_strikeOut->SetValue(m_choice.strikeOut);
        m_charSet->SetSelection(KelFontCharSetIndex(m_charSets, m_choice.charSet));
        ShowSample();
        return true;
    }

    bool TransferDataFromWindow() override
    {
        int size = 0;
        // The strict reading comes first: a bad size keeps the dialog open and m_choice as it was.
        if (!KelReadField(*m_size->GetEdit(), size, kKelSmallestPointSize, kKelLargestPointSize)) {
            return false;
        }
        m_choice = Read();
        // Read takes the size loosely, for the sample; the checked number replaces it.
        m_choice.pointSize = size;
        return true;
    }

private:
    void Init()
    {
        // A set the list lacks gets its own row before the list is filled.
        KelFontCharSetIndex(m_charSets, m_choice.charSet);
        // Rows go in the order of m_charSets, because Read uses the selected row as an index into
        // it. A set without a name shows its number.
        for (const KelCharSetRow& row : m_charSets) {
            m_charSet->Append(row.name ? wxString(row.name) : wxString::Format("%d", row.charSet));
        }
        m_size->SetClickRange(kKelSmallestPointSize, kKelLargestPointSize, 3);
        m_size->SetStep(1, false);
        // The rows must exist by now, as this selects one of them.
        TransferDataToWindow();
    }

    // The controls as they stand; the size as typed.
    KelFontChoice Read() const
    {
        KelFontChoice choice;
        choice.faceName = m_faces->GetStringSelection().utf8_string();
        choice.pointSize =
            static_cast<int>(KelReadLeadingNumber(m_size->GetEdit()->GetValue().ToStdString()));
        choice.bold = m_bold->GetValue();
        choice.italic = m_italic->GetValue();
        choice.underline = m_underline->GetValue();
        choice.strikeOut = m_strikeOut->GetValue();
        const int row = m_charSet->GetSelection();
        // Without a selected row the index is -1, and the set in m_choice stands.
        choice.charSet = row >= 0 ? m_charSets[static_cast<std::size_t>(row)].charSet : m_choice.charSet;
        return choice;
    }

    void ShowSample()
    {
        // A temporary choice lets the author try fonts without touching m_choice; a half-typed
        // size brings no message here.
        const KelFontChoice choice = Read();
        const KelBitmapTextFont font{choice.faceName,  choice.pointSize, choice.Weight(), choice.italic,
                                     choice.underline, choice.strikeOut, choice.charSet};
        const KelDesktopFontSpec spec = KelBitmapTextFontSpec(font);
        m_sample->ShowFont(spec);
    }

    KelFontChoice m_choice;
    // Row for row the same as m_charSet; adding or reordering entries after Init would make Read
    // pick the wrong set.
    std::vector<KelCharSetRow> m_charSets;
    wxListBox* m_faces = nullptr;
    std::unique_ptr<KelSpinBinding> m_size;
    wxCheckBox* m_bold = nullptr;
    wxCheckBox* m_italic = nullptr;
    wxCheckBox* m_underline = nullptr;
    wxCheckBox* m_strikeOut = nullptr;
    wxChoice* m_charSet = nullptr;
    KelFontSample* m_sample = nullptr;
};

} // namespace

bool KelShowFontChoice(wxWindow* parent, KelFontChoice& choice, const std::string& sampleText)
{
    KelFontChoiceDlg dialog(parent, choice, sampleText);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // The dialog's copy holds the checked values only after OK, so it is taken over here and not
    // earlier.
    choice = dialog.GetChoice();
    return true;
}
