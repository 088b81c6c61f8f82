/*
 * Edits the wipe sequence, the timing of a text's characters, for several events at once.
 * LoadFromEvents picks the event with the most characters, and its text and durations fill the bar
 * on which the timing is edited. ApplyToEvents turns the bar's item ends back into durations, cut
 * to each event's own character count and lifetime. The check handlers cascade from OnCheck
 * through OnSequenceSwitch to OnDesignate, and each starts by reading the controls into the
 * members, so the controls must be filled before a handler is called.
 */
#include "pages/KelMixPageWipeSeq.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelParamType.h"
#include "pages/KelMixPageChangeColor.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <limits>

namespace {

namespace MixWipeIds = KelWipeSeqIds;

constexpr std::uint32_t kMixWipeSeqText = 2038000;
constexpr KelColorRef kMixWipeWhite = 0xFFFFFF;
// A bit mask tested against GetKind; it decides which events this page loads and writes.
constexpr std::uint32_t kMixWipeKinds = 0x422;
constexpr std::uint32_t kMixWipeBackgroundKinds = kKelEventKindText | kKelEventKindTextBlock;

int CharCountOf(KelEvent& event)
{
    return KelEventAccessor(event).GetTextCharCount();
}

std::uint64_t TotalOf(const KelDisplayObject& object)
{
    // The sum is 64 bits wide so that it cannot wrap: two durations of 4000000000 give 8000000000.
    std::uint64_t total = 0;
    for (const std::uint32_t duration : object.GetWipeSequenceList()) {
        total += duration;
    }
    return total;
}

} // namespace

KelMixPageWipeSeq::KelMixPageWipeSeq()
    : KelMixEffectPage(KelMixPageDialogId(KelMixPageId::WipeSeq), kMixWipeSeqText,
                       KelEffectForm(kMixWipeSeqText + 1, {}, true), kMixWipeKinds)
{
    m_zoom.Bind(&m_bar);
}

KelMixPageWipeSeq::~KelMixPageWipeSeq()
{
    // The tick handler reaches m_zoom through this page, so the ticks end before the members are
    // destroyed.
    if (m_timer) {
        m_timer->Stop();
    }
}

void KelMixPageWipeSeq::SetLinkedPages(const KelMixSheetPages& pages)
{
    m_changeColor = pages.FindAs<KelMixPageChangeColor>(KelMixPageId::ChangeColor);
    m_reverse = pages.FindAs<KelMixEffectPage>(KelMixPageId::Reverse);
}

std::uint8_t KelMixPageWipeSeq::ReadDesignation(const KelDisplayObject& object) const
{
    // Any nonzero designation counts as on, because the page's own states are 0 for off, 1 for on
    // and 2 for undecided.
    return object.GetWipeSequenceDesignation() != 0 ? 1 : 0;
}

