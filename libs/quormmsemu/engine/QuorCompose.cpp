/*
 * Builds a picture from the displayed objects and hands it to the host's callbacks. A frame starts
 * as the backdrop colour, then the objects whose start has come are drawn over it in list order,
 * so a later one covers an earlier one. This runs in one go, or object by object through the frame
 * pair, whose walk position and frame time stay in QuorGraphics between calls: begin sets them,
 * next uses them, present shows the result and swaps. Presenting and clearing share one view
 * computation, so they address the same part of the screen.
 */
#include "libs/quormmsemu/engine/QuorCompose.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorEffects.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <algorithm>

namespace quormms {

namespace {

const QuorColorSet& ColorsInUse(const QuorDisplayNode& node)
{
    return node.wipedColors ? node.wiped : node.normal;
}

QuorRect16 VisibleOnDisplay(const QuorDisplayNode& node)
{
    // The sum is made in 32 bits and clamped because the rectangle holds 16: 32000 + 1000 would
    // otherwise wrap to -32536, far on the other side of the display.
    const std::int32_t x = node.x + node.visibleRect.x;
    const std::int32_t y = node.y + node.visibleRect.y;
    return {static_cast<std::int16_t>(std::clamp(x, -32768, 32767)),
            static_cast<std::int16_t>(std::clamp(y, -32768, 32767)), node.visibleRect.width,
            node.visibleRect.height};
}

// Walks the banner window in pieces along the scroll axis, each a stretch of the object's picture
// or of the gap behind it. With extent 100, repeat 150 and offset -20 the pieces are 20 of gap,
// 100 of picture, 50 of gap, then the picture again at offset 150.
void DrawBanner(QuorSurface& frame, const QuorDisplayNode& node, const QuorRect16& clip, bool useKey,
                std::uint16_t key)
{
    const QuorEffectRecord& b = *node.banner;
    const QuorSurface& s = *node.surface;
    const bool vertical = (b.bannerFlags & 8) != 0;
    const std::int32_t extent = vertical ? s.height : s.width;
    // At least 1, since the offset is taken modulo this.
    const std::int32_t repeat = std::max(1, b.bannerRepeat);
    const QuorColorSet& colors = ColorsInUse(node);
    const std::uint8_t backColor =
        node.kind == 1 || node.kind == 2 || node.kind == 5 ? colors.back : b.bannerColor;
    // A gap in the transparent colour is left undrawn, so what lies below the object stays
    // visible.
    const bool drawBack = !(colors.transparency != 0 && backColor == colors.key);
    const std::int32_t start = vertical ? node.y : node.x;
    const std::int32_t windowEnd = start + b.bannerWindow;
    const std::int32_t displayEnd = vertical ? frame.height : frame.width;
    const std::int32_t stop = std::min(windowEnd, displayEnd);
    std::int64_t offset = b.bannerOffset;
    for (std::int32_t pos = start; pos < stop;) {
        // The second modulo brings a negative offset into 0 to repeat - 1: -20 with repeat 150
        // gives 130.
        const std::int32_t within = static_cast<std::int32_t>(((offset % repeat) + repeat) % repeat);
        // Both cases give at least 1, so the loop moves on even when the extent is 0.
        std::int32_t length = within < extent ? extent - within : repeat - within;
        length = std::min(length, stop - pos);
        // The copy at offsets 0 to extent - 1 shows whatever the flags say; flag value 2 allows
        // copies before it, flag value 1 those after it. A copy that is not allowed is treated
        // like the gap.
        const bool shown =
            within < extent && ((offset < 0 && (b.bannerFlags & 2) != 0) ||
                                (offset >= 0 && offset < extent) || (offset > 0 && (b.bannerFlags & 1) != 0));
        QuorRect16 piece = vertical ? QuorRect16{node.x, static_cast<std::int16_t>(pos), s.width,
                                                 static_cast<std::int16_t>(length)}
                                    : QuorRect16{static_cast<std::int16_t>(pos), node.y,
                                                 static_cast<std::int16_t>(length), s.height};
        if (QuorIntersect(piece, piece, clip)) {
            if (shown) {
                const QuorRect16 window = vertical ? QuorRect16{0, static_cast<std::int16_t>(within), s.width,
                                                                static_cast<std::int16_t>(length)}
                                                   : QuorRect16{static_cast<std::int16_t>(within), 0,
                                                                static_cast<std::int16_t>(length), s.height};
                // The target position stays uncut and the clipped piece does the limiting, so the
                // picture does not shift when its first part lies outside the clip.
                QuorCopySurface(s, &window, frame, vertical ? node.x : pos, vertical ? pos : node.y, useKey,
                                key, &piece);
            } else if (drawBack) {
                QuorFillRect(frame, &piece, backColor);
            }
        }
        pos += length;
        offset += length;
    }
}

void ForEachAnimated(QuorGraphics& g, const QuorDisplayNode& node,
                     void (*visit)(QuorGraphics&, const QuorDisplayNode&, const QuorAnimationEntry&,
                                   std::int32_t, std::int32_t, void*),
                     void* user)
{
    // Without content there are no text codes to measure or draw pictograms with, so nothing is
    // visited.
    const QuorEffectRecord* a = node.animation;
    if (a == nullptr || g.context.content == nullptr) {
        return;
    }
    const QuorTextCodes t = QuorTextCodesOf(*g.context.content);
    for (std::int32_t i = 0; i < a->entryCount; ++i) {
        const QuorAnimationEntry& e = a->entries[i];
        std::int32_t w = 0, h = 0;
        QuorCharCell(g, t, e.state, e.code, node.fontKind, node.fontSize, w, h);
        visit(g, node, e, w, h, user);
    }
}

} // namespace

void QuorDrawNode(QuorGraphics& g, QuorSurface& frame, QuorDisplayNode& node)
{
    if (!node.visible || node.surface == nullptr) {
        return;
    }
    QuorRect16 clip = VisibleOnDisplay(node);
    // From here on clip is the part of the object inside the frame, and it limits what is drawn
    // there.
    if (!QuorIntersect(clip, clip, QuorBoundsOf(frame))) {
        return;
    }
    const QuorColorSet& colors = ColorsInUse(node);
    const bool useKey = colors.transparency != 0;
    const std::uint16_t key = QuorColorTo16(colors.key);
    // A banner replaces the plain copy altogether, so animated pictograms are not drawn for such
    // an object.
    if (node.banner != nullptr) {
        DrawBanner(frame, node, clip, useKey, key);
        return;
    }
    // Animated pictograms: their cells are cleared in the object, then the current frame goes on top.
    ForEachAnimated(
        g, node,
        [](QuorGraphics&, const QuorDisplayNode& n, const QuorAnimationEntry& e, std::int32_t w,
           std::int32_t h, void*) {
            // This changes the object's own surface, so it must come before the copy below;
            // otherwise old pictogram pixels would show around the new frame.
            const QuorRect16 cell{e.x, e.y, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
            const bool wiped = n.wipedColors || e.wiped;
            QuorFillRect(*n.surface, &cell, wiped ? n.wiped.back : n.normal.back);
        },
        nullptr);
    const QuorRect16 window{node.sourceX, node.sourceY, node.width, node.height};
    QuorCopySurface(*node.surface, &window, frame, node.x, node.y, useKey, key, &clip);
    struct Target {
        QuorSurface* frame;
        const QuorRect16* clip;
    } target{&frame, &clip};
    ForEachAnimated(
        g, node,
        [](QuorGraphics& gr, const QuorDisplayNode& n, const QuorAnimationEntry& e, std::int32_t w,
           std::int32_t h, void* user) {
            const auto* to = static_cast<const Target*>(user);
            const QuorTextCodes t = QuorTextCodesOf(*gr.context.content);
            bool keyed = false;
            std::uint16_t k = 0;
            const std::int32_t shown = QuorAnimationFrame(n, *n.animation, e);
            // Any answer but 0 skips the copy, which leaves the cleared cell on show.
            if (QuorDrawPictogramFrame(gr, t, e.state, e.code, shown - 1, w, h, keyed, k) == 0) {
                // Entry positions count from the surface's origin, so the source offset is taken
                // off: node x 10, entry x 40 and sourceX 30 give frame x 20.
                QuorCopySurface(*gr.glyph, nullptr, *to->frame, n.x + e.x - n.sourceX, n.y + e.y - n.sourceY,
                                keyed, k, to->clip);
            }
        },
        &target);
}

void QuorComposeFrame(QuorGraphics& g, QuorSurface& frame, std::int32_t time)
{
    QuorFillRect(frame, nullptr, g.context.backdrop);
    for (auto& list : g.context.lists) {
        for (QuorDisplayNode* node = list.head; node != nullptr; node = node->next) {
            // An object that is not due yet is skipped without ending the walk.
            if (time >= node->start) {
                QuorDrawNode(g, frame, *node);
            }
        }
    }
}

void QuorFramePairBegin(QuorGraphics& g, std::int32_t time)
{
    QuorFramePair& f = g.frames;
    // Kept for the whole walk, so every object is judged against the same time however long the
    // steps take.
    f.frameTime = time;
    f.walk = g.context.lists[0].head != nullptr ? g.context.lists[0].head : g.context.lists[1].head;
    if (QuorSurface* back = f.frames[f.drawing]) {
        QuorFillRect(*back, nullptr, g.context.backdrop);
    }
}

bool QuorFramePairNext(QuorGraphics& g)
{
    QuorFramePair& f = g.frames;
    QuorDisplayNode* node = f.walk;
    if (node == nullptr) {
        return false;
    }
    // Moves on before drawing: the end of sequence 1 leads to the head of sequence 2, the end of
    // sequence 2 to null. The stored pointer outlives this call, so an object removed between two
    // steps must not be the one it points at.
    f.walk = node->next != nullptr ? node->next : node->sequence == 1 ? g.context.lists[1].head : nullptr;
    QuorSurface* back = f.frames[f.drawing];
    if (back != nullptr && f.frameTime >= node->start) {
        QuorDrawNode(g, *back, *node);
    }
    // The call that draws the last object already answers false, so false does not mean that
    // nothing was drawn.
    return f.walk != nullptr;
}

bool QuorViewRects(const QuorDisplaySettings& d, std::int16_t (&source)[4], std::int16_t (&destination)[2])
{
    const QuorRect16 picture{0, 0, d.pictureWidth, d.pictureHeight};
    const QuorRect16 screen{0, 0, d.screenWidth, d.screenHeight};
    QuorRect16 from;
    std::int16_t x = 0, y = 0;
    // Both output arrays are written only on success.
    if (!QuorClipCopy(from, x, y, picture, &d.view, screen, d.viewOffsetX, d.viewOffsetY)) {
        return false;
    }
    source[0] = from.x;
    source[1] = from.y;
    source[2] = from.width;
    source[3] = from.height;
    destination[0] = x;
    destination[1] = y;
    return true;
}

void QuorPresent(const QuorPresenter& presenter, const QuorDisplaySettings& display, const QuorSurface& frame)
{
    std::int16_t source[4], destination[2];
    if (presenter.draw == nullptr || frame.pixels == nullptr ||
        !QuorViewRects(display, source, destination)) {
        return;
    }
    presenter.draw(presenter.user, display.hostContext, display.pictureWidth, display.pictureHeight, source,
                   destination, frame.pixels, frame.width, frame.height);
}

void QuorClearScreen(const QuorPresenter& presenter, const QuorDisplaySettings& display)
{
    std::int16_t source[4], destination[2];
    // Uses the same view rectangle as presenting, so only the area a frame would cover is cleared.
    if (presenter.clear == nullptr || !QuorViewRects(display, source, destination)) {
        return;
    }
    presenter.clear(presenter.user, display.hostContext, display.pictureWidth, display.pictureHeight, source,
                    destination);
}

int QuorSetView(QuorDisplaySettings& display, const QuorRect16& view, std::int16_t offsetX,
                std::int16_t offsetY)
{
    // A width or height of 0 is accepted. Nothing is redrawn here; the new view counts from the
    // next present or clear.
    if (view.width < 0 || view.height < 0) {
        return -1;
    }
    display.view = view;
    display.viewOffsetX = offsetX;
    display.viewOffsetY = offsetY;
    return 0;
}

void QuorFramePairCompose(QuorGraphics& g, std::int32_t time)
{
    QuorFramePairBegin(g, time);
    while (QuorFramePairNext(g)) {
    }
}

void QuorFramePairPresent(QuorGraphics& g)
{
    QuorSurface* back = g.frames.frames[g.frames.drawing];
    if (back == nullptr) {
        return;
    }
    QuorPresent(g.presenter, g.display, *back);
    // Swapped only after presenting, so the next compose leaves the frame just shown untouched.
    // With a single frame the index stays and that surface is reused.
    if (g.frames.frames[1] != nullptr) {
        g.frames.drawing ^= 1;
    }
}

void QuorFramePairPresentOther(QuorGraphics& g)
{
    // With two frames the index already points at the next one to compose, so the one on show is
    // the other.
    QuorSurface* shown = g.frames.frames[g.frames.frames[1] != nullptr ? g.frames.drawing ^ 1 : 0];
    if (shown != nullptr) {
        QuorPresent(g.presenter, g.display, *shown);
    }
}

void QuorFramePairClear(QuorGraphics& g)
{
    QuorClearScreen(g.presenter, g.display);
}

} // namespace quormms
