/*
 * One page class for bitmap and image events, plain or tiled, whose differences come from the kind
 * passed to the constructor. The shared controls hold the common fields, while the page itself
 * keeps the object number, which changes through the designation dialog and is shown in the
 * preview. Leaving the page checks the fields and the object and then reads the window; applying
 * writes the held values to the event. The sheet's OK button follows the object number, so code
 * that changes the number must refresh both the preview and the button.
 */
#include "pages/KelPicturePage.h"

#include "app/controls/KelNumEdit.h"
#include "app/controls/KelPreviewCtrl.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelObjectDesignation.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/KelParameterBackgroundPartner.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/picturerules/KelPictureFieldRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <array>

namespace {

const wxSize kPicturePreviewSize(160, 120);

bool IsBitmapKind(const KelPicturePageKind& kind)
{
    return kind.designation->objectKind == KelObjectRow::kBitmap;
}

} // namespace

KelPicturePage::KelPicturePage(const KelPicturePageKind& kind)
    : KelEventPage(kind.dialogId, kind.textBase), m_kind(kind), m_shared(kind.shared)
{
}

KelPicturePage::~KelPicturePage() = default;

void KelPicturePage::SetLinkedPages(const KelSheetPages& pages)
{
    m_shared.LinkPages(pages);
    // The partner stays null when the kind does not ask for it or the sheet has no such Banner
    // page; the callback below tests for that at the time a set is taken.
    m_banner = m_kind.bannerTakesBackground
                   ? dynamic_cast<KelParameterBackgroundPartner*>(pages.Find(kKelPageBanner))
                   : nullptr;
    m_shared.SetOnParamTaken([this](const KelParamType& set) {
        if (m_banner) {
            m_banner->SetParameterBackgroundColor(set.backgroundColor.GetValue());
        }
    });
}

void KelPicturePage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block)
{
    StoreTrack(track);
    const auto* object = dynamic_cast<const KelDisplayObject*>(&event);
    if (!object) {
        return;
    }
    m_shared.Load(*object, track, block, GetTimeBase());
    // An event that holds no object number leaves the page's number unchanged.
    if (const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(&event)) {
        m_number = holder->GetObjectNumber();
    }
    // The stored flag is dropped for a tile, so the page starts from off whatever the event says.
    if (m_kind.tile) {
        m_shared.Values().transparent = 0;
    }
}

void KelPicturePage::ApplyToEvent(KelEvent& event)
{
    auto* object = dynamic_cast<KelDisplayObject*>(&event);
    if (!object) {
        return;
    }
    const KelFirstPageValues& v = m_shared.Values();
    object->SetParameter(v.parameter);
    object->SetCoordinateFlags(KelCoordinateFlagsOf(v.xSystem, v.ySystem));
    object->SetCoordinates(v.x, v.y);
    KelBlock* block = event.GetParent() ? event.GetParent() : m_shared.GetBlock();
    object->SetDisplayTime(v.displayTime, false, block);
    // The lifetime is capped at the longest effect time for the page's time base; a shorter one
    // passes unchanged.
    object->SetLifetime(std::min(v.lifetime, KelLongestEffectTime(GetTimeBase())));
    // A number whose object went in the dialog never reaches the event (leaving the page reports it).
    if (m_number != kKelObjectGone) {
        // -1 is still written, so an event can end up without an object. The event's real type,
        // not the page kind, picks the setter.
        if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(&event)) {
            bitmap->SetBitmapNumber(m_number, true);
        } else if (auto* image = dynamic_cast<KelImageEvent*>(&event)) {
            image->SetImageNumber(m_number, true);
        }
    }
    if (m_kind.hasColors) {
        object->SetTextColor(m_shared.TextColor().GetKelColor());
        object->SetBackdropColor(m_shared.BackgroundColor().GetKelColor());
        object->SetThirdColor(m_shared.EdgeColor().GetKelColor());
    }
    object->SetDisplayPlane(KelPlaneOfIndex(v.planeIndex));
    object->SetTransparent(!m_kind.tile && v.transparent == 1);
    object->SetTransparentColor(m_shared.TransparentColor().GetKelColor());
}

