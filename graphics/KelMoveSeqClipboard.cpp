/*
 * Joins the move-step byte format to whichever clipboard is passed in, and reports exhausted
 * memory or a full list in a message box.
 */
#include "graphics/KelMoveSeqClipboard.h"

#include "graphics/KelDisplayObject.h"
#include "graphics/KelMoveSeqData.h"
#include "resources/strings/KelMessages.h"

#include <new>

namespace {

constexpr std::uint32_t kMsgTooManySteps = 25029;
constexpr std::uint32_t kMsgNoMemory = 25028;

} // namespace

bool KelCopyMoveSteps(KelMoveSeqClipboard& clipboard, std::span<const KelMoveEntry> steps)
{
    if (steps.empty()) {
        return false;
    }
    std::vector<std::uint8_t> data;
    try {
        data = KelWriteMoveSeq(steps);
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
    return clipboard.WriteMoveSeq(data);
}

std::vector<KelMoveEntry> KelPasteMoveSteps(const KelMoveSeqClipboard& clipboard, std::size_t rows)
{
    // Besides refusing a full list, this keeps the unsigned subtraction below from wrapping.
    if (rows >= kKelMostMoveEntries) {
        KelMessageBoxId(kMsgTooManySteps, KelMsgIcon::Error);
        return {};
    }
    KelMoveSeqReadResult read;
    try {
        std::vector<std::uint8_t> data;
        if (!clipboard.ReadMoveSeq(data)) {
            return {};
        }
        read = KelReadMoveSeq(data, kKelMostMoveEntries - rows);
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgNoMemory, KelMsgIcon::Error);
        return {};
    }
    if (read.end == KelMoveSeqEnd::Full) {
        // The steps that fitted are still returned: with room for 3 and 5 records in the data, 3
        // come back after the message.
        KelMessageBoxId(kMsgTooManySteps, KelMsgIcon::Error);
    }
    // A member of a local is not moved by a plain return, so the move saves copying the steps.
    return std::move(read.steps);
}

bool KelCanPasteMoveSteps(const KelMoveSeqClipboard& clipboard, std::size_t rows)
{
    return rows < kKelMostMoveEntries && clipboard.HasMoveSeq();
}
