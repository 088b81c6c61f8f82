/*
 * Turns a pictogram code into one frame drawn in RGB565, or into its frame count. FindGlyph
 * decodes the code to a page and glyph index, ChooseSizeClass picks the glyph size, and together
 * they name the sheet that Ready expands and GetImage copies from. Initialize must run first,
 * since PrepareAll fills the palettes and frame tables that later calls read without a lock.
 * m_expanded gates every image and frame call, while m_ready marks the single sheets whose indices
 * are complete.
 */
#include "libs/glyfbank/GlyfBankCore.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace glyf {

namespace {

constexpr std::int32_t kEncodingSjis = 0;
constexpr std::int32_t kEncodingUtf8 = 35;
constexpr std::int32_t kEncodingWebCode = 128;

// Results kept for GetExpandResult, where 0 means usable. Initialize itself returns 0 in every
// case.
constexpr std::int32_t kNotExpanded = -2;
constexpr std::int32_t kNoMemory = -4;
constexpr std::int32_t kDamaged = -5;

// Goes through a private-use code point whichever encoding comes in. Web code page 'F' with 0x21
// gives U+E201, packed as 0x200, so page 2 and index 0. The page argument matters for web codes
// only.
GlyphRef FindSetJ(std::int32_t encoding, std::int32_t page, std::uint32_t code)
{
    std::int32_t cp = -1;
    switch (encoding) {
    case kEncodingSjis:
        cp = SetJSjisToCodePoint(code);
        break;
    case kEncodingUtf8:
        cp = DecodePackedUtf8(code);
        break;
    case kEncodingWebCode:
        cp = SetJWebCodeToCodePoint(page, code);
        break;
    default:
        return {};
    }
    const int at = cp < 0 ? kNotFound : SetJGlyphOfCodePoint(cp);
    return at < 0 ? GlyphRef{} : GlyphRef{at >> 8, at & 0xFF};
}

// Web codes are refused here. A code can also decode and still have no glyph: 0xF7A9 gives U+E58C,
// icon 173, which has none, so the index stays -1 and Found() is false.
GlyphRef FindSetK(std::int32_t encoding, std::uint32_t code)
{
    std::int32_t cp = -1;
    if (encoding == kEncodingSjis)
        cp = SetKSjisToCodePoint(code);
    else if (encoding == kEncodingUtf8)
        cp = DecodePackedUtf8(code);
    else
        return {};
    const int g = cp < 0 ? kNotFound : SetKGlyphOfCodePoint(cp);
    return GlyphRef{0, g};
}

GlyphRef FindSetE(std::int32_t encoding, std::uint32_t code)
{
    // UTF-8 passes the door but finds nothing: the set is looked up by Shift-JIS only.
    if (encoding != kEncodingSjis)
        return {};
    const std::int32_t cp = SetESjisToCodePoint(code);
    const int number = cp < 0 ? -1 : SetENumberOfCodePoint(cp);
    // Set e numbers start at 1 and sheet frames at 0: 0xF860 gives U+E600, number 253, index 252.
    return GlyphRef{0, number < 0 ? -1 : number - 1};
}

} // namespace

// The list must be in ascending order, because the loop keeps the last size that fits the shorter
// side. With set e's sizes a 22 x 30 box takes 20, which is class 4.
int ChooseSizeClass(std::span<const int> sizes, int width, int height)
{
    if (width == height) {
        const auto it = std::find(sizes.begin(), sizes.end(), width);
        if (it != sizes.end())
            return static_cast<int>(it - sizes.begin());
    }
    const int m = std::min(width, height);
    int cls = 0; // below the smallest size: the smallest, cropped
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        if (sizes[static_cast<std::size_t>(i)] <= m)
            cls = i;
    }
    return cls;
}

GlyphRef FindGlyph(Set set, std::int32_t encoding, std::int32_t page, std::uint32_t code)
{
    switch (set) {
    case Set::J:
        return FindSetJ(encoding, page, code);
    case Set::K:
        return FindSetK(encoding, code);
    default:
        return FindSetE(encoding, code);
    }
}

GlyfBankCore::GlyfBankCore(std::array<std::span<const std::uint8_t>, kSheetCount> sheets) : m_raw(sheets) {}

