/*
 * Holds one selected row and one focus row, each a row below m_count or -1 for none. Clicks and
 * keys mostly end in Select, which moves the focus along with the selection; freeing a row and the
 * Space key set the fields directly. SetCount has to come first, because with a count of 0 no row
 * can be selected and keys do nothing.
 */
#include "editors/page/dialogs/rules/KelSingleSelection.h"

#include <algorithm>

void KelSingleSelection::SetCount(int count)
{
    m_count = std::max(count, 0);
    if (m_selected >= m_count) {
        m_selected = -1;
    }
    if (m_focus >= m_count) {
        m_focus = -1;
    }
}

void KelSingleSelection::Select(int row)
{
    if (row < -1 || row >= m_count) {
        return;
    }
    m_selected = row;
    if (row >= 0) {
        m_focus = row;
    }
}

bool KelSingleSelection::Click(int row, bool ctrl)
{
    const int before = m_selected;
    if (row < 0 || row >= m_count) {
        // The focus stays where it was, so the next arrow key goes on from the old row.
        m_selected = -1;
    } else if (ctrl && row == m_selected) {
        m_selected = -1;
        m_focus = row;
    } else {
        Select(row);
    }
    return m_selected != before;
}

bool KelSingleSelection::Key(KelListKey key, int pageRows, bool ctrl)
{
    if (m_count == 0) {
        return false;
    }
    // A page is one row less than the window shows, so 10 rows give a step of 9; the floor of 1
    // keeps a very low window moving.
    const int page = std::max(pageRows - 1, 1);
    // Without a focus row the keys start above the first row.
    const int from = m_focus;
    switch (key) {
    case KelListKey::Up:
        return MoveTo(from < 0 ? 0 : from - 1);
    case KelListKey::Down:
        // Without a focus, -1 + 1 gives row 0.
        return MoveTo(from + 1);
    case KelListKey::PageUp:
        return MoveTo(from < 0 ? 0 : from - page);
    case KelListKey::PageDown:
        return MoveTo(from < 0 ? 0 : from + page);
    case KelListKey::Home:
        return MoveTo(0);
    case KelListKey::End:
        return MoveTo(m_count - 1);
    case KelListKey::Space: {
        const int row = std::max(from, 0);
        const int before = m_selected;
        m_focus = row;
        m_selected = ctrl && m_selected == row ? -1 : row;
        return m_selected != before;
    }
    }
    return false;
}

bool KelSingleSelection::MoveTo(int row)
{
    const int before = m_selected;
    // The clamp needs at least one row, which Key makes sure of by leaving early on an empty list.
    Select(std::clamp(row, 0, m_count - 1));
    return m_selected != before;
}