void KelMixPageWipeSeq::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                       KelTrack* track)
{
    KelMixEffectPage::LoadFromEvents(events, root, track);
    std::vector<KelEvent*> kinds;
    for (KelEvent* event : events) {
        // Testing the cast here lets the reference casts further down succeed; a failed one would
        // throw std::bad_cast.
        if ((event->GetKind() & kMixWipeKinds) != 0 && dynamic_cast<KelDisplayObject*>(event)) {
            kinds.push_back(event);
        }
    }
    m_chosen = nullptr;
    // Starting at -1 lets an event with no characters be chosen too. The strict comparison keeps
    // the first of equals: counts 3, 7 and 7 choose the second event.
    m_chosenChars = -1;
    // The shortest lifetime becomes the bar's length: 90, 60 and 120 give 60.
    m_lifetime = std::numeric_limits<std::uint32_t>::max();
    m_longestTotal = 0;
    for (KelEvent* event : kinds) {
        m_lifetime = std::min(m_lifetime, event->GetLifetime());
        const int chars = CharCountOf(*event);
        if (chars > m_chosenChars) {
            m_chosen = event;
            m_chosenChars = chars;
        }
        const auto& object = dynamic_cast<const KelDisplayObject&>(*event);
        if (object.GetWipeSequenceDesignation() != 0) {
            // The total is capped at UINT32_MAX before it is stored.
            m_longestTotal =
                std::max<std::uint64_t>(m_longestTotal, std::min<std::uint64_t>(TotalOf(object), UINT32_MAX));
        }
    }
    if (!m_chosen) {
        // Without a matching event the starting values must not remain, as the largest integer
        // would pass for a real lifetime.
        m_lifetime = 0;
        m_chosenChars = 0;
        return;
    }
    const auto& chosen = dynamic_cast<const KelDisplayObject&>(*m_chosen);
    m_chosenText = KelWipeSeqTextOf(*m_chosen);
    m_bar.SetItems(nullptr, chosen.GetWipeSequenceList(), m_chosenText, m_lifetime);
    m_count = static_cast<std::uint32_t>(chosen.GetWipeSequenceList().size());
    // A list that does not cover the text exactly means a designated count: 6 durations for 10
    // characters check the box with a count of 6, while 10 for 10 leave it clear.
    m_designate = static_cast<int>(m_count) != m_chosenChars;
    m_bar.SetDesignatedCount(static_cast<int>(m_count));

    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(kMixWipeKinds);
    const KelMixValue<KelColorRef> text = KelAgreeOn<KelColorRef>(
        objects, [](const KelDisplayObject& o) { return o.GetTextColorAfterWipe().GetValue(); });
    m_textChecked = text.decided;
    m_textAfter.SetColor(text.value);
    const std::vector<KelDisplayObject*> withBackground = DisplayObjectsOfKind(kMixWipeBackgroundKinds);
    m_backgroundAvailable = !withBackground.empty();
    if (m_backgroundAvailable) {
        const KelMixValue<KelColorRef> background =
            KelAgreeOn<KelColorRef>(withBackground, [](const KelDisplayObject& o) {
                return o.GetBackdropColorAfterWipe().GetValue();
            });
        m_backgroundChecked = background.decided;
        m_backgroundAfter.SetColor(background.value);
    } else {
        // With no event that has a background, this counts as agreed, so the test below depends on
        // the text colour alone.
        m_backgroundChecked = true;
    }
    if (m_designation == 1 && (!m_textChecked || !m_backgroundChecked)) {
        // Events that are all on but differ in a colour make the page undecided, and ApplyToEvents
        // then writes nothing until the user settles the designation.
        m_designation = 2;
    }
}

void KelMixPageWipeSeq::TakeChosenText()
{
    m_bar.SetTextAndLength(m_chosenText, m_lifetime);
}

void KelMixPageWipeSeq::OnLimitChanged()
{
    // The shortest lifetime found while loading gives way to the new limit, and the bar is set
    // again to that length.
    m_lifetime = m_limit;
    TakeChosenText();
}

std::uint32_t KelMixPageWipeSeq::GetLongestEffectTime() const
{
    // While on, the time comes from the bar as edited; while undecided, the events keep their own
    // lists, so the longest loaded total counts; while off it is 0.
    return m_designation == 1 ? m_bar.GetLastItemEnd() : m_designation == 2 ? m_longestTotal : 0;
}

void KelMixPageWipeSeq::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    // The bar takes the current text and length before its item ends are read below.
    TakeChosenText();
    if (m_designation == 2) {
        return;
    }
    const std::vector<std::uint32_t>& starts = m_bar.GetItemEnds();
    for (KelEvent* event : events) {
        auto* object =
            (event->GetKind() & kMixWipeKinds) != 0 ? dynamic_cast<KelDisplayObject*>(event) : nullptr;
        if (!object) {
            continue;
        }
        if (m_designation == 0) {
            // Switching off leaves the list and the colours in the event.
            object->SetWipeSequenceDesignation(0);
            continue;
        }
        KelWipeSequenceRecord record;
        // The existing record is read first, so with the sequence switch off its durations go back
        // unchanged.
        object->GetWipeSequenceRecord(record);
        record.designation = 1;
        if (m_sequenceSwitch) {
            const auto chars = static_cast<std::size_t>(std::max(CharCountOf(*event), 0));
            // The count is bounded by the event's characters, by the designated count if there is
            // one, and by the bar's items. With 8 characters, a count of 5 and 12 items, 5
            // durations are written, or 8 without designation.
            const std::size_t count =
                std::min(m_designate ? std::min<std::size_t>(chars, m_count) : chars, starts.size());
            record.durations.clear();
            std::uint32_t previous = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // The bar holds running ends while the event stores differences. Ends of 10, 25
                // and 40 in a lifetime of 30 are cut to 10, 25 and 30 and stored as 10, 15 and 5.
                // If an end lies before the previous one, 0 is stored, since the unsigned
                // subtraction would wrap.
                const std::uint32_t start = std::min(starts[i], event->GetLifetime());
                record.durations.push_back(start >= previous ? start - previous : 0);
                previous = start;
            }
        }
        // The designation and the list go as one change.
        object->SetWipeSequenceRecord(record);
        if (m_textChecked) {
            object->SetTextColorAfterWipe(m_textAfter.GetKelColor());
        }
        // Bitmap text is left out here, just as it is missing from kMixWipeBackgroundKinds.
        if (m_backgroundChecked && event->GetKind() != kKelEventKindBitmapText) {
            object->SetBackdropColorAfterWipe(m_backgroundAfter.GetKelColor());
        }
    }
}

