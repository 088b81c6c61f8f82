/*
 * Edits the basic attributes, times and position of a mixed selection. LoadFromEventsInBlock
 * reduces the events to members, ShowValues puts these into the controls, ReadControls takes them
 * back, and ApplyToEvents writes the decided ones. Loading must precede OnInitDialog, which takes
 * ranges and enabled states from the loaded members. Display time and lifetime bound each other,
 * the effect pages set a lower bound for the lifetime, and those pages receive the lifetime as
 * their own limit. Choosing a parameter set can also pass colours on to some of them.
 */
#include "pages/KelMixPageBase.h"

#include "app/base/KelMessageBox.h"
#include "app/colorctl/KelColorControls.h"
#include "app/controls/KelDropListCombo.h"
#include "app/controls/KelNumEdit.h"
#include "core/KelAccessGuard.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "core/font/KelFont.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelMixEffectPage.h"
#include "pages/KelMixPageChangeColor.h"
#include "pages/KelMixParamColorsPartner.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/rules/KelTextPageRules.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>

#include <algorithm>
#include <limits>

namespace {

namespace Ids = KelMixBaseIds;

constexpr int kDialog = 2028;
constexpr std::uint32_t kCaption = kDialog * 1000;
constexpr std::uint32_t kParameterLabel = 90100;
constexpr std::uint32_t kAttributeGroup = 90101;
constexpr std::uint32_t kTextColorLabel = 90102;
constexpr std::uint32_t kBackgroundLabel = 90103;
constexpr std::uint32_t kEdgeLabel = 90105;
constexpr std::uint32_t kTransparentLabel = 90106;
constexpr std::uint32_t kTransparentColorLabel = 90107;
constexpr std::uint32_t kTimeGroup = 90108;
constexpr std::uint32_t kDisplayTimeLabel = 90109;
constexpr std::uint32_t kLifetimeLabel = 90110;
constexpr std::uint32_t kDisplayGroup = 90111;
constexpr std::uint32_t kPlaneLabel = 90112;
constexpr std::uint32_t kXLabel = 90113;
constexpr std::uint32_t kYLabel = 90114;
constexpr std::uint32_t kFontSizeLabel = 90115;

// The property masks of the page.
constexpr std::uint32_t kParameterKinds = kKelKindsGraphics;
// Masks with "Kinds" in their name are tested against an event's kind. The bits of kTextKinds
// (0x22) are all contained in kColorKinds (0x4A6), so text objects take the colour settings too.
constexpr std::uint32_t kColorKinds = 0x4A6;
constexpr std::uint32_t kTransparentKinds = kKelKindsEffects;
constexpr std::uint32_t kAllKinds = 0x7FF;
constexpr std::uint32_t kTextKinds = 0x22;
// These two class bits are tested against the type code, not the kind; ApplyToEvents uses them to
// tell score events from graphics events.
constexpr std::uint32_t kScoreClass = 0x10000;
constexpr std::uint32_t kGraphicsClass = 0x40000;
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;

// 16 gives the first entry, 32 the second; any other plane (0 among them) the list cannot name.
int PlaneEntryOf(std::uint32_t plane)
{
    // Entry 2 is a regular result for comparison, so objects on planes 0 and 48 agree on it.
    // ApplyToGraphicsEvent writes entries below 2 only, which leaves such planes alone.
    return plane == 16 ? 0 : plane == 32 ? 1 : 2;
}

void ShowNumber(KelSpinBinding& field, const KelMixValue<std::int32_t>& value)
{
    field.ChangeText(value.decided ? wxString::Format("%d", value.value) : wxString());
}

// An edit with text decides the value; false for text that is no number.
bool ReadNumber(KelSpinBinding& field, KelMixValue<std::int32_t>& value, bool quiet)
{
    KelNumEdit& edit = *field.GetEdit();
    if (edit.GetValue().empty()) {
        // An empty edit makes the value undecided but keeps the number, and it counts as a
        // successful read.
        value.decided = false;
        return true;
    }
    int read = 0;
    // A quiet read parses the text here, for use while the user is still working on the page. In
    // both modes a failed read returns before the value is written, so the last good number stays.
    if (quiet) {
        long parsed = 0;
        if (!edit.GetValue().ToLong(&parsed)) {
            return false;
        }
        read = static_cast<int>(parsed);
    } else if (!KelReadField(edit, read)) {
        return false;
    }
    value.value = read;
    value.decided = true;
    return true;
}

} // namespace

KelMixPageBase::KelMixPageBase() : KelPropertyPage(kDialog, KelPageText(kCaption)) {}

KelMixPageBase::~KelMixPageBase() = default;

