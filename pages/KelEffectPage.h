#pragma once
// The base of the effect pages of a single-event sheet (Wipe, Blink, Color Blink, Fade, and the later
// Banner and Wipe Sequence pages): the effect's designation and its numeric fields held as members, the
// lifetime limit the sheet's main page gives, the check handler, and the page protocol over the form.
//
// The main page (Text, Parameter, Bitmap, Image, Rectangle) calls SetLifetimeLimit with the event's
// lifetime, before the effect pages have loaded, and reads IsEffectOn and GetEffectTimes for the
// shortest lifetime it may accept. Pages whose effects exclude one another switch each other off with
// SwitchEffectOff.

#include "pages/KelEffectForm.h"
#include "pages/KelEventPage.h"

#include <cstdint>
#include <vector>

class KelDisplayObject;
class wxCommandEvent;

class KelEffectPage : public KelEventPage {
public:
    KelEffectPage(int dialogId, std::uint32_t captionId, KelEffectForm form);

    // The smaller of the lifetime and time base x 16511, down to the time base (the bound track's, also
    // before the load); the time fields take it as their upper bound.
    void SetLifetimeLimit(std::uint32_t lifetime);
    std::uint32_t GetLifetimeLimit() const { return m_limit; }

    // As last exchanged with the controls.
    bool IsEffectOn() const { return m_designation == 1; }
    int GetDesignation() const { return m_designation; }
    void SwitchEffectOff() { m_designation = 0; }
    // The times that, while the effect is on, the event's lifetime may not go below.
    virtual std::vector<std::uint32_t> GetEffectTimes() const;

    std::uint32_t GetValue(std::size_t field) const { return m_values[field]; }
    void SetValue(std::size_t field, std::uint32_t value) { m_values[field] = value; }
    KelEffectForm& GetForm() { return m_form; }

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
    // The rows of kind Other, and anything below the groups.
    virtual void AddOtherRow(wxWindow* /*panel*/, wxFlexGridSizer* /*grid*/, const KelEffectRow& /*row*/) {}
    virtual void AddBelowGroups(wxWindow* /*panel*/, wxSizer* /*top*/) {}
    // The check handler: also at the end of OnInitDialog. Off disables the fields (and EnableOthers);
    // on enables them, calls OnSwitchedOn and keeps the time fields within the limit.
    virtual void OnCheck();
    virtual void OnSwitchedOn() {}
    virtual void EnableOthers(bool /*enable*/) {}
    // Null for a non-display event, whose values the page then neither reads nor writes.
    static KelDisplayObject* AsDisplayObject(KelEvent& event);

    KelEffectForm m_form;
    std::vector<std::uint32_t> m_values;
    int m_designation = 0;
    std::uint32_t m_limit = 0;

private:
    void OnCheckClicked(wxCommandEvent& event);
};