void KelMixPageWipeSeq::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_form.Create(panel, top, {});
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kMixWipeSeqText + 2);
    wxWindow* box = static_cast<wxWindow*>(group->GetStaticBox());
    m_switchCheck = KelMakePageCheck(box, MixWipeIds::kSequenceSwitch, kMixWipeSeqText + 3);
    group->Add(m_switchCheck, 0, wxALL, 8);
    // This static control only reserves the space; OnInitDialog lays the bar's window over it.
    m_place = new wxStaticText(box, MixWipeIds::kPlace, wxString(), wxDefaultPosition, wxSize(440, 120),
                               wxBORDER_SUNKEN);
    group->Add(m_place, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    m_designateCheck = KelMakePageCheck(box, MixWipeIds::kDesignate, kMixWipeSeqText + 4);
    countRow->Add(m_designateCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_countField.Create(box, MixWipeIds::kCount, MixWipeIds::kCountSpin);
    countRow->Add(m_countField.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    m_zoom.Create(box, countRow);
    group->Add(countRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_textCheck = KelMakePageCheck(box, MixWipeIds::kTextColorCheck, kMixWipeSeqText + 5);
    m_textAfter.Create(box, 1123, 1114);
    grid->Add(m_textCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_textAfter.MakeSizer());
    m_backgroundCheck = KelMakePageCheck(box, MixWipeIds::kBackgroundColorCheck, kMixWipeSeqText + 6);
    m_backgroundAfter.Create(box, 1072, 1073);
    grid->Add(m_backgroundCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_backgroundAfter.MakeSizer());
    group->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(group, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    panel->SetSizerAndFit(top);

    m_form.GetCheck()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
    m_switchCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSequenceSwitch(); });
    m_designateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDesignate(); });
    m_textCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnColorChecks(); });
    m_backgroundCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnColorChecks(); });
    m_countField.GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        std::uint32_t count = 0;
        // Text that cannot be read leaves m_count and the bar as they were while the user is still
        // typing.
        if (m_countField.Read(count)) {
            m_count = count;
            m_bar.SetDesignatedCount(static_cast<int>(count));
        }
    });
    // A colour chosen here is passed on to the linked page, and OnInitDialog takes that page's
    // colours over, so the two show the same ones.
    m_textAfter.SetOnChosen([this](KelColorRef c) {
        if (m_changeColor) {
            m_changeColor->GetTextColorField().SetColor(c);
        }
    });
    m_backgroundAfter.SetOnChosen([this](KelColorRef c) {
        if (m_changeColor) {
            m_changeColor->GetBackdropColorField().SetColor(c);
        }
    });
    // The panel owns the timer and receives its ticks, which is why the handler is bound there by
    // id. Ticks begin when OnInitDialog starts it.
    m_timer = std::make_unique<wxTimer>(panel, MixWipeIds::kTimer);
    panel->Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { m_zoom.Repeat(); }, MixWipeIds::kTimer);
}

bool KelMixPageWipeSeq::OnInitDialog()
{
    // One pixel is taken off each side to keep the bar within the sunken border.
    const wxRect place = m_place->GetRect().Deflate(1);
    if (!m_bar.CreateWindow(m_place->GetParent(), place)) {
        return false;
    }
    m_place->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        if (wxWindow* window = m_bar.GetWindow()) {
            window->SetSize(m_place->GetRect().Deflate(1));
        }
    });
    TakeChosenText();
    // The longest text sets the upper limit of the count; ApplyToEvents cuts it further for
    // shorter ones.
    const auto chars = static_cast<std::uint32_t>(std::max(m_chosenChars, 0));
    m_countField.SetAllowEmpty(true);
    m_countField.SetUnit(1);
    m_countField.SetRange(0, chars);
    m_countField.SetTextLimitFor(chars);
    if (m_changeColor) {
        m_textAfter.SetColor(m_changeColor->GetTextColorField().GetColor());
        // With no event that has a background, the field shows white.
        m_backgroundAfter.SetColor(m_backgroundAvailable ? m_changeColor->GetBackdropColorField().GetColor()
                                                         : kMixWipeWhite);
    }
    // This has to come before OnCheck, which reads the controls back and would otherwise replace
    // the loaded members with the controls' initial states.
    TransferDataToWindow();
    OnCheck();
    // OnCheck ends in OnDesignate, which sets the bar to its full item count while the count field
    // is closed, so the loaded count is set again here.
    m_bar.SetDesignatedCount(static_cast<int>(m_count));
    m_timer->Start(MixWipeIds::kTimerMs);
    return true;
}

