#pragma once
// Sets the current edition for the life of a test scope and puts the previous one back.

#include "core/KelEdition.h"

#include <cstdint>

class KelEditionScope {
public:
    explicit KelEditionScope(std::int32_t edition) : m_saved(KelGetCurrentEdition())
    {
        KelSetCurrentEdition(edition);
    }
    ~KelEditionScope() { KelSetCurrentEdition(m_saved); }
    KelEditionScope(const KelEditionScope&) = delete;
    KelEditionScope& operator=(const KelEditionScope&) = delete;

private:
    std::int32_t m_saved;
};
