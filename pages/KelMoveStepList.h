#pragma once
// The part both Move tabs share: the move-step field, the step list 405 with its buttons, and the
// commands on its rows (Add, Change and double click through the Move dialog, Delete, To Upper, To
// Lower, Copy and Paste in the move-step clipboard format). The rows are the list's own steps; the tab
// decides what they are loaded from and where they go.
//
// The multi-event tab gates the list: while its sequence is off or undecided the list and buttons stay
// disabled (SetGate), and it hears of each change of the rows (SetOnChanged).

#include "app/controls/KelTimeField.h"
#include "editors/page/KelWxMoveSeqClipboard.h"
#include "graphics/KelEffectRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KelMoveSeqListCtrl;
class wxButton;
class wxEventFilter;
class wxSizer;
class wxWindow;

namespace KelMovePageIds {
constexpr int kStep = 402;
constexpr int kStepSpin = 404;
constexpr int kList = 405;
constexpr int kAdd = 1112;
constexpr int kChange = 406;
constexpr int kDelete = 1113;
constexpr int kLower = 1116;
constexpr int kUpper = 1117;
constexpr int kSequenceCheck = 3507;
} // namespace KelMovePageIds

class KelMoveStepList {
public:
    // What a command did to the rows: Add, Change and Delete change what the rows hold; Upper, Lower and
    // Paste their order or number.
    enum class Change { Content, Order };

    KelMoveStepList();
    ~KelMoveStepList();
    KelMoveStepList(const KelMoveStepList&) = delete;
    KelMoveStepList& operator=(const KelMoveStepList&) = delete;

    // The field row, the list and the buttons on the panel; `textBase` + 1 on are the labels (Move step,
    // Move sequence, Add, Change, Delete, To Lower, To Upper); `widths` those of the five columns.
    // `sequenceLabel` null puts a label above the list, else the box is the list's label.
    void Create(wxWindow* panel, wxSizer* into, std::uint32_t textBase, const int (&widths)[5],
                wxWindow* sequenceLabel = nullptr);
    bool IsCreated() const { return m_list != nullptr; }
    // The step field: 0 to time base x 255, stepping by the time base.
    void SetUpStepField(std::uint32_t timeBase, bool allowEmpty);
    KelTimeField& GetStepField() { return m_step; }
    // Registers the clipboard format; false (after 25023) when it cannot be.
    bool RegisterClipboard();

    void ShowRows(const std::vector<KelMoveEntry>& steps);
    const std::vector<KelMoveEntry>& GetRows() const { return m_rows; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    std::vector<std::size_t> GetSelection() const;
    void Select(const std::vector<std::size_t>& rows);

    // Buttons and list by the rules of the single tab, within the gate.
    void UpdateButtons();
    // Whether the list takes commands; closed, the list and all buttons are disabled.
    void SetGate(bool open) { m_open = open; }
    void SetOnChanged(std::function<void(Change)> onChanged) { m_onChanged = std::move(onChanged); }

    // The commands, as the buttons and the list's menu reach them.
    void Add();
    void ChangeSelected();
    void DeleteSelected();
    void ToUpper();
    void ToLower();
    void Copy();
    void Paste();
    // The menu's rules: Copy with a row selected, Paste with the format on the clipboard and room left.
    bool CanCopy() const;
    bool CanPaste() const;

    KelMoveSeqListCtrl* GetList() const { return m_list; }
    wxWindow* GetPanel() const { return m_panel; }

private:
    void InsertRow(std::size_t index);
    void WriteRow(std::size_t index);
    void Changed(Change change);
    bool EditInDialog(KelMoveEntry& step);

    KelTimeField m_step;
    std::uint32_t m_timeBase = 1;
    std::vector<KelMoveEntry> m_rows;
    KelWxMoveSeqClipboard m_clipboard;
    bool m_open = true;
    std::function<void(Change)> m_onChanged;
    wxWindow* m_panel = nullptr;
    KelMoveSeqListCtrl* m_list = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_change = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_lower = nullptr;
    wxButton* m_upper = nullptr;
    std::unique_ptr<wxEventFilter> m_shiftFilter;
};
