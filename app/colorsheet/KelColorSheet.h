#pragma once
// The colour picker of the whole program. An owner builds the sheet with its caption, calls AddPages
// with ColorToRgb332 of its colour, runs it and, on OK, takes Rgb332ToColor(GetCode()). Both pages work
// on the sheet's one code, so a pick on one page shows on the other when it becomes current. The page
// last open is "Color tab" of [Main Window].

#include "app/base/KelPropertyPage.h"
#include "app/base/KelPropertySheetOnTop.h"
#include "core/KelColor.h"

#include <cstdint>
#include <memory>

class KelAppSettings;
class KelBasicColorStrip;
class KelColorGrid;
class KelColorSheet;
class KelColorSwatch;
class KelHueSatField;
class KelNumEdit;
class KelValueBar;
class wxCommandEvent;
class wxSpinButton;
class wxSpinEvent;

// Control ids of both pages.
constexpr int kKelColorRedEdit = 1062;
constexpr int kKelColorGreenEdit = 1067;
constexpr int kKelColorBlueEdit = 1068;
constexpr int kKelColorRedSpin = 1063;
constexpr int kKelColorGreenSpin = 1069;
constexpr int kKelColorBlueSpin = 1070;
constexpr int kKelColorPicker = 1057;
constexpr int kKelColorValueBar = 1058;
constexpr int kKelColorSwatchId = 4007;
constexpr int kKelColorStrip = 3700;

// The leading decimal digits of a text as an 8-bit number (each digit taken modulo 256 as it comes).
std::uint8_t KelReadColorDigits(const wxString& text);

// What both pages share: the three entry fields with their spins and the values.
class KelColorPageBase : public KelPropertyPage {
public:
    KelColorPageBase(KelColorSheet& sheet, int dialogId, const wxString& label);

    std::uint32_t GetRed() const { return m_red; }
    std::uint32_t GetGreen() const { return m_green; }
    std::uint32_t GetBlue() const { return m_blue; }
    KelNumEdit* GetField(int id) const;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    // Adds the fields below the pickers in the sizer.
    void AddFields(wxWindow* panel, wxSizer* sizer);
    void Refresh();
    void SetValuesAndFields(KelColorRef c);
    // Stores the channel of `id` from its field's digits; the colour with the others as stored.
    KelColorRef ReadChangedField(int id);
    virtual void SetPickers(KelColorRef c) = 0;
    virtual void OnFieldChange(int id) = 0;
    // Whether the data exchange refuses values outside 0..255 (the palette pages).
    virtual bool ChecksRange() const { return false; }

    KelColorSheet& m_sheet;
    KelNumEdit* m_fields[3] = {};
    wxSpinButton* m_spins[3] = {};
    std::uint32_t m_red = 0;
    std::uint32_t m_green = 0;
    std::uint32_t m_blue = 0;

private:
    void OnText(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
};

class KelColorBoxPage : public KelColorPageBase {
public:
    explicit KelColorBoxPage(KelColorSheet& sheet, int dialogId = 2349);
    KelColorGrid* GetGrid() const { return m_grid; }
    // A pick by the grid (or, on the second form, the strip).
    virtual void OnPick(wxWindow* source);

protected:
    void CreateControls(wxWindow* panel) override;
    void SetPickers(KelColorRef c) override;
    void OnFieldChange(int id) override;
    bool ChecksRange() const override { return true; }
    virtual void AddStrip(wxWindow* /*panel*/, wxSizer* /*row*/) {}

    KelColorGrid* m_grid = nullptr;
};

class KelColorBoxPage2 : public KelColorBoxPage {
public:
    explicit KelColorBoxPage2(KelColorSheet& sheet);
    KelBasicColorStrip* GetStrip() const { return m_strip; }
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnPick(wxWindow* source) override;

protected:
    void OnFieldChange(int id) override;
    void AddStrip(wxWindow* panel, wxSizer* row) override;

    KelBasicColorStrip* m_strip = nullptr;
};

class KelColorHSVPage : public KelColorPageBase {
public:
    explicit KelColorHSVPage(KelColorSheet& sheet, int dialogId = 2350);
    KelHueSatField* GetField() const { return m_field; }
    KelValueBar* GetBar() const { return m_bar; }
    KelColorSwatch* GetSwatch() const { return m_swatch; }
    virtual void OnPick(wxWindow* source);

protected:
    void CreateControls(wxWindow* panel) override;
    void SetPickers(KelColorRef c) override;
    void OnFieldChange(int id) override;
    virtual void AddStrip(wxWindow* /*panel*/, wxSizer* /*row*/) {}
    void PickHsv();

    KelHueSatField* m_field = nullptr;
    KelValueBar* m_bar = nullptr;
    KelColorSwatch* m_swatch = nullptr;
    bool m_updating = false;
    // The second form's field is narrower, to leave room for the strip.
    bool m_dialogWidthNarrow = false;
};

class KelColorHSVPage2 : public KelColorHSVPage {
public:
    explicit KelColorHSVPage2(KelColorSheet& sheet);
    KelBasicColorStrip* GetStrip() const { return m_strip; }
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnPick(wxWindow* source) override;

protected:
    void OnFieldChange(int id) override;
    void AddStrip(wxWindow* panel, wxSizer* row) override;

    KelBasicColorStrip* m_strip = nullptr;
};

class KelColorSheet : public KelPropertySheetOnTop {
public:
    KelColorSheet(std::uint32_t captionId, wxWindow* parent, int firstPage = 0);
    ~KelColorSheet() override;

    void AddPages(std::uint8_t code);
    std::uint8_t GetCode() const { return m_code; }
    void SetCode(std::uint8_t code) { m_code = code; }
    KelColorBoxPage2& GetBoxPage() { return *m_boxPage; }
    KelColorHSVPage2& GetHsvPage() { return *m_hsvPage; }

    // The settings that keep "Color tab"; the program sets them at start. Without any the sheet opens
    // on the palette page and remembers nothing.
    static void SetSettings(KelAppSettings* settings);

protected:
    void OnInitSheet() override;

private:
    void SaveTab();

    std::uint8_t m_code = 0;
    std::unique_ptr<KelColorBoxPage2> m_boxPage;
    std::unique_ptr<KelColorHSVPage2> m_hsvPage;
    bool m_tabSaved = false;
};

// The owner protocol in one call: true on OK with `code` changed.
bool KelChooseColorCode(wxWindow* parent, std::uint32_t captionId, std::uint8_t& code);
// The backdrop colour's sheet ("Backdrop Color", 40301) as the graphics edit sink opens it.
inline bool KelChooseBackdropColor(wxWindow* parent, std::uint8_t& rgb332)
{
    return KelChooseColorCode(parent, 40301, rgb332);
}
