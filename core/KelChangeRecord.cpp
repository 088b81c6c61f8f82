/*
 * Builds the records of an undoable step and settles who frees the saved object: the code alone
 * decides it, through OwnsSaved, unless ReleaseSaved has taken the object out first.
 */
#include "core/KelChangeRecord.h"

#include "core/KelDataObject.h"

KelChangeRecord::KelChangeRecord(std::uint32_t code, KelDataObject* object, KelDataObject* previous,
                                 KelTrack* container, KelDataObject* saved)
    : m_code(code), m_object(object), m_previous(previous), m_container(container), m_saved(saved)
{
}

KelChangeRecord::KelChangeRecord(std::uint32_t code, std::uint32_t value, KelTrack* container)
    : m_code(code), m_value(value), m_container(container)
{
}

KelChangeRecord::~KelChangeRecord()
{
    // After ReleaseSaved the pointer is null and the delete does nothing.
    if (OwnsSaved(m_code)) {
        delete m_saved;
    }
}

bool KelChangeRecord::OwnsSaved(std::uint32_t code)
{
    switch (code) {
    case kKelChangeTrackRemoved:
    case kKelChangeEntryRemoved:
    case kKelChangeItemRemoved:
    case kKelChangeEntryAttributes:
    case kKelChangeItemAttributes:
    case kKelChangeEntryPlace:
    case kKelChangeItemPlace:
    case kKelChangeEntrySnapshot:
        return true;
    // A new kind that keeps a copy must be listed above, or its copy is never freed.
    default:
        return false;
    }
}

KelDataObject* KelChangeRecord::ReleaseSaved()
{
    KelDataObject* saved = m_saved;
    m_saved = nullptr;
    return saved;
}
