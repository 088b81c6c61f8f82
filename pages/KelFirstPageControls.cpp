/*
 * Runs the controls that the main pages of the event sheets share: parameter, colours,
 * transparency, times, plane and coordinates. Load copies the event into m_values and the colour
 * fields, the Add and Create methods build the controls, InitDialog fills them, and FromWindow
 * reads them back. Display time and lifetime bound each other, and the effect pages take part:
 * their times raise the shortest lifetime, and they receive the lifetime as their limit. LinkPages
 * must therefore run before Load.
 */
#include "pages/KelFirstPageControls.h"

#include "app/base/KelMessageBox.h"
#include "app/colorctl/KelColorControls.h"
#include "app/controls/KelDropListCombo.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelEffectPage.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"
#include "pages/KelWipeSeqPage.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

namespace Ids = KelFirstPageIds;

// Labels of the shared controls.
constexpr std::uint32_t kParameterLabel = 90100;
constexpr std::uint32_t kTextColorLabel = 90102;
constexpr std::uint32_t kEdgeColorLabel = 90105;
constexpr std::uint32_t kTransparentLabel = 90106;
constexpr std::uint32_t kTransparentColorLabel = 90107;
constexpr std::uint32_t kTimeGroup = 90108;
constexpr std::uint32_t kDisplayTimeLabel = 90109;
constexpr std::uint32_t kLifetimeLabel = 90110;
constexpr std::uint32_t kDisplayGroup = 90111;
constexpr std::uint32_t kPlaneLabel = 90112;
constexpr std::uint32_t kXLabel = 90113;
constexpr std::uint32_t kYLabel = 90114;

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;

// An index outside the list shows no selection, which the readers take as a sign to keep the
// stored value.
void ShowInList(wxChoice* list, int index)
{
    if (index >= 0 && index < static_cast<int>(list->GetCount())) {
        list->SetSelection(index);
    } else {
        list->SetSelection(wxNOT_FOUND);
    }
}

} // namespace

void KelFillCoordinateSystems(wxChoice* list)
{
    // The list position serves as the system value in xSystem and ySystem, so the order of the
    // texts matters.
    for (std::uint32_t id : kKelCoordinateSystemTexts) {
        list->Append(KelPageText(id));
    }
}

void KelFillDisplayPlanes(wxChoice* list)
{
    // The position in this list is the planeIndex that Load gets from KelPlaneIndexOf.
    for (std::uint32_t id : kKelDisplayPlaneTexts) {
        list->Append(KelPageText(id));
    }
}

KelFirstPageControls::KelFirstPageControls(const KelFirstPageKind& kind) : m_kind(kind) {}

KelFirstPageControls::~KelFirstPageControls() = default;

// Resolves the kind's page ids into three groups: pages whose times raise the shortest lifetime,
// pages that receive the limit, and pages that take the after-wipe colours.
void KelFirstPageControls::LinkPages(const KelSheetPages& pages)
{
    const auto find = [&pages](std::span<const int> ids) {
        std::vector<KelEffectPage*> found;
        for (int id : ids) {
            // An id the sheet lacks, or one whose page is no effect page, leaves a null in the
            // list; the loops over these lists have to allow for it.
            found.push_back(pages.FindAs<KelEffectPage>(id));
        }
        return found;
    };
    m_minimumPages = find(m_kind.minimumPages);
    m_limitPages = find(m_kind.limitPages);
    m_afterWipePages = find(m_kind.afterWipePages);
}

