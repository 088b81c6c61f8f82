/*
 * Sets the time each part of a text takes to be wiped, and the colours it has afterwards. The bar
 * m_bar holds the text, the durations and the total time; TakeMainText refreshes it from the tabs
 * that own the text and the lifetime, and must run before item counts or durations are used. The
 * after-wipe colours are shared with the change colour tab, read on entering this tab and handed
 * back on leaving. Switching this effect on switches the change colour and reverse effects off.
 * The zoom buttons step the bar's scale, repeated by a timer while one is held.
 */
#include "pages/KelWipeSeqPage.h"

#include "app/colorctl/KelColorControls.h"
#include "core/KelTextString.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelMainPageSources.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>

namespace {

namespace WipeIds = KelWipeSeqIds;

constexpr std::uint32_t kWipeSeqText = kKelPageWipeSequence * 1000;
constexpr KelColorRef kWipeWhite = 0xFFFFFF;

} // namespace

// Events of other types give an empty string, the same result as a text event without text.
std::string KelWipeSeqTextOf(const KelEvent& event)
{
    if (const auto* text = dynamic_cast<const KelTextEvent*>(&event)) {
        return text->GetTextString();
    }
    if (const auto* bitmapText = dynamic_cast<const KelBitmapTextEvent*>(&event)) {
        return bitmapText->GetTextString();
    }
    return {};
}

// ---- zoom buttons ----

