#pragma once
// The Parameter tab of a text block event's sheet: the parameter set the event follows, its colours,
// transparency, font size, times, plane and position. The largest font size follows the Text Block
// tab's width mode; the lifetime may not go below an effect that is on.

#include "pages/KelEventPage.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelMainPageSources.h"
#include "pages/KelTextAttributeControls.h"
#include "pages/rules/KelTextPageRules.h"

class KelTextEvent;

class KelParamPage : public KelEventPage, public KelMainLifetimeSource {
public:
    KelParamPage();

    bool LinksBeforeLoad() const override { return true; }
    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The font size the Text Block tab checks its width against: the field's while it is shown.
    int GetFontSize() const { return m_attributes.ReadFontSize(); }
    int GetDisplayWidth() const { return m_displayWidth; }
    // The Text Block tab's width mode and the width its field shows, as they change: the largest font
    // size follows them when this page becomes current.
    void SetBlockWidth(KelWidthMode mode, int widthShown)
    {
        m_blockMode = mode;
        m_blockWidthShown = widthShown;
        m_hasBlockWidth = true;
    }
    std::uint32_t GetMainLifetime() const override { return m_shared.GetLifetimeShown(); }
    KelFirstPageControls& GetShared() { return m_shared; }
    KelTextAttributeControls& GetAttributes() { return m_attributes; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    KelFirstPageControls m_shared;
    KelTextAttributeControls m_attributes;
    bool m_hasBlockWidth = false;
    KelWidthMode m_blockMode = KelWidthMode::LayoutFixed;
    int m_blockWidthShown = 0;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    bool m_loaded = false;
};

// What the Text and Parameter pages write, in their order: coordinate flags, lifetime, X and Y,
// direction, attribute, text, background and edge colours, parameter number, plane, transparency,
// transparent colour, display time (in the event's block, else the page's) and font size.
void KelApplyTextAttributes(KelTextEvent& event, KelFirstPageControls& shared,
                            const KelTextAttributeControls& attributes);
// The display's width and height by the document of the track (0 without one).
void KelReadDisplaySize(const KelTrack& track, int& width, int& height);
