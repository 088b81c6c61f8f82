/*
 * Walks the characters of a display node, gives each a running index and a cell, and passes them
 * to a callback. Plain text is walked as one line, while a text block is laid out line by line
 * with state and alignment carried over. The wipe uses this walk to repaint a range of indexes on
 * the node's surface, so its cells come from the same measuring as any other walk.
 */
#include "libs/quormmsemu/engine/QuorWipeWalk.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorObjectKinds.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <algorithm>

namespace quormms {

void QuorForEachCell(const QuorGraphics& g, const QuorDisplayNode& node, QuorCellVisitor visit, void* user)
{
    const QuorTextCodes t =
        g.context.content != nullptr ? QuorTextCodesOf(*g.context.content) : QuorTextCodes{};
    const std::uint8_t* text = nullptr;
    std::uint32_t length = 0;
    QuorKindText(g, node, text, length);
    const QuorTextStyle style{node.normal, node.fontKind, node.fontSize};
    // The index runs on across lines, so one range can span several lines of a block.
    std::uint32_t index = 0;
    auto walkLine = [&](const std::uint8_t* from, std::uint32_t count, std::int32_t state, std::int32_t x,
                        std::int32_t y) {
        const std::uint8_t* p = from;
        const std::uint8_t* end = from + count;
        while (p < end) {
            std::uint32_t code = 0;
            // Moving at least one byte keeps the loop going forward even when the decoder reports
            // no length.
            p += std::max(QuorDecodeChar(t, p, end, state, code), 1);
            if (code == kQuorNoCharacter) {
                // Codes that yield no character use up neither an index nor any width, though they
                // may have changed the state.
                continue;
            }
            QuorCharPlace place{index++, code, state, x, y, 0, 0, 0};
            place.known =
                QuorCharCell(g, t, state, code, node.fontKind, node.fontSize, place.width, place.height);
            visit(user, t, place);
            x += place.width;
        }
    };
    // Only kind 5 is a block; everything else starts at the origin with state 0.
    if (node.kind != 5) {
        walkLine(text, length, 0, 0, 0);
        return;
    }
    QuorTextBlockRecord block;
    if (QuorReadTextBlock(g, node.kindRecord, node.kindLength, block) != 0) {
        return;
    }
    std::uint32_t pos = 0;
    std::int32_t state = 0, line = 0;
    QuorAlign align = QuorAlign::Left;
    while (pos < length) {
        const QuorTextLine l = QuorLayoutLine(g, t, text, length, pos, state, align, block.width, style);
        walkLine(text + l.begin, l.end - l.begin, l.state, QuorLineOffset(l, block.width),
                 line * node.lineHeight);
        align = l.endedByFeed ? QuorAlign::Left : l.align;
        // The loop ends only because next moves towards length, so layout has to consume something
        // on each call.
        pos = l.next;
        state = l.nextState;
        ++line;
    }
}

void QuorWipeCharacters(QuorGraphics& g, QuorDisplayNode& node, std::uint32_t from, std::uint32_t to)
{
    if (node.surface == nullptr) {
        return;
    }
    const QuorTextStyle style{node.wiped, node.fontKind, node.fontSize};
    QuorForEachCellOf(g, node, [&](const QuorTextCodes& t, const QuorCharPlace& c) {
        // The range is half-open: from 2 to 5 repaints characters 2, 3 and 4.
        if (c.index < from || c.index >= to) {
            return;
        }
        const QuorRect16 cell{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                              static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.height)};
        // The background goes down first, so the old glyph disappears even if no new one is
        // copied.
        QuorFillRect(*node.surface, &cell, style.colors.back);
        bool useKey = false;
        std::uint16_t key = 0;
        if (c.known == 0 &&
            QuorDrawGlyph(g, t, c.state, c.code, style, c.width, c.height, useKey, key) == 0) {
            QuorCopySurface(*g.glyph, nullptr, *node.surface, c.x, c.y, useKey, key);
        }
        if (node.animation != nullptr) {
            for (std::int32_t i = 0; i < node.animation->entryCount; ++i) {
                QuorAnimationEntry& e = node.animation->entries[i];
                // An entry belongs to a character when its top-left corner equals the cell's
                // exactly; several entries may match.
                if (e.x == c.x && e.y == c.y) {
                    e.wiped = 1;
                }
            }
        }
    });
}

} // namespace quormms