// A page that is absent or not of the wanted type comes back as null, so each later use of these
// pointers tests for it.
void KelMixPageBase::SetLinkedPages(const KelMixSheetPages& pages)
{
    m_changeColor = pages.FindAs<KelMixEffectPage>(KelMixPageId::ChangeColor);
    m_banner = pages.FindAs<KelMixEffectPage>(KelMixPageId::Banner);
    m_wipeSequence = pages.FindAs<KelMixEffectPage>(KelMixPageId::WipeSeq);
    m_blink = pages.FindAs<KelMixEffectPage>(KelMixPageId::Blink);
    m_fade = pages.FindAs<KelMixEffectPage>(KelMixPageId::Fade);
    m_reverse = pages.FindAs<KelMixEffectPage>(KelMixPageId::Reverse);
}

// Builds one list of display objects for each property mask and reduces each list to a common
// value. An empty list clears the matching flag in m_present, which later disables the controls.
// Where objects differ the value is undecided, and the extremes of the times are kept separately
// because bounds are needed even then.
void KelMixPageBase::LoadFromEventsInBlock(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                           KelTrack* track, KelBlock* lastBlock)
{
    // Stores the events that the filters below read, along with the geometry and time base used
    // for the font and time limits.
    KelMixPage::LoadFromEvents(events, root, track);
    const std::vector<KelDisplayObject*> graphics = DisplayObjectsOfKind(kParameterKinds);
    const std::vector<KelDisplayObject*> colored = DisplayObjectsOfKind(kColorKinds);
    const std::vector<KelDisplayObject*> transparent = DisplayObjectsOfKind(kTransparentKinds);

    m_present.parameter = !graphics.empty();
    const KelMixValue<int> number =
        KelAgreeOn<int>(graphics, [](const KelDisplayObject& o) { return o.GetParameter() & 0xFF; });
    m_parameter = {number.value, number.decided};

    m_present.textColor = !colored.empty();
    m_present.backgroundColor = !colored.empty();
    // Agreement sets the initial state of the box. Differing colours start unchecked, so an
    // untouched page does not level them.
    m_textChecked = KelAgreeOn<KelColorRef>(colored, [](const KelDisplayObject& o) {
                        return o.GetTextColor().GetValue();
                    }).decided;
    m_backgroundChecked = KelAgreeOn<KelColorRef>(colored, [](const KelDisplayObject& o) {
                              return o.GetBackdropColor().GetValue();
                          }).decided;
    if (!colored.empty()) {
        // The swatches show the first object's colours whether or not the others agree.
        m_text.SetColor(colored.front()->GetTextColor().GetValue());
        m_background.SetColor(colored.front()->GetBackdropColor().GetValue());
    }

    m_present.transparent = !transparent.empty();
    m_transparent =
        KelAgreeOnDesignation(transparent, [](const KelDisplayObject& o) { return o.IsTransparent(); });
    if (!transparent.empty()) {
        m_transparentColor.SetColor(transparent.front()->GetTransparentColor().GetValue());
        m_edge.SetColor(transparent.front()->GetThirdColor().GetValue());
        // Transparency that is on everywhere still counts as mixed when the transparent colours
        // differ. State 1 would write one colour to every object; state 2 writes neither the
        // switch nor the colour.
        if (m_transparent == 1 && !KelAgreeOn<KelColorRef>(transparent, [](const KelDisplayObject& o) {
                                       return o.GetTransparentColor().GetValue();
                                   }).decided) {
            m_transparent = 2;
        }
    } else {
        m_edge.SetColor(0xFFFFFF);
    }

    // The display time of every selected event, score events among them.
    m_displayTime = {};
    m_largestDisplayTime = 0;
    // The first event supplies the value and later ones can only make it undecided. Times 100, 100
    // and 250 leave the value 100 undecided, with 250 as the largest.
    bool first = true;
    for (const KelEvent* event : m_events) {
        if ((event->GetKind() & kAllKinds) == 0) {
            continue;
        }
        const std::uint32_t time = event->GetDisplayTime();
        m_largestDisplayTime = std::max(m_largestDisplayTime, time);
        if (first) {
            m_displayTime = {time, true};
            first = false;
        } else if (time != m_displayTime.value) {
            m_displayTime.decided = false;
        }
    }

    m_present.lifetime = !graphics.empty();
    m_lifetime =
        KelAgreeOn<std::uint32_t>(graphics, [](const KelDisplayObject& o) { return o.GetLifetime(); });
    // Both extremes are needed while the lifetime is undecided: the largest bounds the display
    // time, the smallest limits the effect pages.
    m_largestLifetime = 0;
    m_smallestLifetime = std::numeric_limits<std::uint32_t>::max();
    for (const KelDisplayObject* object : graphics) {
        m_largestLifetime = std::max(m_largestLifetime, object->GetLifetime());
        m_smallestLifetime = std::min(m_smallestLifetime, object->GetLifetime());
    }
    // Without graphics objects the loop leaves 0 and the 32-bit maximum behind, so both are
    // replaced by the longest effect time.
    if (graphics.empty()) {
        m_largestLifetime = KelLongestEffectTime(m_timeBase);
        m_smallestLifetime = m_largestLifetime;
    }

    m_present.plane = !graphics.empty();
    m_plane = KelAgreeOn<int>(graphics,
                              [](const KelDisplayObject& o) { return PlaneEntryOf(o.GetDisplayPlane()); });
    m_present.coordinates = !graphics.empty();
    m_coordinate[kAxisX] =
        KelAgreeOn<std::int32_t>(graphics, [](const KelDisplayObject& o) { return o.GetCoordinates().x; });
    m_coordinate[kAxisY] =
        KelAgreeOn<std::int32_t>(graphics, [](const KelDisplayObject& o) { return o.GetCoordinates().y; });
    // The flags pack both axes, so each axis is extracted and compared alone; objects may agree on
    // X and differ on Y.
    m_system[kAxisX] = KelAgreeOn<int>(graphics, [](const KelDisplayObject& o) {
        return static_cast<int>(KelXSystem(o.GetCoordinateFlags()));
    });
    m_system[kAxisY] = KelAgreeOn<int>(graphics, [](const KelDisplayObject& o) {
        return static_cast<int>(KelYSystem(o.GetCoordinateFlags()));
    });
    // An undecided system is held as -1, which is no list entry. ReadControls restores the same
    // rule after each read.
    for (KelMixValue<int>& system : m_system) {
        if (!system.decided) {
            system.value = -1;
        }
    }

    // The kind mask alone does not guarantee a text event, so the cast filters once more before
    // font sizes are read.
    std::vector<const KelTextEvent*> texts;
    for (const KelDisplayObject* object : DisplayObjectsOfKind(kTextKinds)) {
        if (const auto* text = dynamic_cast<const KelTextEvent*>(object)) {
            texts.push_back(text);
        }
    }
    m_present.fontSize = !texts.empty();
    // With no text selected the size is 12 but undecided, so it is not shown or written.
    m_fontSize = {12, false};
    if (!texts.empty()) {
        m_fontSize = {texts.front()->GetFontSize(), true};
        for (const KelTextEvent* text : texts) {
            // Once one size differs, the flag stays false for the rest of the loop.
            m_fontSize.decided = m_fontSize.decided && text->GetFontSize() == m_fontSize.value;
        }
    }
    // The limit follows from the display width, so the geometry must have been read by this point.
    m_largestFontSize = KelLargestFontSizeFor(m_geometry.GetSize().cx);
    // The size starts at the narrowest block font, rises to the cell width of the first text's
    // font, and then to the largest size among the text blocks. With a cell width of 16 and blocks
    // of 24 and 18 it becomes 24, provided that the narrowest size is not above that.
    m_textBlockFontSize = kKelNarrowestBlockFont;
    if (!texts.empty() && texts.front()->GetFont()) {
        m_textBlockFontSize = std::max(texts.front()->GetFont()->GetCellSize().cx, kKelNarrowestBlockFont);
    }
    for (const KelTextEvent* text : texts) {
        // Compares for equality, not by mask, so other text kinds do not raise the size.
        if (text->GetKind() == kKelEventKindTextBlock) {
            m_textBlockFontSize = std::max(m_textBlockFontSize, text->GetFontSize());
        }
    }
    // The cap is applied last and therefore wins over the narrowest block font as well.
    m_textBlockFontSize = std::min(m_textBlockFontSize, m_largestFontSize);
    // A shared size above the limit is lowered but stays decided: with a limit of 32, a common 40
    // is shown as 32, and applying the page writes 32.
    m_fontSize.value = std::min(m_fontSize.value, m_largestFontSize);
    m_lastBlock = lastBlock;
}