bool KelMixPageWipeSeq::OnSetActive()
{
    // On the first activation the transfer is left out; OnInitDialog makes one of its own.
    if (!IsFirstActivation()) {
        TransferDataToWindow();
    }
    TakeChosenText();
    OnCheck();
    return true;
}

bool KelMixPageWipeSeq::OnKillActive()
{
    m_countField.Normalize();
    return TransferDataFromWindow();
}

bool KelMixPageWipeSeq::TransferDataToWindow()
{
    KelSetCheckState(m_form.GetCheck(), m_designation);
    m_switchCheck->SetValue(m_sequenceSwitch);
    m_designateCheck->SetValue(m_designate);
    m_countField.SetValue(m_count);
    m_textCheck->SetValue(m_textChecked);
    m_backgroundCheck->SetValue(m_backgroundChecked);
    return true;
}

bool KelMixPageWipeSeq::TransferDataFromWindow()
{
    // The count goes into a local first, so a rejected number returns before any member changes.
    // An empty field passes and keeps the previous count.
    std::uint32_t count = m_count;
    if (!m_countField.IsEmpty() && !m_countField.Read(count)) {
        KelShowNumberMessage(m_countField.GetEdit(), m_countField.GetMaximum());
        return false;
    }
    ReadControls();
    m_count = count;
    return true;
}

void KelMixPageWipeSeq::ReadControls()
{
    m_designation = KelGetCheckState(m_form.GetCheck());
    m_sequenceSwitch = m_switchCheck->GetValue();
    m_designate = m_designateCheck->GetValue();
    m_textChecked = m_textCheck->GetValue();
    m_backgroundChecked = m_backgroundCheck->GetValue();
    std::uint32_t count = 0;
    // Unlike TransferDataFromWindow this shows no message; a count that cannot be read just leaves
    // m_count alone.
    if (m_countField.Read(count)) {
        m_count = count;
    }
}

void KelMixPageWipeSeq::OnCheck()
{
    ReadControls();
    // The undecided state closes the controls just as off does.
    const bool on = m_designation == 1;
    m_switchCheck->Enable(on);
    m_textCheck->Enable(on);
    m_backgroundCheck->Enable(on && m_backgroundAvailable);
    OnSequenceSwitch();
    OnColorChecks();
    if (on) {
        // The cast gives both list entries one pointer type, which the braced list needs. Partners
        // are switched off only when this page is on, and either may be null.
        for (KelMixEffectPage* partner : {static_cast<KelMixEffectPage*>(m_changeColor), m_reverse}) {
            if (partner) {
                partner->SwitchEffectOff();
            }
        }
    }
}

void KelMixPageWipeSeq::OnSequenceSwitch()
{
    ReadControls();
    // The designation is tested again because this also runs straight from its own box, not just
    // through OnCheck.
    const bool open = m_sequenceSwitch && m_designation == 1;
    if (wxWindow* window = m_bar.GetWindow()) {
        window->Enable(open);
    }
    m_designateCheck->Enable(open);
    m_zoom.Enable(open);
    OnDesignate();
}

void KelMixPageWipeSeq::OnDesignate()
{
    ReadControls();
    const bool open = m_sequenceSwitch && m_designate && m_designation == 1;
    m_countField.Enable(open);
    // While the field is closed the bar counts all its items, and m_count keeps its value for when
    // the field opens again.
    m_bar.SetDesignatedCount(static_cast<int>(open ? m_count : m_bar.GetItemCount()));
}

void KelMixPageWipeSeq::TakeParamSetColors(const KelParamType& set)
{
    // A parameter set changes the colours only while the effect is on, and then only those whose
    // box is checked.
    if (m_designation != 1) {
        return;
    }
    if (m_textChecked) {
        m_textAfter.SetColor(set.textChangedColor.GetValue());
    }
    if (m_backgroundChecked && m_backgroundAvailable) {
        m_backgroundAfter.SetColor(set.backgroundChangedColor.GetValue());
    }
}

void KelMixPageWipeSeq::OnColorChecks()
{
    ReadControls();
    m_textAfter.Enable(true);
    m_textAfter.EnableButton(m_textChecked && m_designation == 1);
    // The background button also needs an event that has a background; the text button has no such
    // condition.
    m_backgroundAfter.EnableButton(m_backgroundChecked && m_designation == 1 && m_backgroundAvailable);
}