void KelWipeSeqZoom::Create(wxWindow* panel, wxSizer* into)
{
    m_plus = new wxButton(panel, WipeIds::kPlus, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_minus = new wxButton(panel, WipeIds::kMinus, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    into->Add(m_plus, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    into->Add(m_minus, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    // Each handler captures its own copy of minus, so the two buttons share the code but keep
    // separate held states.
    for (const bool minus : {false, true}) {
        wxButton* button = minus ? m_minus : m_plus;
        button->Bind(wxEVT_BUTTON, [this, minus](wxCommandEvent&) { Step(minus); });
        // Without Skip the button would not see the press itself and would send no click.
        button->Bind(wxEVT_LEFT_DOWN, [this, minus](wxMouseEvent& e) {
            SetHeld(minus, true);
            e.Skip();
        });
        button->Bind(wxEVT_LEFT_UP, [this, minus](wxMouseEvent& e) {
            SetHeld(minus, false);
            e.Skip();
        });
        // Leaving the button counts as a release, so the repeat stops when the pointer moves off
        // it.
        button->Bind(wxEVT_LEAVE_WINDOW, [this, minus](wxMouseEvent& e) {
            SetHeld(minus, false);
            e.Skip();
        });
    }
}

// The scale runs against the signs: minus raises the zoom number and plus lowers it. From 3, minus
// gives 4 and plus gives 2, held within the smallest and largest zoom.
void KelWipeSeqZoom::Step(bool minus)
{
    if (!m_bar) {
        return;
    }
    const int zoom = m_bar->GetZoom();
    m_bar->SetZoom(minus ? std::min(zoom + 1, WipeIds::kLargestZoom) : std::max(zoom - 1, WipeIds::kSmallestZoom));
    m_bar->Recalc();
    UpdateButtons();
}

// Runs on every timer tick and steps once if a button is held. A button that Step disabled at its
// limit ends the repeat, and minus wins if both are marked as held.
void KelWipeSeqZoom::Repeat()
{
    if (!m_enabled) {
        return;
    }
    if (m_minusHeld && m_minus->IsEnabled()) {
        Step(true);
    } else if (m_plusHeld && m_plus->IsEnabled()) {
        Step(false);
    }
}

void KelWipeSeqZoom::Enable(bool enable)
{
    m_enabled = enable;
    UpdateButtons();
}

void KelWipeSeqZoom::UpdateButtons()
{
    // Enable can be called before the buttons are created or a bar is bound; the wish is kept in
    // m_enabled for the next update.
    if (!m_plus || !m_bar) {
        return;
    }
    m_plus->Enable(m_enabled && m_bar->GetZoom() > WipeIds::kSmallestZoom);
    m_minus->Enable(m_enabled && m_bar->GetZoom() < WipeIds::kLargestZoom);
    // A disabled button hears no release.
    if (!m_plus->IsEnabled()) {
        m_plusHeld = false;
    }
    if (!m_minus->IsEnabled()) {
        m_minusHeld = false;
    }
}

// ---- the page ----

KelWipeSeqPage::KelWipeSeqPage() : KelEffectPage(kKelPageWipeSequence, kWipeSeqText, KelEffectForm(kWipeSeqText + 1, {}, false))
{
    m_zoom.Bind(&m_bar);
}

KelWipeSeqPage::~KelWipeSeqPage()
{
    // The timer is made together with the controls, so a page whose window was never built has
    // none.
    if (m_timer) {
        m_timer->Stop();
    }
}

void KelWipeSeqPage::SetLinkedPages(const KelSheetPages& pages)
{
    // Returns the first listed page that the sheet has and that implements T. The unnamed pointer
    // parameter is not used; it only lets the compiler deduce T.
    const auto first = [&pages]<class T>(std::initializer_list<int> ids, T*) -> const T* {
        for (const int id : ids) {
            if (const auto* source = dynamic_cast<const T*>(pages.Find(id))) {
                return source;
            }
        }
        return nullptr;
    };
    m_textSource = first({kKelPageText, kKelPageTextBlock, kKelPageBitmapText},
                         static_cast<KelMainTextSource*>(nullptr));
    // The ids differ from the text's in one place: a text block takes its text from its own tab
    // but its lifetime from the Parameter tab.
    m_lifetimeSource = first({kKelPageText, kKelPageParameter, kKelPageBitmapText},
                             static_cast<KelMainLifetimeSource*>(nullptr));
    m_changeColor = pages.FindAs<KelChangeColorPage>(kKelPageChangeColor);
    m_reverse = pages.FindAs<KelEffectPage>(kKelPageReverse);
}

void KelWipeSeqPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    // Bitmap text has no backdrop colour after wipe.
    m_backdropSwitch = event.GetKind() != kKelEventKindBitmapText;
    const KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    m_textAfter.SetColor(object->GetTextColorAfterWipe().GetValue());
    m_edgeAfter.SetColor(object->GetThirdColorAfterWipe().GetValue());
    // White only fills the field for bitmap text; ApplyToEvent leaves that event's backdrop colour
    // alone.
    m_backdropAfter.SetColor(m_backdropSwitch ? object->GetBackdropColorAfterWipe().GetValue() : kWipeWhite);
    // Any value other than 0 becomes 1, because the rest of the page compares with 1.
    m_designation = object->GetWipeSequenceDesignation() != 0 ? 1 : 0;
    // The kinds are single bits, so one mask tests for all three; other events keep the colours
    // just loaded but get no bar items.
    if ((event.GetKind() & (kKelEventKindText | kKelEventKindTextBlock | kKelEventKindBitmapText)) == 0) {
        return;
    }
    const std::string text = KelWipeSeqTextOf(event);
    const std::vector<std::uint32_t>& durations = object->GetWipeSequenceList();
    m_bar.SetItems(nullptr, durations, text, event.GetLifetime());
    m_count = static_cast<std::uint32_t>(durations.size());
    m_bar.SetDesignatedCount(static_cast<int>(m_count));
    // As many durations as characters means one for each, so no count was designated. With 5
    // characters, 5 durations leave the check off, while 3 durations, or none, switch it on.
    m_designate = static_cast<std::size_t>(KelTextString(text).CountChars()) != durations.size();
}

void KelWipeSeqPage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    // The text or lifetime may have changed on another tab since the bar was last filled, and the
    // durations below must fit the present ones.
    TakeMainText();
    // With the effect off the event's after-wipe colours stay as they are, though the durations
    // are still written below.
    if (m_designation == 1) {
        object->SetTextColorAfterWipe(m_textAfter.GetKelColor());
        object->SetThirdColorAfterWipe(m_edgeAfter.GetKelColor());
        if (m_backdropSwitch) {
            object->SetBackdropColorAfterWipe(m_backdropAfter.GetKelColor());
        }
    }
    // The list and the designation go as one change.
    KelWipeSequenceRecord record;
    // With 5 bar items and a count of 3, a designated count asks for 3 durations; otherwise 5 are
    // asked for.
    record.durations = m_bar.GetDurations(m_designate ? m_count : m_bar.GetItemCount());
    record.designation = m_designation == 1 ? 1 : 0;
    object->SetWipeSequenceRecord(record);
}

// A source that the sheet lacks is replaced by the bar's own value, so a new text keeps the old
// length and a new lifetime keeps the old text.
void KelWipeSeqPage::TakeMainText()
{
    if (!m_textSource && !m_lifetimeSource) {
        return;
    }
    const std::string text = m_textSource ? m_textSource->GetMainText() : m_bar.GetText();
    const std::uint32_t lifetime = m_lifetimeSource ? m_lifetimeSource->GetMainLifetime() : m_bar.GetTotalTime();
    m_bar.SetTextAndLength(text, lifetime);
}

// The edge colour comes last here, after the backdrop. Where there is no backdrop after wipe, that
// argument is dropped.
void KelWipeSeqPage::SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge)
{
    m_textAfter.SetColor(text);
    m_edgeAfter.SetColor(edge);
    if (m_backdropSwitch) {
        m_backdropAfter.SetColor(backdrop);
    }
}

void KelWipeSeqPage::SetBackdropColorAfterWipe(KelColorRef color)
{
    if (m_backdropSwitch) {
        m_backdropAfter.SetColor(color);
    }
}

void KelWipeSeqPage::AddBelowGroups(wxWindow* panel, wxSizer* top)
{
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kWipeSeqText + 2);
    wxWindow* box = static_cast<wxWindow*>(group->GetStaticBox());
    // Only reserves space in the layout; OnSetActive puts the bar's window over it.
    m_place = new wxStaticText(box, WipeIds::kPlace, wxString(), wxDefaultPosition, wxSize(440, 120),
                               wxBORDER_SUNKEN);
    group->Add(m_place, 0, wxEXPAND | wxALL, 8);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    m_designateCheck = KelMakePageCheck(box, WipeIds::kDesignate, kWipeSeqText + 3);
    countRow->Add(m_designateCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_countField.Create(box, WipeIds::kCount, WipeIds::kCountSpin);
    countRow->Add(m_countField.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    m_zoom.Create(box, countRow);
    group->Add(countRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_textAfter.Create(box, 1123, 1114);
    KelAddFieldRow(box, grid, kWipeSeqText + 4, m_textAfter.MakeSizer());
    m_backdropAfter.Create(box, 1072, 1073);
    KelAddFieldRow(box, grid, kWipeSeqText + 5, m_backdropAfter.MakeSizer());
    m_edgeAfter.Create(box, 1074, 1075);
    KelAddFieldRow(box, grid, kWipeSeqText + 6, m_edgeAfter.MakeSizer());
    group->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(group, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);

    m_designateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDesignate(); });
    // Every readable number goes to the bar while it is being typed. An unreadable one leaves the
    // last good count in force, without a message.
    m_countField.GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        std::uint32_t count = 0;
        if (m_countField.Read(count)) {
            m_count = count;
            m_bar.SetDesignatedCount(static_cast<int>(count));
        }
    });
    // The choice goes to the change colour tab at once, since OnSetActive takes the colours back
    // from there and would otherwise show an old one.
    m_textAfter.SetOnChosen([this](KelColorRef c) {
        if (m_changeColor) {
            m_changeColor->GetTextColorField().SetColor(c);
        }
    });
    m_backdropAfter.SetOnChosen([this](KelColorRef c) {
        if (m_changeColor) {
            m_changeColor->GetBackdropColorField().SetColor(c);
        }
    });
    // The panel owns the timer, so the ticks arrive as panel events and are told apart by their
    // id.
    m_timer = std::make_unique<wxTimer>(panel, WipeIds::kTimer);
    panel->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_zoom.Repeat(); }, WipeIds::kTimer);
}

