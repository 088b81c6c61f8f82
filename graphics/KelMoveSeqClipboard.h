#pragma once
// The clipboard of move steps as the step lists (the Move pages, the move-sequence dialog) see it, and
// their Copy and Paste over it. The GUI gives the one over the program's clipboard; tests give one in
// memory.

#include "graphics/KelEffectRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class KelMoveSeqClipboard {
public:
    virtual ~KelMoveSeqClipboard() = default;
    // Whether the clipboard holds data of the move-step format.
    virtual bool HasMoveSeq() const = 0;
    // The bytes of the format; false when there are none.
    virtual bool ReadMoveSeq(std::vector<std::uint8_t>& out) const = 0;
    // Empties the clipboard, then puts the bytes on it as its only content; false when refused.
    virtual bool WriteMoveSeq(std::span<const std::uint8_t> data) = 0;
};

// The selected steps, from the top row down, as the clipboard's content; false when nothing was copied
// (no step, the clipboard refused, or 25028 when the data could not be built).
bool KelCopyMoveSteps(KelMoveSeqClipboard& clipboard, std::span<const KelMoveEntry> steps);

// The steps a list of `rows` rows appends, in record order. 25029 when the list is full before the data
// ends; foreign data and a record of another size end the paste silently.
std::vector<KelMoveEntry> KelPasteMoveSteps(const KelMoveSeqClipboard& clipboard, std::size_t rows);

// Whether "&Paste" is offered: the clipboard holds the format and the list has room.
bool KelCanPasteMoveSteps(const KelMoveSeqClipboard& clipboard, std::size_t rows);
