/*
 * Moves a rectangle event's sides, colour and shared first-page values between the event, the
 * page's members and the controls. LoadFromEvent fills the members, TransferDataToWindow shows the
 * sides and the shared values, leaving the tab reads them back, and ApplyToEvent writes the
 * members to the event without looking at the edits. The two sides are held as integers, while the
 * colour stays in its field object from load to apply. The size group is a struct of its own whose
 * Create must run before its other methods, as they use both fields unchecked.
 */
#include "pages/KelRectanglePage.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/KelBlock.h"
#include "graphics/KelRectangleEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/KelParameterBackgroundPartner.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/picturerules/KelPictureFieldRules.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

namespace RectIds = KelRectangleIds;

constexpr std::uint32_t kRectangleText = kKelPageRectangle * 1000;
// The size group takes + 1 to + 3 for its title, width and height, so the colour's label starts at
// + 4.
constexpr std::uint32_t kRectangleColorLabel = kRectangleText + 4;
constexpr int kRectangleLinkedPages[] = {kKelPageBanner, kKelPageBlink, kKelPageFade};

const KelFirstPageKind kRectangleShared{.backgroundLabelId = 90103,
                                        .minimumPages = kRectangleLinkedPages,
                                        .limitPages = kRectangleLinkedPages,
                                        .afterWipePages = {},
                                        .transparentEnablesSwatch = false,
                                        .paramTakesColors = false,
                                        .paramTakesTransparency = true};

} // namespace

KelRectangleSizeFields::KelRectangleSizeFields() = default;
KelRectangleSizeFields::~KelRectangleSizeFields() = default;

// Both spin fields are children of the group's static box, not of the panel. The struct owns the
// two bindings; the returned sizer still has to be added to a layout by the caller.
wxSizer* KelRectangleSizeFields::Create(wxWindow* panel, std::uint32_t labelBase)
{
    wxStaticBoxSizer* group = KelMakePageGroup(panel, labelBase);
    wxWindow* box = group->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    width = KelMakeSpinField(box, widthRow, RectIds::kWidth, RectIds::kWidthSpin, kKelRectangleSideChars);
    KelAddFieldRow(box, grid, labelBase + 1, widthRow);
    auto* heightRow = new wxBoxSizer(wxHORIZONTAL);
    height = KelMakeSpinField(box, heightRow, RectIds::kHeight, RectIds::kHeightSpin, kKelRectangleSideChars);
    KelAddFieldRow(box, grid, labelBase + 2, heightRow);
    group->Add(grid, 0, wxALL | wxEXPAND, 6);
    return group;
}

void KelRectangleSizeFields::SetRanges()
{
    for (KelSpinBinding* field : {width.get(), height.get()}) {
        field->SetRange(kKelSmallestRectangleSide, kKelLargestRectangleSide, kKelRectangleSideChars);
        // An empty side has to be allowed so that the old number can be deleted before a new one
        // is typed.
        field->GetEdit()->SetAllowEmpty(true);
    }
}

void KelRectangleSizeFields::Normalize()
{
    for (KelSpinBinding* field : {height.get(), width.get()}) {
        field->GetEdit()->UpdateText();
    }
}

// Judges the raw texts in the edits, since m_width and m_height still hold the old sides while the
// user types.
bool KelRectangleSizeFields::AllowsOk() const
{
    return KelRectangleSizeAllowsOk(width->GetEdit()->GetValue().ToStdString(),
                                    height->GetEdit()->GetValue().ToStdString());
}

KelRectanglePage::KelRectanglePage()
    : KelEventPage(kKelPageRectangle, kRectangleText), m_shared(kRectangleShared)
{
}

KelRectanglePage::~KelRectanglePage() = default;

void KelRectanglePage::SetLinkedPages(const KelSheetPages& pages)
{
    m_shared.LinkPages(pages);
    // Null when the sheet has no Banner tab or its page is no such partner; the callback below
    // tests for that. It reads m_banner through the page at the time of the call, so linking again
    // also changes its target.
    m_banner = dynamic_cast<KelParameterBackgroundPartner*>(pages.Find(kKelPageBanner));
    m_shared.SetOnParamTaken([this](const KelParamType& set) {
        if (m_banner) {
            m_banner->SetParameterBackgroundColor(set.backgroundColor.GetValue());
        }
    });
}

// The track is stored for every event, but an event that is no rectangle leaves the page's other
// values as they were.
void KelRectanglePage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block)
{
    StoreTrack(track);
    const auto* rectangle = dynamic_cast<const KelRectangleEvent*>(&event);
    if (!rectangle) {
        return;
    }
    m_shared.Load(*rectangle, track, block, GetTimeBase());
    const KelSize size = rectangle->GetSize();
    m_width = size.cx;
    m_height = size.cy;
    m_color.SetColor(rectangle->GetColor().GetValue());
}

