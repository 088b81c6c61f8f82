#pragma once
// The classes a block makes by type code. Each event class registers its maker under its type code
// at start (the audio event under its class alone, since any kind of that class is an audio event);
// the control event is known from the start. A type code without a maker is not an event this program
// can make.

#include <cstdint>
#include <memory>

class KelBlock;
class KelDataRoot;
class KelEvent;

using KelEventMaker = std::unique_ptr<KelEvent> (*)(KelDataRoot* root, KelBlock* block);

// Returns the maker registered before; null removes it.
KelEventMaker KelRegisterEventMaker(std::uint32_t typeCode, KelEventMaker maker);
// The maker for a type code, null when there is none.
KelEventMaker KelFindEventMaker(std::uint32_t typeCode);
