/*
 * Keeps terminal settings in plain members and mirrors them in number fields, check boxes and
 * radio buttons. The base page ties each edit to a spin button and a member, and does the
 * stepping, normalising and copying for all fields in its table. Loading goes from configuration
 * to members to windows; saving reads the windows, falling back to a member where a text is no
 * integer, or exchanges them into the members first. The derived pages address their fields by
 * index, so the order of the AddField calls in each constructor is part of the design. The edition
 * number decides which values are shown, stored or cleared.
 */
#include "terminal/config/ui/KelTermPages.h"

#include "app/controls/KelNumEdit.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

wxString Num(std::int64_t value)
{
    // The cast matches the argument to %lld, since std::int64_t is plain long on some platforms.
    return wxString::Format("%lld", static_cast<long long>(value));
}

// The enable items of the small, medium and large font groups.
constexpr int kGroupEnableIds[3] = {30, 37, 44};

std::int32_t ClampFont(std::int32_t v)
{
    return std::clamp(v, 8, 64);
}

} // namespace

bool KelShowsDefaultArea(std::int32_t edition)
{
    return edition == 33 || edition == 34 || edition == 35;
}

bool KelClearsQvga(std::int32_t edition)
{
    return edition == 16 || edition == 48 || edition == 64;
}

// ---------------------------------------------------------------------------------------------------

KelTermPage::KelTermPage(wxWindow* parent, wxWindowID id, std::int32_t edition) : wxPanel(parent, id), m_edition(edition)
{
    // Room for every field up front: the spin handlers keep pointers into the table.
    m_fields.reserve(16);
}

// Builds the edit and its spin, enters them in the table and wires their events. The returned
// reference points into m_fields and stays good only while the table keeps within the 16 entries
// reserved by the constructor; the largest pages here use eight. `member` must live as long as the
// page, as the handlers write through it.
KelTermNumField& KelTermPage::AddField(wxWindowID editId, wxWindowID spinId, std::int32_t* member, int minimum,
                                       int maximum, int digits, int step)
{
    KelTermNumField field;
    field.edit = new KelNumEdit(this, editId, wxString(), wxDefaultPosition, wxSize(90, -1));
    field.edit->SetRange(minimum, maximum);
    field.edit->SetStep(step);
    field.edit->SetTextLimit(digits);
    field.edit->SetDefaultValue(minimum);
    field.spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The buddy is ours: the spin's own position is never shown, the field's number is stepped.
    field.spin->SetRange(-1, 1);
    // With the position held at 0 between -1 and 1, both arrows have room to move and so both keep
    // sending events.
    field.spin->SetValue(0);
    field.member = member;
    m_fields.push_back(field);
    // The handlers take the index and look the entry up when they run. They therefore see the
    // evenWidth flag, which the font page sets only after AddField has returned; the local `field`
    // would still hold false.
    const std::size_t index = m_fields.size() - 1;
    field.spin->Bind(wxEVT_SPIN_UP, [this, index](wxSpinEvent& e) { OnSpin(e, m_fields[index], +1); });
    field.spin->Bind(wxEVT_SPIN_DOWN, [this, index](wxSpinEvent& e) { OnSpin(e, m_fields[index], -1); });
    field.edit->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
        e.Skip();
        // After the edit's own normalisation.
        CallAfter([this, index] { NormalizeField(m_fields[index]); });
    });
    return m_fields.back();
}

