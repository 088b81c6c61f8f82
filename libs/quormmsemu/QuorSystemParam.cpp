/*
 * Validates a host-supplied parameter block and pins its layout at compile time, so a changed
 * field type or order stops the build. The check only reads the block and returns false at the
 * first value out of range. Several sizes count only while the display is enabled.
 */
#include "libs/quormmsemu/QuorInterface.h"

#include <cstddef>

namespace quormms {

// The host builds the block by offset.
static_assert(sizeof(QuorMmsSystemParam) == 72);
static_assert(offsetof(QuorMmsSystemParam, samplingRate) == 4);
static_assert(offsetof(QuorMmsSystemParam, deviceType) == 8);
static_assert(offsetof(QuorMmsSystemParam, terminalType) == 12);
static_assert(offsetof(QuorMmsSystemParam, pixelFormat) == 16);
static_assert(offsetof(QuorMmsSystemParam, utf8Content) == 20);
static_assert(offsetof(QuorMmsSystemParam, displayEnabled) == 24);
static_assert(offsetof(QuorMmsSystemParam, defaultAreaSize) == 28);
static_assert(offsetof(QuorMmsSystemParam, altAreaSize) == 32);
static_assert(offsetof(QuorMmsSystemParam, displaySize) == 36);
static_assert(offsetof(QuorMmsSystemParam, screenSize) == 40);
static_assert(offsetof(QuorMmsSystemParam, fontCellSizes) == 44);
static_assert(offsetof(QuorMmsSystemParam, workMemorySize) == 60);
static_assert(offsetof(QuorMmsSystemParam, scaleLimit) == 64);
static_assert(offsetof(QuorMmsSystemParam, fitToDisplay) == 68);

bool QuorMmsCheckSystemParam(const QuorMmsSystemParam& p)
{
    // Values other than 0 and 1 also give false here, but they are rejected below before the loops
    // use this flag.
    const bool display = p.displayEnabled == 1;
    if (p.soundMode < 0 || p.soundMode > 3) {
        return false;
    }
    if (p.samplingRate != 22050 && p.samplingRate != 32000 && p.samplingRate != 44100 && p.samplingRate != 48000) {
        return false;
    }
    if (p.deviceType > 3 && p.deviceType != 129) {
        return false;
    }
    if (p.pixelFormat != 15) {
        return false;
    }
    if (p.utf8Content != 0 && p.utf8Content != 1) {
        return false;
    }
    if (p.displayEnabled != 0 && p.displayEnabled != 1) {
        return false;
    }
    // Without a display the two areas are not looked at, so they may hold 0.
    for (int axis = 0; axis < 2 && display; ++axis) {
        if (p.defaultAreaSize[axis] < 1 || p.defaultAreaSize[axis] > p.displaySize[axis] ||
            p.altAreaSize[axis] < 1 || p.altAreaSize[axis] > p.displaySize[axis]) {
            return false;
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        // The display may not exceed the screen even when disabled; only its lower bound of 1 is
        // waived then.
        if (p.displaySize[axis] > p.screenSize[axis] || (display && p.displaySize[axis] < 1)) {
            return false;
        }
    }
    for (int i = 0; i < 8; ++i) {
        // Entries 0 and 1 must lie in 1 to 64 in either case, the other six only with a display.
        if ((i < 2 || display) && (p.fontCellSizes[i] < 1 || p.fontCellSizes[i] > 64)) {
            return false;
        }
    }
    if (display && (p.scaleLimit > 4096 || (p.fitToDisplay != 0 && p.fitToDisplay != 1))) {
        return false;
    }
    return true;
}

} // namespace quormms