// Needs no controls for the values themselves, as it runs before the dialog is built. It ends by
// handing the lifetime on, which is why the main page loads ahead of its partners.
void KelFirstPageControls::Load(const KelDisplayObject& event, KelTrack& track, KelBlock* block,
                                std::uint32_t timeBase)
{
    m_track = &track;
    m_block = block;
    // At least 1, since the time base is a divisor below.
    m_timeBase = std::max<std::uint32_t>(timeBase, 1);
    KelFirstPageValues& v = m_values;
    v.parameter = event.GetParameter();
    const std::uint32_t flags = event.GetCoordinateFlags();
    v.xSystem = static_cast<int>(KelXSystem(flags));
    v.ySystem = static_cast<int>(KelYSystem(flags));
    const KelPoint point = event.GetCoordinates();
    v.x = point.x;
    v.y = point.y;
    v.displayTime = event.GetDisplayTime();
    v.absoluteTime = block ? block->GetStartTime() + v.displayTime : 0;
    // A longer stored lifetime is cut to the longest one the time base permits, so applying can
    // write back a smaller value than was loaded.
    v.lifetime = std::min(event.GetLifetime(), KelLongestEffectTime(m_timeBase));
    m_text.SetColor(event.GetTextColor().GetValue());
    m_background.SetColor(event.GetBackdropColor().GetValue());
    m_edge.SetColor(event.GetThirdColor().GetValue());
    m_transparentColor.SetColor(event.GetTransparentColor().GetValue());
    v.planeIndex = KelPlaneIndexOf(event.GetDisplayPlane());
    v.transparent = event.IsTransparent() ? 1 : 0;
    // The effect pages get the lifetime rounded down to a whole number of ticks: with a time base
    // of 40, a lifetime of 1010 is passed on as 1000. The value in m_values stays unrounded.
    GiveLifetimeLimits(v.lifetime - v.lifetime % m_timeBase);
}

std::uint32_t KelFirstPageControls::GetBlockStart() const
{
    return m_block ? m_block->GetStartTime() : 0;
}

void KelFirstPageControls::AddParameterRow(wxWindow* panel, wxFlexGridSizer* grid)
{
    m_parameterList = new KelDropListCombo(panel, Ids::kParameter, wxDefaultPosition, wxSize(220, -1));
    KelAddFieldRow(panel, grid, kParameterLabel, m_parameterList);
    // The list's own pick sets the combo's text after the list has closed: the change is looked at then.
    m_parameterList->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        event.Skip();
        m_parameterList->CallAfter([this] {
            const int entry = m_parameterList->GetSelection();
            // Picking the entry already shown asks no question and changes nothing.
            if (entry != wxNOT_FOUND && entry != m_shownEntry) {
                ChooseParameter(entry);
            }
        });
    });
}

void KelFirstPageControls::AddColorRows(wxWindow* panel, wxFlexGridSizer* grid)
{
    m_text.Create(panel, Ids::kTextColor, Ids::kTextColorButton);
    KelAddFieldRow(panel, grid, kTextColorLabel, m_text.MakeSizer());
    m_background.Create(panel, Ids::kBackground, Ids::kBackgroundButton);
    KelAddFieldRow(panel, grid, m_kind.backgroundLabelId, m_background.MakeSizer());
    m_edge.Create(panel, Ids::kEdge, Ids::kEdgeButton);
    KelAddFieldRow(panel, grid, kEdgeColorLabel, m_edge.MakeSizer());
    // The edge colour is shown, never chosen here.
    m_edge.Enable(false);
}

// Optional, like the parameter row: on a page that does not call it m_transparentCheck stays null,
// which the transfer methods test for.
void KelFirstPageControls::AddTransparencyRows(wxWindow* panel, wxFlexGridSizer* grid)
{
    m_transparentCheck = KelMakePageCheck(panel, Ids::kTransparent, kTransparentLabel);
    grid->Add(m_transparentCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    m_transparentColor.Create(panel, Ids::kTransparentColor, Ids::kTransparentColorButton);
    KelAddFieldRow(panel, grid, kTransparentColorLabel, m_transparentColor.MakeSizer());
    m_transparentCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Stored at once, because EnableTransparentColor goes by m_values and not by the check
        // box.
        m_values.transparent = m_transparentCheck->GetValue() ? 1 : 0;
        EnableTransparentColor();
    });
}

