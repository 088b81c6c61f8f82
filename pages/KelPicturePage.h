#pragma once
// The first page of the sheets that show a registered object: Bitmap and Bitmap Tile (bitmaps, with
// text, background and edge colours), Image and Image Tile (images). The object is picked with
// "Designation >>" and shown in the preview; the sheet's OK is on while the page holds a number. The
// shared controls (parameter, transparency, time and display groups) are KelFirstPageControls; a kind
// row says what differs. The tiles have no effects (the lifetime's minimum is 0), never normalise their
// fields before the checks, refuse a field outside the data exchange's range, and always write the
// transparency off.

#include "pages/KelEventPage.h"
#include "pages/KelFirstPageControls.h"
#include "pages/picturerules/KelDesignationRules.h"

#include <cstdint>

class KelParameterBackgroundPartner;
class KelPreviewCtrl;
class wxButton;

struct KelPicturePageKind {
    int dialogId;
    // The tab label; + 1 the group over the preview, + 2 "Designation >>".
    std::uint32_t textBase;
    const KelDesignationKind* designation;
    int previewId;
    int buttonId;
    // The bitmap pages edit the text, background and edge colours.
    bool hasColors;
    bool tile;
    // Yes to a parameter set gives the Banner tab the set's background colour (the image page).
    bool bannerTakesBackground;
    KelFirstPageKind shared;
};

class KelPicturePage : public KelEventPage {
public:
    explicit KelPicturePage(const KelPicturePageKind& kind);
    ~KelPicturePage() override;

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What "Designation >>" does (public, so that tests can press it without the button).
    void Designate();

    std::int32_t GetObjectNumber() const { return m_number; }
    KelFirstPageControls& Shared() { return m_shared; }
    KelPreviewCtrl* GetPreview() const { return m_preview; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    void ShowObject(std::int32_t number);
    bool RefuseOutOfRangeTileField();

    KelPicturePageKind m_kind;
    KelFirstPageControls m_shared;
    std::int32_t m_number = -1;
    KelParameterBackgroundPartner* m_banner = nullptr;
    KelPreviewCtrl* m_preview = nullptr;
    wxButton* m_designate = nullptr;
};