void KelTermPage::PlaceField(wxSizer* sizer, const wxString& label, const KelTermNumField& field)
{
    wxWindow* parent = field.edit->GetParent();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->AddStretchSpacer();
    row->Add(field.edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(field.spin, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 2);
}

// The text comes before the member, so typing that was not yet exchanged is already counted. An
// empty or unfinished text gives the member's last value, and a number too large for 32 bits is
// cut to the nearest bound.
std::int32_t KelTermPage::FieldValue(const KelTermNumField& field) const
{
    if (field.edit == nullptr) {
        return *field.member;
    }
    long long value = 0;
    if (!field.edit->GetValue().ToLongLong(&value)) {
        return *field.member;
    }
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Brings the text into its permitted form first and then copies it to the member, so both agree
// afterwards.
void KelTermPage::NormalizeField(KelTermNumField& field)
{
    if (field.evenWidth) {
        long long value = 0;
        field.edit->GetValue().ToLongLong(&value);
        // With a maximum of 64, 5 becomes 8, 13 becomes 12 and 99 becomes 64. An empty text counts
        // as 0 and so ends as 8 too.
        value = value < 8 ? 8 : std::min<long long>(value - (value % 2), field.edit->GetMaximum());
        field.edit->ChangeValue(Num(value));
    } else {
        field.edit->UpdateText();
    }
    *field.member = FieldValue(field);
}

// Steps the number in the text, not the spin's position, and stores the result in the member at
// once. An empty text counts as 0, so in a field from 8 to 64 a step up gives 8.
void KelTermPage::OnSpin(wxSpinEvent& event, KelTermNumField& field, int direction)
{
    event.Veto(); // the spin's own position stays where it is
    long long at = 0;
    field.edit->GetValue().ToLongLong(&at);
    const int step = field.edit->GetStep();
    // From 13, up goes back to 12 and on to 14, while down goes to 14 and back to 12. Without this
    // an odd value would stay odd at every step.
    if (field.evenWidth && at % 2 != 0) {
        // An odd value first moves to its even neighbour behind it, so the step of 2 lands on the next.
        at += direction > 0 ? -1 : 1;
    }
    const long long next =
        std::clamp<long long>(at + direction * step, field.edit->GetMinimum(), field.edit->GetMaximum());
    field.edit->ChangeValue(Num(next));
    *field.member = static_cast<std::int32_t>(next);
}

// Goes through the table in order and stops at the first text that is no integer; fields before it
// have their new members by then, later ones keep the old. Hidden fields are read as well, so they
// need a number too, which ShowMembers puts there. Only the form of the text is tested here, not
// the field's range.
bool KelTermPage::ExchangeFromWindow()
{
    for (KelTermNumField& field : m_fields) {
        long long value = 0;
        if (!field.edit->GetValue().ToLongLong(&value)) {
            field.edit->SetFocus();
            return false;
        }
        *field.member = static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
    return true;
}

void KelTermPage::ShowMembers()
{
    for (KelTermNumField& field : m_fields) {
        field.edit->ChangeValue(Num(*field.member));
    }
}

bool KelTermPage::KillActive()
{
    for (KelTermNumField& field : m_fields) {
        // Hidden fields are left out so that values the user cannot see are not altered by leaving
        // the page. This keeps the font page's hidden group sizes as they were loaded.
        if (field.edit->IsShown()) {
            NormalizeField(field);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

KelTerm2PageLcdSize::KelTerm2PageLcdSize(wxWindow* parent, std::int32_t edition) : KelTermPage(parent, 2075, edition)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Terminal name"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_nameEdit = new wxTextCtrl(this, 1158);
    m_nameEdit->SetMaxLength(KelDisplayConfig::kMaxNameLength);
    nameRow->Add(m_nameEdit, 1, wxEXPAND);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 4);

    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Display size");
    // The order of these calls fixes the indexes used by the rest of the class: 0 and 1 display
    // size, 2 and 3 left and top, 4 and 5 area size, 6 and 7 default area. A field added in
    // between shifts them all.
    PlaceField(sizeBox, "Width", AddField(1010, 1013, &m_width, 1, 2047, 4));
    PlaceField(sizeBox, "Height", AddField(1011, 2340, &m_height, 1, 2047, 4));
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 4);

    auto* areaBox = new wxStaticBoxSizer(wxVERTICAL, this, "Effective display area ");
    PlaceField(areaBox, "Left end coordinate ", AddField(3593, 1027, &m_left, 0, 255, 3));
    PlaceField(areaBox, "Top end coordinate ", AddField(3594, 1029, &m_top, 0, 255, 3));
    PlaceField(areaBox, "Width", AddField(3595, 294, &m_areaWidth, 1, 2047, 4));
    PlaceField(areaBox, "Height", AddField(3596, 2327, &m_areaHeight, 1, 2047, 4));
    top->Add(areaBox, 0, wxEXPAND | wxALL, 4);

    m_defaultGroup = new wxStaticBox(this, 3720, "Effective default area");
    auto* defaultBox = new wxStaticBoxSizer(m_defaultGroup, wxVERTICAL);
    auto* widthLabel = new wxStaticText(this, 3721, "Width");
    auto* heightLabel = new wxStaticText(this, 3722, "Height");
    const KelTermNumField& dw = AddField(1090, 295, &m_defaultWidth, 1, 2047, 4);
    const KelTermNumField& dh = AddField(2329, 1035, &m_defaultHeight, 1, 2047, 4);
    // The rows are built by hand because these labels have ids of their own, while PlaceField
    // creates its label with wxID_ANY. Copying a field into the pair is harmless, as only its
    // window pointers are used.
    for (const auto& [label, field] : {std::pair{widthLabel, dw}, std::pair{heightLabel, dh}}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->AddStretchSpacer();
        row->Add(field.edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(field.spin, 0, wxALIGN_CENTER_VERTICAL);
        defaultBox->Add(row, 0, wxEXPAND | wxALL, 2);
    }
    top->Add(defaultBox, 0, wxEXPAND | wxALL, 4);
    // The fields are created for every edition and merely hidden in the others, so indexes 6 and 7
    // exist everywhere.
    top->Show(defaultBox, KelShowsDefaultArea(edition), true);
    SetSizerAndFit(top);
}

std::string KelTerm2PageLcdSize::GetTerminalName() const
{
    return m_nameEdit != nullptr ? std::string(m_nameEdit->GetValue().ToUTF8()) : m_name;
}

KelDisplayConfig::Size KelTerm2PageLcdSize::GetEffectiveAreaSize() const
{
    return {FieldValue(m_fields[4]), FieldValue(m_fields[5])};
}

// Reads the windows directly, without needing ExchangeFromWindow first, and leaves the members as
// they are.
void KelTerm2PageLcdSize::SaveToConfig(KelDisplayConfig& config)
{
    config.SetName(GetTerminalName());
    const std::int32_t width = FieldValue(m_fields[0]), height = FieldValue(m_fields[1]);
    const std::int32_t left = FieldValue(m_fields[2]), top = FieldValue(m_fields[3]);
    const std::int32_t areaWidth = FieldValue(m_fields[4]), areaHeight = FieldValue(m_fields[5]);
    config.SetDisplaySize({width, height});
    // The configuration holds edges, the page holds sizes: left 10 and width 240 are stored as
    // right 250, and LoadMembers gets 240 back as 250 - 10.
    config.SetDisplayArea({left, top, left + areaWidth, top + areaHeight});
    KelDisplayConfig::Size def{areaWidth, areaHeight};
    if (KelShowsDefaultArea(m_edition)) {
        // The default area lies between 1 and the area's own size: 300 in an area 240 wide is
        // stored as 240, and 0 as 1. Editions that do not show it store the area's size itself.
        def.width = std::min(std::max(FieldValue(m_fields[6]), 1), areaWidth);
        def.height = std::min(std::max(FieldValue(m_fields[7]), 1), areaHeight);
    }
    config.SetDefaultAreaSize(def);
    config.SetDefaultAreaSize2(def);
}

// Fills the members only; ShowMembers must follow before the windows are read again, or their old
// texts win. In editions without a default area those two members are not touched.
void KelTerm2PageLcdSize::LoadMembers(const KelDisplayConfig& config)
{
    m_name = config.GetName();
    m_width = config.GetDisplaySize().width;
    m_height = config.GetDisplaySize().height;
    const KelDisplayConfig::Rect area = config.GetDisplayArea();
    m_left = area.left;
    m_top = area.top;
    m_areaWidth = area.right - area.left;
    m_areaHeight = area.bottom - area.top;
    if (KelShowsDefaultArea(m_edition)) {
        const KelDisplayConfig::Size def = config.GetDefaultAreaSize();
        m_defaultWidth = def.width != 0 ? def.width : m_areaWidth;
        m_defaultHeight = def.height != 0 ? def.height : m_areaHeight;
    }
}

void KelTerm2PageLcdSize::LoadFromConfig(const KelDisplayConfig& config)
{
    LoadMembers(config);
    if (KelShowsDefaultArea(m_edition)) {
        const KelDisplayConfig::Size def = config.GetDefaultAreaSize();
        // LoadMembers has already put in the area's size for a 0; here it is also brought into the
        // field's range. An area 3000 wide gives 2047 and an empty one gives 1, whereas a size
        // stored in the file is taken as it is.
        if (def.width == 0) {
            m_defaultWidth = std::clamp(m_areaWidth, 1, 2047);
        }
        if (def.height == 0) {
            m_defaultHeight = std::clamp(m_areaHeight, 1, 2047);
        }
    }
    ShowMembers();
}

bool KelTerm2PageLcdSize::ExchangeFromWindow()
{
    // The name is taken over first, so it reaches m_name even when a number field is refused
    // afterwards.
    m_name = GetTerminalName();
    return KelTermPage::ExchangeFromWindow();
}

void KelTerm2PageLcdSize::ShowMembers()
{
    m_nameEdit->ChangeValue(wxString::FromUTF8(m_name));
    KelTermPage::ShowMembers();
}

bool KelTerm2PageLcdSize::KillActive()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // Chooses by index and edition instead of by visibility. Where the default area is not
        // shown, fields 6 and 7 keep their texts.
        if (i < 6 || KelShowsDefaultArea(m_edition)) {
            NormalizeField(m_fields[i]);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

KelTerm2PageFont::KelTerm2PageFont(wxWindow* parent, std::int32_t edition) : KelTermPage(parent, 2076, edition)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* defaultBox = new wxStaticBoxSizer(wxVERTICAL, this, "Default font size");
    // Widths step by 2 and are held even through evenWidth; heights step by 1 and may be odd.
    KelTermNumField& dw = AddField(1012, 1018, &m_defaultWidth, 8, 64, 2, 2);
    dw.evenWidth = true;
    PlaceField(defaultBox, "Width", dw);
    PlaceField(defaultBox, "Height", AddField(289, 1020, &m_defaultHeight, 8, 64, 2));
    top->Add(defaultBox, 0, wxEXPAND | wxALL, 4);

    // Q-VGA and the font size group: nothing shows them, their values still travel.
    m_qvgaCheck = new wxCheckBox(this, 496, "Q-VGA contents terminal");
    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Font size");
    const struct {
        wxWindowID check;
        const char* label;
        wxWindowID we, ws, he, hs;
    } groups[3] = {{3598, "Small", 2339, 1089, 290, 1021},
                   {3599, "Medium", 1014, 1317, 488, 2326},
                   {4016, "Large", 1016, 1024, 292, 1025}};
    for (int i = 0; i < 3; ++i) {
        Group& g = m_groups[i];
        g.check = new wxCheckBox(this, groups[i].check, groups[i].label);
        sizeBox->Add(g.check, 0, wxALL, 2);
        KelTermNumField& w = AddField(groups[i].we, groups[i].ws, &g.width, 8, 64, 2, 2);
        w.evenWidth = true;
        // The index has to be taken straight after its AddField call, as it is simply the last
        // entry of the table. UpdateEnabling later finds the group's windows by it.
        g.widthField = m_fields.size() - 1;
        PlaceField(sizeBox, "Width", w);
        PlaceField(sizeBox, "Height", AddField(groups[i].he, groups[i].hs, &g.height, 8, 64, 2));
        g.heightField = m_fields.size() - 1;
        g.check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
    }
    m_qvgaCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
    top->Add(m_qvgaCheck, 0, wxALL, 4);
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 4);
    top->Hide(m_qvgaCheck);
    // Hiding recursively hides each edit itself, which is what KelTermPage::KillActive tests to
    // leave these fields alone.
    top->Hide(sizeBox, true);
    SetSizerAndFit(top);
}

// Works from the check boxes, not the members, so it can run directly from a click. A group's
// sizes are open only with both Q-VGA and the group's own box checked; without Q-VGA even the
// group boxes are disabled.
void KelTerm2PageFont::UpdateEnabling()
{
    const bool qvga = m_qvgaCheck->GetValue();
    for (Group& g : m_groups) {
        g.check->Enable(qvga);
        const bool on = qvga && g.check->GetValue();
        for (const std::size_t f : {g.widthField, g.heightField}) {
            m_fields[f].edit->Enable(on);
            m_fields[f].spin->Enable(on);
        }
    }
}

bool KelTerm2PageFont::ExchangeFromWindow()
{
    // When a number field is refused, the method ends here and the check box members keep their
    // earlier values.
    if (!KelTermPage::ExchangeFromWindow()) {
        return false;
    }
    m_qvga = m_qvgaCheck->GetValue() ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        Group& g = m_groups[i];
        g.enabled = g.check->GetValue() ? 1 : 0;
        // The sizes of a group that does not count are kept in range; the small group's never are.
        if (i > 0 && !(g.enabled != 0 && m_qvga != 0)) {
            // A disabled medium group of 70 by 6 becomes 64 by 8 in the members; the texts keep
            // the old numbers until ShowMembers runs.
            g.width = ClampFont(g.width);
            g.height = ClampFont(g.height);
        }
    }
    return true;
}

void KelTerm2PageFont::ShowMembers()
{
    KelTermPage::ShowMembers();
    m_qvgaCheck->SetValue(m_qvga != 0);
    for (Group& g : m_groups) {
        g.check->SetValue(g.enabled != 0);
    }
    // Has to come after the boxes are set, because the enabling is read from them.
    UpdateEnabling();
}

// Unlike the other two pages this one writes from its members, so the windows must be exchanged
// into them first.
void KelTerm2PageFont::SaveToConfig(KelDisplayConfig& config)
{
    ExchangeFromWindow();
    config.SetDefaultFontSize({m_defaultWidth, m_defaultHeight});
    // The limit is one below the size in each direction: a 16 by 16 font is stored with a limit of
    // 15 by 15.
    config.SetDefaultFontLimit({m_defaultWidth - 1, m_defaultHeight - 1});
    config.SetQvgaContents(m_qvga != 0);
    for (int i = 0; i < 3; ++i) {
        const Group& g = m_groups[i];
        // A group counts only together with Q-VGA. One that is checked while Q-VGA is off is
        // therefore stored as disabled.
        const bool on = m_qvga != 0 && g.enabled != 0;
        // A group stored disabled keeps its sizes.
        config.SetItem(kGroupEnableIds[i], on ? 1 : 0);
        if (on) {
            const KelDisplayConfig::FontGroup group = i == 0   ? config.GetSmallFontGroup()
                                                      : i == 1 ? config.GetMediumFontGroup()
                                                               : config.GetLargeFontGroup();
            // The limits come first and the sizes after them: 24 by 32 is stored as 23, 31, 24,
            // 32.
            group[0] = g.width - 1;
            group[1] = g.height - 1;
            group[2] = g.width;
            group[3] = g.height;
        }
    }
}

// Both ways of loading share this and differ only in `clampGroups`: a stored width of 70 becomes
// 64 with it and stays 70 without. The default font size is never clamped here.
void KelTerm2PageFont::LoadValues(const KelDisplayConfig& config, bool clampGroups)
{
    m_defaultWidth = config.GetDefaultFontSize().width;
    m_defaultHeight = config.GetDefaultFontSize().height;
    // For editions that clear Q-VGA the flag is dropped on loading. The group flags are still
    // read, but with m_qvga at 0 the next save stores all three groups as disabled.
    m_qvga = config.IsQvgaContents() && !KelClearsQvga(m_edition) ? 1 : 0;
    const bool enabled[3] = {config.IsSmallFontEnabled(), config.IsMediumFontEnabled(), config.IsLargeFontEnabled()};
    const KelDisplayConfig::Size sizes[3] = {config.GetSmallFontSize(), config.GetMediumFontSize(),
                                             config.GetLargeFontSize()};
    for (int i = 0; i < 3; ++i) {
        m_groups[i].enabled = enabled[i] ? 1 : 0;
        m_groups[i].width = clampGroups ? ClampFont(sizes[i].width) : sizes[i].width;
        m_groups[i].height = clampGroups ? ClampFont(sizes[i].height) : sizes[i].height;
    }
}

void KelTerm2PageFont::LoadMembers(const KelDisplayConfig& config)
{
    LoadValues(config, true);
}

void KelTerm2PageFont::LoadFromConfig(const KelDisplayConfig& config)
{
    LoadValues(config, false);
    ShowMembers();
}

// ---------------------------------------------------------------------------------------------------

KelTerm2PageLimit::KelTerm2PageLimit(wxWindow* parent, std::int32_t edition) : KelTermPage(parent, 2077, edition)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* memoryBox = new wxStaticBoxSizer(wxVERTICAL, this, "Memory");
    m_modes[0] = new wxRadioButton(this, 4122, "QQ-VGA (16bit color) fixed mode", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
    m_modes[1] = new wxRadioButton(this, 4123, "Q-VGA (16bit color) fixed mode");
    m_modes[2] = new wxRadioButton(this, 4124, "Variable mode");
    for (wxRadioButton* radio : m_modes) {
        memoryBox->Add(radio, 0, wxALL, 2);
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            // The member has to follow the click before UpdateRadios runs, which sets the buttons
            // from m_mode and would otherwise undo the choice.
            m_mode = ChosenMode();
            UpdateRadios();
        });
    }
    // The button is hidden but stays in the group, so a loaded mode 1 can still be selected in it
    // and found again by ChosenMode.
    memoryBox->Hide(m_modes[1]);
    KelTermNumField& memory = AddField(318, 321, &m_memory, 0, 2147483646, 10);
    PlaceField(memoryBox, "Byte", memory);
    top->Add(memoryBox, 0, wxEXPAND | wxALL, 4);
    auto* imageBox = new wxStaticBoxSizer(wxVERTICAL, this, "Max image size");
    PlaceField(imageBox, "Width", AddField(338, 342, &m_maxWidth, 0, 32767, 5));
    PlaceField(imageBox, "Height", AddField(344, 348, &m_maxHeight, 0, 32767, 5));
    top->Add(imageBox, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
}

// The index of the selected button is the mode number itself; -1 means that none is selected.
std::int32_t KelTerm2PageLimit::ChosenMode() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_modes[i]->GetValue()) {
            return i;
        }
    }
    return -1;
}