// Display times count from the start of the block; without a block the start is taken as 0.
std::uint32_t KelMixPageBase::BlockStart() const
{
    return m_lastBlock ? m_lastBlock->GetStartTime() : 0;
}

// Lays out two columns, attributes on the left and times and position on the right, then binds the
// handlers. The bindings rely on fields created above them. Ranges, list entries and values are
// left to OnInitDialog.
void KelMixPageBase::CreateControls(wxWindow* panel)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* parameter = KelMakeFieldGrid();
    m_parameterList = new KelDropListCombo(panel, Ids::kParameter, wxDefaultPosition, wxSize(220, -1));
    KelAddFieldRow(panel, parameter, kParameterLabel, m_parameterList);
    left->Add(parameter, 0, wxALL | wxEXPAND, 8);

    wxStaticBoxSizer* attribute = KelMakePageGroup(panel, kAttributeGroup);
    wxWindow* box = attribute->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    m_textCheck = KelMakePageCheck(box, Ids::kTextCheck, kTextColorLabel);
    m_text.Create(box, Ids::kTextColor, Ids::kTextColorButton);
    grid->Add(m_textCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_text.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    m_backgroundCheck = KelMakePageCheck(box, Ids::kBackgroundCheck, kBackgroundLabel);
    m_background.Create(box, Ids::kBackground, Ids::kBackgroundButton);
    grid->Add(m_backgroundCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_background.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    m_edge.Create(box, Ids::kEdge, Ids::kEdgeButton);
    KelAddFieldRow(box, grid, kEdgeLabel, m_edge.MakeSizer());
    m_transparentCheck = KelMakePageCheck(box, Ids::kTransparent, kTransparentLabel, true);
    grid->Add(m_transparentCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    m_transparentColor.Create(box, Ids::kTransparentColor, Ids::kTransparentColorButton);
    KelAddFieldRow(box, grid, kTransparentColorLabel, m_transparentColor.MakeSizer());
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    m_fontSizeField = KelMakeSpinField(box, size, Ids::kFontSize, Ids::kFontSizeSpin, 3);
    KelAddFieldRow(box, grid, kFontSizeLabel, size);
    attribute->Add(grid, 0, wxALL | wxEXPAND, 6);
    left->Add(attribute, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* time = KelMakePageGroup(panel, kTimeGroup);
    wxFlexGridSizer* times = KelMakeFieldGrid();
    m_displayTimeField.Create(time->GetStaticBox(), Ids::kDisplayTime, Ids::kDisplayTimeSpin);
    KelAddFieldRow(time->GetStaticBox(), times, kDisplayTimeLabel, m_displayTimeField.MakeSizer());
    m_lifetimeField.Create(time->GetStaticBox(), Ids::kLifetime, Ids::kLifetimeSpin);
    KelAddFieldRow(time->GetStaticBox(), times, kLifetimeLabel, m_lifetimeField.MakeSizer());
    time->Add(times, 0, wxALL | wxEXPAND, 6);
    right->Add(time, 0, wxALL | wxEXPAND, 8);

    wxStaticBoxSizer* display = KelMakePageGroup(panel, kDisplayGroup);
    wxWindow* displayBox = display->GetStaticBox();
    wxFlexGridSizer* places = KelMakeFieldGrid();
    m_planeList = new wxChoice(displayBox, Ids::kPlane);
    KelAddFieldRow(displayBox, places, kPlaneLabel, m_planeList);
    const int ids[2][3] = {{Ids::kX, Ids::kXSpin, Ids::kXSystem}, {Ids::kY, Ids::kYSpin, Ids::kYSystem}};
    const std::uint32_t labels[2] = {kXLabel, kYLabel};
    for (int axis : {kAxisX, kAxisY}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_coordinateFields[axis] = KelMakeSpinField(displayBox, row, ids[axis][0], ids[axis][1], 5);
        m_systemLists[axis] = new wxChoice(displayBox, ids[axis][2]);
        row->Add(m_systemLists[axis], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        KelAddFieldRow(displayBox, places, labels[axis], row);
        // The axis is captured by value, because the handler runs long after this loop has ended.
        m_systemLists[axis]->Bind(wxEVT_CHOICE, [this, axis](wxCommandEvent&) {
            bool ok = true;
            // The new system has to be in m_system before the range is derived from it. The edit
            // is updated last, so that its text is adjusted to the new range.
            ReadControls(true, ok);
            ApplyCoordinateRange(axis);
            m_coordinateFields[axis]->GetEdit()->UpdateText();
        });
    }
    display->Add(places, 0, wxALL | wxEXPAND, 6);
    right->Add(display, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(right, 0, wxEXPAND);
    panel->SetSizerAndFit(columns);

    // The three boxes share one handler: EnableButtons works from the members, so the controls are
    // read into them first.
    for (wxCheckBox* box2 : {m_textCheck, m_backgroundCheck, m_transparentCheck}) {
        box2->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            bool ok = true;
            ReadControls(true, ok);
            EnableButtons();
        });
    }
    m_parameterList->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        event.Skip();
        // Deferred until the list's event has been handled, because ChooseParameter opens a
        // message box. Comparing with m_shownEntry keeps the question from appearing again when
        // the same entry is picked.
        m_parameterList->CallAfter([this] {
            const int entry = m_parameterList->GetSelection();
            if (entry != wxNOT_FOUND && entry != m_shownEntry) {
                ChooseParameter(entry);
            }
        });
    });
    m_displayTimeField.GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // The order matters: the display time is settled first, the lifetime's bounds are computed
        // from it, and only then is the lifetime fitted to them.
        m_displayTimeField.Normalize();
        UpdateLifetimeBounds();
        m_lifetimeField.Normalize();
    });
    m_lifetimeField.GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // The reverse direction: a changed lifetime moves the bound of the display time, which is
        // then fitted to it. The effect pages receive the new limit at the end.
        UpdateDisplayTimeBound();
        m_displayTimeField.Normalize();
        GiveLifetimeLimits();
    });
    m_fontSizeField->GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Text that is no number empties the field; a number is clamped and rounded down to even.
        KelNumEdit* edit = m_fontSizeField->GetEdit();
        long value = 0;
        if (!edit->GetValue().empty() && !edit->GetValue().ToLong(&value)) {
            edit->ChangeValue(wxString());
        }
        edit->UpdateText();
    });
}

