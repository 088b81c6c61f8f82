#pragma once
// Runs a test scope as another edition: a copy of the installed model registry with that edition,
// installed for the scope's life.

#include "tests/support/KelTestRegistry.h"

#include <cstdint>

class KelEditionScope : public KelRegistryOverlay {
public:
    explicit KelEditionScope(std::int32_t edition) { Get().SetEdition(edition); }
};
