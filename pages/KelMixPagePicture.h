#pragma once
// The tabs of the "Multiple Events" sheet that give the selected events of one kind one registered
// object: Bitmap (bitmap events), Bitmap Tile, Image and Image Tile. The object is written only while
// the check box is on; it starts on when every selected event of the kind shows the same object. A
// designation made on one of these tabs may renumber the track's objects: the other tabs' numbers follow
// it, and a tab whose object went switches off.

#include "app/base/KelPropertyPage.h"
#include "pages/KelMixPage.h"
#include "pages/picturerules/KelDesignationRules.h"

#include <cstdint>
#include <span>
#include <vector>

class KelPreviewCtrl;
class wxButton;
class wxCheckBox;

struct KelMixPicturePageKind {
    int dialogId;
    // The tab label; + 1 the check box's label, + 2 "Designation >>".
    std::uint32_t textBase;
    // The one event kind the tab writes.
    std::uint32_t eventKind;
    const KelDesignationKind* designation;
    int checkId;
    int previewId;
    int buttonId;
};

class KelMixPagePicture : public KelPropertyPage, public KelMixPage {
public:
    explicit KelMixPagePicture(const KelMixPicturePageKind& kind);

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;
    void SetLinkedPages(const KelMixSheetPages& pages) override;

    bool OnInitDialog() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What "Designation >>" does (public, so that tests can press it without the button).
    void Designate();
    // A designation on another tab renumbered the track's objects.
    void FollowRenumbering(std::span<const KelObjectRenumbering> renumbering);

    std::int32_t GetObjectNumber() const { return m_number; }
    bool IsSwitchOn() const { return m_switch; }
    KelPreviewCtrl* GetPreview() const { return m_preview; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    void ShowSwitch();

    KelMixPicturePageKind m_kind;
    std::int32_t m_number = -1;
    bool m_switch = false;
    std::vector<KelMixPagePicture*> m_others;
    wxCheckBox* m_check = nullptr;
    KelPreviewCtrl* m_preview = nullptr;
    wxButton* m_designate = nullptr;
};
