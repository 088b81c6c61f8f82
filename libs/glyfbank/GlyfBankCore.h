#pragma once
// The state behind the library's exports: the selected set, the expanded sheets with their palettes in
// RGB565, the frame tables, and the lookups that turn a code into a frame drawn in the caller's box.
// The exports use one instance over the built-in sheets; tests make their own over sheets of their own.

#include "libs/glyfbank/GlyfFrames.h"
#include "libs/glyfbank/GlyfSheet.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace glyf {

// Where a code's glyph is: the sheet page (set j) and the glyph index.
struct GlyphRef {
    int page = 0;
    int index = -1;
    bool Found() const { return index >= 0; }
};

// The glyph size that serves a box, as its place in the set's size list.
int ChooseSizeClass(std::span<const int> sizes, int width, int height);

// The glyph of a code in one set, or none (refused encodings included).
GlyphRef FindGlyph(Set set, std::int32_t encoding, std::int32_t page, std::uint32_t code);

class GlyfBankCore {
public:
    explicit GlyfBankCore(std::array<std::span<const std::uint8_t>, kSheetCount> sheets);

    std::int32_t Initialize(std::uint32_t setCode);
    std::int32_t Terminate();
    std::uint8_t GetState() const { return m_state; }
    std::int32_t GetExpandResult() const { return m_expandResult; }

    std::int32_t GetImage(Set set, std::uint16_t* image, std::uint16_t* keyColor, std::int32_t encoding,
                          std::int32_t page, std::uint32_t code, std::int32_t frame, std::uint16_t width,
                          std::uint16_t height) const;
    std::int32_t CheckMotionChar(Set set, std::int32_t encoding, std::int32_t page, std::uint32_t code,
                                 std::uint16_t width, std::uint16_t height) const;

    // The expanded size of sheet n, 0 when it is not expanded.
    std::size_t ExpandedSize(int n) const { return m_sheets[static_cast<std::size_t>(n)].expanded.size; }

private:
    struct Sheet {
        ExpandedSheet expanded;
        std::vector<std::uint16_t> colors; // RGB565 per palette entry
        std::vector<std::uint8_t> opaque;  // 1 per opaque entry
    };

    bool Usable(Set set) const { return m_expanded && set == m_selected; }
    FrameSpan FramesOf(Set set, const GlyphRef& glyph, int sizeClass) const;
    std::int32_t ExpandAll();

    std::array<std::span<const std::uint8_t>, kSheetCount> m_raw;
    std::uint8_t m_state = 0;
    std::uint8_t m_setCode = 0;
    Set m_selected = Set::K;
    bool m_expanded = false;
    std::int32_t m_expandResult = -2;
    std::array<Sheet, kSheetCount> m_sheets;
    // Set j: per page and size class; set k has one table for all classes, set e one frame each.
    std::vector<std::array<FrameSpan, 90>> m_setJFrames;
    std::span<const int> m_sizes;
};

} // namespace glyf
