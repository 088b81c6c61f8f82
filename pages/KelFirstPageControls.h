#pragma once
// The controls every first page of a one-event sheet shares (Text, Parameter, Bitmap, Bitmap Text,
// Image and the rest): the parameter list 1143 with its question, the text, background and edge colours,
// "Transparent" 1172 with its colour 381/384, the time group (305/310 display time, 309 absolute display
// time, 2330/1036 lifetime) and the display group (1155 plane, 1205/323 X with 1168 its system, 327/331
// Y with 1169 its system). They hold the values the page loaded, keep the bounds of KelFirstPageRules on
// their fields, and check what the page may not be left with. Each page supplies its row of
// KelFirstPageKind and applies the values in its own order.

#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"
#include "pages/rules/KelFirstPageRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class KelBlock;
class KelDisplayObject;
class KelDropListCombo;
class KelEffectPage;
class KelNumEdit;
class KelSheetPages;
class KelSpinBinding;
class KelTrack;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxSizer;
class wxTextCtrl;
class wxWindow;

namespace KelFirstPageIds {
constexpr int kParameter = 1143;
constexpr int kTextColor = 1065;
constexpr int kTextColorButton = 1064;
constexpr int kBackground = 375;
constexpr int kBackgroundButton = 377;
constexpr int kEdge = 378;
constexpr int kEdgeButton = 1071;
constexpr int kTransparent = 1172;
constexpr int kTransparentColor = 381;
constexpr int kTransparentColorButton = 384;
constexpr int kDisplayTime = 305;
constexpr int kDisplayTimeSpin = 310;
constexpr int kAbsoluteTime = 309;
constexpr int kLifetime = 2330;
constexpr int kLifetimeSpin = 1036;
constexpr int kPlane = 1155;
constexpr int kX = 1205;
constexpr int kXSpin = 323;
constexpr int kXSystem = 1168;
constexpr int kY = 327;
constexpr int kYSpin = 331;
constexpr int kYSystem = 1169;
} // namespace KelFirstPageIds

// "Change event attributes from parameter. \nChange OK?"
constexpr std::uint32_t kKelMsgChangeFromParameter = 27004;
// "Value beyond range is designated.  Designate value from %d to %d.  "
constexpr std::uint32_t kKelMsgLifetimeBeyondRange = 20003;

// One kind of first page: what its shared controls do differently.
struct KelFirstPageKind {
    // The label of the background colour (375): "Background color", or the Parameter page's
    // "Backdrop color".
    std::uint32_t backgroundLabelId = 0;
    // The linked pages (dialog ids) whose effects, when on, raise the lifetime's minimum.
    std::span<const int> minimumPages;
    // The linked pages that get the lifetime as their limit, in order.
    std::span<const int> limitPages;
    // The linked pages that take a parameter set's colours after the wipe on Yes: the Wipe tab takes
    // all three, a Wipe Sequence tab the text and background colour.
    std::span<const int> afterWipePages;
    // "Transparent" enables the transparent swatch with its ">>" (the picture pages), or only ">>".
    bool transparentEnablesSwatch = false;
    // What Yes to a parameter set takes besides the two coordinate systems: the text, background and
    // edge colours, and the transparency with its colour (the tile pages take less).
    bool paramTakesColors = true;
    bool paramTakesTransparency = true;
    // The X and Y edits with their spins: the tile pages have their own ids.
    int positionIds[2][2] = {{KelFirstPageIds::kX, KelFirstPageIds::kXSpin},
                             {KelFirstPageIds::kY, KelFirstPageIds::kYSpin}};
};

// The shared values, as loaded and as last read from the controls.
struct KelFirstPageValues {
    std::uint8_t parameter = 0;
    int xSystem = -1;
    int ySystem = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t displayTime = 0;
    std::uint32_t lifetime = 0;
    std::uint32_t absoluteTime = 0;
    int planeIndex = -1;
    int transparent = 0;
};

class KelFirstPageControls {
public:
    explicit KelFirstPageControls(const KelFirstPageKind& kind);
    ~KelFirstPageControls();
    KelFirstPageControls(const KelFirstPageControls&) = delete;
    KelFirstPageControls& operator=(const KelFirstPageControls&) = delete;

    // The sheet's pages: the kind's linked pages are looked up among them (absent ones stay null).
    void LinkPages(const KelSheetPages& pages);
    // The shared values of the event: parameter, coordinates, times (the lifetime lowered to time base
    // x 16511), colours, plane and transparency; then every limit page gets the lifetime (down to the
    // time base) as its limit.
    void Load(const KelDisplayObject& event, KelTrack& track, KelBlock* block, std::uint32_t timeBase);
    // What a page adds when the author answers Yes to a parameter set (the text pages' font size).
    void SetOnParamTaken(std::function<void(const KelParamType&)> onTaken)
    {
        m_onParamTaken = std::move(onTaken);
    }