// The upper end is the bar's item count, so this has to run again whenever the text may have
// changed; 0 is a permitted count.
void KelWipeSeqPage::SetCountRange()
{
    const auto items = static_cast<std::uint32_t>(m_bar.GetItemCount());
    m_countField.SetUnit(1);
    m_countField.SetRange(0, items);
    m_countField.SetTextLimitFor(items);
}

bool KelWipeSeqPage::OnInitDialog()
{
    SetCountRange();
    TakeMainText();
    m_backdropAfter.EnableButton(m_backdropSwitch);
    return KelEffectPage::OnInitDialog();
}

bool KelWipeSeqPage::OnSetActive()
{
    if (!m_bar.GetWindow() && m_place) {
        const wxRect place = m_place->GetRect().Deflate(1);
        // The bar gets the same parent as the placeholder, so the placeholder's rectangle, which
        // is relative to that parent, fits without conversion. Deflating takes one pixel off each
        // side.
        m_bar.CreateWindow(m_place->GetParent(), place);
        // The placeholder only marks the place; the bar follows it when the tab is laid out again.
        m_place->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            e.Skip();
            if (wxWindow* window = m_bar.GetWindow()) {
                window->SetSize(m_place->GetRect().Deflate(1));
            }
        });
        m_place->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
            e.Skip();
            if (wxWindow* window = m_bar.GetWindow()) {
                window->SetSize(m_place->GetRect().Deflate(1));
            }
        });
    }
    TakeMainText();
    const auto items = static_cast<std::uint32_t>(m_bar.GetItemCount());
    // A designated count is cut to the new text: 7 becomes 5 when only 5 items are left. Without
    // designation the count follows the items, so 5 items give 5.
    m_count = m_designate ? std::min(m_count, items) : items;
    m_bar.SetDesignatedCount(static_cast<int>(m_count));
    SetCountRange();
    // The colours on the change colour tab win over those held here.
    if (m_changeColor) {
        m_textAfter.SetColor(m_changeColor->GetTextColorField().GetColor());
        m_edgeAfter.SetColor(m_changeColor->GetEdgeColorField().GetColor());
        SetBackdropColorAfterWipe(m_changeColor->GetBackdropColorField().GetColor());
    }
    if (m_designation == 1) {
        OnSwitchedOn();
    }
    // The members have just been changed, so the controls are filled before anything reads them
    // back.
    TransferDataToWindow();
    OnCheck();
    // Ticks are needed only while this tab is in front; OnKillActive stops them.
    m_timer->Start(WipeIds::kTimerMs);
    return KelEffectPage::OnSetActive();
}