// Builds both time fields and ties them together: leaving either one recomputes the bound of the
// other. The read-only field beside the display time follows each change of its text.
wxSizer* KelFirstPageControls::CreateTimeGroup(wxWindow* panel)
{
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kTimeGroup);
    wxWindow* box = group->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_displayTime.Create(box, Ids::kDisplayTime, Ids::kDisplayTimeSpin);
    wxSizer* display = m_displayTime.MakeSizer();
    m_absolute =
        new wxTextCtrl(box, Ids::kAbsoluteTime, wxString(), wxDefaultPosition, wxSize(72, -1), wxTE_READONLY);
    display->Add(m_absolute, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    KelAddFieldRow(box, grid, kDisplayTimeLabel, display);
    m_lifetime.Create(box, Ids::kLifetime, Ids::kLifetimeSpin);
    KelAddFieldRow(box, grid, kLifetimeLabel, m_lifetime.MakeSizer());
    group->Add(grid, 0, wxALL | wxEXPAND, 6);

    m_displayTime.GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        ShowAbsoluteTime();
    });
    m_displayTime.GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // The display time is clamped to its bound first, so the lifetime's bound follows a time that
        // can stand.
        m_displayTime.Normalize();
        UpdateLifetimeBounds();
        m_lifetime.Normalize();
    });
    m_lifetime.GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // An unreadable entry falls back to the stored lifetime. The display time's upper bound
        // depends on the lifetime, so it is renewed before that field is clamped, and the effect
        // pages then get the same lifetime.
        const std::uint32_t lifetime = FieldOr(m_lifetime, m_values.lifetime);
        UpdateDisplayTimeBound(lifetime);
        m_displayTime.Normalize();
        GiveLifetimeLimits(lifetime);
    });
    return group;
}

// Builds the plane list and, for each axis, a number field with its coordinate system list. The
// position ids come from the kind, since they differ between pages; the list ids are shared.
wxSizer* KelFirstPageControls::CreateDisplayGroup(wxWindow* panel)
{
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kDisplayGroup);
    wxWindow* box = group->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_planeList = new wxChoice(box, Ids::kPlane);
    KelAddFieldRow(box, grid, kPlaneLabel, m_planeList);
    const int ids[2][3] = {{m_kind.positionIds[kAxisX][0], m_kind.positionIds[kAxisX][1], Ids::kXSystem},
                           {m_kind.positionIds[kAxisY][0], m_kind.positionIds[kAxisY][1], Ids::kYSystem}};
    const std::uint32_t labels[2] = {kXLabel, kYLabel};
    for (int axis : {kAxisX, kAxisY}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_coordinates[axis] = KelMakeSpinField(box, row, ids[axis][0], ids[axis][1], 5);
        m_systemLists[axis] = new wxChoice(box, ids[axis][2]);
        row->Add(m_systemLists[axis], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        KelAddFieldRow(box, grid, labels[axis], row);
        m_systemLists[axis]->Bind(wxEVT_CHOICE, [this, axis](wxCommandEvent&) {
            // The choice goes into m_values first, because ApplyCoordinateRange takes the system
            // from there; the edit is updated only after its new range is set.
            const int chosen = m_systemLists[axis]->GetSelection();
            (axis == kAxisX ? m_values.xSystem : m_values.ySystem) = chosen;
            ApplyCoordinateRange(axis);
            m_coordinates[axis]->GetEdit()->UpdateText();
        });
    }
    group->Add(grid, 0, wxALL | wxEXPAND, 6);
    return group;
}

// Null until CreateDisplayGroup has built the fields; the same holds for YEdit.
KelNumEdit* KelFirstPageControls::XEdit() const
{
    return m_coordinates[kAxisX] ? m_coordinates[kAxisX]->GetEdit() : nullptr;
}

KelNumEdit* KelFirstPageControls::YEdit() const
{
    return m_coordinates[kAxisY] ? m_coordinates[kAxisY]->GetEdit() : nullptr;
}

// Needs the time and display groups to exist, and is meant to run once, since the lists are
// appended to. They must be filled before ToWindow, which can only select entries that are there.
void KelFirstPageControls::InitDialog()
{
    KelFillDisplayPlanes(m_planeList);
    for (wxChoice* list : m_systemLists) {
        KelFillCoordinateSystems(list);
    }
    for (int axis : {kAxisX, kAxisY}) {
        m_coordinates[axis]->SetStep(1, false);
        ApplyCoordinateRange(axis);
    }
    m_displayTime.SetUnit(m_timeBase);
    m_lifetime.SetUnit(m_timeBase);
    // Uses the loaded lifetime because the edit is still empty at this point.
    UpdateDisplayTimeBound(m_values.lifetime);
    const KelGraphicsTrackParams* sets = KelFindGraphicsTrackParams(m_track);
    // For a track without parameter sets m_entries stays empty, and ToWindow then leaves the
    // parameter list unselected.
    if (sets && m_parameterList) {
        m_entries = KelParamEntries(*sets);
        for (const KelParamEntry& entry : m_entries) {
            m_parameterList->Append(wxString::FromUTF8(entry.label));
        }
        m_parameterList->SubclassDropList();
    }
    ToWindow();
    // Comes after ToWindow, as the lifetime's bounds are worked out from the display time now in
    // its field.
    UpdateLifetimeBounds();
    EnableTransparentColor();
}