void KelTerm2PageLimit::UpdateRadios()
{
    for (int i = 0; i < 3; ++i) {
        m_modes[i]->SetValue(i == m_mode);
    }
    // The memory size, field 0, can be edited in variable mode only; the two fixed modes lock it
    // but leave its number in place.
    m_fields[0].edit->Enable(m_mode == 2);
    m_fields[0].spin->Enable(m_mode == 2);
}

bool KelTerm2PageLimit::ExchangeFromWindow()
{
    m_mode = ChosenMode();
    return KelTermPage::ExchangeFromWindow();
}

void KelTerm2PageLimit::ShowMembers()
{
    KelTermPage::ShowMembers();
    UpdateRadios();
}

// Normalising comes before the exchange so that the members tested below hold the corrected
// numbers. KillActive uses the result, so a false here also keeps the notebook on this page.
bool KelTerm2PageLimit::LimitTest()
{
    for (KelTermNumField& field : m_fields) {
        NormalizeField(field);
    }
    if (!ExchangeFromWindow()) {
        return false;
    }
    return m_memory >= 0 && m_memory <= 2147483646 && m_maxWidth <= 32767 && m_maxHeight <= 32767;
}

void KelTerm2PageLimit::SaveToConfig(KelDisplayConfig& config)
{
    config.SetMaxImageSize({FieldValue(m_fields[1]), FieldValue(m_fields[2])});
    const std::int32_t mode = ChosenMode();
    // With no button selected ChosenMode gives -1, which is stored as mode 0.
    config.SetMemoryMode(mode >= 0 && mode <= 2 ? mode : 0);
    config.SetMemorySize(static_cast<std::uint32_t>(FieldValue(m_fields[0])));
}

void KelTerm2PageLimit::LoadFromConfig(const KelDisplayConfig& config)
{
    m_maxWidth = config.GetMaxImageSize().width;
    m_maxHeight = config.GetMaxImageSize().height;
    m_mode = config.GetMemoryMode();
    // Mode 1 is the Q-VGA mode, which these editions do not keep, so it falls back to 0 before the
    // buttons are set. Modes 0 and 2 pass unchanged.
    if (m_mode == 1 && KelClearsQvga(m_edition)) {
        m_mode = 0;
    }
    m_memory = static_cast<std::int32_t>(config.GetMemorySize());
    ShowMembers();
}