    // The controls on the page's panel. The rows go into the page's two-column grids.
    void AddParameterRow(wxWindow* panel, wxFlexGridSizer* grid);
    void AddColorRows(wxWindow* panel, wxFlexGridSizer* grid);
    void AddTransparencyRows(wxWindow* panel, wxFlexGridSizer* grid);
    wxSizer* CreateTimeGroup(wxWindow* panel);
    wxSizer* CreateDisplayGroup(wxWindow* panel);

    // Opening: lists filled and selected, spins bound, ranges from the rules, the transparent ">>" by
    // the switch, the values shown.
    void InitDialog();
    void ToWindow();
    // False, with the message and the focus on the field, for a field that holds no number.
    bool FromWindow();
    // The page becoming current: the lifetime's bounds again (the effect pages may have changed).
    void UpdateLifetimeBounds();
    // Leaving the page: the lifetime, display time, X and Y edits normalise their texts.
    void NormalizeEdits();
    // The checks after the normalising: the lifetime within 0 .. time base x 16511 (20003), a layout
    // X or Y within 0..127 (the focus only). False keeps the page current.
    bool CheckForLeave();
    // The parameter chosen in the list: the number taken and, after the question, on Yes the set's
    // values (public, so that it can run without the drop-down).
    void ChooseParameter(int entry);

    // The smallest lifetime the linked pages' effects that are on allow.
    std::uint32_t GetEffectMinimum() const;
    // Every limit page gets the lifetime as its limit.
    void GiveLifetimeLimits(std::uint32_t lifetime);
    // The lifetime as the field holds it now (the last one read while the field holds no number).
    std::uint32_t GetLifetimeShown() const { return FieldOr(m_lifetime, m_values.lifetime); }

    KelFirstPageValues& Values() { return m_values; }
    const KelFirstPageValues& Values() const { return m_values; }
    KelColorField& TextColor() { return m_text; }
    KelColorField& BackgroundColor() { return m_background; }
    KelColorField& EdgeColor() { return m_edge; }
    KelColorField& TransparentColor() { return m_transparentColor; }
    const std::vector<KelParamEntry>& GetParamEntries() const { return m_entries; }
    KelTrack* GetTrack() const { return m_track; }
    KelBlock* GetBlock() const { return m_block; }
    std::uint32_t GetTimeBase() const { return m_timeBase; }
    std::uint32_t GetBlockStart() const;
    bool IsCreated() const { return m_lifetime.IsCreated(); }
    KelTimeField& DisplayTimeField() { return m_displayTime; }
    KelTimeField& LifetimeField() { return m_lifetime; }
    const KelTimeField& LifetimeField() const { return m_lifetime; }
    KelNumEdit* XEdit() const;
    KelNumEdit* YEdit() const;

private:
    void ApplyCoordinateRange(int axis);
    void UpdateDisplayTimeBound(std::uint32_t lifetime);
    void ShowAbsoluteTime();
    void EnableTransparentColor();
    void TakeParamSet(const KelParamType& set);
    // The controls into the values without a message (before a parameter choice).
    void FromWindowQuietly();
    std::uint32_t FieldOr(const KelTimeField& field, std::uint32_t fallback) const;

    KelFirstPageKind m_kind;
    KelFirstPageValues m_values;
    KelTrack* m_track = nullptr;
    KelBlock* m_block = nullptr;
    std::uint32_t m_timeBase = 1;
    std::vector<KelEffectPage*> m_minimumPages;
    std::vector<KelEffectPage*> m_limitPages;
    std::vector<KelEffectPage*> m_afterWipePages;
    std::vector<KelParamEntry> m_entries;
    std::function<void(const KelParamType&)> m_onParamTaken;

    KelColorField m_text;
    KelColorField m_background;
    KelColorField m_edge;
    KelColorField m_transparentColor;
    KelDropListCombo* m_parameterList = nullptr;
    int m_shownEntry = -1;
    wxCheckBox* m_transparentCheck = nullptr;
    KelTimeField m_displayTime;
    KelTimeField m_lifetime;
    wxTextCtrl* m_absolute = nullptr;
    wxChoice* m_planeList = nullptr;
    wxChoice* m_systemLists[2] = {nullptr, nullptr};
    std::unique_ptr<KelSpinBinding> m_coordinates[2];
};

// The lists of a first page, filled from the string table.
void KelFillCoordinateSystems(wxChoice* list);
void KelFillDisplayPlanes(wxChoice* list);