// Checks the sheets of all three sets, not just the selected one, so a bad sheet in an unused set
// also fails the library. Stops at the first failure; what is already filled stays unused because
// m_expanded remains false.
std::int32_t GlyfBankCore::PrepareAll()
{
    std::size_t total = 0;
    for (int n = 0; n < kSheetCount; ++n) {
        Sheet& sheet = m_sheets[static_cast<std::size_t>(n)];
        SheetView& view = sheet.view;
        std::string why;
        ExpandStatus status = ExpandStatus::Damaged;
        if (!ParseSheet(m_raw[static_cast<std::size_t>(n)], view, why)) {
            status = ExpandStatus::Damaged;
        } else if (const std::uint32_t wanted = ExpandedBytes(SheetAt(n), view.paletteCount);
                   view.expandedSize != wanted) {
            // Frames are cut by the set's tables: a sheet of another size would be read past its end.
            why = "expanded size " + std::to_string(view.expandedSize) + " instead of " +
                  std::to_string(wanted);
        } else {
            status = ExpandStatus::Ok;
            try {
                sheet.colors.resize(view.paletteCount);
                sheet.opaque.resize(view.paletteCount);
            } catch (const std::bad_alloc&) {
                status = ExpandStatus::NoMemory;
                why = "no memory for the palette";
            }
        }
        if (status != ExpandStatus::Ok) {
            std::fprintf(stderr, "GLYFBANK: glyph sheet %d could not be expanded: %s\n", n, why.c_str());
            return status == ExpandStatus::NoMemory ? kNoMemory : kDamaged;
        }
        // A palette entry is four bytes: an opacity flag, then red, green and blue cut to 5, 6 and
        // 5 bits. Bytes 255, 255, 128, 0 become opaque 0xFC00.
        for (std::uint32_t i = 0; i < view.paletteCount; ++i) {
            const std::uint8_t* e = view.palette + 4 * i;
            sheet.opaque[i] = e[0] != 0;
            sheet.colors[i] = static_cast<std::uint16_t>((e[1] >> 3) << 11 | (e[2] >> 2) << 5 | (e[3] >> 3));
        }
        total += view.expandedSize + kExpandSlack;
    }
    // Reserved now, so that a lack of memory shows at Initialize; pages are touched only by expansion.
    m_expandedBlock.reset(new (std::nothrow) std::uint8_t[total]);
    if (!m_expandedBlock) {
        std::fprintf(stderr, "GLYFBANK: no memory for the %zu bytes of the expanded glyph sheets\n", total);
        return kNoMemory;
    }
    std::uint8_t* at = m_expandedBlock.get();
    // Must walk the sheets with the same step that was summed into total, or the last ones would
    // run past the block.
    for (Sheet& sheet : m_sheets) {
        sheet.indices = at;
        at += sheet.view.expandedSize + kExpandSlack;
    }
    try {
        m_setJFrames.clear();
        // Size class outside, page inside: FramesOf relies on this order and finds class 2, page 3
        // at 2 * 6 + 3 = 15.
        for (int cls = 0; cls < static_cast<int>(kSetJSizes.size()); ++cls) {
            for (int page = 0; page < kPageCount; ++page)
                m_setJFrames.push_back(SetJFrameTable(page, cls));
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "GLYFBANK: no memory for the frame tables\n");
        return kNoMemory;
    }
    return 0;
}

// Only the low byte of the set code counts: 1 selects set j, 5 set e, anything else set k.
// Changing the set or retrying after a failure takes a Terminate first.
std::int32_t GlyfBankCore::Initialize(std::uint32_t setCode)
{
    if (m_state == 1)
        return 0; // the first set code stays until Terminate
    m_setCode = static_cast<std::uint8_t>(setCode & 0xFF);
    m_selected = m_setCode == 1 ? Set::J : m_setCode == 5 ? Set::E : Set::K;
    const std::int32_t result = PrepareAll();
    m_expandResult.store(result, std::memory_order_relaxed);
    m_expanded.store(result == 0, std::memory_order_release);
    m_sizes = SizesOf(m_selected);
    // The program's lazy start asks the state before each image: it stays 1 even when expansion failed,
    // so it does not expand again on every request.
    m_state = 1;
    return 0;
}

// Takes no lock and frees the memory GetImage reads, so no image or frame call may be running.
// m_raw is kept, which lets Initialize start again.
std::int32_t GlyfBankCore::Terminate()
{
    for (Sheet& s : m_sheets)
        s = Sheet{};
    // A flag left true would make Ready skip the expansion and hand out the next block
    // uninitialised.
    for (std::atomic<bool>& ready : m_ready)
        ready.store(false, std::memory_order_relaxed);
    m_expandedBlock.reset();
    m_setJFrames.clear();
    m_expanded.store(false, std::memory_order_relaxed);
    m_sizes = {};
    m_expandResult.store(kNotExpanded, std::memory_order_relaxed);
    m_state = 0;
    return 0;
}

// Double-checked: the acquire load pairs with the release store at the end, so a thread that sees
// true also sees the finished indices. The second look under the lock catches a sheet that another
// thread expanded while this one waited.
bool GlyfBankCore::Ready(int n)
{
    std::atomic<bool>& ready = m_ready[static_cast<std::size_t>(n)];
    if (ready.load(std::memory_order_acquire))
        return true;
    const std::lock_guard<std::mutex> lock(m_expandLock);
    if (ready.load(std::memory_order_relaxed))
        return true;
    if (!m_expanded.load(std::memory_order_relaxed))
        return false; // another sheet failed meanwhile
    Sheet& sheet = m_sheets[static_cast<std::size_t>(n)];
    std::string why;
    // Set before the try, so that a thrown bad_alloc is reported as lack of memory and not as
    // damage.
    ExpandStatus status = ExpandStatus::NoMemory;
    try {
        status = ExpandSheetInto(sheet.view, sheet.indices, why);
    } catch (const std::bad_alloc&) {
        why = "no memory for the expansion";
    }
    if (status != ExpandStatus::Ok) {
        std::fprintf(stderr, "GLYFBANK: glyph sheet %d could not be expanded: %s\n", n, why.c_str());
        // Stored before m_expanded, so a thread that finds the library unexpanded can already read
        // the reason.
        m_expandResult.store(status == ExpandStatus::NoMemory ? kNoMemory : kDamaged,
                             std::memory_order_release);
        m_expanded.store(false, std::memory_order_release);
        return false;
    }
    ready.store(true, std::memory_order_release);
    return true;
}

