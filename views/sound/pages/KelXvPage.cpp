/*
 * Lets the user choose the script slot, channel and start of one XV event. SetContext fills the
 * values kept by the base class, OnInitDialog shows them, OnOK takes the channel back from the
 * list, and CreateEvent then hands them out. Browsing edits a copy of the document's script table,
 * which replaces the original on OK; event lengths and the page's display are then brought up to
 * date.
 */
#include "views/sound/pages/KelXvPage.h"

#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScriptHost.h"
#include "sound/pagerules/KelSoundPageRules.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace Ids = KelSoundPageIds;

KelXvPage::KelXvPage() : KelSoundEventPage(Ids::kXvPage, "XV", false) {}

// The result of StoreContext needs no test here, since the page keeps no context values of its
// own.
void KelXvPage::SetContext(KelScoreTrack* track, std::int64_t start, int channel, int scriptIndex)
{
    StoreContext(track, start, channel, scriptIndex);
}

void KelXvPage::CreateEvent(KelScoreSheetChoice& choice) const
{
    // Clamped before the cast, as a negative time would wrap to a huge unsigned one: -1 would
    // become 4294967295.
    choice.time = static_cast<std::uint32_t>(std::max<std::int64_t>(GetStartTime(), 0));
    choice.channel = GetChannel();
    choice.index = GetIndex();
}

void KelXvPage::CreateControls(wxWindow* panel)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, panel, "XV-Script");
    // The template's id lies past the ids a window can take here: the control carries it as its name.
    m_text = new wxStaticText(box->GetStaticBox(), wxID_ANY, "XV-Script", wxDefaultPosition, wxSize(260, 48),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, wxString::Format("%d", Ids::kXvText));
    auto* browse = new wxButton(box->GetStaticBox(), Ids::kXvBrowse, ">>", wxDefaultPosition, wxSize(40, -1));
    box->Add(m_text, 1, wxEXPAND | wxALL, 4);
    box->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(box, 0, wxEXPAND | wxALL, 8);
    all->Add(MakeChannelRow(panel, Ids::kXvChannel), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    all->Add(MakeStartRow(panel), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    panel->SetSizer(all);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

bool KelXvPage::OnInitDialog()
{
    InitStart();
    ShowScript();
    FillChannels();
    return true;
}

void KelXvPage::ShowScript()
{
    const KelDataRoot* root = GetRoot();
    const KelXvScript* script = nullptr;
    // An index outside the table and a slot without a script both leave the pointer null and end
    // in the same branch below: plain caption, OK blocked, length 0.
    if (root != nullptr && GetIndex() >= 0 && GetIndex() < KelXvEventTable::kSlotCount) {
        script = KelXvEventTableOf(*root).GetAt(GetIndex());
    }
    std::int64_t playLength = 0;
    if (script != nullptr) {
        // Flag 4 needs both a script in language J and a romaji edition; otherwise the text is
        // asked for with 0.
        const bool romaji = script->GetLanguageCode() == KelXvScript::kLanguageJ &&
                            KelXvScript::IsRomajiEdition(KelCurrentXvScriptHost().GetEdition());
        m_text->SetLabel(wxString::FromUTF8(script->GetDisplayText(romaji ? 4 : 0)));
        // A negative count means the script has no usable play time. It is taken as 0, so
        // ApplyMaximum never receives a negative length.
        const std::int32_t counted = script->CountPlayTime();
        playLength = counted > 0 ? counted : 0;
    } else {
        m_text->SetLabel("XV-Script");
    }
    EnableSheetOk(script != nullptr);
    ApplyMaximum(playLength);
}

bool KelXvPage::AcceptsStart(std::int64_t typed)
{
    const KelScoreTrack* score = FindScoreTrack();
    // The rule is told separately whether a track exists, so the delay of 0 passed without one is
    // a mere filler.
    return KelSoundPageRules::XvStartAccepted(typed, score != nullptr, score ? score->GetStartDelay() : 0);
}

bool KelXvPage::TransferDataFromWindow()
{
    CheckStart();
    return true;
}

void KelXvPage::OnOK()
{
    // A list never made or without a selection leaves the channel that SetContext stored.
    if (GetChannelCombo() != nullptr && GetChannelCombo()->GetSelection() != wxNOT_FOUND) {
        SetChannel(SelectedChannel());
    }
}

void KelXvPage::OnBrowse()
{
    KelDataRoot* root = GetRoot();
    if (root == nullptr) {
        return;
    }
    KelXvEventTable& table = KelXvEventTableOf(*root);
    // The dialog's changes go into this copy and reach the document by the assignment below, so
    // cancelling leaves the table as it was.
    KelXvEventTable working(table);
    KelRegistrationRequest request;
    request.parent = GetWindow();
    request.root = root;
    request.captionMode = 1;
    request.selected = GetIndex();
    request.selectionRequired = true;
    const KelRegistrationResult result = KelRunXvRegistration(request, working);
    if (!result.ok) {
        // The dialog switches the host's script language while it fills its list, and that is not
        // part of the copy. After a cancel in the Chinese edition the language recorded on opening
        // is therefore set again.
        if (KelCurrentXvScriptHost().GetEdition() == kKelEditionChinese) {
            KelCurrentXvScriptHost().SetXvLanguage(-1);
            KelCurrentXvScriptHost().SetXvLanguage(result.savedXvLanguage);
        }
        return;
    }
    // Compared before the assignment, because afterwards both tables are the same.
    const std::vector<int> changed = KelSoundPageRules::ChangedXvSlots(table, working);
    const bool differs = !(table == working);
    table = working;
    if (differs) {
        root->SetModified();
    }
    // Stored before ShowScript, which looks the script up by this index.
    SetIndex(result.selected);
    if (KelScoreTrack* score = FindScoreTrack(); score != nullptr && !changed.empty()) {
        // Runs after the assignment, so the events are fitted with the new scripts in the table,
        // for the changed slots alone.
        KelScoreTrackProcessor(*score).FitXvEventLengths(&changed);
    }
    ShowScript();
    if (result.modified) {
        SetChanged();
    }
}
