#pragma once
// The two number lists of the Change Object Number dialog without its window: every number a row of the
// object list holds, once, in number order, unchanged on the left and editable on the right, moved up
// and down or replaced; OK refuses a number given twice and answers the pairs of old and new numbers.

#include <cstdint>
#include <string>
#include <vector>

class KelObjectRegistration;

class KelObjectNumberPairs {
public:
    // Fills both lists from the rows' current numbers; the selection is the position of the selected
    // row's number (0 when it has none listed). False when no row has a number.
    bool Load(const KelObjectRegistration& rows, std::int32_t selectedNumber);
    // For tests and callers that have numbers only.
    void LoadNumbers(const std::vector<std::int32_t>& numbers, int selection);

    const std::vector<std::string>& GetOldList() const { return m_old; }
    const std::vector<std::string>& GetNewList() const { return m_new; }
    int GetSelection() const { return m_selection; }
    void Select(int position);
    bool CanMoveUp() const { return m_selection > 0; }
    bool CanMoveDown() const { return m_selection >= 0 && m_selection + 1 < static_cast<int>(m_new.size()); }
    void MoveUp();
    void MoveDown();
    // The selected new number, -1 when it is no number.
    int GetSelectedNumber() const;
    void ReplaceSelected(int number);

    // The later position of the first number given twice (that position becomes the selection), or -1.
    int FindOverlap();
    // The pairs whose numbers differ, in list order.
    void GetPairs(std::vector<std::string>& oldNumbers, std::vector<std::string>& newNumbers) const;

private:
    std::vector<std::string> m_old;
    std::vector<std::string> m_new;
    int m_selection = -1;
};
