/*
 * Joins two control sets, the shared first-page fields and the text attributes, into one page for
 * a text event. Loading fills both from the event, leaving the page reads the window back into
 * them, and applying writes those held values to the event. Applying therefore relies on a
 * successful load and on the last transfer from the window. The font size limit is worked out
 * again whenever the page becomes current, because the display width and another tab's block width
 * both bear on it.
 */
#include "pages/KelParamPage.h"

#include "core/KelTrack.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/rules/KelTextPageRules.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

namespace {

// String ids are the dialog id times 1000 plus an offset: page 2045 has its caption at 2045000 and
// these labels at 2045001 and 2045002.
constexpr std::uint32_t kCaption = kKelPageParameter * 1000;
constexpr std::uint32_t kHorizontalLabel = kCaption + 1;
constexpr std::uint32_t kVerticalLabel = kCaption + 2;
constexpr std::uint32_t kAttributeGroup = 90101;
constexpr std::uint32_t kBackdropLabel = 90104;

constexpr int kEffectPages[] = {kKelPageChangeColor, kKelPageWipeSequence, kKelPageBanner,
                                kKelPageBlink,       kKelPageReverse,      kKelPageFade};
// The effect pages without the wipe sequence page.
constexpr int kLimitPages[] = {kKelPageChangeColor, kKelPageBanner, kKelPageBlink, kKelPageReverse,
                               kKelPageFade};
constexpr int kAfterWipePages[] = {kKelPageChangeColor, kKelPageWipeSequence};

const KelFirstPageKind kKind{kBackdropLabel, kEffectPages, kLimitPages, kAfterWipePages, false};

} // namespace

void KelReadDisplaySize(const KelTrack& track, int& width, int& height)
{
    width = 0;
    height = 0;
    if (const KelDataRoot* root = track.GetDataRoot()) {
        KelDisplayRect geometry;
        KelGetDisplayGeometry(*root, geometry);
        width = geometry.GetSize().cx;
        height = geometry.GetSize().cy;
    }
}

void KelApplyTextAttributes(KelTextEvent& event, KelFirstPageControls& shared,
                            const KelTextAttributeControls& attributes)
{
    const KelFirstPageValues& v = shared.Values();
    event.SetCoordinateFlags(KelCoordinateFlagsOf(v.xSystem, v.ySystem));
    event.SetLifetime(v.lifetime);
    event.SetCoordinates(v.x, v.y);
    attributes.ApplyDirectionAndAttribute(event);
    event.SetTextColor(shared.TextColor().GetKelColor());
    event.SetBackdropColor(shared.BackgroundColor().GetKelColor());
    event.SetThirdColor(shared.EdgeColor().GetKelColor());
    event.SetParameter(v.parameter);
    event.SetDisplayPlane(KelPlaneOfIndex(v.planeIndex));
    // Only 1 switches transparency on; an undecided 2 is written as off.
    event.SetTransparent(v.transparent == 1);
    event.SetTransparentColor(shared.TransparentColor().GetKelColor());
    // The event's own block wins; the page's block serves an event that has no parent yet.
    const KelBlock* block = event.GetParent() ? event.GetParent() : shared.GetBlock();
    event.SetDisplayTime(v.displayTime, false, block);
    attributes.Apply(event);
}

KelParamPage::KelParamPage() : KelEventPage(kKelPageParameter, kCaption), m_shared(kKind)
{
    // The shared controls do not hold the font size, so a parameter set's size is passed across to
    // the attribute controls here.
    m_shared.SetOnParamTaken([this](const KelParamType& set) { m_attributes.TakeFontSize(set.fontSize); });
}

void KelParamPage::SetLinkedPages(const KelSheetPages& pages)
{
    m_shared.LinkPages(pages);
}

void KelParamPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block)
{
    StoreTrack(track);
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    // For any other event `m_loaded` stays false, and applying then writes nothing, so default
    // values cannot overwrite an event.
    if (!text) {
        return;
    }
    m_loaded = true;
    m_shared.Load(*text, track, block, GetTimeBase());
    m_attributes.Load(*text);
    KelReadDisplaySize(track, m_displayWidth, m_displayHeight);
    m_attributes.SetLargest(KelLargestFontSizeFor(m_displayWidth));
    // A stored size wider than the display is cut when loading: 48 on a display 40 wide becomes
    // 40.
    m_attributes.SetFontSize(std::min(m_attributes.GetFontSize(), m_displayWidth));
}

void KelParamPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* parameter = KelMakeFieldGrid();
    m_shared.AddParameterRow(panel, parameter);
    left->Add(parameter, 0, wxALL | wxEXPAND, 8);
    wxStaticBoxSizer* attribute = KelMakePageGroup(panel, kAttributeGroup);
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    // Controls inside the group take its static box as parent, not the panel, as wxWidgets advises
    // for a static box sizer.
    m_shared.AddColorRows(attribute->GetStaticBox(), grid);
    m_attributes.AddRows(attribute->GetStaticBox(), grid, kHorizontalLabel, kVerticalLabel, kAttributeGroup);
    m_shared.AddTransparencyRows(attribute->GetStaticBox(), grid);
    attribute->Add(grid, 0, wxALL | wxEXPAND, 6);
    left->Add(attribute, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_shared.CreateTimeGroup(panel), 0, wxALL | wxEXPAND, 8);
    right->Add(m_shared.CreateDisplayGroup(panel), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    top->Add(left, 0, wxEXPAND);
    top->Add(right, 0, wxEXPAND);
    panel->SetSizerAndFit(top);
}

bool KelParamPage::OnInitDialog()
{
    m_shared.InitDialog();
    m_attributes.InitDialog(m_attributes.GetLargest());
    return true;
}

bool KelParamPage::OnSetActive()
{
    m_attributes.Normalize();
    int largest = KelLargestFontSizeFor(m_displayWidth);
    // Until a block width has been handed over, the limit rests on the display width alone; the
    // mode and width members hold mere defaults before that.
    if (m_hasBlockWidth) {
        largest = KelLargestFontSizeByWidth(m_blockMode, m_displayWidth, m_blockWidthShown);
    }
    m_attributes.SetLargest(largest);
    m_shared.UpdateLifetimeBounds();
    return KelEventPage::OnSetActive();
}

bool KelParamPage::OnKillActive()
{
    // Edits are normalized before the check so that it judges the tidied fields. A failed check
    // returns before the transfer, and the values held so far stay as they were.
    m_shared.NormalizeEdits();
    m_attributes.Normalize();
    if (!m_shared.CheckForLeave()) {
        return false;
    }
    return TransferDataFromWindow();
}

bool KelParamPage::TransferDataToWindow()
{
    m_shared.ToWindow();
    m_attributes.ToWindow();
    return true;
}

bool KelParamPage::TransferDataFromWindow()
{
    // When the shared fields cannot be read, the attribute fields are not read at all.
    return m_shared.FromWindow() && m_attributes.FromWindow();
}

void KelParamPage::ApplyToEvent(KelEvent& event)
{
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    if (!text || !m_loaded) {
        return;
    }
    KelApplyTextAttributes(*text, m_shared, m_attributes);
}