// Prepares the lists, enabled states and ranges before the values are shown, then reads the values
// back so that members and controls agree. Works without a parameter set table, in which case the
// list holds just its closing entry.
bool KelMixPageBase::OnInitDialog()
{
    const KelGraphicsTrackParams* sets = KelFindGraphicsTrackParams(m_track);
    if (sets) {
        m_entries = KelParamEntries(*sets);
        for (const KelParamEntry& entry : m_entries) {
            m_parameterList->Append(wxString::FromUTF8(entry.label));
        }
    }
    // This entry must stay last: ShowValues takes the index count - 1 for an undecided parameter.
    m_parameterList->Append(KelPageText(25047));
    m_parameterList->SubclassDropList();

    m_parameterList->Enable(m_present.parameter);
    m_lifetimeField.Enable(m_present.lifetime);
    m_textCheck->Enable(m_present.textColor);
    m_backgroundCheck->Enable(m_present.backgroundColor);
    m_transparentCheck->Enable(m_present.transparent);
    m_fontSizeField->GetEdit()->Enable(m_present.fontSize);
    m_fontSizeField->GetSpin()->Enable(true);
    m_planeList->Enable(m_present.plane);
    for (int axis : {kAxisX, kAxisY}) {
        m_coordinateFields[axis]->GetEdit()->Enable(m_present.coordinates);
        m_coordinateFields[axis]->GetSpin()->Enable(m_present.coordinates);
        m_systemLists[axis]->Enable(m_present.coordinates);
    }
    // The edge colour is for display only; ApplyToGraphicsEvent does not write it.
    m_edge.Enable(false);
    if (m_transparentColor.GetSwatch()) {
        m_transparentColor.GetSwatch()->Enable(false);
    }

    for (KelTimeField* field : {&m_displayTimeField, &m_lifetimeField}) {
        // The unit is set before the bounds, which are computed in the same time base.
        field->SetUnit(m_timeBase);
        field->SetAllowEmpty(true);
    }
    UpdateDisplayTimeBound();
    UpdateLifetimeBounds();

    KelFillDisplayPlanes(m_planeList);
    // The extra entry lets the list show an undecided or unlisted plane.
    KelAppendNotDefined(m_planeList);
    for (int axis : {kAxisX, kAxisY}) {
        m_coordinateFields[axis]->GetEdit()->SetAllowEmpty(true);
        m_coordinateFields[axis]->SetStep(1, false);
        KelFillCoordinateSystems(m_systemLists[axis]);
        KelAppendNotDefined(m_systemLists[axis]);
        ApplyCoordinateRange(axis);
    }
    const KelNumberRange sizes = KelFontSizeRange(m_largestFontSize);
    // Font sizes move in steps of 2, in keeping with the rounding to even numbers when the edit
    // loses focus.
    m_fontSizeField->SetStep(2, true);
    m_fontSizeField->SetRange(sizes.minimum, sizes.maximum, sizes.textLimit);
    m_fontSizeField->GetEdit()->SetAllowEmpty(true);

    // GiveLifetimeLimits reads the lifetime field, so the values must be in the controls before it
    // runs.
    ShowValues();
    GiveLifetimeLimits();
    bool ok = true;
    ReadControls(true, ok);
    EnableButtons();
    return true;
}