// Shows m_values in the controls and overwrites whatever was typed, so a caller that wants to keep
// entries must collect them first. The colours are not part of it: their controls hold them
// directly.
void KelFirstPageControls::ToWindow()
{
    const KelFirstPageValues& v = m_values;
    if (m_parameterList && !m_entries.empty()) {
        m_shownEntry = KelParamEntryIndex(m_entries, v.parameter, 0);
        m_parameterList->SetSelection(m_shownEntry);
    }
    if (m_transparentCheck) {
        m_transparentCheck->SetValue(v.transparent == 1);
    }
    m_displayTime.SetValue(v.displayTime);
    m_lifetime.SetValue(v.lifetime);
    ShowAbsoluteTime();
    ShowInList(m_planeList, v.planeIndex);
    ShowInList(m_systemLists[kAxisX], v.xSystem);
    ShowInList(m_systemLists[kAxisY], v.ySystem);
    m_coordinates[kAxisX]->ChangeText(wxString::Format("%d", v.x));
    m_coordinates[kAxisY]->ChangeText(wxString::Format("%d", v.y));
    EnableTransparentColor();
}

// Reads all controls or none: the values go into a copy that replaces m_values only at the end, so
// a refused field leaves the stored values as they were. The parameter is not read here, because
// ChooseParameter stores it when it is picked.
bool KelFirstPageControls::FromWindow()
{
    KelFirstPageValues read = m_values;
    for (KelTimeField* field : {&m_displayTime, &m_lifetime}) {
        std::uint32_t value = 0;
        // The display time is checked first, and the first field that cannot be read stops the
        // transfer with a message naming its maximum.
        if (!field->Read(value)) {
            KelShowNumberMessage(field->GetEdit(), field->GetMaximum());
            return false;
        }
        (field == &m_displayTime ? read.displayTime : read.lifetime) = value;
    }
    int x = 0;
    int y = 0;
    if (!KelReadField(*m_coordinates[kAxisX]->GetEdit(), x) ||
        !KelReadField(*m_coordinates[kAxisY]->GetEdit(), y)) {
        return false;
    }
    read.x = x;
    read.y = y;
    // A list without a selection (a value none of its entries names) keeps the value as loaded.
    const auto selected = [](const wxChoice* list, int loaded) {
        return list->GetSelection() == wxNOT_FOUND ? loaded : list->GetSelection();
    };
    read.planeIndex = selected(m_planeList, read.planeIndex);
    read.xSystem = selected(m_systemLists[kAxisX], read.xSystem);
    read.ySystem = selected(m_systemLists[kAxisY], read.ySystem);
    if (m_transparentCheck) {
        read.transparent = m_transparentCheck->GetValue() ? 1 : 0;
    }
    // Derived again from the block's start, so that it agrees with the display time just read; 0
    // without a block.
    read.absoluteTime = m_block ? m_block->GetStartTime() + read.displayTime : 0;
    m_values = read;
    return true;
}

// Lets the bounds be computed while a field is not yet created or holds text that is no valid
// number.
std::uint32_t KelFirstPageControls::FieldOr(const KelTimeField& field, std::uint32_t fallback) const
{
    std::uint32_t value = 0;
    return field.IsCreated() && field.Read(value) ? value : fallback;
}

// The upper bound depends on the lifetime and on where the block starts. The text limit is set
// from the same maximum, so the two must change together.
void KelFirstPageControls::UpdateDisplayTimeBound(std::uint32_t lifetime)
{
    const KelNumberRange range = KelDisplayTimeRange(m_timeBase, lifetime, GetBlockStart());
    m_displayTime.SetRange(0, static_cast<std::uint32_t>(range.maximum));
    m_displayTime.SetTextLimitFor(static_cast<std::uint32_t>(range.maximum));
}

