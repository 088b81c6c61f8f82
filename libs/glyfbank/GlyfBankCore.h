#pragma once
// The state behind the library's exports: the selected set, the expanded sheets with their palettes in
// RGB565, the frame tables, and the lookups that turn a code into a frame drawn in the caller's box.
// The exports use one instance over the built-in sheets; tests make their own over sheets of their own.
//
// Initialize checks every sheet and reserves the memory of all expanded arrays; a sheet's stream is
// expanded when a call first needs that sheet, once, whichever thread asks. A stream found damaged then
// is reported as Initialize reports a damaged sheet (the error stream, GetExpandResult) and leaves the
// library unexpanded: that call and every later image or frame call fails.

#include "libs/glyfbank/GlyfFrames.h"
#include "libs/glyfbank/GlyfSheet.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
    std::int32_t GetExpandResult() const { return m_expandResult.load(std::memory_order_acquire); }

    // Image and frame calls may run on several threads at once.
    std::int32_t GetImage(Set set, std::uint16_t* image, std::uint16_t* keyColor, std::int32_t encoding,
                          std::int32_t page, std::uint32_t code, std::int32_t frame, std::uint16_t width,
                          std::uint16_t height);
    std::int32_t CheckMotionChar(Set set, std::int32_t encoding, std::int32_t page, std::uint32_t code,
                                 std::uint16_t width, std::uint16_t height);

    // The expanded palette indices of sheet n, empty while it is not expanded.
    std::span<const std::uint8_t> ExpandedIndices(int n) const;
    std::size_t ExpandedSize(int n) const { return ExpandedIndices(n).size(); }

private:
    struct Sheet {
        SheetView view;
        std::uint8_t* indices = nullptr;   // in m_expandedBlock
        std::vector<std::uint16_t> colors; // RGB565 per palette entry
        std::vector<std::uint8_t> opaque;  // 1 per opaque entry
    };

    bool Usable(Set set) const { return m_expanded.load(std::memory_order_acquire) && set == m_selected; }
    FrameSpan FramesOf(Set set, const GlyphRef& glyph, int sizeClass) const;
    std::int32_t PrepareAll();
    // Expands sheet n unless it is; false when the library is, or has just become, unexpanded.
    bool Ready(int n);

    std::array<std::span<const std::uint8_t>, kSheetCount> m_raw;
    std::uint8_t m_state = 0;
    std::uint8_t m_setCode = 0;
    Set m_selected = Set::K;
    std::atomic<bool> m_expanded{false};
    std::atomic<std::int32_t> m_expandResult{-2};
    std::array<Sheet, kSheetCount> m_sheets;
    // All expanded arrays in one allocation, each followed by the slack its expansion writes into.
    std::unique_ptr<std::uint8_t[]> m_expandedBlock;
    std::array<std::atomic<bool>, kSheetCount> m_ready{};
    std::mutex m_expandLock; // one expansion at a time
    // Set j: per page and size class; set k has one table for all classes, set e one frame each.
    std::vector<std::array<FrameSpan, 90>> m_setJFrames;
    std::span<const int> m_sizes;
};

} // namespace glyf