void KelMixPageBase::ApplyCoordinateRange(int axis)
{
    const KelMixValue<int>& system = m_system[axis];
    // An undecided system uses the range of system 0, since its value of -1 names no system.
    const KelNumberRange range = KelCoordinateRange(system.decided ? system.value : 0);
    m_coordinateFields[axis]->SetRange(range.minimum, range.maximum, range.textLimit);
}

// Derives the bound from the lifetime in the field, or from the largest loaded lifetime while that
// field is empty, and from the start of the last block.
void KelMixPageBase::UpdateDisplayTimeBound()
{
    std::uint32_t lifetime = m_largestLifetime;
    if (m_displayTimeField.IsCreated() && !m_lifetimeField.IsEmpty()) {
        m_lifetimeField.Read(lifetime);
    }
    const KelNumberRange range = KelDisplayTimeRange(m_timeBase, lifetime, BlockStart());
    m_displayTimeField.SetRange(0, static_cast<std::uint32_t>(range.maximum));
    m_displayTimeField.SetTextLimitFor(static_cast<std::uint32_t>(range.maximum));
}

// The lifetime depends on where the event starts on the whole, which is block start plus display
// time. Without a block the absolute time stays 0 and the display time is not consulted. The lower
// end of the range comes from the effects that may be on.
void KelMixPageBase::UpdateLifetimeBounds()
{
    std::uint64_t absolute = 0;
    if (m_lastBlock) {
        std::uint32_t display = m_largestDisplayTime;
        if (!m_displayTimeField.IsEmpty()) {
            m_displayTimeField.Read(display);
        }
        // Widened before adding, since the sum can exceed 32 bits: 4000000000 + 500000000 =
        // 4500000000, above the limit of 4294967295.
        absolute = static_cast<std::uint64_t>(BlockStart()) + display;
    }
    const KelNumberRange range = KelLifetimeRange(m_timeBase, absolute, GetEffectMinimum());
    m_lifetimeField.SetRange(static_cast<std::uint32_t>(range.minimum),
                             static_cast<std::uint32_t>(range.maximum));
    m_lifetimeField.SetTextLimitFor(static_cast<std::uint32_t>(range.maximum));
}