void KelRectanglePage::ApplyToEvent(KelEvent& event)
{
    auto* rectangle = dynamic_cast<KelRectangleEvent*>(&event);
    if (!rectangle) {
        return;
    }
    const KelFirstPageValues& v = m_shared.Values();
    rectangle->SetParameter(v.parameter);
    rectangle->SetSize({m_width, m_height});
    rectangle->SetCoordinateFlags(KelCoordinateFlagsOf(v.xSystem, v.ySystem));
    rectangle->SetCoordinates(v.x, v.y);
    // The event's own parent block comes first; the block given at load stands in for an event
    // that has no parent.
    KelBlock* block = event.GetParent() ? event.GetParent() : m_shared.GetBlock();
    rectangle->SetDisplayTime(v.displayTime, false, block);
    // The lifetime is cut to the longest effect time of this time base; a shorter one is written
    // unchanged.
    rectangle->SetLifetime(std::min(v.lifetime, KelLongestEffectTime(GetTimeBase())));
    rectangle->SetColor(m_color.GetKelColor());
    // Just the value 1 counts as transparent; anything else is written as false.
    rectangle->SetTransparent(v.transparent == 1);
    rectangle->SetTransparentColor(m_shared.TransparentColor().GetKelColor());
    rectangle->SetDisplayPlane(KelPlaneOfIndex(v.planeIndex));
}

void KelRectanglePage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_size.Create(panel, kRectangleText + 1), 0, wxALL | wxEXPAND, 6);
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_color.Create(panel, RectIds::kColor, RectIds::kColorButton);
    KelAddFieldRow(panel, grid, kRectangleColorLabel, m_color.MakeSizer());
    m_shared.AddParameterRow(panel, grid);
    m_shared.AddTransparencyRows(panel, grid);
    left->Add(grid, 0, wxALL | wxEXPAND, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_shared.CreateTimeGroup(panel), 0, wxALL | wxEXPAND, 6);
    right->Add(m_shared.CreateDisplayGroup(panel), 0, wxALL | wxEXPAND, 6);
    top->Add(left, 0, wxEXPAND);
    top->Add(right, 1, wxEXPAND);
    panel->SetSizerAndFit(top);
    // Bound after both fields exist, because each handler asks AllowsOk, which reads the two edits
    // together. Skip lets the edit's other handlers see the event too.
    for (KelSpinBinding* field : {m_size.width.get(), m_size.height.get()}) {
        field->GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            event.Skip();
            EnableSheetOk(m_size.AllowsOk());
        });
    }
}

// The ranges are set before the values are shown. OK is then set directly, so its first state does
// not depend on the filling having raised text events.
bool KelRectanglePage::OnInitDialog()
{
    m_shared.InitDialog();
    m_size.SetRanges();
    TransferDataToWindow();
    EnableSheetOk(m_size.AllowsOk());
    return true;
}

bool KelRectanglePage::OnSetActive()
{
    // The times on the linked tabs may have changed since this tab was last shown, so the
    // lifetime's bounds are worked out again on each visit.
    m_shared.UpdateLifetimeBounds();
    return KelEventPage::OnSetActive();
}

// The texts are normalised first, so that the checks and the read see the same numbers the user is
// left with. A false from either step keeps the tab open.
bool KelRectanglePage::OnKillActive()
{
    m_size.Normalize();
    m_shared.NormalizeEdits();
    if (!m_shared.CheckForLeave()) {
        return false;
    }
    return TransferDataFromWindow();
}

bool KelRectanglePage::TransferDataToWindow()
{
    // Before the controls are made there is nothing to fill; the members keep the loaded values
    // until then.
    if (!m_shared.IsCreated()) {
        return true;
    }
    m_shared.ToWindow();
    m_size.width->ChangeText(wxString::Format("%d", m_width));
    m_size.height->ChangeText(wxString::Format("%d", m_height));
    return true;
}

// Both sides go into locals and reach the members after all three reads have succeeded. If the
// width reads as 40 and the height is refused, m_width keeps its former value and the shared
// controls are not read at all, since the condition stops at the first failure.
bool KelRectanglePage::TransferDataFromWindow()
{
    if (!m_shared.IsCreated()) {
        return true;
    }
    int width = 0;
    int height = 0;
    if (!KelReadField(*m_size.width->GetEdit(), width, kKelSmallestRectangleSide, kKelLargestRectangleSide) ||
        !KelReadField(*m_size.height->GetEdit(), height, kKelSmallestRectangleSide,
                      kKelLargestRectangleSide) ||
        !m_shared.FromWindow()) {
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}