void KelPicturePage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The kind's text base gives the strings: base + 1 is the group caption, base + 2 the button.
    wxStaticBoxSizer* picture = KelMakePageGroup(panel, m_kind.textBase + 1);
    wxWindow* box = picture->GetStaticBox();
    m_preview = new KelPreviewCtrl(box, m_kind.previewId, wxDefaultPosition, kPicturePreviewSize);
    m_preview->SetMinSize(kPicturePreviewSize);
    m_designate = new wxButton(box, m_kind.buttonId, KelPageText(m_kind.textBase + 2));
    picture->Add(m_preview, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);
    picture->Add(m_designate, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 6);
    left->Add(picture, 0, wxALL | wxEXPAND, 6);

    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_shared.AddParameterRow(panel, grid);
    if (m_kind.hasColors) {
        m_shared.AddColorRows(panel, grid);
    }
    m_shared.AddTransparencyRows(panel, grid);
    left->Add(grid, 0, wxALL | wxEXPAND, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_shared.CreateTimeGroup(panel), 0, wxALL | wxEXPAND, 6);
    right->Add(m_shared.CreateDisplayGroup(panel), 0, wxALL | wxEXPAND, 6);
    top->Add(left, 0, wxEXPAND);
    top->Add(right, 1, wxEXPAND);
    panel->SetSizerAndFit(top);
    m_designate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Designate(); });
}

bool KelPicturePage::OnInitDialog()
{
    m_shared.InitDialog();
    if (m_kind.tile) {
        // A tile is never transparent: the switch is shown off and takes no click.
        FindControl(KelFirstPageIds::kTransparent)->Enable(false);
        m_shared.TransparentColor().Enable(false);
    }
    // The preview gets its track before the number, because a number means an object only on a
    // given track.
    m_preview->SetTrack(dynamic_cast<const KelGraphicsTrack*>(GetTrack()));
    ShowObject(m_number);
    EnableSheetOk(KelDesignationAllowsOk(m_number));
    return true;
}

bool KelPicturePage::OnSetActive()
{
    // Tile pages skip the lifetime bounds here and the normalizing on leave; their four number
    // fields are checked against fixed ranges instead.
    if (!m_kind.tile) {
        m_shared.UpdateLifetimeBounds();
    }
    return KelEventPage::OnSetActive();
}

bool KelPicturePage::OnKillActive()
{
    if (!m_kind.tile) {
        m_shared.NormalizeEdits();
    }
    if (!m_shared.CheckForLeave()) {
        return false;
    }
    if (KelReportGoneObject(GetTrack(), *m_kind.designation, m_number)) {
        // With the number reset to -1 the next attempt to leave passes this check, so the message
        // appears once. OK is disabled along with it.
        m_number = -1;
        ShowObject(-1);
        EnableSheetOk(false);
        return false;
    }
    if (m_kind.tile && RefuseOutOfRangeTileField()) {
        return false;
    }
    return TransferDataFromWindow();
}

bool KelPicturePage::RefuseOutOfRangeTileField()
{
    // The order must match `kKelTileRanges`, as one index serves both: a refused index of 2 means
    // the X field and the third range.
    KelNumEdit* edits[] = {m_shared.DisplayTimeField().GetEdit(), m_shared.LifetimeField().GetEdit(),
                           m_shared.XEdit(), m_shared.YEdit()};
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = edits[i]->GetValue().ToStdString();
    }
    const int refused = KelFirstTileFieldOutOfRange(texts);
    if (refused < 0) {
        return false;
    }
    const KelFieldRange& range = kKelTileRanges[refused];
    int value = 0;
    // The field is known to be out of range, so this read is made for its handling of a bad field;
    // the value and the result are dropped.
    KelReadField(*edits[refused], value, static_cast<int>(range.minimum), static_cast<int>(range.maximum));
    return true;
}

bool KelPicturePage::TransferDataToWindow()
{
    if (m_shared.IsCreated()) {
        m_shared.ToWindow();
    }
    return true;
}

bool KelPicturePage::TransferDataFromWindow()
{
    // Before the controls exist there is nothing to read, and that counts as success.
    return !m_shared.IsCreated() || m_shared.FromWindow();
}

void KelPicturePage::Designate()
{
    const std::optional<KelDesignationAnswer> answer =
        KelRunDesignation(GetWindow(), GetTrack(), *m_kind.designation, m_number);
    // No answer, as after Cancel, leaves number, preview and OK button alone.
    if (!answer) {
        return;
    }
    // The old number goes in with the renumbering, so it can be followed even when no row was
    // chosen. The number kept and the number shown come back separately and may differ.
    const KelDesignationOutcome outcome =
        KelDesignationReturned(m_number, answer->chosen, answer->renumbering, m_kind.designation->objectKind);
    m_number = outcome.number;
    ShowObject(outcome.shown);
    EnableSheetOk(KelDesignationAllowsOk(m_number));
}

void KelPicturePage::ShowObject(std::int32_t number)
{
    // The preview exists only once the controls have been created.
    if (!m_preview) {
        return;
    }
    if (IsBitmapKind(m_kind)) {
        m_preview->SetBitmap(number);
    } else {
        m_preview->SetImage(number);
    }
}
