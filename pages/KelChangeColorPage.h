#pragma once
// The Wipe tab of one event's sheet: whether the event's colours change by a wipe, how long it takes,
// and the colours after it. The wipe excludes the wipe sequence and the colour blink; the colours after
// wipe it shares with the Wipe Sequence tab, which takes a colour chosen here.

#include "app/colorsheet/KelColorField.h"
#include "pages/KelEffectPage.h"

// A page that shows the colours after wipe too (the Wipe Sequence tab): what the Wipe tab hands it.
class KelAfterWipeColorsPartner {
public:
    virtual ~KelAfterWipeColorsPartner() = default;
    virtual void SetTextColorAfterWipe(KelColorRef color) = 0;
    virtual void SetBackdropColorAfterWipe(KelColorRef color) = 0;
};

class KelChangeColorPage : public KelEffectPage {
public:
    enum Field : std::size_t { kWipeTime };

    KelChangeColorPage();

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;

    // From the main page when the author takes a parameter set's attributes.
    void SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge);
    KelColorField& GetTextColorField() { return m_textAfter; }
    KelColorField& GetBackdropColorField() { return m_backdropAfter; }
    KelColorField& GetEdgeColorField() { return m_edgeAfter; }

protected:
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    void OnSwitchedOn() override;

private:
    KelColorField m_textAfter;
    KelColorField m_backdropAfter;
    KelColorField m_edgeAfter;
    KelEffectPage* m_wipeSequence = nullptr;
    KelEffectPage* m_reverse = nullptr;
};

// The form of both Wipe tabs, their labels from `textBase` + 1 on; the rows of the colours after wipe
// (text, backdrop, edge) are the page's own, under those ids.
KelEffectForm KelMakeChangeColorForm(std::uint32_t textBase, const int (&colorRows)[3], bool threeState);
