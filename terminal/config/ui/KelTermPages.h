#pragma once
// The three pages of the terminal information sheet: "Display Size" (2075), "Font" (2076) and
// "Limitation" (2077). Each keeps its values in members shown in KelNumEdit fields with a spin button as
// buddy; the sheet copies a configuration in and the pages back out, never while the user types. Hidden
// groups (the font sizes, the Q-VGA mode) are still carried between configuration and page.

#include "terminal/config/KelDisplayConfig.h"

#include <wx/panel.h>

#include <cstdint>
#include <string>
#include <vector>

class KelNumEdit;
class wxCheckBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxStaticBox;
class wxTextCtrl;

// The editions that show and store the effective default area (33, 34, 35) and those whose Q-VGA flag
// and memory mode 1 always read clear (16, 48, 64).
bool KelShowsDefaultArea(std::int32_t edition);
bool KelClearsQvga(std::int32_t edition);

// One number field: its edit, its spin and the member it stands for.
struct KelTermNumField {
    KelNumEdit* edit = nullptr;
    wxSpinButton* spin = nullptr;
    std::int32_t* member = nullptr;
    // Width fields: a value below 8 becomes 8, others go down to the next even number.
    bool evenWidth = false;
};

class KelTermPage : public wxPanel {
public:
    KelTermPage(wxWindow* parent, wxWindowID id, std::int32_t edition);

    virtual void SaveToConfig(KelDisplayConfig& config) = 0;
    virtual void LoadFromConfig(const KelDisplayConfig& config) = 0;
    // The members from the windows; false when a field holds no integer (the field gets the focus).
    virtual bool ExchangeFromWindow();
    // The members into the windows, and the enabling.
    virtual void ShowMembers();
    // Leaving the page: its number fields normalised; false keeps it.
    virtual bool KillActive();
    // The page became active.
    virtual void SetActive() {}

protected:
    KelTermNumField& AddField(wxWindowID editId, wxWindowID spinId, std::int32_t* member, int minimum, int maximum,
                              int digits, int step = 1);
    // A label and the field beside it, in `sizer`.
    void PlaceField(wxSizer* sizer, const wxString& label, const KelTermNumField& field);
    void NormalizeField(KelTermNumField& field);
    // The number in the field's text, or the member when its window is gone.
    std::int32_t FieldValue(const KelTermNumField& field) const;
    void OnSpin(wxSpinEvent& event, KelTermNumField& field, int direction);

    std::int32_t m_edition;
    std::vector<KelTermNumField> m_fields;
};

class KelTerm2PageLcdSize : public KelTermPage {
public:
    KelTerm2PageLcdSize(wxWindow* parent, std::int32_t edition);

    void SaveToConfig(KelDisplayConfig& config) override;
    void LoadFromConfig(const KelDisplayConfig& config) override;
    bool ExchangeFromWindow() override;
    void ShowMembers() override;
    bool KillActive() override;
    // LoadPages: like LoadFromConfig, but a default area of 0 is shown as the area's size unclamped.
    void LoadMembers(const KelDisplayConfig& config);
    std::string GetTerminalName() const;
    KelDisplayConfig::Size GetEffectiveAreaSize() const;

private:
    wxTextCtrl* m_nameEdit = nullptr;
    wxStaticBox* m_defaultGroup = nullptr;
    std::string m_name;
    std::int32_t m_width = 0, m_height = 0, m_left = 0, m_top = 0, m_areaWidth = 0, m_areaHeight = 0;
    std::int32_t m_defaultWidth = 0, m_defaultHeight = 0;
};

class KelTerm2PageFont : public KelTermPage {
public:
    KelTerm2PageFont(wxWindow* parent, std::int32_t edition);

    void SaveToConfig(KelDisplayConfig& config) override;
    void LoadFromConfig(const KelDisplayConfig& config) override;
    bool ExchangeFromWindow() override;
    void ShowMembers() override;
    void SetActive() override { UpdateEnabling(); }
    // LoadPages: like LoadFromConfig, the group sizes clamped to 8 to 64.
    void LoadMembers(const KelDisplayConfig& config);
    void UpdateEnabling();

private:
    struct Group {
        wxCheckBox* check = nullptr;
        std::int32_t enabled = 0, width = 0, height = 0;
        std::size_t widthField = 0, heightField = 0;
    };
    void LoadValues(const KelDisplayConfig& config, bool clampGroups);

    wxCheckBox* m_qvgaCheck = nullptr;
    std::int32_t m_defaultWidth = 0, m_defaultHeight = 0, m_qvga = 0;
    Group m_groups[3]; // small, medium, large
};

class KelTerm2PageLimit : public KelTermPage {
public:
    KelTerm2PageLimit(wxWindow* parent, std::int32_t edition);

    void SaveToConfig(KelDisplayConfig& config) override;
    void LoadFromConfig(const KelDisplayConfig& config) override;
    bool ExchangeFromWindow() override;
    void ShowMembers() override;
    bool KillActive() override { return LimitTest(); }
    // Normalises and exchanges the fields; false while the memory or image size is over its limit.
    bool LimitTest();
    void UpdateRadios();

private:
    std::int32_t ChosenMode() const;

    wxRadioButton* m_modes[3] = {};
    std::int32_t m_mode = -1;
    std::int32_t m_memory = 0, m_maxWidth = 0, m_maxHeight = 0;
};
