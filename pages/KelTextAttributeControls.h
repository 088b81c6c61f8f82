#pragma once
// The text attributes the Text and Parameter pages show beside the shared first-page controls: the
// direction (354/489) and the attribute list (1186), both shown only, and the font size 1034 with its
// spin 339, stepping by 2 from 2 to the largest size the page allows.

#include <cstdint>
#include <memory>

class KelDisplayObject;
class KelSpinBinding;
class KelTextEvent;
class wxChoice;
class wxFlexGridSizer;
class wxRadioButton;
class wxWindow;

namespace KelTextAttributeIds {
constexpr int kHorizontal = 354;
constexpr int kVertical = 489;
constexpr int kAttribute = 1186;
constexpr int kFontSize = 1034;
constexpr int kFontSizeSpin = 339;
} // namespace KelTextAttributeIds

class KelTextAttributeControls {
public:
    KelTextAttributeControls();
    ~KelTextAttributeControls();
    KelTextAttributeControls(const KelTextAttributeControls&) = delete;
    KelTextAttributeControls& operator=(const KelTextAttributeControls&) = delete;

    // Direction (value A), the attribute's row (value B) and the font size of the event.
    void Load(const KelTextEvent& event);
    // The labels of the two direction buttons differ between the pages.
    void AddRows(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t horizontalLabel,
                 std::uint32_t verticalLabel, std::uint32_t attributeLabel);
    // The attribute list filled; the font-size field enabled with its range 2 .. `largest`.
    void InitDialog(int largest);
    void SetLargest(int largest);
    int GetLargest() const { return m_largest; }
    void ToWindow();
    // False, with the message, for a font size that is no number.
    bool FromWindow();
    // The font-size edit's text clamped and rounded down to even.
    void Normalize();
    // A font size the page takes (a parameter set's), shown at once.
    void TakeFontSize(int size);
    void Apply(KelTextEvent& event) const;
    // What ApplyToEvent writes first of the two: direction, then attribute.
    void ApplyDirectionAndAttribute(KelTextEvent& event) const;

    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    // The font size as the field holds it now (the loaded one before the page is shown).
    int ReadFontSize() const;
    int GetDirection() const { return m_direction; }
    int GetAttributeIndex() const { return m_attributeIndex; }
    bool IsCreated() const { return m_fontSizeField != nullptr; }
    KelSpinBinding* GetFontSizeField() const { return m_fontSizeField.get(); }

private:
    int m_direction = 0;
    int m_attributeIndex = -1;
    int m_fontSize = 0;
    int m_largest = 2;
    wxRadioButton* m_horizontal = nullptr;
    wxRadioButton* m_vertical = nullptr;
    wxChoice* m_attribute = nullptr;
    std::unique_ptr<KelSpinBinding> m_fontSizeField;
};
