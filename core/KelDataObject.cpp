/*
 * Swaps the selection and shown flags, answering the old value, and posts a notice after each
 * change of the busy count.
 */
#include "core/KelDataObject.h"

#include "core/KelBusyNotice.h"

bool KelDataObject::SetSelected(bool selected)
{
    bool old = m_selected;
    m_selected = selected;
    return old;
}

std::int32_t KelDataObject::AddBusy()
{
    // Kept in a local, since another thread may change the count before the return.
    std::int32_t count = ++m_busy;
    KelPostBusyChanged();
    return count;
}

std::int32_t KelDataObject::ReleaseBusy()
{
    std::int32_t count = --m_busy;
    KelPostBusyChanged();
    return count;
}

bool KelDataObject::SetSecondFlag(bool shown)
{
    bool old = m_secondFlag;
    m_secondFlag = shown;
    return old;
}