// Collects the longest effect time of each linked page whose effect is not off and lets
// KelEffectMinimum derive the shortest usable lifetime. The result changes whenever one of those
// pages is edited, so it is computed anew on each call.
std::uint32_t KelMixPageBase::GetEffectMinimum() const
{
    std::vector<std::uint32_t> times;
    for (const KelMixEffectPage* page :
         {m_changeColor, m_banner, m_wipeSequence, m_blink, m_fade, m_reverse}) {
        // An effect that may be on (on, or undecided) counts.
        if (page && page->GetDesignation() != 0) {
            times.push_back(page->GetLongestEffectTime());
        }
    }
    return KelEffectMinimum(times, m_timeBase);
}

// Passes a lifetime to the effect pages as the limit for their times. A filled field has priority;
// before the controls exist a decided value is used; otherwise the smallest loaded lifetime
// applies. For lifetimes 200 and 500 the limit is thus 200, which suits the shortest event too.
void KelMixPageBase::GiveLifetimeLimits()
{
    std::uint32_t lifetime = m_smallestLifetime;
    if (m_lifetimeField.IsCreated() && !m_lifetimeField.IsEmpty()) {
        m_lifetimeField.Read(lifetime);
    } else if (!m_lifetimeField.IsCreated() && m_lifetime.decided) {
        lifetime = m_lifetime.value;
    }
    for (KelMixEffectPage* page : {m_changeColor, m_wipeSequence, m_banner, m_blink, m_reverse, m_fade}) {
        if (page) {
            page->SetLifetimeLimit(lifetime);
        }
    }
}

void KelMixPageBase::ShowValues()
{
    // The parameter list stands for all the controls: while it is null nothing has been created,
    // and the loaded members remain the only state.
    if (!m_parameterList) {
        return;
    }
    const int last = static_cast<int>(m_parameterList->GetCount()) - 1;
    // An undecided parameter selects the last entry, which is also handed to KelParamEntryIndex as
    // its fallback.
    const int entry = m_parameter.decided
                          ? KelParamEntryIndex(m_entries, static_cast<std::uint8_t>(m_parameter.value), last)
                          : last;
    m_parameterList->SetSelection(entry);
    // Remembered so that closing the list without a new choice does not count as a change.
    m_shownEntry = entry;
    m_textCheck->SetValue(m_textChecked);
    m_backgroundCheck->SetValue(m_backgroundChecked);
    KelSetCheckState(m_transparentCheck, m_transparent);
    m_fontSizeField->ChangeText(m_fontSize.decided ? wxString::Format("%d", m_fontSize.value) : wxString());
    KelShowMixValue(m_displayTimeField, m_displayTime);
    KelShowMixValue(m_lifetimeField, m_lifetime);
    KelShowMixChoice(m_planeList, m_plane);
    for (int axis : {kAxisX, kAxisY}) {
        KelShowMixChoice(m_systemLists[axis], m_system[axis]);
        ShowNumber(*m_coordinateFields[axis], m_coordinate[axis]);
    }
}