// The lower bound comes from the effects that are switched on, the upper one from the absolute
// time. Call it again whenever the display time or an effect changes.
void KelFirstPageControls::UpdateLifetimeBounds()
{
    if (!m_lifetime.IsCreated()) {
        return;
    }
    // Without a block the display time stands alone: the bound counts from 0, as the absolute time does.
    const std::uint64_t absolute =
        m_block ? static_cast<std::uint64_t>(GetBlockStart()) + FieldOr(m_displayTime, m_values.displayTime)
                : 0;
    // The sum above is formed in 64 bits: a block start of 4294967290 plus a display time of 10
    // gives 4294967300, where 32 bits would wrap round to 4.
    const KelNumberRange range = KelLifetimeRange(m_timeBase, absolute, GetEffectMinimum());
    m_lifetime.SetRange(static_cast<std::uint32_t>(range.minimum), static_cast<std::uint32_t>(range.maximum));
    m_lifetime.SetTextLimitFor(static_cast<std::uint32_t>(range.maximum));
}

void KelFirstPageControls::ShowAbsoluteTime()
{
    // Without a block there is no start to count from, and the field stays empty.
    if (!m_absolute || !m_block) {
        return;
    }
    const std::uint32_t shown =
        KelShownAbsoluteTime(GetBlockStart(), FieldOr(m_displayTime, m_values.displayTime));
    // ChangeValue, unlike SetValue, sends no text event.
    m_absolute->ChangeValue(wxString::Format("%u", shown));
}

// Takes the system from m_values, not from the list, so a new choice has to be stored before the
// call.
void KelFirstPageControls::ApplyCoordinateRange(int axis)
{
    const KelNumberRange range = KelCoordinateRange(axis == kAxisX ? m_values.xSystem : m_values.ySystem);
    m_coordinates[axis]->SetRange(range.minimum, range.maximum, range.textLimit);
}

void KelFirstPageControls::NormalizeEdits()
{
    if (!IsCreated()) {
        return;
    }
    m_lifetime.Normalize();
    m_displayTime.Normalize();
    m_coordinates[kAxisX]->GetEdit()->UpdateText();
    m_coordinates[kAxisY]->GetEdit()->UpdateText();
}

// Tests whether the page may be left, without changing m_values. On a refusal the focus goes to
// the field at fault with its text selected, ready to be retyped.
bool KelFirstPageControls::CheckForLeave()
{
    std::uint32_t lifetime = 0;
    // A lifetime that cannot be read passes here; FromWindow is the one to refuse it.
    if (m_lifetime.Read(lifetime) && !KelLifetimeWithinLimit(lifetime, m_timeBase)) {
        KelMessageBox::Show(wxString::Format(KelPageText(kKelMsgLifetimeBeyondRange), 0,
                                             static_cast<int>(KelLongestEffectTime(m_timeBase))),
                            KelMsgIcon::Warning, KelMsgButtons::Ok, kKelMsgLifetimeBeyondRange);
        m_lifetime.GetEdit()->SetFocus();
        m_lifetime.GetEdit()->SelectAll();
        return false;
    }
    // The systems are those selected in the lists now. X is tested before Y, and the first misfit
    // ends the check; this method shows no message for it.
    const int systems[2] = {m_systemLists[kAxisX]->GetSelection(), m_systemLists[kAxisY]->GetSelection()};
    for (int axis : {kAxisX, kAxisY}) {
        KelNumEdit* edit = m_coordinates[axis]->GetEdit();
        if (!KelCoordinateFits(systems[axis], edit->GetIntValue())) {
            edit->SetFocus();
            edit->SelectAll();
            return false;
        }
    }
    return true;
}

// Takes over a newly picked parameter. The number is stored whatever the answer; only after Yes
// are the colours, transparency and coordinate systems replaced by those of the set.
void KelFirstPageControls::ChooseParameter(int entry)
{
    if (!m_track || entry < 0 || entry >= static_cast<int>(m_entries.size())) {
        return;
    }
    const KelGraphicsTrackParams* sets = KelFindGraphicsTrackParams(m_track);
    if (!sets) {
        return;
    }
    // What the author typed so far stays: the answer changes only what the set gives.
    FromWindowQuietly();
    m_values.parameter = m_entries[static_cast<std::size_t>(entry)].number;
    m_shownEntry = entry;
    const int answer =
        KelMessageBox::ShowId(kKelMsgChangeFromParameter, KelMsgIcon::Question, KelMsgButtons::YesNo);
    if (answer == kKelAnswerYes) {
        KelParamType set;
        sets->GetParamType(m_values.parameter, set);
        TakeParamSet(set);
    }
    // Runs after No as well; it rewrites the fields from m_values, which is why the typed values
    // were collected before the question.
    ToWindow();
}

