/*
 * Keeps one event's start time and channel in step with the controls that edit them. StoreContext
 * supplies the values, InitStart rounds the start and finds the offset, and ApplyMaximum then
 * limits the start and fills the edit. The rows must be built before ApplyMaximum or FillChannels
 * runs, because these use the controls unchecked. Typed and spun values both end in CheckStart,
 * where the derived page's AcceptsStart decides whether m_start changes.
 */
#include "views/sound/pages/KelSoundEventPage.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/pagerules/KelSoundPageRules.h"
#include "sound/score/KelScoreTrack.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

namespace Rules = KelSoundPageRules;
namespace Ids = KelSoundPageIds;

KelSoundEventPage::KelSoundEventPage(int dialogId, const wxString& tabLabel, bool uniqueChannels)
    : KelPropertyPage(dialogId, tabLabel), m_uniqueChannels(uniqueChannels)
{
}

void KelSoundEventPage::AddChannel(int channel)
{
    Rules::InsertChannel(m_channels, channel, m_uniqueChannels);
}

bool KelSoundEventPage::StoreContext(KelScoreTrack* track, std::int64_t start, int channel, int index)
{
    if (track == nullptr) {
        // Returning before the first assignment leaves an earlier context whole.
        return false;
    }
    m_root = track->GetDataRoot();
    m_base = track->GetDurationTimeBase();
    m_start = start;
    m_channel = channel;
    m_index = index;
    return true;
}

KelScoreTrack* KelSoundEventPage::FindScoreTrack() const
{
    // A track found under the score type but of another class also gives null.
    return m_root ? dynamic_cast<KelScoreTrack*>(m_root->FindTrackOfType(kKelTrackTypeScore)) : nullptr;
}

wxWindow* KelSoundEventPage::MakeStartRow(wxWindow* panel)
{
    auto* row = new wxPanel(panel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticText(row, wxID_ANY, "Start time of pronunciation"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_edit = new KelNumEdit(row, Ids::kStartTime, "0", wxDefaultPosition, wxSize(90, -1), wxTE_RIGHT);
    m_spin = new wxSpinButton(row, Ids::kStartSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The page steps the value itself, so the spin's own range never holds it back.
    m_spin->SetRange(-1, 1);
    m_spin->SetValue(0);
    sizer->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    sizer->Add(new wxStaticText(row, wxID_ANY, "msec"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    row->SetSizer(sizer);
    m_spin->Bind(wxEVT_SPIN_UP, &KelSoundEventPage::OnSpin, this);
    m_spin->Bind(wxEVT_SPIN_DOWN, &KelSoundEventPage::OnSpin, this);
    m_edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Skipping the event lets the control do its own focus handling; without it the native
        // edit can misbehave.
        event.Skip();
        CheckStart();
    });
    return row;
}

wxWindow* KelSoundEventPage::MakeChannelRow(wxWindow* panel, int comboId)
{
    auto* row = new wxPanel(panel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticText(row, wxID_ANY, "Channel"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_combo = new wxChoice(row, comboId, wxDefaultPosition, wxSize(80, -1));
    sizer->Add(m_combo, 0, wxALIGN_CENTER_VERTICAL);
    row->SetSizer(sizer);
    return row;
}

void KelSoundEventPage::InitStart()
{
    m_start = Rules::RoundToBase(m_start, m_base);
    // Cleared first, so the offset stays 0 when there is no contents part or no chunk.
    m_offset = 0;
    if (m_root != nullptr && m_root->FindPart(KelRootPartId::ContentsInfo) != nullptr) {
        if (KelChunkBuffer* chunk = KelFindContentsChunk(*m_root)) {
            // The 64-bit operand keeps the product from overflowing an int. With an effective base
            // of 4 and a second word of 10, the offset is 40.
            m_offset = Rules::EffectiveBase(m_base) * std::int64_t{chunk->GetSecondWord()};
        }
    }
}

void KelSoundEventPage::ApplyMaximum(std::int64_t playLength)
{
    // Depends on m_offset, so InitStart has to come first; a new play length only needs this
    // method again.
    m_maximum = Rules::MaxStart(m_base, playLength, m_offset);
    m_edit->SetRange(0, static_cast<int>(m_maximum));
    m_edit->SetStep(Rules::EffectiveBase(m_base));
    m_edit->SetTextLimit(Rules::DigitCount(m_maximum));
    // A start of 5000 under a maximum of 4200 becomes 4200, and ShowStart then puts that in the
    // edit.
    if (m_start > m_maximum) {
        m_start = m_maximum;
    }
    ShowStart();
}

void KelSoundEventPage::ShowStart()
{
    m_edit->ChangeValue(wxString::Format("%lld", static_cast<long long>(m_start)));
}

void KelSoundEventPage::FillChannels()
{
    m_combo->Clear();
    for (int channel : m_channels) {
        // Channels are stored from 0 and shown from 1: channel 9 reads "10". Rows follow the order
        // of m_channels, which SelectedChannel relies on to turn a row back into a channel.
        m_combo->Append(wxString::Format("%d", channel + 1));
    }
    m_combo->SetSelection(Rules::ChannelSelection(m_channels, m_channel));
}

int KelSoundEventPage::SelectedChannel() const
{
    const int at = m_combo ? m_combo->GetSelection() : wxNOT_FOUND;
    // No combo or no selection gives -1, which fails the range test and falls back to the stored
    // channel.
    return at >= 0 && at < GetChannelCount() ? m_channels[static_cast<std::size_t>(at)] : m_channel;
}

void KelSoundEventPage::CheckStart()
{
    if (!m_edit) {
        return;
    }
    m_edit->UpdateText();
    const std::int64_t typed = m_edit->GetIntValue();
    // A refused value leaves m_start alone, and the edit goes back to showing it.
    if (AcceptsStart(typed)) {
        m_start = typed;
    } else {
        ShowStart();
    }
}

void KelSoundEventPage::OnSpin(wxSpinEvent& event)
{
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    // The step starts from the number in the edit, not from m_start, so a typed value that has not
    // been checked yet is still counted.
    m_edit->ChangeValue(wxString::Format(
        "%lld", static_cast<long long>(Rules::SpinStep(m_edit->GetIntValue(), m_base, delta, m_maximum))));
    // Back to the middle of -1..1, so the next click can go either way.
    m_spin->SetValue(0);
    CheckStart();
}

void KelSoundEventPage::EnableSheetOk(bool enable)
{
    if (KelPropertySheetOnTop* sheet = GetSheet()) {
        if (wxWindow* ok = sheet->FindWindow(wxID_OK)) {
            ok->Enable(enable);
        }
    }
}
