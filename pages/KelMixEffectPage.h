#pragma once
// The base of the effect pages of the "Multiple Events" sheet (Wipe, Blink, Color Blink, Fade, and the
// later Banner and Wipe Sequence pages): a three-state designation, numeric fields that may stand
// undecided, the lifetime limit the Base page gives, the longest effect time it reads back, and the
// page protocol over the form. The page works on the selected events of its kinds only.

#include "app/base/KelPropertyPage.h"
#include "pages/KelEffectForm.h"
#include "pages/KelMixPage.h"
#include "pages/KelMixValues.h"

#include <cstdint>
#include <vector>

class wxCommandEvent;

class KelMixEffectPage : public KelPropertyPage, public KelMixPage {
public:
    KelMixEffectPage(int dialogId, std::uint32_t captionId, KelEffectForm form, std::uint32_t kinds);

    // As on the single-event pages, with the bound track's time base (else the stored one).
    void SetLifetimeLimit(std::uint32_t lifetime);
    std::uint32_t GetLifetimeLimit() const { return m_limit; }
    // 0 off, 1 on, 2 undecided, as last exchanged with the controls.
    int GetDesignation() const { return m_designation; }
    void SwitchEffectOff() { m_designation = 0; }
    // Per time field: the longest time of the events whose effect is on while the designation is
    // undecided or the field empty, else the field's value; the largest of them.
    virtual std::uint32_t GetLongestEffectTime() const;

    const KelMixValue<std::uint32_t>& GetValue(std::size_t field) const { return m_values[field]; }
    std::uint32_t GetLongest(std::size_t field) const { return m_longest[field]; }
    std::uint32_t GetKinds() const { return m_kinds; }
    KelEffectForm& GetForm() { return m_form; }

    // The representative is the first selected event of the page's kinds.
    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void CreateControls(wxWindow* panel) override;
    // What a page makes of the limit it is given (the banner time never goes below its shortest), and
    // what it does once the limit is stored.
    virtual std::uint32_t AdjustLimit(std::uint32_t limit) const { return limit; }
    virtual void OnLimitChanged() {}
    virtual void AddOtherRow(wxWindow* /*panel*/, wxFlexGridSizer* /*grid*/, const KelEffectRow& /*row*/) {}
    virtual void AddBelowGroups(wxWindow* /*panel*/, wxSizer* /*top*/) {}
    // What the load compares: the designation and each field's value of an event.
    virtual std::uint8_t ReadDesignation(const KelDisplayObject& object) const = 0;
    virtual std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const = 0;
    // The check handler: the controls are read; 0 and 2 disable the fields, 1 enables them, calls
    // OnSwitchedOn and keeps the time fields within the limit.
    virtual void OnCheck();
    virtual void OnSwitchedOn() {}
    virtual void EnableOthers(bool /*enable*/) {}
    // The controls into the members without a message (the check handler's read).
    void ReadControlsQuietly();
    // The events of the list that are display events of the page's kinds.
    std::vector<KelDisplayObject*> ObjectsToWrite(const std::vector<KelEvent*>& events) const;
    std::uint32_t WithinLimit(std::uint32_t time) const { return time < m_limit ? time : m_limit; }

    KelEffectForm m_form;
    std::uint32_t m_kinds;
    std::vector<KelMixValue<std::uint32_t>> m_values;
    std::vector<std::uint32_t> m_longest;
    int m_designation = 0;
    std::uint32_t m_limit = 0;

private:
    void OnCheckClicked(wxCommandEvent& event);
};