// Unlike FromWindow it shows no message and does not stop: each time field that cannot be read,
// and each list without a selection, keeps its stored value while the others are taken.
void KelFirstPageControls::FromWindowQuietly()
{
    if (!IsCreated()) {
        return;
    }
    KelFirstPageValues& v = m_values;
    v.displayTime = FieldOr(m_displayTime, v.displayTime);
    v.lifetime = FieldOr(m_lifetime, v.lifetime);
    v.x = m_coordinates[kAxisX]->GetEdit()->GetIntValue();
    v.y = m_coordinates[kAxisY]->GetEdit()->GetIntValue();
    if (m_planeList->GetSelection() != wxNOT_FOUND) {
        v.planeIndex = m_planeList->GetSelection();
    }
    for (int axis : {kAxisX, kAxisY}) {
        if (m_systemLists[axis]->GetSelection() != wxNOT_FOUND) {
            (axis == kAxisX ? v.xSystem : v.ySystem) = m_systemLists[axis]->GetSelection();
        }
    }
    if (m_transparentCheck) {
        v.transparent = m_transparentCheck->GetValue() ? 1 : 0;
    }
}

// Spreads a parameter set over this page and its partners. The kind decides whether colours and
// transparency are taken, while the coordinate systems always are. Transparency and systems only
// reach m_values here, so the caller has to follow with ToWindow to show them.
void KelFirstPageControls::TakeParamSet(const KelParamType& set)
{
    KelFirstPageColors colors;
    KelTakeParamSet(set, colors);
    if (m_kind.paramTakesColors) {
        m_text.SetColor(colors.text);
        m_background.SetColor(colors.background);
        m_edge.SetColor(colors.edge);
    }
    if (m_kind.paramTakesTransparency) {
        m_transparentColor.SetColor(colors.transparentColor);
        m_values.transparent = colors.transparent;
    }
    m_values.xSystem = colors.xSystem;
    m_values.ySystem = colors.ySystem;
    for (KelEffectPage* page : m_afterWipePages) {
        // Two page types accept after-wipe colours, with no common interface for it, so each is
        // tried in turn. A null entry fails both casts and is passed over.
        if (auto* wipe = dynamic_cast<KelChangeColorPage*>(page)) {
            wipe->SetAfterWipeColors(set.textChangedColor.GetValue(), set.backgroundChangedColor.GetValue(),
                                     set.edgeChangedColor.GetValue());
        } else if (auto* sequence = dynamic_cast<KelWipeSeqPage*>(page)) {
            sequence->SetAfterWipeColors(set.textChangedColor.GetValue(),
                                         set.backgroundChangedColor.GetValue(),
                                         set.edgeChangedColor.GetValue());
        }
    }
    // Called last, so the page's own handler finds the shared values already replaced.
    if (m_onParamTaken) {
        m_onParamTaken(set);
    }
}

void KelFirstPageControls::EnableTransparentColor()
{
    const bool on = m_values.transparent == 1;
    // Kinds differ in what follows the check: either the whole colour control, or just its button
    // while the swatch stays disabled.
    if (m_kind.transparentEnablesSwatch) {
        m_transparentColor.Enable(on);
    } else {
        if (m_transparentColor.GetSwatch()) {
            m_transparentColor.GetSwatch()->Enable(false);
        }
        m_transparentColor.EnableButton(on);
    }
}

// Collects the times of the effects that are switched on, so an effect that is off places no
// demand on the lifetime. With none on, the list passed to KelEffectMinimum is empty.
std::uint32_t KelFirstPageControls::GetEffectMinimum() const
{
    std::vector<std::uint32_t> times;
    for (const KelEffectPage* page : m_minimumPages) {
        if (page && page->IsEffectOn()) {
            const std::vector<std::uint32_t> own = page->GetEffectTimes();
            times.insert(times.end(), own.begin(), own.end());
        }
    }
    return KelEffectMinimum(times, m_timeBase);
}

// Passes the lifetime on as it is; each page derives its own limit from it in SetLifetimeLimit.
void KelFirstPageControls::GiveLifetimeLimits(std::uint32_t lifetime)
{
    for (KelEffectPage* page : m_limitPages) {
        if (page) {
            page->SetLifetimeLimit(lifetime);
        }
    }
}
