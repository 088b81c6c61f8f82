/*
 * Keeps each old number and its replacement at the same list position: m_old stays as loaded,
 * while moves and replacements change m_new and m_selection. Load the lists first, then edit
 * through the selection. Call FindOverlap before GetPairs, because GetPairs does not look for
 * duplicates. The texts it hands out suit KelObjectRegistration::ApplyNumberPairs, which compares
 * old numbers as decimal text.
 */
#include "graphics/KelObjectNumberPairs.h"

#include "graphics/KelObjectRegistration.h"

#include <cctype>
#include <cstdlib>
#include <utility>

bool KelObjectNumberPairs::Load(const KelObjectRegistration& rows, std::int32_t selectedNumber)
{
    std::vector<std::int32_t> numbers;
    int selection = 0;
    // Asking for each possible number in turn, instead of walking the rows, needs no sorting step.
    // Rows numbered outside 0 to 255 are not listed.
    for (int i = 0; i < 256; ++i) {
        if (rows.FindRowByNumber(i) >= 0) {
            if (i == selectedNumber) {
                selection = static_cast<int>(numbers.size());
            }
            numbers.push_back(i);
        }
    }
    LoadNumbers(numbers, selection);
    return !numbers.empty();
}

void KelObjectNumberPairs::LoadNumbers(const std::vector<std::int32_t>& numbers, int selection)
{
    m_old.clear();
    for (std::int32_t number : numbers) {
        m_old.push_back(std::to_string(number));
    }
    m_new = m_old;
    m_selection = m_new.empty() ? -1 : selection;
}

void KelObjectNumberPairs::Select(int position)
{
    if (position >= 0 && position < static_cast<int>(m_new.size())) {
        m_selection = position;
    }
}

void KelObjectNumberPairs::MoveUp()
{
    if (CanMoveUp()) {
        // The selection follows the moved text, so repeated calls carry the same number upwards.
        // Moving position 1 of 3, 5 gives 5, 3, which GetPairs reports as 3 to 5 and 5 to 3.
        std::swap(m_new[static_cast<std::size_t>(m_selection)],
                  m_new[static_cast<std::size_t>(m_selection - 1)]);
        --m_selection;
    }
}

void KelObjectNumberPairs::MoveDown()
{
    if (CanMoveDown()) {
        std::swap(m_new[static_cast<std::size_t>(m_selection)],
                  m_new[static_cast<std::size_t>(m_selection + 1)]);
        ++m_selection;
    }
}

int KelObjectNumberPairs::GetSelectedNumber() const
{
    if (m_selection < 0 || m_selection >= static_cast<int>(m_new.size())) {
        return -1;
    }
    const std::string& text = m_new[static_cast<std::size_t>(m_selection)];
    if (text.empty()) {
        return -1;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return -1;
        }
    }
    return std::atoi(text.c_str());
}

void KelObjectNumberPairs::ReplaceSelected(int number)
{
    if (m_selection >= 0 && m_selection < static_cast<int>(m_new.size())) {
        m_new[static_cast<std::size_t>(m_selection)] = std::to_string(number);
    }
}

int KelObjectNumberPairs::FindOverlap()
{
    // For 4, 7, 4 the first match is positions 0 and 2, so 2 is selected and returned.
    for (std::size_t i = 0; i < m_new.size(); ++i) {
        for (std::size_t j = i + 1; j < m_new.size(); ++j) {
            if (!m_new[i].empty() && m_new[i] == m_new[j]) {
                m_selection = static_cast<int>(j);
                return m_selection;
            }
        }
    }
    return -1;
}

void KelObjectNumberPairs::GetPairs(std::vector<std::string>& oldNumbers,
                                    std::vector<std::string>& newNumbers) const
{
    oldNumbers.clear();
    newNumbers.clear();
    for (std::size_t i = 0; i < m_old.size() && i < m_new.size(); ++i) {
        if (!m_old[i].empty() && m_old[i] != m_new[i]) {
            oldNumbers.push_back(m_old[i]);
            newNumbers.push_back(m_new[i]);
        }
    }
}
