/*
 * Gives the selected events of one kind the same bitmap or image number. m_number holds the number
 * and m_switch whether it is written; loading sets both, the check box changes the switch, and
 * Designate changes the number. A designation can renumber objects, so Designate passes the
 * renumbering to the linked picture pages, each of which maps its own number.
 */
#include "pages/KelMixPagePicture.h"

#include "app/controls/KelPreviewCtrl.h"
#include "core/KelAccessGuard.h"
#include "graphics/KelAttributeSheet.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "pages/KelObjectDesignation.h"
#include "pages/KelPageText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

const wxSize kMixPicturePreviewSize(160, 120);

std::int32_t MixObjectNumberOf(const KelEvent& event)
{
    const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event);
    // -1 means no object, here for an event that holds no object number.
    return holder ? holder->GetObjectNumber() : -1;
}

} // namespace

KelMixPagePicture::KelMixPagePicture(const KelMixPicturePageKind& kind)
    : KelPropertyPage(kind.dialogId, KelPageText(kind.textBase)), m_kind(kind)
{
}

void KelMixPagePicture::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                       KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    const KelEvent* first = FindEventOfKind(m_kind.eventKind);
    m_number = first ? MixObjectNumberOf(*first) : -1;
    // The first event's number is kept even when others differ: with 4, 4 and 7 the switch goes
    // off but m_number stays 4, so checking the box shows 4 and applying then gives it to all
    // three.
    m_switch = first != nullptr;
    for (const KelEvent* event : events) {
        if (event->GetKind() == m_kind.eventKind && MixObjectNumberOf(*event) != m_number) {
            m_switch = false;
        }
    }
}

void KelMixPagePicture::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    if (!m_switch || m_number < 0) {
        return;
    }
    for (KelEvent* event : events) {
        // Kinds are compared for equality, not by mask, so the plain image tab passes over image
        // tile events.
        if (event->GetKind() != m_kind.eventKind) {
            continue;
        }
        KelAccessGuard guard(event, this);
        if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(event)) {
            bitmap->SetBitmapNumber(m_number, true);
        } else if (auto* image = dynamic_cast<KelImageEvent*>(event)) {
            image->SetImageNumber(m_number, true);
        }
    }
}

void KelMixPagePicture::SetLinkedPages(const KelMixSheetPages& pages)
{
    // Emptied first so that linking again does not list a page twice. The page leaves itself out
    // because Designate sets its own number from the outcome.
    m_others.clear();
    for (KelMixPageId id :
         {KelMixPageId::Bitmap, KelMixPageId::BitmapTile, KelMixPageId::Image, KelMixPageId::ImageTile}) {
        auto* other = pages.FindAs<KelMixPagePicture>(id);
        if (other && other != this) {
            m_others.push_back(other);
        }
    }
}

void KelMixPagePicture::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, panel);
    wxWindow* box = group->GetStaticBox();
    m_check = KelMakePageCheck(box, m_kind.checkId, m_kind.textBase + 1);
    m_preview = new KelPreviewCtrl(box, m_kind.previewId, wxDefaultPosition, kMixPicturePreviewSize);
    m_preview->SetMinSize(kMixPicturePreviewSize);
    m_designate = new wxButton(box, m_kind.buttonId, KelPageText(m_kind.textBase + 2));
    group->Add(m_check, 0, wxALL, 6);
    group->Add(m_preview, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 6);
    group->Add(m_designate, 0, wxALL | wxALIGN_RIGHT, 6);
    top->Add(group, 0, wxALL, 8);
    panel->SetSizerAndFit(top);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        TransferDataFromWindow();
        ShowSwitch();
    });
    m_designate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Designate(); });
}

bool KelMixPagePicture::OnInitDialog()
{
    m_preview->SetTrack(dynamic_cast<const KelGraphicsTrack*>(GetTrack()));
    TransferDataToWindow();
    ShowSwitch();
    return true;
}

bool KelMixPagePicture::TransferDataToWindow()
{
    // FollowRenumbering can reach a tab whose controls do not exist yet; its number and switch
    // still change, and there is nothing to show.
    if (m_check) {
        m_check->SetValue(m_switch);
    }
    return true;
}

bool KelMixPagePicture::TransferDataFromWindow()
{
    if (m_check) {
        m_switch = m_check->GetValue();
    }
    return true;
}

void KelMixPagePicture::ShowSwitch()
{
    if (!m_preview) {
        return;
    }
    // Switched off, the preview gets -1 while m_number is kept, so switching on again shows the
    // same object.
    const std::int32_t shown = m_switch ? m_number : -1;
    if (m_kind.designation->objectKind == KelObjectRow::kBitmap) {
        m_preview->SetBitmap(shown);
    } else {
        m_preview->SetImage(shown);
    }
    m_designate->Enable(m_switch);
}

void KelMixPagePicture::Designate()
{
    const std::optional<KelDesignationAnswer> answer =
        KelRunDesignation(GetWindow(), GetTrack(), *m_kind.designation, m_number);
    if (!answer) {
        return;
    }
    // The old number goes in here, before anything overwrites it, and the other tabs are told even
    // if this page's own object is gone.
    const KelDesignationOutcome outcome =
        KelDesignationReturned(m_number, answer->chosen, answer->renumbering, m_kind.designation->objectKind);
    for (KelMixPagePicture* other : m_others) {
        other->FollowRenumbering(answer->renumbering);
    }
    m_number = outcome.number;
    if (m_number == kKelObjectGone) {
        m_number = -1;
        m_switch = false;
        TransferDataToWindow();
        ShowSwitch();
        return;
    }
    // The preview takes outcome.shown, not m_number, so ShowSwitch is not used here.
    if (m_kind.designation->objectKind == KelObjectRow::kBitmap) {
        m_preview->SetBitmap(outcome.shown);
    } else {
        m_preview->SetImage(outcome.shown);
    }
}

void KelMixPagePicture::FollowRenumbering(std::span<const KelObjectRenumbering> renumbering)
{
    // Maps whatever number the page holds, switch on or off, so a number kept while off stays in
    // line with the track.
    m_number = KelFollowRenumbering(renumbering, m_kind.designation->objectKind, m_number);
    if (m_number == kKelObjectGone) {
        // Nothing the tab could write would still name the object it showed.
        m_number = -1;
        m_switch = false;
    }
    TransferDataToWindow();
    ShowSwitch();
}