bool KelWipeSeqPage::OnKillActive()
{
    m_countField.Normalize();
    TakeMainText();
    if (m_changeColor) {
        // Without a backdrop colour after wipe here, the Wipe tab keeps its own.
        const KelColorRef backdrop =
            m_backdropSwitch ? m_backdropAfter.GetColor() : m_changeColor->GetBackdropColorField().GetColor();
        // The colours are handed over whether or not the wipe sequence is switched on.
        m_changeColor->SetAfterWipeColors(m_textAfter.GetColor(), backdrop, m_edgeAfter.GetColor());
    }
    m_timer->Stop();
    return KelEffectPage::OnKillActive();
}

bool KelWipeSeqPage::TransferDataToWindow()
{
    KelEffectPage::TransferDataToWindow();
    m_designateCheck->SetValue(m_designate);
    m_countField.SetValue(m_count);
    return true;
}

// The count is tested before the base class reads its part, and m_designate and m_count change
// only when both succeed, so a refused number leaves them as they were.
bool KelWipeSeqPage::TransferDataFromWindow()
{
    std::uint32_t count = 0;
    if (!m_countField.Read(count)) {
        KelShowNumberMessage(m_countField.GetEdit(), m_countField.GetMaximum());
        return false;
    }
    if (!KelEffectPage::TransferDataFromWindow()) {
        return false;
    }
    m_designate = m_designateCheck->GetValue();
    m_count = count;
    return true;
}

// Reads the controls in the middle of editing, when a half-typed number must bring up no message;
// m_count then keeps its last good value.
void KelWipeSeqPage::ReadQuietly()
{
    m_designation = KelGetCheckState(m_form.GetCheck());
    m_designate = m_designateCheck->GetValue();
    std::uint32_t count = 0;
    if (m_countField.Read(count)) {
        m_count = count;
    }
}

void KelWipeSeqPage::OnOK()
{
    // The bar has a window only once the tab has been shown.
    if (m_bar.GetWindow()) {
        TakeMainText();
    }
}

void KelWipeSeqPage::EnableOthers(bool enable)
{
    // Reading first keeps what the user has just changed, but it also overwrites the members, so
    // the controls must hold current values before this is called.
    ReadQuietly();
    if (wxWindow* window = m_bar.GetWindow()) {
        window->Enable(enable);
    }
    m_textAfter.EnableButton(enable);
    m_backdropAfter.EnableButton(enable && m_backdropSwitch);
    // The edge colour cannot be chosen on this tab, even with the effect on; it comes from the
    // change colour tab or the event.
    m_edgeAfter.Enable(false);
    m_zoom.Enable(enable);
    m_designateCheck->Enable(enable);
    m_countField.Enable(enable && m_designate);
}

void KelWipeSeqPage::OnSwitchedOn()
{
    // Either tab may be absent from the sheet, and its pointer is then null.
    if (m_changeColor) {
        m_changeColor->SwitchEffectOff();
    }
    if (m_reverse) {
        m_reverse->SwitchEffectOff();
    }
}

// Clearing the check gives the bar all its items but leaves m_count alone, so checking it again
// brings the number back: with 5 items and a count of 3, the bar goes to 5 and then to 3 again.
void KelWipeSeqPage::OnDesignate()
{
    ReadQuietly();
    m_countField.Enable(m_designate);
    m_bar.SetDesignatedCount(static_cast<int>(m_designate ? m_count : m_bar.GetItemCount()));
}
