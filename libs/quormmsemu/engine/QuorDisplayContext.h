#pragma once
// The display context at one moment and the interpreter that applies one sequence event to it. Times
// are ticks of the graphics track; positions and sizes display pixels.

#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include <cstdint>

namespace quormms {

inline constexpr std::int32_t kQuorNever = 2147483647;

void QuorInitDisplayContext(QuorGraphics& g, const QuorContent& content, std::int32_t unit);
void QuorClearDisplay(QuorGraphics& g);
void QuorRestartPeriod(QuorGraphics& g, std::int32_t time);

// 1 applied, 0 ignored, -1 retry later, -3 refused. A decoded surface handed in is adopted only when the
// result is 1 (else it stays the caller's).
int QuorInterpretEvent(QuorGraphics& g, int sequence, std::int32_t eventTime, std::int32_t now,
                       const QuorSequenceEvent& event, QuorSurface* decoded, bool placeholder,
                       std::int32_t& outNext);

int QuorSetArea(QuorGraphics& g, int sequence, const std::uint8_t* data, std::uint32_t length);
void QuorResetArea(QuorGraphics& g, int sequence);

// The reference range is [start, start + length) on the axis; the display extent serves system 2.
std::int32_t QuorPlaceCoordinate(const QuorGraphics& g, int system, std::int32_t value, std::int32_t extent,
                                 std::int32_t rangeStart, std::int32_t rangeLength,
                                 std::int32_t displayExtent);
// Against the sequence's area (or the whole display when `wholeDisplay`).
std::int32_t QuorPlaceX(const QuorGraphics& g, int sequence, int system, std::int32_t value,
                        std::int32_t extent, bool wholeDisplay = false);
std::int32_t QuorPlaceY(const QuorGraphics& g, int sequence, int system, std::int32_t value,
                        std::int32_t extent, bool wholeDisplay = false);

enum class QuorEffectAdmission { Refused, Own, Shared };
QuorEffectAdmission QuorFindEffectSlot(std::uint8_t kind, std::int32_t code);

// 1 the picture changed, 0 not, -1 the node ended and is gone.
int QuorStepNode(QuorGraphics& g, std::int32_t time, QuorDisplayNode& node);
void QuorBeginFrameWalk(QuorGraphics& g, std::int32_t time);
// Steps the node at the walk and moves on; gives that node while it still exists (nodes that end are
// passed over), none at the end of both lists.
QuorDisplayNode* QuorNextNode(QuorGraphics& g);
std::uint8_t QuorGetBackdropColor(const QuorGraphics& g);

// Pools.
QuorDisplayNode* QuorTakeNode(QuorGraphics& g, int sequence);
void QuorFreeNode(QuorGraphics& g, QuorDisplayNode& node);
QuorEffectRecord* QuorTakeRecord(QuorGraphics& g, bool animation);
void QuorRemoveRecord(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& record);
int QuorNodeCount(const QuorGraphics& g);

// The entry of parameter number 64 + n as the context copied it.
QuorParameterEntry QuorEntryFromAttributes(const std::uint8_t* attributes);

} // namespace quormms