// Never starts an expansion. The span counts bytes, so a sheet with wide indices has two per
// pixel.
std::span<const std::uint8_t> GlyfBankCore::ExpandedIndices(int n) const
{
    const Sheet& sheet = m_sheets[static_cast<std::size_t>(n)];
    if (!m_ready[static_cast<std::size_t>(n)].load(std::memory_order_acquire))
        return {};
    return {sheet.indices, sheet.view.expandedSize};
}

// Indexes without checks: the glyph must be Found() and the class must come from the set's own
// size list. Set e has no animation, so the default span of one frame serves.
FrameSpan GlyfBankCore::FramesOf(Set set, const GlyphRef& glyph, int sizeClass) const
{
    switch (set) {
    case Set::J:
        return m_setJFrames[static_cast<std::size_t>(sizeClass * kPageCount + glyph.page)]
                           [static_cast<std::size_t>(glyph.index)];
    case Set::K:
        return kSetKFrameTable[static_cast<std::size_t>(glyph.index)];
    default:
        return FrameSpan{};
    }
}

// Returns 0 on any failure, so a still glyph, which gives 1, stays distinct from a missing one.
std::int32_t GlyfBankCore::CheckMotionChar(Set set, std::int32_t encoding, std::int32_t page,
                                           std::uint32_t code, std::uint16_t width, std::uint16_t height)
{
    if (!Usable(set))
        return 0;
    const GlyphRef glyph = FindGlyph(set, encoding, page, code);
    if (!glyph.Found())
        return 0;
    const int cls = ChooseSizeClass(m_sizes, width, height);
    // The count needs no pixels, but a damaged sheet answers as it would have at Initialize.
    if (!Ready(SheetNumber(set, glyph.page, cls)))
        return 0;
    return FramesOf(set, glyph, cls).count;
}

// Returns the frame actually drawn, or -1. Every failure is decided before the first write, so
// image and keyColor are then untouched. The image must hold width * height pixels, with no
// padding between rows.
std::int32_t GlyfBankCore::GetImage(Set set, std::uint16_t* image, std::uint16_t* keyColor,
                                    std::int32_t encoding, std::int32_t page, std::uint32_t code,
                                    std::int32_t frame, std::uint16_t width, std::uint16_t height)
{
    if (!Usable(set) || !image)
        return -1;
    const GlyphRef glyph = FindGlyph(set, encoding, page, code);
    if (!glyph.Found())
        return -1;
    const int cls = ChooseSizeClass(m_sizes, width, height);
    const FrameSpan frames = FramesOf(set, glyph, cls);
    if (frames.count == 0)
        return -1;
    // A negative index is as far out of range as one past the last frame.
    const int drawn = frame >= 0 && frame < frames.count ? frame : 0;
    // Frame 0 sits at the glyph's own index, the further ones in a run behind all glyphs. On page
    // E at size 12 the first glyph has start 90, so its frame 3 is sheet frame 92.
    const int sheetFrame = drawn == 0 ? glyph.index : frames.start + drawn - 1;
    const int n = SheetNumber(set, glyph.page, cls);
    if (!Ready(n))
        return -1;
    const SheetInfo info = SheetAt(n);
    const Sheet& sheet = m_sheets[static_cast<std::size_t>(n)];
    const std::uint16_t key = KeyColorOf(info);
    const int size = info.size;

    // Filled first, because transparent pixels and the margins are skipped below and must show the
    // key.
    std::fill(image, image + std::size_t(width) * height, key);
    // Centred on each axis where the box holds the glyph, else the glyph's middle part.
    auto place = [size](int box, int& dst, int& src, int& len) {
        if (box >= size) {
            dst = (box - size) / 2, src = 0, len = size;
        } else {
            dst = 0, src = (size - box) / 2, len = box;
        }
    };
    int dx, sx, w, dy, sy, h;
    place(width, dx, sx, w);
    place(height, dy, sy, h);
    // Counted in indices, not bytes; IndexAt is told whether they are wide.
    const std::size_t base = std::size_t(sheetFrame) * size * size;
    for (int y = 0; y < h; ++y) {
        std::uint16_t* row = image + std::size_t(dy + y) * width + dx;
        const std::size_t src = base + std::size_t(sy + y) * size + sx;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t index =
                IndexAt(sheet.indices, sheet.view.WideIndices(), src + std::size_t(x));
            if (sheet.opaque[index])
                row[x] = sheet.colors[index];
        }
    }
    if (keyColor)
        *keyColor = key;
    return drawn;
}

} // namespace glyf