// Copies the controls into the members. Quiet reads serve the handlers while the user works, and
// loud ones serve the transfer. The colours themselves are not read here, because the colour
// fields hold them.
void KelMixPageBase::ReadControls(bool quiet, bool& ok)
{
    ok = true;
    if (!m_parameterList) {
        return;
    }
    m_textChecked = m_textCheck->GetValue();
    m_backgroundChecked = m_backgroundCheck->GetValue();
    m_transparent = KelGetCheckState(m_transparentCheck);
    KelReadMixChoice(m_planeList, m_plane);
    for (int axis : {kAxisX, kAxisY}) {
        KelReadMixChoice(m_systemLists[axis], m_system[axis]);
        if (!m_system[axis].decided) {
            m_system[axis].value = -1;
        }
        // The read stands before "&& ok" on purpose: the other way round, one bad field would stop
        // the later ones from being read at all.
        ok = ReadNumber(*m_coordinateFields[axis], m_coordinate[axis], quiet) && ok;
    }
    ok = KelReadMixValue(m_displayTimeField, m_displayTime, quiet) && ok;
    ok = KelReadMixValue(m_lifetimeField, m_lifetime, quiet) && ok;
    // A copy goes through the number reader. If the read fails the copy still holds the old size,
    // so writing it back changes nothing.
    KelMixValue<std::int32_t> size{m_fontSize.value, m_fontSize.decided};
    ok = ReadNumber(*m_fontSizeField, size, quiet) && ok;
    m_fontSize = {size.value, size.decided};
}

// Works from the members alone, so callers that react to a control must run ReadControls first.
void KelMixPageBase::EnableButtons()
{
    m_text.EnableButton(m_textChecked);
    m_background.EnableButton(m_backgroundChecked);
    m_transparentColor.EnableButton(m_transparent == 1);
}

// Takes over a parameter number and, if the user agrees, the values of its set. The set replaces
// only settings that are present and decided or checked; mixed ones stay mixed. Nothing reaches
// the events until ApplyToEvents runs.
void KelMixPageBase::ChooseParameter(int entry)
{
    bool ok = true;
    // Saves what the user has typed so far, because ShowValues at the end rewrites the controls
    // from the members.
    ReadControls(true, ok);
    m_shownEntry = entry;
    // The closing entry lies beyond the table. It makes the parameter undecided without asking, so
    // each event keeps its own number.
    if (entry < 0 || entry >= static_cast<int>(m_entries.size())) {
        m_parameter.decided = false;
        return;
    }
    // The number is taken before the question is asked, so answering no still changes the
    // parameter and leaves just the colours and other settings alone.
    m_parameter = {m_entries[static_cast<std::size_t>(entry)].number, true};
    const int answer =
        KelMessageBox::ShowId(kKelMsgChangeFromParameter, KelMsgIcon::Question, KelMsgButtons::YesNo);
    const KelGraphicsTrackParams* sets = KelFindGraphicsTrackParams(m_track);
    if (answer == kKelAnswerYes && sets) {
        KelParamType set;
        sets->GetParamType(static_cast<std::uint8_t>(m_parameter.value), set);
        if (m_present.textColor && m_textChecked) {
            m_text.SetColor(set.textColor.GetValue());
        }
        if (m_present.backgroundColor && m_backgroundChecked) {
            m_background.SetColor(set.backgroundColor.GetValue());
        }
        m_edge.SetColor(set.edgeColor.GetValue());
        const auto flags = static_cast<std::uint32_t>(set.coordinateFlags);
        // Taking a system for an undecided axis would pair a real value with a flag that blocks
        // its use, so such an axis is skipped.
        if (m_system[kAxisX].decided) {
            m_system[kAxisX].value = static_cast<int>(KelXSystem(flags));
        }
        if (m_system[kAxisY].decided) {
            m_system[kAxisY].value = static_cast<int>(KelYSystem(flags));
        }
        // In the mixed state both the switch and the colour are left alone. Otherwise the set's
        // colour is taken even if the set turns transparency off.
        if (m_present.transparent && m_transparent != 2) {
            m_transparent = set.transparent ? 1 : 0;
            m_transparentColor.SetColor(set.transparentColor.GetValue());
        }
        // A null page makes the cast yield null, so a missing page is simply passed over; the same
        // holds for the partners below.
        if (auto* wipe = dynamic_cast<KelMixPageChangeColor*>(m_changeColor)) {
            wipe->SetAfterWipeColors(set.textChangedColor.GetValue(), set.backgroundChangedColor.GetValue(),
                                     set.edgeChangedColor.GetValue());
        }
        for (KelMixEffectPage* page : {m_banner, m_wipeSequence}) {
            if (auto* partner = dynamic_cast<KelMixParamColorsPartner*>(page)) {
                partner->TakeParamSetColors(set);
            }
        }
    }
    // Puts the new members into the controls, then matches the colour buttons to them.
    ShowValues();
    EnableButtons();
}

bool KelMixPageBase::OnSetActive()
{
    if (IsCreated()) {
        // The effect pages may have been edited while another tab was in front, which moves the
        // minimum lifetime.
        UpdateLifetimeBounds();
    }
    return KelPropertyPage::OnSetActive();
}

