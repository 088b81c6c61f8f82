/*
 * Runs the modal colour sheet, whose palette page and HSV page edit one 8-bit palette code held by
 * the sheet. A page loads that code when it is initialised or activated and writes it back at each
 * change, so the pages agree without knowing each other. Changes go round through the number
 * fields: setting a field raises its text event, and OnText then calls the page's OnFieldChange,
 * which updates the pickers. On the HSV page m_updating breaks that circle during a pick.
 */
#include "app/colorsheet/KelColorSheet.h"

#include "app/base/KelMessageBox.h"
#include "app/colorctl/KelColorControls.h"
#include "app/controls/KelNumEdit.h"
#include "app/settings/KelAppSettings.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

namespace {

// Shared by all sheets and not owned. It may be null, in which case the tab is neither read nor
// saved; otherwise it must outlive each sheet, whose destructor may write through it.
KelAppSettings* g_colorSettings = nullptr;

constexpr int kFieldIds[3] = {kKelColorRedEdit, kKelColorGreenEdit, kKelColorBlueEdit};
constexpr int kSpinIds[3] = {kKelColorRedSpin, kKelColorGreenSpin, kKelColorBlueSpin};
const char* const kFieldLabels[3] = {"Red:", "Green:", "Blue:"};

// An edit field and its spin button share one index, which also selects the channel: 0 red, 1
// green, 2 blue. Other ids give -1.
int FieldIndex(int id)
{
    for (int i = 0; i < 3; ++i) {
        if (kFieldIds[i] == id || kSpinIds[i] == id) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Reads leading digits and stops at the first other character, so an empty text gives 0 and "12a"
// gives 12. The remainder is taken at each digit, which prevents overflow and wraps large numbers:
// "300" gives 44.
std::uint8_t KelReadColorDigits(const wxString& text)
{
    unsigned value = 0;
    for (wxUniChar ch : text) {
        if (ch < '0' || ch > '9') {
            break;
        }
        value = (value * 10 + static_cast<unsigned>(ch - '0')) % 256;
    }
    return static_cast<std::uint8_t>(value);
}

// ---- the fields both pages share ----

KelColorPageBase::KelColorPageBase(KelColorSheet& sheet, int dialogId, const wxString& label)
    : KelPropertyPage(dialogId, label), m_sheet(sheet)
{
}

KelNumEdit* KelColorPageBase::GetField(int id) const
{
    const int i = FieldIndex(id);
    return i < 0 ? nullptr : m_fields[i];
}

void KelColorPageBase::AddFields(wxWindow* panel, wxSizer* sizer)
{
    auto* grid = new wxFlexGridSizer(3, 3, 4, 4);
    for (int i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(panel, wxID_ANY, kFieldLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_fields[i] = new KelNumEdit(panel, kFieldIds[i], wxString(), wxDefaultPosition, wxSize(56, -1));
        m_fields[i]->SetRange(0, 255);
        m_fields[i]->SetTextLimit(3);
        grid->Add(m_fields[i], 0, wxALIGN_CENTER_VERTICAL);
        m_spins[i] = new wxSpinButton(panel, kSpinIds[i], wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        m_spins[i]->SetRange(0, 255);
        grid->Add(m_spins[i], 0, wxALIGN_CENTER_VERTICAL);
        // The handlers are bound once both controls of the channel exist, because OnText sets the
        // spin button and OnSpin the field.
        m_fields[i]->Bind(wxEVT_TEXT, &KelColorPageBase::OnText, this);
        m_spins[i]->Bind(wxEVT_SPIN, &KelColorPageBase::OnSpin, this);
    }
    sizer->Add(grid, 0, wxALL, 6);
}

bool KelColorPageBase::OnInitDialog()
{
    Refresh();
    return true;
}

bool KelColorPageBase::OnSetActive()
{
    Refresh();
    return true;
}

// All three channels are stored before a field is touched. Each SetValue makes OnFieldChange build
// a colour from all of them, and a channel still holding its old number would put a wrong code
// into the sheet.
void KelColorPageBase::Refresh()
{
    const KelColorRef c = Rgb332ToColor(m_sheet.GetCode());
    m_red = KelColorRed(c);
    m_green = KelColorGreen(c);
    m_blue = KelColorBlue(c);
    TransferDataToWindow();
    SetPickers(c);
}

bool KelColorPageBase::TransferDataToWindow()
{
    const std::uint32_t values[3] = {m_red, m_green, m_blue};
    for (int i = 0; i < 3; ++i) {
        if (m_fields[i]) {
            // SetValue, not ChangeValue: the change handlers run, as a field set by the page does.
            m_fields[i]->SetValue(wxString::Format("%u", values[i]));
            m_spins[i]->SetValue(static_cast<int>(values[i] & 0xFF));
        }
    }
    return true;
}

// An empty or non-numeric text fails, as does a number above 255 when ChecksRange says so. The
// user gets a message and the focus moves to that field; channels read before it have already been
// stored.
bool KelColorPageBase::TransferDataFromWindow()
{
    std::uint32_t* values[3] = {&m_red, &m_green, &m_blue};
    for (int i = 0; i < 3; ++i) {
        if (!m_fields[i]) {
            continue;
        }
        unsigned long v = 0;
        const wxString text = m_fields[i]->GetValue();
        if (!text.ToULong(&v) || (ChecksRange() && v > 255)) {
            KelMessageBox::Show("Enter a whole number from 0 to 255.", KelMsgIcon::Warning);
            m_fields[i]->SetFocus();
            return false;
        }
        *values[i] = static_cast<std::uint32_t>(v);
    }
    return true;
}

bool KelColorPageBase::OnKillActive()
{
    // UpdateText runs on all fields first, so the check below reads the text it leaves behind.
    for (KelNumEdit* field : m_fields) {
        if (field) {
            field->UpdateText();
        }
    }
    // A false result reports that a field was refused.
    return TransferDataFromWindow();
}

// Does not call SetPickers; pickers follow only through the text events, if the page's
// OnFieldChange lets them.
void KelColorPageBase::SetValuesAndFields(KelColorRef c)
{
    m_red = KelColorRed(c);
    m_green = KelColorGreen(c);
    m_blue = KelColorBlue(c);
    TransferDataToWindow();
}

// Replaces one channel and takes the other two from the members, not from their fields. The id
// must belong to a field or spin button, as nothing checks it here.
KelColorRef KelColorPageBase::ReadChangedField(int id)
{
    const std::uint32_t v = KelReadColorDigits(GetField(id)->GetValue());
    std::uint32_t* channels[3] = {&m_red, &m_green, &m_blue};
    *channels[FieldIndex(id)] = v;
    return KelMakeColor(m_red, m_green, m_blue);
}

void KelColorPageBase::OnText(wxCommandEvent& event)
{
    const int i = FieldIndex(event.GetId());
    if (i >= 0 && m_fields[i]) {
        // The spin button is brought up to the typed number, so its next step continues from
        // there.
        m_spins[i]->SetValue(KelReadColorDigits(m_fields[i]->GetValue()));
        OnFieldChange(event.GetId());
    }
}

void KelColorPageBase::OnSpin(wxSpinEvent& event)
{
    const int i = FieldIndex(event.GetId());
    if (i >= 0 && m_fields[i]) {
        // Only the field is set; its text event then does the rest, so typing and spinning take
        // the same path.
        m_fields[i]->SetValue(wxString::Format("%d", event.GetPosition()));
    }
}

// ---- the palette page ----

KelColorBoxPage::KelColorBoxPage(KelColorSheet& sheet, int dialogId)
    : KelColorPageBase(sheet, dialogId, "TILE")
{
}

void KelColorBoxPage::CreateControls(wxWindow* panel)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddStrip(panel, row);
    // This size gives whole cells: (241 - 41) / 8 = 25 wide and (345 - 25) / 32 = 10 high.
    m_grid = new KelColorGrid(panel, kKelColorPicker, wxDefaultPosition, wxSize(241, 345));
    row->Add(m_grid, 0, wxALL, 6);
    column->Add(row);
    AddFields(panel, column);
    panel->SetSizer(column);
    // Pickers send their event to their parent, which is this panel, so one binding serves the
    // grid and the strip.
    panel->Bind(KEL_EVT_COLOR_PICK,
                [this](wxCommandEvent& e) { OnPick(static_cast<wxWindow*>(e.GetEventObject())); });
}

void KelColorBoxPage::SetPickers(KelColorRef c)
{
    if (m_grid) {
        m_grid->SetColor(c);
    }
}

// The grid gets the palette colour that the sheet will return, while the field keeps the number as
// it was typed.
void KelColorBoxPage::OnFieldChange(int id)
{
    const std::uint8_t code = ColorToRgb332(ReadChangedField(id));
    m_sheet.SetCode(code);
    m_grid->SetColor(Rgb332ToColor(code));
}

void KelColorBoxPage::OnPick(wxWindow* /*source*/)
{
    const KelColorRef c = m_grid->GetColor();
    m_sheet.SetCode(ColorToRgb332(c));
    SetValuesAndFields(c);
}

KelColorBoxPage2::KelColorBoxPage2(KelColorSheet& sheet) : KelColorBoxPage(sheet, 4107) {}

void KelColorBoxPage2::AddStrip(wxWindow* panel, wxSizer* row)
{
    m_strip = new KelBasicColorStrip(panel, kKelColorStrip, wxDefaultPosition, wxSize(28, 168));
    row->Add(m_strip, 0, wxALL, 6);
}

bool KelColorBoxPage2::OnInitDialog()
{
    KelColorBoxPage::OnInitDialog();
    // The base class sets only the grid through SetPickers, so the strip is matched to it here.
    m_strip->SetColor(m_grid->GetColor());
    return true;
}

bool KelColorBoxPage2::OnSetActive()
{
    const bool ok = KelColorBoxPage::OnSetActive();
    if (ok) {
        m_strip->SetColor(m_grid->GetColor());
    }
    return ok;
}

void KelColorBoxPage2::OnFieldChange(int id)
{
    KelColorBoxPage::OnFieldChange(id);
    m_strip->SetColor(m_grid->GetColor());
}

void KelColorBoxPage2::OnPick(wxWindow* source)
{
    // The colour is copied before the fields are set, because their change handlers overwrite the
    // colours of both pickers.
    const KelColorRef c = source == m_strip ? m_strip->GetColor() : m_grid->GetColor();
    m_sheet.SetCode(ColorToRgb332(c));
    // The fields' change handlers move the grid and the strip.
    SetValuesAndFields(c);
}

// ---- the HSV page ----

KelColorHSVPage::KelColorHSVPage(KelColorSheet& sheet, int dialogId)
    : KelColorPageBase(sheet, dialogId, "HSV")
{
}

void KelColorHSVPage::CreateControls(wxWindow* panel)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddStrip(panel, row);
    // The bar gets the field's height as well, so both have the same scale. A side of 201 leaves
    // 201 - 9 = 192 pixels, exactly two for each of the 96 steps.
    const int fieldSide = m_dialogWidthNarrow ? 201 : 241;
    m_field = new KelHueSatField(panel, kKelColorPicker, wxDefaultPosition, wxSize(fieldSide, fieldSide));
    row->Add(m_field, 0, wxALL, 6);
    m_bar = new KelValueBar(panel, kKelColorValueBar, wxDefaultPosition, wxSize(28, fieldSide));
    row->Add(m_bar, 0, wxALL, 6);
    column->Add(row);
    auto* fieldsRow = new wxBoxSizer(wxHORIZONTAL);
    AddFields(panel, fieldsRow);
    m_swatch = new KelColorSwatch(panel, kKelColorSwatchId, wxDefaultPosition, wxSize(48, 48));
    fieldsRow->Add(m_swatch, 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    column->Add(fieldsRow);
    panel->SetSizer(column);
    panel->Bind(KEL_EVT_COLOR_PICK,
                [this](wxCommandEvent& e) { OnPick(static_cast<wxWindow*>(e.GetEventObject())); });
}

// The swatch is not set here; on a refresh it gets its colour from the field change handlers.
void KelColorHSVPage::SetPickers(KelColorRef c)
{
    if (m_field) {
        m_field->SetColor(c);
        m_bar->SetColor(c);
    }
}

void KelColorHSVPage::OnFieldChange(int id)
{
    // During a pick the fields are being filled from the pickers. Going on would set the pickers
    // from the rounded RGB colour, which moves the marker away from the pointer and loses the hue
    // of a grey.
    if (m_updating) {
        return;
    }
    const KelColorRef c = ReadChangedField(id);
    m_sheet.SetCode(ColorToRgb332(c));
    m_field->SetColor(c);
    m_bar->SetColor(c);
    m_swatch->SetColor(c);
}

// Combines the field's hue and saturation with the bar's value. Sheet, fields and swatch get the
// rounded palette colour, but the bar gets the unrounded hue and saturation, so rounding does not
// build up while dragging. Callers set m_updating first.
void KelColorHSVPage::PickHsv()
{
    double hue = 0.0;
    double saturation = 0.0;
    m_field->GetHueSat(&hue, &saturation);
    const KelColorRef c = HsvToRgb(hue, saturation, m_bar->GetValue());
    const std::uint8_t code = ColorToRgb332(c);
    m_sheet.SetCode(code);
    SetValuesAndFields(Rgb332ToColor(code));
    m_swatch->SetColor(Rgb332ToColor(code));
    m_bar->SetHueSat(hue, saturation);
}

void KelColorHSVPage::OnPick(wxWindow* /*source*/)
{
    m_updating = true;
    PickHsv();
    m_updating = false;
}

KelColorHSVPage2::KelColorHSVPage2(KelColorSheet& sheet) : KelColorHSVPage(sheet, 4106)
{
    // CreateControls reads this when it chooses the field's size, so it has to be set before the
    // page's controls are made.
    m_dialogWidthNarrow = true;
}

void KelColorHSVPage2::AddStrip(wxWindow* panel, wxSizer* row)
{
    m_strip = new KelBasicColorStrip(panel, kKelColorStrip, wxDefaultPosition, wxSize(28, 168));
    row->Add(m_strip, 0, wxALL, 6);
}

bool KelColorHSVPage2::OnInitDialog()
{
    KelColorHSVPage::OnInitDialog();
    // The swatch is current because Refresh filled the fields with SetValue, whose text events ran
    // OnFieldChange. With ChangeValue the strip would get a stale colour.
    m_strip->SetColor(m_swatch->GetColor());
    return true;
}

bool KelColorHSVPage2::OnSetActive()
{
    const bool ok = KelColorHSVPage::OnSetActive();
    if (ok) {
        m_strip->SetColor(m_swatch->GetColor());
    }
    return ok;
}

void KelColorHSVPage2::OnFieldChange(int id)
{
    // The base class's own test is not enough: it would return, and the strip would then be set
    // from a swatch that PickHsv has not updated yet.
    if (m_updating) {
        return;
    }
    KelColorHSVPage::OnFieldChange(id);
    m_strip->SetColor(m_swatch->GetColor());
}

void KelColorHSVPage2::OnPick(wxWindow* source)
{
    // With the change handlers muted, each control has to be set by hand in both branches.
    m_updating = true;
    if (source == m_strip) {
        const KelColorRef b = m_strip->GetColor();
        m_sheet.SetCode(ColorToRgb332(b));
        SetValuesAndFields(b);
        m_swatch->SetColor(b);
        m_bar->SetColor(b);
        m_field->SetColor(b);
    } else {
        PickHsv();
        // The strip shows a marker only if the resulting palette colour is exactly one of its
        // eight.
        m_strip->SetColor(Rgb332ToColor(m_sheet.GetCode()));
    }
    m_updating = false;
}

// ---- the sheet ----

KelColorSheet::KelColorSheet(std::uint32_t captionId, wxWindow* parent, int firstPage)
    : KelPropertySheetOnTop(captionId, parent, firstPage),
      m_boxPage(std::make_unique<KelColorBoxPage2>(*this)),
      m_hsvPage(std::make_unique<KelColorHSVPage2>(*this))
{
}

// The destructor's body runs before the members are destroyed, so SaveTab can still ask the pages.
KelColorSheet::~KelColorSheet()
{
    SaveTab();
}

void KelColorSheet::SetSettings(KelAppSettings* settings)
{
    g_colorSettings = settings;
}

// The code is stored before the pages are added, since they read it when they are initialised.
void KelColorSheet::AddPages(std::uint8_t code)
{
    m_code = code;
    AddPage(m_boxPage.get());
    AddPage(m_hsvPage.get());
}

void KelColorSheet::OnInitSheet()
{
    if (g_colorSettings) {
        const int tab = g_colorSettings->ReadIniInt("Main Window", "Color tab", 0);
        // A stored index that no longer fits falls back to the first page; with two pages, 5 or -1
        // becomes 0.
        SetStartPage(tab >= 0 && tab < GetPageCount() ? tab : 0);
    }
}

void KelColorSheet::SaveTab()
{
    // Writes at most once, and only if the active page was really created, so a sheet that never
    // opened leaves the stored tab alone.
    if (m_tabSaved || GetPageCount() == 0 || !GetActivePage() || !GetActivePage()->IsCreated()) {
        return;
    }
    m_tabSaved = true;
    if (g_colorSettings) {
        g_colorSettings->WriteIniInt("Main Window", "Color tab", GetActiveIndex());
    }
}

// Blocks until the sheet closes. The caller's code changes only on OK; after Cancel it still has
// its old value, whatever was picked meanwhile.
bool KelChooseColorCode(wxWindow* parent, std::uint32_t captionId, std::uint8_t& code)
{
    KelColorSheet sheet(captionId, parent);
    sheet.AddPages(code);
    if (sheet.DoModal() != wxID_OK) {
        return false;
    }
    code = sheet.GetCode();
    return true;
}
