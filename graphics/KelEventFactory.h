#pragma once
// The classes a block makes by type code. Each event class puts its maker into the model registry under
// its type code at registration (the audio event under its class alone, since any kind of that class is
// an audio event); the control event is known without one. A type code without a maker is not an event
// this program can make.

#include "core/KelModelRegistry.h"

#include <cstdint>

// Returns the maker registered before; null removes it.
KelEventMaker KelRegisterEventMaker(KelModelRegistry& registry, std::uint32_t typeCode, KelEventMaker maker);
// The maker for a type code, null when there is none.
KelEventMaker KelFindEventMaker(std::uint32_t typeCode,
                                const KelModelRegistry& registry = KelCurrentModelRegistry());
