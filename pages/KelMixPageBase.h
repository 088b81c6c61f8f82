#pragma once
// The Base tab of the "Multiple Events" sheet: what most selected events share (parameter, text,
// background and transparent colours, transparency, font size, times, plane, position and coordinate
// systems). A value shows where the events of its kinds agree and stays undecided where they differ;
// only decided values are written. The lifetime may not go below an effect that may be on, and every
// effect tab is told the lifetime as its limit. A parameter set answered Yes gives its colours to this
// tab and to the effect tabs.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelMixPage.h"
#include "pages/KelMixValues.h"
#include "pages/rules/KelFirstPageRules.h"

#include <memory>
#include <vector>

class KelDropListCombo;
class KelMixEffectPage;
class KelMixPageChangeColor;
class KelSpinBinding;
class wxCheckBox;
class wxChoice;
struct KelParamType;

namespace KelMixBaseIds {
constexpr int kParameter = 1143;
constexpr int kTextCheck = 394;
constexpr int kTextColor = 1065;
constexpr int kTextColorButton = 1064;
constexpr int kBackgroundCheck = 396;
constexpr int kBackground = 375;
constexpr int kBackgroundButton = 377;
constexpr int kEdge = 378;
constexpr int kEdgeButton = 1071;
constexpr int kTransparent = 1172;
constexpr int kTransparentColor = 381;
constexpr int kTransparentColorButton = 384;
constexpr int kFontSize = 1034;
constexpr int kFontSizeSpin = 339;
constexpr int kDisplayTime = 305;
constexpr int kDisplayTimeSpin = 310;
constexpr int kLifetime = 2330;
constexpr int kLifetimeSpin = 1036;
constexpr int kPlane = 1155;
constexpr int kX = 1205;
constexpr int kXSpin = 323;
constexpr int kXSystem = 1168;
constexpr int kY = 327;
constexpr int kYSpin = 331;
constexpr int kYSystem = 1169;
} // namespace KelMixBaseIds

class KelMixPageBase : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageBase();
    ~KelMixPageBase() override;

    void SetLinkedPages(const KelMixSheetPages& pages) override;
    // The loader of this page: the events, and the block of the last of them for the absolute times.
    void LoadFromEventsInBlock(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track,
                               KelBlock* lastBlock) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The parameter list's entry chosen (public, so that it can run without the drop-down).
    void ChooseParameter(int entry);

    // What the multi-event Text Block tab reads: the font size when decided, else the size to assume
    // for text blocks.
    const KelMixValue<int>& GetFontSize() const { return m_fontSize; }
    int GetTextBlockFontSize() const { return m_textBlockFontSize; }
    std::uint32_t GetEffectMinimum() const;
    const KelMixValue<std::uint32_t>& GetDisplayTime() const { return m_displayTime; }
    const KelMixValue<std::uint32_t>& GetLifetime() const { return m_lifetime; }
    const KelMixValue<int>& GetParameterIndex() const { return m_parameter; }
    KelColorField& TextColor() { return m_text; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    struct Present {
        bool parameter = true;
        bool lifetime = true;
        bool textColor = true;
        bool backgroundColor = true;
        bool transparent = true;
        bool fontSize = true;
        bool plane = true;
        bool coordinates = true;
    };

    void ReadControls(bool quiet, bool& ok);
    void ShowValues();
    void EnableButtons();
    void UpdateDisplayTimeBound();
    void UpdateLifetimeBounds();
    void GiveLifetimeLimits();
    void ApplyCoordinateRange(int axis);
    std::uint32_t BlockStart() const;
    void ApplyToGraphicsEvent(KelDisplayObject& object);

    Present m_present;
    KelMixValue<int> m_parameter{-1, false};
    int m_transparent = 0;
    bool m_textChecked = false;
    bool m_backgroundChecked = false;
    KelMixValue<std::uint32_t> m_displayTime;
    KelMixValue<std::uint32_t> m_lifetime;
    KelMixValue<int> m_plane{-1, false};
    KelMixValue<int> m_system[2] = {{-1, false}, {-1, false}};
    KelMixValue<std::int32_t> m_coordinate[2];
    KelMixValue<int> m_fontSize{12, false};
    std::uint32_t m_largestDisplayTime = 0;
    std::uint32_t m_largestLifetime = 0;
    std::uint32_t m_smallestLifetime = 0;
    int m_largestFontSize = 2;
    int m_textBlockFontSize = 12;
    KelBlock* m_lastBlock = nullptr;
    std::vector<KelParamEntry> m_entries;

    KelMixEffectPage* m_changeColor = nullptr;
    KelMixEffectPage* m_banner = nullptr;
    KelMixEffectPage* m_wipeSequence = nullptr;
    KelMixEffectPage* m_blink = nullptr;
    KelMixEffectPage* m_fade = nullptr;
    KelMixEffectPage* m_reverse = nullptr;

    KelDropListCombo* m_parameterList = nullptr;
    wxCheckBox* m_textCheck = nullptr;
    wxCheckBox* m_backgroundCheck = nullptr;
    wxCheckBox* m_transparentCheck = nullptr;
    KelColorField m_text;
    KelColorField m_background;
    KelColorField m_edge;
    KelColorField m_transparentColor;
    std::unique_ptr<KelSpinBinding> m_fontSizeField;
    KelTimeField m_displayTimeField;
    KelTimeField m_lifetimeField;
    wxChoice* m_planeList = nullptr;
    wxChoice* m_systemLists[2] = {nullptr, nullptr};
    std::unique_ptr<KelSpinBinding> m_coordinateFields[2];
    int m_shownEntry = -1;
};