// Settles the text of the edits before the loud read. The result of that read is passed on, so a
// field that cannot be read is reported to the caller.
bool KelMixPageBase::OnKillActive()
{
    m_fontSizeField->GetEdit()->UpdateText();
    m_lifetimeField.Normalize();
    m_displayTimeField.Normalize();
    for (const auto& field : m_coordinateFields) {
        field->GetEdit()->UpdateText();
    }
    return TransferDataFromWindow();
}

bool KelMixPageBase::TransferDataToWindow()
{
    ShowValues();
    EnableButtons();
    return true;
}

bool KelMixPageBase::TransferDataFromWindow()
{
    bool ok = true;
    ReadControls(false, ok);
    return ok;
}

// Sorts the events by class: score events take the display time and nothing else, graphics events
// take every decided setting, and others are left untouched. Each event is changed under its own
// guard, which lasts until the end of its turn in the loop.
void KelMixPageBase::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    for (KelEvent* event : events) {
        const KelAccessGuard guard(event, this);
        if ((event->GetTypeCode() & kScoreClass) != 0) {
            if (m_displayTime.decided) {
                event->SetDisplayTime(m_displayTime.value, false, nullptr);
            }
            continue;
        }
        if ((event->GetTypeCode() & kGraphicsClass) == 0) {
            continue;
        }
        if (auto* object = dynamic_cast<KelDisplayObject*>(event)) {
            ApplyToGraphicsEvent(*object);
        }
    }
}

// Writes each decided value to one object, with kind masks holding back settings that the object
// does not have. The coordinate systems must be written before the coordinates, because the setter
// clamps coordinates to the systems in force.
void KelMixPageBase::ApplyToGraphicsEvent(KelDisplayObject& object)
{
    const std::uint32_t kind = object.GetKind();
    if (m_parameter.decided) {
        object.SetParameter(static_cast<std::uint8_t>(m_parameter.value));
    }
    if ((kind & kColorKinds) != 0) {
        if (m_textChecked) {
            object.SetTextColor(m_text.GetKelColor());
        }
        if (m_backgroundChecked) {
            object.SetBackdropColor(m_background.GetKelColor());
        }
    }
    // State 2 matches neither branch, so a mixed selection keeps both its switches and its
    // colours.
    if ((kind & kTransparentKinds) != 0 && m_present.transparent) {
        if (m_transparent == 0) {
            object.SetTransparent(false);
        } else if (m_transparent == 1) {
            object.SetTransparent(true);
            object.SetTransparentColor(m_transparentColor.GetKelColor());
        }
    }
    if (m_displayTime.decided) {
        object.SetDisplayTime(m_displayTime.value, false, nullptr);
    }
    if (m_lifetime.decided) {
        object.SetLifetime(m_lifetime.value);
    }
    if (m_plane.decided && m_plane.value < 2) {
        object.SetDisplayPlane(KelPlaneOfIndex(m_plane.value));
    }
    // X occupies bits 2 and 3, Y bits 0 and 1, and the rest is preserved. With flags 0x5 and X
    // system 2, clearing 0xC leaves 0x1, and adding 2 << 2 = 0x8 gives 0x9, so Y stays 1.
    std::uint32_t flags = object.GetCoordinateFlags();
    if (m_system[kAxisX].decided) {
        flags = (flags & ~0xCu) | (static_cast<std::uint32_t>(m_system[kAxisX].value) & 3u) << 2;
    }
    if (m_system[kAxisY].decided) {
        flags = (flags & ~0x3u) | (static_cast<std::uint32_t>(m_system[kAxisY].value) & 3u);
    }
    if (m_system[kAxisX].decided || m_system[kAxisY].decided) {
        object.SetCoordinateFlags(flags);
        // Written back unchanged: the setter clamps them to the new systems.
        object.SetCoordinatesPoint(object.GetCoordinates());
    }
    // Each axis is written with the object's current value for the other, so deciding X alone
    // keeps differing Y positions, and the other way round.
    if (m_coordinate[kAxisX].decided) {
        object.SetCoordinates(m_coordinate[kAxisX].value, object.GetCoordinates().y);
    }
    if (m_coordinate[kAxisY].decided) {
        object.SetCoordinates(object.GetCoordinates().x, m_coordinate[kAxisY].value);
    }
    if ((kind & kTextKinds) != 0 && m_fontSize.decided) {
        if (auto* text = dynamic_cast<KelTextEvent*>(&object)) {
            text->SetFontSize(m_fontSize.value);
            // The text is recomputed for the new size and the current edition, so this follows
            // SetFontSize. It is stored only if it differs, which spares unchanged texts a
            // needless SetText.
            const std::string stored =
                KelTextForFontSize(text->GetTextString(), m_fontSize.value, KelGetCurrentEdition());
            if (stored != text->GetTextString()) {
                text->SetText(stored);
            }
        }
    }
}
