#pragma once
// The dialog shape the effect pages share: the effect's check box (1173) above one or more group boxes
// of field rows. Time rows are edits with spins stepping by the time base and bounded by the lifetime
// limit; count rows run from 0 to 16511 in five digits; other rows (lists, colours) are added by the
// page. The numeric rows are the form's fields, numbered in the order they stand.

#include "app/controls/KelTimeField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxCheckBox;
class wxFlexGridSizer;
class wxSizer;
class wxWindow;

constexpr int kKelEffectCheckId = 1173;
constexpr std::uint32_t kKelLargestCount = 16511;

struct KelEffectRow {
    enum class Kind { Time, Count, Other };
    Kind kind = Kind::Time;
    std::uint32_t labelId = 0;
    // A numeric row's edit and spin; another row's own id, by which the page adds it.
    int editId = 0;
    int spinId = 0;
    // The smallest time the row takes (the times of one event's blink and colour blink start at 100).
    std::uint32_t minimum = 0;
};

struct KelEffectGroup {
    std::uint32_t labelId = 0;
    std::vector<KelEffectRow> rows;
};

class KelEffectForm {
public:
    // Adds the row of an Other kind to the grid: a label and its field.
    using OtherRow = std::function<void(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)>;

    KelEffectForm(std::uint32_t checkLabelId, std::vector<KelEffectGroup> groups, bool threeState);

    void Create(wxWindow* panel, wxSizer* top, const OtherRow& other);
    bool IsCreated() const { return m_check != nullptr; }
    wxCheckBox* GetCheck() const { return m_check; }
    std::size_t GetFieldCount() const { return m_fields.size(); }
    KelTimeField& GetField(std::size_t index) { return *m_fields[index].field; }
    const KelTimeField& GetField(std::size_t index) const { return *m_fields[index].field; }
    bool IsTimeField(std::size_t index) const { return m_fields[index].row.kind == KelEffectRow::Kind::Time; }

    // Units, ranges and text limits: time fields step by the time base from their minimum to the limit,
    // their length the digits of time base x 16511; counts 0 to 16511 in five digits.
    void SetUp(std::uint32_t timeBase, std::uint32_t limit, bool allowEmpty);
    // The time fields' ranges, once they exist.
    void SetLimit(std::uint32_t limit);
    // SetLimit and each time field's text brought into its range.
    void ClampToLimit(std::uint32_t limit);
    void EnableFields(bool enable);
    void NormalizeAll();

private:
    struct Field {
        KelEffectRow row;
        std::unique_ptr<KelTimeField> field;
    };

    std::uint32_t m_checkLabelId;
    std::vector<KelEffectGroup> m_groups;
    bool m_threeState;
    wxCheckBox* m_check = nullptr;
    std::vector<Field> m_fields;
};
