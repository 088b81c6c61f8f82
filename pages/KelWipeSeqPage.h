#pragma once
// The Wipe Sequence tab of a text, text block or bitmap text event's sheet: the characters change to
// their colours after wipe one after the other, each at a time of its own, dragged on the time bar;
// optionally only the first characters. The wipe sequence excludes the wipe and the colour blink, and
// shares the colours after wipe with the Wipe tab. The time bar shows the main page's text and lifetime
// as they stand (KelMainPageSources.h), else the event's own.

#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeBar.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelEffectPage.h"

#include <memory>
#include <string>

class KelMainLifetimeSource;
class KelMainTextSource;
class wxButton;
class wxCheckBox;
class wxTimer;

namespace KelWipeSeqIds {
constexpr int kPlace = 1211;
constexpr int kDesignate = 313;
constexpr int kCount = 1203;
constexpr int kCountSpin = 1031;
constexpr int kPlus = 1019;
constexpr int kMinus = 2324;
constexpr int kTimer = 4097;
constexpr int kTimerMs = 180;
constexpr int kSequenceSwitch = 361;
constexpr int kTextColorCheck = 3502;
constexpr int kBackgroundColorCheck = 3503;
constexpr int kSmallestZoom = 1;
constexpr int kLargestZoom = 70;
} // namespace KelWipeSeqIds

// The text of a text, text block or bitmap text event; empty for other kinds.
std::string KelWipeSeqTextOf(const KelEvent& event);

// The "+" and "-" of both Wipe Sequence tabs: the zoom of the time bar stepped while a button is held.
class KelWipeSeqZoom {
public:
    void Create(wxWindow* panel, wxSizer* into);
    void Bind(KelTimeBar* bar) { m_bar = bar; }
    // "+" lowers the zoom (down to 1), "-" raises it (up to 70); each button is disabled at its end.
    void Step(bool minus);
    // The timer's turn: "-" is asked first.
    void Repeat();
    void Enable(bool enable);
    void UpdateButtons();
    wxButton* GetPlus() const { return m_plus; }
    wxButton* GetMinus() const { return m_minus; }
    // Whether a button is held down, as its presses and releases tell.
    void SetHeld(bool minus, bool held) { (minus ? m_minusHeld : m_plusHeld) = held; }

private:
    KelTimeBar* m_bar = nullptr;
    wxButton* m_plus = nullptr;
    wxButton* m_minus = nullptr;
    bool m_enabled = false;
    bool m_plusHeld = false;
    bool m_minusHeld = false;
};

class KelWipeSeqPage : public KelEffectPage, public KelAfterWipeColorsPartner {
public:
    KelWipeSeqPage();
    ~KelWipeSeqPage() override;

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void OnOK() override;

    // From the main page's parameter choice; the backdrop colour only where the event has one.
    void SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge);
    void SetTextColorAfterWipe(KelColorRef color) override { m_textAfter.SetColor(color); }
    void SetBackdropColorAfterWipe(KelColorRef color) override;
    // The last running start time of the bar, 0 without one.
    std::uint32_t GetTotalWipeTime() const { return m_bar.GetLastItemEnd(); }
    std::vector<std::uint32_t> GetEffectTimes() const override { return {GetTotalWipeTime()}; }

    bool HasBackdropSwitch() const { return m_backdropSwitch; }
    bool IsDesignateSet() const { return m_designate; }
    std::uint32_t GetCharacterCount() const { return m_count; }
    KelTimeBar& GetTimeBar() { return m_bar; }
    KelWipeSeqZoom& GetZoom() { return m_zoom; }
    KelColorField& GetTextColorField() { return m_textAfter; }
    KelColorField& GetBackdropColorField() { return m_backdropAfter; }
    KelColorField& GetEdgeColorField() { return m_edgeAfter; }

protected:
    void AddBelowGroups(wxWindow* panel, wxSizer* top) override;
    void EnableOthers(bool enable) override;
    void OnSwitchedOn() override;

private:
    void TakeMainText();
    void OnDesignate();
    void SetCountRange();
    void ReadQuietly();

    bool m_designate = false;
    std::uint32_t m_count = 0;
    bool m_backdropSwitch = true;
    KelColorField m_textAfter;
    KelColorField m_backdropAfter;
    KelColorField m_edgeAfter;
    KelTimeBar m_bar;
    KelWipeSeqZoom m_zoom;
    KelTimeField m_countField;
    wxCheckBox* m_designateCheck = nullptr;
    wxWindow* m_place = nullptr;
    std::unique_ptr<wxTimer> m_timer;
    const KelMainTextSource* m_textSource = nullptr;
    const KelMainLifetimeSource* m_lifetimeSource = nullptr;
    KelChangeColorPage* m_changeColor = nullptr;
    KelEffectPage* m_reverse = nullptr;
};
